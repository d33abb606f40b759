#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>

#include <algorithm>

#include "content/Page.h"
#include "document/Document.h"
#include "fonts/Font.h"
#include "objects/Dictionary.h"
#include "pages/Page.h"
#include "platform/GdiPlus.h"
#include "richedit/Group.h"
#include "richedit/Page.h"
#include "richedit/TextBlock.h"
#include "support/Documents.h"
#include "support/Words.h"
#include "text/Selection.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using Testing::PdfBuilder;

constexpr std::string_view kHelvetica = "/Font << /F1 5 0 R >>";
constexpr std::string_view kHelveticaFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

using Testing::Squeezed;

std::wstring TextOf(IText& block) {
    BSTR text = block.GetText();
    std::wstring copy(text, SysStringLen(text));
    SysFreeString(text);
    return copy;
}

/// A page of one text object shown in Helvetica, built into editor objects.
class TextBuilding : public ::testing::Test {
protected:
    IPageEx* Load(std::string_view content, std::string_view resources = kHelvetica) {
        m_document = Testing::OpenDocument(PdfBuilder::OnePage(content, resources).Object(5, kHelveticaFont));
        m_page = new CPage();
        m_page->LoadFromPage(m_document.get(), 0, 0, nullptr);
        return m_page;
    }
    ITextEx& Block(uint32_t index) {
        IContentObject* object = m_page->GetObjects()->GetItem(index);
        EXPECT_EQ(object->GetKind(), kContentTextBlock);
        return *dynamic_cast<ITextEx*>(object);
    }
    /// The content of the first page after the objects are written back.
    std::string Rewritten() {
        m_page->SaveToPage(m_document.get(), 0);
        return Squeezed(PDF::AsText(m_document->GetPageAt(0)->GetLoadedContent().Write()));
    }
    /// A page that shows `content` in a Type 0 font of the two maps, built into editor objects.
    std::unique_ptr<PDF::CPDFDocument> OpenWithCompositeFont(std::string_view content, const std::string& cmap,
                                                             const std::string& toUnicode) {
        auto document = Testing::OpenDocument(
            PdfBuilder::OnePage(content, kHelvetica)
                .Object(5,
                        "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding 6 0 R /ToUnicode 7 0 R /DescendantFonts "
                        "[<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /CIDSystemInfo << /Registry (Adobe) "
                        "/Ordering (Identity) /Supplement 0 >> >>] >>")
                .Object(6, cmap)
                .Object(7, toUnicode));
        m_page = new CPage();
        m_page->LoadFromPage(document.get(), 0, 0, nullptr);
        return document;
    }
    void TearDown() override {
        if (m_page) m_page->DeleteIfUnreferenced();
    }

    Win::GdiPlusSession m_gdiplus;
    std::unique_ptr<PDF::CPDFDocument> m_document;
    CPage* m_page = nullptr;
};

TEST_F(TextBuilding, TextObjectsBecomeBlocksOfTheirCharacters) {
    struct Case {
        std::string_view content;
        uint32_t blocks;
        std::wstring text;  ///< of the first block
    };
    const Case cases[] = {
        {"BT /F1 12 Tf (Hello) Tj ET", 1, L"Hello"},
        // Invisible text is still text.
        {"BT /F1 12 Tf 3 Tr (Hello) Tj ET", 1, L"Hello"},
        // A line move puts a line break into the same block; a new text matrix starts another block.
        {"BT /F1 12 Tf (ab) Tj 0 -14 Td (cd) Tj 1 0 0 1 50 50 Tm (ef) Tj ET", 2, L"ab\ncd"},
        {"BT /F1 12 Tf 14 TL (a) ' (b) ' ET", 1, L"a\nb"},
        // Text without a font shows nothing, and a text object that shows nothing leaves nothing.
        {"BT (lost) Tj ET BT /F1 9 Tf ET", 0, L""},
        // Content that ends inside a text object still shows its text.
        {"BT /F1 12 Tf (open) Tj", 1, L"open"},
    };
    for (const Case& c : cases) {
        if (m_page) m_page->DeleteIfUnreferenced();
        IPageEx* page = Load(c.content);
        ASSERT_EQ(page->GetObjects()->GetCount(), c.blocks) << c.content;
        if (c.blocks) {
            EXPECT_EQ(TextOf(Block(0)), c.text) << c.content;
        }
    }
}

TEST_F(TextBuilding, MalformedTextObjectsKeepWhatTheyShow) {
    struct Case {
        std::string_view content;
        uint32_t blocks;
    };
    const Case cases[] = {
        {"ET ET BT ET ET", 0},
        {"(x) Tj T* (y) ' BT /F1 10 Tf ET", 0},
        // A second BT ends the first text object, whose text stays.
        {"BT /F1 10 Tf (a) Tj BT (b) Tj ET", 2},
        {"BT /F1 10 Tf [] TJ [-500] TJ () Tj ET", 1},
        {"BT /F1 10 Tf 0 Tz (a) Tj 5 0 Td (b) Tj 0 0 0 0 0 0 Tm (c) Tj ET", 2},
        {"BT /F1 0 Tf (a) Tj 1e30 0 Td (b) Tj ET", 1},
        {"BT /Missing 10 Tf (a) Tj /F1 10 Tf 9 Tr (b) Tj ET", 1},
    };
    for (const Case& c : cases) {
        if (m_page) m_page->DeleteIfUnreferenced();
        IPageEx* page = Load(c.content);
        EXPECT_EQ(page->GetObjects()->GetCount(), c.blocks) << c.content;
        EXPECT_NO_THROW(Rewritten()) << c.content;
    }
}

TEST_F(TextBuilding, LineMovesBecomeLineBreaksAndGaps) {
    Load("BT /F1 10 Tf 14 TL 100 700 Td (ab) Tj 0 -14 Td (c) Tj 30 0 Td (d) Tj 200 0 Td (e) Tj ET");
    ASSERT_EQ(m_page->GetObjects()->GetCount(), 1u);
    ITextEx& block = Block(0);
    // a b | line break | c, then d 30 points from the line's start, then e far beyond as a gap character.
    EXPECT_EQ(TextOf(block), L"ab\ncd\te");
    Gdiplus::Matrix matrix;
    block.GetTextMatrix(&matrix);
    float elements[6] = {};
    matrix.GetElements(elements);
    EXPECT_FLOAT_EQ(elements[4], 100);
    EXPECT_FLOAT_EQ(elements[5], 700);
    EXPECT_EQ(block.GetCharFlags(2), kCharLineBreak);
    EXPECT_DOUBLE_EQ(block.GetStyle(2)->GetLeading(), 14);
    // c is 5 points wide in 10-point Helvetica: the move of 30 leaves 25 points, 2.5 ems, after it.
    EXPECT_NEAR(block.GetCharSpacing(3), 2.5, 1e-4);
    EXPECT_EQ(block.GetCharFlags(5), kCharTab);
}

TEST_F(TextBuilding, TextArraysKeepTheirAdjustments) {
    Load("BT /F1 10 Tf [(A) -250 (B) 100] TJ ( ) Tj ET");
    ITextEx& block = Block(0);
    ASSERT_EQ(block.GetLength(), 3);
    EXPECT_NEAR(block.GetCharSpacing(0), 0.25, 1e-6);
    EXPECT_NEAR(block.GetCharSpacing(1), -0.1, 1e-6);
    EXPECT_EQ(block.GetCharFlags(2), kCharWordSpace);
    EXPECT_EQ(block.GetCharCode(0), 'A');
}

TEST_F(TextBuilding, SpacesOfPageContentAreWidenedByTheWordSpacing) {
    // In 10-point Helvetica a is 5.56 and a space 2.78 points wide; the word spacing adds 5 after the space.
    Load("BT /F1 10 Tf 5 Tw (a b) Tj ET");
    ITextEx& block = Block(0);
    ::CSelection quads;
    block.GetQuads(2, 3, &quads, nullptr);
    ASSERT_EQ(quads.GetQuadCount(), 1u);
    PDF_Quad quad{};
    quads.GetQuad(0, &quad);
    EXPECT_NEAR(std::min(quad.points[0].x, quad.points[3].x), 13.34, 1e-3);
}

TEST_F(TextBuilding, WrittenBackTextShowsTheSameCodesInTheSamePlaces) {
    Load("BT /F1 10 Tf 1 0 0 1 72 700 Tm [(A) -250 (B)] TJ 30 0 Td (C) Tj 0 -14 Td (D) Tj ET");
    const std::string written = Rewritten();
    // The spacing after B's run still moves C: the gap from the line move is written with B.
    EXPECT_NE(written.find("1 0 0 1 72 700 Tm"), std::string::npos) << written;
    // Text shown in the same state is one run; the line after the move along it starts where that move put
    // the line, 30 points along.
    EXPECT_NE(written.find("0 g[(A) -250(B) -1416"), std::string::npos) << written;
    EXPECT_NE(written.find("(C)]TJ 30 -14 Td(D)Tj ET"), std::string::npos) << written;
    EXPECT_EQ(written.find("Tr"), std::string::npos) << written;
    EXPECT_NE(written.find(" Tf"), std::string::npos) << written;
}

TEST_F(TextBuilding, TextWrittenIntoAnotherDocumentTakesACopyOfItsFont) {
    Load("BT /F1 10 Tf (Hi) Tj ET");
    const auto other = Testing::OpenDocument(PdfBuilder::OnePage());
    m_page->SaveToPage(other.get(), 0);
    PDF::CPDFPage& target = *other->GetPageAt(0);
    const std::string written = Squeezed(PDF::AsText(target.GetLoadedContent().Write()));
    EXPECT_NE(written.find("(Hi)Tj"), std::string::npos) << written;
    PDF::CPDFDictionary* fonts = target.GetResources(false)->GetDictionary("Font");
    ASSERT_NE(fonts, nullptr);
    ASSERT_EQ(fonts->GetCount(), 1u);
    auto* font = PDF::As<PDF::CPDFFont>(PDF::CPDFObject::Resolve((*fonts->begin()).value));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(&font->GetDocument(), other.get());
    EXPECT_EQ(font->GetNameOr("BaseFont"), "Helvetica");
}

TEST_F(TextBuilding, SectionsInsideATextObjectEndInsideIt) {
    Load("/Outer BMC BT /F1 10 Tf (a) Tj /Span << /ActualText (b) >> BDC (b) Tj EMC ET EMC");
    ASSERT_EQ(m_page->GetObjects()->GetCount(), 1u);
    const std::string written = Rewritten();
    EXPECT_NE(written.find("/Outer BMC BT"), std::string::npos) << written;
    EXPECT_NE(written.find("/Span <</ActualText(b)>>BDC(b)Tj EMC ET EMC"), std::string::npos) << written;
}

TEST_F(TextBuilding, Type3GlyphsAreDrawnByTheirProcedures) {
    // One glyph, a square that fills its em.
    m_document = Testing::OpenDocument(
        PdfBuilder::OnePage("BT /F1 40 Tf 10 10 Td (AA) Tj ET", kHelvetica)
            .Object(5,
                    "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 0 1000 1000] "
                    "/Encoding << /Differences [65 /square] >> /CharProcs << /square 6 0 R >> /FirstChar 65 "
                    "/LastChar 65 /Widths [1000] >>")
            .Stream(6, "", "1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f"));
    m_page = new CPage();
    m_page->LoadFromPage(m_document.get(), 0, 0, nullptr);
    ASSERT_EQ(m_page->GetObjects()->GetCount(), 1u);
    Gdiplus::Bitmap bitmap(100, 60, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
    m_page->Draw(&graphics);
    // Two squares of 40 points side by side from (10, 10), upside down on the bitmap as the page is not turned.
    auto dark = [&](int x, int y) {
        Gdiplus::Color pixel;
        bitmap.GetPixel(x, y, &pixel);
        return pixel.GetR() < 128;
    };
    EXPECT_TRUE(dark(20, 20));
    EXPECT_TRUE(dark(80, 45));
    EXPECT_FALSE(dark(5, 5));
    EXPECT_FALSE(dark(95, 55));
}

TEST_F(TextBuilding, TextRenderModesArePensAndBrushes) {
    struct Case {
        int mode;
        bool brush;
        bool pen;
        const char* written;
    };
    const Case cases[] = {
        {0, true, false, nullptr}, {1, false, true, "1 Tr"}, {2, true, true, "2 Tr"}, {3, false, false, "3 Tr"}};
    for (const Case& c : cases) {
        const std::string content = "BT /F1 10 Tf " + std::to_string(c.mode) + " Tr (x) Tj ET";
        if (m_page) m_page->DeleteIfUnreferenced();
        Load(content);
        ITextStyle* style = Block(0).GetStyle(0);
        EXPECT_EQ(style->GetBrush() != nullptr, c.brush) << content;
        EXPECT_EQ(style->GetPen() != nullptr, c.pen) << content;
        const std::string written = Rewritten();
        if (c.written) {
            EXPECT_NE(written.find(c.written), std::string::npos) << written;
        }
    }
}

TEST_F(TextBuilding, ClippingTextHoldsWhatFollowsInAGroup) {
    Load("q BT /F1 40 Tf 7 Tr (Clip) Tj ET 0 0 200 200 re f Q 0 0 5 5 re f");
    IContentObjectCollection& objects = *m_page->GetObjects();
    // The invisible text itself, the group clipped by its glyphs, and the path after Q.
    ASSERT_EQ(objects.GetCount(), 3u);
    EXPECT_EQ(objects.GetItem(0)->GetKind(), kContentTextBlock);
    EXPECT_EQ(objects.GetItem(2)->GetKind(), kContentPath);
    // The group held only the rectangle: tidying made the rectangle the object, clipped by the glyphs.
    IContentObject* clipped = objects.GetItem(1);
    EXPECT_EQ(clipped->GetKind(), kContentPath);
    ASSERT_NE(clipped->GetClip(), nullptr);
    auto* glyphs = dynamic_cast<IGroup*>(clipped->GetClip());
    ASSERT_NE(glyphs, nullptr);
    ASSERT_EQ(glyphs->GetObjects()->GetCount(), 1u);
    EXPECT_EQ(glyphs->GetObjects()->GetItem(0)->GetKind(), kContentTextBlock);

    const std::string written = Rewritten();
    EXPECT_NE(written.find("3 Tr(Clip)Tj ET q BT"), std::string::npos) << written;
    EXPECT_NE(written.find("7 Tr(Clip)Tj ET"), std::string::npos) << written;
}

TEST_F(TextBuilding, TextShownOutsideATextObjectIsKeptInPlace) {
    // As readers show it: under the text matrix in force, before what is drawn after it.
    Load("/F1 12 Tf 1 0 0 1 10 20 Tm (ab) Tj (cd) Tj q 0 0 5 5 re f Q 1 0 0 1 50 20 Tm [(ef)] TJ");
    IContentObjectCollection& objects = *m_page->GetObjects();
    ASSERT_EQ(objects.GetCount(), 3u);
    EXPECT_EQ(TextOf(Block(0)), L"abcd");
    EXPECT_EQ(objects.GetItem(1)->GetKind(), kContentPath);
    EXPECT_EQ(TextOf(Block(2)), L"ef");
    const std::string written = Rewritten();
    EXPECT_NE(written.find("1 0 0 1 10 20 Tm/F1 12 Tf 0 g(abcd)Tj ET"), std::string::npos) << written;
    EXPECT_NE(written.find("h f BT 1 0 0 1 50 20 Tm 0 g(ef)Tj ET"), std::string::npos) << written;
}

TEST_F(TextBuilding, AType3FontWhoseGlyphsUseThePageResourcesKeepsThem) {
    // The glyph shows text in a font of the page, which the written page no longer names.
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("BT /T3 10 Tf (a) Tj ET", "/Font << /T3 5 0 R /F2 7 0 R >>")
            .Object(5,
                    "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                    "/CharProcs << /a 6 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 "
                    "/Widths [1000] >>")
            .Stream(6, "", "1000 0 d0 BT /F2 1000 Tf (x) Tj ET")
            .Object(7, kHelveticaFont));
    m_page = new CPage();
    m_page->LoadFromPage(document.get(), 0, 0, nullptr);
    m_page->SaveToPage(document.get(), 0);
    auto* font = Testing::LoadAs<PDF::CPDFDictionary>(*document, 5);
    ASSERT_NE(font, nullptr);
    const PDF::CPDFDictionary* resources = font->GetDictionary("Resources");
    ASSERT_NE(resources, nullptr);
    const PDF::CPDFDictionary* fonts = resources->GetDictionary("Font");
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(PDF::CPDFObject::Resolve(fonts->Get("F2")), Testing::LoadObject(*document, 7));
}

TEST_F(TextBuilding, CodesOfACompositeFontAreAsLongAsItsCMapReadsThem) {
    // Codes of one byte below 0x80 and of two from 0x8140, as in the Shift-JIS CMaps.
    const std::string cmap = Testing::StreamText(
        "/Type /CMap /CMapName /Mixed /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>",
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Mixed def /CMapType 1 def "
        "2 begincodespacerange <00> <7F> <8140> <9FFC> endcodespacerange "
        "2 begincidrange <00> <7F> 0 <8140> <9FFC> 200 endcidrange endcmap "
        "CMapName currentdict /CMap defineresource pop end end");
    const std::string toUnicode = Testing::StreamText(
        "",
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <00> <FFFF> "
        "endcodespacerange 3 beginbfchar <20> <0020> <61> <0061> <82A0> <3042> endbfchar endcmap end end");
    const auto document = OpenWithCompositeFont("BT /F1 10 Tf 4 Tw <612082a0> Tj ET", cmap, toUnicode);
    ITextEx& block = Block(0);
    EXPECT_EQ(TextOf(block), L"a \u3042");
    ASSERT_EQ(block.GetLength(), 3);
    EXPECT_EQ(block.GetCharCode(0), 0x61);
    // A space of one byte is widened by the word spacing, as in any font.
    EXPECT_EQ(block.GetCharFlags(1), kCharWordSpace);
    EXPECT_EQ(block.GetCharCode(2), 0xA082);
    m_page->SaveToPage(document.get(), 0);
    const std::string written = Squeezed(PDF::AsText(document->GetPageAt(0)->GetLoadedContent().Write()));
    // The same three codes in one string, one, one and two bytes long.
    EXPECT_NE(written.find("4 Tw 0 g(a \x82\xa0)Tj ET"), std::string::npos);
}

TEST_F(TextBuilding, CodesOfThreeAndFourBytesAreKeptAndWrittenBackAsTheyStand) {
    // The code space of the UTF-8 CMaps: one to four bytes. E0 E0 E0 begins a code of three bytes and lies in no
    // range: it is kept as it stands too.
    const std::string cmap = Testing::StreamText(
        "/Type /CMap /CMapName /Utf8 /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>",
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Utf8 def /CMapType 1 def "
        "4 begincodespacerange <00> <7F> <C080> <DFBF> <E08080> <EFBFBF> <F0808080> <F7BFBFBF> endcodespacerange "
        "4 begincidchar <61> 1 <C3A9> 2 <E38182> 3 <F09F9880> 4 endcidchar endcmap "
        "CMapName currentdict /CMap defineresource pop end end");
    const std::string toUnicode = Testing::StreamText(
        "",
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 4 begincodespacerange <00> <7F> <C080> <DFBF> "
        "<E08080> <EFBFBF> <F0808080> <F7BFBFBF> endcodespacerange 4 beginbfchar <61> <0061> <C3A9> <00E9> "
        "<E38182> <3042> <F09F9880> <D83DDE00> endbfchar endcmap end end");
    const auto document =
        OpenWithCompositeFont("BT /F1 10 Tf <61C3A9E38182F09F9880E38182E0E0E061> Tj ET", cmap, toUnicode);
    ITextEx& block = Block(0);
    ASSERT_EQ(block.GetLength(), 7);
    EXPECT_EQ(TextOf(block).substr(0, 3), L"a\u00E9\u3042");
    EXPECT_EQ(block.GetCharCode(0), 0x61);
    EXPECT_EQ(block.GetCharCode(1), 0xA9C3);
    // The same code has the same stand-in, and each code one of its own.
    EXPECT_EQ(block.GetCharCode(2), block.GetCharCode(4));
    EXPECT_NE(block.GetCharCode(2), block.GetCharCode(3));
    EXPECT_NE(block.GetCharCode(2), block.GetCharCode(5));
    m_page->SaveToPage(document.get(), 0);
    const std::string written = Squeezed(PDF::AsText(document->GetPageAt(0)->GetLoadedContent().Write()));
    EXPECT_NE(written.find("(a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80\xE3\x81\x82\xE0\xE0\xE0"
                           "a)Tj"),
              std::string::npos)
        << written;
}

TEST_F(TextBuilding, TwoByteStringsThatEndInTheMiddleOfACodeAreRefused) {
    constexpr std::string_view kIdentity =
        "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H /DescendantFonts [<< /Type /Font "
        "/Subtype /CIDFontType2 /BaseFont /X /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
        "/Supplement 0 >> >>] >>";
    const auto whole =
        Testing::OpenDocument(PdfBuilder::OnePage("BT /F1 10 Tf <00410042> Tj ET", kHelvetica).Object(5, kIdentity));
    m_page = new CPage();
    m_page->LoadFromPage(whole.get(), 0, 0, nullptr);
    ASSERT_EQ(m_page->GetObjects()->GetCount(), 1u);
    EXPECT_EQ(Block(0).GetLength(), 2);
    EXPECT_EQ(Block(0).GetCharCode(0), 0x4100);

    const auto odd =
        Testing::OpenDocument(PdfBuilder::OnePage("BT /F1 10 Tf <004100> Tj ET", kHelvetica).Object(5, kIdentity));
    auto* refused = new CPage();
    EXPECT_THROW(refused->LoadFromPage(odd.get(), 0, 0, nullptr), IExceptionInvalidUse);
    refused->DeleteIfUnreferenced();
}

TEST_F(TextBuilding, AStyleMatrixIsUndoneAfterItsRunOrTheRunIsHiddenWhenItCannotBe) {
    // A cm inside a text object stays in force after ET: one that flattens everything would hide the square too.
    const struct {
        Gdiplus::REAL scale;
        std::string_view text;
    } cases[] = {
        {2, "0 g 2 0 0 2 0 0 cm(a)Tj .5 0 0 .5 0 0 cm ET 0 0 1 rg 0 0 m"},
        {0, "/F1 12 Tf 3 Tr(a)Tj ET 0 0 1 rg 0 0 m"},
    };
    for (const auto& c : cases) {
        Load("BT /F1 12 Tf (a) Tj ET 0 0 1 rg 0 0 10 10 re f");
        const Gdiplus::Matrix matrix(c.scale, 0, 0, c.scale, 0, 0);
        Block(0).GetStyle(0)->SetMatrix(&matrix);
        const std::string written = Rewritten();
        EXPECT_NE(written.find(c.text), std::string::npos) << written;
        m_page->DeleteIfUnreferenced();
        m_page = nullptr;
    }
}

TEST_F(TextBuilding, LineBreaksAndTabsGoIntoABlockWhosePageFontHasNoCodesForThem) {
    // They are kept as marks of the records, not as codes of the font, which in Helvetica has none for them.
    Load("BT /F1 12 Tf (ab) Tj ET");
    ITextEx& block = Block(0);
    block.InsertLineBreak(1);
    EXPECT_TRUE(block.InsertText(3, L"\tc", nullptr));
    EXPECT_EQ(TextOf(block), L"a\nb\tc");
    EXPECT_EQ(block.GetCharFlags(1), kCharLineBreak);
    EXPECT_EQ(block.GetCharFlags(3), kCharTab);
    // What the font cannot show is still refused, with a line break or without.
    EXPECT_FALSE(block.InsertText(0, L"\u0416\n", nullptr));
    EXPECT_EQ(block.GetLength(), 5);
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
