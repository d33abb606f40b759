/*
 * Draws the repeating cell of a hatch pattern from a table indexed by style number. `HatchCellOf`
 * gives the side and the turn of the cell, and `DrawHatchCell` then paints its content unturned at
 * the side it is given. Line styles fill a background and stroke strips along the cell's edges,
 * and the others paint an 8 x 8 bitmap pixel by pixel. In both, the two colours cover separate
 * areas, so a translucent fore colour does not mix with the back colour.
 */
#include "emf/plus/EmfPlusHatch.h"

#include <array>
#include <iterator>
#include <optional>

#include "content/Graphics.h"
#include "emf/plus/EmfPlusPlayer.h"

namespace PDF::Content::EMFPlus {
namespace {

// The cosine of 45 degrees. Turned lines cut the axes at √2 times their spacing, so a base of 8
// shrinks to a cell of about 5.66 and the lines still meet the axes every 8 units.
constexpr float kDiagonal = 0.70710678F;
// A double, so that dividing a colour component by it gives a fraction and not an integer.
constexpr double kOpaque = 255;
constexpr int kCellPixels = 8;

// Bits that are tested one by one, so `kBoth` must remain the sum of the two directions.
// `kNoLines` marks a bitmap style.
enum Lines : uint8_t {
    kNoLines = 0,
    kHorizontal = 1,
    kVertical = 2,
    kBoth = 3,
};

/// One hatch style: lines of a width in eighths of the cell, turned by a number of degrees, or an 8 x 8 bitmap
/// whose set bits are fore-colour pixels (row 0 first, the high bit in column 0).
struct Style {
    // The side of the cell as a share of the base size.
    float factor;
    Lines lines;
    // Counted in eighths of the scaled cell, not of the base: with factor 0.5 and width 2, a base
    // of 8 gives a cell of 4 and a line of 1.
    int width;
    // Reaches the pattern through the matrix of `HatchCellOf`; the drawing functions do not apply
    // it.
    int turn;
    std::array<uint8_t, 8> rows;
};

// The position of an entry is its style number, so entries must not be reordered or removed.
constexpr Style kStyles[] = {
    {1, kHorizontal, 1, 0, {}},
    {1, kVertical, 1, 0, {}},
    {kDiagonal, kVertical, 1, 45, {}},
    {kDiagonal, kVertical, 1, -45, {}},
    {1, kBoth, 1, 0, {}},
    {kDiagonal, kBoth, 1, -45, {}},
    {1, kNoLines, 0, 0, {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}},
    {1, kNoLines, 0, 0, {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}},
    {1, kNoLines, 0, 0, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
    {1, kNoLines, 0, 0, {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},
    {1, kNoLines, 0, 0, {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11}},
    {1, kNoLines, 0, 0, {0xAA, 0x55, 0xAA, 0x51, 0xAA, 0x55, 0xAA, 0x15}},
    {1, kNoLines, 0, 0, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
    {1, kNoLines, 0, 0, {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55}},
    {1, kNoLines, 0, 0, {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}},
    {1, kNoLines, 0, 0, {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}},
    {1, kNoLines, 0, 0, {0xEF, 0xFF, 0xFE, 0xFF, 0xEF, 0xFF, 0xFE, 0xFF}},
    {1, kNoLines, 0, 0, {0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0x7F}},
    {kDiagonal / 2, kVertical, 2, 45, {}},
    {kDiagonal / 2, kVertical, 2, -45, {}},
    {kDiagonal / 2, kVertical, 4, 45, {}},
    {kDiagonal / 2, kVertical, 4, -45, {}},
    {kDiagonal, kVertical, 3, 45, {}},
    {kDiagonal, kVertical, 3, -45, {}},
    {0.5F, kVertical, 2, 0, {}},
    {0.5F, kHorizontal, 2, 0, {}},
    {0.25F, kVertical, 4, 0, {}},
    {0.25F, kHorizontal, 4, 0, {}},
    {0.5F, kVertical, 4, 0, {}},
    {0.5F, kHorizontal, 4, 0, {}},
    {1, kNoLines, 0, 0, {0x00, 0x00, 0x88, 0x44, 0x22, 0x11, 0x00, 0x00}},
    {1, kNoLines, 0, 0, {0x00, 0x00, 0x11, 0x22, 0x44, 0x88, 0x00, 0x00}},
    {1, kNoLines, 0, 0, {0xF0, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00}},
    {1, kNoLines, 0, 0, {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08}},
    {1, kNoLines, 0, 0, {0x80, 0x08, 0x40, 0x02, 0x10, 0x01, 0x20, 0x04}},
    {1, kNoLines, 0, 0, {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D}},
    {1, kNoLines, 0, 0, {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18}},
    {1, kNoLines, 0, 0, {0x00, 0x18, 0x25, 0xC0, 0x00, 0x18, 0x25, 0xC0}},
    {1, kNoLines, 0, 0, {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81}},
    {1, kNoLines, 0, 0, {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}},
    {1, kNoLines, 0, 0, {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51}},
    {1, kNoLines, 0, 0, {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0}},
    {1, kNoLines, 0, 0, {0x00, 0x10, 0x08, 0x10, 0x00, 0x80, 0x01, 0x80}},
    {1, kNoLines, 0, 0, {0xAA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00}},
    {1, kNoLines, 0, 0, {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00}},
    {1, kNoLines, 0, 0, {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01}},
    {1, kNoLines, 0, 0, {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99}},
    {1, kNoLines, 0, 0, {0x77, 0x89, 0x8F, 0x8F, 0x77, 0x98, 0xF8, 0xF8}},
    {0.5F, kBoth, 2, 0, {}},
    {1, kNoLines, 0, 0, {0x99, 0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99}},
    {1, kNoLines, 0, 0, {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}},
    {1, kNoLines, 0, 0, {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82, 0x01}},
    {1, kNoLines, 0, 0, {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00}},
};

// The number is unsigned, so one comparison covers every value outside the table.
const Style* StyleOf(uint32_t style) {
    return style < std::size(kStyles) ? &kStyles[style] : nullptr;
}

// Sets the colour alone; alpha has to be set separately through an opacity state.
void SetColor(Argb color, Paint paint, IGraphics& output) {
    output.SetRGBColor(color.Red() / kOpaque, color.Green() / kOpaque, color.Blue() / kOpaque, paint);
}

// Top and bottom may come in either order: `DrawLines` passes the smaller y first, `DrawBitmap`
// the larger one.
void Square(double left, double top, double right, double bottom, IGraphics& output) {
    output.MoveTo(left, top);
    output.LineTo(right, top);
    output.LineTo(right, bottom);
    output.LineTo(left, bottom);
    output.LineTo(left, top);
    output.Fill(FillRule::NonZero);
}

void DrawLines(const Style& style, double x, Argb fore, Argb back, IGraphics& output, IPlayerResources& resources) {
    const double w = style.width * x / kCellPixels;
    // The back colour is used for filling and the fore colour for stroking, so both opacities can
    // be set up front without disturbing each other.
    if (back.Alpha() != kOpaque) output.SetExtGState(resources.OpacityState(Paint::Fill, back.Alpha() / kOpaque));
    if (fore.Alpha() != kOpaque) output.SetExtGState(resources.OpacityState(Paint::Stroke, fore.Alpha() / kOpaque));
    SetColor(back, Paint::Fill, output);
    SetColor(fore, Paint::Stroke, output);
    // The background starts where the strips end. In a cell of 8 with a line width of 1 it covers
    // 1 to 8, and the line, centred on 0.5, covers 0 to 1.
    const double x0 = (style.lines & kVertical) ? w : 0;
    const double y0 = (style.lines & kHorizontal) ? w : 0;
    Square(x0, y0, x, x, output);
    output.SetLineWidth(w);
    if (style.lines & kHorizontal) {
        // Starts beyond the vertical strip, if there is one, since that strip already covers the
        // shared corner.
        output.MoveTo(x0, w / 2);
        output.LineTo(x, w / 2);
    }
    if (style.lines & kVertical) {
        output.MoveTo(w / 2, 0);
        output.LineTo(w / 2, x);
    }
    output.CloseStroke();
}

void DrawBitmap(const Style& style, double x, Argb fore, Argb back, IGraphics& output, IPlayerResources& resources) {
    const double p = x / kCellPixels;
    // Paints the pixels whose bit equals `set`; the two calls together cover each pixel of the
    // cell once.
    const auto pixels = [&](bool set) {
        for (int row = 0; row < kCellPixels; ++row) {
            // Row 0 lies at the bottom of the cell, rows 1 to 7 run down from its top.
            const double bottom = row == 0 ? 0 : x - row * p;
            // In a cell of 8, row 0 spans 0 to 1, row 1 spans 7 to 8 and row 7 spans 1 to 2.
            const double top = row == 0 ? p : x - (row - 1) * p;
            for (int column = 0; column < kCellPixels; ++column) {
                if (((style.rows[row] >> (7 - column) & 1) != 0) == set)
                    Square(column * p, top, (column + 1) * p, bottom, output);
            }
        }
    };
    // The fill opacity now in force. Both colours are filled here, so the second one has to
    // replace the opacity of the first.
    double opacity = 1;
    if (back.Alpha() != kOpaque) {
        opacity = back.Alpha() / kOpaque;
        output.SetExtGState(resources.OpacityState(Paint::Fill, opacity));
    }
    SetColor(back, Paint::Fill, output);
    pixels(false);
    // Compared with the current opacity and not with 1: an opaque fore colour after a translucent
    // back colour must set the opacity back to 1.
    if (fore.Alpha() / kOpaque != opacity)
        output.SetExtGState(resources.OpacityState(Paint::Fill, fore.Alpha() / kOpaque));
    SetColor(fore, Paint::Fill, output);
    pixels(true);
}

}  // namespace

HatchCell HatchCellOf(uint32_t style, double baseSize) {
    const Style* found = StyleOf(style);
    HatchCell cell;
    // An unknown style keeps the base size and gets no turn.
    cell.size = baseSize * (found ? found->factor : 1);
    if (found && found->turn != 0) cell.matrix = Matrix::Rotation(found->turn);
    return cell;
}

// `size` is the side after scaling, as `HatchCellOf` returns it; the style's factor is not applied
// again here.
void DrawHatchCell(uint32_t style, double size, Argb fore, Argb back, IGraphics& output,
                   IPlayerResources& cellResources) {
    const Style* found = StyleOf(style);
    if (!found) return;
    if (found->lines != kNoLines)
        DrawLines(*found, size, fore, back, output, cellResources);
    else
        DrawBitmap(*found, size, fore, back, output, cellResources);
}

}  // namespace PDF::Content::EMFPlus
