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

std::optional<double> CPDFFindFont::FindByFaceName(const FontDescription& description, CIDOrdering ordering,
                                                   LOGFONTW& logFont) {
    // Reading the tables of every installed font loads each one, which costs more than drawing a page that names
    // one. So where the name asked for, less its style, is an installed family's face name, only that family is read,
    // and its answer is taken only where the search by name takes it, that is where it serves the collection. That
    // answer is the one that reading every font gives: the record under a face name always holds that face's own
    // family, since each family writes its face name's record last and no other family overwrites it. Any other
    // answer may hang on a font not yet read (a family whose own name table gives the name, as one that Windows shows
    // under a translated name does, or the first of two equal fonts of the family in the order of every font's
    // names), so it is left to the search of every font.
    const std::wstring name = GetSearchedName(description);
    if (std::ranges::find(GetFamilies(), name) == GetFamilies().end()) return std::nullopt;
    if (m_familiesRead.emplace(name).second) {
        const Win::UniqueDC dc(CreateCompatibleDC(nullptr));
        if (const std::optional<LOGFONTW> style = FindOutlineStyle(dc.Get(), name)) {
            const SfntFont tables = ReadSearchTables(*style);
            if (tables.GetTableCount() != 0) {
                CFontInfo& record = m_namedFamilies[name];
                record.logFont = *style;
                record.metrics = tables.GetMetrics();
            }
        }
    }
    return MatchFontByName(m_namedFamilies, description, ordering, logFont);
}

double CPDFFindFont::FindFont(const FontDescription& description, CIDOrdering ordering, LOGFONTW& logFont) {
    if (!m_enumerated) {
        if (const std::optional<double> score = FindByFaceName(description, ordering, logFont)) return *score;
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
