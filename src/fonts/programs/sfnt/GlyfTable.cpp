/*
 * Turns a glyph's entry in the glyf table into a path of cubic curves. The loca offsets pick out
 * the glyph's bytes, and `ReadOutline` makes them a flat list of points, descending into the
 * components of a composite and placing their points in the parent's space. `DrawGlyph` then cuts
 * that list at the points marked `endsContour` and draws each contour. The work budget is shared
 * by the whole recursion, so a glyph that reuses parts many times is charged for each use.
 */
#include "fonts/programs/sfnt/GlyfTable.h"

#include "base/Limits.h"
#include "fonts/programs/FontBytes.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "fonts/programs/sfnt/SfntLayout.h"

namespace PDF {

using namespace FontBytes;
using namespace SfntLayout;

namespace {

enum ComponentFlag : uint16_t {
    kArgumentsAreWords = 0x01,
    kArgumentsAreOffsets = 0x02,
    kHasScale = 0x08,
    kMoreComponents = 0x20,
    kHasXAndYScale = 0x40,
    kHasMatrix = 0x80,
};

enum PointFlag : uint8_t { kOnCurve = 0x01, kRepeats = 0x08 };

/// The flags that say how one coordinate of a point is stored.
struct Axis {
    double Point::*coordinate;
    uint8_t isByte;
    // With `isByte` set, this bit is the sign of the step. Without it, the bit says that the
    // coordinate equals the previous one and takes no bytes.
    uint8_t isPositiveOrSame;
};
// The order matters: a glyph stores all its x coordinates before the first y.
constexpr Axis kAxes[] = {{&Point::x, 0x02, 0x10}, {&Point::y, 0x04, 0x20}};

struct OutlinePoint {
    Point position;
    uint8_t flags = 0;
    bool endsContour = false;

    bool IsOnCurve() const { return flags & kOnCurve; }
};
using Outline = std::vector<OutlinePoint>;

// Reads the two arguments after the glyph index and moves `at` past both. Offsets are signed,
// point numbers unsigned, and the composite's point comes before the component's own. Flags 0x03
// mean two signed words, so `at` moves by 4. An anchored component keeps its default `e` and `f`
// until `AppendComponent` works them out.
void ReadPlacement(ByteSpan glyph, uint16_t flags, size_t& at, GlyphComponent& component) {
    const size_t size = flags & kArgumentsAreWords ? 2 : 1;
    if (flags & kArgumentsAreOffsets) {
        const auto offset = [&](size_t field) {
            return size == 2 ? S16(glyph, field) : static_cast<int8_t>(U8(glyph, field));
        };
        component.transform.e = offset(at);
        component.transform.f = offset(at + size);
    } else {
        component.anchor = {.ownPoint = UInt(glyph, at + size, size), .compositePoint = UInt(glyph, at, size)};
    }
    at += 2 * size;
}

// The values are signed fixed-point numbers with 14 fraction bits: 0x6000 gives 1.5 and 0xC000
// gives -1. At most one form is read, the single scale first, and without any of the flags `at`
// stays put.
void ReadScale(ByteSpan glyph, uint16_t flags, size_t& at, Matrix& transform) {
    const auto next = [&] {
        constexpr double kOne = 0x4000;
        at += 2;
        return S16(glyph, at - 2) / kOne;
    };
    if (flags & kHasScale) {
        transform.a = transform.d = next();
    } else if (flags & kHasXAndYScale) {
        transform.a = next();
        transform.d = next();
    } else if (flags & kHasMatrix) {
        for (double* value : {&transform.a, &transform.b, &transform.c, &transform.d})
            *value = next();
    }
}

// A repeat count adds to the flag's own point: 0x09 followed by 3 covers four points. The inner
// bound stops a count that would run past the outline.
void ReadPointFlags(ByteSpan glyph, size_t& at, Outline& outline) {
    for (size_t point = 0; point < outline.size();) {
        const uint8_t flags = U8(glyph, at++);
        const size_t repeats = flags & kRepeats ? U8(glyph, at++) : 0;
        for (size_t i = 0; i <= repeats && point < outline.size(); ++i)
            outline[point++].flags = flags;
    }
}

// Coordinates are stored as steps from the previous point, so a running sum is kept. For x, flags
// 0x12 and a byte 5 add 5, 0x02 and the same byte subtract 5, 0x10 alone repeats the value, and
// neither bit means a signed word follows.
void ReadCoordinates(ByteSpan glyph, size_t& at, const Axis& axis, Outline& outline) {
    int64_t value = 0;
    for (OutlinePoint& point : outline) {
        if (point.flags & axis.isByte) {
            const int step = U8(glyph, at++);
            value += point.flags & axis.isPositiveOrSame ? step : -step;
        } else if (!(point.flags & axis.isPositiveOrSame)) {
            value += S16(glyph, at);
            at += 2;
        }
        point.position.*axis.coordinate = static_cast<double>(value);
    }
}

std::optional<Outline> ReadSimpleGlyph(ByteSpan glyph, WorkBudget& budget) {
    const size_t contours = U16(glyph, 0);
    // No contours is a valid empty outline, distinct from the `nullopt` of a damaged glyph.
    if (contours == 0) return Outline();
    size_t at = kGlyphHeaderSize + 2 * contours;
    // `at` is now just past the list of contour ends, so the last end is at `at - 2`. Ends are
    // point indices, hence the one more: a last end of 7 means 8 points.
    const size_t points = U16(glyph, at - 2) + size_t{1};
    // The budget is charged before the outline is allocated, since a few bytes can claim 65536
    // points.
    if (at > glyph.size() || !budget.Spend(contours + points)) return std::nullopt;

    Outline outline(points);
    // An end beyond the last point is moved onto it, which keeps the index inside the outline.
    for (size_t contour = 0; contour < contours; ++contour)
        outline[std::min<size_t>(U16(glyph, kGlyphHeaderSize + 2 * contour), points - 1)].endsContour = true;
    const size_t instructionLength = U16(glyph, at);
    at += 2 + instructionLength;
    ReadPointFlags(glyph, at, outline);
    for (const Axis& axis : kAxes)
        ReadCoordinates(glyph, at, axis, outline);
    // The readers above advance `at` without checking it, so this one test rejects a glyph whose
    // data stops early.
    if (at > glyph.size()) return std::nullopt;
    return outline;
}

// `part` is taken by value because its points are transformed in place. Their `endsContour` marks
// go along, which keeps the contours apart in the composite.
void AppendComponent(const GlyphComponent& component, Outline part, Outline& composite) {
    Matrix transform = component.transform;
    const auto& anchor = component.anchor;
    // `compositePoint` counts the points appended so far, so components must be added in their
    // stored order. With a point number out of range the component keeps the transform it has.
    if (anchor && anchor->ownPoint < part.size() && anchor->compositePoint < composite.size()) {
        const Point from = transform.Apply(part[anchor->ownPoint].position);
        const Point to = composite[anchor->compositePoint].position;
        transform.e = to.x - from.x;
        transform.f = to.y - from.y;
    }
    for (OutlinePoint& point : part)
        point.position = transform.Apply(point.position);
    composite.insert(composite.end(), part.begin(), part.end());
}

// A negative contour count marks a composite. The depth limit ends a glyph that contains itself,
// and one part that fails makes the whole glyph fail.
std::optional<Outline> ReadOutline(const GlyfTable& table, uint16_t glyph, size_t depth, WorkBudget& budget) {
    const ByteSpan data = table.GetGlyphData(glyph);
    if (S16(data, 0) >= 0) return ReadSimpleGlyph(data, budget);
    const std::vector<GlyphComponent> components = ReadGlyphComponents(data);
    if (depth >= limits::kGlyphComponentDepth || !budget.Spend(components.size())) return std::nullopt;
    Outline composite;
    for (const GlyphComponent& component : components) {
        std::optional<Outline> part = ReadOutline(table, component.glyph, depth + 1, budget);
        if (!part) return std::nullopt;
        AppendComponent(component, std::move(*part), composite);
    }
    return composite;
}

Point Between(Point from, Point to, double fraction) {
    return from + (to - from) * fraction;
}

/// Where the curve around a control point meets the curve or line of its neighbour.
Point JoinPoint(const OutlinePoint& control, const OutlinePoint& neighbour) {
    return neighbour.IsOnCurve() ? neighbour.position : Between(control.position, neighbour.position, 0.5);
}

// Each off-curve point yields one curve, running between its joins with both neighbours. Two
// off-curve points in a row meet halfway between them. A contour of one point draws nothing.
void DrawContour(std::span<const OutlinePoint> points, IPathSink& sink) {
    constexpr double kTwoThirds = 2.0 / 3;
    const size_t count = points.size();
    if (count < 2) return;
    sink.MoveTo(points.front().IsOnCurve() ? points.front().position : JoinPoint(points.front(), points.back()));
    for (size_t i = 0; i < count; ++i) {
        const OutlinePoint& previous = points[(i + count - 1) % count];
        const OutlinePoint& point = points[i];
        if (!point.IsOnCurve()) {
            const Point start = JoinPoint(point, previous);
            const Point end = JoinPoint(point, points[(i + 1) % count]);
            // Raises the quadratic curve to a cubic one, whose controls lie two thirds of the way
            // from each end to the quadratic control. On one axis, start 0, control 3 and end 6
            // give controls 2 and 4.
            sink.CurveTo(Between(start, point.position, kTwoThirds), Between(end, point.position, kTwoThirds), end);
        } else if (i > 0 && previous.IsOnCurve()) {
            sink.LineTo(point.position);
        }
    }
    sink.ClosePath();
}

}  // namespace

std::vector<GlyphComponent> ReadGlyphComponents(ByteSpan glyph) {
    std::vector<GlyphComponent> components;
    size_t at = kGlyphHeaderSize;
    for (bool more = S16(glyph, 0) < 0; more && components.size() < limits::kGlyphComponents;) {
        const uint16_t flags = U16(glyph, at);
        GlyphComponent component;
        component.glyphField = at + 2;
        component.glyph = U16(glyph, component.glyphField);
        at += 4;
        ReadPlacement(glyph, flags, at, component);
        ReadScale(glyph, flags, at, component.transform);
        // A component that runs past the data is dropped and ends the list, while those before it
        // are kept.
        if (at > glyph.size()) break;
        components.push_back(component);
        more = flags & kMoreComponents;
    }
    return components;
}

GlyfTable::GlyfTable(const SfntFont& font)
    : m_glyf(font.GetTableData(SfntTag::Glyf)),
      m_loca(font.GetTableData(SfntTag::Loca)),
      m_offsetSize(U16(font.GetTableData(SfntTag::Head), kHeadIndexToLocFormat) ? 4 : 2) {}

size_t GlyfTable::GetGlyphCount() const {
    // Loca holds one more offset than there are glyphs, so 10 bytes of short offsets make 4
    // glyphs. The maximum keeps an empty loca from wrapping below zero.
    return std::max<size_t>(m_loca.size() / m_offsetSize, 1) - 1;
}

uint32_t GlyfTable::GetOffset(size_t glyph) const {
    // Short offsets are stored halved: 0x0123 stands for byte 0x0246.
    return UInt(m_loca, glyph * m_offsetSize, m_offsetSize) * (HasLongOffsets() ? 1 : 2);
}

ByteSpan GlyfTable::GetGlyphData(size_t glyph) const {
    // The check also guarantees that the entry at `glyph + 1`, which gives the end, lies in loca.
    if (glyph >= GetGlyphCount()) return {};
    const uint32_t start = GetOffset(glyph);
    const uint32_t end = GetOffset(glyph + 1);
    // Some subsetters leave the offsets unsorted. A glyph's data says itself where it ends.
    return end >= start ? Clip(m_glyf, start, end - start) : Clip(m_glyf, start);
}

std::optional<GlyphPath> GlyfTable::DrawGlyph(uint16_t glyph, WorkBudget& budget) const {
    const std::optional<Outline> outline = ReadOutline(*this, glyph, 0, budget);
    if (!outline) return std::nullopt;
    GlyphPath path;
    size_t first = 0;
    for (size_t point = 0; point < outline->size(); ++point) {
        if ((*outline)[point].endsContour) {
            DrawContour(std::span(*outline).subspan(first, point + 1 - first), path);
            first = point + 1;
        }
    }
    return path;
}

}  // namespace PDF
