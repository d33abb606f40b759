#include "platform/Supersampling.h"

#include <array>
#include <cmath>
#include <vector>

#include "platform/LockedBits.h"

namespace Win {
namespace {

/// 32-bit ARGB pixels lie in memory as blue, green, red and alpha.
constexpr size_t kAlphaByte = 3;
constexpr size_t kPixelBytes = 4;
constexpr INT kTrialSide = 16;

}  // namespace

bool SmoothsPaths() {
    static const bool smooths = [] {
        Gdiplus::Bitmap bitmap(kTrialSide, kTrialSide, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        const Gdiplus::PointF triangle[] = {{0, 0}, {kTrialSide, 0}, {0, kTrialSide}};
        const Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
        graphics.FillPolygon(&black, triangle, 3);
        // Along the diagonal a smoothed edge leaves pixels partly covered.
        for (INT x = 0; x < kTrialSide; ++x) {
            Gdiplus::Color color;
            bitmap.GetPixel(x, kTrialSide - 1 - x, &color);
            if (color.GetAlpha() > 0 && color.GetAlpha() < 255) return true;
        }
        return false;
    }();
    return smooths;
}

std::unique_ptr<Gdiplus::Bitmap> AverageDown(Gdiplus::Bitmap& large, int factor) {
    const INT width = static_cast<INT>(large.GetWidth()) / factor;
    const INT height = static_cast<INT>(large.GetHeight()) / factor;
    auto small = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    if (small->GetLastStatus() != Gdiplus::Ok) return nullptr;
    const LockedBits from(large, {0, 0, width * factor, height * factor}, Gdiplus::ImageLockModeRead,
                          PixelFormat32bppARGB);
    const LockedBits to(*small, {0, 0, width, height}, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
    if (!from || !to) return nullptr;
    const double samples = static_cast<double>(factor) * factor;
    // For each pixel of a row of the result: the sum of alpha, then of each colour weighted by its alpha.
    std::vector<std::array<double, kPixelBytes>> sums(static_cast<size_t>(width));
    for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
        std::fill(sums.begin(), sums.end(), std::array<double, kPixelBytes>{});
        for (uint32_t j = 0; j < static_cast<uint32_t>(factor); ++j) {
            const std::span<const uint8_t> line = from.Row(y * factor + j);
            for (size_t x = 0; x < line.size() / kPixelBytes; ++x) {
                const uint8_t* pixel = &line[x * kPixelBytes];
                std::array<double, kPixelBytes>& sum = sums[x / static_cast<size_t>(factor)];
                const double alpha = pixel[kAlphaByte];
                sum[kAlphaByte] += alpha;
                for (size_t channel = 0; channel < kAlphaByte; ++channel)
                    sum[channel] += alpha * pixel[channel];
            }
        }
        const std::span<uint8_t> row = to.Row(y);
        for (size_t x = 0; x < sums.size(); ++x) {
            const std::array<double, kPixelBytes>& sum = sums[x];
            uint8_t* pixel = &row[x * kPixelBytes];
            for (size_t channel = 0; channel < kAlphaByte; ++channel)
                pixel[channel] =
                    sum[kAlphaByte] == 0 ? 0 : static_cast<uint8_t>(std::lround(sum[channel] / sum[kAlphaByte]));
            pixel[kAlphaByte] = static_cast<uint8_t>(std::lround(sum[kAlphaByte] / samples));
        }
    }
    return small;
}

}  // namespace Win
