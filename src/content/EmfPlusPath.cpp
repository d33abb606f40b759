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

}  // namespace

std::unique_ptr<PathData> ReadPath(ByteReader& record) {
    auto path = std::make_unique<PathData>();
    record.Read<uint32_t>();  // the version of the graphics library that wrote it
    const auto count = record.Read<uint32_t>();
    const auto flags = record.Read<uint32_t>();
    path->fill = (flags & kFillPath) != 0;
    if (!(flags & kRelativePoints)) {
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
    if (!(flags & kRunLengthTypes)) path->types = record.ReadArray<uint8_t>(count);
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
