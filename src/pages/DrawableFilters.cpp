/*
 * Hands each cutting, measuring, text or picture operation to a filter object that is built for
 * that one call and works on this drawable. The shorter variants fill in arguments and call the
 * fuller ones.
 */
#include "pages/Drawable.h"
#include "pages/filters/CutFilters.h"
#include "pages/filters/PicturesFilter.h"
#include "pages/filters/TextFilter.h"

namespace PDF {
namespace {

using namespace DOM::Tools;

DrawingState StateWith(const Matrix* matrix) {
    DrawingState state;
    // The caller's matrix becomes the starting transformation, so the content's own matrices act
    // before it and positions come out in the space that it maps to.
    if (matrix) state.ctm = *matrix;
    return state;
}

}  // namespace

void IPDFDrawable::CutByRect(const Rect& rect, double threshold) {
    CutByRects({&rect, 1}, threshold);
}

void IPDFDrawable::CutByRects(std::span<const Rect> rects, double threshold) {
    CRectsCutFilter(rects, threshold).Run(*this);
}

void IPDFDrawable::CutByLine(double x1, double y1, double x2, double y2) {
    const double line[] = {x1, y1, x2, y2};
    // With a single line, left of any and left of every line are the same, so the flag makes no
    // difference.
    CutByLines(line, false);
}

void IPDFDrawable::CutByLines(std::span<const double> lines, bool all) {
    CLinesCutFilter(lines, all).Run(*this);
}

bool IPDFDrawable::GetContentBounds(Rect& bounds) {
    bounds = CContentBoundsFilter().Run(*this);
    // A right edge below the left one stands for nothing drawn; bounds of zero width, such as from
    // 5 to 5, still count as content.
    if (bounds.right >= bounds.left) return true;
    bounds = {};
    return false;
}

uint32_t IPDFDrawable::EnumTextWithMatrix(IPDFEnumTextCallback& callback, uint32_t first, uint32_t end, bool geometry,
                                          bool merge, const Matrix* matrix) {
    const DrawingState state = StateWith(matrix);
    return CPDFEnumTextFilter(*this, &state).Enumerate(callback, first, end, geometry, merge);
}

uint32_t IPDFDrawable::EnumText(IPDFEnumTextCallback& callback) {
    return EnumTextWithMatrix(callback, 0, CPDFEnumTextFilter::kNoLimit, false, false, nullptr);
}

void IPDFDrawable::EnumPictures(IPDFEnumPicturesCallback& callback, const Matrix* matrix) {
    const DrawingState state = StateWith(matrix);
    CPDFEnumPicturesFilter(*this, &state).Run(callback);
}

ReplaceStatus IPDFDrawable::ReplaceGlyphs(uint32_t first, uint32_t end, std::wstring_view text) {
    return CPDFEnumTextFilter(*this, nullptr).Replace(first, end, text);
}

}  // namespace PDF
