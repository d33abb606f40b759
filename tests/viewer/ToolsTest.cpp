#include <gmock/gmock.h>
#include <mvpdf/Exceptions.h>

#include <climits>
#include <cmath>

#include "support/Documents.h"
#include "viewer/LayoutTools.h"
#include "viewer/ViewerFixture.h"

namespace {

using namespace MV_PDF_LIB::QuickViewer;
using Testing::SizedDocument;
using Testing::ViewerHost;

struct TickCase {
    int style;
    double unitsPerPixel;
    double labelStep;
    int subdivisions;
};

TEST(Tools, RulersSpaceTheirLabelsAtLeastThirtyPixelsApart) {
    const TickCase cases[] = {
        // Millimetres at zoom 1: 2.83 pixels each, so a label every 20 mm (56.7 pixels) in tenths.
        {kRulerDecimal, 25.4 / 72, 20, 10},
        // Points at zoom 1: every 36 points, in six parts.
        {kRulerPointsAndPicas, 1, 36, 6},
        // Points at zoom 20: every 3 points.
        {kRulerPointsAndPicas, 1.0 / 20, 3, 3},
        // Inches at zoom 1: 72 pixels an inch, in eighths.
        {kRulerInchFractions, 1.0 / 72, 1, 8},
        // Inches at zoom 0.1: 7.2 pixels an inch, so every 5 inches.
        {kRulerInchFractions, 10.0 / 72, 5, 5},
    };
    for (const TickCase& tick : cases) {
        const RulerTicks ticks = ComputeRulerTicks(tick.style, tick.unitsPerPixel);
        EXPECT_DOUBLE_EQ(ticks.labelStep, tick.labelStep) << tick.style << " " << tick.unitsPerPixel;
        EXPECT_EQ(ticks.subdivisions, tick.subdivisions) << tick.style << " " << tick.unitsPerPixel;
        EXPECT_GE(ticks.distance, 30);
    }
    // Nonsense scales still give a spacing.
    EXPECT_GT(ComputeRulerTicks(kRulerDecimal, 0).distance, 0);
}

TEST(Tools, UnitsSetTheStyleAndTheFactorAndLinesColourTheText) {
    ViewerHost host;
    ILayoutTools& tools = *host.layout->GetLayoutTools();
    tools.SetUnits(kUnitsMillimetres);
    EXPECT_EQ(tools.GetRulerStyle(), kRulerDecimal);
    EXPECT_DOUBLE_EQ(tools.GetUnitFactor(), 25.4 / 72);
    tools.SetUnitFactor(2);
    EXPECT_EQ(tools.GetUnits(), kUnitsCustom);
    tools.SetLineColor(0x123456);
    EXPECT_EQ(tools.GetTextColor(), 0x123456u);
    tools.SetTextColor(0x654321);
    EXPECT_EQ(tools.GetLineColor(), 0x123456u);
    // Rulers take room from the client area.
    RECT before{}, after{};
    GetClientRect(host.window->Handle(), &before);
    tools.SetRulers(true, true);
    GetClientRect(host.window->Handle(), &after);
    EXPECT_EQ(before.right - after.right, 15);
    EXPECT_EQ(before.bottom - after.bottom, 15);
    // With a face that GDI+ does not know, as the default one is.
    tools.SetFontName(L"No such face");
    tools.DrawRulers();
    tools.SetMousePosition(20, 30);
}

TEST(Tools, PagesAreDrawnForTheHost) {
    SizedDocument document({{200, 100}});
    ViewerHost host;
    host.layout->SetDocument(&document);
    ILayoutTools& tools = *host.layout->GetLayoutTools();
    Gdiplus::Bitmap target(120, 100, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&target);
    int size[2] = {120, 100};
    tools.DrawPageFitted(0, &graphics, size);
    // 114 wide, so 57 high, centred in the 3-pixel margins.
    EXPECT_EQ(size[0], 114);
    EXPECT_EQ(size[1], 57);
    Gdiplus::Color color;
    target.GetPixel(60, 50, &color);
    EXPECT_EQ(color.GetValue(), SizedDocument::ColorOf(0));
    int tiny[2] = {6, 100};
    tools.DrawPageFitted(0, &graphics, tiny);
    EXPECT_EQ(tiny[0], 6);
    EXPECT_THROW(tools.DrawPageFitted(1, &graphics, size), MV_PDF_LIB::IExceptionOutOfRange);
    EXPECT_THROW(tools.DrawPageFitted(0, nullptr, size), MV_PDF_LIB::IExceptionBadPtr);

    const RECT region{0, 0, 400, 300};
    const std::unique_ptr<Gdiplus::Bitmap> region1(tools.RenderPageRegion(0, &region, -2));
    ASSERT_TRUE(region1);
    EXPECT_EQ(region1->GetWidth(), 400u);
    EXPECT_THROW(tools.DrawPageRegion(0, &graphics, &region, 0), MV_PDF_LIB::IExceptionInvalidUse);
    const RECT away{1000, 1000, 1100, 1100};
    EXPECT_THROW(tools.DrawPageRegion(0, &graphics, &away, 1), MV_PDF_LIB::IExceptionOutOfRange);
    // Scales beyond any bitmap are refused or drawn clipped, never converted out of range.
    EXPECT_THROW(tools.DrawPageRegion(0, &graphics, &region, INFINITY), MV_PDF_LIB::IExceptionInvalidUse);
    tools.DrawPageRegion(0, &graphics, &region, 1e12);
    EXPECT_THROW(delete tools.RenderPageRegion(0, &region, 1e12), MV_PDF_LIB::IExceptionOutOfMemory);
    EXPECT_THROW(delete tools.RenderPageRegion(0, &region, NAN), MV_PDF_LIB::IExceptionInvalidUse);
    const RECT widest{INT_MIN, 0, INT_MAX, 1};
    EXPECT_THROW(delete tools.RenderPageRegion(0, &widest, 1), MV_PDF_LIB::IExceptionOutOfMemory);
}

// The rulers count from the page's top-left corner, for PDF pages (y up) and for documents drawn y-down alike.
TEST(Tools, RulersCountFromTheTopLeftCornerOfThePage) {
    const auto pdf = Testing::OpenDocument(Testing::PdfBuilder::OnePage());
    SizedDocument yDown({{300, 400}});
    for (MV_PDF_LIB::QuickViewer::IDocument* document :
         {static_cast<IDocument*>(pdf->GetPages()), static_cast<IDocument*>(&yDown)}) {
        ViewerHost host;
        host.layout->SetDocument(document);
        CLayoutTools& tools = *host.layout->GetTools();
        const RECT page = host.PageRect(0);
        const MV_PDF_LIB::PDF_Point origin = tools.OriginInClient();
        EXPECT_NEAR(origin.x, page.left, 0.5);
        EXPECT_NEAR(origin.y, page.top, 0.5);
        tools.SetOrigin(kOriginClientCorner);
        EXPECT_EQ(tools.OriginInClient().y, 0);
        // An origin of no known kind counts from the window's corner too.
        tools.SetOrigin(3);
        EXPECT_EQ(tools.OriginInClient().x, 0);
    }
}

}  // namespace
