#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/programs/sfnt/SfntMetrics.h"
#include "fonts/system/FontMapper.h"
#include "platform/CriticalSection.h"
#include "platform/Handles.h"

namespace PDF {

inline constexpr std::wstring_view kFallbackFace = L"Arial";

/// The process's font finder, locked while this lives: `LockedFontMapper()->FindFont(...)`.
class LockedFontMapper {
public:
    LockedFontMapper();

    IFontMapper* operator->() const { return m_mapper; }

private:
    Win::Lock m_lock;
    IFontMapper* m_mapper;
};

namespace DOM::Tools {

inline void RemoveMemoryFont(HANDLE font) {
    RemoveFontMemResourceEx(font);
}

/// What a font name stands for.
struct CFontInfo {
    LOGFONTW logFont{};
    SfntMetrics metrics;
    /// Not empty when the name stands for a file.
    std::wstring path;
    /// Whether the host chose `logFont` for this name.
    bool chosenByHost = false;
    Win::UniqueHandle<HANDLE, RemoveMemoryFont> memoryFont;
    unsigned useCount = 0;
    /// Whether the font has a glyph for the Latin letters, asked of GDI when a search first needs it.
    mutable std::optional<bool> showsLatin;
};

using FontRecords = std::map<std::wstring, CFontInfo, std::less<>>;

/// The search of IFontMapper::FindFont: by name, by family, by PANOSE number and at last by likeness.
double MatchFont(const FontRecords& records, const FontDescription& description, CIDOrdering ordering,
                 LOGFONTW& logFont);
/// That search's step by name alone, without the host's choices; nothing where no record of that name may be taken,
/// and the later steps must decide.
std::optional<double> MatchFontByName(const FontRecords& records, const FontDescription& description,
                                      CIDOrdering ordering, LOGFONTW& logFont);
/// The name that the search by name looks up for the description: the one asked for, less its style.
std::wstring GetSearchedName(const FontDescription& description);

class CPDFFindFont final : public IFontMapper {
public:
    double FindFont(const FontDescription& description, CIDOrdering ordering, LOGFONTW& logFont) override;
    std::wstring FindType1FontFile(const FontDescription& description) override;
    bool GetLogFont(const std::wstring& name, LOGFONTW& logFont) override;
    std::wstring GetFontFile(const std::wstring& name) override;
    void AddFontFile(const std::wstring& name, const std::wstring& path) override;
    void AddLogFont(const std::wstring& name, const LOGFONTW& logFont) override;
    const wchar_t* AddPrivateFont(::IStream* stream) override;
    void RemovePrivateFont(const std::wstring& familyName) override;
    bool EnumSystemFonts() override;

private:
    const std::vector<std::wstring>& GetFamilies();
    std::optional<double> FindByFaceName(const FontDescription& description, CIDOrdering ordering, LOGFONTW& logFont);
    void AddInstalledFont(const LOGFONTW& logFont);
    CFontInfo& ResetRecord(const std::wstring& name);

    FontRecords m_records;
    bool m_enumerated = false;
    /// The installed families by their face names, listed at the first search.
    std::optional<std::vector<std::wstring>> m_families;
    /// Until every installed font is read: the families that a search by name has read, under their face names
    /// alone.
    FontRecords m_namedFamilies;
    std::set<std::wstring, std::less<>> m_familiesRead;
};

}  // namespace DOM::Tools
}  // namespace PDF
