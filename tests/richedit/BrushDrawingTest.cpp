#include <gtest/gtest.h>
#include <mvpdf/RichEditPaint.h>

#include <functional>
#include <memory>

#include "platform/GdiPlus.h"
#include "richedit/Library.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

IRichEditEx& Library() {
    return CRELibrary::Get();
}

constexpr int kSide = 40;

/// A drawing of `side` x `side` whose lower left quarter is red, the cell of the patterns below.
IDrawing* RedCell(float side = 10) {
    IDrawing* cell = Library().CreateDrawing();
    const RectF box{0, 0, side, side};
    cell->SetBounds(&box);
    auto* square = static_cast<IPath*>(Library().CreateContentObject(kContentPath, cell->GetObjects()));
    Gdiplus::GraphicsPath path;
    path.AddRectangle(Gdiplus::RectF(0, 0, side / 2, side / 2));
    square->SetPath(&path);
    square->SetBrush(Library().CreateSolidBrush(PDF_Color{0, 0x0000FF}));
    return cell;
}

/// How many pixels of a 40 x 40 picture a path over all of it paints with the brush, inside a group that
/// carries the mask when one is given.
int InkedPixels(IBrush* brush, IDrawing* mask = nullptr, int32_t kind = kMaskAlpha) {
    IDrawing* drawing = Library().CreateDrawing();
    const RectF box{0, 0, kSide, kSide};
    drawing->SetBounds(&box);
    IContentObjectCollection* into = drawing->GetObjects();
    if (mask) {
        auto* group = static_cast<IGroup*>(Library().CreateContentObject(kContentGroup, into));
        group->SetMask(mask);
        group->SetMaskKind(static_cast<MaskKind>(kind));
        into = group->GetObjects();
    }
    auto* path = static_cast<IPath*>(Library().CreateContentObject(kContentPath, into));
    Gdiplus::GraphicsPath square;
    square.AddRectangle(Gdiplus::RectF(0, 0, kSide, kSide));
    path->SetPath(&square);
    path->SetBrush(brush);
    Gdiplus::Bitmap bitmap(kSide, kSide, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        drawing->Draw(&graphics);
    }
    drawing->DeleteIfUnreferenced();
    int inked = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            Gdiplus::Color pixel;
            bitmap.GetPixel(x, y, &pixel);
            if (pixel.GetG() < 200) ++inked;
        }
    }
    return inked;
}

IBrush* Pattern(double xStep, double yStep, float side = 10) {
    auto* brush = static_cast<IPatternBrush*>(Library().CreateBrush(kBrushPattern));
    brush->SetDrawing(RedCell(side));
    brush->SetXStep(xStep);
    brush->SetYStep(yStep);
    return brush;
}

IBrush* Axial(PointF start, PointF end, bool extend) {
    auto* gradient = static_cast<ILinearGradient*>(Library().CreateGradient(kGradientLinear));
    gradient->SetStartPoint(&start);
    gradient->SetEndPoint(&end);
    const uint32_t red = 0xFFFF0000;
    const uint32_t blue = 0xFF0000FF;
    gradient->SetColors(&red, &blue, 1);
    gradient->SetExtendStart(extend);
    gradient->SetExtendEnd(extend);
    auto* brush = static_cast<IGradientBrush*>(Library().CreateBrush(kBrushGradient));
    brush->SetGradient(gradient);
    return brush;
}

TEST(BrushDrawing, PatternAndGradientFillsPaintWhereTheirGeometrySays) {
    const Win::GdiPlusSession gdiplus;
    struct Case {
        const char* name;
        std::function<IBrush*()> brush;
        int inked;
    };
    const Case cases[] = {
        {"cells of a quarter of each step", [] { return Pattern(10, 10); }, 16 * 25},
        {"cells by negative steps", [] { return Pattern(-10, -10); }, 16 * 25},
        {"a step of 0", [] { return Pattern(0, 10); }, 0},
        // Over a thousand cells: the fill is tiled with one of them drawn into a bitmap. Pixels whose centres fall
        // into the squares are painted: three columns and rows of every five.
        {"cells of a pixel and a quarter", [] { return Pattern(1.25, 1.25, 1.25f); }, 24 * 24},
        {"an axial gradient over the middle half",
         [] {
             return Axial({10, 0}, {30, 0}, false);
         },
         20 * kSide},
        {"the same, extended",
         [] {
             return Axial({10, 0}, {30, 0}, true);
         },
         kSide * kSide},
        {"an axial gradient from a point to itself",
         [] {
             return Axial({10, 10}, {10, 10}, true);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int inked = InkedPixels(c.brush());
        EXPECT_NEAR(inked, c.inked, kSide * 2);
    }
}

/// A 40 x 40 picture on white of a square over all of it filled with a radial gradient about its middle, red at
/// t = 0 and blue at t = 1.
std::unique_ptr<Gdiplus::Bitmap> RadialPicture(double startRadius, double endRadius, bool extendEnd) {
    auto* gradient = static_cast<IRadialGradient*>(Library().CreateGradient(kGradientRadial));
    const PointF middle{20, 20};
    gradient->SetStartCenter(&middle);
    gradient->SetEndCenter(&middle);
    gradient->SetStartRadius(startRadius);
    gradient->SetEndRadius(endRadius);
    const uint32_t red = 0xFFFF0000;
    const uint32_t blue = 0xFF0000FF;
    gradient->SetColors(&red, &blue, 1);
    gradient->SetExtendEnd(extendEnd);
    auto* brush = static_cast<IGradientBrush*>(Library().CreateBrush(kBrushGradient));
    brush->SetGradient(gradient);
    IDrawing* drawing = Library().CreateDrawing();
    const RectF box{0, 0, kSide, kSide};
    drawing->SetBounds(&box);
    auto* path = static_cast<IPath*>(Library().CreateContentObject(kContentPath, drawing->GetObjects()));
    Gdiplus::GraphicsPath square;
    square.AddRectangle(Gdiplus::RectF(0, 0, kSide, kSide));
    path->SetPath(&square);
    path->SetBrush(brush);
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(kSide, kSide, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(bitmap.get());
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        drawing->Draw(&graphics);
    }
    drawing->DeleteIfUnreferenced();
    return bitmap;
}

TEST(BrushDrawing, RadialGradientsPaintBetweenTheirCirclesAndBeyondAnExtendedEnd) {
    const Win::GdiPlusSession gdiplus;
    struct Case {
        const char* name;
        double startRadius, endRadius;
        bool extendEnd;
        int x, y;         // a pixel
        double redShare;  // of red and blue there; below 0 for white
    };
    // Between circles of 10 and 20 about the middle: nothing inside the first, t = 0.55 at 15.5 from the middle.
    const Case cases[] = {
        {"inside the start circle", 10, 20, false, 20, 20, -1},
        {"between the circles", 10, 20, false, 35, 20, 0.45},
        {"outside the end circle", 10, 20, false, 37, 37, -1},
        // An extended end holds its colour beyond its circle.
        {"extended, outside the end circle", 0, 4, true, 30, 20, 0},
        {"extended, near the centre", 0, 4, true, 20, 20, 0.82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = RadialPicture(c.startRadius, c.endRadius, c.extendEnd);
        Gdiplus::Color pixel;
        picture->GetPixel(c.x, c.y, &pixel);
        if (c.redShare < 0) {
            EXPECT_EQ(pixel.GetValue(), 0xFFFFFFFFu);
            continue;
        }
        EXPECT_LT(pixel.GetG(), 30);
        EXPECT_NEAR(pixel.GetR() / 255.0, c.redShare, 0.1);
        EXPECT_NEAR(pixel.GetB() / 255.0, 1 - c.redShare, 0.1);
    }
}

TEST(BrushDrawing, SoftMasksKeepTheContentWhereTheMaskPaints) {
    const Win::GdiPlusSession gdiplus;
    auto blue = [] { return Library().CreateSolidBrush(PDF_Color{0, 0xFF0000}); };
    // The mask paints a square of 5 x 5 in its box of 10 x 10: opaque red, so luminous a little.
    EXPECT_NEAR(InkedPixels(blue(), RedCell(), kMaskAlpha), 25, 6);
    EXPECT_NEAR(InkedPixels(blue(), RedCell(), kMaskLuminosity), 25, 6);
    // A kind that is neither leaves the content as it is, in the mask's box.
    EXPECT_NEAR(InkedPixels(blue(), RedCell(), 2), 100, 12);
    // A mask whose box is empty shows nothing.
    IDrawing* empty = RedCell();
    const RectF none{0, 0, 0, 0};
    empty->SetBounds(&none);
    EXPECT_EQ(InkedPixels(blue(), empty, kMaskAlpha), 0);
}

TEST(BrushDrawing, DrawingsThatContainThemselvesStop) {
    const Win::GdiPlusSession gdiplus;
    // A cell whose square is filled with the pattern of that cell, and a mask that masks its own square.
    auto* brush = static_cast<IPatternBrush*>(Pattern(10, 10));
    IDrawing* cell = brush->GetDrawing();
    static_cast<IPath*>(cell->GetObjects()->GetItem(0))->SetBrush(brush);
    EXPECT_EQ(InkedPixels(brush), 0);

    IDrawing* mask = Library().CreateDrawing();
    const RectF box{0, 0, 10, 10};
    mask->SetBounds(&box);
    auto* group = static_cast<IGroup*>(Library().CreateContentObject(kContentGroup, mask->GetObjects()));
    group->SetMask(mask);
    auto* square = static_cast<IPath*>(Library().CreateContentObject(kContentPath, group->GetObjects()));
    Gdiplus::GraphicsPath path;
    path.AddRectangle(Gdiplus::RectF(0, 0, 5, 5));
    square->SetPath(&path);
    square->SetBrush(Library().CreateSolidBrush(PDF_Color{0, 0x0000FF}));
    EXPECT_EQ(InkedPixels(Library().CreateSolidBrush(PDF_Color{0, 0xFF0000}), mask, kMaskAlpha), 0);
}

TEST(BrushDrawing, CellsTooSmallToCountStopAtALimit) {
    const Win::GdiPlusSession gdiplus;
    // Each period of the lattice holds 40,000 overlapping cells, a million in the fill: one at a time they would
    // take the better part of an hour. The first of them, which lie below the period, are drawn, and drawing
    // ends.
    EXPECT_LT(InkedPixels(Pattern(0.05, 0.05)), kSide * kSide / 2);
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
