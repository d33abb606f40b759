#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iomanip>
#include <locale>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "platform/LockedBits.h"
#include "render/RenderContext.h"
#include "render/RenderFixture.h"
#include "render/bitmap/CoverageMask.h"

namespace {

using namespace Testing;

int CountDifferentPixels(Gdiplus::Bitmap& one, Gdiplus::Bitmap& other) {
    int different = 0;
    for (UINT y = 0; y < one.GetHeight(); ++y) {
        for (UINT x = 0; x < one.GetWidth(); ++x) {
            Gdiplus::Color first;
            Gdiplus::Color second;
            one.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &first);
            other.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &second);
            different += first.GetValue() != second.GetValue();
        }
    }
    return different;
}

TEST(Paths, FillsByTheRuleTheOperatorNames) {
    // Two squares drawn the same way round: the non-zero rule fills the inner one, the even-odd rule does not.
    const std::string squares = "20 20 m 180 20 l 180 180 l 20 180 l h 60 60 m 140 60 l 140 140 l 60 140 l h ";
    EXPECT_EQ(RenderedPage(PdfBuilder::OnePage("1 0 0 rg " + squares + "f")).At(100, 100), kRed);
    EXPECT_EQ(RenderedPage(PdfBuilder::OnePage("1 0 0 rg " + squares + "f*")).At(100, 100), kWhite);
    EXPECT_EQ(RenderedPage(PdfBuilder::OnePage("1 0 0 rg " + squares + "f*")).At(40, 40), kRed);
}

TEST(Paths, FillInTheInitialColourOfTheSpaceThatCsChooses) {
    // Choosing a device space sets its initial colour, black in each: DeviceCMYK starts at 0 0 0 1.
    EXPECT_EQ(RenderedPage(PdfBuilder::OnePage("/DeviceCMYK cs 20 20 160 160 re f")).At(100, 100),
              RenderedPage(PdfBuilder::OnePage("0 0 0 1 k 20 20 160 160 re f")).At(100, 100));
    EXPECT_EQ(RenderedPage(PdfBuilder::OnePage("/DeviceRGB cs 20 20 160 160 re f")).At(100, 100), kBlack);
}

TEST(Paths, ContinuesFromTheStartOfAClosedFigure) {
    // After h the current point is the start of the figure, and the next line begins a figure there.
    RenderedPage page(PdfBuilder::OnePage("0 0 1 rg 10 10 m 190 10 l 190 90 l h 10 190 l 100 190 l f"));
    EXPECT_EQ(page.At(150, 30), kBlue);
    EXPECT_EQ(page.At(30, 150), kBlue);
    EXPECT_EQ(page.At(150, 150), kWhite);
}

TEST(Paths, IgnoresSegmentsBeforeTheFirstMove) {
    RenderedPage page(PdfBuilder::OnePage("0 0 1 rg 190 190 l 10 10 m 190 10 l 190 190 l f"));
    EXPECT_EQ(page.At(180, 30), kBlue);
    EXPECT_EQ(page.At(30, 150), kWhite);
}

TEST(Paths, ClipsUntilTheStateIsRestored) {
    RenderedPage page(
        PdfBuilder::OnePage("q 0 0 100 200 re W n 1 0 0 rg 0 0 200 200 re f Q 0 0 1 rg 150 0 50 50 re f"));
    EXPECT_EQ(page.At(50, 150), kRed);
    EXPECT_EQ(page.At(150, 150), kWhite);
    EXPECT_EQ(page.At(175, 25), kBlue);
}

TEST(Paths, ClipsByItsOwnRuleWhileFillingByTheOther) {
    const std::string squares = "20 20 m 180 20 l 180 180 l 20 180 l h 60 60 m 140 60 l 140 140 l 60 140 l h ";
    RenderedPage page(PdfBuilder::OnePage("0 1 0 rg " + squares + "W* f 1 0 0 rg 0 0 200 200 re f"));
    // Filled by the non-zero rule, then clipped to the ring.
    EXPECT_EQ(page.At(40, 40), kRed);
    EXPECT_EQ(page.At(100, 100), kGreen);
    EXPECT_EQ(page.At(5, 5), kWhite);
}

TEST(Paths, ClipsToTheFiguresOfTheirOwnPathAfterALongerOne) {
    // A long path first, then a shorter ring of curves as the clip, kept across q and Q: only the ring clips.
    std::string content = "0 0 1 rg 0 0 m";
    for (int i = 1; i <= 3000; ++i)
        content += " " + std::to_string(i % 200) + " 0 l";
    content +=
        " 200 0 l 200 200 l 0 200 l h f q 100 20 m 144 20 180 56 180 100 c 180 144 144 180 100 180 c 56 180 20 144 20 "
        "100 c 20 56 56 20 100 20 c h";
    content += " 80 80 m 120 80 l 120 120 l 80 120 l h W* n q 1 0 0 rg 0 0 200 200 re f Q Q 0 1 0 rg 0 0 10 10 re f";
    RenderedPage page(PdfBuilder::OnePage(content));
    EXPECT_EQ(page.At(100, 50), kRed);
    EXPECT_EQ(page.At(100, 100), kBlue);  // the hole of the ring
    EXPECT_EQ(page.At(25, 175), kBlue);   // outside the circle, within the square of its bounds
    EXPECT_EQ(page.At(5, 5), kGreen);
}

struct PlayedRecords {
    Gdiplus::Metafile* metafile;
    int* rectangleFills;
};

/// Plays each record of the metafile that `data` names, counting those that fill rectangles.
BOOL CALLBACK PlayAndCountRectangleFills(Gdiplus::EmfPlusRecordType type, UINT flags, UINT bytes, const BYTE* record,
                                         void* data) {
    auto& played = *static_cast<PlayedRecords*>(data);
    if (type == Gdiplus::EmfPlusRecordTypeFillRects) ++*played.rectangleFills;
    played.metafile->PlayRecord(type, flags, bytes, record);
    return TRUE;
}

/// The page drawn at `size` pixels into a metafile and played onto white: GDI+ fills each path whole.
std::unique_ptr<Gdiplus::Bitmap> PlayRecordedPage(PDF::CPDFDocument& document, int size, int& pieceFills) {
    const Win::WindowDC screen;
    Gdiplus::Metafile metafile(screen.Get(),
                               Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(size), static_cast<Gdiplus::REAL>(size)),
                               Gdiplus::MetafileFrameUnitPixel, Gdiplus::EmfTypeEmfPlusOnly);
    {
        Gdiplus::Graphics graphics(&metafile);
        PDF::DrawPageInRect(&graphics, *document.GetPageAt(0), Gdiplus::Rect(0, 0, size, size), 0, 0);
    }
    auto played = std::make_unique<Gdiplus::Bitmap>(size, size, PixelFormat24bppRGB);
    Gdiplus::Graphics player(played.get());
    player.Clear(Gdiplus::Color(0xFFFFFFFF));
    pieceFills = 0;
    PlayedRecords context{&metafile, &pieceFills};
    player.EnumerateMetafile(&metafile, Gdiplus::PointF(0, 0), PlayAndCountRectangleFills, &context);
    return played;
}

TEST(Paths, FillRingsAroundThePageAsAWholeFillPaintsThem) {
    // Translucent rings whose bounds are the page's, frames of segments and a ring of curves, under a clip of another
    // shape, drawn large: onto pixels, the same pixels as the paths that a metafile keeps, played back. The first
    // fill is made whole, and the others, once whole fills would have filled the page in vain, in pieces; so is a
    // translucent figure over most of the page, cut into bands of rows, and two opaque bars at its sides.
    constexpr int kSize = 1200;
    PdfBuilder file = PdfBuilder::OnePage(
        "q 0 0 m 200 40 l 120 200 l h W n /A gs 0 0.5 0 rg 2 2 196 196 re 9.3 8.7 181.4 182.1 re f* "
        "1 0 0 rg 100 10 m 150 10 190 50 190 100 c 190 150 150 190 100 190 c 50 190 10 150 10 100 c 10 50 50 10 100 "
        "10 c h 100 16.5 m 54 16.5 16.5 54 16.5 100 c 16.5 146 54 183.5 100 183.5 c 146 183.5 183.5 146 183.5 100 c "
        "183.5 54 146 16.5 100 16.5 c h f* 0 0 1 rg 4 4 192 192 re 12 12 176 176 re f* "
        "1 1 0 rg 1 1 198 198 re 99 99 2 2 re f* Q 0 0 0 rg 0 0 8 200 re 192 0 8 200 re f",
        "/ExtGState << /A 5 0 R >>");
    file.Object(5, "<< /ca 0.5 >>");
    RenderedPage page(file, 0, kSize);
    int pieceFills = 0;
    const std::unique_ptr<Gdiplus::Bitmap> played = PlayRecordedPage(page.GetDocument(), kSize, pieceFills);
    EXPECT_EQ(pieceFills, 0);
    EXPECT_GT(page.CountPainted({0, 0, kSize, kSize}), 20'000);
    EXPECT_EQ(CountDifferentPixels(page.GetBitmap(), *played), 0);
    // Points of the page, at six pixels a unit.
    const auto at = [&](double x, double y) { return page.At(x * 6, y * 6); };
    EXPECT_EQ(at(100, 50), 0xFFFF80u);  // inside the rings, half the yellow figure's over white
    EXPECT_EQ(at(100, 100), kWhite);    // inside the rings and the hole of the figure
    EXPECT_EQ(at(10, 190), kWhite);     // outside the clip
    EXPECT_EQ(at(4, 100), 0u);          // a bar
}

/// Where a page is drawn in a test of strokes: a GDI+ bitmap, or a memory device context over a bitmap of 32 bits
/// that the system made, as a host's back buffer is, maybe with a mapping of its own; its pixels as rows of ARGB
/// words.
class StrokeTarget {
public:
    enum class Kind {
        GdiPlusBitmap,
        DibSection,
        /// A DIB section of 32 bits whose colours have masks.
        Bitfields,
        CompatibleBitmap,
        /// A DIB section whose context moves what is drawn by a viewport origin, as a host that scrolls may.
        ViewportOrigin,
        /// A DIB section whose context moves what is drawn by a world transform.
        WorldTransform,
    };
    static constexpr INT kSide = 1200;

    explicit StrokeTarget(Kind kind) {
        if (kind == Kind::GdiPlusBitmap) {
            m_bitmap = std::make_unique<Gdiplus::Bitmap>(kSide, kSide, PixelFormat32bppARGB);
            m_graphics = std::make_unique<Gdiplus::Graphics>(m_bitmap.get());
        } else {
            const Win::WindowDC screen;
            m_dc.Reset(CreateCompatibleDC(screen.Get()));
            if (kind == Kind::CompatibleBitmap) {
                m_section.Reset(CreateCompatibleBitmap(screen.Get(), kSide, kSide));
            } else {
                struct {
                    BITMAPINFOHEADER header;
                    DWORD masks[3];
                } info{TopDown().bmiHeader, {}};
                if (kind == Kind::Bitfields) {
                    info.header.biCompression = BI_BITFIELDS;
                    info.masks[0] = 0xFF0000;
                    info.masks[1] = 0xFF00;
                    info.masks[2] = 0xFF;
                }
                void* bits = nullptr;
                m_section.Reset(CreateDIBSection(screen.Get(), reinterpret_cast<const BITMAPINFO*>(&info),
                                                 DIB_RGB_COLORS, &bits, nullptr, 0));
            }
            m_selected.emplace(m_dc.Get(), m_section.Get());
            // Moved by a few pixels only, so that nothing drawn in the margin is moved into the pixels compared.
            if (kind == Kind::ViewportOrigin) SetViewportOrgEx(m_dc.Get(), 5, -4, nullptr);
            if (kind == Kind::WorldTransform) {
                const XFORM moved{1, 0, 0, 1, -4, 5};
                SetGraphicsMode(m_dc.Get(), GM_ADVANCED);
                SetWorldTransform(m_dc.Get(), &moved);
            }
            m_graphics = std::make_unique<Gdiplus::Graphics>(m_dc.Get());
        }
        m_graphics->Clear(Gdiplus::Color(0xFFFFFFFF));
    }

    Gdiplus::Graphics& Graphics() { return *m_graphics; }
    /// The bits of a pixel of the target's bitmap, as the system keeps it.
    int BitsPerPixel() const {
        if (!m_section) return 32;
        BITMAP bitmap{};
        GetObjectW(m_section.Get(), sizeof bitmap, &bitmap);
        return bitmap.bmBitsPixel;
    }
    /// The pixels, read after the graphics is gone.
    std::vector<uint32_t> Pixels() {
        m_graphics.reset();
        std::vector<uint32_t> pixels(size_t{kSide} * kSide);
        if (m_bitmap) {
            const Win::LockedBits bits(*m_bitmap, {0, 0, kSide, kSide}, Gdiplus::ImageLockModeRead,
                                       PixelFormat32bppARGB);
            for (uint32_t y = 0; bits && y < uint32_t{kSide}; ++y)
                std::memcpy(&pixels[size_t{y} * kSide], bits.Row(y).data(), bits.Row(y).size());
        } else {
            BITMAPINFO info = TopDown();
            m_selected.reset();
            GetDIBits(m_dc.Get(), m_section.Get(), 0, kSide, pixels.data(), &info, DIB_RGB_COLORS);
        }
        // A device context keeps no alpha.
        for (uint32_t& pixel : pixels)
            pixel |= 0xFF000000;
        return pixels;
    }

private:
    static BITMAPINFO TopDown() {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        return info;
    }

    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    Win::UniqueDC m_dc;
    Win::UniqueBitmap m_section;
    std::optional<Win::SelectedObject> m_selected;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
};

TEST(Paths, StrokeWideFramesInPiecesAsTheyStrokeWhole) {
    // Frames whose bounds cover the page, dashed with round or miter joins, of curves and with zero-length dashes, and
    // a ring filled. Drawn first, each is painted whole; drawn after two other frames have stroked the page's bounds
    // in vain, in pieces where GDI+ paints the target as it fills the pieces: within those two, the pixels are the
    // same. GDI+ strokes a compatible bitmap or one with colour masks through GDI, whose pixels differ from the
    // outline's, so there it strokes whole; the pieces would not move with a context's own mapping, so there it
    // paints whole.
    const std::string before = "0 0 1 RG 2 w 1 1 198 198 re s 3 3 194 194 re s ";
    const std::string frames[] = {
        "4 w 1 0 0 RG [12 6] 3 d 1 j 10 10 180 180 re s",
        "3 w 0 0 0 RG 6 100 m 6 205 194 205 194 100 c 194 -5 6 -5 6 100 c S",
        "5 w 0 0.5 0 RG 0 J 0 j [9 4] 0 d 8 8 m 192 8 l 192 192 l 8 192 l h S",
        "4 w 0.5 0 0.5 RG 1 J [0 7] 0 d 12 12 176 176 re S",
        "0 0 1 rg 10 10 180 180 re 14 14 172 172 re f*",
    };
    using Kind = StrokeTarget::Kind;
    for (const Kind kind : {Kind::GdiPlusBitmap, Kind::DibSection, Kind::Bitfields, Kind::CompatibleBitmap,
                            Kind::ViewportOrigin, Kind::WorldTransform}) {
        const auto draw = [&](const std::string& content) {
            StrokeTarget target(kind);
            EXPECT_EQ(target.BitsPerPixel(), 32) << int(kind);
            auto document = OpenDocument(PdfBuilder::OnePage(content));
            PDF::DrawPageInRect(&target.Graphics(), *document->GetPageAt(0),
                                Gdiplus::Rect(0, 0, StrokeTarget::kSide, StrokeTarget::kSide), 0, 0);
            return target.Pixels();
        };
        for (const std::string& frame : frames) {
            const std::vector<uint32_t> whole = draw(frame);
            const std::vector<uint32_t> pieces = draw(before + frame);
            // Six pixels a unit.
            int different = 0;
            int painted = 0;
            for (INT y = 5 * 6; y < 195 * 6; ++y) {
                for (INT x = 5 * 6; x < 195 * 6; ++x) {
                    const size_t at = size_t(y) * StrokeTarget::kSide + x;
                    different += whole[at] != pieces[at];
                    painted += whole[at] != 0xFFFFFFFF;
                }
            }
            EXPECT_EQ(different, 0) << int(kind) << ": " << frame;
            EXPECT_GT(painted, 10'000) << int(kind) << ": " << frame;
        }
    }
}

TEST(Paths, TransformsByTheMatricesOfCmAndRestoresThemWithQ) {
    RenderedPage page(PdfBuilder::OnePage("q 1 0 0 1 100 100 cm 0 0 1 rg 0 0 50 50 re f Q 1 0 0 rg 0 0 50 50 re f"));
    EXPECT_EQ(page.At(125, 125), kBlue);
    EXPECT_EQ(page.At(25, 25), kRed);
    EXPECT_EQ(page.At(75, 75), kWhite);
}

TEST(Paths, KeepsColoursAcrossQAndBringsThemBackAfter) {
    RenderedPage page(PdfBuilder::OnePage("1 0 0 rg q 0 0 1 rg 0 0 100 100 re f Q 100 100 100 100 re f"));
    EXPECT_EQ(page.At(50, 50), kBlue);
    EXPECT_EQ(page.At(150, 150), kRed);
}

struct DashCase {
    const char* dash;
    const char* painted;  ///< One letter for each 10 points along the line: x painted, . not.
};

class Dashes : public testing::TestWithParam<DashCase> {};

TEST_P(Dashes, FollowTheArrayAndThePhase) {
    const DashCase& dash = GetParam();
    RenderedPage page(PdfBuilder::OnePage(std::string("4 w ") + dash.dash + " d 0 100 m 200 100 l S"));
    std::string seen;
    for (int x = 5; x < 200; x += 10)
        seen += page.At(x, 100) == kBlack ? 'x' : '.';
    EXPECT_EQ(seen, dash.painted) << dash.dash;
}

INSTANTIATE_TEST_SUITE_P(Paths, Dashes,
                         testing::Values(DashCase{"[] 0", "xxxxxxxxxxxxxxxxxxxx"},
                                         DashCase{"[20] 0", "xx..xx..xx..xx..xx.."},
                                         DashCase{"[20] 10", "x..xx..xx..xx..xx..x"},
                                         // An odd array repeats whole, so that dashes and gaps change places.
                                         DashCase{"[10 10 30] 0", "x.xxx.x...x.xxx.x..."},
                                         DashCase{"[20 20] 70", ".xx..xx..xx..xx..xx."},
                                         DashCase{"[20 10] -10", ".xx.xx.xx.xx.xx.xx.x"}));

TEST(Paths, DrawsDashesOfNoLengthAsDotsWithRoundCaps) {
    RenderedPage page(PdfBuilder::OnePage("1 J 8 w [0 40] 0 d 20 100 m 200 100 l S"));
    EXPECT_EQ(page.At(20, 100), kBlack);
    EXPECT_EQ(page.At(60, 100), kBlack);
    EXPECT_EQ(page.At(40, 100), kWhite);
}

TEST(Paths, DrawsSubpathsThatStayInOnePlaceAsDotsOnlyWithRoundCaps) {
    RenderedPage round(PdfBuilder::OnePage("1 J 10 w 50 100 m 50 100 l S 160 100 m S"));
    EXPECT_EQ(round.At(50, 100), kBlack);
    EXPECT_EQ(round.At(53, 103), kBlack);
    // A lone move paints nothing.
    EXPECT_EQ(round.At(160, 100), kWhite);
    RenderedPage butt(PdfBuilder::OnePage("0 J 10 w 50 100 m 50 100 l S"));
    EXPECT_EQ(butt.At(50, 100), kWhite);
}

TEST(Paths, HidesOptionalContentThatIsOff) {
    const std::string catalog = "/OCProperties << /OCGs [5 0 R 6 0 R] /D << /OFF [5 0 R] >> >>";
    PdfBuilder file = PdfBuilder::OnePage(
        "/OC /Off BDC 1 0 0 rg 0 0 100 200 re f /Span BMC EMC 0 0 100 100 re f EMC "
        "/OC /On BDC 0 0 1 rg 100 0 100 200 re f EMC 0 1 0 rg 0 150 50 50 re f",
        "/Properties << /Off 5 0 R /On 6 0 R >>", "", catalog);
    file.Object(5, "<< /Type /OCG /Name (Off) >>").Object(6, "<< /Type /OCG /Name (On) >>");
    RenderedPage page(file);
    EXPECT_EQ(page.At(50, 50), kWhite);
    EXPECT_EQ(page.At(150, 50), kBlue);
    EXPECT_EQ(page.At(25, 175), kGreen);
}

}  // namespace

namespace {

using namespace Testing;

/// Both renderers paint thin fills, with the flags of page drawing that choose the renderer.
class ThinFills : public testing::TestWithParam<uint32_t> {};

TEST_P(ThinFills, LessThanAPixelAcrossPaintThePixelsTheyTouch) {
    // Rectangles of no height, of no width and a fifth of a pixel high, and one of no size at all.
    RenderedPage page(
        PdfBuilder::OnePage("0 0 1 rg 20 100 160 0 re f 140 20 0 60 re f 20 150.4 160 0.2 re f 60 40 0 0 re f"),
        GetParam());
    const auto deepest = [&](const PDF::Rect& across) {
        uint32_t red = 0xFF;
        for (double y = across.bottom; y < across.top; ++y) {
            for (double x = across.left; x < across.right; ++x)
                red = std::min(red, (page.At(x + 0.5, y + 0.5) >> 16) & 0xFF);
        }
        return red;
    };
    EXPECT_LT(deepest({60, 96, 61, 104}), 0x80u);
    EXPECT_LT(deepest({136, 50, 144, 51}), 0x80u);
    EXPECT_LT(deepest({60, 146, 61, 154}), 0x80u);
    for (const PDF::Rect& across : {PDF::Rect{100, 96, 101, 104}, PDF::Rect{60, 146, 61, 154}}) {
        EXPECT_GE(page.CountPainted(across), 1);
        EXPECT_LE(page.CountPainted(across), 2) << "a pixel or two across";
    }
    EXPECT_EQ(page.CountPainted({50, 30, 70, 50}), 0);
    // The lines end where the rectangles do.
    EXPECT_EQ(page.CountPainted({0, 96, 18, 104}), 0);
    EXPECT_EQ(page.CountPainted({182, 146, 200, 154}), 0);
}

TEST(Paths, SolidFillsInARowPaintAsEachAlone) {
    // Fills of one figure each that may be painted together: overlapping squares drawn both ways round under both
    // rules, a turned square, tiny ones, colours that change, a clip set and taken back, translucent fills, figures
    // that are not convex, and a stroke and an image between them that must stay above what came before. A marked
    // point after each operator paints each fill alone.
    const std::string content =
        "1 0 0 rg 20 20 60 60 re f 50 50 -60 -60 re f 0 0 1 rg 40 40 30 30 re f* 60 60 30 30 re f* "
        "0 0.5 0 rg 100 10 m 130 40 l 100 70 l 70 40 l f 0 0 0 RG 2 w 10 90 m 190 90 l S 0 1 0 rg 80 80 40 40 re f "
        "1 0 1 rg 90 84 m 110 84 l 110 100 l 100 92 l 90 100 l f "
        "q 100 0 50 200 re W n 1 1 0 rg 90 122 80 10 re f 120.3 124.2 0.4 0.4 re f 120 126 1.2 1.3 re f Q "
        "0 0 0 rg 90 134 80 4 re f "
        "q 20 0 0 20 160 20 cm BI /W 2 /H 2 /CS /G /BPC 8 ID \x40\xC0\xC0\x40 EI Q 0.5 g 165 25 20 20 re f /A gs 0 0 1 "
        "rg 10 140 60 40 re f 30 150 60 40 re f "
        "1 0 1 rg 150 150 m 190 150 l 190 190 l 170 160 l 150 190 l f";
    const std::string alone = std::regex_replace(content, std::regex(" (f\\*?|re|rg|RG|g|S|gs|Q|n) "), " $1 /X MP ");
    PdfBuilder batched = PdfBuilder::OnePage(content, "/ExtGState << /A 5 0 R >>");
    batched.Object(5, "<< /ca 0.5 >>");
    PdfBuilder separate = PdfBuilder::OnePage(alone, "/ExtGState << /A 5 0 R >>");
    separate.Object(5, "<< /ca 0.5 >>");
    constexpr int kSize = 400;
    RenderedPage together(batched, 0, kSize);
    RenderedPage apart(separate, 0, kSize);
    EXPECT_EQ(CountDifferentPixels(together.GetBitmap(), apart.GetBitmap()), 0);
    // Points of the page, at two pixels a unit.
    const auto at = [&](double x, double y) { return together.At(x * 2, y * 2); };
    EXPECT_EQ(at(45, 45), kBlue);  // the blue square over both red ones
    EXPECT_EQ(at(25, 25), kRed);   // the square drawn the other way round fills its overlap
    EXPECT_EQ(at(5, 5), kRed);
    EXPECT_EQ(at(115, 90), kGreen);    // the green square over the stroke
    EXPECT_EQ(at(95, 88), 0xFF00FFu);  // the figure that is not convex over the green square
    EXPECT_EQ(at(50, 90), kBlack);
    EXPECT_EQ(at(95, 127), kWhite);  // the yellow fill outside its clip
    EXPECT_EQ(at(110, 127), 0xFFFF00u);
    EXPECT_EQ(at(95, 136), kBlack);       // after the clip was taken back
    EXPECT_EQ(at(170, 175), kWhite);      // in the notch of the figure that is not convex
    EXPECT_EQ(at(175, 35), at(182, 42));  // the gray square over the image
}

/// The strokes that `each` gives for 0 to `times` - 1, one after the other.
std::string EachOf(int times, const std::function<std::string(int)>& each) {
    std::string content;
    for (int i = 0; i < times; ++i)
        content += each(i);
    return content;
}

std::string Number(double value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(4) << value;
    return text.str();
}

/// The page drawn at `size` pixels as a thumbnail is, on pixels that the drawing is handed and knows to be pixels
/// without asking their device context, copied into a bitmap of their own.
std::unique_ptr<Gdiplus::Bitmap> DrawOnHandedPixels(const PdfBuilder& file, int size) {
    const auto side = static_cast<uint32_t>(size);
    std::vector<uint32_t> pixels(size_t{side} * side, 0xFFFFFFFF);
    {
        Gdiplus::Bitmap bitmap(size, size, size * static_cast<INT>(sizeof(uint32_t)), PixelFormat32bppARGB,
                               reinterpret_cast<BYTE*>(pixels.data()));
        Gdiplus::Graphics graphics(&bitmap);
        PDF::Content::PixelSurface surface{pixels.data(), side, side, side};
        const std::unique_ptr<PDF::CPDFDocument> document = OpenDocument(file);
        PDF::DrawPageInRect(&graphics, *document->GetPageAt(0), Gdiplus::Rect(0, 0, size, size), 0, 0, &surface);
    }
    auto copy = std::make_unique<Gdiplus::Bitmap>(size, size, PixelFormat32bppARGB);
    const Win::LockedBits bits(*copy, {0, 0, size, size}, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
    for (uint32_t y = 0; bits && y < side; ++y)
        std::memcpy(bits.Row(y).data(), &pixels[size_t{y} * side], bits.Row(y).size());
    return copy;
}

TEST(Paths, ThinStrokesInARowPaintAsEachAlone) {
    // The page is drawn at two pixels a unit: a pen of 0.2 is 0.4 pixels wide.
    const double kPi = std::acos(-1.0);
    // Under one transform, strokes under a pixel wide that may be painted together: a line, the same line back and
    // one that crosses both, a closed figure, and between them a round dot, a change of colour, of transform and of
    // clip, a dashed, a wide, a translucent and a curved stroke, and a fill that the next stroke must lie over.
    const std::string oneTransform =
        "0.1 0 0 0.1 0 0 cm 3 w 0 0 0 RG 100 100 m 1900 1800 l S 1900 1800 m 100 100 l S 100 1800 m 1900 100 l S "
        "1 J 500 500 m 500 500 l S 0 J 200 1000 m 1800 1000 l 1800 1200 l s 1 0 0 RG 300 300 m 1700 300 l S "
        "q 1 0 0 1 50 0 cm 300 400 m 1700 400 l S Q 300 420 m 1700 420 l S "
        "q 0 0 1000 2000 re W n 0 0 1 RG 200 600 m 1800 600 l S Q 200 620 m 1800 620 l S "
        "[20 10] 0 d 200 700 m 1800 700 l S [] 0 d 20 w 200 800 m 1800 800 l S 3 w "
        "/A gs 200 900 m 1800 1500 l S /B gs 0 g 900 1500 200 200 re f 800 1550 m 1200 1650 l S "
        "200 1600 m 1800 1650 l S 300 1550 m 1700 1700 l S 200 1900 m 600 1700 1200 1950 1800 1850 c S ";
    const std::string cases[] = {
        oneTransform,
        // The same with a pen thinner than a unit, which is drawn in device pixels.
        std::regex_replace(oneTransform, std::regex(" 3 w "), " 0.5 w "),
        // Each line moved by its own translation, in steps of a quarter unit that land on pixel edges and centres,
        // the lines across each other.
        "0.2 w " + EachOf(40,
                          [](int i) {
                              return "q 1 0 0 1 " + Number(i * 0.25) + " " + Number(i * 0.75) + " cm 10 10 m 150 " +
                                     Number(20 + i * 3.5) + " l S Q 150 10 m " + Number(10 + i * 3.25) + " 150 l S ";
                          }),
        // The origin moved before each line, as the last one left it, and round caps and joins.
        "0.1 w 1 J 1 j 1 0 0 1 20 190 cm " + EachOf(60,
                                                    [](int i) {
                                                        return "1 0 0 1 0 -2.9 cm 0 0 m " + Number(i * 1.1) + " " +
                                                               Number(i * 1.1) + " l S ";
                                                    }),
        // Scaled unevenly each way, with pens of other widths, and closed figures.
        EachOf(30,
               [](int i) {
                   return "q " + Number(0.5 + i * 0.07) + " 0 0 " + Number(1.3 - i * 0.03) + " 3.3 7.1 cm " +
                          Number(0.05 + i * 0.003) + " w 10 10 m 120 100 l 30 140 l " + (i % 2 ? "S" : "s") + " Q ";
               }),
        // Turned about the middle of the page, a step of seven degrees each, with a line at each angle that crosses
        // the others.
        "0.2 w " + EachOf(26,
                          [&](int i) {
                              const double angle = i * 7 * kPi / 180;
                              const std::string c = Number(std::cos(angle));
                              const std::string s = Number(std::sin(angle));
                              return "q " + c + " " + s + " " + Number(-std::sin(angle)) + " " + c +
                                     " 100 100 cm -90 3 m 90 -3 l S Q ";
                          }),
        // Mirrored across the middle either way, and not, in turn.
        "0.2 w " + EachOf(30,
                          [](int i) {
                              const char* const mirrors[] = {"-1 0 0 1 200 0", "1 0 0 -1 0 200", "1 0 0 1 0 0"};
                              return std::string("q ") + mirrors[i % 3] + " cm " + Number(10 + i * 4.3) + " 20 m " +
                                     Number(150 - i * 2.1) + " 180 l S Q ";
                          }),
        // Each line under its own translation in a colour of its own, or in that of the line before, and a clip
        // that changes between two of them.
        "0.2 w " + EachOf(36,
                          [](int i) {
                              const char* const colours[] = {"1 0 0 RG", "1 0 0 RG", "0 0 1 RG", "0 0.5 0 RG"};
                              return std::string(i == 18 ? "5 5 180 180 re W n " : "") + "q 1 0 0 1 " +
                                     Number(i * 0.5) + " " + Number(i * 4.25) + " cm " + colours[i % 4] +
                                     " 10 10 m 180 " + Number(40 - i * 0.75) + " l S Q ";
                          }),
        // Pens thinner than a pixel along each axis of their space, but not every way, among pens that are.
        EachOf(20,
               [](int i) {
                   return i % 2 ? "q 0.3 0.3 0.3 0.28 " + Number(i * 2.5) + " 5 cm 1 w 10 10 m 200 150 l S Q "
                                : "q 1 0 0 1 " + Number(i * 0.5) + " 0 cm 0.2 w 10 190 m 190 " + Number(10 + i * 7) +
                                      " l S Q ";
               }),
        // Pens under a unit in turn, some of them a pixel wide or more on the device, which must not take the pen of
        // a thinner one.
        EachOf(20,
               [](int i) {
                   return "q 1 0 0 1 " + Number(i * 0.5) + " " + Number(i * 8.25) + " cm " + (i % 2 ? "0.9" : "0.2") +
                          " w 10 10 m 190 " + Number(20 + i * 3) + " l S Q ";
               }),
    };
    constexpr int kSize = 400;
    for (const std::string& content : cases) {
        // A marked point after each operator paints each stroke alone; a dash array of no length, which strokes
        // solid lines, keeps every stroke from waiting at all, as strokes were painted before any waited.
        const std::string alone = std::regex_replace(content, std::regex(" (S|s|f|RG|gs|Q|n|d|w|J) "), " $1 /X MP ");
        const std::string unwaited = "[0] 0 d " + std::regex_replace(content, std::regex(R"(\[\] 0 d)"), "[0] 0 d");
        const auto build = [](const std::string& text) {
            PdfBuilder file = PdfBuilder::OnePage(text, "/ExtGState << /A 5 0 R /B 6 0 R >>");
            file.Object(5, "<< /CA 0.5 >>");
            file.Object(6, "<< /CA 1 >>");
            return file;
        };
        RenderedPage together(build(content), 0, kSize);
        RenderedPage apart(build(alone), 0, kSize);
        RenderedPage single(build(unwaited), 0, kSize);
        EXPECT_EQ(CountDifferentPixels(together.GetBitmap(), apart.GetBitmap()), 0) << content.substr(0, 80);
        EXPECT_EQ(CountDifferentPixels(together.GetBitmap(), single.GetBitmap()), 0) << content.substr(0, 80);
        EXPECT_GT(together.CountPainted({0, 0, kSize, kSize}), 1000) << content.substr(0, 80);
        // A host's bitmap is not asked whether it has pixels, which would cost a copy of them: strokes in device
        // pixels wait together only on pixels that the drawing is handed, as thumbnails are drawn.
        const std::unique_ptr<Gdiplus::Bitmap> handed = DrawOnHandedPixels(build(content), kSize);
        const std::unique_ptr<Gdiplus::Bitmap> handedApart = DrawOnHandedPixels(build(alone), kSize);
        const std::unique_ptr<Gdiplus::Bitmap> handedSingle = DrawOnHandedPixels(build(unwaited), kSize);
        EXPECT_EQ(CountDifferentPixels(*handed, *handedApart), 0) << content.substr(0, 80);
        EXPECT_EQ(CountDifferentPixels(*handed, *handedSingle), 0) << content.substr(0, 80);
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, ThinFills,
                         testing::Values(0u, static_cast<uint32_t>(PDF::Content::RenderOption::Direct2D)));

TEST(Paths, StrokesLinesThinnerThanAUnitAsThinAsTheyAre) {
    // Half a unit under a scale of 10 is five pixels.
    RenderedPage page(PdfBuilder::OnePage("10 0 0 10 0 0 cm 0.5 w 0 10 m 20 10 l S"));
    EXPECT_EQ(page.CountPainted({50, 90, 51, 110}), 5);
}

}  // namespace

namespace {

using namespace Testing;

TEST(Paths, DrawsThumbnailsInTheProportionsOfThePage) {
    const Win::GdiPlusSession gdiPlus;
    const std::unique_ptr<PDF::CPDFDocument> document =
        OpenDocument(PdfBuilder::OnePage("1 0 0 rg 0 0 306 792 re f", "", "/MediaBox [0 0 612 792]"));
    const std::unique_ptr<Gdiplus::Bitmap> thumbnail = PDF::CreateThumbnail(*document->GetPageAt(0));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->GetWidth(), 82u);
    EXPECT_EQ(thumbnail->GetHeight(), 106u);
    Gdiplus::Color left;
    Gdiplus::Color right;
    thumbnail->GetPixel(20, 50, &left);
    thumbnail->GetPixel(60, 50, &right);
    EXPECT_EQ(left.GetValue(), 0xFFFF0000);
    EXPECT_EQ(right.GetValue(), 0xFFFFFFFF);
}

TEST(Paths, GiveNoThumbnailWhereItsPixelsCannotBeHad) {
    const Win::GdiPlusSession gdiPlus;
    const std::unique_ptr<PDF::CPDFDocument> document =
        OpenDocument(PdfBuilder::OnePage("1 0 0 rg 0 0 306 792 re f", "", "/MediaBox [0 0 612 792]"));
    document->SetThumbnailRange(0, 0, {true, 100000, 100000});
    EXPECT_EQ(document->GetPageAt(0)->GetThumbnail(true), nullptr);
}

TEST(Paths, ThumbnailsDrawnInTurnOnOneCanvasAreThoseDrawnEachAlone) {
    const Win::GdiPlusSession gdiPlus;
    // The first page leaves a clip, a transform and colours open; the second is of another size.
    const std::unique_ptr<PDF::CPDFDocument> document =
        OpenDocument(PdfBuilder::OnePage(
                         "q 20 20 100 100 re W n 2 0 0 2 0 0 cm 0 0 1 rg 0 0 1 RG 3 w 0 0 m 90 40 l S 10 10 30 30 re f")
                         .Object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 >>")
                         .Object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 6 0 R >>")
                         .Stream(6, "", "0 1 0 rg 0 0 200 100 re f 1 0 0 RG 8 w 0 0 m 200 200 l S")
                         .Object(7, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 6 0 R >>")
                         .Build());
    std::unique_ptr<Gdiplus::Bitmap> alone[3];
    for (int page = 0; page < 3; ++page) {
        alone[page] = PDF::CreateThumbnail(*document->GetPageAt(page));
        ASSERT_TRUE(alone[page]);
    }
    PDF::ThumbnailCanvas canvas;
    for (const int page : {0, 1, 0, 2, 1}) {
        const std::unique_ptr<Gdiplus::Bitmap> drawn = PDF::CreateThumbnail(*document->GetPageAt(page), &canvas);
        ASSERT_TRUE(drawn);
        ASSERT_EQ(drawn->GetWidth(), alone[page]->GetWidth());
        ASSERT_EQ(drawn->GetHeight(), alone[page]->GetHeight());
        EXPECT_EQ(CountDifferentPixels(*drawn, *alone[page]), 0) << "page " << page;
    }
    Gdiplus::Color green;
    alone[1]->GetPixel(100, 100, &green);
    EXPECT_EQ(green.GetValue(), 0xFF00FF00);
}

}  // namespace

TEST(Paths, ReachingFarBeyondTheDeviceCutsNothingThatShows) {
    // The edge from the origin to (2000000000, 1000000000) is the line y = x / 2 wherever it can be seen.
    RenderedPage fill(PdfBuilder::OnePage("1 0 0 rg 0 0 m 2000000000 1000000000 l 0 1000000000 l f"));
    EXPECT_EQ(fill.At(10, 40), kRed);
    EXPECT_EQ(fill.At(150, 60), kWhite);
    EXPECT_EQ(fill.At(150, 90), kRed);
    EXPECT_EQ(fill.At(190, 5), kWhite);

    RenderedPage curve(
        PdfBuilder::OnePage("0 0 1 rg -1000000000 -1000000000 m 1000000000 -1000000000 1000000000 -1000000000 "
                            "1000000000 1000000000 c -1000000000 1000000000 l f"));
    EXPECT_EQ(curve.CountPainted({0, 0, 200, 200}), 200 * 200);

    RenderedPage stroke(PdfBuilder::OnePage(
        "0 0 1 RG 4 w -1000000000 100 m 1000000000 100 l S -1000000000 -1000000000 1000000000 2000000000 re S"));
    EXPECT_EQ(stroke.At(100, 100), kBlue);
    EXPECT_EQ(stroke.At(100, 120), kWhite);
}

TEST(Paths, LeaveNoMarkInTheColorantNone) {
    // Each tint transform gives red, so that any mark would show. None paints nothing; another colorant paints.
    const std::string resources =
        "/ColorSpace << /None 8 0 R /AllNone [/DeviceN [/None /None] /DeviceRGB 7 0 R] /Spot [/DeviceN [/None /Spot] "
        "/DeviceRGB 7 0 R] >> /Font << /F 5 0 R >> /XObject << /Mask 6 0 R /Image 9 0 R >> /Shading << /Axis 10 0 R "
        ">>";
    const struct {
        std::string content;
        PDF::DOM::Tools::Argb expected;
    } cases[] = {
        {"/None cs 1 scn 50 50 100 100 re f", kWhite},
        {"/None CS 1 SCN 40 w 20 100 m 180 100 l S", kWhite},
        {"/None cs 1 scn BT /F 150 Tf 40 60 Td (H) Tj ET", kWhite},
        {"/None cs 1 scn q 200 0 0 200 0 0 cm /Mask Do Q", kWhite},
        {"q 200 0 0 200 0 0 cm /Image Do Q", kWhite},
        {"/Axis sh", kWhite},
        {"/AllNone cs 1 1 scn 50 50 100 100 re f", kWhite},
        {"/Spot cs 1 1 scn 50 50 100 100 re f", kRed},
        // After None, a colour of another space paints again.
        {"/None cs 1 scn 1 0 0 rg 50 50 100 100 re f", kRed},
    };
    for (const auto& each : cases) {
        PdfBuilder file = PdfBuilder::OnePage(each.content, resources);
        file.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
        file.Stream(6, "/Subtype /Image /Width 1 /Height 1 /ImageMask true /BitsPerComponent 1",
                    std::string("\x00", 1));
        file.Stream(7, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", "{ pop pop 1 0 0 }");
        file.Object(8,
                    "[/Separation /None /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [1 0 0] /N 1 >>]");
        file.Stream(9, "/Subtype /Image /Width 1 /Height 1 /ColorSpace 8 0 R /BitsPerComponent 8",
                    std::string("\xFF", 1));
        file.Object(10,
                    "<< /ShadingType 2 /ColorSpace 8 0 R /Coords [0 0 200 0] /Function << /FunctionType 2 "
                    "/Domain [0 1] /C0 [1] /C1 [1] /N 1 >> >>");
        EXPECT_EQ(RenderedPage(file).At(100, 100), each.expected) << each.content;
    }
}

namespace {

int CALLBACK CountFillPaths(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM count) {
    *reinterpret_cast<int*>(count) += record->iType == EMR_FILLPATH;
    return 1;
}

TEST(Paths, FramesAroundThePageDrawnIntoAMetafileDeviceContextStayPaths) {
    // Eight frames, each covering little of its bounds, far more than twice the page in all: onto pixels the last
    // are filled in pieces, but a metafile, as a printer, must keep each as one filled path.
    std::string content;
    for (int i = 0; i < 8; ++i) {
        const int at = 2 + i * 3;
        const auto box = [](int x, int size) {
            return std::to_string(x) + " " + std::to_string(x) + " " + std::to_string(size) + " " +
                   std::to_string(size) + " re ";
        };
        content += box(at, 200 - 2 * at) + box(at + 1, 198 - 2 * at) + "f* ";
    }
    const auto document = OpenDocument(PdfBuilder::OnePage(content));
    const Win::WindowDC screen;
    const RECT frame{0, 0, 30000, 30000};
    const HDC recording = CreateEnhMetaFileW(screen.Get(), nullptr, &frame, nullptr);
    ASSERT_NE(recording, nullptr);
    {
        Gdiplus::Graphics graphics(recording);
        PDF::DrawPageInRect(&graphics, *document->GetPageAt(0), Gdiplus::Rect(0, 0, 1200, 1200), 0, 0);
    }
    const Win::UniqueMetafile metafile(CloseEnhMetaFile(recording));
    int fills = 0;
    EnumEnhMetaFile(nullptr, metafile.Get(), CountFillPaths, &fills, nullptr);
    EXPECT_EQ(fills, 8);
}

}  // namespace
