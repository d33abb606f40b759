#include <gtest/gtest.h>

#include "document/Document.h"
#include "document/NameTree.h"
#include "document/PageUpdateBatch.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "support/Documents.h"

namespace Testing {
namespace {

using namespace PDF;

std::string Markers(const CPDFDocument& document) {
    std::string markers;
    for (size_t index = 0; index < document.GetPageCount(); ++index)
        markers += document.GetPageAt(index)->GetStringOr("Marker", "-");
    return markers;
}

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
            EXPECT_EQ(target.GetPageCount(), 1u) << c.name;
            target.InsertPage(source->GetPageAt(page), c.indexes[page], 0);
        }
        target.EndPageUpdate(source.get(), {});
        EXPECT_EQ(Markers(target), c.expected) << c.name;
    }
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

    const CPDFDictionary* dests = target->GetCatalog(false)->GetDictionary("Dests");
    ASSERT_TRUE(dests);
    EXPECT_EQ(dests->GetArray("Old")->GetDictionary(0), copy);
}

}  // namespace
}  // namespace Testing
