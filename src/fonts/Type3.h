#pragma once

#include <array>
#include <string>

#include "fonts/encodings/PdfFontEncoding.h"
#include "fonts/programs/IGlyphs.h"

namespace PDF {

class CPDFStream;
struct IType3Painter;

/// The glyph source of a Type 3 font, whose glyphs are content streams and have no outlines.
class CType3Glyphs final : public IGlyphs {
public:
    explicit CType3Glyphs(CPDFFont& font);

    const GlyphPath* GetGlyphPath(uint16_t glyph, int* width) override;
    const ITable* GetTable(TableKind, PlatformEncoding) override { return nullptr; }
    uint16_t GetGlyphCount() const override { return 0; }
    GlyphsType GetType() const override { return GlyphsType::Type3; }
    Bytes BuildSfnt(IPDFFont&, bool) override { return {}; }
    int GetGlyphIdByName(std::string_view) override { return kNoGlyph; }

    /// Empty for none.
    std::string_view GetGlyphName(uint8_t code) const { return m_names[code]; }
    CPDFStream* GetCharProc(std::string_view name) const;
    CPDFStream* GetCharProcForCode(uint8_t code) const { return GetCharProc(GetGlyphName(code)); }
    /// Does nothing for a code without a procedure, and for a procedure that shows itself or is nested too deeply.
    void Paint(uint8_t code, IType3Painter& painter) const;

private:
    void AddEncodingNames(std::string_view encodingName);

    CPDFFont& m_font;
    std::array<std::string, kByteCodeCount> m_names;
};

class CType3FontEncoding final : public DOM::Tools::CPDFFontEncoding {
public:
    explicit CType3FontEncoding(CPDFFont& font) : CPDFFontEncoding(font) {}

    bool NextCode(std::string_view& codes, CharCode& code) override { return NextFixedCode(codes, 1, code); }
    bool HasByteCodes() override { return true; }
    uint16_t CodeToGID(CharCode code) override { return CharToCode(code); }
    uint16_t CIDToGID(uint16_t cid) override { return cid; }
    std::string_view GetGlyphName(CharCode) override { return {}; }
    uint16_t CharToCode(CharCode code) override { return static_cast<uint8_t>(code); }
    bool IsMultiByte() override { return false; }
    uint16_t CodeToUnicode(CharCode code) override;
    size_t GetCodeLength(CharCode) override { return 1; }
};

}  // namespace PDF
