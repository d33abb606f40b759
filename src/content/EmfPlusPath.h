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
    /// Empty when the record gave its points relative to each other, which is not read.
    std::vector<std::pair<float, float>> points;
    /// One per point; empty when the record gave them run-length encoded, which is not read.
    std::vector<uint8_t> types;
};

/// Reads the object of an EMF+ path record: version, point count, flags, then points and types, all
/// little-endian. Throws DataError when the record is shorter than it says.
std::unique_ptr<PathData> ReadPath(ByteReader& record);

std::unique_ptr<PathData> ClonePath(const PathData& path);

/// Draws `count` points with their types onto `sink` as m, l, c and h, each point transformed.
/// A curve whose points are not all there ends the path.
void PlayPath(std::span<const std::pair<float, float>> points, const Matrix& transform, size_t count,
              std::span<const uint8_t> types, IGraphics& sink);

}  // namespace PDF::Content::EMFPlus
