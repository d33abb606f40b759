#pragma once

#include <cstddef>
#include <cstdint>

/// How a web page is cut into PDF pages: the browser is sized to the content box of a page, in pixels of the
/// reference device, and scrolled one content height, less the overlap, at a time.
namespace PDF::Converters {

struct HtmlPageBox {
    double width;
    double height;
    double left;
    double right;
    double top;
    double bottom;
};

/// The content box and overlap in pixels, truncated.
struct HtmlPixels {
    int32_t width;
    int32_t height;
    int32_t overlap;
};

HtmlPixels ContentPixels(const HtmlPageBox& page, double overlap, int32_t dpiX, int32_t dpiY);

/// Above 1 when the document is wider than the content box: the browser is then widened by that much.
double ZoomFor(int32_t widthPixels, int32_t scrollWidth);

struct HtmlBands {
    /// Pixels scrolled from one page to the next.
    int32_t step;
    size_t count;
    /// The height of the last band when it is shorter than a step, else 0.
    int32_t remainder;
};

/// An overlap that leaves no step is not applied, so that every page moves on.
HtmlBands BandsFor(int32_t controlHeight, int32_t overlapPixels, int32_t scrollHeight);

/// The metafile frame in hundredths of a millimetre: the zoomed page, with the content box's corner at the origin.
struct HtmlFrame {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

HtmlFrame FrameFor(const HtmlPageBox& page, double zoom);

/// What a page keeps of its content, in its user space: from `lower` up to `upper`.
struct HtmlBand {
    double lower;
    double upper;
};

HtmlBand KeptBand(double boxY, double boxHeight, const HtmlPageBox& page, double zoom, int32_t overlapPixels);

}  // namespace PDF::Converters
