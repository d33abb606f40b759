#include <gtest/gtest.h>

#include <mvpdf/engine/Form.h>

#include <functional>
#include <regex>

#include "document/FormatInfo.h"
#include "document/OptionalContent.h"
#include "document/forms/FormData.h"
#include "document/forms/FormInterface.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "pages/PageTreeNode.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;
using DOM::Tools::CMemoryStream;

/// Content long enough that no read of the source holds two pages at once.
std::string FarApart(int page) {
    return StreamText("", std::string(70'000, ' ') + "(Page " + std::to_string(page) + ") Tj");
}

/// Four pages (objects 4, 6, 8 and 10), opened on demand and read in place from a source that is then cut short
/// in front of page 1, as a file shortened by another program would be: pages 1 and 2 can no longer be loaded.
/// `held` receives the source, which the document goes on reading.
std::unique_ptr<CPDFDocument> OpenThenCut(OpenFlag extra = OpenFlag::None, CMemoryStream** held = nullptr) {
    PdfBuilder builder = PdfBuilder::Pages(4);
    builder.Object(5, FarApart(1)).Object(7, FarApart(2)).Object(9, FarApart(3));
    const std::string file = builder.Build();
    auto document = std::make_unique<CPDFDocument>();
    auto source = std::make_unique<CMemoryStream>(ToBytes(file));
    CMemoryStream& cut = *source;
    if (held) *held = &cut;
    document->LoadDocument(OpenFlag::OnDemand | OpenFlag::ReadInPlace | OpenFlag::Public | extra, std::move(source),
                           nullptr, nullptr);
    ULARGE_INTEGER kept;
    kept.QuadPart = file.find("6 0 obj");
    cut.SetSize(kept);
    return document;
}

struct LateLoadCase {
    const char* name;
    std::function<void(CPDFDocument&)> change;
};

const LateLoadCase kChanges[] = {
    {"MovingThePages", [](CPDFDocument& document) { document.MovePages(0, 1, 3); }},
    {"MovingThePageAlone", [](CPDFDocument& document) { document.MovePages(1, 1, 0); }},
    {"LabellingFromThePage", [](CPDFDocument& document) { document.SetPageLabelRange(1, 3, {}); }},
    {"LabellingAcrossThePage", [](CPDFDocument& document) { document.SetPageLabelRange(0, 2, {}); }},
    {"ThumbnailsFromThePage", [](CPDFDocument& document) { document.SetThumbnailRange(1, 3, {.enabled = true}); }},
    {"ThumbnailsAcrossThePage", [](CPDFDocument& document) { document.SetThumbnailRange(0, 2, {.enabled = true}); }},
    {"RemovingAGroupFromThePages",
     [](CPDFDocument& document) { RemoveOCG(document, *document.New<CPDFDictionary>(), true); }},
    {"RebuildingTheAppearances", [](CPDFDocument& document) { RegenerateAppearances(document, false); }},
    {"RemovingAFieldWithItsWidgets",
     [](CPDFDocument& document) { RemoveFieldWithWidgets(document, document.New<CPDFDictionary>()); }},
    {"ExportingTheAnnotations",
     [](CPDFDocument& document) {
         CMemoryStream fdf;
         ExportFDF(document, nullptr, L"", fdf, PDFQUORVEL::kExportAnnotations);
     }},
    {"Saving",
     [](CPDFDocument& document) {
         CMemoryStream output;
         document.SetThumbnailRange(0, 3, {.enabled = true});
         document.SetPageLabelRange(3, 3, {PageNumberStyle::UpperRoman, L"", 1});
         document.SaveDocument(output, nullptr, FileKind::Pdf);
     }},
    {"SavingForArchiving",
     [](CPDFDocument& document) {
         CMemoryStream output;
         document.GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::PdfA1b);
         document.SaveDocument(output, nullptr, FileKind::Pdf);
     }},
    {"SavingLinearized",
     [](CPDFDocument& document) {
         CMemoryStream output;
         document.GetFormat().SetLinearize(true);
         document.SaveDocument(output, nullptr, FileKind::Pdf);
     }},
};

class PagesThatCannotBeLoaded : public testing::TestWithParam<LateLoadCase> {};

TEST_P(PagesThatCannotBeLoaded, AreLeftWhereTheyAreAndTheOthersKeepTheirPlaces) {
    auto document = OpenThenCut();
    ASSERT_EQ(document->GetPageCount(), 4u);
    CPDFPage* first = document->GetPageAt(0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(document->GetPageAt(1), nullptr);

    GetParam().change(*document);

    EXPECT_EQ(document->GetPageCount(), 4u);
    EXPECT_EQ(document->GetPageAt(0), first);
    EXPECT_EQ(document->GetPageAt(1), nullptr);
}

TEST(LateLoad, ASaveCountsOnlyThePagesItWrites) {
    for (const bool linearized : {false, true}) {
        SCOPED_TRACE(linearized ? "linearized" : "plain");
        auto document = OpenThenCut();
        document->GetFormat().SetLinearize(linearized);
        CMemoryStream output;
        document->SaveDocument(output, nullptr, FileKind::Pdf);
        ScratchFolder folder;
        folder.Write("out.pdf", {reinterpret_cast<const char*>(output.GetBytes().data()), output.GetBytes().size()});

        const CommandResult check = folder.Run("qpdf --check out.pdf");
        // Linearised files carry empty hint tables, which qpdf warns of (exit code 3); the page count must agree all
        // the same.
        EXPECT_EQ(check.exitCode, linearized ? 3 : 0) << check.out << check.err;
        EXPECT_EQ(check.out.find(linearized ? "does not match number of pages" : "WARNING"), std::string::npos)
            << check.out;
        EXPECT_EQ(folder.Output("qpdf --show-npages out.pdf"), "1\n");
        const auto show = [&](const std::string& object, const char* key) {
            const std::string shown = folder.Output("qpdf --show-object=" + object + " out.pdf");
            std::smatch found;
            EXPECT_TRUE(std::regex_search(shown, found, std::regex(std::string("/") + key + " (\\d+)"))) << shown;
            return found.size() > 1 ? found[1].str() : std::string();
        };
        EXPECT_EQ(show(show(show("trailer", "Root"), "Pages"), "Count"), "1");
        // The document goes on counting its four pages: the source may be whole again by the next save.
        EXPECT_EQ(document->GetPageTreeRoot()->GetNumberOr("Count", -1), 4);
        EXPECT_EQ(document->GetPageCount(), 4u);
    }
}

TEST(LateLoad, ASaveLabelsThePagesItWritesAsTheyWereLabelled) {
    // Page 2 of five is damaged where opening did not look, so that it cannot be loaded; the others can.
    PdfBuilder builder = PdfBuilder::Pages(5);
    builder.Object(5, FarApart(1)).Object(7, FarApart(2)).Object(9, FarApart(3)).Object(11, FarApart(4));
    const std::string file = builder.Build();
    CPDFDocument document;
    auto source = std::make_unique<CMemoryStream>(ToBytes(file));
    CMemoryStream& damaged = *source;
    document.LoadDocument(OpenFlag::OnDemand | OpenFlag::ReadInPlace | OpenFlag::Public, std::move(source), nullptr,
                          nullptr);
    const size_t from = file.find("8 0 obj"), to = file.find("9 0 obj");
    const std::string garbage(to - from, 'x');
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(from);
    damaged.Seek(at, STREAM_SEEK_SET, nullptr);
    damaged.Write(garbage.data(), static_cast<ULONG>(garbage.size()), nullptr);
    document.SetPageLabelRange(1, 4, {PageNumberStyle::UpperRoman, L"", 1});
    ASSERT_EQ(document.GetPageAt(2), nullptr);
    ASSERT_EQ(document.GetPageLabelText(3), L"III");

    CMemoryStream output;
    document.SaveDocument(output, nullptr, FileKind::Pdf);
    ScratchFolder folder;
    folder.Write("out.pdf", {reinterpret_cast<const char*>(output.GetBytes().data()), output.GetBytes().size()});

    EXPECT_EQ(folder.Output("qpdf --show-npages out.pdf"), "4\n");
    const std::string labels = folder.Output("qpdf --json --json-key=pagelabels out.pdf");
    // Page 3 is the third written: a range of its own, numbered III as before.
    const std::regex third(R"("index": 2,\s*"label": \{\s*"/P": "u:",\s*"/S": "/R",\s*"/St": 3)");
    EXPECT_TRUE(std::regex_search(labels, third)) << labels;
}

// The cut took the source's cross-reference section with it, so that an update cannot build on it: it holds every
// object that can still be read, and its page tree only the pages that it writes.
TEST(LateLoad, AnUpdateOfTheCutSourceHoldsWhatCanBeRead) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "to another stream");
        CMemoryStream* source = nullptr;
        auto document = OpenThenCut(OpenFlag::TrackChanges, &source);
        document->GetPageAt(0)->SetKey("Rotate", document->New<CPDFNumber>(90));
        const std::string cut = TextOf(*source);
        CMemoryStream other;
        CMemoryStream& target = inPlace ? *source : other;
        ASSERT_EQ(document->SaveIncremental(*source, target, nullptr, false), IncrementalResult::Saved);
        const std::string updated = TextOf(target);
        EXPECT_EQ(updated.substr(0, cut.size()), cut);

        ScratchFolder folder;
        folder.Write("out.pdf", updated);
        const CommandResult check = folder.Run("qpdf --check out.pdf");
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
        EXPECT_EQ(folder.Output("qpdf --show-npages out.pdf"), "1\n");
        EXPECT_NE(folder.Output("qpdf --show-object=4 out.pdf").find("/Rotate 90"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(LateLoad, PagesThatCannotBeLoaded, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Testing
