#pragma once

#include "base/Geometry.h"
#include "fonts/Font.h"

namespace PDF::Content {

/// The text state that moves the text matrix after each glyph.
struct TextSpacing {
    double fontSize = 0;
    double charSpacing = 0;
    double wordSpacing = 0;
    double horizontalScaling = 1;
};

/// What moves the text matrix past a glyph: the advance, the character spacing and, for a one-byte code 32, the word
/// spacing, scaled horizontally in horizontal writing.
inline Matrix GlyphAdvance(const GlyphMetrics& metrics, const TextSpacing& text, bool wordSpace, bool vertical) {
    const double spacing = text.charSpacing + (wordSpace ? text.wordSpacing : 0);
    if (vertical) return Matrix::Translation(0, metrics.verticalAdvance * text.fontSize + spacing);
    return Matrix::Translation((metrics.advance * text.fontSize + spacing) * text.horizontalScaling, 0);
}

}  // namespace PDF::Content
