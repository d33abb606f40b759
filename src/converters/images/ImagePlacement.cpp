/*
 * Computes where an image lies on its page, in points. The requested source is cut to the image,
 * its size in points follows from the resolution, and the page size mode then decides the drawn
 * size and, in one mode, the page size. Margins and alignment fix the rectangle last, because they
 * need the final sizes.
 */
#include "converters/images/ImagePlacement.h"

#include <algorithm>

namespace PDF::Converters {
namespace {

constexpr float kPointsPerInch = 72;

// A missing resolution becomes 72, which makes one pixel one point.
float ResolutionOrDefault(float resolution) {
    return resolution > 0 ? resolution : kPointsPerInch;
}

PixelRect ClampedSource(const SourceImage& image, const PixelRect* requested) {
    if (!requested) return {0, 0, image.width, image.height};
    PixelRect rect;
    rect.left = std::min(requested->left, image.width);
    rect.top = std::min(requested->top, image.height);
    // The left edge is clamped first, so this unsigned subtraction cannot wrap. In an image 100
    // wide, left 80 and width 50 give a width of 20.
    rect.width = std::min(requested->width, image.width - rect.left);
    rect.height = std::min(requested->height, image.height - rect.top);
    return rect;
}

// The room is negative when the image is larger than the content area; centring then lets it stand
// out equally on both sides.
float Offset(uint32_t alignment, float room) {
    switch (static_cast<Alignment>(alignment)) {
        case Alignment::Centre: return room * 0.5f;
        case Alignment::End: return room;
        default: return 0;
    }
}

}  // namespace

ImagePlacement PlaceImage(const ImageLayout& layout, const SourceImage& image, const PixelRect* sourceRect) {
    ImagePlacement placement;
    placement.source = ClampedSource(image, sourceRect);
    placement.pageWidth = layout.pageWidth;
    placement.pageHeight = layout.pageHeight;
    float contentWidth = layout.pageWidth - layout.leftMargin - layout.rightMargin;
    float contentHeight = layout.pageHeight - layout.topMargin - layout.bottomMargin;

    const auto mode = static_cast<PageSizeMode>(layout.pageSizeMode);
    float naturalWidth = 0;
    float naturalHeight = 0;
    if (mode != PageSizeMode::Stretch) {
        const float dpiX = layout.resolutionX != 0 ? layout.resolutionX : ResolutionOrDefault(image.resolutionX);
        const float dpiY = layout.resolutionY != 0 ? layout.resolutionY : ResolutionOrDefault(image.resolutionY);
        // 300 pixels at 150 per inch give 144 points.
        naturalWidth = static_cast<float>(placement.source.width) * kPointsPerInch / dpiX;
        naturalHeight = static_cast<float>(placement.source.height) * kPointsPerInch / dpiY;
    }

    float width = 0;
    float height = 0;
    switch (mode) {
        case PageSizeMode::FitPageToImage:
            width = naturalWidth;
            height = naturalHeight;
            // With the content area equal to the image no room is left, so alignment has no
            // effect.
            contentWidth = naturalWidth;
            contentHeight = naturalHeight;
            placement.pageWidth = layout.leftMargin + naturalWidth + layout.rightMargin;
            placement.pageHeight = layout.topMargin + naturalHeight + layout.bottomMargin;
            break;
        case PageSizeMode::NaturalSize:
            width = naturalWidth;
            height = naturalHeight;
            break;
        case PageSizeMode::Stretch:
            width = contentWidth;
            height = contentHeight;
            break;
        case PageSizeMode::ScaleToFit:
            if (naturalWidth > 0 && naturalHeight > 0) {
                // The smaller ratio keeps the proportions and may also enlarge. An image of 1000
                // by 700 in an area of 500 by 700 is scaled by 0.5 to 500 by 350.
                const float scale = std::min(contentWidth / naturalWidth, contentHeight / naturalHeight);
                width = naturalWidth * scale;
                height = naturalHeight * scale;
            }
            break;
    }

    placement.left = layout.leftMargin + Offset(layout.horizontalAlignment, contentWidth - width);
    placement.right = placement.left + width;
    // PDF pages count upwards from the bottom, so the top margin and offset are subtracted from
    // the height.
    placement.top = placement.pageHeight - layout.topMargin - Offset(layout.verticalAlignment, contentHeight - height);
    placement.bottom = placement.top - height;
    return placement;
}

}  // namespace PDF::Converters
