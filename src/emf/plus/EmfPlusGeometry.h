#pragma once

#include <cstdint>
#include <vector>

#include "base/ByteReader.h"
#include "base/Geometry.h"
#include "emf/plus/EmfPlusRecords.h"

namespace PDF::Content::EMFPlus {

/// A rectangle as EMF+ stores it: origin and size, y growing downwards.
struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

/// Reads a rectangle at the reader's position: four 16-bit integers when `compressed`, else four floats.
RectF ReadRect(ByteReader& data, bool compressed);
Point ReadPoint(ByteReader& data, bool compressed);

/// Reads `count` points from the reader's position. Throws DataError, before allocating anything, when the
/// record does not hold that many.
std::vector<Point> ReadPoints(ByteReader& data, uint32_t count, bool compressed);

/// Reads `count` rectangles as their corners, four each: (x, y), (x + w, y), (x + w, y + h), (x, y + h).
std::vector<Point> ReadRectCorners(ByteReader& data, uint32_t count, bool compressed);

/// The corners of one rectangle in the order of `ReadRectCorners`.
void AppendCorners(const RectF& rect, std::vector<Point>& corners);

/// The points of a drawing record that lists them: the corners of DrawRects and FillRects, the points of
/// FillPolygon, DrawLines, DrawBeziers, the three curve records and the three corners of DrawImagePoints.
/// Empty for other records; throws DataError when the record holds fewer than it counts.
std::vector<Point> ReadRecordPoints(const Record& record);

/// Reads six floats m11, m12, m21, m22, dx, dy.
Matrix ReadMatrix(ByteReader& data);

}  // namespace PDF::Content::EMFPlus
