/*
 * Checks what a page update batch carries from a source document into a target besides the pages
 * themselves. Each test calls BeginPageUpdate, inserts pages from the source and calls
 * EndPageUpdate, whose options choose whether the form or the named destinations come along. That
 * last call has to know the copies made in between, because fields and destinations must lead to
 * them. Where both documents use the same name, the target's own entry is kept or joined, not
 * replaced.
 */
#include <gtest/gtest.h>

#include <mvpdf/Drawing.h>

#include "document/Document.h"
#include "document/NameTree.h"
#include "document/PageUpdateBatch.h"
#include "document/forms/FieldIndex.h"
#include "dom/annotations/Annotation.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "support/Documents.h"

namespace Testing {
namespace {

using namespace PDF;

// A page without the key adds "-", so the string shows both the order of the pages and where the
// target's own page stands.
std::string Markers(const CPDFDocument& document) {
    std::string markers;
    for (size_t index = 0; index < document.GetPageCount(); ++index)
        markers += document.GetPageAt(index)->GetStringOr("Marker", "-");
    return markers;
}

// An index counts in the list as it was before the batch, when it held one page. For 1, 0, 1 page
// b goes in front and a and c both go behind, in the order they were inserted, which gives "b-ac".
TEST(DeferredPageBatch, PlacesPagesByTheIndexesOfTheListAsItWasAndKeepsTheirOrder) {
    auto source = OpenDocument(PdfBuilder::Pages(3));
    for (size_t index = 0; index < 3; ++index)
        source->GetPageAt(index)->SetString("Marker", std::string(1, static_cast<char>('a' + index)));

    struct Case {
        const char* name;
        std::vector<size_t> indexes;  ///< where pages a, b and c go, in that order
        std::string expected;         ///< the target's page "-" before them
    } const cases[] = {
        {"appended at the count", {1, 1, 1}, "-abc"},
        {"all in front", {0, 0, 0}, "abc-"},
        {"on both sides", {1, 0, 1}, "b-ac"},
    };
    for (const Case& c : cases) {
        CPDFDocument target;
        target.InsertPage(target.New<CPDFPage>(true), 0, 0);
        target.BeginPageUpdate(true);
        for (size_t page = 0; page < 3; ++page) {
            // In a deferred batch inserted pages are not in the list until EndPageUpdate, so the
            // count stays at 1 throughout.
            EXPECT_EQ(target.GetPageCount(), 1u) << c.name;
            target.InsertPage(source->GetPageAt(page), c.indexes[page], 0);
        }
        target.EndPageUpdate(source.get(), {});
        EXPECT_EQ(Markers(target), c.expected) << c.name;
    }
}

/// A text field "name" merged with its widget, and "addr" with the widget "city" below it, on the one page.
PdfBuilder SourceWithForm() {
    return PdfBuilder::OnePage("", "", "/Annots [21 0 R 23 0 R]", "/AcroForm 20 0 R")
        .Object(20, "<< /Fields [21 0 R 22 0 R] /DR << /Font << /F1 30 0 R /F2 31 0 R >> >> >>")
        .Object(21, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Jane) /Rect [0 0 50 20] /P 3 0 R >>")
        .Object(22, "<< /FT /Tx /T (addr) /Kids [23 0 R] >>")
        .Object(23, "<< /Type /Annot /Subtype /Widget /T (city) /Parent 22 0 R /V (Paris) /Rect [0 30 50 50] >>")
        .Object(30, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
        .Object(31, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
}

// The source has "name" and "addr" with "city", and the target has "addr" with "street". Joining
// puts "city" under the target's "addr", so /Fields ends with two entries and not three.
TEST(PageBatch, CarriesTheSourcesFormOverAndJoinsFieldsOfTheSameName) {
    auto source = OpenDocument(SourceWithForm());
    auto target =
        OpenDocument(PdfBuilder::OnePage("", "", "/Annots [22 0 R]", "/AcroForm 20 0 R")
                         .Object(20, "<< /Fields [21 0 R] /DR << /Font << /F1 30 0 R >> >> >>")
                         .Object(21, "<< /FT /Tx /T (addr) /Kids [22 0 R] >>")
                         .Object(22, "<< /Type /Annot /Subtype /Widget /T (street) /Parent 21 0 R /Rect [0 0 50 20] >>")
                         .Object(30, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"));

    target->BeginPageUpdate(false);
    // The widgets have to be copied with the page, hence the flag, since the imported fields are
    // tied to these copies.
    CPDFPage* copy = target->InsertPage(source->GetPageAt(0), 1, MV_PDF_LIB::kAllAnnotations);
    target->EndPageUpdate(source.get(), {.form = true});
    ASSERT_TRUE(copy);

    // The fields lead to the widgets of the copied page, not to copies of their own.
    FieldIndex& fields = GetFieldIndex(*target);
    CPDFDictionary* name = fields.FindByName(L"name");
    CPDFDictionary* city = fields.FindByName(L"addr.city");
    ASSERT_TRUE(name && city);
    EXPECT_EQ(name->GetStringOr("V"), "Jane");
    EXPECT_EQ(copy->GetAnnotation(0), name);
    EXPECT_EQ(copy->GetAnnotation(1), city);
    EXPECT_TRUE(fields.FindByName(L"addr.street"));
    const CPDFDictionary* form = target->GetCatalog(false)->GetDictionary("AcroForm");
    EXPECT_EQ(form->GetArray("Fields")->GetCount(), 2u);
    EXPECT_EQ(city->GetDictionary("Parent"), form->GetArray("Fields")->GetDictionary(0));

    // The target keeps its own font of a name that both use, and gains the others.
    const CPDFDictionary* fonts = form->GetDictionary("DR")->GetDictionary("Font");
    EXPECT_EQ(fonts->GetDictionary("F1")->GetNameOr("BaseFont"), "Times-Roman");
    ASSERT_TRUE(fonts->GetDictionary("F2"));
    EXPECT_EQ(fonts->GetDictionary("F2")->GetNameOr("BaseFont"), "Courier");

    // A document without a form takes the source's whole.
    CPDFDocument empty;
    empty.BeginPageUpdate(true);
    empty.InsertPage(source->GetPageAt(0), 0, MV_PDF_LIB::kAllAnnotations);
    empty.EndPageUpdate(source.get(), {.form = true});
    ASSERT_EQ(empty.GetPageCount(), 1u);
    CPDFDictionary* taken = GetFieldIndex(empty).FindByName(L"addr.city");
    ASSERT_TRUE(taken);
    EXPECT_EQ(empty.GetPageAt(0)->GetAnnotation(1), taken);
}

TEST(PageBatch, CarriesTheSourcesNamedDestinationsOverToThePagesItCopied) {
    auto source =
        OpenDocument(PdfBuilder::Pages(2, "/Names << /Dests 20 0 R >> /Dests << /Old [4 0 R /Fit] >>")
                         .Object(20, "<< /Names [(a) [4 0 R /FitH 5] (b) [6 0 R /Fit] (shared) [4 0 R /Fit]] >>"));
    auto target = OpenDocument(
        PdfBuilder::Pages(1, "/Names << /Dests 20 0 R >>").Object(20, "<< /Names [(shared) [4 0 R /FitV 7]] >>"));
    CPDFPage* own = target->GetPageAt(0);

    target->BeginPageUpdate(false);
    CPDFPage* copy = target->InsertPage(source->GetPageAt(0), 1, 0);
    target->EndPageUpdate(source.get(), {.destinations = true});
    ASSERT_TRUE(copy);

    CPDFDictionary* tree = target->GetNameTree("Dests", false);
    // Gives null both for an unknown name and for a destination whose page is gone. That is why
    // "b" is first looked up directly: it must exist and yet lead to no page.
    const auto pageOf = [&](std::wstring_view name) -> const CPDFObject* {
        const auto* destination = As<CPDFArray>(NameTreeLookup(tree, name));
        return destination ? destination->GetDictionary(0) : nullptr;
    };
    // A destination on a copied page leads to the copy; one on a page left behind leads nowhere in this document;
    // a name that the target has already keeps its own destination.
    EXPECT_EQ(pageOf(L"a"), copy);
    EXPECT_EQ(As<CPDFArray>(NameTreeLookup(tree, L"a"))->GetNameOr(1), "FitH");
    ASSERT_TRUE(NameTreeLookup(tree, L"b"));
    EXPECT_EQ(pageOf(L"b"), nullptr);
    EXPECT_EQ(pageOf(L"shared"), own);
    EXPECT_EQ(As<CPDFArray>(NameTreeLookup(tree, L"shared"))->GetNameOr(1), "FitV");

    // The target had no such dictionary in its catalog, so the import has to create it for the
    // source's older kind of named destination.
    const CPDFDictionary* dests = target->GetCatalog(false)->GetDictionary("Dests");
    ASSERT_TRUE(dests);
    EXPECT_EQ(dests->GetArray("Old")->GetDictionary(0), copy);
}

}  // namespace
}  // namespace Testing
