#include "platform/ImageSampling.h"

#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace Win {
namespace {

/// The probe: four samples, dark and light in turn, each drawn this many pixels long after a margin.
constexpr INT kCellPixels = 16;
constexpr INT kMargin = 4;
constexpr INT kSamples = 4;
/// Offsets are taken to this fraction of a sample, so that rounding in the drawing leaves them at 0.
constexpr double kOffsetStep = 8;

/// Where, in pixels along the probe, the drawing passes from its first sample to its second; the centre of a pixel
/// is half a pixel past its left edge.
double FindFirstCrossing(Gdiplus::Bitmap& target, bool vertical) {
    const auto level = [&](INT at) {
        Gdiplus::Color color;
        target.GetPixel(vertical ? 0 : at, vertical ? at : 0, &color);
        return static_cast<double>(color.GetGreen());
    };
    constexpr double kMiddle = 127.5;
    for (INT at = 1; at < kMargin + kSamples * kCellPixels; ++at) {
        const double before = level(at - 1);
        const double after = level(at);
        if (before < kMiddle && after >= kMiddle) return at - 0.5 + (kMiddle - before) / (after - before);
    }
    return kMargin + kCellPixels;
}

double MeasureOffset(Gdiplus::InterpolationMode interpolation, Gdiplus::PixelOffsetMode offset, bool vertical) {
    const INT length = 2 * kMargin + kSamples * kCellPixels;
    Gdiplus::Bitmap source(vertical ? 1 : kSamples, vertical ? kSamples : 1, PixelFormat32bppARGB);
    Gdiplus::Bitmap target(vertical ? 1 : length, vertical ? length : 1, PixelFormat32bppARGB);
    for (INT i = 0; i < kSamples; ++i) {
        const BYTE level = i % 2 ? 255 : 0;
        source.SetPixel(vertical ? 0 : i, vertical ? i : 0, Gdiplus::Color(255, level, level, level));
    }
    Gdiplus::Graphics graphics(&target);
    graphics.SetInterpolationMode(interpolation);
    graphics.SetPixelOffsetMode(offset);
    Gdiplus::ImageAttributes attributes;
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    const Gdiplus::RectF area(vertical ? 0.0f : kMargin, vertical ? kMargin : 0.0f,
                              vertical ? 1.0f : kSamples * kCellPixels, vertical ? kSamples * kCellPixels : 1.0f);
    if (graphics.DrawImage(&source, area, 0, 0, static_cast<Gdiplus::REAL>(source.GetWidth()),
                           static_cast<Gdiplus::REAL>(source.GetHeight()), Gdiplus::UnitPixel,
                           &attributes) != Gdiplus::Ok) {
        return 0;
    }
    // Between two samples whose centres are a cell apart, the drawing is half way at the cells' common edge.
    const double drift = (FindFirstCrossing(target, vertical) - (kMargin + kCellPixels)) / kCellPixels;
    const double rounded = std::round(drift * kOffsetStep) / kOffsetStep;
    // More than half a sample is no drift of the drawing but a probe that went wrong.
    return std::abs(rounded) <= 0.5 ? rounded : 0;
}

}  // namespace

Gdiplus::PointF GetImageSampleOffset(Gdiplus::InterpolationMode interpolation, Gdiplus::PixelOffsetMode offset) {
    static std::mutex lock;
    static std::map<std::pair<int, int>, Gdiplus::PointF> found;
    const std::lock_guard guard(lock);
    const auto key = std::pair(static_cast<int>(interpolation), static_cast<int>(offset));
    if (const auto known = found.find(key); known != found.end()) return known->second;
    const Gdiplus::PointF measured(static_cast<Gdiplus::REAL>(MeasureOffset(interpolation, offset, false)),
                                   static_cast<Gdiplus::REAL>(MeasureOffset(interpolation, offset, true)));
    return found.emplace(key, measured).first->second;
}

}  // namespace Win
