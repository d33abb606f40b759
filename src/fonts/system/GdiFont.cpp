/*
 * Turns a LOGFONTW into facts about the font that Windows picks for it. FontMetricsDC selects the
 * font into a memory context and keeps its outline metrics; the other functions make such a
 * context for the length of a call and read metrics, tables or names through it. GlyphWidthSource
 * chooses its way of measuring once, when it is made: GDI's own widths for PostScript outlines,
 * the font's tables for the rest. A font that cannot be made leaves the context null and the
 * metrics zero, and callers test for one or the other.
 */
#include "fonts/system/GdiFont.h"

#include <algorithm>
#include <cmath>

#include "fonts/programs/IPDFFont.h"
#include "fonts/programs/sfnt/NameTable.h"
#include "fonts/system/FontFinder.h"
#include "objects/Utilities.h"
#include "platform/GdiPlus.h"
#include "platform/Text.h"

namespace PDF {

std::wstring_view GetFaceName(const LOGFONTW& logFont) {
    // A name may fill the array to its last unit with no null; the search then stops at the
    // array's end. The view points into logFont and must not outlive it.
    return {logFont.lfFaceName, std::ranges::find(logFont.lfFaceName, L'\0')};
}

void SetFaceName(LOGFONTW& logFont, std::wstring_view name) {
    // The zeros come first and the copy stops one short of the array, so a cut name still ends in
    // a null. For the same reason the name must not be a view of this logFont's own face name.
    std::ranges::fill(logFont.lfFaceName, L'\0');
    name.copy(logFont.lfFaceName, LF_FACESIZE - 1);
}

int GetStyleBits(const LOGFONTW& logFont) {
    return (logFont.lfWeight >= FW_BOLD ? IPDFFont::kStyleBold : 0) | (logFont.lfItalic ? IPDFFont::kStyleItalic : 0);
}

bool IsSameFont(const LOGFONTW& a, const LOGFONTW& b) {
    // The negations make any two nonzero italic values equal. Weights must agree exactly: 700 and
    // 800 are different fonts here, though both count as bold in GetStyleBits.
    return a.lfWeight == b.lfWeight && !a.lfItalic == !b.lfItalic &&
           Win::EqualsIgnoringCase(GetFaceName(a), GetFaceName(b));
}

bool EqualsWithout(std::wstring_view ignored, std::wstring_view a, std::wstring_view b) {
    // Each side skips its ignored characters on its own. With a space ignored, "Courier New" and
    // "CourierNew" agree up to index 6, then go on at 8 and 7. The names are equal only if both
    // run out together, when both indexes are npos. Case counts.
    for (size_t i = 0, j = 0;; ++i, ++j) {
        i = a.find_first_not_of(ignored, i);
        j = b.find_first_not_of(ignored, j);
        if (i == a.npos || j == b.npos) return i == j;
        if (a[i] != b[j]) return false;
    }
}

FontMetricsDC::FontMetricsDC(const LOGFONTW& logFont) : m_logFont(logFont), m_font(CreateFontIndirectW(&logFont)) {
    if (m_font) m_dc.Reset(CreateCompatibleDC(nullptr));
    if (!m_dc) return;
    // The selection is the last member, so it is destroyed before the context and the font that it
    // refers to.
    m_selection.emplace(m_dc.Get(), m_font.Get());
    GetOutlineTextMetricsW(m_dc.Get(), sizeof m_metrics, &m_metrics);
}

bool FontMetricsDC::IsPostScriptOutline() const {
    // The vector bit alone is not enough, as TrueType fonts may set it too. Zero metrics answer
    // false.
    return (m_metrics.otmTextMetrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) == TMPF_VECTOR;
}

FontDescription::FontDescription(const LOGFONTW& logFont)
    : weight(static_cast<uint16_t>(logFont.lfWeight)),
      faceName(GetFaceName(logFont)),
      flags(logFont.lfItalic ? DescriptorFlag::Italic : DescriptorFlag::None) {
    const TEXTMETRICW metrics = FontMetricsDC(logFont).GetMetrics().otmTextMetrics;
    // Zero height means that there are no outline metrics; ascent and descent then keep their
    // initial values instead of being divided by zero.
    if (metrics.tmHeight == 0) return;
    ascent = static_cast<double>(metrics.tmAscent) / metrics.tmHeight;
    // GDI counts the descent downwards as positive, a PDF descriptor as negative: a height of 16
    // with ascent 13 and descent 3 gives 0.8125 and -0.1875.
    descent = -std::abs(static_cast<double>(metrics.tmDescent) / metrics.tmHeight);
}

bool IsPostScriptOutlineFont(const LOGFONTW& logFont) {
    return FontMetricsDC(logFont).IsPostScriptOutline();
}

SfntFont ReadSystemFont(const LOGFONTW& logFont) {
    const FontMetricsDC font(logFont);
    SfntFont program;
    program.ReadFromDC(font.GetDC(), true);
    // Without a glyf table the outlines can only be in CFF. That table is read into a separate
    // object and added to the program, which keeps what it already has.
    if (!program.FindTable(SfntTag::Glyf)) {
        constexpr SfntTag kOutlines[] = {SfntTag::CFF};
        SfntFont outlines;
        outlines.ReadTablesFromDC(font.GetDC(), kOutlines);
        if (const SfntTable* const table = outlines.FindTable(SfntTag::CFF)) program.AddTable(*table);
    }
    return program;
}

int GetFontStyleMask(const LOGFONTW& logFont) {
    using namespace Gdiplus;
    const FontFamily family(std::wstring(GetFaceName(logFont)).c_str());
    if (family.GetLastStatus() != Ok) return FontStyleRegular;
    // The wanted style is tried first. For bold italic in a family that has only italic, the tests
    // of bold italic, regular and bold fail and italic is returned.
    const int styles[] = {GetStyleBits(logFont), FontStyleRegular, FontStyleBold, FontStyleItalic, FontStyleBoldItalic};
    for (const int style : styles) {
        if (family.IsStyleAvailable(style)) return style;
    }
    return FontStyleRegular;
}

int GetSyntheticStyle(const std::wstring& name, const LOGFONTW& logFont) {
    LOGFONTW installed{};
    // Only the bits that the installed font lacks remain: bold italic (3) wanted from a bold font
    // (1) leaves italic (2). An unknown name gives 0, so no style is called synthetic.
    return LockedFontMapper()->GetLogFont(name, installed) ? GetStyleBits(logFont) & ~GetStyleBits(installed) : 0;
}

std::wstring BaseFontNameFromLogFont(const LOGFONTW& logFont) {
    constexpr const wchar_t* kSuffixes[] = {L"", L",Bold", L",Italic", L",BoldItalic"};
    const std::wstring name = GetFontNameFromDC(FontMetricsDC(logFont).GetDC());
    // The style bits are the index, so the suffixes must stay in the order none, bold, italic,
    // both.
    return name + kSuffixes[GetSyntheticStyle(name, logFont)];
}

GlyphWidthSource::GlyphWidthSource(const FontMetricsDC* borrowed, const LOGFONTW& logFont) {
    // This context serves the constructor only; what GetWidth needs later is kept in m_ownFont or
    // m_tables.
    auto own = borrowed ? nullptr : std::make_unique<FontMetricsDC>(logFont);
    const FontMetricsDC& font = borrowed ? *borrowed : *own;
    if (font.IsPostScriptOutline()) {
        // GDI measures in whole device units: at an em of the program's own thousand units the advances are exact,
        // where at the font's own size they would be rounded to a few steps of an em.
        constexpr LONG kType1UnitsPerEm = 1000;
        LOGFONTW measuring = logFont;
        // A negative height asks for the em size, a positive one would ask for the cell height.
        // The zero width below lets GDI keep the font's natural proportions.
        measuring.lfHeight = -kType1UnitsPerEm;
        measuring.lfWidth = 0;
        m_ownFont = std::make_unique<FontMetricsDC>(measuring);
        m_postScriptFont = m_ownFont.get();
    } else {
        m_hasTables = m_tables.ReadMetricsFromDC(font.GetDC());
    }
}

double GlyphWidthSource::GetWidth(wchar_t character) const {
    if (!m_postScriptFont) return m_hasTables ? m_tables.GetCharAdvance(character) : 1;
    const TEXTMETRICW& metrics = m_postScriptFont->GetMetrics().otmTextMetrics;
    const double em = metrics.tmHeight - metrics.tmInternalLeading;
    ABC widths{};
    if (em == 0 || !GetCharABCWidthsW(m_postScriptFont->GetDC(), character, character, &widths)) return 1;
    // The bearings A and C may be negative: -50 + 600 - 50 is an advance of 500, or 0.5 at an em
    // of 1000. The cast keeps the sum signed, so that a negative one does not wrap.
    return (widths.abcA + static_cast<int>(widths.abcB) + widths.abcC) / em;
}

std::wstring GetFontNameFromDC(HDC dc) {
    constexpr DWORD kNameTable = 0x656D616E;  // "name", least significant byte first
    constexpr DWORD kHeaderSize = 6;

    // With no buffer, GetFontData returns the table's size. The check below also makes sure that
    // the format bytes read later exist.
    const DWORD size = dc ? GetFontData(dc, kNameTable, 0, nullptr, 0) : GDI_ERROR;
    if (size == GDI_ERROR || size < kHeaderSize) return {};
    Bytes table(size);
    if (GetFontData(dc, kNameTable, 0, table.data(), size) == GDI_ERROR) return {};
    const bool isFormat0 = table[0] == 0 && table[1] == 0;
    return isFormat0 ? GetPostScriptNameOfTable(table) : std::wstring();
}

}  // namespace PDF
