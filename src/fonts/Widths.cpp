#include "fonts/Widths.h"

#include <algorithm>

#include "base/Limits.h"
#include "fonts/FontDescription.h"
#include "fonts/encodings/StandardFonts.h"
#include "objects/Objects.h"

namespace PDF {
namespace {

constexpr double kUnitsPerEm = 1000;
constexpr double kDefaultOriginY = 880;
constexpr double kDefaultVerticalAdvance = -1000;
/// The advance and the two coordinates of the origin.
constexpr size_t kVerticalValues = 3;

// Without a descriptor every look is off. Bold comes from either the flag or a weight of 600 or
// more.
FontLooks GetLooks(const CPDFDictionary* descriptor) {
    constexpr int64_t kForceBold = 0x40000;
    constexpr double kBoldWeight = 600;
    if (!descriptor) return {};
    const int64_t flags = descriptor->GetIntOr("Flags");
    const auto has = [flags](DescriptorFlag flag) { return (flags & static_cast<int64_t>(flag)) != 0; };
    return {has(DescriptorFlag::FixedPitch), has(DescriptorFlag::Serif),
            (flags & kForceBold) != 0 || descriptor->GetNumberOr("FontWeight") >= kBoldWeight,
            has(DescriptorFlag::Italic)};
}

}  // namespace

CIDMetricsTable::CIDMetricsTable(const CPDFArray* array, size_t valuesPerCID) : m_valuesPerCID(valuesPerCID) {
    // The limit is checked between groups, so the last group read may pass it. A malformed group
    // ends the reading, because the start of the next one can't be known, but the groups before it
    // stay in use.
    for (size_t index = 0; array && m_values.size() < limits::kCIDWidthEntries;) {
        const size_t length = ReadGroup(*array, index);
        if (length == 0) break;
        index += length;
    }
    // The map is sealed once the last group is in, before the first Find.
    m_groupsByCID.Seal();
}

// Handles both forms of a group. With one value a CID, "10 [500 600]" stores 0.5 and 0.6 for CIDs
// 10 to 11 with step 1, and "20 29 700" stores 0.7 once for CIDs 20 to 29 with step 0.
size_t CIDMetricsTable::ReadGroup(const CPDFArray& array, size_t index) {
    if (!array.GetNumber(index)) return 0;
    const int64_t first = array.GetIntOr(index);
    // Taken before the values are read, since ReadValues appends to the same vector that all
    // groups share.
    const size_t start = m_values.size();
    const auto add = [&](int64_t last, size_t step) {
        if (first < 0 || last < first) return;
        m_groupsByCID.Add(static_cast<uint64_t>(first), static_cast<uint64_t>(last),
                          static_cast<uint32_t>(m_groups.size()));
        m_groups.push_back({start, step});
    };
    if (const CPDFArray* const list = array.GetArray(index + 1)) {
        // An empty list gives a last CID below the first, so no group is added, yet its two
        // elements are still skipped and reading goes on.
        add(first + static_cast<int64_t>(ReadValues(*list, 0, size_t{UINT16_MAX} + 1)) - 1, m_valuesPerCID);
        return 2;
    }
    if (!array.GetNumber(index + 1) || ReadValues(array, index + 2, 1) == 0) return 0;
    add(array.GetIntOr(index + 1), 0);
    return 2 + m_valuesPerCID;
}

size_t CIDMetricsTable::ReadValues(const CPDFArray& array, size_t index, size_t maxCIDs) {
    size_t count = 0;
    for (; count < maxCIDs * m_valuesPerCID; ++count) {
        const CPDFNumber* const number = array.GetNumber(index + count);
        if (!number) break;
        m_values.push_back(number->GetValue() / kUnitsPerEm);
    }
    // NOLINTNEXTLINE(clang-analyzer-core.DivideZero): tables are made with 1 or 3 values a CID
    return count / m_valuesPerCID;
}

const double* CIDMetricsTable::Find(uint16_t cid) const {
    const std::optional<CodeRangeMap::Match> match = m_groupsByCID.Find(cid);
    if (!match) return nullptr;
    const Group& group = m_groups[match->value];
    // Points at the first of the CID's values. In the group "10 [500 600]", CID 11 has offset 1
    // and so finds 0.6; with step 0 the offset has no effect.
    return &m_values[group.start + match->offset * group.step];
}

FontWidths::FontWidths(CPDFFont& font) : m_font(font) {
    if (font.IsType0()) {
        ReadCIDWidths();
    } else {
        ReadSimpleWidths();
    }
}

void FontWidths::ReadSimpleWidths() {
    const CPDFDictionary* const descriptor = m_font.GetFontDescriptor();
    const double missingWidth = descriptor ? descriptor->GetNumberOr("MissingWidth") : 0;
    m_defaultWidth = missingWidth / kUnitsPerEm;
    m_standardFont = FindStandardFont(m_font.GetNameOr("BaseFont"));
    const FontType type = m_font.GetFontType();
    // Type 3 widths are in glyph space. With a matrix scale of 0.01, a width of 50 is stored as
    // 0.05 and scaled by 10, which gives 0.5 em.
    if (type == FontType::Type3) m_scale = kUnitsPerEm * m_font.GetMatrix("FontMatrix").a;

    const CPDFArray* const widths = m_font.GetArray("Widths");
    if (!widths && !m_standardFont && type != FontType::Type3 && !m_font.HasFontProgram(type, true)) {
        // A font that gives neither widths nor a program would draw every glyph in one place; other readers advance
        // by the metrics of the standard font that they draw in its place, and so does this one.
        m_standardFont = &FindNearestStandardFont(m_font.GetNameOr("BaseFont"), GetLooks(descriptor));
    }
    if (!widths) return;
    const int first = static_cast<uint8_t>(m_font.GetIntOr("FirstChar"));
    const int count = static_cast<int>(std::min(widths->GetCount(), kByteCodeCount));
    // LastChar may reach past the array, and those codes get the missing width. With FirstChar 32,
    // three widths and LastChar 36, codes 35 and 36 are filled that way.
    const int last = std::min(m_font.GetIntOr("LastChar", first + count - 1), int{UINT8_MAX});
    m_firstChar = static_cast<size_t>(first);
    for (int code = first; code <= last; ++code) {
        m_widths.push_back(widths->GetNumberOr(m_widths.size(), missingWidth) / kUnitsPerEm);
    }
}

void FontWidths::ReadCIDWidths() {
    const CPDFDictionary* const descendant = m_font.GetDescendantFont();
    const auto getArray = [descendant](std::string_view key) {
        return descendant ? descendant->GetArray(key) : nullptr;
    };
    const CPDFArray* const defaults = getArray("DW2");
    const auto getDefault = [defaults](size_t index, double fallback) {
        return (defaults ? defaults->GetNumberOr(index, fallback) : fallback) / kUnitsPerEm;
    };
    m_defaultWidth = descendant ? descendant->GetNumberOr("DW", kUnitsPerEm) / kUnitsPerEm : 1;
    m_cidMetrics = CIDMetrics{CIDMetricsTable(getArray("W"), 1), CIDMetricsTable(getArray("W2"), kVerticalValues),
                              getDefault(0, kDefaultOriginY), getDefault(1, kDefaultVerticalAdvance)};
}

std::optional<double> FontWidths::FindListed(uint8_t code) const {
    // The first test must come before the subtraction, which is unsigned and would wrap for a code
    // below the first.
    if (code < m_firstChar || code - m_firstChar >= m_widths.size()) return std::nullopt;
    return m_widths[code - m_firstChar];
}

bool FontWidths::HasWidth(uint8_t code) const {
    const std::optional<double> listed = FindListed(code);
    // A listed width of zero counts as no width, even when a standard font is at hand.
    return listed ? *listed != 0 : m_standardFont || m_defaultWidth != 0;
}

GlyphMetrics FontWidths::GetCIDMetrics(uint16_t cid) const {
    const double* const horizontal = m_cidMetrics->horizontal.Find(cid);
    const double advance = horizontal ? *horizontal : m_defaultWidth;
    if (const double* const vertical = m_cidMetrics->vertical.Find(cid)) {
        return {advance, vertical[0], vertical[1], vertical[2]};
    }
    // A CID without vertical values has its origin halfway along its advance: a 0.5 em glyph gets
    // 0.25, and 0.88 for y when /DW2 is absent.
    return {advance, m_cidMetrics->defaultVerticalAdvance, advance / 2, m_cidMetrics->defaultOriginY};
}

GlyphMetrics FontWidths::GetMetrics(CharCode code) {
    IPDFFontEncoding& encoding = m_font.GetEncoding();
    const uint16_t index = encoding.CharToCode(code);
    if (m_cidMetrics) return GetCIDMetrics(index);

    const auto byte = static_cast<uint8_t>(index);
    const std::optional<double> listed = FindListed(byte);
    if (listed || !m_standardFont) return {listed.value_or(m_defaultWidth) * m_scale};
    // Allocates on the first call that needs the standard font; later calls leave the size and the
    // cached widths alone.
    m_standardWidths.resize(kByteCodeCount);
    std::optional<double>& width = m_standardWidths[byte];
    if (!width) width = m_standardFont->GetWidth(encoding.GetGlyphName(code));
    return {*width};
}

}  // namespace PDF
