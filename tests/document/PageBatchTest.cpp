#include <gtest/gtest.h>

#include "document/Document.h"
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

}  // namespace
}  // namespace Testing
