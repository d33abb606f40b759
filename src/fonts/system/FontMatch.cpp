#include <algorithm>
#include <optional>
#include <tuple>

#include "fonts/system/FontFinder.h"
#include "fonts/system/GdiFont.h"
#include "fonts/system/PanoseMapper.h"

namespace PDF::DOM::Tools {
namespace {

struct StyleSuffix {
    std::wstring_view word;
    bool bold;
    bool italic;
};

constexpr StyleSuffix kStyleSuffixes[] = {
    {L"BoldOblique", true, true}, {L"Bold", true, false}, {L"Italic", false, true}, {L"Oblique", false, true}};

/// By the name that is left of a standard font's when its style is cut off.
constexpr std::pair<std::wstring_view, std::wstring_view> kAliases[] = {{L"Courier", L"Courier New"},
                                                                        {L"Helvetica", L"Arial"},
                                                                        {L"Times", L"Times New Roman"},
                                                                        {L"Times-Roman", L"Times New Roman"}};

constexpr BYTE kFamilyMask = 0xF0;
/// What GetGlyphIndicesW answers for a character that the font lacks.
constexpr WORD kMissingGlyph = 0xFFFF;
constexpr size_t kPanoseFamily = 0;
constexpr size_t kPanoseWeight = 2;
/// The PANOSE family of fonts whose glyphs are pictures and symbols rather than letters.
constexpr uint8_t kPictorialFamily = 5;

/// The bits of ulCodePageRange1 of which a font for the collection needs one; 0 when any font will do.
uint32_t GetCodePageBits(CIDOrdering ordering) {
    constexpr uint32_t kJapanese = 0x20000, kSimplifiedChinese = 0x40000, kTraditionalChinese = 0x100000;
    constexpr uint32_t kKoreanWansungOrJohab = 0x280000;
    switch (ordering) {
        case CIDOrdering::Japan1:
        case CIDOrdering::Japan2: return kJapanese;
        case CIDOrdering::GB1: return kSimplifiedChinese;
        case CIDOrdering::CNS1: return kTraditionalChinese;
        case CIDOrdering::Korea1: return kKoreanWansungOrJohab;
        default: return 0;
    }
}

/// Some fonts, East Asian ones above all, claim the Latin ranges in their OS/2 table and still lack the letters; so
/// GDI is asked. A font of symbols may answer for the letters with the symbols that it keeps at their codes: one of
/// the symbol character set, or one whose PANOSE family is that of pictures.
bool ShowsLatin(const CFontInfo& font) {
    if (font.logFont.lfCharSet == SYMBOL_CHARSET || font.metrics.panose[kPanoseFamily] == kPictorialFamily) {
        return false;
    }
    if (!font.showsLatin) {
        constexpr wchar_t kLetters[] = L"Aa";
        WORD glyphs[2] = {};
        const FontMetricsDC dc(font.logFont);
        font.showsLatin = dc.GetDC() &&
                          GetGlyphIndicesW(dc.GetDC(), kLetters, 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS) == 2 &&
                          glyphs[0] != kMissingGlyph && glyphs[1] != kMissingGlyph;
    }
    return *font.showsLatin;
}

/// A font whose descriptor gives no width but whose name calls it narrow, as "ArialNarrow" or "Univers-Condensed",
/// is as narrow as its name says: its widths leave no room for the letters of a font of normal width.
uint16_t StretchOfName(std::wstring_view name) {
    constexpr std::pair<std::wstring_view, uint16_t> kWords[] = {{L"UltraCondensed", 1}, {L"ExtraCondensed", 2},
                                                                 {L"SemiCondensed", 4},  {L"Condensed", 3},
                                                                 {L"Narrow", 3},         {L"Compressed", 2}};
    for (const auto& [word, stretch] : kWords) {
        if (name.find(word) != name.npos) return stretch;
    }
    return kNormalStretch;
}

bool HasPanose(const CFontInfo& font) {
    return std::any_of(font.metrics.panose.begin() + 1, font.metrics.panose.end(),
                       [](uint8_t digit) { return digit != 0; });
}

/// 1 for equal values, falling to 0 at nine steps apart.
double Closeness(double steps) {
    constexpr double kMostSteps = 9;
    return 1 - std::min(std::abs(steps), kMostSteps) / kMostSteps;
}

struct Match {
    const CFontInfo* font = nullptr;
    double score = 0;
};

class FontSearch {
public:
    FontSearch(const FontRecords& records, const FontDescription& description, CIDOrdering ordering)
        : m_records(records),
          m_description(description),
          m_codePageBits(GetCodePageBits(ordering)),
          m_name(description.fontName.empty() ? description.faceName : description.fontName) {
        CutStyleOffName();
        m_stretch = description.stretch == kNormalStretch ? StretchOfName(m_name) : description.stretch;
        m_weight = m_namedBold ? kBoldWeight : description.weight;
        m_italic = m_namedItalic || Has(description.flags, DescriptorFlag::Italic);
    }

    double Run(LOGFONTW& logFont) const {
        if (const CFontInfo* const chosen = FindHostsChoice()) {
            logFont = chosen->logFont;
            return 1;
        }
        Match match = FindByName();
        if (!match.font) match = FindInFamily();
        if (match.font) return Deliver(match, m_namedBold, m_namedItalic, logFont);
        match = FindByPanose();
        if (!match.font) match = FindByLikeness();
        if (match.font) return Deliver(match, m_weight >= kBoldWeight, m_italic, logFont);
        logFont = {};
        SetFaceName(logFont, kFallbackFace);
        logFont.lfWeight = m_weight;
        logFont.lfItalic = m_italic;
        return 0;
    }

    /// The search by name alone; nothing where no record has the name or its record does not serve the collection.
    std::optional<double> RunByName(LOGFONTW& logFont) const {
        const Match match = FindByName();
        if (!match.font) return std::nullopt;
        return Deliver(match, m_namedBold, m_namedItalic, logFont);
    }

    /// The name that the search by name looks up: the one asked for, less its style.
    std::wstring_view GetName() const { return m_name; }

private:
    /// A record describes one style of its family; GDI finds the others.
    static double Deliver(const Match& match, bool bold, bool italic, LOGFONTW& logFont) {
        logFont = match.font->logFont;
        if (bold) logFont.lfWeight = std::max<LONG>(logFont.lfWeight, FW_BOLD);
        if (italic) logFont.lfItalic = TRUE;
        return match.score;
    }

    bool CutNameAt(std::wstring_view text) {
        const size_t position = m_name.find(text);
        m_name = m_name.substr(0, position);
        return position != m_name.npos;
    }

    /// Names carry their style more than once, as in "Arial-ItalicMT,Italic".
    void CutStyleOffName() {
        m_namedBold = m_namedItalic = m_name.find(L"BoldItalic") != m_name.npos;
        for (bool cut = true; cut;) {
            cut = false;
            for (const auto& [word, bold, italic] : kStyleSuffixes) {
                if (CutNameAt(L"," + std::wstring(word)) || CutNameAt(L"-" + std::wstring(word)) || CutNameAt(word)) {
                    m_namedBold = m_namedBold || bold;
                    m_namedItalic = m_namedItalic || italic;
                    cut = true;
                    break;
                }
            }
        }
        CutNameAt(L"MT");
        CutNameAt(L"PS");
    }

    bool IsCandidate(const CFontInfo& font) const {
        return font.path.empty() && (m_codePageBits == 0 || (font.metrics.ulCodePageRange1 & m_codePageBits) != 0);
    }

    const CFontInfo* FindRecord(std::wstring_view name) const {
        const auto found = m_records.find(name);
        return found != m_records.end() ? &found->second : nullptr;
    }

    const CFontInfo* FindHostsChoice() const {
        for (const CFontInfo* const font : {FindRecord(m_description.faceName), FindRecord(m_description.fontName)}) {
            if (font && font->chosenByHost) return font;
        }
        return nullptr;
    }

    Match FindByName() const {
        const CFontInfo* const font = FindRecord(m_name);
        return font && IsCandidate(*font) ? Match{font, 1} : Match{};
    }

    bool IsOfFamily(const CFontInfo& font) const {
        const std::wstring_view face = GetFaceName(font.logFont);
        return EqualsWithout(L" ", face, m_name) || std::ranges::any_of(kAliases, [&](const auto& alias) {
                   return alias.first == m_name && EqualsWithout(L" ", face, alias.second);
               });
    }

    Match FindInFamily() const {
        constexpr double kStylePenalty = 0.25;
        Match best;
        for (const auto& [name, font] : m_records) {
            if (!IsCandidate(font) || !IsOfFamily(font)) continue;
            const bool otherWeight = font.logFont.lfWeight != m_weight;
            const bool otherSlant = (font.logFont.lfItalic != 0) != m_italic;
            if ((otherWeight && !m_namedBold) || (otherSlant && !m_namedItalic)) continue;
            const double score = 1 - kStylePenalty * (otherWeight + otherSlant);
            if (score > best.score) best = {&font, score};
        }
        return best;
    }

    Match FindByPanose() const {
        constexpr double kLowestScore = 0.05, kScoreRange = 0.9;
        if (!m_description.hasPanose) return {};
        std::vector<Panose> numbers;
        for (const auto& [name, font] : m_records) {
            const bool hasCodePage = font.metrics.ulCodePageRange1 != 0 || font.metrics.ulCodePageRange2 != 0;
            numbers.push_back(IsCandidate(font) && hasCodePage && HasPanose(font) ? font.metrics.panose : Panose{});
        }
        const std::optional<PanosePick> pick = PickByPanose(m_description.panose, numbers);
        if (!pick || numbers[pick->index] == Panose{}) return {};
        const CFontInfo& font = std::next(m_records.begin(), pick->index)->second;
        // The likeness search then prefers a font that has them.
        if (NeedsLatin() && !ShowsLatin(font)) return {};
        return {&font, kLowestScore + kScoreRange * pick->matchValue / UINT16_MAX};
    }

    /// The first value is the product of how well slant, pitch, family, weight and width agree. That is 0 for nearly
    /// every font when an italic or a fixed-pitch one is wanted, so a sum of the same factors settles ties at 0.
    std::pair<double, double> RateLikeness(const CFontInfo& font) const {
        const SfntMetrics& metrics = font.metrics;
        const bool panoseHasWeight = HasPanose(font) && metrics.panose[kPanoseWeight] > 1;
        const int weight = panoseHasWeight ? (metrics.panose[kPanoseWeight] - 1) * 100 : metrics.usWeightClass;
        const double shape = Closeness((m_weight - weight) / 100.0) * Closeness(m_stretch - metrics.usWidthClass);
        const BYTE wantedFamily = Has(m_description.flags, DescriptorFlag::Serif) ? FF_ROMAN : FF_SWISS;
        const bool family = (font.logFont.lfPitchAndFamily & kFamilyMask) == wantedFamily;
        const bool pitch = (metrics.isFixedPitch != 0) == Has(m_description.flags, DescriptorFlag::FixedPitch);
        const bool slant = (metrics.italicAngle != 0) == m_italic;
        if (family && pitch && slant) return {shape, 0};
        const bool showsText = font.logFont.lfCharSet != SYMBOL_CHARSET;
        return {0, 8 * showsText + 4 * pitch + 2 * family + shape};
    }

    /// Text fonts show Latin letters, East Asian ones too through their collections' CMaps; only the glyphs of
    /// symbolic fonts may be anything.
    bool NeedsLatin() const {
        return m_codePageBits != 0 || !Has(m_description.flags, DescriptorFlag::Symbolic) ||
               Has(m_description.flags, DescriptorFlag::Nonsymbolic);
    }

    Match FindByLikeness() const {
        constexpr double kLowestScore = 0.02, kScoreRange = 0.03;
        Match best;
        std::tuple<bool, double, double> bestRating;
        for (const auto& [name, font] : m_records) {
            if (!IsCandidate(font)) continue;
            const auto [product, sum] = RateLikeness(font);
            const std::tuple<bool, double, double> rating(NeedsLatin() && ShowsLatin(font), product, sum);
            if (best.font && rating <= bestRating) continue;
            best = {&font, kLowestScore + kScoreRange * product};
            bestRating = rating;
        }
        return best;
    }

    const FontRecords& m_records;
    const FontDescription& m_description;
    uint32_t m_codePageBits;
    std::wstring_view m_name;
    bool m_namedBold = false;
    bool m_namedItalic = false;
    int m_stretch = 0;
    int m_weight = 0;
    bool m_italic = false;
};

}  // namespace

double MatchFont(const FontRecords& records, const FontDescription& description, CIDOrdering ordering,
                 LOGFONTW& logFont) {
    return FontSearch(records, description, ordering).Run(logFont);
}

std::optional<double> MatchFontByName(const FontRecords& records, const FontDescription& description,
                                      CIDOrdering ordering, LOGFONTW& logFont) {
    return FontSearch(records, description, ordering).RunByName(logFont);
}

std::wstring GetSearchedName(const FontDescription& description) {
    return std::wstring(FontSearch(FontRecords(), description, CIDOrdering::Other).GetName());
}

}  // namespace PDF::DOM::Tools
