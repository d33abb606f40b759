#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "base/ByteReader.h"
#include "base/Geometry.h"

namespace PDF::Content {
class IGraphics;
}

namespace PDF::Content::EMFPlus {

/// An EMF+ path object as the importer keeps it.
struct PathData {
    bool fill = false;
    /// Absolute, also where the record gave each as an offset from the one before.
    std::vector<std::pair<float, float>> points;
    /// One per point, also where the record gave them in runs.
    std::vector<uint8_t> types;
};

/// Reads the object of an EMF+ path record: version, point count, flags, then points (floats, 16-bit integers or
/// offsets of one or two bytes) and types (one byte each, or runs), all little-endian. Throws DataError when the
/// record is shorter than it says.
std::unique_ptr<PathData> ReadPath(ByteReader& record);

std::unique_ptr<PathData> ClonePath(const PathData& path);

/// Draws `count` points with their types onto `sink` as m, l, c and h, each point transformed.
/// A curve whose points are not all there ends the path.
void PlayPath(std::span<const std::pair<float, float>> points, const Matrix& transform, size_t count,
              std::span<const uint8_t> types, IGraphics& sink);

}  // namespace PDF::Content::EMFPlus
