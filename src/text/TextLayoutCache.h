#pragma once

#include <memory>
#include <string>

#include "fonts/system/GdiFont.h"
#include "text/TextStyle.h"

namespace PDF::Text {

/// The Windows font of the last style without font information that the layout measured, kept while
/// the following records ask for the same one.
class CTextBlock::WidthCache {
public:
    /// In ems.
    double GetWidth(const CTextStyle& style, wchar_t character);
    /// The share of the em below the baseline, from the GDI+ cell metrics of the style's face.
    double GetDescentShare(const CTextStyle& style);

private:
    struct Face {
        std::wstring name;
        int styleFlags = -1;
        bool Matches(const CTextStyle& style) const { return styleFlags == style.styleFlags && name == style.faceName; }
    };

    Face m_widthFace;
    std::unique_ptr<GlyphWidthSource> m_widths;
    Face m_metricsFace;
    double m_descentShare = 0;
};

}  // namespace PDF::Text
