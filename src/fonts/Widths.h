#pragma once

#include <optional>
#include <vector>

#include "fonts/Font.h"
#include "fonts/encodings/CodeRangeMap.h"

namespace PDF {

struct StandardFont;

/// A /W or /W2 array: a fixed number of values, in ems, for each CID that it lists.
class CIDMetricsTable {
public:
    CIDMetricsTable(const CPDFArray* array, size_t valuesPerCID);

    /// Null for a CID that is not listed.
    const double* Find(uint16_t cid) const;

private:
    struct Group {
        size_t start;
        /// 0 when all the group's CIDs share their values.
        size_t step;
    };

    /// Returns the number of elements in the group; 0 when it is malformed.
    size_t ReadGroup(const CPDFArray& array, size_t index);
    /// Takes the values of up to `maxCIDs`, and returns how many there were.
    size_t ReadValues(const CPDFArray& array, size_t index, size_t maxCIDs);

    size_t m_valuesPerCID;
    CodeRangeMap m_groupsByCID;
    std::vector<Group> m_groups;
    std::vector<double> m_values;
};

/// The metrics that a font dictionary states.
class FontWidths {
public:
    explicit FontWidths(CPDFFont& font);

    GlyphMetrics GetMetrics(CharCode code);
    /// Whether a simple font gives a code a width.
    bool HasWidth(uint8_t code) const;

private:
    struct CIDMetrics {
        CIDMetricsTable horizontal;
        CIDMetricsTable vertical;
        double defaultOriginY;
        double defaultVerticalAdvance;
    };

    void ReadSimpleWidths();
    void ReadCIDWidths();
    std::optional<double> FindListed(uint8_t code) const;
    GlyphMetrics GetCIDMetrics(uint16_t cid) const;

    CPDFFont& m_font;
    double m_defaultWidth = 0;
    size_t m_firstChar = 0;
    std::vector<double> m_widths;
    const StandardFont* m_standardFont = nullptr;
    std::vector<std::optional<double>> m_standardWidths;
    /// From thousandths of a Type 3 font's glyph space to ems.
    double m_scale = 1;
    std::optional<CIDMetrics> m_cidMetrics;
};

}  // namespace PDF
