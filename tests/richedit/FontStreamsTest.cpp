/*
 * Checks a font stream against the real program of an installed font: glyph lookup, the character
 * map laid over it, undo of a load, saving, cloning and the PDF font made for a document. The
 * fixture reads the program into memory before each test, and the tests load it into a new stream.
 * Most calls go through the interface, with a cast to the concrete class for outlines, validity
 * and the PDF font.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>

#include "fonts/Font.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "objects/Dictionary.h"
#include "objects/streams/MemoryStream.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"
#include "richedit/FontStream.h"
#include "richedit/PaintFixtures.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using namespace Testing;
using ::Testing::PdfBuilder;

/// The whole program of an installed font, as a file in memory.
void WriteInstalledFont(const wchar_t* face, PDF::DOM::Tools::CMemoryStream& stream) {
    const Win::UniqueDC dc(CreateCompatibleDC(nullptr));
    LOGFONTW logFont{};
    logFont.lfWeight = FW_NORMAL;
    // Copies at most LF_FACESIZE - 1 characters into the zeroed structure, so the name stays
    // null-terminated.
    std::wstring_view(face).copy(logFont.lfFaceName, LF_FACESIZE - 1);
    const Win::UniqueFont handle(CreateFontIndirectW(&logFont));
    // The font must be selected before its program can be read from the device context. Declared
    // last of the three handles, the selection also ends first, before the font is deleted.
    const Win::SelectedObject selection(dc.Get(), handle.Get());
    PDF::SfntFont font;
    font.ReadWholeFontFromDC(dc.Get());
    // A fatal assertion needs a void function and returns only from this one. Since SetUp makes
    // the call, a failure still keeps the test body from running.
    ASSERT_TRUE(font.WriteToStream(stream));
}

class FontStreams : public ::testing::Test {
protected:
    void SetUp() override { WriteInstalledFont(L"DejaVu Sans", program); }

    Win::GdiPlusSession gdiplus;
    PDF::DOM::Tools::CMemoryStream program;
};

TEST_F(FontStreams, NewStreamHasNoGlyphs) {
    Held<IFontStream> stream(new CFontStream(false));
    // Without a program, lookups answer 0 or null and do not throw, but loading from a null
    // pointer does.
    EXPECT_EQ(stream->GetAdvance(L'A'), 0);
    EXPECT_EQ(stream->GetGlyphIndex(L'A'), 0);
    EXPECT_EQ(stream->GetGdiplusFont(), nullptr);
    EXPECT_THROW(stream->Load(nullptr), IExceptionBadPtr);
}

TEST_F(FontStreams, MapOverridesMetricsButNotOutlines) {
    Held<IFontStream> stream(new CFontStream(false));
    ASSERT_EQ(stream->Load(&program), S_OK);
    const uint16_t a = stream->GetGlyphIndex(L'A');
    // Glyph 0 stands for a missing character, so the comparisons below need a real glyph here.
    ASSERT_NE(a, 0);
    EXPECT_GT(stream->GetAdvance(L'A'), 0.5);
    EXPECT_NE(stream->GetGdiplusFont(), nullptr);

    const uint16_t i = stream->GetGlyphIndex(L'i');
    stream->SetMappedGlyph(L'A', i);
    bool mapped = false;
    EXPECT_EQ(stream->GetMappedGlyph(L'A', &mapped), i);
    EXPECT_TRUE(mapped);
    EXPECT_EQ(stream->GetAdvance(L'A'), stream->GetAdvance(L'i'));
    // Only the flag matters here: B has no entry in the map, so it must be reset to false.
    stream->GetMappedGlyph(L'B', &mapped);
    EXPECT_FALSE(mapped);

    // The outline of a stored code (the character byte-swapped) is still the program's own 'A'.
    auto* font = static_cast<CFontStream*>(stream.Get());
    Gdiplus::GraphicsPath outline;
    // The code for 'A', 0x0041, is passed as 0x4100.
    ASSERT_EQ(font->GetOutline(SwapBytes(L'A'), &outline), OutlineResult::Made);
    Gdiplus::RectF box;
    outline.GetBounds(&box);
    EXPECT_GT(box.Width, 0.5);  // an i is far narrower

    stream->ClearMap();
    // With the map cleared, the lookup falls back to the program's own glyph. The flag pointer may
    // be null.
    EXPECT_EQ(stream->GetMappedGlyph(L'A', nullptr), a);
}

TEST_F(FontStreams, UndoingALoadKeepsTheMap) {
    Held<IFontStream> stream(new CFontStream(false));
    stream->Load(&program);
    const uint16_t a = stream->GetGlyphIndex(L'A');
    stream->SetMappedGlyph(L'B', 3);
    PDF::DOM::Tools::CMemoryStream empty;
    {
        // Created after the first load and the map entry, so the load of the empty stream is the
        // one step there is to take back.
        ActiveUndo undo;
        stream->Load(&empty);
        // An empty program is not refused with an exception: the stream just becomes invalid and
        // its advances drop to 0.
        EXPECT_FALSE(static_cast<CFontStream*>(stream.Get())->IsValid());
        EXPECT_EQ(stream->GetAdvance(L'A'), 0);
        undo.Stack().Undo(1);
    }
    EXPECT_EQ(stream->GetGlyphIndex(L'A'), a);
    EXPECT_EQ(stream->GetMappedGlyph(L'B', nullptr), 3);

    // Saved and read again, the program is the same.
    PDF::DOM::Tools::CMemoryStream saved;
    ASSERT_EQ(stream->Save(&saved), S_OK);
    Held<IFontStream> copy(new CFontStream(false));
    copy->Load(&saved);
    EXPECT_EQ(copy->GetGlyphIndex(L'A'), a);
    // A clone carries the map as well as the program.
    Held<IFontStream> clone(stream->Clone());
    EXPECT_EQ(clone->GetMappedGlyph(L'B', nullptr), 3);
}

TEST_F(FontStreams, FontForADocumentIsCompleteFromTheStart) {
    const auto document = ::Testing::OpenDocument(PdfBuilder::OnePage());
    Held<IFontStream> stream(new CFontStream(false));
    auto* font = static_cast<CFontStream*>(stream.Get());
    // Without a program there is nothing to make a font of.
    EXPECT_EQ(font->GetPdfFont(document.get()), nullptr);

    stream->Load(&program);
    PDF::CPDFFont* pdfFont = font->GetPdfFont(document.get());
    ASSERT_NE(pdfFont, nullptr);
    // Repeated requests for the same document share one font object.
    EXPECT_EQ(font->GetPdfFont(document.get()), pdfFont);
    EXPECT_EQ(pdfFont->GetSubtypeName(), "Type0");
    EXPECT_EQ(pdfFont->GetNameOr("Encoding"), "Identity-H");
    stream->FinishFont();
    EXPECT_EQ(pdfFont->GetSubtypeName(), "Type0");
    // Finishing leaves the font already made intact, but the next request starts a new one.
    EXPECT_NE(font->GetPdfFont(document.get()), pdfFont);
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
