/*
 * Compares how the rich editor draws masks, patterns and shadings with how poppler draws the same
 * page. Each case is turned into a one-page PDF, loaded into the editor, written back and also
 * copied into a second document. The editor's single bitmap is then held against poppler's
 * pictures of the original, the rewritten and the copied page. Pictures counts the pixels that
 * disagree, with room for edges that fall slightly apart. The test needs pdftoppm and qpdf, and a
 * page that is 200 points on each side.
 */
#include <gtest/gtest.h>
#include <mvpdf/RichEdit.h>

#include <cstdlib>
#include <string>

#include "api/ApiFixtures.h"
#include "platform/GdiPlus.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using Testing::LibraryDocument;
using Testing::PdfBuilder;

// Side of the page in points and of both pictures in pixels, which are equal at 72 dpi. The PPM
// offset, the loops and the bitmap all rely on it.
constexpr int kSide = 200;

/// The editor's and poppler's pictures of one page, pixel by pixel.
struct Agreement {
    /// Pixels whose channels differ by more than a little, as a fraction of the page.
    double differing = 0;
    /// Pixels that are not white in poppler's picture, as a fraction of the page.
    double inked = 0;
};

/// Poppler's picture is a binary PPM of the page at 72 dpi; the editor's a bitmap of the same size.
class Pictures {
public:
    // The pixels are the last 200 * 200 * 3 = 120000 bytes, so the header is skipped without
    // parsing it: in a file of 120015 bytes they start at 15. The text has to be at least 120000
    // bytes long.
    Pictures(Gdiplus::Bitmap& editor, const std::string& ppm)
        : m_editor(editor), m_ppm(ppm), m_pixels(ppm.size() - static_cast<size_t>(kSide) * kSide * 3) {}

    Agreement Compare() {
        int differing = 0;
        int inked = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                if (!Agrees(x, y)) ++differing;
                const Rgb theirs = Poppler(x, y);
                // One channel below 240 is enough to count as ink, so strong yellow counts while
                // paper and very faint tints do not.
                if (theirs.red < 240 || theirs.green < 240 || theirs.blue < 240) ++inked;
            }
        }
        // A floating-point constant keeps the divisions below from truncating to 0: 400 differing
        // pixels of 40000 give 0.01.
        constexpr double kPixels = kSide * kSide;
        return {differing / kPixels, inked / kPixels};
    }

private:
    struct Rgb {
        int red, green, blue;
    };

    Rgb Poppler(int x, int y) const {
        // Rows follow each other from the top without padding, three bytes to a pixel: x = 1, y =
        // 2 lies (2 * 200 + 1) * 3 = 1203 bytes into the pixels.
        const size_t at = m_pixels + (static_cast<size_t>(y) * kSide + x) * 3;
        // The casts matter where char is signed: a full channel, 0xFF, would otherwise read as -1.
        return {static_cast<uint8_t>(m_ppm[at]), static_cast<uint8_t>(m_ppm[at + 1]),
                static_cast<uint8_t>(m_ppm[at + 2])};
    }

    /// Edges may fall a pixel apart in the two pictures: a pixel agrees when poppler has its colour there or
    /// next to it.
    bool Agrees(int x, int y) const {
        // The largest difference allowed in each channel by itself; all three must keep within it
        // at the same neighbour.
        constexpr int kTolerance = 40;
        Gdiplus::Color drawn;
        m_editor.GetPixel(x, y, &drawn);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // Neighbours outside the picture are skipped, so a corner pixel is compared with
                // four pixels instead of nine.
                if (x + dx < 0 || y + dy < 0 || x + dx >= kSide || y + dy >= kSide) continue;
                const Rgb theirs = Poppler(x + dx, y + dy);
                if (std::abs(theirs.red - drawn.GetR()) <= kTolerance &&
                    std::abs(theirs.green - drawn.GetG()) <= kTolerance &&
                    std::abs(theirs.blue - drawn.GetB()) <= kTolerance)
                    return true;
            }
        }
        return false;
    }

    Gdiplus::Bitmap& m_editor;
    // Only a reference, so the text must outlive this object. A temporary string works where
    // Compare is called in the same expression, but not for a Pictures object that is kept in a
    // variable.
    const std::string& m_ppm;
    size_t m_pixels;
};

// One page to draw: its name for failure messages, its content stream, the resources that stream
// uses, and the further objects those refer to.
struct Case {
    const char* name;
    const char* content;
    const char* resources;
    const char* objects;  // objects 5 and on, as "number|dictionary|stream data" lines
};

// Builds the case's PDF by taking the extra objects line by line and numbering them from 5
// upwards, so the position of a line decides which "n 0 R" reaches it.
std::string Fixture(const Case& c) {
    PdfBuilder builder = PdfBuilder::OnePage(c.content, c.resources);
    std::string rest = c.objects;
    int number = 5;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        // Without another line end the position is npos, and the rest of the text is taken as the
        // last line.
        const std::string line = rest.substr(0, end);
        rest = end == std::string::npos ? "" : rest.substr(end + 1);
        // The first bar separates a stream's dictionary from its data. A line without one is a
        // plain object, such as a graphics state or a shading.
        const size_t bar = line.find('|');
        if (bar == std::string::npos)
            builder.Object(number, line);
        else
            builder.Stream(number, line.substr(0, bar), line.substr(bar + 1));
        ++number;
    }
    return builder.Build();
}

// Adjacent literals join into one string, so a new object begins at "\n" and not at a new source
// line. In the alpha mask case the graphics state is object 5, its group form 6 and the
// half-opaque state 7; an object inserted between them would shift the later numbers and break the
// references. Each case has to ink more than a tenth of the page.
const Case kCases[] = {
    {"an image with a soft mask", "q 160 0 0 160 20 20 cm /Im Do Q", "/XObject << /Im 5 0 R >>",
     "/Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB /SMask 6 0 R "
     "/Filter /ASCIIHexDecode|ff000000ff000000ffff0000>\n"
     "/Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /ASCIIHexDecode|"
     "ff80ff00>"},
    {"a luminosity mask group", "/M gs 0 0 1 rg 0 0 200 200 re f", "/ExtGState << /M 5 0 R >>",
     "<< /SMask << /S /Luminosity /G 6 0 R >> >>\n"
     "/Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency >>|0 g 0 0 200 200 re f 1 g 20 20 80 160 re f "
     "0.5 g 100 20 80 160 re f"},
    {"an alpha mask group", "/M gs 1 0 0 rg 0 0 200 200 re f", "/ExtGState << /M 5 0 R >>",
     "<< /SMask << /S /Alpha /G 6 0 R >> >>\n"
     "/Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency >> /Resources << /ExtGState << /H 7 0 R >> >>|"
     "0 g 20 20 160 80 re f /H gs 20 100 160 80 re f\n"
     "<< /ca 0.5 >>"},
    {"an axial shading", "/Sh sh", "/Shading << /Sh 5 0 R >>",
     "<< /ShadingType 2 /ColorSpace /DeviceRGB "
     "/Coords [50 0 150 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"},
    {"an extended axial shading pattern", "/Pattern cs /P scn 10 10 180 180 re f", "/Pattern << /P 5 0 R >>",
     "<< /PatternType 2 /Shading 6 0 R /Matrix [1 0 0 1 0 0] >>\n"
     "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [50 50 150 150] /Extend [true true] "
     "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"},
    {"an axial shading pattern that keeps to its box", "/Pattern cs /P scn 10 10 180 180 re f",
     "/Pattern << /P 5 0 R >>",
     "<< /PatternType 2 /Shading 6 0 R /Matrix [1 0 0 1 20 0] >>\n"
     "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Extend [true true] /BBox [30 40 120 150] "
     "/Function << /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >> >>"},
    {"an axial shading whose colour changes often", "/Sh sh", "/Shading << /Sh 5 0 R >>",
     "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [10 0 190 0] /Function 6 0 R >>\n"
     "/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1]|{ 3600 mul sin 0.5 mul 0.5 add dup 0 exch }"},
    {"a radial shading", "/Sh sh", "/Shading << /Sh 5 0 R >>",
     "<< /ShadingType 3 /ColorSpace /DeviceRGB "
     "/Coords [100 100 0 100 100 60] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 0.5 0] /N 1 >> >>"},
    {"an extended radial shading off centre", "/Sh sh", "/Shading << /Sh 5 0 R >>",
     "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [80 90 10 100 100 50] /Extend [true true] "
     "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"},
    {"a shading painted under a soft mask set after a move", "q 1 0 0 1 40 0 cm /M gs /Sh sh Q",
     "/ExtGState << /M 5 0 R >> /Shading << /Sh 7 0 R >>",
     "<< /SMask << /S /Luminosity /G 6 0 R >> >>\n"
     "/Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency >>|1 g 0 0 200 200 re f\n"
     "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 100 0] "
     "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"},
    {"a coloured tiling pattern", "/Pattern cs /P scn 10 10 180 180 re f", "/Pattern << /P 5 0 R >>",
     "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 25 /YStep 25 /Resources << >> "
     "/Matrix [1 0 0 1 3 3]|1 0 0 rg 0 0 10 10 re f 0 0 1 rg 10 10 10 10 re f"},
    {"a tiling pattern of too many cells to draw one by one", "/Pattern cs /P scn 10 10 180 180 re f",
     "/Pattern << /P 5 0 R >>",
     "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 5 5] /XStep 5 /YStep 5 /Resources << >>|"
     "0 0 1 rg 0 0 3 3 re f"},
    {"an uncoloured tiling pattern", "/C cs 0 0.6 0 /P scn 10 10 180 180 re f",
     "/Pattern << /P 5 0 R >> /ColorSpace << /C [/Pattern /DeviceRGB] >>",
     "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 /Resources << >>|"
     "0 0 m 20 0 l 10 20 l f"},
};

// Runs one case after another through the same editor. The bitmap is drawn once per case from the
// loaded page and serves as the common measure for three poppler pictures, so an error in loading,
// in writing back or in copying shows in a different comparison.
TEST(RichEditDrawing, MasksPatternsAndGradientsLookAsPopplerDrawsTheOriginalTheRewrittenAndTheCopiedPage) {
    // GDI+ has to be started before the first bitmap and stopped after the last. Declared first,
    // the session is destroyed after everything else here.
    const Win::GdiPlusSession gdiplus;
    const Testing::ScratchFolder folder;
    IRichEditEx& editor = *GetRichEdit();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LibraryDocument document;
        const std::string original = Fixture(c);
        folder.Write("original.pdf", original);
        // At 72 dpi the page comes out at 200 by 200 pixels, and with -singlefile the output name
        // gets no page number, so it is original.ppm.
        folder.Output("pdftoppm -r 72 -singlefile original.pdf original");
        const std::string before = folder.Read("original.ppm");
        document.Open(original);
        auto* page = static_cast<IPageEx*>(editor.LoadPageFromDocument(&*document, 0, 0));
        // Writes the editor's version over page 0, so the save below holds what the editor
        // produces and not the fixture's own content.
        page->SaveToPageOfDocument(&*document, 0);
        folder.Write("rewritten.pdf", document.Save());
        folder.Output("pdftoppm -r 72 -singlefile rewritten.pdf rewritten");
        const std::string poppler = folder.Read("rewritten.ppm");

        Gdiplus::Bitmap bitmap(kSide, kSide, PixelFormat32bppARGB);
        {
            // The inner block destroys the Graphics before the pixels are read, so no drawing is
            // still pending.
            Gdiplus::Graphics graphics(&bitmap);
            // A new bitmap with alpha starts out transparent, while poppler paints on white paper;
            // opaque white makes the backgrounds equal.
            graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
            // Turns the page's upward y axis into the bitmap's downward one by y' = 200 - y: the
            // page's point (20, 180) is drawn at (20, 20).
            const Gdiplus::Matrix upright(1, 0, 0, -1, 0, kSide);
            graphics.SetTransform(&upright);
            page->DrawEx(&graphics, 0);
        }
        const Agreement rewritten = Pictures(bitmap, poppler).Compare();
        // Two blank pictures would agree perfectly, so more than 4000 of the 40000 pixels must be
        // inked.
        EXPECT_GT(rewritten.inked, 0.1);  // the fixture shows something
        EXPECT_LT(rewritten.differing, 0.01);
        // And the rewritten page still looks as the original did.
        EXPECT_LT(Pictures(bitmap, before).Compare().differing, 0.01);

        // Copied into another document, the page takes along what it draws with and looks the same there.
        LibraryDocument other;
        // The target already has an empty page, so the copy inserted at index 1 is page 2 for
        // pdftoppm.
        other.Open(PdfBuilder::OnePage("").Build());
        page->InsertAsPageOfDocument(&*other, 1);
        folder.Write("copy.pdf", other.Save());
        folder.Output("qpdf --check copy.pdf");
        folder.Output("pdftoppm -r 72 -singlefile -f 2 -l 2 copy.pdf copy");
        EXPECT_LT(Pictures(bitmap, folder.Read("copy.ppm")).Compare().differing, 0.01);
        // The editor's page is let go at the end of each case, after its last use in the copy.
        page->DeleteIfUnreferenced();
    }
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
