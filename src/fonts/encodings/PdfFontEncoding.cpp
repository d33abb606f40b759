/*
 * Answers text questions from the font's ToUnicode map, which is loaded on first use, and leaves
 * identity maps out of account.
 */
#include "fonts/encodings/PdfFontEncoding.h"

#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/encodings/GlyphList.h"
#include "objects/StreamObject.h"

namespace PDF::DOM::Tools {

const ToUnicode* CPDFFontEncoding::GetOwnToUnicode() {
    // The outer optional records that loading was tried, so a null result is not loaded again.
    if (!m_toUnicode) m_toUnicode = LoadToUnicodeCMap(m_font.GetStream("ToUnicode"));
    return m_toUnicode->get();
}

std::u16string CPDFFontEncoding::CodeToText(CharCode code) {
    const ToUnicode* const map = GetOwnToUnicode();
    if (map && !map->IsIdentity()) {
        std::u16string text = map->Lookup(code, GetCodeLength(code));
        // "fi" folds to a ligature, so it falls through to the base's single unit.
        if (text.size() > 1 && FoldLigature(text) == text.front()) return text;
    }
    return IPDFFontEncoding::CodeToText(code);
}

uint16_t CPDFFontEncoding::LookUpByte(uint8_t code) {
    const ToUnicode* const map = GetOwnToUnicode();
    return map && !map->IsIdentity() ? FoldLigature(map->Lookup(code, 1)) : 0;
}

}  // namespace PDF::DOM::Tools
