#pragma once

namespace PDF {
class CPDFStream;

namespace Text {
class CTextBlock;
}
}  // namespace PDF

namespace PDF::DOM::Tools {

/// Writes a laid-out text block into a form XObject as one text object: runs of one style as Tj or TJ, font,
/// spacing, scale, rise and colour operators only where a run changes them, and a Td wherever the layout starts a
/// line, wrapped lines included. Each style's font is made from the Windows font that it names and becomes a font
/// resource of the form. Glyphs land where the layout put them, whatever the widths of the font that shows them.
///
/// `(x, y)` is where the block's box starts in the form; `clip` clips to the box first, and without `color` the text
/// takes the fill colour in force.
void CPDFTextBlockWriter(Text::CTextBlock& block, CPDFStream& form, bool clip, bool color, double x, double y);

}  // namespace PDF::DOM::Tools
