#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "emf/GlyphMap.h"
#include "emf/plus/EmfPlusPlayer.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"

namespace PDF {
class CPDFFont;
class IPDFDrawable;
}  // namespace PDF

namespace PDF::Emf {

/// What the faces of one metafile share: a device context to select fonts into, a GDI+ graphics over it to measure
/// text with, the names of the installed families, and the characters of each font's glyphs.
class FaceContext {
public:
    HDC GetDC();
    /// Null when GDI+ could not make one.
    Gdiplus::Graphics* GetMeasuringGraphics();
    /// The installed family whose name is `name`, ignoring case; null when there is none.
    std::unique_ptr<Gdiplus::FontFamily> FindInstalledFamily(const std::wstring& name);
    /// The codes that show `glyphs` in `font`, whose Windows font `logFont` describes; 0 for a glyph that can
    /// be given none.
    std::u16string CodesOf(const LOGFONTW& logFont, CPDFFont& font, std::span<const uint16_t> glyphs);

private:
    Win::UniqueDC m_dc;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
    std::optional<std::vector<std::wstring>> m_installedNames;
    /// The Windows font of each face and style, to read glyphs from.
    std::map<std::tuple<std::wstring, LONG, BYTE>, Win::UniqueFont> m_fonts;
    GlyphCodes m_glyphCodes;
};

/// The face of an EMF+ font object: its GDI+ font, from the installed family of its name or else from the program
/// that GDI finds for that name, added to the document's private collection; and the PDF font that shows its text.
/// Null when the PDF font cannot be made.
std::unique_ptr<Content::EMFPlus::ITextFace> MakeTextFace(IPDFDrawable& drawable,
                                                          const Content::EMFPlus::FontData& font, FaceContext& context);

}  // namespace PDF::Emf
