/*
 * Finds a glyph in the font's assigned map first, then through the system program, and without a
 * program returns the CID itself.
 */
#include "fonts/encodings/GdiFontEncoding.h"

#include "fonts/Font.h"
#include "fonts/programs/sfnt/SfntFont.h"

namespace PDF {

uint16_t CGDIFontEncoding::CIDToGID(uint16_t cid) {
    const auto& assigned = m_font.GetGlyphCodeMap();
    if (const auto found = assigned.find(cid); found != assigned.end()) return found->second;
    const SfntFont* const program = m_font.GetSystemProgram();
    return program ? program->GetGlyphId(cid) : cid;
}

}  // namespace PDF
