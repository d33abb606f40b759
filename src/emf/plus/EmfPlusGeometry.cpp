/*
 * Decodes the rectangles, points and matrices of EMF+ records, whose coordinates are 16-bit
 * integers in compressed records and floats otherwise. For a whole drawing record, a table tells
 * where the item count lies and whether the items are rectangles or points. The count is checked
 * against the bytes left before any memory is reserved for it. Rectangles come out as four corners
 * each, so callers get one flat list of points either way.
 */
#include "emf/plus/EmfPlusGeometry.h"

#include "base/Checked.h"

namespace PDF::Content::EMFPlus {
namespace {

constexpr size_t kCornersPerRect = 4;

// Has to agree with `ReadValue`, since `RequireItems` works out from it how many bytes an item
// takes.
size_t ValueSize(bool compressed) {
    return compressed ? sizeof(int16_t) : sizeof(float);
}

float ReadValue(ByteReader& data, bool compressed) {
    return compressed ? static_cast<float>(data.Read<int16_t>()) : data.Read<float>();
}

// Dividing the bytes left avoids the overflow that multiplying an untested count could cause. With
// 20 bytes left, compressed points of 4 bytes pass up to a count of 5, and 6 throws.
void RequireItems(const ByteReader& data, uint32_t count, size_t valuesPerItem, bool compressed) {
    const size_t itemSize = valuesPerItem * ValueSize(compressed);
    if (count > data.Remaining() / itemSize) throw DataError("EMF+ record holds fewer items than it counts");
}

struct PointList {
    RecordType type;
    /// Where the count lies in the record's data; the items follow it.
    size_t countAt;
    // True for items of four values that become four corners, false for items of two values that
    // become one point.
    bool rectangles;
};

// The fields before the count: a paint, a tension, a curve's offset and segment count, or an image's attributes,
// source unit and source rectangle.
constexpr PointList kPointLists[] = {
    {RecordType::DrawRects, 0, true},         {RecordType::FillRects, 4, true},
    {RecordType::DrawLines, 0, false},        {RecordType::DrawBeziers, 0, false},
    {RecordType::FillPolygon, 4, false},      {RecordType::DrawClosedCurve, 4, false},
    {RecordType::FillClosedCurve, 8, false},  {RecordType::DrawCurve, 12, false},
    {RecordType::DrawImagePoints, 24, false},
};

}  // namespace

std::vector<Point> ReadRecordPoints(const Record& record) {
    for (const PointList& list : kPointLists) {
        if (list.type != record.type) continue;
        ByteReader data = record.Reader();
        // DrawCurve, for instance, has three four-byte fields before its count, hence 12;
        // DrawImagePoints has two and a rectangle of four floats, hence 24.
        data.Skip(list.countAt);
        const uint32_t count = data.Read<uint32_t>();
        return list.rectangles ? ReadRectCorners(data, count, record.Compressed())
                               : ReadPoints(data, count, record.Compressed());
    }
    // A type that the table does not list gives an empty result, not an error.
    return {};
}

RectF ReadRect(ByteReader& data, bool compressed) {
    RectF rect;
    rect.x = ReadValue(data, compressed);
    rect.y = ReadValue(data, compressed);
    rect.width = ReadValue(data, compressed);
    rect.height = ReadValue(data, compressed);
    return rect;
}

Point ReadPoint(ByteReader& data, bool compressed) {
    const float x = ReadValue(data, compressed);
    const float y = ReadValue(data, compressed);
    return {x, y};
}

std::vector<Point> ReadPoints(ByteReader& data, uint32_t count, bool compressed) {
    RequireItems(data, count, 2, compressed);
    std::vector<Point> points;
    points.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        points.push_back(ReadPoint(data, compressed));
    return points;
}

std::vector<Point> ReadRectCorners(ByteReader& data, uint32_t count, bool compressed) {
    RequireItems(data, count, 4, compressed);
    std::vector<Point> corners;
    corners.reserve(CheckedMul(size_t{count}, kCornersPerRect));
    for (uint32_t i = 0; i < count; ++i)
        AppendCorners(ReadRect(data, compressed), corners);
    return corners;
}

void AppendCorners(const RectF& rect, std::vector<Point>& corners) {
    // In doubles, so that integer rectangles give the same corners as sums formed in integers.
    const double left = rect.x, top = rect.y;
    // Each operand is widened before the addition: 16777216 + 1 stays 16777217 here, while a float
    // sum would round it back to 16777216.
    const double right = left + static_cast<double>(rect.width), bottom = top + static_cast<double>(rect.height);
    corners.push_back({left, top});
    corners.push_back({right, top});
    corners.push_back({right, bottom});
    corners.push_back({left, bottom});
}

// There is no compressed form: the six values are read as floats in the order of the fields.
Matrix ReadMatrix(ByteReader& data) {
    Matrix matrix;
    matrix.a = data.Read<float>();
    matrix.b = data.Read<float>();
    matrix.c = data.Read<float>();
    matrix.d = data.Read<float>();
    matrix.e = data.Read<float>();
    matrix.f = data.Read<float>();
    return matrix;
}

}  // namespace PDF::Content::EMFPlus
