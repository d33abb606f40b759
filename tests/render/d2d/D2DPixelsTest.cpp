#include <gtest/gtest.h>

#include <d2d1.h>

#include "fonts/DocumentFonts.h"
#include "fonts/system/D2DProvider.h"
#include "render/RenderContext.h"
#include "render/RenderFixture.h"

#ifdef MVPDF_CHECKED
#include "support/checked/GuardPages.h"
#endif

namespace {

using namespace Testing;

constexpr uint32_t kDirect2D = static_cast<uint32_t>(PDF::Content::RenderOption::Direct2D);

struct PixelCase {
    const char* content;
    double x;
    double y;
    PDF::DOM::Tools::Argb expected;
};

/// Images are drawn with linear interpolation, which mixes a little of the neighbouring samples into each pixel.
bool IsNear(PDF::DOM::Tools::Argb seen, PDF::DOM::Tools::Argb expected) {
    constexpr int kTolerance = 8;
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int(seen >> shift & 0xFF) - int(expected >> shift & 0xFF)) > kTolerance) return false;
    }
    return true;
}

/// Whether the page is drawn through Direct2D here: it then fills the drawn area white first, where GDI+ leaves the
/// black that the bitmap was cleared to.
bool DrawsWithDirect2D() {
    static const bool draws = [] {
        const Win::GdiPlusSession gdiPlus;
        const std::unique_ptr<PDF::CPDFDocument> document = OpenDocument(PdfBuilder::OnePage(""));
        Gdiplus::Bitmap bitmap(8, 8, PixelFormat24bppRGB);
        {
            Gdiplus::Graphics graphics(&bitmap);
            graphics.Clear(Gdiplus::Color(0xFF000000));
            PDF::DrawPage(*document->GetPageAt(0), &graphics, 0, kDirect2D, 0, 1, nullptr);
        }
        Gdiplus::Color color;
        bitmap.GetPixel(4, 4, &color);
        return (color.GetValue() & PDF::DOM::Tools::kColorMask) == kWhite;
    }();
    return draws;
}

/// Whether this system's Direct2D can make a render target over a device context.
bool CanDrawOntoDeviceContexts() {
    const std::unique_ptr<PDF::CPDFDocument> document = OpenDocument(PdfBuilder::OnePage(""));
    ID2D1Factory* const factory = PDF::DocumentFonts::Of(*document).GetD2DProvider().GetD2DFactory();
    if (!factory) return false;
    const D2D1_RENDER_TARGET_PROPERTIES properties{D2D1_RENDER_TARGET_TYPE_DEFAULT,
                                                   {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED},
                                                   96,
                                                   96,
                                                   D2D1_RENDER_TARGET_USAGE_NONE,
                                                   D2D1_FEATURE_LEVEL_DEFAULT};
    Win::ComPtr<ID2D1DCRenderTarget> target;
    return SUCCEEDED(factory->CreateDCRenderTarget(&properties, target.Put()));
}

TEST(Direct2DPages, AreDrawnWithGdiPlusWhereDirect2DCannotDrawThem) {
    // Where Direct2D draws onto device contexts the cases below test it; elsewhere they test GDI+ in its place.
    EXPECT_EQ(DrawsWithDirect2D(), CanDrawOntoDeviceContexts());
}

class Direct2DPixels : public testing::TestWithParam<PixelCase> {};

TEST_P(Direct2DPixels, ShowWhatTheContentPaints) {
    const PixelCase& sample = GetParam();
    PdfBuilder file = PdfBuilder::OnePage(
        sample.content,
        "/XObject << /Im 5 0 R /Mask 6 0 R >> /ExtGState << /Half 7 0 R /Soft 16 0 R /OnWhite 18 0 R >> "
        "/Shading << /Axis 8 0 R /Extended 9 0 R /Wave 13 0 R /Void 15 0 R >> /Pattern << /Centred 10 0 R "
        "/Line 11 0 R /Thin 12 0 R >> /ColorSpace << /U [/Pattern /DeviceRGB] /None [/Separation /None "
        "/DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [1 0 0] /N 1 >>] /Ink [/Separation /Ink "
        "/DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 1 0] /N 1 >>] >>");
    file.Object(7, "<< /ca 0.5 >>");
    // A luminosity mask that lets paint through left of x = 50 only.
    file.Object(16, "<< /SMask << /S /Luminosity /G 17 0 R >> >>");
    file.Stream(17, "/Subtype /Form /BBox [0 0 100 200] /Group << /S /Transparency >>", "1 g 0 0 50 200 re f");
    // The same on a white backdrop, black left of x = 50: paint shows right of it, also beyond the box.
    file.Object(18, "<< /SMask << /S /Luminosity /G 19 0 R /BC [1] >> >>");
    file.Stream(19, "/Subtype /Form /BBox [0 0 100 200] /Group << /S /Transparency >>", "0 g 0 0 50 200 re f");
    // A shading in the colorant None, whose tint transform would give red.
    file.Object(15,
                "<< /ShadingType 2 /ColorSpace [/Separation /None /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 "
                "[1 0 0] /C1 [1 0 0] /N 1 >>] /Coords [0 0 200 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1] "
                "/C1 [1] /N 1 >> >>");
    // Red to blue from x = 50 to 150, and the same carried on past both ends.
    const std::string axis =
        "/ShadingType 2 /ColorSpace /DeviceRGB /Coords [50 0 150 0] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
    file.Object(8, "<< " + axis + " >>");
    file.Object(9, "<< " + axis + " /Extend [true true] >>");
    // Black and white in turn every 20 units, faster than the even steps of the gradient.
    file.Object(13, "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 200 0] /Function 14 0 R >>");
    file.Stream(14, "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [11] /BitsPerSample 8",
                std::string("\0\xFF\0\xFF\0\xFF\0\xFF\0\xFF\0", 11));
    // A cell whose box is centred on the origin of the pattern's space, filled whole.
    file.Stream(10, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [-5 -5 5 5] /XStep 10 /YStep 10",
                "0 1 0 rg -5 -5 10 10 re f");
    file.Stream(11, "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [-5 -5 5 5] /XStep 10 /YStep 10",
                "q 2 w -5 0 m 5 0 l S Q");
    // The same, small and scaled up by its matrix: the box clips the cell in the cell's own space.
    file.Stream(12,
                "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [-1.49442 -1.49442 1.49442 1.49442] /XStep 2.98883 "
                "/YStep 2.98883 /Matrix [10 0 0 10 0 0]",
                "q 0.3985 w -1.49442 0.0 m 1.49442 0.0 l S Q");
    // Two by two pixels: red, green over blue, white.
    file.Stream(5, "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12));
    // A one-bit stencil whose left column paints.
    file.Stream(6, "/Subtype /Image /Width 2 /Height 1 /ImageMask true /BitsPerComponent 1", std::string("\x7F", 1));
    const RenderedPage page(file, kDirect2D);
    const PDF::DOM::Tools::Argb seen = page.At(sample.x, sample.y);
    EXPECT_TRUE(IsNear(seen, sample.expected))
        << sample.content << " at " << sample.x << ", " << sample.y << ": " << std::hex << seen;
}

INSTANTIATE_TEST_SUITE_P(
    Direct2D, Direct2DPixels,
    testing::Values(PixelCase{"1 0 0 rg 10 10 50 50 re f", 30, 30, kRed},
                    PixelCase{"1 0 0 rg 10 10 50 50 re f", 80, 80, kWhite},
                    // Even-odd leaves the inner square out; nonzero fills it when both run the same way.
                    PixelCase{"0 0 1 rg 10 10 100 100 re 40 40 20 20 re f*", 50, 50, kWhite},
                    PixelCase{"0 0 1 rg 10 10 100 100 re 40 40 20 20 re f", 50, 50, kBlue},
                    // A segment after h starts a new figure at the start of the closed one.
                    PixelCase{"0 1 0 rg 10 10 m 100 10 l 100 100 l h 10 190 l 100 190 l f", 40, 150, kGreen},
                    PixelCase{"q 100 0 0 100 50 50 cm /Im Do Q", 75, 125, kRed},
                    PixelCase{"q 100 0 0 100 50 50 cm /Im Do Q", 125, 75, kWhite},
                    PixelCase{"q 100 0 0 100 50 50 cm /Im Do Q", 75, 75, kBlue},
                    PixelCase{"0 0 1 rg q 100 0 0 100 50 50 cm /Mask Do Q", 75, 100, kBlue},
                    PixelCase{"0 0 1 rg q 100 0 0 100 50 50 cm /Mask Do Q", 125, 100, kWhite},
                    // A stencil at half the alpha shows half of its colour over white, not a quarter.
                    PixelCase{"/Half gs 0 0 1 rg q 100 0 0 100 50 50 cm /Mask Do Q", 75, 100, 0x8080FF},
                    PixelCase{"/Half gs 0 0 1 rg 10 10 50 50 re f", 30, 30, 0x8080FF},
                    PixelCase{"/Axis sh", 100, 100, 0x800080}, PixelCase{"/Axis sh", 55, 100, 0xF2000D},
                    PixelCase{"/Axis sh", 40, 100, kWhite}, PixelCase{"/Axis sh", 160, 100, kWhite},
                    PixelCase{"/Extended sh", 40, 100, kRed}, PixelCase{"/Extended sh", 160, 100, kBlue},
                    PixelCase{"/Wave sh", 80, 100, kBlack}, PixelCase{"/Wave sh", 100, 100, kWhite},
                    PixelCase{"/Wave sh", 150, 100, 0x808080}, PixelCase{"/Wave sh", 160, 100, kBlack},
                    PixelCase{"/Pattern cs /Centred scn 0 0 100 100 re f", 12.5, 12.5, kGreen},
                    PixelCase{"/Pattern cs /Centred scn 0 0 100 100 re f", 17.5, 17.5, kGreen},
                    PixelCase{"/Pattern cs /Centred scn 0 0 100 100 re f", 12.5, 17.5, kGreen},
                    PixelCase{"/U cs 0 0 1 /Line scn 0 0 100 100 re f", 12.5, 10, kBlue},
                    PixelCase{"/U cs 0 0 1 /Line scn 0 0 100 100 re f", 17.5, 10, kBlue},
                    PixelCase{"/U cs 0 0 1 /Thin scn 0 0 100 100 re f", 3, 29.9, kBlue},
                    PixelCase{"/U cs 0 0 1 /Thin scn 0 0 100 100 re f", 10, 29.9, kBlue},
                    PixelCase{"/U cs 0 0 1 /Thin scn 0 0 100 100 re f", 25, 29.9, kBlue},
                    // The colorant None leaves no mark, whatever its tint transform gives.
                    PixelCase{"/None cs 1 scn 10 10 50 50 re f", 30, 30, kWhite},
                    PixelCase{"/None CS 1 SCN 20 w 10 30 m 60 30 l S", 30, 30, kWhite},
                    PixelCase{"/None cs 1 scn q 100 0 0 100 50 50 cm /Mask Do Q", 75, 100, kWhite},
                    PixelCase{"/Void sh", 100, 100, kWhite},
                    // Strokes keep their dashes, and a join sharper than the miter limit is bevelled.
                    PixelCase{"0 0 1 RG 4 w [10 10] 0 d 0 100 m 200 100 l S", 5, 100, kBlue},
                    PixelCase{"0 0 1 RG 4 w [10 10] 0 d 0 100 m 200 100 l S", 15, 100, kWhite},
                    PixelCase{"0 0 1 RG 10 w 20 100 m 150 104 l 20 108 l S", 140, 104, kBlue},
                    PixelCase{"0 0 1 RG 10 w 20 100 m 150 104 l 20 108 l S", 190, 104, kWhite},
                    // A figure of one point before the stroked one takes nothing from it.
                    PixelCase{"0 0 1 RG 4 w [10 10] 0 d 10 10 m 0 100 m 200 100 l S", 5, 100, kBlue},
                    // A Separation space starts at the full tint.
                    PixelCase{"/Ink cs 10 10 50 50 re f", 30, 30, kGreen},
                    // Paint outside a rectangle that clips, upright or turned a quarter, is left out.
                    PixelCase{"q 50 50 50 50 re W n 1 0 0 rg 0 0 200 200 re f Q", 75, 75, kRed},
                    PixelCase{"q 50 50 50 50 re W n 1 0 0 rg 0 0 200 200 re f Q", 25, 25, kWhite},
                    PixelCase{"q 0 1 -1 0 200 0 cm 50 50 50 100 re W n 1 0 0 rg 0 0 200 200 re f Q", 125, 75, kRed},
                    PixelCase{"q 0 1 -1 0 200 0 cm 50 50 50 100 re W n 1 0 0 rg 0 0 200 200 re f Q", 125, 25, kWhite},
                    PixelCase{"q 50 50 m 100 50 l 100 100 l 50 100 l h 50 50 m W n 1 0 0 rg 0 0 200 200 re f Q", 25, 25,
                              kWhite},
                    // A filled cubic curve keeps its shape, which a quadratic one through its ends would not.
                    PixelCase{"0 0 1 rg 0 0 m 0 250 200 250 200 0 c f", 31, 118, kBlue},
                    // A stencil painted with a pattern shows it only where the stencil is set.
                    PixelCase{"/Pattern cs /Centred scn q 100 0 0 100 50 50 cm /Mask Do Q", 75, 100, kGreen},
                    PixelCase{"/Pattern cs /Centred scn q 100 0 0 100 50 50 cm /Mask Do Q", 125, 100, kWhite},
                    // A soft mask keeps paint where it is white and within its group's box.
                    PixelCase{"/Soft gs 1 0 0 rg 0 0 200 200 re f", 25, 100, kRed},
                    PixelCase{"/Soft gs 1 0 0 rg 0 0 200 200 re f", 75, 100, kWhite},
                    PixelCase{"/Soft gs 1 0 0 rg 0 0 200 200 re f", 150, 100, kWhite},
                    PixelCase{"/OnWhite gs 1 0 0 rg 0 0 200 200 re f", 25, 100, kWhite},
                    PixelCase{"/OnWhite gs 1 0 0 rg 0 0 200 200 re f", 75, 100, kRed},
                    PixelCase{"/OnWhite gs 1 0 0 rg 0 0 200 200 re f", 150, 100, kRed},
                    // DeviceCMYK starts at black.
                    PixelCase{"/DeviceCMYK cs 10 10 50 50 re f", 30, 30, 0x231F20}));

TEST(Direct2DPages, StrokeTextAlongItsGlyphs) {
    // The outline of a large glyph stroked in blue, compared with what GDI+ draws of it.
    PdfBuilder file = PdfBuilder::OnePage("BT /F 150 Tf 1 Tr 6 w 0 0 1 RG 30 40 Td (O) Tj ET", "/Font << /F 5 0 R >>");
    file.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const RenderedPage direct2D(file, kDirect2D);
    const RenderedPage gdiPlus(file, static_cast<uint32_t>(PDF::PageDrawFlag::ClipToCropBox));
    int differing = 0;
    int painted = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool inked = direct2D.At(x + 0.5, y + 0.5) != kWhite;
            painted += inked;
            differing += inked != (gdiPlus.At(x + 0.5, y + 0.5) != kWhite);
        }
    }
    EXPECT_GT(painted, 1000);
    EXPECT_LT(differing, painted / 5);
    // The inside of the letter is left white.
    EXPECT_EQ(direct2D.At(30 + 0.39 * 150, 40 + 0.36 * 150), kWhite);
}

TEST(Direct2DPages, WithoutResourcesAreDrawnWithGdiPlus) {
    // Direct2D would fill the page white first; GDI+ paints onto the black that the host drew.
    PdfBuilder file = PdfBuilder::OnePage("1 0 0 rg 0 0 4 8 re f");
    file.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /MediaBox [0 0 8 8] >>");
    const Win::GdiPlusSession gdiPlus;
    const std::unique_ptr<PDF::CPDFDocument> document = OpenDocument(file);
    Gdiplus::Bitmap bitmap(8, 8, PixelFormat24bppRGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFF000000));
        PDF::DrawPage(*document->GetPageAt(0), &graphics, 0, kDirect2D, 0, 1, nullptr);
    }
    Gdiplus::Color painted;
    Gdiplus::Color bare;
    bitmap.GetPixel(2, 4, &painted);
    bitmap.GetPixel(6, 4, &bare);
    EXPECT_EQ(painted.GetValue() & PDF::DOM::Tools::kColorMask, kRed);
    EXPECT_EQ(bare.GetValue() & PDF::DOM::Tools::kColorMask, kBlack);
}

TEST(Direct2DPages, LeaveWhatTheHostDrewAroundThePage) {
    // A page of 100 by 100 drawn at (50, 50) of a larger bitmap that the host filled green, with a clip of the host's
    // that leaves out the page's right quarter.
    const Win::GdiPlusSession gdiPlus;
    const std::unique_ptr<PDF::CPDFDocument> document =
        OpenDocument(PdfBuilder::OnePage("1 0 0 rg 10 10 20 20 re f", "", "/MediaBox [0 0 100 100]"));
    Gdiplus::Bitmap bitmap(300, 300, PixelFormat24bppRGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFF00FF00));
        graphics.SetClip(Gdiplus::Rect(0, 0, 125, 300));
        const Gdiplus::Matrix placed(1, 0, 0, -1, 50, 150);
        graphics.SetTransform(&placed);
        PDF::DrawPage(*document->GetPageAt(0), &graphics, 0, kDirect2D, 0, 1, nullptr);
    }
    const auto at = [&bitmap](int x, int y) {
        Gdiplus::Color color;
        bitmap.GetPixel(x, y, &color);
        return color.GetValue() & PDF::DOM::Tools::kColorMask;
    };
    // Direct2D fills the page white before it draws; GDI+ draws onto what is there.
    const PDF::DOM::Tools::Argb background = DrawsWithDirect2D() ? kWhite : kGreen;
    const struct {
        int x;
        int y;
        PDF::DOM::Tools::Argb expected;
    } cases[] = {{70, 130, kRed},    {100, 100, background}, {51, 51, background}, {148, 100, kGreen},
                 {130, 100, kGreen}, {40, 100, kGreen},      {100, 40, kGreen},    {100, 160, kGreen},
                 {250, 250, kGreen}, {10, 10, kGreen}};
    for (const auto& sample : cases)
        EXPECT_EQ(at(sample.x, sample.y), sample.expected) << sample.x << ", " << sample.y;
}

TEST(DefaultColorSpaces, StandForTheirFamilyWhenTheyHaveItsComponents) {
    // DefaultGray has the one component of gray and paints 0 g blue; DefaultRGB has one component too, where RGB has
    // three, and is passed over.
    const PdfBuilder file = PdfBuilder::OnePage("0 g 0 0 100 200 re f 1 0 0 rg 100 0 100 200 re f",
                                                "/ColorSpace << /DefaultGray [/Indexed /DeviceRGB 1 <0000FF00FF00>] "
                                                "/DefaultRGB [/Indexed /DeviceRGB 1 <000000FFFFFF>] >>");
    for (const uint32_t flags : {0u, kDirect2D}) {
        const RenderedPage page(file, flags);
        EXPECT_EQ(page.At(50, 100), kBlue) << flags;
        EXPECT_EQ(page.At(150, 100), kRed) << flags;
    }
}

/// References to the factory, which every geometry, brush, layer, bitmap and target made from it holds.
ULONG CountReferences(ID2D1Factory& factory) {
    factory.AddRef();
    return factory.Release();
}

TEST(Direct2DPages, DrawnHundredsOfTimesKeepNothing) {
    // Text, an image, a shading, a tiling pattern, a dashed stroke, a clip and a soft mask.
    PdfBuilder file = PdfBuilder::OnePage(
        "BT /F 24 Tf 10 150 Td (Kept) Tj ET q 10 10 80 80 re W n /P cs /P scn 0 0 200 200 re f Q "
        "q 100 0 100 100 re W n /S sh Q [3 1] 0 d 10 190 m 190 190 l S q /G gs 60 0 0 40 120 20 cm /Im Do Q",
        "/Font << /F 5 0 R >> /XObject << /Im 6 0 R >> /Shading << /S 7 0 R >> /Pattern << /P 8 0 R >> "
        "/ExtGState << /G 9 0 R >>");
    file.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
        .Stream(6, "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\0", 12))
        .Object(7,
                "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [100 0 200 0] "
                "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>")
        .Stream(8, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
                "0 1 0 rg 0 0 5 5 re f")
        .Object(9, "<< /SMask << /S /Luminosity /G 10 0 R >> >>")
        .Stream(10, "/Subtype /Form /BBox [0 0 1 1] /Group << /S /Transparency /CS /DeviceGray >>",
                "1 g 0 0 0.5 1 re f");
    const Win::GdiPlusSession gdiPlus;
    const std::unique_ptr<PDF::CPDFDocument> document = OpenDocument(file);
    // Where Direct2D cannot draw onto device contexts, this tests GDI+ in its place.
    ID2D1Factory* const factory = PDF::DocumentFonts::Of(*document).GetD2DProvider().GetD2DFactory();
    ASSERT_NE(factory, nullptr);
    Gdiplus::Bitmap bitmap(200, 200, PixelFormat24bppRGB);
    const auto drawTimes = [&](int count) {
        for (int time = 0; time < count; ++time) {
            Gdiplus::Graphics graphics(&bitmap);
            PDF::DrawPage(*document->GetPageAt(0), &graphics, 0, kDirect2D, 0, 1, nullptr);
        }
    };
    // The first drawings fill the caches of fonts, glyphs and images.
    drawTimes(20);
    const ULONG referencesBefore = CountReferences(*factory);
#ifdef MVPDF_CHECKED
    const size_t allocationsBefore = Testing::CountLiveAllocations();
#endif
    // Most of the time goes to the system's drawing, so the count is kept low; the margin is kept lower still, so
    // that a block kept by one drawing in a hundred shows.
    constexpr int kDrawings = 300;
    drawTimes(kDrawings);
    EXPECT_EQ(CountReferences(*factory), referencesBefore);
#ifdef MVPDF_CHECKED
    constexpr size_t kMargin = 2;
    // The process's memory is no measure here: Wine's Direct2D grows by itself for the first thousands of drawings.
    EXPECT_LE(Testing::CountLiveAllocations(), allocationsBefore + kMargin);
#endif
}

}  // namespace
