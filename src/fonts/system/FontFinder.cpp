#include "fonts/system/FontFinder.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "document/Library.h"
#include "fonts/system/GdiFont.h"
#include "fonts/system/Type1Registry.h"
#include "resources/EngineResources.h"

namespace PDF {

LockedFontMapper::LockedFontMapper()
    : m_lock(CPDFLibrary::GetEngineResources().Lock()), m_mapper(&CPDFLibrary::GetEngineResources().GetFontMapper()) {}

namespace DOM::Tools {
namespace {

struct EnumeratedFont {
    LOGFONTW logFont;
    bool hasOutlines;
};

int CALLBACK CollectFont(const LOGFONTW* logFont, const TEXTMETRICW* metrics, DWORD, LPARAM fonts) noexcept {
    try {
        // OpenType fonts of PostScript outlines, as most East Asian fonts are, are vector fonts without the TrueType
        // mark; the stroke fonts of old are too, but they have no tables to read and are left out later.
        const bool hasOutlines = (metrics->tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) != 0;
        reinterpret_cast<std::vector<EnumeratedFont>*>(fonts)->push_back({*logFont, hasOutlines});
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

/// The styles of a family; for an empty name, the families.
std::vector<EnumeratedFont> EnumerateFonts(HDC dc, std::wstring_view family) {
    LOGFONTW pattern{};
    pattern.lfCharSet = DEFAULT_CHARSET;
    SetFaceName(pattern, family);
    std::vector<EnumeratedFont> fonts;
    EnumFontFamiliesExW(dc, &pattern, CollectFont, reinterpret_cast<LPARAM>(&fonts), 0);
    return fonts;
}

/// The first style of the family that has outlines, which stands for the family.
std::optional<LOGFONTW> FindOutlineStyle(HDC dc, std::wstring_view family) {
    const std::vector<EnumeratedFont> styles = EnumerateFonts(dc, family);
    const auto style = std::ranges::find(styles, true, &EnumeratedFont::hasOutlines);
    if (style == styles.end()) return std::nullopt;
    return style->logFont;
}

/// The tables that the search weighs a font by; empty where they cannot be read.
SfntFont ReadSearchTables(const LOGFONTW& logFont) {
    constexpr SfntTag kTags[] = {SfntTag::Name, SfntTag::OS2, SfntTag::Post};
    SfntFont tables;
    tables.ReadTablesFromDC(FontMetricsDC(logFont).GetDC(), kTags);
    return tables;
}

}  // namespace

const std::vector<std::wstring>& CPDFFindFont::GetFamilies() {
    if (m_families) return *m_families;
    const Win::UniqueDC dc(CreateCompatibleDC(nullptr));
    std::vector<std::wstring> families;
    std::set<std::wstring, std::less<>> seen;
    for (const EnumeratedFont& family : EnumerateFonts(dc.Get(), {})) {
        // A family is listed once for each character set, and once more with "@" when it can be turned sideways.
        const std::wstring_view name = GetFaceName(family.logFont);
        if (name.empty() || name.starts_with(L'@') || !seen.emplace(name).second) continue;
        families.emplace_back(name);
    }
    return m_families.emplace(std::move(families));
}

bool CPDFFindFont::EnumSystemFonts() {
    if (std::exchange(m_enumerated, true)) return false;
    m_namedFamilies.clear();
    m_familiesRead.clear();
    const Win::UniqueDC dc(CreateCompatibleDC(nullptr));
    for (const std::wstring& family : GetFamilies()) {
        if (const std::optional<LOGFONTW> style = FindOutlineStyle(dc.Get(), family)) AddInstalledFont(*style);
    }
    return true;
}

void CPDFFindFont::AddInstalledFont(const LOGFONTW& logFont) {
    const SfntFont tables = ReadSearchTables(logFont);
    if (tables.GetTableCount() == 0) return;
    // The two names differ where Windows shows a family in the user's language.
    for (const std::wstring& name : {tables.GetFamilyName(), std::wstring(GetFaceName(logFont))}) {
        if (name.empty()) continue;
        const auto [record, isNew] = m_records.try_emplace(name);
        if (!isNew && name != GetFaceName(logFont)) continue;
        record->second.logFont = logFont;
        record->second.metrics = tables.GetMetrics();
    }
}

std::optional<double> CPDFFindFont::FindInNamedFamilies(const FontDescription& description, CIDOrdering ordering,
                                                        LOGFONTW& logFont) {
    // Reading the tables of every installed font loads each font, which costs more than drawing a page that names
    // one. The search by name and by family takes a font whose face name is the name asked for, spaced otherwise or
    // under its alias, and a face name's record always holds its own family, so reading those families gives the
    // answer that reading every font gives, but for one case: where no face name is the name asked for and another
    // family's own name table gives it (a family that Windows shows under a translated name), reading every font
    // finds that family by name, and this search may take one whose face name is spaced otherwise.
    const Win::UniqueDC dc(CreateCompatibleDC(nullptr));
    for (const std::wstring& family : GetFamilies()) {
        if (!MayMatchFamily(description, family) || !m_familiesRead.emplace(family).second) continue;
        const std::optional<LOGFONTW> style = FindOutlineStyle(dc.Get(), family);
        if (!style) continue;
        const SfntFont tables = ReadSearchTables(*style);
        if (tables.GetTableCount() == 0) continue;
        CFontInfo& record = m_namedFamilies[family];
        record.logFont = *style;
        record.metrics = tables.GetMetrics();
    }
    return MatchFontByFamily(m_namedFamilies, description, ordering, logFont);
}

double CPDFFindFont::FindFont(const FontDescription& description, CIDOrdering ordering, LOGFONTW& logFont) {
    if (!m_enumerated) {
        if (const std::optional<double> score = FindInNamedFamilies(description, ordering, logFont)) return *score;
    }
    EnumSystemFonts();
    return MatchFont(m_records, description, ordering, logFont);
}

std::wstring CPDFFindFont::FindType1FontFile(const FontDescription& description) {
    return FindInstalledType1Font(description.faceName);
}

bool CPDFFindFont::GetLogFont(const std::wstring& name, LOGFONTW& logFont) {
    EnumSystemFonts();
    const auto found = m_records.find(name);
    if (found == m_records.end() || !found->second.path.empty()) return false;
    logFont = found->second.logFont;
    return true;
}

std::wstring CPDFFindFont::GetFontFile(const std::wstring& name) {
    const auto found = m_records.find(name);
    return found != m_records.end() ? found->second.path : std::wstring();
}

/// A private font of that name stays installed until the host removes it.
CFontInfo& CPDFFindFont::ResetRecord(const std::wstring& name) {
    EnumSystemFonts();
    CFontInfo& record = m_records[name];
    record.logFont = {};
    record.metrics = {};
    record.path.clear();
    record.chosenByHost = false;
    return record;
}

void CPDFFindFont::AddFontFile(const std::wstring& name, const std::wstring& path) {
    ResetRecord(name).path = path;
}

void CPDFFindFont::AddLogFont(const std::wstring& name, const LOGFONTW& logFont) {
    CFontInfo& record = ResetRecord(name);
    record.logFont = logFont;
    record.chosenByHost = true;
}

const wchar_t* CPDFFindFont::AddPrivateFont(::IStream* stream) {
    SfntFont font;
    if (!stream || !font.ReadFromStream(*stream)) return nullptr;
    const std::wstring family = font.GetFamilyName();
    if (family.empty()) return nullptr;
    EnumSystemFonts();
    auto record = m_records.find(family);
    if (record == m_records.end()) {
        Bytes file = font.Write();
        DWORD count = 0;
        CFontInfo info;
        info.memoryFont.Reset(AddFontMemResourceEx(file.data(), static_cast<DWORD>(file.size()), nullptr, &count));
        if (!info.memoryFont) return nullptr;
        info.metrics = font.GetMetrics();
        info.logFont.lfCharSet = DEFAULT_CHARSET;
        info.logFont.lfWeight = info.metrics.usWeightClass;
        info.logFont.lfItalic = info.metrics.italicAngle != 0;
        SetFaceName(info.logFont, family);
        record = m_records.emplace(family, std::move(info)).first;
    }
    ++record->second.useCount;
    return record->first.c_str();
}

void CPDFFindFont::RemovePrivateFont(const std::wstring& familyName) {
    const auto record = m_records.find(familyName);
    if (record != m_records.end() && record->second.memoryFont && --record->second.useCount == 0)
        m_records.erase(record);
}

}  // namespace DOM::Tools
}  // namespace PDF
