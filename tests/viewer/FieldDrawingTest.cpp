#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dom/annotations/Annotation.h"
#include "pages/Page.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"
#include "viewer/controls/FormControls.h"

namespace {

using PDF::Controls::CreateInteractiveControl;
using PDF::Controls::IInteractiveControl;
using PDF::DOM::Annotations::AsAnnotation;
using Testing::PdfBuilder;

/// A TrueType font whose A is a solid square 700 units a side and whose B is a frame of the same square, a shape
/// that no text face has.
constexpr auto kMakeBlockFont = R"py(
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
def square(pen, x0, y0, x1, y1, clockwise):
    points = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
    if not clockwise:
        points.reverse()
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()
def glyph(hole):
    pen = TTGlyphPen(None)
    square(pen, 0, 0, 700, 700, True)
    if hole:
        square(pen, 150, 150, 550, 550, False)
    return pen.glyph()
builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder([".notdef", "A", "B"])
builder.setupCharacterMap({0x41: "A", 0x42: "B"})
builder.setupGlyf({".notdef": glyph(True), "A": glyph(False), "B": glyph(True)})
builder.setupHorizontalMetrics({".notdef": (800, 0), "A": (800, 0), "B": (800, 0)})
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
builder.setupPost()
builder.setupNameTable({"familyName": "Blocks", "styleName": "Regular"})
builder.save("blocks.ttf")
)py";

constexpr int kSide = 200;

/// Whether two 0x00RRGGBB colours differ by at most 2 in each channel, as rounding may.
bool Near(uint32_t color, uint32_t expected) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((color >> shift) & 0xFF);
        const int b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > 2) return false;
    }
    return true;
}

std::string BlockFont() {
    Testing::ScratchFolder folder;
    folder.Write("make.py", kMakeBlockFont);
    folder.Output("/usr/bin/python3 make.py");
    return folder.Read("blocks.ttf");
}

/// A page 200 points square with one text field (5) of the entries `field`, and the form's font /F: the dictionary
/// `font` (object 6), with the descriptor 7 and the TrueType `program` 8 when one is given.
std::string FieldPage(const std::string& field, const std::string& font, const std::string& program) {
    PdfBuilder page = PdfBuilder::OnePage("", "", "/Annots [5 0 R]",
                                          "/AcroForm << /Fields [5 0 R] /DR << /Font << /F 6 0 R >> >> >>");
    page.Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f) " + field + " >>");
    if (!font.empty()) page.Object(6, font);
    if (!program.empty()) {
        page.Object(7,
                    "<< /Type /FontDescriptor /FontName /ABCDEF+Blocks /Flags 32 /FontBBox [0 0 700 700] "
                    "/Ascent 800 /Descent -200 /CapHeight 700 /ItalicAngle 0 /StemV 80 /FontFile2 8 0 R >>");
        page.Stream(8, "/Length1 " + std::to_string(program.size()), program);
    }
    return page.Build();
}

/// What the focused control of the page's field draws on white, at one pixel a point, after `input` (when given)
/// has worked on it.
class DrawnField {
public:
    explicit DrawnField(const std::string& pdf, const std::function<void(IInteractiveControl&)>& input = {})
        : m_document(Testing::OpenDocument(pdf)), m_bitmap(kSide, kSide, PixelFormat32bppARGB) {
        auto& widget = *AsAnnotation(Testing::LoadObject(*m_document, 5));
        const uint32_t white = 0xFFFFFFFF;
        IInteractiveControl* control = CreateInteractiveControl(&widget, nullptr, m_document->GetPageAt(0), &white, 0);
        if (!control) return;
        Gdiplus::Graphics graphics(&m_bitmap);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        const Gdiplus::Matrix toBitmap(1, 0, 0, -1, 0, kSide);
        control->SetTransform(toBitmap, 1, 0);
        if (input) input(*control);
        graphics.SetTransform(&toBitmap);
        control->Draw(graphics);
        control->Close();
        m_drawn = true;
    }

    bool Drawn() const { return m_drawn; }
    /// 0x00RRGGBB at a pixel whose top-left corner is the page point (x, y), y upwards.
    uint32_t At(int x, int y) {
        Gdiplus::Color color;
        m_bitmap.GetPixel(x, kSide - 1 - y, &color);
        return color.GetValue() & 0xFFFFFF;
    }
    /// The centres of the runs of columns that hold dark pixels, left to right.
    std::vector<double> InkColumns() {
        std::vector<double> centres;
        int start = -1;
        for (int x = 0; x <= kSide; ++x) {
            bool dark = false;
            for (int y = 0; x < kSide && y < kSide && !dark; ++y)
                dark = IsDark(At(x, y));
            if (dark && start < 0) start = x;
            if (!dark && start >= 0) {
                centres.push_back((start + x) / 2.0);
                start = -1;
            }
        }
        return centres;
    }
    struct Ink {
        int count = 0;
        /// Of the box around the dark pixels.
        int width = 0;
        /// The share of that box that they fill.
        double fill = 0;
    };
    Ink DarkPixels() {
        Ink ink;
        int left = kSide, right = -1, bottom = kSide, top = -1;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const uint32_t color = At(x, y);
                if (!IsDark(color)) continue;
                ++ink.count;
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
        }
        if (ink.count == 0) return ink;
        ink.width = right - left + 1;
        ink.fill = ink.count / static_cast<double>(ink.width * (top - bottom + 1));
        return ink;
    }

private:
    static bool IsDark(uint32_t color) {
        return ((color >> 16) & 0xFF) + ((color >> 8) & 0xFF) + (color & 0xFF) <= 3 * 96;
    }

    Win::GdiPlusSession m_gdiPlus;
    std::unique_ptr<PDF::CPDFDocument> m_document;
    Gdiplus::Bitmap m_bitmap;
    bool m_drawn = false;
};

TEST(FieldDrawing, FieldTextIsDrawnWithTheGlyphsOfTheFieldsFont) {
    const std::string program = BlockFont();
    const std::string embedded =
        "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Blocks /FirstChar 65 /LastChar 66 /Widths [800 800] "
        "/Encoding /WinAnsiEncoding /FontDescriptor 7 0 R >>";
    const std::string standard = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    const struct {
        std::string font;
        std::string program;
        bool blocks;
    } cases[] = {
        // The embedded subset: two solid squares.
        {embedded, program, true},
        // A font without a program of its own is drawn with the one that stands in for it.
        {standard, "", false},
        // A DA whose font is missing still shows the text, as its appearance does, in Helvetica.
        {"", "", false},
    };
    for (const auto& [font, fontProgram, blocks] : cases) {
        DrawnField field(FieldPage("/DA (/F 40 Tf 0 g) /Rect [10 100 190 180] /V (AA)", font, fontProgram));
        ASSERT_TRUE(field.Drawn());
        const DrawnField::Ink ink = field.DarkPixels();
        // Two letters side by side, each about 27 points wide.
        EXPECT_GT(ink.width, 45) << font;
        if (blocks) {
            // Two squares of 28 points 32 apart: solid but for the gap between them.
            EXPECT_GT(ink.fill, 0.8) << font;
        } else {
            EXPECT_LT(ink.fill, 0.6) << font;
        }
    }

    // A frame shows its hole: 16 points of the 28 are white.
    DrawnField frame(FieldPage("/DA (/F 40 Tf 0 g) /Rect [10 100 190 180] /V (B)", embedded, program));
    ASSERT_TRUE(frame.Drawn());
    const DrawnField::Ink ink = frame.DarkPixels();
    EXPECT_NEAR(ink.width, 28, 2);
    EXPECT_NEAR(ink.fill, 1 - 16.0 * 16 / (28 * 28), 0.05);
}

TEST(FieldDrawing, ACombFieldCentresEachCharacterInACellOfItsOwn) {
    // Four cells of 25 points in a text box of 100 (the field less its border, twice). A square is 14 points wide on
    // an advance of 16, so it stands a point left of its cell's centre.
    const std::string font =
        "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Blocks /FirstChar 65 /LastChar 66 /Widths [800 800] "
        "/Encoding /WinAnsiEncoding /FontDescriptor 7 0 R >>";
    DrawnField field(
        FieldPage("/Ff 16777216 /MaxLen 4 /DA (/F 20 Tf 0 g) /Rect [0 100 104 140] /V (AB)", font, BlockFont()),
        [](IInteractiveControl& control) {
            control.HandleKey(WM_KEYDOWN, VK_END, 0);
            control.HandleKey(WM_CHAR, L'A', 0);
            control.HandleKey(WM_CHAR, L'B', 0);
        });
    ASSERT_TRUE(field.Drawn());
    const std::vector<double> columns = field.InkColumns();
    ASSERT_EQ(columns.size(), 4u);
    for (size_t cell = 0; cell < columns.size(); ++cell)
        EXPECT_NEAR(columns[cell], 2 + 25 * cell + 12.5 - 1, 1.5) << cell;
}

TEST(FieldDrawing, ScrollBarsShowTheStandardPictures) {
    // Twelve lines of 10 points in a box 60 high: the bar can scroll.
    std::string lines;
    for (int i = 0; i < 12; ++i)
        lines += "line\\r";
    DrawnField field(FieldPage("/Ff 4096 /DA (/F 10 Tf 0 g) /Rect [10 20 110 80] /V (" + lines + ")",
                               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                               ""));
    ASSERT_TRUE(field.Drawn());
    // The bar is the right 12 points of the field less its border of 1: x 97 to 109, y 21 to 79. The pictures draw
    // their track pale blue-grey (0.94 0.95 0.96), their arrows as dark triangles (0.35 0.38 0.43) on grey, and
    // their thumb with a rounded middle (0.68 0.71 0.76); the plain fills would be 0xD3D3D3 and 0xA9A9A9 squares.
    const struct {
        int x, y;
        uint32_t color;
    } samples[] = {
        {103, 50, 0xF0F2F5},  // the track
        {103, 73, 0x59616E},  // the upper arrow
        {98, 78, 0xE6E8ED},   // beside it
        {103, 27, 0x59616E},  // the lower arrow
        {103, 61, 0xADB5C2},  // the thumb, under the first line
    };
    for (const auto& [x, y, color] : samples)
        EXPECT_PRED2(Near, field.At(x, y), color) << x << ", " << y;
}

TEST(FieldDrawing, ALowFieldsBarIsAThirdOfItsHeightAndItsThumbIsPaleWhileEveryLineShows) {
    // 28 points high inside the border, less than three bars of 12: the bar is 9.33 wide, x 99.67 to 109.
    DrawnField field(FieldPage("/Ff 4096 /DA (/F 10 Tf 0 g) /Rect [10 20 110 50] /V (line)",
                               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                               ""));
    ASSERT_TRUE(field.Drawn());
    // Where a bar of 12 would have the grey beside its upper arrow, the field is white.
    EXPECT_PRED2(Near, field.At(98, 44), 0xFFFFFF);
    EXPECT_PRED2(Near, field.At(101, 24), 0xE6E8ED);
    // The thumb, under the upper arrow, is white at half opacity over the pale track, not the thumb's picture.
    const uint32_t thumb = field.At(104, 35);
    EXPECT_GT(((thumb >> 16) & 0xFF) + ((thumb >> 8) & 0xFF) + (thumb & 0xFF), 3u * 240) << std::hex << thumb;
}

}  // namespace
