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
#include "render/bitmap/CoverageMask.h"

namespace {

using namespace Testing;
using PDF::Content::ChooseImageSteps;
using PDF::DOM::Tools::DecodeSteps;

/// Rows of 600 samples of 8 bits or of 1, each white or black.
std::string Rows(int bits, const std::function<bool(int y)>& black) {
    const size_t rowBytes = bits == 8 ? 600 : 75;
    std::string samples;
    for (int y = 0; y < 600; ++y)
        samples += std::string(rowBytes, black(y) ? '\x00' : '\xFF');
    return samples;
}

/// Where the page draws its image.
enum class Drawn {
    OnTarget,
    /// Under a soft mask that shows all of it, which the drawing gathers on a bitmap of its own before it applies the
    /// mask.
    UnderSoftMask,
};

/// Image 5 over the middle 100 by 100 points of the page, or where `placement` puts the unit square.
PdfBuilder PageWithImage(const std::string& entries, const std::string& samples,
                         const std::string& placement = "100 0 0 100 50 50", Drawn drawn = Drawn::OnTarget) {
    const bool masked = drawn == Drawn::UnderSoftMask;
    PdfBuilder file =
        PdfBuilder::OnePage(std::string("q ") + (masked ? "/Opaque gs " : "") + placement + " cm /Im Do Q",
                            std::string("/XObject << /Im 5 0 R >>") +
                                (masked ? " /ExtGState << /Opaque << /SMask << /S /Luminosity /G 7 0 R >> >> >>" : ""));
    file.Stream(5, "/Subtype /Image " + entries, samples);
    if (masked) {
        file.Stream(7, "/Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency /CS /DeviceGray >>",
                    "1 g 0 0 200 200 re f");
    }
    return file;
}

TEST(ImageSteps, AreEachImagesAndEachMasksOwn) {
    // The unit square over 100 by 100 device pixels, first row at the top.
    const PDF::Matrix upright{100, 0, 0, -100, 0, 100};
    struct Case {
        const char* name;
        /// The image's entries, and those of stream 6 where they name it as a mask.
        std::string image;
        std::string mask;
        DecodeSteps steps;
        PDF::Matrix toDevice;
        PDF::Content::MaskedColors masked = PDF::Content::MaskedColors::KeepWhole;
    };
    const std::string grey = "/ColorSpace /DeviceGray /BitsPerComponent 8";
    const std::string oneBit = "/ColorSpace /DeviceGray /BitsPerComponent 1";
    const std::string large = "/Width 600 /Height 600 ";
    const std::string fine = "/Width 1200 /Height 1200 ";
    const std::string tiny = "/Width 2 /Height 2 ";
    // 600 samples over 100 pixels: a step of 3 leaves two samples a pixel.
    const Case cases[] = {
        {"grey", large + grey, "", {3, 1}, upright},
        {"shown at half its samples", "/Width 200 /Height 200 " + grey, "", {1, 1}, upright},
        {"a side of 32", "/Width 600 /Height 32 " + grey, "", {1, 1}, upright},
        {"a size that the pixels do not divide", "/Width 700 /Height 700 " + grey, "", {3, 1}, upright},
        // 100 pixels across and 50 down, the image's rows running up the device.
        {"turned, 100 pixels across and 50 down",
         "/Width 600 /Height 1200 " + grey,
         "",
         {3, 1},
         {0, -100, -50, 0, 100, 100}},
        {"mirrored", large + grey, "", {3, 1}, {-100, 0, 0, 100, 100, 0}},
        {"one bit", large + oneBit, "", {3, 1}, upright},
        {"indexed",
         large + "/ColorSpace [/Indexed /DeviceRGB 1 <000000FFFFFF>] /BitsPerComponent 8",
         "",
         {3, 1},
         upright},
        {"JPEG 2000 that leaves its depth to its data", large + "/Filter /JPXDecode", "", {3, 1}, upright},
        // Their painted pixels are told by single samples, which the decoder keeps.
        {"an image mask", large + "/ImageMask true", "", {1, 1}, upright},
        {"colour-keyed", large + grey + " /Mask [0 10]", "", {1, 1}, upright},
        {"tiny, with a large soft mask", tiny + grey + " /SMask 6 0 R", large + grey, {1, 3}, upright},
        {"tiny, with a large soft mask of one bit", tiny + grey + " /SMask 6 0 R", large + oneBit, {1, 3}, upright},
        // The colours of a masked image keep every sample, but where they are to be averaged, and its mask is
        // averaged only over blocks that lie within one of them.
        {"with a soft mask twice as fine", large + grey + " /SMask 6 0 R", fine + grey, {1, 2}, upright},
        {"with a soft mask of one bit twice as fine", large + grey + " /SMask 6 0 R", fine + oneBit, {1, 2}, upright},
        {"with a stencil mask twice as fine", large + grey + " /Mask 6 0 R", fine + "/ImageMask true", {1, 2}, upright},
        {"with a soft mask as fine", large + grey + " /SMask 6 0 R", large + grey, {1, 1}, upright},
        {"with a soft mask not a whole number of times as fine",
         large + grey + " /SMask 6 0 R",
         "/Width 1500 /Height 1500 " + grey,
         {1, 1},
         upright},
        {"with a soft mask four times as fine",
         "/Width 300 /Height 300 " + grey + " /SMask 6 0 R",
         fine + grey,
         {1, 4},
         upright},
        {"with its opacity in its data", large + "/Filter /JPXDecode /SMaskInData 1", "", {1, 1}, upright},
        {"with a soft mask, averaged",
         large + grey + " /SMask 6 0 R",
         fine + grey,
         {3, 6},
         upright,
         PDF::Content::MaskedColors::Average},
        {"with a stencil mask, averaged",
         large + grey + " /Mask 6 0 R",
         fine + "/ImageMask true",
         {3, 6},
         upright,
         PDF::Content::MaskedColors::Average},
    };
    for (const Case& test : cases) {
        PdfBuilder file = PageWithImage(test.image, "");
        file.Stream(6, "/Subtype /Image " + test.mask, "");
        const auto document = OpenDocument(file);
        const PDF::CPDFStream* const image = LoadAs<PDF::CPDFStream>(*document, 5);
        ASSERT_TRUE(image) << test.name;
        EXPECT_EQ(ChooseImageSteps(*image, test.toDevice, test.masked), test.steps) << test.name;
    }
}

/// What a page is drawn on at one pixel per point.
enum class Target {
    /// Pixels that the library draws on itself, as for a thumbnail.
    OwnPixels,
    /// A host's bitmap, on which images keep every sample but where the drawing gathers them on a bitmap of its own.
    HostBitmap,
};

/// The grey levels of the page drawn on `target` over 200 by 200 points, by their place in user space.
class DrawnPage {
public:
    DrawnPage(Target target, const PdfBuilder& file, Gdiplus::InterpolationMode smoothing) {
        if (target == Target::HostBitmap) {
            const RenderedPage page(file, 0, kSize, smoothing);
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x)
                    m_pixels.push_back(page.At(x + 0.5, kSize - 1 - y + 0.5));
            }
            return;
        }
        m_pixels.assign(size_t{kSize} * kSize, 0);
        PDF::Content::PixelSurface surface{m_pixels.data(), kSize, kSize, kSize};
        const Win::GdiPlusSession gdiPlus;
        const auto document = OpenDocument(file);
        Gdiplus::Bitmap canvas(kSize, kSize, kSize * static_cast<INT>(sizeof(uint32_t)), PixelFormat32bppARGB,
                               reinterpret_cast<BYTE*>(m_pixels.data()));
        Gdiplus::Graphics graphics(&canvas);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        graphics.SetInterpolationMode(smoothing);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        PDF::DrawPageInRect(&graphics, *document->GetPageAt(0), {0, 0, kSize, kSize}, 0, 0, &surface);
        graphics.Flush(Gdiplus::FlushIntentionSync);
    }

    /// The level of the pixel whose lower left corner is at the point.
    int Level(int x, int y) const { return static_cast<int>(m_pixels[size_t(kSize - 1 - y) * kSize + x] & 0xFF); }

private:
    static constexpr int kSize = 200;
    std::vector<uint32_t> m_pixels;
};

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

/// The grey levels of the middle column of the image's area, drawn on `target`.
std::vector<int> MiddleColumnOn(Target target, const PdfBuilder& file, Gdiplus::InterpolationMode smoothing) {
    const DrawnPage page(target, file, smoothing);
    return MiddleColumn([&](int x, int y) { return page.Level(x, y); });
}

/// Whether every level is a third or two thirds of white, as blocks of three rows of two black and two white in
/// turn average to.
bool AllAveragedByThrees(const std::vector<int>& levels) {
    return CountAt(levels, 80, 90) + CountAt(levels, 165, 175) == static_cast<int>(levels.size());
}

/// Whether every level is black or white, as a whole image of black and white rows shows at the nearest sample.
bool AllWhole(const std::vector<int>& levels) {
    return CountAt(levels, 0, 10) + CountAt(levels, 245, 255) == static_cast<int>(levels.size()) &&
           CountAt(levels, 0, 10) > 0 && CountAt(levels, 245, 255) > 0;
}

TEST(ImageSteps, ReduceImagesOnTheLibrarysOwnPixelsAndKeepThemWholeOnTheHosts) {
    // Two black rows and two white in turn. Sampled at the nearest sample, every sixth row, a whole image shows
    // white and black pixels in turn; one decoded at a third of its size shows the average of each block of three
    // rows, a third or two thirds of white.
    const std::string entries = "/Width 600 /Height 600 /ColorSpace /DeviceGray /BitsPerComponent 8";
    const std::string rows = Rows(8, [](int y) { return y % 4 < 2; });
    const PdfBuilder file = PageWithImage(entries, rows);
    const auto nearest = Gdiplus::InterpolationModeNearestNeighbor;
    EXPECT_TRUE(AllAveragedByThrees(MiddleColumnOn(Target::OwnPixels, file, nearest)));
    EXPECT_TRUE(AllAveragedByThrees(MiddleColumnOn(
        Target::HostBitmap, PageWithImage(entries, rows, "100 0 0 100 50 50", Drawn::UnderSoftMask), nearest)));
    // Whether a host's graphics has pixels would be read from its device context, a copy of the whole bitmap.
    EXPECT_TRUE(AllWhole(MiddleColumnOn(Target::HostBitmap, file, nearest)));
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
        EXPECT_TRUE(AllWhole(levels));
    }
}

TEST(ImageSteps, AverageBlocksOfOneBitSamplesOnABitmap) {
    // Of one bit, every third row black from the second: reduced, each block of three rows shows a third of black.
    // Were the first of each block kept, the page would be white.
    const PdfBuilder file = PageWithImage("/Width 600 /Height 600 /ColorSpace /DeviceGray /BitsPerComponent 1",
                                          Rows(1, [](int y) { return y % 3 == 1; }));
    const std::vector<int> levels =
        MiddleColumnOn(Target::OwnPixels, file, Gdiplus::InterpolationModeHighQualityBilinear);
    EXPECT_EQ(CountAt(levels, 140, 200), static_cast<int>(levels.size()));
}

TEST(ImageSteps, DecodeASoftMaskAtItsOwnStepOnABitmap) {
    // A black image of 2 by 2 samples through a soft mask of two opaque rows and two clear in turn. Sampled at the
    // nearest sample, a whole mask shows black and white pixels in turn; one decoded at a third of its size shows
    // a third or two thirds of black.
    PdfBuilder file = PageWithImage("/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 6 0 R",
                                    std::string(4, '\x00'));
    file.Stream(6, "/Subtype /Image /Width 600 /Height 600 /ColorSpace /DeviceGray /BitsPerComponent 8",
                Rows(8, [](int y) { return y % 4 < 2; }));
    EXPECT_TRUE(
        AllAveragedByThrees(MiddleColumnOn(Target::OwnPixels, file, Gdiplus::InterpolationModeNearestNeighbor)));
}

TEST(ImageSteps, ReduceInlineImagesDrawnOnABitmap) {
    // The rows of ReduceImagesOnTheLibrarysOwnPixelsAndKeepThemWholeOnTheHosts, inline.
    const PdfBuilder file = PdfBuilder::OnePage("q 100 0 0 100 50 50 cm BI /W 600 /H 600 /CS /G /BPC 8 ID " +
                                                Rows(8, [](int y) { return y % 4 < 2; }) + " EI Q");
    EXPECT_TRUE(
        AllAveragedByThrees(MiddleColumnOn(Target::OwnPixels, file, Gdiplus::InterpolationModeNearestNeighbor)));
}

TEST(ImageSteps, SmoothAnImageOfManySamplesReducedToFewPixels) {
    // Rows of 30 black and 30 white shown 10 pixels high: a step of 30 leaves 20 by 20 pixels, each row of them
    // black or white. Each device pixel covers one of each, and shows mid-grey unless the few pixels are taken for
    // a small image, kept sharp, and each device pixel picks one. The rows are the image's own, or those of the soft
    // mask of a black image of 2 by 2 samples.
    const std::string rows = Rows(8, [](int y) { return y / 30 % 2 == 0; });
    const std::string grey = "/ColorSpace /DeviceGray /BitsPerComponent 8";
    const std::string placement = "10 0 0 10 95 95";
    PdfBuilder masked = PageWithImage("/Width 2 /Height 2 /SMask 6 0 R " + grey, std::string(4, '\x00'), placement);
    masked.Stream(6, "/Subtype /Image /Width 600 /Height 600 " + grey, rows);
    const PdfBuilder files[] = {PageWithImage("/Width 600 /Height 600 " + grey, rows, placement), masked};
    for (const PdfBuilder& file : files) {
        for (const Gdiplus::InterpolationMode smoothing :
             {Gdiplus::InterpolationModeHighQualityBicubic, Gdiplus::InterpolationModeHighQualityBilinear}) {
            const DrawnPage page(Target::OwnPixels, file, smoothing);
            std::vector<int> levels;
            for (int y = 96; y < 104; ++y)
                levels.push_back(page.Level(100, y));
            EXPECT_EQ(CountAt(levels, 100, 156), static_cast<int>(levels.size())) << smoothing;
        }
    }
}

TEST(ImageSteps, ShowWhatTheMaskOfAReducedImageLeavesInItsOwnColours) {
    // Columns of white and of black, the black ones hidden by the soft mask: white on white, whatever the step.
    // Averaged apart from the mask, each block would mix the hidden black into the white it shows.
    std::string columns;
    for (int sample = 0; sample < 600 * 600; ++sample)
        columns += sample % 2 == 0 ? '\xFF' : '\x00';
    const std::string grey = "/Width 600 /Height 600 /ColorSpace /DeviceGray /BitsPerComponent 8";
    PdfBuilder file = PageWithImage(grey + " /SMask 6 0 R", columns, "100 0 0 100 50 50", Drawn::UnderSoftMask);
    file.Stream(6, "/Subtype /Image " + grey, columns);
    const std::vector<int> levels =
        MiddleColumnOn(Target::HostBitmap, file, Gdiplus::InterpolationModeHighQualityBilinear);
    EXPECT_EQ(CountAt(levels, 255, 255), static_cast<int>(levels.size()));
}

}  // namespace
