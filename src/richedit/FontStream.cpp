/*
 * Holds a font program loaded from a stream and serves it in three forms: glyph numbers and
 * advances, GDI+ outlines for drawing, and a Type 0 font in a PDF document. The outlines are built
 * on first use and the PDF font when it is asked for; both are dropped whenever ReplaceProgram
 * installs another program, on a load or an undo. Characters mapped by the host take precedence in
 * advances and in the PDF font's codes, while outlines use the program's own map.
 */
#include "richedit/FontStream.h"

#include "platform/Windows.h"

#include <gdiplus.h>

#include "document/Document.h"
#include "fonts/Font.h"
#include "fonts/programs/IGlyphs.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "fonts/programs/windows/GdiplusGlyphs.h"
#include "platform/GdiPlus.h"

namespace MV_PDF_LIB::RichEdit {

CFontStream::CFontStream(bool documentFlag) : m_documentFlag(documentFlag) {}

CFontStream::~CFontStream() {
    DropGlyphs();
}

// Copies the program and the map, but not the glyph objects or the PDF font: the clone starts
// stale and makes its own when asked.
IBaseObject* CFontStream::Clone() {
    return MakeOrRaise([&] {
        auto clone = std::make_unique<CFontStream>(m_documentFlag);
        CopyBaseTo(*clone);
        if (m_program) clone->m_program = std::make_unique<PDF::SfntFont>(m_program->Clone());
        clone->m_valid = m_valid;
        clone->m_map = m_map;
        return static_cast<IFontStream*>(clone.release());
    });
}

// Reads from the start of the stream, wherever it stood. S_FALSE means that the stream could be
// rewound but not read as a font; the new program is installed in that case too, and IsValid tells
// whether it can be used.
HRESULT CFontStream::Load(IStream* stream) {
    if (!stream) throw IExceptionBadPtr();
    auto program = MakeOrRaise([] { return std::make_unique<PDF::SfntFont>(); });
    const LARGE_INTEGER start{};
    HRESULT result = stream->Seek(start, STREAM_SEEK_SET, nullptr);
    if (SUCCEEDED(result) && !program->ReadFromStream(*stream)) result = S_FALSE;
    // Letting go of the old program matters: ReplaceProgram would otherwise delete what the undo
    // item now holds.
    if (Recording()) {
        // The item takes the old program once it is pushed; undoing puts it back.
        Push(kUndoObjectState, 0, m_program.get());
        (void)m_program.release();
    }
    ReplaceProgram(std::move(program));
    SetModified(true);
    return result;
}

HRESULT CFontStream::Save(IStream* stream) {
    if (!stream) throw IExceptionBadPtr();
    const LARGE_INTEGER start{};
    const HRESULT result = stream->Seek(start, STREAM_SEEK_SET, nullptr);
    // With no program loaded nothing is written, and the caller gets the result of the seek.
    if (FAILED(result) || !m_program) return result;
    return m_program->WriteToStream(*stream) ? S_OK : E_FAIL;
}

// Takes the payload over from the item, which is set to null so that it is not freed twice. A null
// payload is valid: undoing the first load leaves the stream without a program.
void CFontStream::ApplyUndo(CUndoItem* item, bool discard) {
    std::unique_ptr<PDF::SfntFont> saved(static_cast<PDF::SfntFont*>(item->payload));
    item->payload = nullptr;
    if (!discard) ReplaceProgram(std::move(saved));
}

// What was derived from the old program is dropped before the program itself goes. A program
// counts as valid only if it has a head table.
void CFontStream::ReplaceProgram(std::unique_ptr<PDF::SfntFont> program) {
    ForgetPdfFont();
    DropGlyphs();
    m_program = std::move(program);
    m_valid = m_program && m_program->FindTable(PDF::SfntTag::Head);
    m_stale = true;
}

double CFontStream::GetAdvance(wchar_t character) {
    if (!m_program || !m_valid) return 0;
    return m_program->GetAdvance(GetMappedGlyph(character, nullptr));
}

uint16_t CFontStream::GetGlyphIndex(wchar_t character) {
    return m_program ? m_program->GetGlyphId(character) : 0;
}

// If the map holds 7 for 'A', the answer is 7 and `mapped` is true; otherwise the program's own
// glyph is given and `mapped` is false.
uint16_t CFontStream::GetMappedGlyph(wchar_t character, bool* mapped) {
    const auto found = m_map.find(character);
    if (mapped) *mapped = found != m_map.end();
    return found != m_map.end() ? found->second : GetGlyphIndex(character);
}

std::wstring CFontStream::GetUniqueName() {
    return L"mvpdflib" + std::to_wstring(static_cast<int>(GetTickCount()));
}

// Released in the reverse order of building, as each object is made from the next one.
void CFontStream::DropGlyphs() {
    m_gdiplus.reset();
    m_glyphs.reset();
    m_bytes.clear();
}

void CFontStream::BuildGlyphs() {
    if (!m_stale) return;
    // Cleared before building, so a program that yields no glyphs is not tried again until another
    // one is installed.
    m_stale = false;
    DropGlyphs();
    if (!m_program) return;
    const PDF::ByteSpan cff = m_program->GetTableData(PDF::SfntTag::CFF);
    if (!cff.empty()) {
        m_glyphs = PDF::CreateGlyphSource(PDF::GlyphsType::CFF, cff);
    } else {
        // The written font is kept in a member because the glyph source is made from these bytes.
        m_bytes = m_program->Write();
        m_glyphs = PDF::CreateGlyphSource(PDF::GlyphsType::TrueType, m_bytes);
    }
    if (!m_glyphs) {
        m_bytes.clear();
        return;
    }
    m_gdiplus = std::make_unique<PDF::GdiplusGlyphs>(*m_glyphs);
}

Gdiplus::Font* CFontStream::GetGdiplusFont() {
    BuildGlyphs();
    return m_gdiplus ? m_gdiplus->GetGdiplusFont(*this) : nullptr;
}

OutlineResult CFontStream::GetOutline(uint16_t code, Gdiplus::GraphicsPath* path) {
    BuildGlyphs();
    if (!m_program || !m_gdiplus || !path) return OutlineResult::NoGlyph;
    // The code arrives byte-swapped: 0x4100 becomes 0x0041, the letter A, before the lookup.
    const Gdiplus::GraphicsPath* glyph = m_gdiplus->GetGlyphPath(m_program->GetGlyphId(SwapBytes(code)));
    if (!glyph) return OutlineResult::NoGlyph;
    Win::AddPath(*path, *glyph);
    return OutlineResult::Made;
}

// Remembers the font of one document at a time; asking for another document forgets the first and
// makes a new font.
PDF::CPDFFont* CFontStream::GetPdfFont(PDF::CPDFDocument* document) {
    if (m_pdfFont && m_pdfDocument == document) return m_pdfFont;
    ForgetPdfFont();
    // Without a program the font would stay an empty dictionary: the text gets no font of the stream's.
    if (!document || !m_valid) return nullptr;
    m_pdfFont = document->New<PDF::CPDFFont>();
    m_pdfDocument = document;
    // Filled at once, and again when the font is finished: a document that is saved in between has the
    // whole font rather than an empty dictionary.
    FillPdfFont();
    return m_pdfFont;
}

// The second fill brings in characters mapped since the font was made. After that the font is
// forgotten, so later text gets a new one.
void CFontStream::FinishFont() {
    FillPdfFont();
    ForgetPdfFont();
}

void CFontStream::ForgetPdfFont() {
    // The font is complete since it was made; its document may be gone by now, so it is not touched.
    m_pdfFont = nullptr;
    m_pdfDocument = nullptr;
}

void CFontStream::FillPdfFont() {
    if (!m_pdfFont || !m_program || !m_valid) return;
    PDF::CPDFFont::CreateType0Font(*m_program, m_map, *m_pdfFont);
}

}  // namespace MV_PDF_LIB::RichEdit
