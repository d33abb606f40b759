#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "fonts/programs/sfnt/SfntFont.h"
#include "platform/Handles.h"

namespace PDF {

std::wstring_view GetFaceName(const LOGFONTW& logFont);
/// Cuts a name that is too long.
void SetFaceName(LOGFONTW& logFont, std::wstring_view name);

/// IPDFFont::kStyleBold and kStyleItalic, which are GDI+'s style bits too.
int GetStyleBits(const LOGFONTW& logFont);
/// Whether face name (in any case), weight and slant are the same.
bool IsSameFont(const LOGFONTW& a, const LOGFONTW& b);

/// Compares two font names, leaving out the characters in `ignored`.
bool EqualsWithout(std::wstring_view ignored, std::wstring_view a, std::wstring_view b);

/// A Windows font selected into a memory device context.
class FontMetricsDC {
public:
    explicit FontMetricsDC(const LOGFONTW& logFont);

    /// Null when the font could not be made.
    HDC GetDC() const { return m_dc.Get(); }
    const LOGFONTW& GetLogFont() const { return m_logFont; }
    /// All zero for a font without outlines.
    const OUTLINETEXTMETRICW& GetMetrics() const { return m_metrics; }
    /// Whether the font has outlines that are not TrueType's.
    bool IsPostScriptOutline() const;

private:
    LOGFONTW m_logFont;
    OUTLINETEXTMETRICW m_metrics{};
    Win::UniqueFont m_font;
    Win::UniqueDC m_dc;
    std::optional<Win::SelectedObject> m_selection;
};

bool IsPostScriptOutlineFont(const LOGFONTW& logFont);

/// The tables that name, measure and draw a Windows font with TrueType or CFF outlines.
SfntFont ReadSystemFont(const LOGFONTW& logFont);

/// The GDI+ style that the font asks for when its family offers it, else the first that it offers.
/// GDI+ must be running.
int GetFontStyleMask(const LOGFONTW& logFont);

/// IPDFFont::kStyleBold and kStyleItalic, for what `logFont` asks for and the installed font `name` lacks.
int GetSyntheticStyle(const std::wstring& name, const LOGFONTW& logFont);

/// The PostScript name of the font selected into `dc`, which may be null; empty when it has none.
std::wstring GetFontNameFromDC(HDC dc);

/// The PostScript name, with ",Bold", ",Italic" or ",BoldItalic" for a synthetic style.
std::wstring BaseFontNameFromLogFont(const LOGFONTW& logFont);

/// The advance widths of a Windows font.
class GlyphWidthSource {
public:
    /// Measures with `borrowed`, which must outlive the source, or when that is null with a context of its own.
    GlyphWidthSource(const FontMetricsDC* borrowed, const LOGFONTW& logFont);

    /// In ems; 1 when the font cannot be measured.
    double GetWidth(wchar_t character) const;
    bool IsPostScriptOutline() const { return m_postScriptFont != nullptr; }

private:
    std::unique_ptr<FontMetricsDC> m_ownFont;
    const FontMetricsDC* m_postScriptFont = nullptr;
    SfntFont m_tables;
    bool m_hasTables = false;
};

using WidthSourceCache = std::map<uint32_t, GlyphWidthSource>;

}  // namespace PDF
