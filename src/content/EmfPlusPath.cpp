#include "content/EmfPlusPath.h"

#include <algorithm>

#include "base/Checked.h"
#include "content/Graphics.h"

namespace PDF::Content::EMFPlus {
namespace {

enum PathFlag : uint32_t {
    kRelativePoints = 0x0800,
    kRunLengthTypes = 0x1000,
    kFillPath = 0x2000,
    kShortPoints = 0x4000,
};

/// Any other type starts a figure.
enum PointType : uint8_t {
    kLine = 1,
    kBezier = 3,
    kTypeMask = 0x07,
    kCloseSubpath = 0x80,
};

constexpr size_t kBezierPointsAfterFirst = 2;

/// A relative coordinate: seven signed bits in one byte, or fifteen in two when the first byte's top bit is set.
int32_t ReadRelativeCoordinate(ByteReader& record) {
    constexpr uint8_t kLong = 0x80;
    const uint8_t first = record.U8();
    if (!(first & kLong)) return first & 0x40 ? first - 0x80 : first;
    const int32_t value = (first & 0x7F) << 8 | record.U8();
    return value & 0x4000 ? value - 0x8000 : value;
}

/// Each point is an offset from the one before it; the first from the origin.
void ReadRelativePoints(ByteReader& record, uint32_t count, PathData& path) {
    int32_t x = 0;
    int32_t y = 0;
    for (uint32_t i = 0; i < count; ++i) {
        x += ReadRelativeCoordinate(record);
        y += ReadRelativeCoordinate(record);
        path.points.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
}

/// Runs of two bytes: the length in the low six bits of the first, the type of every point of the run in the
/// second.
void ReadRunLengthTypes(ByteReader& record, uint32_t count, PathData& path) {
    constexpr uint8_t kRunLengthMask = 0x3F;
    while (path.types.size() < count) {
        const size_t run = record.U8() & kRunLengthMask;
        const uint8_t type = record.U8();
        path.types.insert(path.types.end(), std::min<size_t>(run, count - path.types.size()), type);
    }
}

}  // namespace

std::unique_ptr<PathData> ReadPath(ByteReader& record) {
    auto path = std::make_unique<PathData>();
    record.Read<uint32_t>();  // the version of the graphics library that wrote it
    const auto count = record.Read<uint32_t>();
    const auto flags = record.Read<uint32_t>();
    path->fill = (flags & kFillPath) != 0;
    if (flags & kRelativePoints) {
        // Each point takes at least two bytes, so the record's size bounds what is kept.
        if (count > record.Remaining() / 2) throw DataError("data cut short");
        path->points.reserve(count);
        ReadRelativePoints(record, count, *path);
    } else {
        const size_t coordinates = CheckedMul(size_t{count}, 2);
        const auto add = [&](const auto& values) {
            path->points.reserve(count);
            for (size_t i = 0; i < values.size(); i += 2)
                path->points.emplace_back(static_cast<float>(values[i]), static_cast<float>(values[i + 1]));
        };
        if (flags & kShortPoints)
            add(record.ReadArray<int16_t>(coordinates));
        else
            add(record.ReadArray<float>(coordinates));
    }
    if (flags & kRunLengthTypes) {
        ReadRunLengthTypes(record, count, *path);
    } else {
        path->types = record.ReadArray<uint8_t>(count);
    }
    return path;
}

std::unique_ptr<PathData> ClonePath(const PathData& path) {
    return std::make_unique<PathData>(path);
}

void PlayPath(std::span<const std::pair<float, float>> points, const Matrix& transform, size_t count,
              std::span<const uint8_t> types, IGraphics& sink) {
    count = std::min({count, points.size(), types.size()});
    const auto at = [&](size_t i) { return transform.Apply(Point{points[i].first, points[i].second}); };
    for (size_t i = 0; i < count; ++i) {
        switch (types[i] & kTypeMask) {
            case kLine: {
                const Point end = at(i);
                sink.LineTo(end.x, end.y);
                break;
            }
            case kBezier: {
                if (i + kBezierPointsAfterFirst >= count) return;
                const Point first = at(i), second = at(i + 1), end = at(i + 2);
                sink.CurveTo(first.x, first.y, second.x, second.y, end.x, end.y);
                i += kBezierPointsAfterFirst;
                break;
            }
            default: {
                const Point start = at(i);
                sink.MoveTo(start.x, start.y);
                break;
            }
        }
        if (types[i] & kCloseSubpath) sink.ClosePath();
    }
}

}  // namespace PDF::Content::EMFPlus
