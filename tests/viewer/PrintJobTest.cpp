#include <gmock/gmock.h>

#include <regex>

#include "support/TestPrinter.h"
#include "viewer/ViewerFixture.h"

namespace {

using namespace MV_PDF_LIB::QuickViewer;
using testing::ElementsAre;
using Testing::SizedDocument;
using Testing::TestPrinter;
using Testing::ViewerHost;

/// The fill colours of the printed pages, in the order the PostScript output paints them, each as the page index
/// whose colour it is; colours of no page are left out.
std::vector<int> PagesPainted(const std::string& postScript, unsigned pageCount) {
    std::vector<int> pages;
    const std::regex colour(R"(([0-9.]+) ([0-9.]+) ([0-9.]+) setrgbcolor)");
    for (auto match = std::sregex_iterator(postScript.begin(), postScript.end(), colour);
         match != std::sregex_iterator(); ++match) {
        const auto byte = [&](int group) { return static_cast<uint32_t>(std::stod((*match)[group]) * 255 + 0.5); };
        const uint32_t rgb = (byte(1) << 16) | (byte(2) << 8) | byte(3);
        for (unsigned page = 0; page < pageCount; ++page)
            if ((SizedDocument::ColorOf(page) & 0xFFFFFF) == rgb &&
                (pages.empty() || pages.back() != static_cast<int>(page)))
                pages.push_back(static_cast<int>(page));
    }
    return pages;
}

TEST(PrintJob, APostScriptPrinterGetsTheListedPagesInTheirOrder) {
    const TestPrinter printer(L"mv-pdf-lib viewer test printer");
    ASSERT_TRUE(printer.GetDC());
    SizedDocument document({{300, 400}, {400, 300}, {300, 400}, {300, 400}});
    ViewerHost host;
    host.layout->SetDocument(&document);
    IPrintManager& print = *host.layout->GetPrintManager();
    print.SetupPrinter(printer.GetName().c_str(), nullptr);
    print.SetUsePageRange(true);
    print.SetPageRange(L"4, 1-2");
    print.SetReverse(true);
    ASSERT_EQ(print.GetSheetCount(), 3u);
    ASSERT_EQ(print.Print(L"viewer test", nullptr), kPrinted);
    const std::string output = printer.ReadOutput();
    EXPECT_THAT(PagesPainted(output, 4), ElementsAre(1, 0, 3));
    EXPECT_NE(output.find("%%Pages: 3"), std::string::npos);
    // As an image, each sheet becomes one picture at the printer's resolution.
    print.SetPrintAsImage(true);
    print.SetPageRange(L"2");
    ASSERT_EQ(print.Print(L"viewer test as an image", nullptr), kPrinted);
    EXPECT_NE(printer.ReadOutput().find("%%Pages: 1"), std::string::npos);
}

TEST(PrintJob, ACallbackCancelsAndRefusedDocumentsPrintNothing) {
    struct Cancel final : IPrintCallback {
        bool OnProgress(unsigned done, unsigned) override { return done == 0; }
    } cancel;
    const TestPrinter printer(L"mv-pdf-lib viewer cancel printer");
    SizedDocument document({{300, 400}, {300, 400}});
    ViewerHost host;
    IPrintManager& print = *host.layout->GetPrintManager();
    EXPECT_EQ(print.Print(L"nothing", nullptr), kPrintRefused);
    host.layout->SetDocument(&document);
    EXPECT_EQ(print.Print(L"no printer", nullptr), kPrinterFailed);
    print.SetupPrinter(printer.GetName().c_str(), nullptr);
    EXPECT_EQ(print.Print(L"cancelled", &cancel), kPrintCancelled);
    // A preview of a sheet on the printer's paper, Letter, with the page drawn on it.
    double scale = 0;
    const std::unique_ptr<Gdiplus::Bitmap> preview(print.PrintPreview(0, 306, 396, &scale, 0x808080, 0xFFFFFF));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetWidth(), 306u);
    EXPECT_EQ(preview->GetHeight(), 396u);
    EXPECT_DOUBLE_EQ(scale, 1);
    Gdiplus::Color color;
    preview->GetPixel(153, 198, &color);
    EXPECT_EQ(color.GetValue(), SizedDocument::ColorOf(0));
}

}  // namespace
