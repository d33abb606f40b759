#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fonts/system/GdiFont.h"
#include "text/TextStyle.h"

namespace PDF::Text {

/// The Windows font that measures and draws a style without font information.
LOGFONTW LogFontOf(const CTextStyle& style);

/// The Windows fonts of the styles without font information that the layout measured, with the widths that each
/// gave: a layout measures every character of the block, and a long field's text is laid out again with each edit.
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
    struct MeasuredFace {
        Face face;
        std::unique_ptr<GlyphWidthSource> source;
        std::unordered_map<wchar_t, double> widths;
    };
    /// Blocks hold a few faces; past this many the one measured longest ago makes room.
    static constexpr size_t kMaxFaces = 8;

    MeasuredFace& FaceOf(const CTextStyle& style);

    std::vector<MeasuredFace> m_faces;
    Face m_metricsFace;
    double m_descentShare = 0;
};

}  // namespace PDF::Text
