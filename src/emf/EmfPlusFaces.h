#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "emf/plus/EmfPlusPlayer.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"

namespace PDF {
class IPDFDrawable;
}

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
    /// The characters of the glyphs of the font selected into GetDC().
    const std::map<WORD, wchar_t>& GlyphCharacters(const LOGFONTW& logFont);

private:
    Win::UniqueDC m_dc;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
    std::optional<std::vector<std::wstring>> m_installedNames;
    std::map<std::tuple<std::wstring, LONG, BYTE>, std::map<WORD, wchar_t>> m_glyphMaps;
};

/// The face of an EMF+ font object: its GDI+ font, from the installed family of its name or else from the program
/// that GDI finds for that name, added to the document's private collection; and the PDF font that shows its text.
/// Null when the PDF font cannot be made.
std::unique_ptr<Content::EMFPlus::ITextFace> MakeTextFace(IPDFDrawable& drawable,
                                                          const Content::EMFPlus::FontData& font, FaceContext& context);

}  // namespace PDF::Emf
