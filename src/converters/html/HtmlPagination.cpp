/*
 * Plain arithmetic without state that leads from page sizes in points to browser pixels, scroll
 * bands, the metafile frame and the part of a page that is kept. The zoom from ZoomFor goes into
 * FrameFor and KeptBand, and the pixel overlap from ContentPixels into BandsFor and KeptBand, so
 * scrolling and cutting work from the same numbers.
 */
#include "converters/html/HtmlPagination.h"

namespace PDF::Converters {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kHundredthsOfMillimetrePerInch = 2540;

int32_t Truncated(double value) {
    return static_cast<int32_t>(value);
}

}  // namespace

HtmlPixels ContentPixels(const HtmlPageBox& page, double overlap, int32_t dpiX, int32_t dpiY) {
    const double width = page.width - page.left - page.right;
    const double height = page.height - page.top - page.bottom;
    return {Truncated(width * dpiX / kPointsPerInch), Truncated(height * dpiY / kPointsPerInch),
            Truncated(overlap * dpiY / kPointsPerInch)};
}

double ZoomFor(int32_t widthPixels, int32_t scrollWidth) {
    if (widthPixels <= 0 || widthPixels >= scrollWidth) return 1;
    return static_cast<double>(scrollWidth) / widthPixels;
}

HtmlBands BandsFor(int32_t controlHeight, int32_t overlapPixels, int32_t scrollHeight) {
    if (controlHeight <= 0 || scrollHeight <= 0) return {controlHeight, 0, 0};
    int32_t step = controlHeight - overlapPixels;
    // A step above the control height, from a negative overlap, would leave gaps between the
    // bands.
    if (step <= 0 || step > controlHeight) step = controlHeight;
    // Rounds up, in 64 bits so that the sum cannot overflow: a height of 2300 with a step of 900
    // gives 3 bands and a remainder of 500.
    const auto count = static_cast<size_t>((static_cast<int64_t>(scrollHeight) + step - 1) / step);
    return {step, count, scrollHeight % step};
}

HtmlFrame FrameFor(const HtmlPageBox& page, double zoom) {
    const double scale = zoom * kHundredthsOfMillimetrePerInch / kPointsPerInch;
    const int32_t left = Truncated(-page.left * scale);
    const int32_t top = Truncated(-page.top * scale);
    return {left, top, Truncated(page.width * scale + left), Truncated(page.height * scale + top)};
}

HtmlBand KeptBand(double boxY, double boxHeight, const HtmlPageBox& page, double zoom, int32_t overlapPixels) {
    const double halfOverlap = overlapPixels / 2.0;
    return {boxY + page.bottom * zoom + halfOverlap, boxY + boxHeight - page.top * zoom - halfOverlap};
}

}  // namespace PDF::Converters
