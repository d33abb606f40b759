#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "objects/StreamObject.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"
#include "render/ImageSteps.h"
#include "render/RenderFixture.h"

namespace {

using namespace Testing;
using PDF::Content::ImageTarget;
using PDF::DOM::Tools::DecodeSteps;

/// Rows of 600 samples of 8 bits or of 1, each white or black.
std::string Rows(int bits, const std::function<bool(int y)>& black) {
    const size_t rowBytes = bits == 8 ? 600 : 75;
    std::string samples;
    for (int y = 0; y < 600; ++y)
        samples += std::string(rowBytes, black(y) ? '\x00' : '\xFF');
    return samples;
}

/// Image 5 over the middle 100 by 100 points of the page.
PdfBuilder PageWithImage(const std::string& entries, const std::string& samples) {
    PdfBuilder file = PdfBuilder::OnePage("q 100 0 0 100 50 50 cm /Im Do Q", "/XObject << /Im 5 0 R >>");
    file.Stream(5, "/Subtype /Image " + entries, samples);
    return file;
}

TEST(ImageSteps, AreEachImagesAndEachMasksOwnOnTargetsWithPixels) {
    struct Case {
        const char* name;
        std::string image;
        std::string mask;
        /// On the surface, on other pixels.
        DecodeSteps surface;
        DecodeSteps pixels;
    };
    const std::string grey = "/ColorSpace /DeviceGray /BitsPerComponent 8";
    const std::string large = "/Width 600 /Height 600 ";
    const std::string tiny = "/Width 2 /Height 2 ";
    // 600 samples over 100 pixels: a step of 3 leaves two samples a pixel. Samples that are not averaged are
    // reduced only on the surface.
    const Case cases[] = {
        {"grey", large + grey, "", {3, 1}, {3, 1}},
        {"shown at half its samples", "/Width 200 /Height 200 " + grey, "", {1, 1}, {1, 1}},
        {"a side of 32", "/Width 600 /Height 32 " + grey, "", {1, 1}, {1, 1}},
        {"one bit", large + "/ColorSpace /DeviceGray /BitsPerComponent 1", "", {3, 1}, {1, 1}},
        {"indexed",
         large + "/ColorSpace [/Indexed /DeviceRGB 1 <000000FFFFFF>] /BitsPerComponent 8",
         "",
         {3, 1},
         {1, 1}},
        {"stencil", large + "/ImageMask true", "", {3, 1}, {1, 1}},
        {"JPEG 2000 that leaves its depth to its data", large + "/Filter /JPXDecode", "", {3, 1}, {3, 1}},
        {"tiny, with a large soft mask", tiny + grey, large + grey, {1, 3}, {1, 3}},
        {"tiny, with a large soft mask of one bit",
         tiny + grey,
         large + "/ColorSpace /DeviceGray /BitsPerComponent 1",
         {1, 1},
         {1, 1}},
        {"with a soft mask twice as fine", large + grey, "/Width 1200 /Height 1200 " + grey, {3, 6}, {3, 6}},
        {"with a soft mask of one bit twice as fine",
         large + grey,
         "/Width 1200 /Height 1200 /ColorSpace /DeviceGray /BitsPerComponent 1",
         {3, 3},
         {3, 1}},
    };
    // The unit square over 100 by 100 device pixels, first row at the top.
    const PDF::Matrix toDevice{100, 0, 0, -100, 0, 100};
    for (const Case& test : cases) {
        PdfBuilder file = PageWithImage(test.image + (test.mask.empty() ? "" : " /SMask 6 0 R"), "");
        file.Stream(6, "/Subtype /Image " + test.mask, "");
        const auto document = OpenDocument(file);
        const PDF::CPDFStream* const image = LoadAs<PDF::CPDFStream>(*document, 5);
        ASSERT_TRUE(image) << test.name;
        const auto steps = [&](ImageTarget target) { return ChooseImageSteps(*image, toDevice, target); };
        EXPECT_EQ(steps(ImageTarget::Surface), test.surface) << test.name;
        EXPECT_EQ(steps(ImageTarget::Pixels), test.pixels) << test.name;
        // A printer or a metafile keeps every sample.
        EXPECT_EQ(steps(ImageTarget::Whole), DecodeSteps{}) << test.name;
    }
}

/// The grey levels of the middle column of the image's area, from a picture of the page at one pixel per point.
std::vector<int> MiddleColumn(const std::function<int(int x, int y)>& level) {
    std::vector<int> levels;
    for (int y = 55; y < 145; y += 7)
        levels.push_back(level(100, y));
    return levels;
}

int CountAt(const std::vector<int>& levels, int low, int high) {
    return static_cast<int>(std::ranges::count_if(levels, [&](int level) { return low <= level && level <= high; }));
}

TEST(ImageSteps, ReduceImagesDrawnOnABitmapAndKeepThemWholeInAMetafile) {
    // Two black rows and two white in turn. Sampled at the nearest sample, every sixth row, a whole image shows
    // white and black pixels in turn; one decoded at a third of its size shows the average of each block of three
    // rows, a third or two thirds of white.
    const PdfBuilder file = PageWithImage("/Width 600 /Height 600 /ColorSpace /DeviceGray /BitsPerComponent 8",
                                          Rows(8, [](int y) { return y % 4 < 2; }));
    {
        RenderedPage page(file, 0, 200, Gdiplus::InterpolationModeNearestNeighbor);
        const std::vector<int> levels =
            MiddleColumn([&](int x, int y) { return static_cast<int>(page.At(x + 0.5, y + 0.5) & 0xFF); });
        EXPECT_EQ(CountAt(levels, 80, 90) + CountAt(levels, 165, 175), static_cast<int>(levels.size()));
    }
    {
        const Win::GdiPlusSession gdiPlus;
        const auto document = OpenDocument(file);
        const Win::WindowDC screen;
        const HDC recording = CreateEnhMetaFileW(screen.Get(), nullptr, nullptr, nullptr);
        ASSERT_NE(recording, nullptr);
        {
            Gdiplus::Graphics graphics(recording);
            graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
            graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            PDF::DrawPageInRect(&graphics, *document->GetPageAt(0), Gdiplus::Rect(0, 0, 200, 200), 0, 0);
        }
        const Win::UniqueMetafile metafile(CloseEnhMetaFile(recording));
        ENHMETAHEADER header{};
        ASSERT_NE(GetEnhMetaFileHeader(metafile.Get(), sizeof(header), &header), 0u);
        Gdiplus::Bitmap played(200, 200, PixelFormat24bppRGB);
        {
            Gdiplus::Graphics graphics(&played);
            graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
            const HDC dc = graphics.GetHDC();
            const RECTL& bounds = header.rclBounds;
            const RECT area{bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1};
            PlayEnhMetaFile(dc, metafile.Get(), &area);
            graphics.ReleaseHDC(dc);
        }
        const std::vector<int> levels = MiddleColumn([&](int x, int y) {
            Gdiplus::Color color;
            played.GetPixel(x, 200 - y, &color);
            return static_cast<int>(color.GetBlue());
        });
        EXPECT_EQ(CountAt(levels, 0, 10) + CountAt(levels, 245, 255), static_cast<int>(levels.size()));
        EXPECT_GT(CountAt(levels, 0, 10), 0);
        EXPECT_GT(CountAt(levels, 245, 255), 0);
    }
}

TEST(ImageSteps, KeepSamplesThatAreNotAveragedWholeOnABitmap) {
    // Of one bit, every third row black from the second: reduced, each block of three rows would keep its first,
    // which is white, and leave the page white.
    const PdfBuilder file = PageWithImage("/Width 600 /Height 600 /ColorSpace /DeviceGray /BitsPerComponent 1",
                                          Rows(1, [](int y) { return y % 3 == 1; }));
    RenderedPage page(file, 0, 200, Gdiplus::InterpolationModeHighQualityBilinear);
    const std::vector<int> levels =
        MiddleColumn([&](int x, int y) { return static_cast<int>(page.At(x + 0.5, y + 0.5) & 0xFF); });
    EXPECT_EQ(CountAt(levels, 140, 200), static_cast<int>(levels.size()));
}

}  // namespace
