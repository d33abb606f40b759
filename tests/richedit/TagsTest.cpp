/*
 * Checks how tags are written as marked-content operators, how their properties read and change,
 * and how changes undo. Some tags are bound to a layer's group dictionary, others carry inline
 * entries or just a name. Helpers build a document with one layer, fetch its group, write a tag in
 * a fresh pass and read a property as text. The undo tests make a stack active in an inner block,
 * change tags and step back, then check the results once the former stack is restored.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>

#include "content/syntax/InlineDictionary.h"
#include "objects/Dictionary.h"
#include "objects/Scalars.h"
#include "objects/StreamObject.h"
#include "richedit/PaintFixtures.h"
#include "richedit/Tag.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using namespace Testing;
using ::Testing::PdfBuilder;

// Object 5 is both the page's /L1 property resource and the group listed in the catalog, so
// content and layer list share one dictionary.
std::unique_ptr<PDF::CPDFDocument> LayerDocument() {
    return ::Testing::OpenDocument(PdfBuilder::OnePage("/OC /L1 BDC 0 0 1 1 re f EMC", "/Properties << /L1 5 0 R >>",
                                                       "", "/OCProperties << /OCGs [5 0 R] /D << /Order [5 0 R] >> >>")
                                       .Object(5, "<< /Type /OCG /Name (Layer) >>"),
                                   PDF::OpenFlag::None);
}

PDF::CPDFObject* Layer(PDF::CPDFDocument& document) {
    return document.GetPageAt(0)->GetResource(PDF::ResourceCategory::Properties, "L1");
}

// A new pass per call means the text holds this tag's operator alone. With asPoint the tag is
// written as a single point (DP or MP) instead of opening a sequence (BDC or BMC).
std::string Written(PDF::CPDFDocument& document, ITag* tag, bool asPoint = false) {
    WritePass pass(document);
    dynamic_cast<ITagTools*>(tag)->WriteTag(pass.GetWriter(), asPoint);
    return pass.Text();
}

// The caller owns the returned BSTR and must free it. Its stored length is used, so embedded nulls
// would survive the copy.
std::wstring Property(ITagEx* tag, const char* key) {
    BSTR value = tag->GetProperty(key);
    std::wstring text(value, SysStringLen(value));
    SysFreeString(value);
    return text;
}

TEST(Tags, LayerTagKeepsItsGroupAndIsNamedInItsOwnDocument) {
    const auto document = LayerDocument();
    PDF::CPDFObject* group = Layer(*document);
    Held<ITagEx> tag(CreateOptionalContentTag(group));
    EXPECT_EQ(tag->GetOptionalContentGroup(), group);
    EXPECT_EQ(Property(tag.Get(), "Name"), L"Layer");
    tag->SetProperty("Name", L"Ebene \u00FC");
    EXPECT_EQ(tag->GetOptionalContentGroup(), group);
    EXPECT_EQ(Property(tag.Get(), "Name"), L"Ebene \u00FC");

    // The name L1 comes from the page's own property resources, which already list this group.
    EXPECT_EQ(Written(*document, tag.Get()), "/OC /L1 BDC");
    EXPECT_EQ(Written(*document, tag.Get(), true), "/OC /L1 DP");
    EXPECT_THROW(tag->SetTagName(L"Span"), IExceptionInvalidUse);

    // In another document the group cannot be named: the tag stands with its own, empty entries.
    const auto other = ::Testing::OpenDocument(PdfBuilder::OnePage());
    EXPECT_EQ(Written(*other, tag.Get()), "/OC <<>>BDC");

    // A page dictionary is a real object but no layer group, and is refused in the same way as
    // null.
    EXPECT_THROW(CreateOptionalContentTag(document->GetPageAt(0)), IExceptionBadHandle);
    EXPECT_THROW(CreateOptionalContentTag(nullptr), IExceptionBadHandle);
}

TEST(Tags, InlinePropertiesAreWrittenInPlaceAndDecodedAsText) {
    const auto document = ::Testing::OpenDocument(PdfBuilder::OnePage());
    // FEFF marks UTF-16 big-endian text; 0048 and 0069 are "H" and "i".
    const PDF::Dictionary entries = PDF::Content::ParseInlineDictionary("/ActualText <FEFF00480069> /MCID 3");
    Held<ITagEx> tag(new CTag(&entries, nullptr, L"Span"));
    EXPECT_EQ(Property(tag.Get(), "ActualText"), L"Hi");
    // The entry is a number, not a string, so it reads as empty text although it is still written
    // below.
    EXPECT_EQ(Property(tag.Get(), "MCID"), L"");
    using namespace std::string_literals;
    // The "s" suffix is needed: the expected bytes contain zeros, at which a plain literal would
    // end.
    EXPECT_EQ(Written(*document, tag.Get()), "/Span <</ActualText(\xFE\xFF\0H\0i)/MCID 3>>BDC"s);

    // The last character has no single-byte form and becomes a space, which a PDF name spells
    // "#20". Without entries the operators are BMC and MP.
    Held<ITagEx> plain(new CTag(nullptr, nullptr, L"Art\u4E2D"));
    EXPECT_EQ(Written(*document, plain.Get()), "/Art#20 BMC");
    EXPECT_EQ(Written(*document, plain.Get(), true), "/Art#20 MP");
    EXPECT_EQ(Property(plain.Get(), "MCID"), L"");
}

TEST(Tags, UndoOfSetPropertyPutsBackOrRemovesTheKey) {
    const auto document = LayerDocument();
    PDF::CPDFDictionary* group = PDF::DictionaryOf(Layer(*document));
    // Set before the undo stack is active, so this value is the starting point and not a step of
    // its own.
    group->SetName("Kind", "Named");
    Held<ITagEx> layer(CreateOptionalContentTag(group));
    const PDF::Dictionary entries = PDF::Content::ParseInlineDictionary("/Lang (en)");
    Held<ITagEx> span(new CTag(&entries, nullptr, L"Span"));
    {
        ActiveUndo undo;
        layer->SetProperty("Name", L"Changed");
        layer->SetProperty("Added", L"x");
        layer->SetProperty("Kind", L"y");  // a name is no string: undo removes the key
        span->SetProperty("Lang", L"de");
        span->SetProperty("Alt", L"z");
        // One step for each of the five SetProperty calls above. Keys that held a string get it
        // back; the others are removed.
        undo.Stack().Undo(5);
    }
    EXPECT_EQ(Property(layer.Get(), "Name"), L"Layer");
    EXPECT_FALSE(group->HasKey("Added"));
    EXPECT_FALSE(group->HasKey("Kind"));
    EXPECT_EQ(Property(span.Get(), "Lang"), L"en");
    EXPECT_EQ(Property(span.Get(), "Alt"), L"");
}

TEST(Tags, NamesAndParentsUndoAndCannotFormACycle) {
    Held<ITagEx> outer(new CTag(nullptr, nullptr, L"Outer"));
    Held<ITagEx> inner(new CTag(nullptr, nullptr, L"Inner"));
    {
        ActiveUndo undo;
        inner->SetParent(outer.Get());
        inner->SetTagName(L"Renamed");
        EXPECT_THROW(outer->SetParent(inner.Get()), IExceptionInvalidUse);
        EXPECT_THROW(inner->SetParent(inner.Get()), IExceptionInvalidUse);
        // The two refused calls recorded nothing: only the SetParent and the rename count.
        EXPECT_EQ(undo.Stack().GetCount(), 2u);
        // Steps come back in reverse order, so the name returns first while the parent stays until
        // the second undo.
        undo.Stack().Undo(1);
        BSTR name = inner->GetTagName();
        EXPECT_STREQ(name, L"Inner");
        SysFreeString(name);
        EXPECT_EQ(inner->GetParent(), outer.Get());
        undo.Stack().Undo(1);
    }
    EXPECT_EQ(inner->GetParent(), nullptr);
    EXPECT_THROW(inner->SetTagName(nullptr), IExceptionBadPtr);

    inner->SetParent(outer.Get());
    Held<ITagEx> clone(inner->Clone());
    EXPECT_EQ(clone->GetParent(), outer.Get());
    // The three references are the test's own, the one from inner and the one from the clone,
    // which shares the parent instead of copying it.
    EXPECT_EQ(AsBaseObjectEx(outer.Get())->GetRefCount(), 3);
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
