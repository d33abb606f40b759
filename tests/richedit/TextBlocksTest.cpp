/*
 * Drives text blocks and text styles through their whole life: made by the library, edited with
 * undo, written as content operators, loaded from a page, saved, drawn and turned into a clip
 * path. Written results are checked as operator strings, drawn ones by counting dark pixels on a
 * white bitmap. Expected numbers come from the default style, Arial at 10 points with a leading of
 * 12, or from font metrics. Blocks made without a collection are held by the test, while those
 * made in a page's collection go with the page. Undo is tested only where an undo stack is put in
 * force before the edits that it is to record.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/RichEditText.h>

#include "fonts/Font.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "fonts/system/GdiFont.h"
#include "objects/Dictionary.h"
#include "objects/streams/MemoryStream.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"
#include "richedit/Brush.h"
#include "richedit/FontStream.h"
#include "richedit/Library.h"
#include "richedit/Page.h"
#include "richedit/PaintFixtures.h"
#include "richedit/TextBlock.h"
#include "richedit/TextStyle.h"
#include "support/ScratchFolder.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using namespace Testing;
using namespace std::string_view_literals;
using ::Testing::PdfBuilder;

// The returned BSTR belongs to the caller, so it is freed here after its characters are copied.
// The length comes from SysStringLen, so a null character inside the text would not cut the copy
// short.
std::wstring TextOf(IText& block) {
    BSTR text = block.GetText();
    std::wstring copy(text, SysStringLen(text));
    SysFreeString(text);
    return copy;
}

// The result is a copy of the bytes, made while the stream that holds them still exists.
std::string Saved(PDF::CPDFDocument& document) {
    PDF::DOM::Tools::CMemoryStream output;
    document.SaveDocument(output, nullptr, PDF::FileKind::Pdf);
    const PDF::ByteSpan bytes = output.GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

// The writer and the state belong to the pass, so blocks written through the same pass share them,
// and a second write can reuse the font resource of the first.
void Write(ITextEx* block, WritePass& pass) {
    AsContentTools(block)->WriteContent(pass.GetWriter(), pass.GetState());
}

// Line feeds become spaces, then a space is dropped at the start or after another space, so "\n a
// \n b" gives "a b". Null bytes pass through, which the two-byte codes in the expected strings
// need.
std::string Squeezed(const std::string& text) {
    std::string result;
    for (const char c : text) {
        const char shown = c == '\n' ? ' ' : c;
        if (shown != ' ' || (!result.empty() && result.back() != ' ')) result.push_back(shown);
    }
    return result;
}

class TextBlocks : public ::testing::Test {
protected:
    // Without a collection no page owns the block, so callers wrap the result in Held.
    ITextEx* NewBlock() {
        return dynamic_cast<ITextEx*>(CRELibrary::Get().CreateContentObject(kContentTextBlock, nullptr));
    }

    // As a member of the fixture it is started before the test body and ended after it, so GDI+ is
    // running while the body's matrices, bitmaps and paths exist.
    Win::GdiPlusSession m_gdiplus;
};

TEST_F(TextBlocks, NewStylesAndBlocksHaveTheirDefaults) {
    Held<ITextStyleEx> style(CRELibrary::Get().CreateTextStyle());
    BSTR name = style->GetFontName();
    EXPECT_STREQ(name, L"Arial");
    SysFreeString(name);
    EXPECT_EQ(style->GetSize(), 10);
    EXPECT_EQ(style->GetLeading(), 12);
    EXPECT_EQ(style->GetWeight(), 400);
    EXPECT_FALSE(style->GetItalic());
    EXPECT_EQ(style->GetHorizontalScale(), 1);
    EXPECT_EQ(style->GetGlyphIndex(L'A'), 0);
    // The order matters: setting the size also resets the leading to 1.2 times the size, so the 30
    // is lost and 20 × 1.2 = 24 remains.
    style->SetLeading(30);
    style->SetSize(20);
    EXPECT_EQ(style->GetLeading(), 24);

    // A half-transparent brush gives the layout its colour with alpha 0.5 × 255 + 0.5, cut to 128.
    const uint32_t color = 0xFF336699;
    const Counted<IBrush> brush(CRELibrary::Get().CreateBrush(kBrushSolid));
    static_cast<ISolidBrush*>(brush.Get())->SetColor(&color);
    brush.Get()->SetOpacity(0.5);
    style->SetBrush(brush.Get());
    EXPECT_EQ(AsEditorStyle(style.Get())->color, 0x80336699u);

    EXPECT_THROW(CRELibrary::Get().CreateContentObject(3, nullptr), IExceptionInvalidUse);
    Held<ITextEx> block(NewBlock());
    EXPECT_EQ(block->GetKind(), kContentTextBlock);
    EXPECT_EQ(block->GetLength(), 0);
    // The valid indexes end before the length, so an empty block has none, not even 0.
    EXPECT_THROW(block->GetChar(0), IExceptionOutOfRange);
    EXPECT_THROW(block->InsertText(0, nullptr, nullptr), IExceptionBadPtr);
    EXPECT_THROW(block->SetStyle(0, 1, nullptr), IExceptionBadPtr);
    // Position 0 equals the length of the empty block and passes the range check; position 1 lies
    // beyond it.
    EXPECT_THROW(block->SetStyle(1, 1, style.Get()), IExceptionOutOfRange);
}

TEST_F(TextBlocks, EditsAreUndoneExactly) {
    Held<ITextEx> block(NewBlock());
    Held<ITextStyleEx> bold(CRELibrary::Get().CreateTextStyleWith(L"Arial", 14, PDF_Color{}, 700, false));
    // Must exist before the first edit, as the counts below include each edit from AppendText on.
    ActiveUndo undo;
    ASSERT_TRUE(block->AppendText(L"Hello world", nullptr));
    // The second argument is a count, not an end: six characters from index 5 are " world".
    block->DeleteText(5, 6);
    EXPECT_EQ(TextOf(*block.Get()), L"Hello");
    block->SetStyle(0, 2, bold.Get());
    EXPECT_EQ(block->GetStyle(1), bold.Get());
    // At the end of a block with text, a style changes nothing but is still recorded.
    block->SetStyle(block->GetLength(), 1, bold.Get());
    block->SetChar(0, L'J');
    block->SetCharSpacing(1, 0.5);
    // One record for each call: append, delete, style, style at the end, character, spacing.
    EXPECT_EQ(undo.Stack().GetCount(), 6u);

    // Takes back the spacing, the J and the style at the end, newest first. The bold style of the
    // first two characters is the fourth record from the top and has to survive.
    undo.Stack().Undo(3);
    EXPECT_EQ(TextOf(*block.Get()), L"Hello");
    EXPECT_EQ(block->GetCharSpacing(1), 0);
    EXPECT_EQ(block->GetStyle(1), bold.Get());
    undo.Stack().Undo(1);
    EXPECT_NE(block->GetStyle(1), bold.Get());
    // The deleted " world" returns, and the undo after it removes the appended text itself.
    undo.Stack().Undo(1);
    EXPECT_EQ(TextOf(*block.Get()), L"Hello world");
    undo.Stack().Undo(1);
    EXPECT_EQ(block->GetLength(), 0);
}

TEST_F(TextBlocks, ARunIsOneShowAndSpacingBecomesAnAdjustment) {
    const auto document = ::Testing::OpenDocument(PdfBuilder::OnePage());
    Held<ITextEx> block(NewBlock());
    block->AppendText(L"AB", nullptr);
    // The codes of the default style are the characters themselves.
    EXPECT_EQ(block->GetCharCode(1), L'B');
    block->InsertLineBreak(2);
    block->AppendText(L"C", nullptr);
    {
        WritePass pass(*document);
        Write(block.Get(), pass);
        Write(block.Get(), pass);
        const std::string text = Squeezed(pass.Text());
        // Two-byte codes, low byte first, for the document's font of the Windows face; written twice with
        // one font resource.
        EXPECT_NE(text.find("BT 1 0 0 1 0 0 Tm"), std::string::npos) << text;
        // The sv suffix is needed because the literal holds null bytes: as a plain C string the
        // search would stop after "(A". The move of -12 is the leading of the default style.
        EXPECT_NE(text.find("(A\0B\0)Tj 0 -12 Td(C\0)Tj ET"sv), std::string::npos) << text;
        EXPECT_EQ(text.find(" Tr"), std::string::npos) << text;
        EXPECT_EQ(text.find(" Tf", text.find(" Tf") + 1), std::string::npos) << text;
    }
    // Spacing is in ems and TJ adjustments are in thousandths that are subtracted, so 0.1 is
    // written as -100 between A and B.
    block->SetCharSpacing(0, 0.1);
    WritePass pass(*document);
    Write(block.Get(), pass);
    EXPECT_NE(pass.Text().find("[(A\0) -100"sv), std::string::npos) << pass.Text();
}

TEST_F(TextBlocks, PensAndBrushesChooseTheRenderMode) {
    const auto document = ::Testing::OpenDocument(PdfBuilder::OnePage());
    Held<ITextEx> block(NewBlock());
    block->AppendText(L"x", nullptr);
    ITextStyle* style = block->GetStyle(0);
    const Counted<IPen> pen(CRELibrary::Get().CreatePenWith(PDF_Color{}, 1));
    style->SetPen(pen.Get());
    // The pen alone would leave the default brush in place, and both together mean fill and
    // stroke. Only without a brush is the mode 1, and with neither it is 3.
    style->SetBrush(nullptr);
    WritePass stroked(*document);
    Write(block.Get(), stroked);
    EXPECT_NE(stroked.Text().find("1 Tr"), std::string::npos) << stroked.Text();
    style->SetPen(nullptr);
    WritePass invisible(*document);
    Write(block.Get(), invisible);
    EXPECT_NE(invisible.Text().find("3 Tr"), std::string::npos) << invisible.Text();
}

TEST_F(TextBlocks, FontStreamCodesAreWrittenBigEndian) {
    PDF::DOM::Tools::CMemoryStream program;
    {
        const Win::UniqueDC dc(CreateCompatibleDC(nullptr));
        LOGFONTW logFont{};
        logFont.lfWeight = FW_NORMAL;
        // At most 31 characters are copied, and copy adds no terminator: the zeroed structure
        // supplies it.
        std::wstring_view(L"DejaVu Sans").copy(logFont.lfFaceName, LF_FACESIZE - 1);
        const Win::UniqueFont handle(CreateFontIndirectW(&logFont));
        // Declared after the font so that it is destroyed first, as GDI does not allow a font to
        // be deleted while it is selected. The font reader below takes whatever font the DC has
        // selected.
        const Win::SelectedObject selection(dc.Get(), handle.Get());
        PDF::SfntFont font;
        font.ReadWholeFontFromDC(dc.Get());
        ASSERT_TRUE(font.WriteToStream(program));
    }
    const Counted<IFontStream> stream(CRELibrary::Get().CreateFontStream(false));
    stream.Get()->Load(&program);
    Held<ITextEx> block(NewBlock());
    block->AppendText(L"A", nullptr);
    auto* style = static_cast<ITextStyleEx*>(block->GetStyle(0));
    style->SetFontStream(stream.Get());
    // The character that was there takes the stream's code too.
    EXPECT_EQ(block->GetCharCode(0), 0x4100);
    EXPECT_EQ(TextOf(*block.Get()), L"A");
    EXPECT_GT(style->GetCharWidth(0x4100), 0.5);

    const auto document = ::Testing::OpenDocument(PdfBuilder::OnePage());
    {
        WritePass pass(*document);
        Write(block.Get(), pass);
        EXPECT_NE(pass.Text().find("(\0A)Tj"sv), std::string::npos) << pass.Text();
    }
    // A stream that holds no font gives none: the text is shown with the Windows font instead of being lost.
    PDF::DOM::Tools::CMemoryStream empty;
    stream.Get()->Load(&empty);
    WritePass pass(*document);
    Write(block.Get(), pass);
    EXPECT_NE(pass.Text().find("(A\0)Tj"sv), std::string::npos) << pass.Text();
}

TEST_F(TextBlocks, ANewFaceGivesTheTextOfAPageFontNewCodes) {
    // WinAnsi's code 0x80 is the euro sign, which Unicode puts at 0x20AC.
    const auto document = ::Testing::OpenDocument(
        PdfBuilder::OnePage("BT /F1 10 Tf <8041> Tj ET", "/Font << /F1 5 0 R >>")
            .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    auto* page = new CPage();
    page->LoadFromPage(document.get(), 0, 0, nullptr);
    // The block belongs to the page, so the reference is good only until the page is deleted at
    // the end.
    auto& block = *dynamic_cast<ITextEx*>(page->GetObjects()->GetItem(0));
    EXPECT_EQ(TextOf(block), L"\u20ACA");
    EXPECT_EQ(block.GetCharCode(0), 0x80);
    ITextStyle* style = block.GetStyle(0);
    // Created after loading, so the count starts at zero with the edits made below.
    ActiveUndo undo;
    // The page's font has no code for a Cyrillic letter: nothing is inserted, nothing recorded.
    EXPECT_FALSE(block.InsertText(1, L"\u0416", nullptr));
    EXPECT_EQ(TextOf(block), L"\u20ACA");
    EXPECT_EQ(undo.Stack().GetCount(), 0u);
    // The face that the style shows already: still given up, as the page's font goes.
    style->SetFaceName(L"Arial");
    EXPECT_EQ(undo.Stack().GetCount(), 1u);
    // The page's font is gone by now and the face is the same, so nothing changes and nothing is
    // recorded.
    style->SetFaceName(L"Arial");
    EXPECT_EQ(undo.Stack().GetCount(), 1u);
    EXPECT_EQ(AsEditorStyle(style)->GetEngineFont(), nullptr);
    // The code moves from WinAnsi's 0x80 to the Unicode value, while the text read back stays the
    // same.
    EXPECT_EQ(block.GetCharCode(0), 0x20AC);
    EXPECT_EQ(TextOf(block), L"\u20ACA");
    ASSERT_TRUE(block.AppendText(L"\u0416", nullptr));
    EXPECT_EQ(block.GetCharCode(2), 0x0416);
    page->DeleteIfUnreferenced();
}

TEST_F(TextBlocks, NewTextOfAnyScriptReadsBackFromTheSavedFile) {
    const auto document = ::Testing::OpenDocument(PdfBuilder::OnePage());
    auto* page = new CPage();
    page->LoadFromPage(document.get(), 0, 0, nullptr);
    // Created in the page's collection, so the page owns it and no Held is used. It must not be
    // touched once the page is released.
    auto* block = dynamic_cast<ITextEx*>(CRELibrary::Get().CreateContentObject(kContentTextBlock, page->GetObjects()));
    const wchar_t* const text = L"Grüße, Привет, Γειά";
    ASSERT_TRUE(block->AppendText(text, nullptr));
    Gdiplus::Matrix place(1, 0, 0, 1, 20, 100);
    block->SetTextMatrix(&place);
    page->SaveToPage(document.get(), 0);
    page->DeleteIfUnreferenced();

    ::Testing::ScratchFolder folder;
    folder.Write("text.pdf", Saved(*document));
    // The tool sees nothing but the saved bytes, so the file itself has to carry what turns the
    // codes back into characters.
    const std::string found = folder.Output("pdftotext text.pdf -");
    EXPECT_NE(found.find("Grüße, Привет, Γειά"), std::string::npos) << found;
}

TEST_F(TextBlocks, TextIsDrawnAndClipsWithItsGlyphs) {
    Held<ITextEx> block(NewBlock());
    Held<ITextStyleEx> style(CRELibrary::Get().CreateTextStyleWith(L"Arial", 40, PDF_Color{}, 400, false));
    block->AppendText(L"HI", style.Get());
    Gdiplus::Matrix place(1, 0, 0, 1, 5, 10);
    block->SetTextMatrix(&place);
    // Each call draws on a fresh white bitmap, so the second count holds no ink from the first.
    // Red alone is enough to tell dark text from white.
    auto darkPixels = [&] {
        Gdiplus::Bitmap bitmap(100, 60, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        block->Draw(&graphics, 0);
        int dark = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) {
                Gdiplus::Color pixel;
                bitmap.GetPixel(x, y, &pixel);
                dark += pixel.GetR() < 128;
            }
        return dark;
    };
    EXPECT_GT(darkPixels(), 100);
    // With a pen the outlines are stroked rather than shown as text.
    const Counted<IPen> pen(CRELibrary::Get().CreatePenWith(PDF_Color{}, 2));
    style->SetPen(pen.Get());
    // With the brush gone, the ink counted next can come only from the pen.
    style->SetBrush(nullptr);
    EXPECT_GT(darkPixels(), 100);

    Gdiplus::GraphicsPath clip(Gdiplus::FillModeWinding);
    AsContentTools(block.Get())->AddToClipPath(clip);
    // Two plain boxes would have 4 + 4 = 8 points, so more than that means real glyph outlines.
    ASSERT_GT(clip.GetPointCount(), 8);
    Gdiplus::RectF bounds;
    clip.GetBounds(&bounds);
    EXPECT_NEAR(bounds.X, 5 + 40 * 0.08, 4);  // H's stem starts a little after the origin
    EXPECT_GT(bounds.Height, 20);
}

/// A Type 1 font installed for the process, as an installer lists it under the registry key of Type 1 fonts. The
/// system may know the face already, when adding it again fails.
class InstalledType1Font {
public:
    // Adding the font and listing it succeed or fail separately, and each result is remembered so
    // that the destructor undoes just what was done.
    InstalledType1Font(const std::wstring& face, const std::wstring& program) : m_face(face), m_program(program) {
        m_added = AddFontResourceExW(m_program.c_str(), FR_PRIVATE, nullptr) > 0;
        // A REG_MULTI_SZ value ends with two nulls: one is appended here, the other is the
        // string's own terminator, counted by the + 1 below. A path of 5 characters is thus
        // written as 7.
        const std::wstring files = m_program + L'\0';
        m_listed =
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, m_key.Put(), nullptr) ==
                ERROR_SUCCESS &&
            RegSetValueExW(m_key.Get(), m_face.c_str(), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(files.c_str()),
                           static_cast<DWORD>((files.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    // The body runs before the members are destroyed, so the key is still open for the deletion.
    // The flags given for removal must match those used for adding.
    ~InstalledType1Font() {
        if (m_listed) RegDeleteValueW(m_key.Get(), m_face.c_str());
        if (m_added) RemoveFontResourceExW(m_program.c_str(), FR_PRIVATE, nullptr);
    }
    // A copy would take the font and its registry value away a second time.
    InstalledType1Font(const InstalledType1Font&) = delete;
    InstalledType1Font& operator=(const InstalledType1Font&) = delete;

    // Whether the font was added is not asked, as the face may have been known before; what counts
    // is the listing and that the face resolves to PostScript outlines.
    bool IsInstalled() const {
        LOGFONTW logFont{};
        PDF::SetFaceName(logFont, m_face);
        logFont.lfWeight = FW_NORMAL;
        return m_listed && PDF::IsPostScriptOutlineFont(logFont);
    }

private:
    static constexpr const wchar_t* kKey =
        L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Type 1 Installer\\Type 1 Fonts";
    std::wstring m_face;
    std::wstring m_program;
    Win::UniqueRegistryKey m_key;
    bool m_added = false;
    bool m_listed = false;
};

TEST_F(TextBlocks, AWindowsFontWithPostScriptOutlinesShowsTheGlyphsOfItsType1Program) {
    ::Testing::ScratchFolder folder;
    const std::wstring program =
        folder.Write("c059.pfb", folder.Output("cat /usr/share/fonts/X11/Type1/C059-Roman.pfb"));
    // Declared after the folder, so the font is removed before the folder that holds its program
    // goes.
    const InstalledType1Font installed(L"C059", program);
    ASSERT_TRUE(installed.IsInstalled());

    Held<ITextEx> block(NewBlock());
    Held<ITextStyleEx> style(CRELibrary::Get().CreateTextStyleWith(L"C059", 40, PDF_Color{}, 400, false));
    block->AppendText(L"HI", style.Get());
    Gdiplus::Matrix place(1, 0, 0, 1, 5, 10);
    block->SetTextMatrix(&place);
    // The boxes of H (29 0 804 722) and I (38 0 369 722, after H's 833) in the font's metrics, at 40 points.
    Gdiplus::GraphicsPath clip(Gdiplus::FillModeWinding);
    AsContentTools(block.Get())->AddToClipPath(clip);
    Gdiplus::RectF bounds;
    clip.GetBounds(&bounds);
    // At 40 points a font unit is 40 / 1000 = 0.04: H's left edge 29 gives 1.16, its advance 833
    // gives 33.32, I's right edge 369 gives 14.76 and the height 722 gives 28.88.
    EXPECT_NEAR(bounds.X, 5 + 1.16, 0.05);
    EXPECT_NEAR(bounds.GetRight(), 5 + 33.32 + 14.76, 0.5);
    EXPECT_NEAR(bounds.Y, 10, 0.05);
    EXPECT_NEAR(bounds.GetBottom(), 10 + 28.88, 0.05);

    // Drawn, the glyphs are those outlines: ink inside H's box, none in the gap between H and I.
    Gdiplus::Bitmap bitmap(60, 50, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        block->Draw(&graphics, 0);
    }
    const auto dark = [&](int left, int right) {
        int count = 0;
        // Rows 12 to 36 lie inside the glyphs' height, which runs from 10 to 38.88.
        for (int y = 12; y < 37; ++y)
            for (int x = left; x < right; ++x) {
                Gdiplus::Color pixel;
                bitmap.GetPixel(x, y, &pixel);
                count += pixel.GetR() < 128;
            }
        return count;
    };
    EXPECT_GT(dark(7, 37), 100);
    EXPECT_EQ(dark(38, 39), 0);
}

TEST_F(TextBlocks, APageCountsCharactersOverItsBlocks) {
    Held<IPageEx> page(CRELibrary::Get().CreatePage(100, 100));
    IContentObjectCollection& objects = *page->GetObjects();
    dynamic_cast<ITextEx*>(CRELibrary::Get().CreateContentObject(kContentTextBlock, &objects))
        ->AppendText(L"abc", nullptr);
    // The second block lies inside a group, which the count enters.
    auto* group = dynamic_cast<IGroup*>(CRELibrary::Get().CreateContentObject(kContentGroup, &objects));
    dynamic_cast<ITextEx*>(CRELibrary::Get().CreateContentObject(kContentTextBlock, group->GetObjects()))
        ->AppendText(L"defg", nullptr);
    struct Case {
        int32_t start;
        int32_t end;
        const wchar_t* text;
    };
    // Indexes run on across the blocks with nothing between them, and the end is exclusive: 2 to 5
    // takes c from the first block and d and e from the second. An end of -1 means the end of the
    // text. A start equal to the count of 7, or an end before the start, gives an empty string
    // rather than an exception.
    for (const Case& c :
         {Case{2, 5, L"cde"}, Case{0, -1, L"abcdefg"}, Case{4, -1, L"efg"}, Case{7, -1, L""}, Case{4, 2, L""}}) {
        BSTR text = page->GetText(c.start, c.end, 0);
        EXPECT_STREQ(text, c.text) << c.start << " " << c.end;
        SysFreeString(text);
    }
    EXPECT_THROW(page->GetTextQuads(0, -1, nullptr, nullptr), IExceptionBadPtr);
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
