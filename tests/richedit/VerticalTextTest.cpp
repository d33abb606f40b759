#include <gtest/gtest.h>

#include <string>

#include "document/Document.h"
#include "objects/streams/MemoryStream.h"
#include "platform/GdiPlus.h"
#include "render/RenderContext.h"
#include "render/RenderFixture.h"
#include "richedit/Page.h"
#include "richedit/TextBlock.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"
#include "text/Selection.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using Testing::PdfBuilder;
using Testing::ScratchFolder;

/// Glyphs 1 to 3, each a box from (100, -100) to (900, 800) in a 1000-unit em, a whole em wide.
constexpr auto kMakeBoxesFont = R"py(
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
def box():
    pen = TTGlyphPen(None)
    pen.moveTo((100, -100)); pen.lineTo((100, 800)); pen.lineTo((900, 800)); pen.lineTo((900, -100)); pen.closePath()
    return pen.glyph()
names = [".notdef", "one", "two", "three"]
builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder(names)
builder.setupCharacterMap({0x41: "one", 0x42: "two", 0x43: "three"})
builder.setupGlyf({name: box() for name in names})
builder.setupHorizontalMetrics({name: (1000, 100) for name in names})
builder.setupHorizontalHeader(ascent=880, descent=-120)
builder.setupOS2()
builder.setupPost()
builder.setupNameTable({"familyName": "Boxes", "styleName": "Regular"})
builder.save("boxes.ttf")
)py";

constexpr std::string_view kToUnicode =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Boxes def "
    "1 begincodespacerange <0000> <FFFF> endcodespacerange "
    "3 beginbfchar <0001> <0041> <0002> <0042> <0003> <0043> endbfchar endcmap end end";

/// A page whose text is shown with a vertical font of those boxes: CID 1 has its own metrics (advance 0.8 em down,
/// origin at half its width and 0.88 up), the others take the defaults.
PdfBuilder VerticalPage(std::string_view content, const std::string& program) {
    return PdfBuilder::OnePage(content, "/Font << /F1 5 0 R >>")
        .Object(5,
                "<< /Type /Font /Subtype /Type0 /BaseFont /Boxes /Encoding /Identity-V /DescendantFonts [6 0 R] "
                "/ToUnicode 9 0 R >>")
        .Object(6,
                "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Boxes /CIDSystemInfo << /Registry (Adobe) "
                "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R /DW 1000 /W2 [1 [-800 500 880]] "
                "/DW2 [880 -1000] /CIDToGIDMap /Identity >>")
        .Object(7,
                "<< /Type /FontDescriptor /FontName /Boxes /Flags 4 /FontBBox [0 -120 1000 880] /ItalicAngle 0 "
                "/Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 /FontFile2 8 0 R >>")
        .Stream(8, "/Length1 " + std::to_string(program.size()), program)
        .Stream(9, "", kToUnicode);
}

std::string Saved(PDF::CPDFDocument& document) {
    PDF::DOM::Tools::CMemoryStream output;
    document.SaveDocument(output, nullptr, PDF::FileKind::Pdf);
    const PDF::ByteSpan bytes = output.GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

class VerticalText : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ScratchFolder folder;
        folder.Write("make.py", kMakeBoxesFont);
        folder.Output("/usr/bin/python3 make.py");
        s_program = folder.Read("boxes.ttf");
    }

    ITextEx& Load(std::string_view content) {
        m_document = Testing::OpenDocument(VerticalPage(content, s_program));
        m_page = new CPage();
        m_page->LoadFromPage(m_document.get(), 0, 0, nullptr);
        EXPECT_EQ(m_page->GetObjects()->GetCount(), 1u);
        return *dynamic_cast<ITextEx*>(m_page->GetObjects()->GetItem(0));
    }
    void TearDown() override {
        if (m_page) m_page->DeleteIfUnreferenced();
    }

    static std::string s_program;
    Win::GdiPlusSession m_gdiplus;
    std::unique_ptr<PDF::CPDFDocument> m_document;
    CPage* m_page = nullptr;
};

std::string VerticalText::s_program;

/// Left, bottom, right and top of a quadrilateral.
struct Edges {
    double left, bottom, right, top;
};

Edges EdgesOf(const PDF_Quad& quad) {
    Edges edges{quad.points[0].x, quad.points[0].y, quad.points[0].x, quad.points[0].y};
    for (const PDF_Point& point : quad.points) {
        edges.left = std::min(edges.left, point.x);
        edges.right = std::max(edges.right, point.x);
        edges.bottom = std::min(edges.bottom, point.y);
        edges.top = std::max(edges.top, point.y);
    }
    return edges;
}

void ExpectEdges(const Edges& seen, const Edges& expected) {
    constexpr double kTolerance = 1e-3;
    EXPECT_NEAR(seen.left, expected.left, kTolerance);
    EXPECT_NEAR(seen.bottom, expected.bottom, kTolerance);
    EXPECT_NEAR(seen.right, expected.right, kTolerance);
    EXPECT_NEAR(seen.top, expected.top, kTolerance);
}

TEST_F(VerticalText, GlyphsRunDownTheColumnFromTheirVerticalOrigins) {
    // At 20 points from (100, 150): the glyphs are 20 wide, centred on x 100; a glyph's box reaches from its origin
    // 0.88 em above the pen to its advance below that, over the descent's share of 0.12 em.
    struct Case {
        std::string_view content;
        Edges first;
        Edges second;
    };
    const Case cases[] = {
        // 0.8 em down after the first glyph, a whole em after the second.
        {"<00010002> Tj", {90, 130, 110, 146}, {90, 114, 110, 134}},
        // Character spacing moves up the column, a text array's number down it.
        {"2 Tc <00010002> Tj", {90, 130, 110, 146}, {90, 116, 110, 136}},
        {"[<0001> -500 <0002>] TJ", {90, 130, 110, 146}, {90, 124, 110, 144}},
        // A move across the column starts the next one.
        {"<0001> Tj -30 0 Td <0002> Tj", {90, 130, 110, 146}, {60, 130, 80, 150}},
        // Horizontal scaling narrows the glyphs and their shift from the origin alike, about the column's centre.
        {"50 Tz <00010002> Tj", {95, 130, 105, 146}, {95, 114, 105, 134}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        ITextEx& block = Load("BT /F1 20 Tf 1 0 0 1 100 150 Tm " + std::string(c.content) + " ET");
        ::CSelection quads;
        block.GetQuads(0, block.GetLength(), &quads, nullptr);
        // A line break between the glyphs has a place of its own.
        ASSERT_EQ(quads.GetQuadCount(), static_cast<uint32_t>(block.GetLength()));
        PDF_Quad quad{};
        quads.GetQuad(0, &quad);
        ExpectEdges(EdgesOf(quad), c.first);
        quads.GetQuad(quads.GetQuadCount() - 1, &quad);
        ExpectEdges(EdgesOf(quad), c.second);
        m_page->DeleteIfUnreferenced();
        m_page = nullptr;
    }
}

TEST_F(VerticalText, PagesScaleTheGlyphsShiftFromItsOriginWithTheHorizontalScaling) {
    // Each box fills 0.1 to 0.9 of its glyph's width, and the glyph hangs half its width left of the origin at x 100,
    // as the position vector is in glyph space: the box inks 92 to 108 at full horizontal scaling, 96 to 104 at
    // half, where the glyph is 10 wide and hangs 5 to the left.
    struct Case {
        int scaling;
        double left, right;
    };
    // Both renderers: where Direct2D cannot draw onto a device context, GDI+ draws in its place.
    for (const uint32_t flags : {0u, static_cast<uint32_t>(PDF::Content::RenderOption::Direct2D)}) {
        for (const Case& c : {Case{100, 92, 108}, Case{50, 96, 104}}) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << ", Tz " << c.scaling);
            const std::string content =
                "BT /F1 20 Tf " + std::to_string(c.scaling) + " Tz 1 0 0 1 100 150 Tm <0001> Tj ET";
            const Testing::RenderedPage page(VerticalPage(content, s_program), flags);
            EXPECT_EQ(page.At(c.left - 0.5, 140), Testing::kWhite);
            EXPECT_EQ(page.At(c.left + 0.5, 140), Testing::kBlack);
            EXPECT_EQ(page.At(c.right - 0.5, 140), Testing::kBlack);
            EXPECT_EQ(page.At(c.right + 0.5, 140), Testing::kWhite);
        }
    }
}

TEST_F(VerticalText, BoundsAndClipOutlinesRunDownTheColumn) {
    ITextEx& block = Load("BT /F1 20 Tf 1 0 0 1 100 150 Tm <00010002> Tj ET");
    RectF bounds{};
    block.GetBounds(&bounds, nullptr);
    EXPECT_NEAR(bounds.x, 90, 1e-3);
    EXPECT_NEAR(bounds.width, 20, 1e-3);
    EXPECT_NEAR(bounds.y, 114, 1e-3);
    EXPECT_NEAR(bounds.height, 32, 1e-3);

    // The boxes of the glyphs' outlines: from 0.1 to 0.9 em across, 0.1 em below to 0.8 em above each origin.
    Gdiplus::GraphicsPath outlines;
    AsContentTools(&block)->AddToClipPath(outlines);
    Gdiplus::RectF drawn;
    outlines.GetBounds(&drawn);
    EXPECT_NEAR(drawn.X, 92, 0.05);
    EXPECT_NEAR(drawn.GetRight(), 108, 0.05);
    EXPECT_NEAR(drawn.Y, 134 - 17.6 - 2, 0.05);
    EXPECT_NEAR(drawn.GetBottom(), 150 - 1.6, 0.05);
}

TEST_F(VerticalText, WrittenBackTheColumnReadsTheSameForPoppler) {
    ITextEx& block = Load("BT /F1 20 Tf 1 0 0 1 100 150 Tm [<0001> -500 <0002>] TJ -30 0 Td 2 Tc <0003> Tj ET");
    EXPECT_EQ(block.GetLength(), 4);
    ScratchFolder folder;
    folder.Write("original.pdf", Saved(*m_document));
    m_page->SaveToPage(m_document.get(), 0);
    folder.Write("rewritten.pdf", Saved(*m_document));
    const std::string before = folder.Output("pdftotext -bbox original.pdf -");
    const std::string after = folder.Output("pdftotext -bbox rewritten.pdf -");
    EXPECT_NE(before.find(">A<"), std::string::npos) << before;
    EXPECT_NE(before.find(">C<"), std::string::npos) << before;
    EXPECT_EQ(before, after);
    folder.Output("pdftoppm -r 36 -gray original.pdf original");
    folder.Output("pdftoppm -r 36 -gray rewritten.pdf rewritten");
    EXPECT_EQ(folder.Read("original-1.pgm"), folder.Read("rewritten-1.pgm"));

    // Typed text follows the column down: after C, shown with 2 points of character spacing, the pen stands at
    // 150 - 20 + 2 = 132, where poppler's word ends (200 - 68) and where the layout hangs the new glyph from.
    ASSERT_TRUE(block.AppendText(L"A", nullptr));
    ::CSelection quads;
    block.GetQuads(4, 5, &quads, nullptr);
    ASSERT_EQ(quads.GetQuadCount(), 1u);
    PDF_Quad quad{};
    quads.GetQuad(0, &quad);
    ExpectEdges(EdgesOf(quad), {60, 112, 80, 128});
    m_page->SaveToPage(m_document.get(), 0);
    folder.Write("typed.pdf", Saved(*m_document));
    const std::string typed = folder.Output("pdftotext -bbox typed.pdf -");
    EXPECT_NE(typed.find(R"(<word xMin="70.000000" yMin="30.000000" xMax="90.000000" yMax="68.000000">CA</word>)"),
              std::string::npos)
        << typed;
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
