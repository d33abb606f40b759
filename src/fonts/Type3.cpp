/*
 * Names the codes of a Type 3 font, finds the content stream that draws a code, and turns codes
 * into Unicode. The names are settled once, when the glyph source is made, and both painting and
 * Unicode lookup read that table. To paint, a name leads to a stream in /CharProcs, which goes to
 * the painter with resources and a matrix. For text, the name is a fallback when the encoding maps
 * the byte to nothing.
 */
#include "fonts/Type3.h"

#include "base/Limits.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/encodings/BaseEncodings.h"
#include "fonts/encodings/EncodingEntry.h"
#include "fonts/encodings/GlyphList.h"
#include "objects/StreamObject.h"

namespace PDF {
namespace {

constexpr std::pair<std::string_view, BaseEncoding> kType3Encodings[] = {
    {"StandardEncoding", BaseEncoding::Standard},
    {"MacRomanEncoding", BaseEncoding::MacRoman},
    {"MacExpertEncoding", BaseEncoding::MacExpert},
    {"WinAnsiEncoding", BaseEncoding::WinAnsi},
    {"Symbol", BaseEncoding::Symbol},
    {"ZapfDingbats", BaseEncoding::ZapfDingbats},
};

/// Bitmap fonts number their glyphs "a65", which the glyph list would take for dingbats.
bool IsNumberedName(std::string_view name) {
    return name.size() > 1 && name[0] == 'a' && name[1] >= '0' && name[1] <= '9';
}

}  // namespace

CType3Glyphs::CType3Glyphs(CPDFFont& font) : m_font(font) {
    const EncodingEntry entry(font, EncodingEntry::StrayValue::EndsRun);
    // Later layers overwrite earlier ones: standard names, then the base encoding, then the
    // differences. A code that the later two leave unnamed keeps its standard name.
    AddEncodingNames("StandardEncoding");
    AddEncodingNames(entry.baseName);
    for (const auto& [code, name] : entry.differences) {
        m_names[code] = name;
    }
}

void CType3Glyphs::AddEncodingNames(std::string_view encodingName) {
    for (const auto& [knownName, encoding] : kType3Encodings) {
        // A name that is not in the table matches no row and leaves m_names as it was.
        if (knownName != encodingName) continue;
        for (size_t code = 0; code < m_names.size(); ++code) {
            const std::string_view name = GetEncodingGlyphName(encoding, static_cast<uint8_t>(code));
            if (!name.empty()) m_names[code] = name;
        }
    }
}

const GlyphPath* CType3Glyphs::GetGlyphPath(uint16_t, int* width) {
    if (width) *width = 0;
    return nullptr;
}

CPDFStream* CType3Glyphs::GetCharProc(std::string_view name) const {
    const CPDFDictionary* const procedures = m_font.GetDictionary("CharProcs");
    return procedures ? procedures->GetStream(name) : nullptr;
}

void CType3Glyphs::Paint(uint8_t code, IType3Painter& painter) const {
    CPDFStream* const procedure = GetCharProcForCode(code);
    if (!procedure) return;
    // The list of glyphs in progress belongs to the document, not to this font, so a loop through
    // a second font is caught too.
    const NestingGuard nesting(DocumentFonts::Of(m_font).GetGlyphsInProgress(), procedure, limits::kType3Depth);
    if (!nesting) return;
    CPDFDictionary* const own = procedure->GetDictionary().GetDictionary("Resources");
    painter.PaintGlyph(*procedure, own ? own : m_font.GetDictionary("Resources"),
                       m_font.GetMatrix("FontMatrix") * Matrix::Scaling(1, -1));
}

uint16_t CType3FontEncoding::CodeToUnicode(CharCode code) {
    const auto byte = static_cast<uint8_t>(code);
    if (const uint16_t mapped = LookUpByte(byte)) return mapped;
    const CType3Glyphs* const glyphs = GetFont().GetType3Glyphs();
    const std::string_view name = glyphs ? glyphs->GetGlyphName(byte) : std::string_view();
    // A glyph "a65" at code 65 without a mapping skips the glyph list and comes out as the code
    // itself, 65, which is the letter A.
    const uint16_t named = IsNumberedName(name) ? 0 : GlyphNameToUnicode(name);
    return named != 0 ? named : byte;
}

}  // namespace PDF
