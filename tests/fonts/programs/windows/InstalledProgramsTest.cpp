/*
 * Checks the readers against fonts installed on the machine and against what fontTools, GDI and
 * GDI+ make of them. It needs the font files at the paths below, Python with fontTools, and the
 * Windows drawing calls. Outlines travel to the Python script through files in a scratch folder,
 * and the GDI+ tests compare paths in memory. GDI and GDI+ objects depend on the order of
 * declaration, as the later ones are destroyed first.
 */
#include <gtest/gtest.h>

#include "fonts/programs/ProgramFixtures.h"
#include "fonts/programs/windows/GdiplusGlyphs.h"
#include "objects/streams/MemoryStream.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;

/// Prints the glyphs of outlines.txt that have a point more than one unit from all that fontTools draws, or lack one.
/// A line holds a glyph id, a glyph name and an outline; a bare CFF program stands for the first font of kCidFile.
constexpr auto kCompareOutlines = R"(
import re, sys
from fontTools import t1Lib, ttLib
from fontTools.pens.basePen import BasePen

class Points(BasePen):
    def _moveTo(self, point): self.start = [point]
    def _lineTo(self, *points): self.points += self.start + list(points)
    _curveToOne = _lineTo

path = sys.argv[1]
if path.endswith(".pfb"): font = t1Lib.T1Font(path)
elif path.endswith(".cff"): font = ttLib.TTFont(sys.argv[2], fontNumber=0)
else: font = ttLib.TTFont(path)
glyphs = font.getGlyphSet()
scale = 1000 / font["head"].unitsPerEm if path.endswith(".ttf") else 1
# One font unit, and what printing with two decimals may add.
covers = lambda a, b: all(any(abs(p - q) <= scale + 0.01 for q in a) for p in b)
for line in open("outlines.txt"):
    glyph, name, outline = line.split(":")
    if path.endswith(".cff"): name = font.getGlyphOrder()[int(glyph)]
    pen = Points(glyphs)
    pen.points = []
    glyphs[name].draw(pen)
    theirs = {complex(*point) * scale for point in pen.points}
    ours = {complex(float(x), float(y)) for x, y in re.findall(r'([-\d.]+),([-\d.]+)', outline)}
    if not (covers(ours, theirs) and covers(theirs, ours)): print(name)
)";

constexpr auto kTrueTypeFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
constexpr auto kType1File = "/usr/share/fonts/X11/Type1/C059-Italic.pfb";
constexpr auto kCffFile = "/usr/share/fonts/opentype/urw-base35/P052-Roman.otf";
constexpr auto kCidFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

TEST(InstalledPrograms, OutlinesMatchFontTools) {
    ScratchFolder folder;
    folder.Write("compare.py", kCompareOutlines);
    // Saves the bare CFF table of the collection's first font, so the CID-keyed program is also
    // read without its sfnt wrapper.
    folder.Output(std::string("/usr/bin/python3 -c 'from fontTools import ttLib; open(\"cid.cff\", \"wb\").write(") +
                  "ttLib.TTFont(\"" + kCidFile + "\", fontNumber=0).reader[\"CFF \"])'");
    constexpr size_t kGlyphs = 300;
    for (const std::string path : {kTrueTypeFile, kType1File, kCffFile, "cid.cff"}) {
        SCOPED_TRACE(path);
        const auto source = CreateGlyphSource(GlyphsType::Type1, AsBytes(folder.Output("cat " + path)));
        ASSERT_TRUE(source);
        // The glyphs of a large font are taken from all over it.
        const size_t step = std::max<size_t>(1, source->GetGlyphCount() / kGlyphs);
        std::string outlines;
        // A font of 65535 glyphs gets a step of 218 and the loop ends at 65400, after 300 glyphs.
        // One with fewer than 300 has a step of 1 and is taken whole.
        for (size_t glyph = 0; glyph < std::min<size_t>(source->GetGlyphCount(), kGlyphs * step); glyph += step) {
            const auto id = static_cast<uint16_t>(glyph);
            // The script splits each line at its colons into exactly three parts, so this order
            // and number must match it.
            outlines.append(std::to_string(glyph) + ':')
                .append(source->GetTable(TableKind::GlyphNames)->GetName(id))
                .append(':' + Outline(*source, id) + '\n');
        }
        folder.Write("outlines.txt", outlines);
        // The script prints just the glyphs that differ, so a match is empty output.
        EXPECT_EQ(folder.Output("/usr/bin/python3 compare.py " + path + ' ' + kCidFile), "");
    }
}

TEST(InstalledPrograms, AreReadFromGdiAndFromStreams) {
    const Win::UniqueDC dc(CreateCompatibleDC(nullptr));
    LOGFONTW logFont{};
    logFont.lfWeight = FW_BOLD;
    // copy writes no terminating zero; the zeroed structure supplies it, as the name is shorter
    // than LF_FACESIZE.
    std::wstring_view(L"DejaVu Serif").copy(logFont.lfFaceName, LF_FACESIZE);
    const Win::UniqueFont handle(CreateFontIndirectW(&logFont));
    // Declared after the device context and the font, so it is destroyed before them; a font must
    // not be deleted while it is selected.
    const Win::SelectedObject selection(dc.Get(), handle.Get());
    SfntFont font;
    font.ReadWholeFontFromDC(dc.Get());
    EXPECT_EQ(font.GetPostScriptName(), L"DejaVuSerif-Bold");

    DOM::Tools::CMemoryStream stream;
    ASSERT_TRUE(font.WriteToStream(stream));
    SfntFont info;
    ASSERT_TRUE(info.ReadInfoTablesFromStream(stream));
    EXPECT_EQ(info.GetTableCount(), 7U);
    EXPECT_EQ(info.GetCharAdvance('m'), font.GetCharAdvance('m'));
    // Left unset, so GetLogFont itself has to fill in the name and the weight.
    LOGFONTW described;
    info.GetLogFont(described);
    EXPECT_STREQ(described.lfFaceName, logFont.lfFaceName);
    EXPECT_EQ(described.lfWeight, FW_BOLD);
}

TEST(GdiplusGlyphs, OverlappingContoursLeaveNoHole) {
    // GDI+ has to be running for as long as any of its objects exist, so the session is declared
    // first and destroyed last.
    const Win::GdiPlusSession session;
    CffFixture cff;
    // Two squares, from 0,0 to 600,600 and from 200,200 to 800,800. Even-odd filling would leave
    // their shared part empty.
    cff.glyphs = {"600 600 -600 hlineto 200 -400 rmoveto 600 600 -600 hlineto"};
    const auto source = CreateGlyphSource(GlyphsType::CFF, cff.Build());
    GdiplusGlyphs glyphs(*source);
    // Transform changes a path in place, so it works on a copy and not on the path that glyphs
    // handed out.
    const std::unique_ptr<Gdiplus::GraphicsPath> path(glyphs.GetGlyphPath(0)->Clone());
    const Gdiplus::Matrix toPixels(100, 0, 0, -100, 0, 0);
    path->Transform(&toPixels);
    // The point is 0.4,0.4 em, inside both squares. The next one, 0.7,0.1, is right of the first
    // square and below the second.
    EXPECT_TRUE(path->IsVisible(40, 40));
    EXPECT_FALSE(path->IsVisible(70, 10));
    EXPECT_FALSE(glyphs.GetGlyphPath(1));
}

TEST(GdiplusGlyphs, FontDrawsTheGlyphsOfThePdfCodes) {
    const Win::GdiPlusSession session;
    ScratchFolder folder;
    TestFont font;
    for (const std::string path : {kTrueTypeFile, kType1File, kCffFile}) {
        SCOPED_TRACE(path);
        const auto source = CreateGlyphSource(GlyphsType::Type1, AsBytes(folder.Output("cat " + path)));
        const auto period = static_cast<uint16_t>(source->GetGlyphIdByName("period"));
        font.glyphOfCode = [period](int code) { return code == 0xFF ? period : 0; };
        // The font object is shared by the rounds, so the longer name gives each program a family
        // name of its own.
        font.name += L'x';
        GdiplusGlyphs glyphs(*source);
        font.programMode = 0;
        // Mode 0 yields no font, and that answer must not be remembered, because the same object
        // has to make one once the mode is 2.
        EXPECT_FALSE(glyphs.GetGdiplusFont(font));
        font.programMode = 2;
        Gdiplus::Font* made = glyphs.GetGdiplusFont(font);
        ASSERT_TRUE(made);
        // A second request returns the same object, so the font is built once and the caller must
        // not delete it.
        EXPECT_EQ(glyphs.GetGdiplusFont(font), made);

        Gdiplus::FontFamily family;
        made->GetFamily(&family);
        Gdiplus::GraphicsPath drawn;
        // Code 0xFF is the one mapped to the period. The typographic format leaves out the side
        // padding of the default one, which would shift X.
        drawn.AddString(L"\xFF", 1, &family, Gdiplus::FontStyleRegular, 1000, Gdiplus::PointF(),
                        Gdiplus::StringFormat::GenericTypographic());
        Gdiplus::RectF actual;
        Gdiplus::RectF expected;
        drawn.GetBounds(&actual);
        glyphs.GetGlyphPath(period)->GetBounds(&expected);
        // At size 1000 the em-based bounds grow by 1000. Only the horizontal values are compared,
        // as AddString measures y from the top of the line and not from the baseline.
        EXPECT_NEAR(actual.X, expected.X * 1000, 3);
        EXPECT_NEAR(actual.Width, expected.Width * 1000, 3);
    }
}

}  // namespace
}  // namespace Testing
