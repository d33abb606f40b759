#include <gmock/gmock.h>

#include <regex>

#include <winspool.h>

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

/// The last job printed: the printer's port file starts anew with each job, over what a longer one left.
std::string LastJob(const TestPrinter& printer) {
    const std::string output = printer.ReadOutput();
    const size_t end = output.find("%%EOF");
    return end == std::string::npos ? output : output.substr(0, end);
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
    // At intensity 0 the sheets are printed empty.
    print.SetPrintAsImage(false);
    print.SetIntensity(0);
    print.SetPageRange(L"1-2");
    ASSERT_EQ(print.Print(L"viewer test without ink", nullptr), kPrinted);
    EXPECT_NE(LastJob(printer).find("%%Pages: 2"), std::string::npos);
    EXPECT_THAT(PagesPainted(LastJob(printer), 4), ElementsAre());
    // Manual duplex prints the fronts, pages 1 and 3, then the backs, a blank and page 2, in a job of their own.
    print.SetIntensity(100);
    print.SetReverse(false);
    print.SetPageRange(L"1-3");
    print.SetPageMode(kPrintManualDuplex);
    ASSERT_EQ(print.GetSheetCount(), 4u);
    ASSERT_EQ(print.Print(L"viewer test in duplex", nullptr), kPrinted);
    EXPECT_NE(LastJob(printer).find("%%Pages: 2"), std::string::npos);
    EXPECT_THAT(PagesPainted(LastJob(printer), 4), ElementsAre(1));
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

/// The colour of a preview at a point, as 0x00RRGGBB.
uint32_t PreviewColor(Gdiplus::Bitmap& preview, int x, int y) {
    Gdiplus::Color color;
    preview.GetPixel(x, y, &color);
    return color.GetValue() & 0xFFFFFF;
}

TEST(PrintJob, GridsFollowTheirOrderPagesTurnToTheirCellsAndIntensityLightens) {
    const TestPrinter printer(L"mv-pdf-lib viewer grid printer");
    SizedDocument document({{100, 100}, {100, 100}, {100, 100}, {100, 100}, {400, 300}});
    ViewerHost host;
    host.layout->SetDocument(&document);
    IPrintManager& print = *host.layout->GetPrintManager();
    print.SetupPrinter(printer.GetName().c_str(), nullptr);
    print.SetUsePageRange(true);
    print.SetPageRange(L"1-4");
    print.SetNUp(true);
    // Letter at a pixel a point: each page stands in the middle of a quarter of the sheet. The pages at the
    // quarters' centres, top left, top right, bottom left, bottom right:
    const struct {
        int order;
        unsigned pages[4];
    } orders[] = {{kGridRowsLeftToRight, {0, 1, 2, 3}},
                  {kGridColumnsLeftToRight, {0, 2, 1, 3}},
                  {kGridRowsRightToLeft, {1, 0, 3, 2}},
                  {kGridColumnsRightToLeft, {2, 0, 3, 1}}};
    for (const auto& [order, pages] : orders) {
        print.SetNUpOrder(order);
        const std::unique_ptr<Gdiplus::Bitmap> preview(print.PrintPreview(0, 612, 792, nullptr, 0x808080, 0xFFFFFF));
        ASSERT_TRUE(preview);
        for (int quarter = 0; quarter < 4; ++quarter)
            EXPECT_EQ(PreviewColor(*preview, 153 + 306 * (quarter % 2), 198 + 396 * (quarter / 2)),
                      SizedDocument::ColorOf(pages[quarter]) & 0xFFFFFF)
                << order << " " << quarter;
    }
    // Half the intensity: white at alpha 128 over the page's 0xE00000.
    print.SetNUpOrder(kGridRowsLeftToRight);
    print.SetIntensity(50);
    std::unique_ptr<Gdiplus::Bitmap> preview(print.PrintPreview(0, 612, 792, nullptr, 0x808080, 0xFFFFFF));
    const uint32_t light = PreviewColor(*preview, 153, 198);
    EXPECT_NEAR(static_cast<int>(light >> 16), 240, 3);
    EXPECT_NEAR(static_cast<int>((light >> 8) & 0xFF), 128, 3);
    print.SetIntensity(100);

    // A landscape page on a portrait sheet is turned upright, unless auto-rotation is off.
    print.SetNUp(false);
    print.SetPageRange(L"5");
    for (const bool turned : {true, false}) {
        print.SetAutoRotate(turned);
        preview.reset(print.PrintPreview(0, 612, 792, nullptr, 0x808080, 0xFFFFFF));
        ASSERT_TRUE(preview);
        const uint32_t page = SizedDocument::ColorOf(4) & 0xFFFFFF;
        EXPECT_EQ(PreviewColor(*preview, 306, 215) == page, turned);
        EXPECT_EQ(PreviewColor(*preview, 120, 396) == page, !turned);
    }
}

TEST(PrintJob, ASheetTooLargeToDrawAsAnImageFailsThePrintRatherThanPrintingItBlank) {
    const TestPrinter printer(L"mv-pdf-lib viewer fine printer");
    // The printer at 9600 dots an inch: Letter as a picture would need 26 GB.
    std::wstring name = printer.GetName();
    HANDLE handle = nullptr;
    ASSERT_TRUE(OpenPrinterW(name.data(), &handle, nullptr));
    std::vector<BYTE> mode(static_cast<size_t>(DocumentPropertiesW(nullptr, handle, name.data(), nullptr, nullptr, 0)));
    auto* fine = reinterpret_cast<DEVMODEW*>(mode.data());
    DocumentPropertiesW(nullptr, handle, name.data(), fine, nullptr, DM_OUT_BUFFER);
    ClosePrinter(handle);
    fine->dmPrintQuality = fine->dmYResolution = 9600;
    fine->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    SizedDocument document({{300, 400}});
    ViewerHost host;
    host.layout->SetDocument(&document);
    IPrintManager& print = *host.layout->GetPrintManager();
    print.SetupPrinter(name.c_str(), fine);
    print.SetPrintAsImage(true);
    EXPECT_EQ(print.Print(L"too fine a picture", nullptr), kPrinterFailed);
    print.SetPrintAsImage(false);
    EXPECT_EQ(print.Print(L"fine lines", nullptr), kPrinted);
    EXPECT_THAT(PagesPainted(LastJob(printer), 1), ElementsAre(0));
}

}  // namespace
