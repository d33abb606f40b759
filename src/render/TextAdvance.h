#pragma once

#include "base/Geometry.h"
#include "fonts/Font.h"
#include "fonts/programs/sfnt/SfntFont.h"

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

/// How far a glyph is narrowed along x in glyph space. A font drawn with a substitute advances by the widths of the
/// file; a substitute glyph wider than its width is narrowed to it, so that it does not run into the next one.
inline double SubstituteNarrowing(CPDFFont& font, CharCode code, const GlyphMetrics& metrics) {
    const SfntFont* const substitute = font.IsCreated() ? nullptr : font.GetSystemProgram();
    const double own = substitute ? substitute->GetAdvance(font.GetEncoding().CodeToGID(code)) : 0;
    return metrics.advance > 0 && own > metrics.advance ? metrics.advance / own : 1;
}

}  // namespace PDF::Content
