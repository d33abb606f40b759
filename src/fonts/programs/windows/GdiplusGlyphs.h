#pragma once

#include <cstdint>
#include <memory>

namespace Gdiplus {
class Font;
class GraphicsPath;
}  // namespace Gdiplus

namespace PDF {

struct IGlyphs;
struct IPDFFont;

/// The GDI+ face of a glyph source: its outlines as paths, and the whole program as a font.
/// What it returns lives as long as it does. Destroy it before the source, and while GDI+ runs.
class GdiplusGlyphs {
public:
    explicit GdiplusGlyphs(IGlyphs& source);
    ~GdiplusGlyphs();

    /// In ems with y downwards, filled by the winding rule; null as IGlyphs::GetGlyphPath.
    const Gdiplus::GraphicsPath* GetGlyphPath(uint16_t glyph);

    /// A private font of size 1 point whose characters are the codes of `font`, made at most once.
    /// Null when the document forbids such fonts or GDI+ refuses the program.
    Gdiplus::Font* GetGdiplusFont(IPDFFont& font);

private:
    struct State;

    IGlyphs& m_source;
    std::unique_ptr<State> m_state;
};

}  // namespace PDF
