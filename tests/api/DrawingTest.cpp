#include <gtest/gtest.h>
#include <windows.h>

#include <gdiplus.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/Pages.h>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

/// A page 200 wide and 100 high: red on its left half, blue on its right.
std::string TwoHalves() {
    return PdfBuilder::OnePage("1 0 0 rg 0 0 100 100 re f 0 0 1 rg 100 0 100 100 re f", "", "/MediaBox [0 0 200 100]")
        .Build();
}

class Drawing : public testing::Test {
protected:
    Drawing() {
        const Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    }
    ~Drawing() override { Gdiplus::GdiplusShutdown(m_token); }

    /// The colour of each quarter of a 200 by 200 bitmap that the page was drawn on, as letters: r, b or w.
    std::string DrawQuarters(IPages& pages, PDF_Point origin, int32_t rotation) {
        Gdiplus::Bitmap bitmap(200, 200, PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(&bitmap);
            graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
            graphics.SetPageUnit(Gdiplus::UnitPixel);
            EXPECT_EQ(pages.DrawPage(0, &graphics, origin, 100, rotation, kNoAnnotations), Gdiplus::Ok);
        }
        std::string seen;
        for (const auto& [x, y] : {std::pair{50, 50}, {150, 50}, {50, 150}, {150, 150}}) {
            Gdiplus::Color color;
            bitmap.GetPixel(x, y, &color);
            seen += color.GetRed() > 200 && color.GetBlue() < 50   ? 'r'
                    : color.GetBlue() > 200 && color.GetRed() < 50 ? 'b'
                                                                   : 'w';
        }
        return seen;
    }

private:
    ULONG_PTR m_token = 0;
};

TEST_F(Drawing, PutsTheTopLeftCornerAtTheOriginAndTurnsClockwise) {
    LibraryDocument document;
    document.Open(TwoHalves());
    IPages& pages = *document->GetPages();
    EXPECT_EQ(DrawQuarters(pages, {0, 0}, 0), "rbww");
    EXPECT_EQ(DrawQuarters(pages, {0, 100}, 0), "wwrb");
    // A quarter turn puts the left half on top and the page 100 wide and 200 high.
    EXPECT_EQ(DrawQuarters(pages, {0, 0}, 90), "rwbw");
    EXPECT_EQ(DrawQuarters(pages, {0, 0}, -270), "rwbw");
    EXPECT_EQ(DrawQuarters(pages, {0, 0}, 180), "brww");
}

TEST_F(Drawing, RefusesWhatItCannotDrawOn) {
    LibraryDocument document;
    document.Open(TwoHalves());
    IPages& pages = *document->GetPages();
    EXPECT_EQ(CodeOf([&] { pages.DrawPage(0, nullptr, {0, 0}, 100, 0, 0); }), kErrorBadPtr);
    Gdiplus::Bitmap bitmap(10, 10, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    EXPECT_EQ(CodeOf([&] { pages.DrawPage(1, &graphics, {0, 0}, 100, 0, 0); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { pages.DrawPageOnDC(0, nullptr, {0, 0}, 100, 0, 0); }), kErrorBadHandle);
}

}  // namespace
