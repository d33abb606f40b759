/*
 * Converts the outlines of any glyph source to TrueType outlines and builds the glyf, loca and
 * head tables. CreateGlyfTables takes the glyphs in id order; PathToGlyph plays a path into a
 * SimpleGlyph, which turns cubic curves into quadratic ones and collects rounded points. AppendTo
 * then writes the points to glyf, and their bounds feed the bearings and the font's box. The loca
 * entry follows each glyph's data, because it records where that data ends.
 */
#include "base/Limits.h"
#include "fonts/programs/FontBytes.h"
#include "fonts/programs/GlyphPath.h"
#include "fonts/programs/IGlyphs.h"
#include "fonts/programs/sfnt/QuadraticCurves.h"
#include "fonts/programs/sfnt/SfntLayout.h"
#include "fonts/programs/sfnt/SynthesisedTables.h"

#include <cmath>
#include <utility>

namespace PDF {

using namespace FontBytes;
using namespace SfntLayout;

namespace {

// In font units. PathToGlyph doubles it from here up to 1024 at most, which makes no more than 12
// attempts.
constexpr double kFinestTolerance = 0.5;
/// A glyph that comes out larger is converted again with a coarser tolerance.
constexpr size_t kPreferredGlyphSize = 1200;

struct Box {
    // The default box is the origin, not an empty box, so whatever is included into it, the result
    // contains (0, 0).
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;

    void Include(int x, int y) {
        xMin = std::min(xMin, x);
        yMin = std::min(yMin, y);
        xMax = std::max(xMax, x);
        yMax = std::max(yMax, y);
    }
};

/// Collects an outline as the points of a simple TrueType glyph.
class SimpleGlyph final : public IPathSink {
public:
    explicit SimpleGlyph(double tolerance) : m_tolerance(tolerance) {}

    // Remembers where the contour begins; its end is recorded by ClosePath, which has to follow.
    void MoveTo(Point point) override {
        m_contourStart = m_points.size();
        Add(point, true);
    }

    void LineTo(Point point) override { Add(point, true); }

    void CurveTo(Point control1, Point control2, Point end) override {
        // PathToGlyph does not return a glyph with this many points, so further conversion would
        // be wasted.
        if (IsTooLarge()) return;
        std::vector<QuadraticSegment> segments;
        ApproximateCubic({m_current, control1, control2, end}, segments, m_tolerance);
        for (const QuadraticSegment& segment : segments) {
            Add(segment.control, false);
            Add(segment.end, true);
        }
    }

    void ClosePath() override {
        // A TrueType contour closes by itself, so a last point equal to the first is redundant: a
        // square drawn with a final line back to its start keeps 4 of 5 points. A contour of one
        // point keeps it.
        if (m_points.size() > m_contourStart + 1 && m_points.back() == m_points[m_contourStart]) m_points.pop_back();
        m_contourEnds.push_back(m_points.size() - 1);
    }

    bool IsTooLarge() const { return m_points.size() > limits::kSynthesisedGlyphPoints; }
    size_t GetPointCount() const { return m_points.size(); }
    size_t GetContourCount() const { return m_contourEnds.size(); }
    // Size before padding: the header, the instruction length, 2 bytes per contour, and 5 per
    // point (a flag and two 16-bit coordinates). One contour of 4 points takes 10 + 2 + 2 + 20 =
    // 34 bytes.
    size_t GetSize() const { return kGlyphHeaderSize + 2 + 2 * m_contourEnds.size() + 5 * m_points.size(); }

    Box GetBounds() const {
        // Needs at least one point. Starting from it, and not from a default Box, keeps the origin
        // out of the bounds.
        const FontPoint& first = m_points.front();
        Box box{first.x, first.y, first.x, first.y};
        for (const FontPoint& point : m_points)
            box.Include(point.x, point.y);
        return box;
    }

    void AppendTo(Bytes& glyf) const {
        constexpr int kInstructionLength = 0;
        const Box box = GetBounds();
        Append16(glyf, m_contourEnds.size(), box.xMin, box.yMin, box.xMax, box.yMax);
        for (const size_t end : m_contourEnds)
            Append16(glyf, end);
        Append16(glyf, kInstructionLength);
        // The flag byte holds just the on-curve bit. With the other bits clear, a reader expects a
        // 16-bit delta for each coordinate and no repeated flags.
        for (const FontPoint& point : m_points)
            glyf.push_back(point.onCurve);
        // All x deltas come before all y deltas, the first one counted from 0: x values 100, 300,
        // 250 are written as 100, 200, -50.
        for (const auto axis : {&FontPoint::x, &FontPoint::y}) {
            int previous = 0;
            for (const FontPoint& point : m_points)
                Append16(glyf, point.*axis - std::exchange(previous, point.*axis));
        }
        glyf.resize(Padded(glyf.size()));
    }

private:
    struct FontPoint {
        int x = 0;
        int y = 0;
        bool onCurve = false;

        bool operator==(const FontPoint&) const = default;
    };

    /// Any two coordinates differ by no more than 16 bits can hold.
    static int ToFontUnits(double value) {
        // Integer division gives 16383, so the largest delta is 32766, within the 32767 of a
        // signed 16-bit field.
        constexpr double kLimit = INT16_MAX / 2;
        return static_cast<int>(std::lround(std::clamp(value, -kLimit, kLimit)));
    }

    void Add(Point point, bool onCurve) {
        m_points.push_back({ToFontUnits(point.x), ToFontUnits(point.y), onCurve});
        // Kept unrounded, so that the next curve starts from the exact point and rounding errors
        // do not add up.
        m_current = point;
    }

    double m_tolerance;
    std::vector<FontPoint> m_points;
    std::vector<size_t> m_contourEnds;
    size_t m_contourStart = 0;
    Point m_current;
};

std::optional<SimpleGlyph> PathToGlyph(const GlyphPath* path) {
    if (!path || path->IsEmpty()) return std::nullopt;
    for (double tolerance = kFinestTolerance;; tolerance *= 2) {
        SimpleGlyph glyph(tolerance);
        // Scales ems to font units and mirrors y: (0.5, -0.25) becomes (1024, 512).
        path->Play(glyph, {.a = kSynthesisedUnitsPerEm, .d = -kSynthesisedUnitsPerEm});
        // At the coarsest tolerance a glyph over the preferred size is still accepted, unless it
        // has too many points.
        if (glyph.GetSize() <= kPreferredGlyphSize || 2 * tolerance >= kSynthesisedUnitsPerEm)
            return glyph.IsTooLarge() ? std::nullopt : std::optional(std::move(glyph));
    }
}

SfntTable CreateHeadTable(const Box& box) {
    constexpr size_t kSize = 54;
    constexpr size_t kMagicNumberField = 12;
    constexpr size_t kXMinField = 36;
    constexpr uint32_t kMagicNumber = 0x5F0F3CF5;
    constexpr int kLongOffsets = 1;
    Bytes head(kXMinField);
    Append16(head, box.xMin, box.yMin, box.xMax, box.yMax);
    head.resize(kSize);
    Put32(head, 0, kVersion1);
    Put32(head, kMagicNumberField, kMagicNumber);
    Put16(head, kHeadUnitsPerEm, kSynthesisedUnitsPerEm);
    // Has to match the 32-bit loca entries that CreateGlyfTables writes.
    Put16(head, kHeadIndexToLocFormat, kLongOffsets);
    return {SfntTag::Head, std::move(head)};
}

}  // namespace

GlyfTables CreateGlyfTables(IGlyphs& source) {
    GlyfTables tables;
    tables.glyf.tag = SfntTag::Glyf;
    tables.loca.tag = SfntTag::Loca;
    tables.leftSideBearings.resize(source.GetGlyphCount());
    Box fontBox;
    Append32(tables.loca.data, 0);
    for (uint16_t id = 0; id < source.GetGlyphCount(); ++id) {
        if (const std::optional<SimpleGlyph> glyph = PathToGlyph(source.GetGlyphPath(id))) {
            glyph->AppendTo(tables.glyf.data);
            const Box box = glyph->GetBounds();
            fontBox.Include(box.xMin, box.yMin);
            fontBox.Include(box.xMax, box.yMax);
            // With the bearing equal to xMin, a rasteriser that places the left edge by the
            // bearing does not move the outline.
            tables.leftSideBearings[id] = static_cast<int16_t>(box.xMin);
            tables.maxPoints = std::max(tables.maxPoints, static_cast<uint16_t>(glyph->GetPointCount()));
            tables.maxContours = std::max(tables.maxContours, static_cast<uint16_t>(glyph->GetContourCount()));
        }
        // Also runs for a glyph without an outline: the repeated offset gives it a length of zero,
        // which means an empty glyph.
        Append32(tables.loca.data, tables.glyf.data.size());
    }
    tables.head = CreateHeadTable(fontBox);
    return tables;
}

}  // namespace PDF
