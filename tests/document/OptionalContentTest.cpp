/*
 * Builds PDF files in memory and checks how optional content groups are read, edited, collected
 * from pages, removed, imported and switched by actions. The visibility tests write a
 * configuration as PDF text, open it and ask about objects by number. The editing tests go through
 * the engine interfaces and then read the dictionaries underneath, so both views must agree. Tests
 * share no document, so a state changed in one cannot reach another.
 */
#include <gtest/gtest.h>

#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/OptionalContent.h>
#include <mvpdf/engine/Page.h>

#include "document/OptionalContent.h"
#include "document/Settings.h"
#include "objects/Objects.h"
#include "objects/StreamInterface.h"
#include "pages/Page.h"
#include "support/Documents.h"

namespace Testing {
namespace {

using namespace PDF;

/// Groups 5 (g1) and 6 (g2), the configuration in /D, and membership dictionaries from 10 on.
std::unique_ptr<CPDFDocument> WithGroups(std::string_view configuration,
                                         std::initializer_list<std::pair<int, std::string_view>> objects = {}) {
    // The fourth argument goes into the catalog. The configuration is the inside of /D, without
    // angle brackets of its own, and may be empty.
    PdfBuilder builder = PdfBuilder::OnePage(
        "", "", "", "/OCProperties << /OCGs [5 0 R 6 0 R] /D << " + std::string(configuration) + " >> >>");
    builder.Object(5, "<< /Type /OCG /Name (g1) >>").Object(6, "<< /Type /OCG /Name (g2) >>");
    for (const auto& [number, text] : objects)
        builder.Object(number, text);
    return OpenDocument(builder);
}

// Takes groups and membership dictionaries alike. The loaded pointer is dereferenced at once, so
// the number must name an object that exists.
bool Visible(CPDFDocument& document, int number) {
    return IsOptionalContentVisible(*LoadObject(document, number));
}

// With no entries both groups are on, and /BaseState /OFF turns both off until /ON brings g1 back.
// Listed in both arrays, g1 ends off, because /OFF is applied last. /Unchanged counts as on, so
// only g2, named in /OFF, is hidden.
TEST(OptionalContent, GroupStateFollowsBaseStateThenOnThenOff) {
    struct Case {
        std::string_view configuration;
        bool g1;
        bool g2;
    } const cases[] = {
        {"", true, true},
        {"/BaseState /OFF", false, false},
        {"/BaseState /OFF /ON [5 0 R]", true, false},
        {"/ON [5 0 R] /OFF [5 0 R]", false, true},
        {"/BaseState /Unchanged /OFF [6 0 R]", true, false},
    };
    for (const Case& c : cases) {
        auto document = WithGroups(c.configuration);
        EXPECT_EQ(Visible(*document, 5), c.g1) << c.configuration;
        EXPECT_EQ(Visible(*document, 6), c.g2) << c.configuration;
    }
}

// Without /P one group that is on is enough: [6 0 R (text) 99 0 R] is hidden because g2 is off and
// the string and the absent object add nothing. In expressions an empty /And is true, an empty /Or
// is false, and an unknown operator such as /Xor counts as visible. For [/Or 6 0 R [/Not [/Or 6 0
// R]]] the inner /Or is false, /Not makes it true, and so the outer /Or is true.
TEST(OptionalContent, MembershipPoliciesAndExpressions) {
    // g1 is on and g2 off throughout.
    struct Case {
        std::string_view membership;
        bool visible;
    } const cases[] = {
        {"/P /AllOn /OCGs [5 0 R 6 0 R]", false},
        {"/P /AnyOff /OCGs [5 0 R 6 0 R]", true},
        {"/P /AnyOn /OCGs [5 0 R 6 0 R]", true},
        {"/P /AllOff /OCGs [5 0 R 6 0 R]", false},
        {"/OCGs []", false},
        {"/P /AllOn /OCGs []", true},
        {"/P /AllOff /OCGs 6 0 R", true},
        {"/OCGs [6 0 R (text) 99 0 R]", false},
        {"/VE [/And]", true},
        {"/VE [/Or]", false},
        {"/VE [/Not]", true},
        {"/VE [/And 6 0 R]", false},
        {"/VE [/Or 5 0 R]", true},
        {"/VE [/And [/Not 6 0 R] 5 0 R]", true},
        {"/VE [/And 5 0 R /Foo 6 0 R]", false},
        {"/VE [/Or 6 0 R [/Not [/Or 6 0 R]]]", true},
        {"/VE [/Xor 6 0 R]", true},
        // The expression wins over the groups.
        {"/OCGs [5 0 R] /VE [/Not 5 0 R]", false},
    };
    for (const Case& c : cases) {
        auto document = WithGroups("/OFF [6 0 R]", {{10, "<< /Type /OCMD " + std::string(c.membership) + " >>"}});
        EXPECT_EQ(Visible(*document, 10), c.visible) << c.membership;
    }
}

TEST(OptionalContent, ExpressionsThatContainThemselvesEnd) {
    auto document =
        WithGroups("/OFF [6 0 R]",
                   {{10, "<< /Type /OCMD /VE 11 0 R >>"}, {11, "[/And 5 0 R 12 0 R]"}, {12, "[/Or 11 0 R 6 0 R]"}});
    // Object 11 needs g1, which is on, and 12; object 12 needs 11 again or g2, which is off. The
    // answer is true only if the repeated visit to 11 counts as visible.
    EXPECT_TRUE(Visible(*document, 10));

    // A deep chain that honest files never write is cut off rather than overflowing the stack.
    PdfBuilder builder = PdfBuilder::OnePage("", "", "", "/OCProperties << /OCGs [5 0 R] /D << >> >>");
    builder.Object(5, "<< /Type /OCG >>").Object(10, "<< /Type /OCMD /VE 11 0 R >>");
    constexpr int kLinks = 20000;
    // Objects 11 to 20010 each negate the next, and 20011 ends the chain at the group. No object
    // repeats, so a check for cycles alone would not stop the descent.
    for (int number = 11; number < 11 + kLinks; ++number)
        builder.Object(number, "[/Not " + std::to_string(number + 1) + " 0 R]");
    builder.Object(11 + kLinks, "[/Not 5 0 R]");
    auto deep = OpenDocument(builder);
    // The result is not checked, as it hangs on how many negations are evaluated. The test passes
    // by returning from this call.
    Visible(*deep, 10);
}

// Without /OCProperties a group counts as on, yet membership is still evaluated: /AllOff over a
// group that is on hides object 6.
TEST(OptionalContent, WithoutPropertiesOrWithTheSwitchOffEverythingShows) {
    auto plain = OpenDocument(
        PdfBuilder::OnePage().Object(5, "<< /Type /OCG >>").Object(6, "<< /Type /OCMD /OCGs [5 0 R] /P /AllOff >>"));
    EXPECT_TRUE(Visible(*plain, 5));
    EXPECT_FALSE(Visible(*plain, 6));

    auto document = WithGroups("/BaseState /OFF");
    // The base state alone would hide group 5. The setting overrides it even when changed after
    // the document was opened.
    document->GetSettings().useOptionalContent = false;
    EXPECT_TRUE(Visible(*document, 5));
}

TEST(OptionalContent, GroupInterfaceEditsNameIntentAndState) {
    auto document = WithGroups("/OFF [5 0 R]");
    PDFQUORVEL::IOptionalContent& content = *document->GetOptionalContent();
    ASSERT_EQ(content.GetGroupCount(), 2u);
    PDFQUORVEL::IOptionalContentGroup& group = *content.GetGroup(0);
    EXPECT_FALSE(group.IsOn());
    // Turning the group on must also take its reference out of /OFF. Left in both arrays it would
    // stay hidden, since /OFF wins.
    group.SetOn(true);
    EXPECT_TRUE(group.IsOn());
    const CPDFDictionary* configuration = GetOCProperties(*document, false)->GetDictionary("D");
    EXPECT_EQ(configuration->GetArray("OFF")->GetCount(), 0u);
    EXPECT_EQ(configuration->GetArray("ON")->GetCount(), 1u);

    group.SetName(L"\u0421\u043b\u043e\u0439");
    // The returned BSTR belongs to the caller, who must free it.
    BSTR name = group.GetName();
    EXPECT_STREQ(name, L"\u0421\u043b\u043e\u0439");
    SysFreeString(name);

    CPDFDictionary& dictionary = *GetOCG(*document, 0);
    // The value is a set of bits: 3 has the two lowest set and is stored as two entries. 4 has
    // neither, and the setter then leaves the stored intent as it was.
    group.SetIntent(3);
    EXPECT_EQ(dictionary.GetArray("Intent")->GetCount(), 2u);
    EXPECT_EQ(group.GetIntent(), 3u);
    EXPECT_TRUE(group.IsDesignIntent());
    group.SetIntent(4);
    EXPECT_EQ(group.GetIntent(), 3u);
    dictionary.SetName("Intent", "All");
    EXPECT_EQ(group.GetIntent(), 0u);
    EXPECT_EQ(content.GetGroup(1)->GetIndex(), 1);
}

// CreateGroup lists the group nowhere, hence the index of -1 until AddGroup. CreateOCG creates and
// lists in one call, and its last argument is the initial state.
TEST(OptionalContent, CreatedGroupsAreListedOnlyWhenAdded) {
    CPDFDocument document;
    PDFQUORVEL::IOptionalContent& content = *document.GetOptionalContent();
    PDFQUORVEL::IOptionalContentGroup* loose = content.CreateGroup();
    EXPECT_EQ(content.GetGroupCount(), 0u);
    EXPECT_EQ(loose->GetIndex(), -1);
    content.AddGroup(loose, false);
    CPDFDictionary* hidden = CreateOCG(document, L"second", true);
    ASSERT_EQ(content.GetGroupCount(), 2u);
    EXPECT_FALSE(loose->IsOn());
    EXPECT_TRUE(IsGroupOn(*hidden));
    const CPDFArray* order = GetOCProperties(document, false)->GetDictionary("D")->GetArray("Order");
    ASSERT_EQ(order->GetCount(), 2u);
    EXPECT_EQ(order->Get(1), hidden);

    RemoveOCG(document, *hidden, false);
    EXPECT_EQ(content.GetGroupCount(), 1u);
    // The pointer was fetched before the removal, so this also shows that /Order is edited in
    // place and not replaced.
    EXPECT_EQ(order->GetCount(), 1u);
}

TEST(OptionalContent, StreamInterfaceSetsAndRemovesTheGroupOfAForm) {
    CPDFDocument document;
    PDFQUORVEL::IOptionalContentGroup* group = document.GetOptionalContent()->CreateGroup();
    CPDFStream* form = document.New<CPDFStream>();
    PDFQUORVEL::IStream& stream = *StreamInterface::Of(form);
    stream.SetOptionalContent(group);
    EXPECT_EQ(form->GetDictionary().GetOC(), GetGroupOfInterface(group));
    // GetRaw does not resolve the entry, so this shows that /OC holds a reference and not the
    // group itself.
    EXPECT_EQ(form->GetDictionary().GetRaw("OC")->GetType(), ObjectType::Indirect);
    stream.SetOptionalContent(nullptr);
    EXPECT_EQ(form->GetDictionary().GetRaw("OC"), nullptr);

    CPDFDocument other;
    // A group can be referred to only within its own document. The refusal must leave the stream
    // as it was, with /OC still absent.
    EXPECT_THROW(stream.SetOptionalContent(other.GetOptionalContent()->CreateGroup()),
                 MV_PDF_LIB::IExceptionInvalidUse);
    EXPECT_EQ(form->GetDictionary().GetRaw("OC"), nullptr);
}

TEST(OptionalContent, RemovingFromPagesTakesAnnotationsAndXObjectsOfTheGroup) {
    const std::string bound = "/OC 5 0 R";
    auto document = OpenDocument(
        PdfBuilder::OnePage("/Fm Do /Other Do", "/XObject << /Fm 8 0 R /Other 9 0 R >>",
                            "/Annots [10 0 R 11 0 R 12 0 R]", "/OCProperties << /OCGs [5 0 R 6 0 R] /D << >> >>")
            .Object(5, "<< /Type /OCG >>")
            .Object(6, "<< /Type /OCG >>")
            .Stream(8, "/Subtype /Form /BBox [0 0 9 9] /OC 5 0 R", "0 0 9 9 re f")
            .Stream(9, "/Subtype /Form /BBox [0 0 9 9] /OC 6 0 R", "0 0 9 9 re f")
            .Object(10, "<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /OC 5 0 R >>")
            .Object(11, "<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /OC 5 0 R >>")
            .Object(12, "<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /AP << /N 13 0 R >> >>")
            .Stream(13, "/Subtype /Form /BBox [0 0 9 9] /Resources << /XObject << /X 8 0 R >> >>", "/X Do"));

    std::vector<CPDFDictionary*> groups;
    CollectPageGroups(*document, 0, groups);
    ASSERT_EQ(groups.size(), 2u);

    RemoveOCG(*document, *GetOCG(*document, 0), true);
    CPDFPage& page = *document->GetPageAt(0);
    // Annotations 10 and 11 stand side by side and both go, so removing one must not make the walk
    // pass over the next. 12 has no /OC and stays.
    EXPECT_EQ(page.GetArray("Annots")->GetCount(), 1u);
    const CPDFDictionary* xobjects = page.GetResourceCategory(ResourceCategory::XObject, false);
    EXPECT_FALSE(xobjects->HasKey("Fm"));
    EXPECT_TRUE(xobjects->HasKey("Other"));
    // Form 8 is also a resource of the appearance of annotation 12, so the removal has to descend
    // into appearance streams.
    auto* appearance = LoadAs<CPDFStream>(*document, 13);
    EXPECT_FALSE(appearance->GetDictionary().GetDictionary("Resources")->GetDictionary("XObject")->HasKey("X"));
    EXPECT_EQ(GetOCGCount(*document), 1u);
}

// Annotations come first and give 6. The content follows in drawing order: /P1 is a membership
// dictionary that adds 7 and 5 as its /OCGs lists them, while /Fm and /P2 lead to 6 and 5, which
// are already there. /Missing has no resource and is passed over.
TEST(OptionalContent, PageGroupsComeFromAnnotationsMarkedContentAndXObjectsOnce) {
    auto document =
        OpenDocument(PdfBuilder::OnePage("/OC /P1 BDC /Missing Do EMC /Fm Do /OC /P2 BDC EMC /Fm Do",
                                         "/Properties << /P1 10 0 R /P2 5 0 R >> /XObject << /Fm 8 0 R >>",
                                         "/Annots [11 0 R]", "/OCProperties << /OCGs [5 0 R 6 0 R 7 0 R] >>")
                         .Object(5, "<< /Type /OCG >>")
                         .Object(6, "<< /Type /OCG >>")
                         .Object(7, "<< /Type /OCG >>")
                         .Stream(8, "/Subtype /Form /BBox [0 0 9 9] /OC 6 0 R", "")
                         .Object(10, "<< /Type /OCMD /OCGs [7 0 R 5 0 R] >>")
                         .Object(11, "<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /OC 6 0 R >>"));
    std::vector<CPDFDictionary*> groups;
    CollectPageGroups(*document, 0, groups);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], LoadObject(*document, 6));
    EXPECT_EQ(groups[1], LoadObject(*document, 7));
    EXPECT_EQ(groups[2], LoadObject(*document, 5));

    // The page reports the same groups, in the same order, through its engine interface.
    struct Collected final : PDFQUORVEL::IOptionalContentGroupCallback {
        void OnGroup(PDFQUORVEL::IOptionalContentGroup* group) override { reported.push_back(group); }
        std::vector<PDFQUORVEL::IOptionalContentGroup*> reported;
    } collected;
    PDFQUORVEL::IPage2& page = document->GetPageAt(0)->GetInterface();
    page.GetOptionalContentGroups(&collected);
    // A null callback is accepted, and the count below stays at 3.
    page.GetOptionalContentGroups(nullptr);
    ASSERT_EQ(collected.reported.size(), 3u);
    for (size_t index = 0; index < groups.size(); ++index)
        EXPECT_EQ(GetGroupOfInterface(collected.reported[index]), groups[index]) << index;
}

// The call is made on the source and takes the target. Imported groups follow the target's own, so
// g1 and g2 land at 1 and 2, and the source's /OFF has to be carried over for g2 to stay off.
TEST(OptionalContent, ImportCopiesGroupsWithTheirState) {
    auto source = WithGroups("/OFF [6 0 R]");
    CPDFDocument target;
    CreateOCG(target, L"own", true);
    source->GetOptionalContent()->ImportGroups(target.GetOptionalContent());
    ASSERT_EQ(GetOCGCount(target), 3u);
    EXPECT_EQ(GetOCG(target, 1)->GetText("Name"), L"g1");
    EXPECT_TRUE(IsGroupOn(*GetOCG(target, 1)));
    EXPECT_FALSE(IsGroupOn(*GetOCG(target, 2)));
}

}  // namespace
}  // namespace Testing

namespace Testing {
namespace {

using namespace PDF;

// /Toggle reverses each group from its present state, so with only g2 off the two swap. Groups
// that an action does not name keep the state they had.
TEST(SetStateActions, StatesAreReadAndAppliedInTheOrderOnOffToggle) {
    struct Case {
        std::string_view configuration;
        std::string_view state;
        bool g1;
        bool g2;
    } const cases[] = {
        {"", "[/ON 5 0 R /OFF 5 0 R]", false, true},
        {"/OFF [6 0 R]", "[/Toggle 5 0 R 6 0 R]", false, true},
        // Listed in both arrays, and so off: ON still turns it on.
        {"/ON [5 0 R] /OFF [5 0 R]", "[/ON 5 0 R]", true, true},
        {"/BaseState /OFF", "[/Toggle 6 0 R /OFF 5 0 R]", false, true},
    };
    for (const Case& c : cases) {
        auto document = OpenDocument(
            PdfBuilder::OnePage("", "", "",
                                "/OCProperties << /OCGs [5 0 R 6 0 R] /D << " + std::string(c.configuration) + " >> >>")
                .Object(5, "<< /Type /OCG >>")
                .Object(6, "<< /Type /OCG >>")
                .Object(7, "<< /S /SetOCGState /State " + std::string(c.state) + " >>"));
        EXPECT_TRUE(ApplyStateChanges(*LoadAs<CPDFDictionary>(*document, 7))) << c.state;
        EXPECT_EQ(IsGroupOn(*LoadAs<CPDFDictionary>(*document, 5)), c.g1) << c.state;
        EXPECT_EQ(IsGroupOn(*LoadAs<CPDFDictionary>(*document, 6)), c.g2) << c.state;
    }

    auto document = OpenDocument(PdfBuilder::OnePage().Object(5, "<< /Type /OCG >>"));
    auto& group = *LoadAs<CPDFDictionary>(*document, 5);
    CPDFDictionary& action = *document->New<CPDFDictionary>();
    EXPECT_FALSE(ApplyStateChanges(action));
    EXPECT_FALSE(GetStateChange(action, group));
    AddStateChange(action, GroupStateChange::On, group);
    AddStateChange(action, GroupStateChange::Toggle, group);
    // The changes recorded for a group are folded into one: on and then toggled is off, whatever
    // the group's state is now.
    EXPECT_EQ(GetStateChange(action, group), GroupStateChange::Off);
    RemoveFromStateChanges(action, group);
    EXPECT_FALSE(GetStateChange(action, group));
    // Only the references to the group are taken out. The two entries left are the operator names
    // with no group after them.
    EXPECT_EQ(action.GetArray("State")->GetCount(), 2u);
}

}  // namespace
}  // namespace Testing
