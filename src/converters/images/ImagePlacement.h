#pragma once

#include <cstdint>

/// Where an image goes on the page that the images converter makes for it. No Windows calls.
namespace PDF::Converters {

enum class PageSizeMode : uint32_t {
    FitPageToImage = 0,  ///< the page is the image at its natural size plus the margins
    NaturalSize = 1,     ///< fixed page, image at its natural size
    Stretch = 2,         ///< fixed page, image stretched over the content box
    ScaleToFit = 3,      ///< fixed page, image scaled into the content box keeping its proportions
};

enum class Alignment : uint32_t { Start = 0, Centre = 1, End = 2 };

/// A rectangle of pixels of the source image.
struct PixelRect {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct ImageLayout {
    /// Points; the margins are not negative.
    float pageWidth = 0;
    float pageHeight = 0;
    float leftMargin = 0;
    float rightMargin = 0;
    float topMargin = 0;
    float bottomMargin = 0;
    uint32_t pageSizeMode = 0;
    uint32_t horizontalAlignment = 0;
    uint32_t verticalAlignment = 0;
    /// Dots per inch that turn pixels into points; 0 takes the image's own.
    float resolutionX = 72;
    float resolutionY = 72;
};

struct SourceImage {
    uint32_t width = 0;
    uint32_t height = 0;
    /// Dots per inch; a value not above 0 counts as 72.
    float resolutionX = 72;
    float resolutionY = 72;
};

struct ImagePlacement {
    float pageWidth = 0;
    float pageHeight = 0;
    /// The pixels that are shown.
    PixelRect source;
    /// In PDF user space, origin at the bottom left of the page: top is above bottom.
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
};

/// A requested source rectangle is clamped into the image; without one the whole image is shown. Unknown modes
/// give an image of no size at the top-left corner of the content box; unknown alignments place it at the start.
/// All lengths are computed in single precision.
ImagePlacement PlaceImage(const ImageLayout& layout, const SourceImage& image, const PixelRect* sourceRect);

}  // namespace PDF::Converters
