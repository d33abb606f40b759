#pragma once

#include <cstdint>
#include <string>

namespace PDF {

/// What the sfnt table builders ask of the font that a program belongs to.
struct IPDFFont {
    static constexpr int kStyleBold = 1;
    static constexpr int kStyleItalic = 2;

    /// Whether codes have two bytes.
    virtual bool IsMultiByte() = 0;
    /// 0 for a code without a glyph.
    virtual uint16_t CodeToGID(uint16_t code) = 0;
    /// The family name to give a font file built from the program.
    virtual std::wstring GetUniqueName() = 0;
    /// With `any`: whether the document lets programs become GDI+ fonts. Without: whether it also
    /// wants them installed for GDI.
    virtual bool GetDocumentFlag(bool any) = 0;
    /// A combination of kStyleBold and kStyleItalic.
    virtual int GetStyle() = 0;

protected:
    ~IPDFFont() = default;
};

}  // namespace PDF
