/*
 * Reads and edits the quadrilaterals in an annotation's /QuadPoints, a flat array with eight
 * numbers for each. The count follows from the array's length, and indexes are checked against it
 * before anything changes. Points pass through QuadPointsToQuad on the way out and
 * QuadToQuadPoints on the way in, so callers never see the stored order.
 */
#include <mvpdf/Exceptions.h>

#include "dom/annotations/Annotation.h"

namespace PDF::DOM::Annotations {
namespace {

constexpr size_t kNumbersPerQuad = 8;

MV_PDF_LIB::PDF_Quad ReadQuad(const CPDFArray& numbers, size_t first) {
    MV_PDF_LIB::PDF_Quad quad{};
    for (size_t i = 0; i < 4; ++i) {
        quad.points[i] = {numbers.GetNumberOr(first + 2 * i), numbers.GetNumberOr(first + 2 * i + 1)};
    }
    return quad;
}

// Rising positions keep the order: at 8, the first x lands at 8 and the last y at 15, and later
// numbers move up by eight.
void InsertNumbers(CPDFArray& numbers, size_t at, const MV_PDF_LIB::PDF_Quad& quad) {
    ObjectStore& store = numbers.GetStore();
    for (size_t i = 0; i < 4; ++i) {
        numbers.Insert(at + 2 * i, store.New<CPDFNumber>(quad.points[i].x));
        numbers.Insert(at + 2 * i + 1, store.New<CPDFNumber>(quad.points[i].y));
    }
}

}  // namespace

// An incomplete group at the end is not counted: 19 numbers make 2 quadrilaterals.
uint32_t CPDFAnnotation::GetQuadCount() const {
    const CPDFArray* numbers = GetArray("QuadPoints");
    return numbers ? static_cast<uint32_t>(numbers->GetCount() / kNumbersPerQuad) : 0;
}

MV_PDF_LIB::PDF_Quad CPDFAnnotation::GetQuad(uint32_t index) const {
    if (index >= GetQuadCount()) throw MV_PDF_LIB::IExceptionOutOfRange();
    return QuadPointsToQuad(ReadQuad(*GetArray("QuadPoints"), index * kNumbersPerQuad));
}

void CPDFAnnotation::SetQuad(uint32_t index, const MV_PDF_LIB::PDF_Quad& quad) {
    if (index >= GetQuadCount()) throw MV_PDF_LIB::IExceptionOutOfRange();
    CPDFArray& numbers = *GetArray("QuadPoints");
    const size_t first = index * kNumbersPerQuad;
    // Each removal moves the next number down to the same position, so the index stays fixed.
    for (size_t i = 0; i < kNumbersPerQuad; ++i)
        numbers.RemoveAt(first);
    InsertNumbers(numbers, first, QuadToQuadPoints(quad));
    numbers.MarkModified();
}

// An index equal to the count appends. The check precedes the creation of the array, so a bad
// index adds no empty /QuadPoints.
void CPDFAnnotation::InsertQuad(uint32_t index, const MV_PDF_LIB::PDF_Quad& quad) {
    if (index > GetQuadCount()) throw MV_PDF_LIB::IExceptionOutOfRange();
    CPDFArray& numbers = *GetOrCreateArray("QuadPoints");
    InsertNumbers(numbers, index * kNumbersPerQuad, QuadToQuadPoints(quad));
    numbers.MarkModified();
}

void CPDFAnnotation::RemoveQuads(uint32_t index, uint32_t count) {
    if (count == 0) return;
    const uint32_t quads = GetQuadCount();
    // Subtracting avoids the overflow that index + count could have; the test of index before it
    // keeps the difference from wrapping.
    if (!HasKey("QuadPoints") || index >= quads || count > quads - index) throw MV_PDF_LIB::IExceptionOutOfRange();
    CPDFArray& numbers = *GetArray("QuadPoints");
    for (size_t i = 0; i < count * kNumbersPerQuad; ++i)
        numbers.RemoveAt(index * kNumbersPerQuad);
    numbers.MarkModified();
}

// Stops at the first false and returns the callback's last answer, or true when there are no
// quadrilaterals.
bool CPDFAnnotation::ForEachQuad(const std::function<bool(const MV_PDF_LIB::PDF_Quad&)>& callback) const {
    const CPDFArray* numbers = GetArray("QuadPoints");
    bool answer = true;
    if (!numbers) return answer;
    for (size_t first = 0; first + kNumbersPerQuad <= numbers->GetCount(); first += kNumbersPerQuad) {
        answer = callback(QuadPointsToQuad(ReadQuad(*numbers, first)));
        if (!answer) break;
    }
    return answer;
}

std::optional<Rect> CPDFAnnotation::GetQuadBounds() const {
    std::optional<Rect> bounds;
    ForEachQuad([&bounds](const MV_PDF_LIB::PDF_Quad& quad) {
        for (const MV_PDF_LIB::PDF_Point& point : quad.points) {
            // Each point counts as a rectangle without size. The points (10, 20), (30, 20), (10,
            // 8) and (30, 8) join to left 10, right 30, bottom 8 and top 20.
            const Rect corner{point.x, point.y, point.x, point.y};
            bounds = bounds ? bounds->United(corner) : corner;
        }
        return true;
    });
    return bounds;
}

}  // namespace PDF::DOM::Annotations
