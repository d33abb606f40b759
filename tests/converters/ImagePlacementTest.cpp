/*
 * Checks the arithmetic of PlaceImage, which needs neither a document nor a bitmap: a layout, the
 * image's size and resolution and an optional source rectangle go in, and a page size, the image's
 * box in points and the clamped pixel rectangle come out. Vertical positions count up from the
 * bottom of the page.
 */
#include <gtest/gtest.h>

#include "converters/images/ImagePlacement.h"

namespace PDF::Converters {
namespace {

// Filled by position in the tests, so the order of the members matters: page size first, then
// left, bottom, right, top.
struct Expected {
    float pageWidth, pageHeight, left, bottom, right, top;
};

void ExpectPlaced(const ImagePlacement& placed, const Expected& expected) {
    EXPECT_FLOAT_EQ(placed.pageWidth, expected.pageWidth);
    EXPECT_FLOAT_EQ(placed.pageHeight, expected.pageHeight);
    EXPECT_FLOAT_EQ(placed.left, expected.left);
    EXPECT_FLOAT_EQ(placed.bottom, expected.bottom);
    EXPECT_FLOAT_EQ(placed.right, expected.right);
    EXPECT_FLOAT_EQ(placed.top, expected.top);
}

TEST(ImagePlacement, PageFitsTheImageAtTheLayoutsOrTheImagesResolution) {
    const SourceImage png{600, 300, 300, 300};
    // The default layout has a resolution of its own, which wins over the image's 300 dpi: one
    // pixel becomes one point.
    ExpectPlaced(PlaceImage({}, png, nullptr), {600, 300, 0, 0, 600, 300});
    ImageLayout ownResolution;
    ownResolution.resolutionX = 0;
    ownResolution.resolutionY = 0;
    ExpectPlaced(PlaceImage(ownResolution, png, nullptr), {144, 72, 0, 0, 144, 72});
    // An image without a resolution counts as 72 dots per inch; margins surround it.
    ImageLayout margins = ownResolution;
    margins.leftMargin = 10;
    margins.rightMargin = 20;
    margins.topMargin = 5;
    margins.bottomMargin = 15;
    // Both 0 and -1 count as no resolution. The page is 10 + 100 + 20 = 130 wide and 15 + 50 + 5 =
    // 70 high, with the image's corner at (10, 15).
    ExpectPlaced(PlaceImage(margins, {100, 50, 0, -1}, nullptr), {130, 70, 10, 15, 110, 65});
}

TEST(ImagePlacement, FixedPagesPlaceByModeAndAlignment) {
    ImageLayout a4;
    a4.pageWidth = 595;
    a4.pageHeight = 842;
    a4.pageSizeMode = 3;
    const SourceImage image{1000, 500, 72, 72};
    // Mode 3 keeps the proportions: scaled by 595 / 1000 the image is 297.5 high, and at the top
    // of the page its lower edge is at 842 - 297.5 = 544.5. Centred, it is at half of that,
    // 272.25.
    ExpectPlaced(PlaceImage(a4, image, nullptr), {595, 842, 0, 544.5f, 595, 842});
    a4.verticalAlignment = 1;
    ExpectPlaced(PlaceImage(a4, image, nullptr), {595, 842, 0, 272.25f, 595, 569.75f});

    ImageLayout fixed = a4;
    fixed.pageSizeMode = 1;
    fixed.horizontalAlignment = 2;
    fixed.verticalAlignment = 2;
    // Mode 1 keeps the image's own size, here at the right and bottom: 595 - 100 = 495.
    ExpectPlaced(PlaceImage(fixed, {100, 100, 72, 72}, nullptr), {595, 842, 495, 0, 595, 100});
    fixed.pageSizeMode = 2;
    fixed.leftMargin = 50;
    // Mode 2 stretches the image over the area inside the margins, whatever its proportions.
    ExpectPlaced(PlaceImage(fixed, {100, 100, 72, 72}, nullptr), {595, 842, 50, 0, 595, 842});
    fixed.pageSizeMode = 7;
    // An unknown mode gives an image of no size at the aligned corner, while the page keeps its
    // size.
    ExpectPlaced(PlaceImage(fixed, {100, 100, 72, 72}, nullptr), {595, 842, 595, 0, 595, 0});
}

TEST(ImagePlacement, SourceRectanglesAreClampedIntoTheImage) {
    const PixelRect inside{10, 20, 30, 40};
    const PixelRect pastTheEdge{90, 95, 50, 50};
    const PixelRect outside{200, 200, 5, 5};
    const SourceImage image{100, 100, 72, 72};
    const ImagePlacement a = PlaceImage({}, image, &inside);
    EXPECT_EQ(a.source.width, 30u);
    EXPECT_FLOAT_EQ(a.pageHeight, 40);
    const ImagePlacement b = PlaceImage({}, image, &pastTheEdge);
    // The corner stays where it is and the size is cut to what remains: 100 - 90 = 10 and 100 - 95
    // = 5.
    EXPECT_EQ(b.source.left, 90u);
    EXPECT_EQ(b.source.width, 10u);
    EXPECT_EQ(b.source.height, 5u);
    const ImagePlacement c = PlaceImage({}, image, &outside);
    EXPECT_EQ(c.source.left, 100u);
    EXPECT_EQ(c.source.width, 0u);
}

}  // namespace
}  // namespace PDF::Converters
