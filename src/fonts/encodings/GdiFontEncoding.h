#pragma once

#include "fonts/encodings/FontEncoding.h"

namespace PDF {

class CPDFFont;

/// The encoding of a font created from a Windows font, whose codes are UTF-16 units, low byte first.
class CGDIFontEncoding final : public IPDFFontEncoding {
public:
    explicit CGDIFontEncoding(CPDFFont& font) : m_font(font) {}

    bool NextCode(std::string_view& codes, CharCode& code) override { return NextFixedCode(codes, 2, code); }
    uint16_t CodeToGID(CharCode code) override { return CIDToGID(CharToCode(code)); }
    uint16_t CIDToGID(uint16_t cid) override;
    std::string_view GetGlyphName(CharCode) override { return {}; }
    uint16_t CharToCode(CharCode code) override { return static_cast<uint16_t>(code); }
    bool IsMultiByte() override { return true; }
    uint16_t CodeToUnicode(CharCode code) override { return static_cast<uint16_t>(code); }
    size_t GetCodeLength(CharCode) override { return 2; }

private:
    CPDFFont& m_font;
};

}  // namespace PDF
