#pragma once

#include <memory>
#include <optional>

#include "fonts/encodings/CMap.h"
#include "fonts/encodings/FontEncoding.h"

namespace PDF {

class CPDFFont;

namespace DOM::Tools {

/// The base of the encodings that a font dictionary describes. They read from the font as questions come.
class CPDFFontEncoding : public IPDFFontEncoding {
public:
    /// The font's /ToUnicode text where it has several units that are no ligature of one character.
    std::u16string CodeToText(CharCode code) override;

protected:
    explicit CPDFFontEncoding(CPDFFont& font) : m_font(font) {}

    CPDFFont& GetFont() const { return m_font; }
    /// The font's /ToUnicode stream, or null.
    const ToUnicode* GetOwnToUnicode();
    /// What that map says of a one-byte code, unless it is an identity; 0 for nothing.
    uint16_t LookUpByte(uint8_t code);

private:
    CPDFFont& m_font;
    std::optional<std::shared_ptr<const ToUnicode>> m_toUnicode;
};

}  // namespace DOM::Tools
}  // namespace PDF
