// Image XObjects, inline images and image masks in the GDI+ renderer, and the cache of their bitmaps.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "content/Operands.h"
#include "objects/Scalars.h"
#include "pages/Image.h"
#include "platform/GdiPlus.h"
#include "platform/ImageSampling.h"
#include "platform/LockedBits.h"
#include "render/DeviceTransform.h"
#include "render/EMFGraphics.h"
#include "render/GdiStencils.h"
#include "render/ImageSharpness.h"
#include "render/ImageSteps.h"
#include "render/OptionalContent.h"
#include "render/bitmap/BitmapScaling.h"
#include "render/bitmap/ImageSamples.h"

namespace PDF::Content {
namespace {

using DOM::Tools::Argb;

/// Decoded images larger than this are drawn from every n-th row.
constexpr uint64_t kImageSizeLimit = 0x10000000;
/// Coarser bitmaps tried when drawing an image fails, which mostly means that memory ran out.
constexpr uint32_t kCoarserAttempts = 7;
/// GDI+ would sample an image again for every pixel of every drawing, at many times the cost, so the renderer samples
/// it once. One shown upright in no more pixels than this, nor more than so many times what the clip shows, is
/// resampled whole to the pixels it covers; a turned one, or a larger upright one, is sampled where the clip shows it,
/// from samples of no more than this number, nor more than so many times what the clip shows. Beyond that, and where
/// the device is farther from the image than this many pixels, GDI+ draws it.
constexpr double kLargestShownImage = 32 * 1024 * 1024;
constexpr double kShownImageReach = 4;
/// An image sampled within the clip reaches the device through a bitmap of no more pixels than this, a band of rows
/// at a time, so that a page at a printer's resolution needs no copy of its size beside it.
constexpr uint32_t kBandPixels = 1024 * 1024;
/// Tinted bitmaps of up to this many pixels are kept for the drawing, until they hold the total: enough for the
/// glyphs of a page's Type 3 fonts at the sizes and in the colours it shows them.
constexpr uint64_t kLargestKeptTint = 64 * 1024;
constexpr uint64_t kKeptTintPixels = 2 * 1024 * 1024;

Gdiplus::REAL ToReal(double value) {
    return static_cast<Gdiplus::REAL>(value);
}

/// The unit square, first row at the top: the upper-left, upper-right and lower-left corners.
/// PointF's constructor, though not declared so, cannot throw: it only stores its two numbers.
const Gdiplus::PointF kUnitSquare[] = {{0, 1}, {1, 1}, {0, 0}};  // NOLINT(cert-err58-cpp)

Gdiplus::Status DrawInUnitSquare(Gdiplus::Graphics& target, Gdiplus::Bitmap& bitmap,
                                 Gdiplus::ImageAttributes* attributes) {
    Gdiplus::ImageAttributes own;
    Gdiplus::ImageAttributes& used = attributes ? *attributes : own;
    // Without it the edges fade into the transparent surroundings that the filter reads.
    used.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    const Gdiplus::PointF shift = Win::GetImageSampleOffset(target.GetInterpolationMode(), target.GetPixelOffsetMode());
    return target.DrawImage(&bitmap, kUnitSquare, 3, shift.X, shift.Y, ToReal(bitmap.GetWidth()),
                            ToReal(bitmap.GetHeight()), Gdiplus::UnitPixel, &used);
}

/// Rounds halves away from zero.
double RoundHalfAway(double value) {
    return value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
}

/// Changes each colour of `bitmap` as DrawImageInUnitSquare's colour matrix does; false when it cannot. A bitmap of
/// indexes keeps them, and only its palette changes.
bool Tint(Gdiplus::Bitmap& bitmap, const ImageTint& tint) {
    const INT width = static_cast<INT>(bitmap.GetWidth());
    const INT height = static_cast<INT>(bitmap.GetHeight());
    if (Gdiplus::IsIndexedPixelFormat(bitmap.GetPixelFormat())) {
        const INT size = bitmap.GetPaletteSize();
        if (size < static_cast<INT>(sizeof(Gdiplus::ColorPalette))) return false;
        std::vector<std::byte> storage(static_cast<size_t>(size));
        auto* const palette = reinterpret_cast<Gdiplus::ColorPalette*>(storage.data());
        if (bitmap.GetPalette(palette, size) != Gdiplus::Ok) return false;
        for (UINT i = 0; i < palette->Count; ++i)
            palette->Entries[i] = tint.Apply(palette->Entries[i]);
        palette->Flags |= Gdiplus::PaletteFlagsHasAlpha;
        return bitmap.SetPalette(palette) == Gdiplus::Ok;
    }
    const Win::LockedBits bits(bitmap, {0, 0, width, height}, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                               PixelFormat32bppARGB);
    if (!bits) return false;
    for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
        auto* const row = reinterpret_cast<Argb*>(bits.Row(y).data());
        for (INT x = 0; x < width; ++x)
            row[x] = tint.Apply(row[x]);
    }
    return true;
}

/// Once for every pixel shown: a plain pointer, which an unoptimised build does not check at each step.
bool IsOpaque(std::span<const Argb> colors) {
    const Argb* const color = colors.data();
    for (size_t i = 0; i < colors.size(); ++i) {
        if (DOM::Tools::AlphaOf(color[i]) != kOpaque) return false;
    }
    return true;
}

/// The device pixels within `visible` that an image whose square lands on `bounds` may touch; none where it touches
/// none of them.
std::optional<Gdiplus::Rect> TouchedWithin(const Rect& bounds, const Gdiplus::Rect& visible) {
    const auto left = static_cast<INT>(std::floor(bounds.left));
    const auto top = static_cast<INT>(std::floor(std::min(bounds.top, bounds.bottom)));
    const auto right = static_cast<INT>(std::ceil(bounds.right));
    const auto bottom = static_cast<INT>(std::ceil(std::max(bounds.top, bounds.bottom)));
    Gdiplus::Rect area;
    if (!Gdiplus::Rect::Intersect(area, {left, top, right - left, bottom - top}, visible)) return std::nullopt;
    return area;
}

/// The size to which an image of `samples` is scaled before it is sampled where `toDevice` shows it: shrunk by the
/// resampler's filter to the size shown, and kept whole where it is enlarged, or where each pixel takes its nearest
/// sample.
DOM::Tools::PixelSize SampledSize(const Matrix& toDevice, DOM::Tools::PixelSize samples,
                                  DOM::Tools::Interpolation sampling) {
    if (sampling == DOM::Tools::Interpolation::NearestNeighbor) return samples;
    const auto shownSide = [](double side, uint32_t count) {
        return static_cast<uint32_t>(std::clamp(std::round(side), 1.0, static_cast<double>(count)));
    };
    return {shownSide(std::hypot(toDevice.a, toDevice.b), samples.width),
            shownSide(std::hypot(toDevice.c, toDevice.d), samples.height)};
}

/// Where the middles of the pixels of `area` lie among the samples of an image scaled to `scaled`, the first row at
/// the top; none where `toDevice` flattens the image.
std::optional<DOM::Tools::SampleWalk> WalkOver(const Matrix& toDevice, DOM::Tools::PixelSize scaled,
                                               const Gdiplus::Rect& area) {
    const std::optional<Matrix> toSamples =
        (Matrix{1.0 / scaled.width, 0, 0, -1.0 / scaled.height, 0, 1} * toDevice).Inverted();
    if (!toSamples) return std::nullopt;
    const Point first = toSamples->Apply(Point{area.X + 0.5, area.Y + 0.5});
    const Point across = toSamples->ApplyToVector(Point{1, 0});
    const Point down = toSamples->ApplyToVector(Point{0, 1});
    return DOM::Tools::SampleWalk{first.x, first.y, across.x, across.y, down.x, down.y};
}

/// Draws the rows of device pixels that it is handed onto an area of a target, from the top, with their colours
/// changed by a tint where there is one. They are gathered into bands of at most kBandPixels, each drawn as it fills.
class BandedDrawing {
public:
    BandedDrawing(Gdiplus::Graphics& target, const Gdiplus::Rect& area, const std::optional<ImageTint>& tint)
        : m_target(target),
          m_area(area),
          m_tint(tint),
          m_width(static_cast<uint32_t>(area.Width)),
          m_height(static_cast<uint32_t>(area.Height)),
          m_bandRows(std::clamp<uint32_t>(kBandPixels / m_width, 1, m_height)),
          m_band(size_t{m_width} * m_bandRows) {}

    void Add(std::span<const Argb> colors) {
        if (m_failed || m_rows >= m_height || colors.size() < m_width) return;
        const std::span<Argb> row = std::span(m_band).subspan(size_t{m_filled} * m_width, m_width);
        if (m_tint) {
            std::ranges::transform(colors.first(m_width), row.begin(),
                                   [&](Argb color) { return m_tint->Apply(color); });
        } else {
            std::ranges::copy(colors.first(m_width), row.begin());
            m_opaque = m_opaque && IsOpaque(row);
        }
        ++m_filled;
        ++m_rows;
        if (m_filled == m_bandRows || m_rows == m_height) DrawBand();
    }

    /// Whether every row of the area was handed and drawn.
    bool Finished() const { return !m_failed && m_rows == m_height; }

private:
    void DrawBand() {
        const auto rows = static_cast<INT>(m_filled);
        Gdiplus::Bitmap band(m_area.Width, rows, m_area.Width * static_cast<INT>(sizeof(Argb)), PixelFormat32bppARGB,
                             reinterpret_cast<BYTE*>(m_band.data()));
        const Gdiplus::Rect where(m_area.X, m_area.Y + static_cast<INT>(m_rows) - rows, m_area.Width, rows);
        m_failed = band.GetLastStatus() != Gdiplus::Ok ||
                   DrawAtDevicePixels(m_target, band, where, m_opaque && !m_tint) != Gdiplus::Ok;
        m_filled = 0;
        m_opaque = true;
    }

    Gdiplus::Graphics& m_target;
    Gdiplus::Rect m_area;
    std::optional<ImageTint> m_tint;
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_bandRows;
    std::vector<Argb> m_band;
    uint32_t m_filled = 0;
    uint32_t m_rows = 0;
    bool m_opaque = true;
    bool m_failed = false;
};

/// The rows of `pixels` of which GetBitmap keeps one: more than one where the decoded image is larger than the limit,
/// and `extraStep` more.
uint32_t RowStep(const DOM::Tools::CBitmapData& pixels, uint32_t extraStep) {
    const uint64_t step = (pixels.GetDataSize() + kImageSizeLimit - 1) / kImageSizeLimit + extraStep;
    return static_cast<uint32_t>(std::min<uint64_t>(step, UINT32_MAX));
}

}  // namespace

Argb ImageTint::Apply(Argb pixel) const {
    const uint32_t coverage = DOM::Tools::AlphaOf(pixel);
    if (stencil) {
        const uint32_t painted = (coverage * DOM::Tools::AlphaOf(color) + 127) / 255;
        return painted << 24 | (color & DOM::Tools::kColorMask);
    }
    return ((coverage * alpha + 127) / 255) << 24 | (pixel & DOM::Tools::kColorMask);
}

BitmapCache::BitmapCache() = default;
BitmapCache::~BitmapCache() = default;

Gdiplus::Bitmap* BitmapCache::GetBitmap(CPDFImage& image, uint32_t extraStep) {
    if (const auto found = m_bitmaps.find(&image); found != m_bitmaps.end()) return found->second.get();
    const std::shared_ptr<const DOM::Tools::CBitmapData> pixels = image.GetPixelSource();
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    if (pixels && pixels->HasPixels()) {
        bitmap = pixels->CreateBitmap(RowStep(*pixels, extraStep));
        ++m_madeBitmaps;
    }
    return (m_bitmaps[&image] = std::move(bitmap)).get();
}

std::shared_ptr<const DOM::Tools::CBitmapData> BitmapCache::GetReducedPixels(CPDFImage& image,
                                                                             DOM::Tools::DecodeSteps steps) {
    std::shared_ptr<const DOM::Tools::CBitmapData>& pixels = m_reducedPixels[{&image, steps}];
    if (!pixels) {
        pixels = std::make_shared<const DOM::Tools::CBitmapData>(
            DOM::Tools::CBitmapData::LoadFromImage(image, DOM::Tools::ImageMasks::Apply, steps));
    }
    return pixels;
}

Gdiplus::Bitmap* BitmapCache::GetReducedBitmap(CPDFImage& image, DOM::Tools::DecodeSteps steps) {
    std::unique_ptr<Gdiplus::Bitmap>& bitmap = m_reducedBitmaps[{&image, steps}];
    if (!bitmap) {
        const std::shared_ptr<const DOM::Tools::CBitmapData> pixels = GetReducedPixels(image, steps);
        if (pixels->HasPixels()) {
            bitmap = pixels->CreateBitmap();
            ++m_madeBitmaps;
        }
    }
    return bitmap.get();
}

std::optional<DOM::Tools::PixelSize> BitmapCache::GetBitmapSize(CPDFImage& image, DOM::Tools::DecodeSteps steps) {
    // A bitmap already made answers for itself: the coarser one of a failed drawing too.
    const auto sizeOf = [](const std::unique_ptr<Gdiplus::Bitmap>& bitmap) -> std::optional<DOM::Tools::PixelSize> {
        if (!bitmap) return std::nullopt;
        return DOM::Tools::PixelSize{bitmap->GetWidth(), bitmap->GetHeight()};
    };
    if (steps.Reduces()) {
        if (const auto found = m_reducedBitmaps.find({&image, steps}); found != m_reducedBitmaps.end()) {
            return sizeOf(found->second);
        }
        const std::shared_ptr<const DOM::Tools::CBitmapData> pixels = GetReducedPixels(image, steps);
        if (!pixels->HasPixels()) return std::nullopt;
        return pixels->GetSize();
    }
    if (const auto found = m_bitmaps.find(&image); found != m_bitmaps.end()) return sizeOf(found->second);
    if (const auto found = m_bitmapSizes.find(&image); found != m_bitmapSizes.end()) return found->second;
    const std::shared_ptr<const DOM::Tools::CBitmapData> pixels = image.GetPixelSource();
    std::optional<DOM::Tools::PixelSize>& size = m_bitmapSizes[&image];
    // As CreateBitmap keeps every n-th row.
    if (pixels && pixels->HasPixels()) {
        size = DOM::Tools::PixelSize{pixels->GetWidth(), std::max(pixels->GetHeight() / RowStep(*pixels, 0), 1u)};
    }
    return size;
}

const BitmapCache::ShownBitmap* BitmapCache::GetShownBitmap(CPDFImage& image, DOM::Tools::DecodeSteps steps,
                                                            uint32_t width, uint32_t height, int interpolation) {
    const auto [entry, added] = m_shownBitmaps.try_emplace({&image, steps, width, height, interpolation});
    ShownBitmap& shown = entry->second;
    if (added) shown = MakeShownBitmap(image, steps, width, height, interpolation);
    return shown.bitmap ? &shown : nullptr;
}

BitmapCache::ShownBitmap BitmapCache::MakeShownBitmap(CPDFImage& image, DOM::Tools::DecodeSteps steps, uint32_t width,
                                                      uint32_t height, int interpolation) {
    ShownBitmap shown;
    // Reduced pixels still give each device pixel several samples, and spare decoding the image whole.
    const std::shared_ptr<const DOM::Tools::CBitmapData> pixels =
        steps.Reduces() ? GetReducedPixels(image, steps) : image.GetPixelSource();
    if (!pixels || !pixels->HasPixels()) return {};
    const auto sampling = static_cast<DOM::Tools::Interpolation>(interpolation);
    if (sampling == DOM::Tools::Interpolation::NearestNeighbor && IsIndexed(pixels->GetFormat())) {
        // Indexes at the size shown: a bitmap of one bit a pixel takes a thirty-second of the memory of colours,
        // and GDI+ turns the indexes into colours as it copies them.
        const DOM::Tools::CBitmapData picked =
            DOM::Tools::CBitmapData::LoadResampled(*pixels, {width, height}, sampling);
        const std::vector<Argb>& palette = picked.GetPalette();
        shown.opaque = palette.size() >= size_t{1} << BitsPerPixel(picked.GetFormat()) &&
                       std::ranges::all_of(palette, [](Argb color) { return DOM::Tools::AlphaOf(color) == kOpaque; });
        shown.bitmap = picked.CreateBitmap();
        return shown;
    }
    auto bitmap =
        std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width), static_cast<INT>(height), PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return {};
    {
        const Win::LockedBits bits(*bitmap, {0, 0, static_cast<INT>(width), static_cast<INT>(height)},
                                   Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
        if (!bits) return {};
        uint32_t row = 0;
        DOM::Tools::ResampleColors(*pixels, {width, height}, sampling, [&](std::span<Argb> colors) {
            if (row >= height) return;
            shown.opaque = shown.opaque && IsOpaque(colors);
            std::ranges::copy(colors, reinterpret_cast<Argb*>(bits.Row(row++).data()));
        });
    }
    shown.bitmap = std::move(bitmap);
    return shown;
}

const BitmapCache::ShownBitmap* BitmapCache::GetTintedBitmap(CPDFImage& image, DOM::Tools::DecodeSteps steps,
                                                             uint32_t width, uint32_t height, int interpolation,
                                                             const ImageTint& tint, ShownBitmap& unkept) {
    const TintedKey key{&image, steps, width, height, interpolation, tint.stencil, tint.color, tint.alpha};
    if (const auto found = m_tintedBitmaps.find(key); found != m_tintedBitmaps.end()) return &found->second;
    ShownBitmap shown = MakeShownBitmap(image, steps, width, height, interpolation);
    if (!shown.bitmap || !Tint(*shown.bitmap, tint)) return nullptr;
    const uint64_t pixels = uint64_t{width} * height;
    if (pixels > kLargestKeptTint || m_tintedPixels + pixels > kKeptTintPixels) {
        unkept = std::move(shown);
        return &unkept;
    }
    m_tintedPixels += pixels;
    return &m_tintedBitmaps.emplace(key, std::move(shown)).first->second;
}

void BitmapCache::Remove(CPDFImage& image) {
    m_bitmaps.erase(&image);
}

bool EMFGraphics::DrawShownImage(CPDFImage& image, DOM::Tools::DecodeSteps steps,
                                 const std::optional<ImageTint>& tint) {
    // The page's device, or the bitmap that gathers what a soft mask applies to.
    if (!m_target) return false;
    const Matrix toDevice = GetDeviceTransform(*m_target);
    // Upright, and with its first row at the top, as pages show images.
    if (toDevice.b != 0 || toDevice.c != 0 || !(toDevice.a > 0) || !(toDevice.d < 0)) {
        // Its pixels have hard edges; a GDI+ that smooths edges is left to draw it, and smooths them.
        return !Win::SmoothsPathEdges() && DrawImageWithinClip(image, steps, toDevice, tint);
    }
    const double left = std::round(toDevice.e);
    const double top = std::round(toDevice.f + toDevice.d);
    const double right = std::round(toDevice.e + toDevice.a);
    const double bottom = std::round(toDevice.f);
    const double pixels = (right - left) * (bottom - top);
    const Gdiplus::Rect visible = *GetClipBounds(true);
    const double shown = static_cast<double>(visible.Width) * visible.Height;
    if (!(pixels >= 1)) return false;
    // Enlarged far beyond the clip, GDI+ would sample it for every pixel that the clip shows, many times slower.
    if (pixels > kLargestShownImage || pixels > kShownImageReach * shown || std::abs(left) > kLargestShownImage ||
        std::abs(top) > kLargestShownImage) {
        return DrawImageWithinClip(image, steps, toDevice, tint);
    }
    const auto width = static_cast<uint32_t>(right - left);
    const auto height = static_cast<uint32_t>(bottom - top);
    const Gdiplus::Rect area(static_cast<INT>(left), static_cast<INT>(top), static_cast<INT>(width),
                             static_cast<INT>(height));
    const int interpolation = m_target->GetInterpolationMode();
    if (!tint) {
        const BitmapCache::ShownBitmap* const resampled =
            m_context->bitmaps.GetShownBitmap(image, steps, width, height, interpolation);
        return resampled &&
               DrawPartAtDevicePixels(*m_target, *resampled->bitmap, area, visible, resampled->opaque) == Gdiplus::Ok;
    }
    // The colours are changed at the pixels shown, where GDI+ would change them for each sample it reads.
    BitmapCache::ShownBitmap unkept;
    const BitmapCache::ShownBitmap* const tinted =
        m_context->bitmaps.GetTintedBitmap(image, steps, width, height, interpolation, *tint, unkept);
    return tinted && DrawPartAtDevicePixels(*m_target, *tinted->bitmap, area, visible) == Gdiplus::Ok;
}

bool EMFGraphics::DrawImageWithinClip(CPDFImage& image, DOM::Tools::DecodeSteps steps, const Matrix& toDevice,
                                      const std::optional<ImageTint>& tint) {
    const Rect bounds = toDevice.Apply(Rect{0, 0, 1, 1});
    const double reach =
        std::max({std::abs(bounds.left), std::abs(bounds.right), std::abs(bounds.top), std::abs(bounds.bottom)});
    if (!(reach <= kLargestShownImage)) return false;
    const Gdiplus::Rect visible = *GetClipBounds(true);
    const std::optional<Gdiplus::Rect> area = TouchedWithin(bounds, visible);
    // Nothing of it can be seen.
    if (!area) return true;

    const std::shared_ptr<const DOM::Tools::CBitmapData> pixels =
        steps.Reduces() ? m_context->bitmaps.GetReducedPixels(image, steps) : image.GetPixelSource();
    if (!pixels || !pixels->HasPixels()) return false;
    const auto sampling = static_cast<DOM::Tools::Interpolation>(m_target->GetInterpolationMode());
    const DOM::Tools::PixelSize scaled = SampledSize(toDevice, pixels->GetSize(), sampling);
    const double samples = static_cast<double>(scaled.Area());
    if (samples > kLargestShownImage || samples > kShownImageReach * visible.Width * visible.Height) return false;
    const std::optional<DOM::Tools::SampleWalk> walk = WalkOver(toDevice, scaled, *area);
    if (!walk) return false;

    BandedDrawing drawing(*m_target, *area, tint);
    const DOM::Tools::PixelSize size{static_cast<uint32_t>(area->Width), static_cast<uint32_t>(area->Height)};
    return DOM::Tools::ResampleTurned(*pixels, scaled, sampling, *walk, size,
                                      [&](std::span<Argb> colors) { drawing.Add(colors); }) &&
           drawing.Finished();
}

void EMFGraphics::PaintXObject(std::string_view name) {
    if (!m_target || !m_named.xobjects) return;
    CPDFStream* const stream = m_named.xobjects->GetStream(name);
    if (!stream) return;
    if (const CPDFDictionary* const group = stream->GetDictionary().GetOC()) {
        if (!IsOptionalContentVisible(*group)) return;
    }
    const Gdiplus::InterpolationMode interpolation = m_target->GetInterpolationMode();
    const Gdiplus::PixelOffsetMode offset = m_target->GetPixelOffsetMode();
    if (CPDFImage* const image = As<CPDFImage>(stream)) {
        PaintWithSoftMask([&] { DrawImage(*image, false); });
    } else if (stream->GetDictionary().GetSubtypeName() != "PS") {
        DrawForm(*stream);
    }
    m_target->SetInterpolationMode(interpolation);
    m_target->SetPixelOffsetMode(offset);
}

void EMFGraphics::InlineImage(const InlineImageData& data) {
    if (!m_target) return;
    CPDFImage* const image = data.GetImage();
    if (!image) return;
    const Gdiplus::InterpolationMode interpolation = m_target->GetInterpolationMode();
    const Gdiplus::PixelOffsetMode offset = m_target->GetPixelOffsetMode();
    PaintWithSoftMask([&] { DrawImage(*image, true); });
    m_target->SetInterpolationMode(interpolation);
    m_target->SetPixelOffsetMode(offset);
}

DOM::Tools::DecodeSteps EMFGraphics::GetImageSteps(const CPDFImage& image) const {
    // The graphics that the drawing began on keeps every sample: a printer or a metafile for a resolution of its own,
    // and whether it has pixels at all is read from its device context, which over a bitmap is a copy of the whole
    // bitmap.
    if (!OnSurface() && !OnOwnBitmap()) return {};
    // The library's own pixels have averaged the colours of masked images since before their masks took a step.
    const MaskedColors masked = OnSurface() ? MaskedColors::Average : MaskedColors::KeepWhole;
    return ChooseImageSteps(image, GetDeviceTransform(*m_target), masked);
}

void EMFGraphics::DrawImage(CPDFImage& image, bool inlineImage) {
    if (!image.IsImageMask() && DOM::Tools::PaintsNothing(*image.GetColorSpace())) return;
    BitmapCache& cache = m_context->bitmaps;
    const DOM::Tools::DecodeSteps steps = GetImageSteps(image);
    const std::optional<DOM::Tools::PixelSize> size = cache.GetBitmapSize(image, steps);
    if (!size || size->width < 1 || size->height < 1) return;
    const UINT width = size->width;
    const UINT height = size->height;
    // The image's bitmap at that size, made only where GDI+ draws it or it is read whole: a drawing that resamples
    // the image reads its pixels, and a bitmap of them all would cost as much again.
    const auto wholeBitmap = [&] {
        return steps.Reduces() ? cache.GetReducedBitmap(image, steps) : cache.GetBitmap(image);
    };

    // An image shown at one device pixel per sample lands on whole pixels.
    std::optional<Gdiplus::Matrix> exact;
    Gdiplus::Matrix world;
    m_target->GetTransform(&world);
    if (!inlineImage && m_target->GetPageUnit() == Gdiplus::UnitPixel && m_target->GetPageScale() == 1) {
        Gdiplus::REAL m[6];
        world.GetElements(m);
        if (m[1] == 0 && m[2] == 0 && static_cast<UINT>(std::abs(m[0])) == width &&
            static_cast<UINT>(std::abs(m[3])) == height) {
            exact.emplace(ToReal(RoundHalfAway(m[0])), 0.0f, 0.0f, ToReal(RoundHalfAway(m[3])),
                          ToReal(RoundHalfAway(m[4])), ToReal(RoundHalfAway(m[5])));
            m_target->SetTransform(&*exact);
        }
    }
    // Whether to draw it sharp is the choice of the samples that its bitmap stands for, the image's or those of a
    // finer mask, not that of the fewer pixels they were reduced to.
    const auto samples = [&](UINT pixels) {
        const uint32_t step = std::max(steps.image, steps.mask);
        return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{pixels} * step, UINT32_MAX));
    };
    if (KeepsSamplesWhole(image, inlineImage, samples(width), samples(height), GetDeviceTransform(*m_target))) {
        m_target->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        m_target->SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    }

    const bool mask = DOM::Tools::IsImageMask(image.GetDictionary());
    // A stencil or a translucent image is resampled once by the renderer too, and its colours changed there.
    const auto drawTinted = [&](const ImageTint& tint) {
        if (tint.stencil && DOM::Tools::AlphaOf(tint.color) == kOpaque && PrintsStencils()) {
            if (Gdiplus::Bitmap* const bitmap = wholeBitmap()) PrintStencil(tint.color, *bitmap);
        } else if (exact || !DrawShownImage(image, steps, tint)) {
            if (Gdiplus::Bitmap* const bitmap = wholeBitmap()) {
                DrawImageInUnitSquare(tint.stencil ? tint.color : 0, *bitmap, tint.stencil ? kOpaque : tint.alpha);
            }
        }
    };
    if (m_state.fillAlpha != kOpaque) {
        if (mask) {
            drawTinted({true, m_state.GetFillColor()});
        } else {
            drawTinted({false, 0, m_state.fillAlpha});
        }
    } else if (mask && m_state.fillPatternBrush) {
        if (Gdiplus::Bitmap* const bitmap = wholeBitmap()) DrawPatternMask(*bitmap);
    } else if (mask) {
        drawTinted({true, m_state.GetFillColor()});
    } else if (!exact && DrawShownImage(image, steps)) {
        // Resampled once by the renderer, at the size the device shows it.
    } else if (Gdiplus::Bitmap* bitmap = wholeBitmap();
               bitmap && DrawInUnitSquare(*m_target, *bitmap, nullptr) != Gdiplus::Ok && !inlineImage) {
        for (uint32_t extra = 1; extra <= kCoarserAttempts; ++extra) {
            cache.Remove(image);
            bitmap = cache.GetBitmap(image, extra);
            if (!bitmap || DrawInUnitSquare(*m_target, *bitmap, nullptr) == Gdiplus::Ok) break;
        }
    }
    if (exact) m_target->SetTransform(&world);
}

void EMFGraphics::DrawImageInUnitSquare(Argb color, Gdiplus::Bitmap& bitmap, uint32_t alpha) {
    if (alpha == kOpaque && DOM::Tools::AlphaOf(color) == kOpaque && PrintStencil(color, bitmap)) return;
    Gdiplus::ImageAttributes attributes;
    Gdiplus::ColorMatrix matrix = {
        {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};
    if (alpha == kOpaque) {
        // A stencil: where the mask paints, the colour; the colour's alpha scales the mask's coverage.
        for (int row = 0; row < 3; ++row)
            matrix.m[row][row] = 0;
        matrix.m[4][0] = DOM::Tools::RedOf(color) / 255.0f;
        matrix.m[4][1] = DOM::Tools::GreenOf(color) / 255.0f;
        matrix.m[4][2] = DOM::Tools::BlueOf(color) / 255.0f;
        matrix.m[3][3] = DOM::Tools::AlphaOf(color) / 255.0f;
    } else {
        matrix.m[3][3] = static_cast<Gdiplus::REAL>(alpha) / 255.0f;
    }
    attributes.SetColorMatrix(&matrix);
    DrawInUnitSquare(*m_target, bitmap, &attributes);
}

void EMFGraphics::DrawPatternMask(Gdiplus::Bitmap& mask) {
    // The pattern is painted over the mask's samples and kept where they paint.
    const INT width = static_cast<INT>(mask.GetWidth());
    const INT height = static_cast<INT>(mask.GetHeight());
    Gdiplus::Bitmap painted(width, height, PixelFormat32bppARGB);
    if (painted.GetLastStatus() != Gdiplus::Ok) return;
    Gdiplus::Brush& brush = *m_state.fillPatternBrush;
    {
        Gdiplus::Graphics graphics(&painted);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const Gdiplus::Matrix unitToPixels(ToReal(width), 0, 0, ToReal(-height), 0, ToReal(height));
        graphics.SetTransform(&unitToPixels);
        PrepareBrush(brush);
        graphics.FillRectangle(&brush, Gdiplus::RectF(0, 0, 1, 1));
    }
    {
        const Gdiplus::Rect all(0, 0, width, height);
        const Win::LockedBits stencil(mask, all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
        const Win::LockedBits pixels(painted, all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                                     PixelFormat32bppARGB);
        if (!stencil || !pixels) return;
        for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
            const auto* const from = reinterpret_cast<const Argb*>(stencil.Row(y).data());
            auto* const to = reinterpret_cast<Argb*>(pixels.Row(y).data());
            for (INT x = 0; x < width; ++x)
                to[x] = MultiplyAlpha(to[x], DOM::Tools::AlphaOf(from[x]));
        }
    }
    DrawInUnitSquare(*m_target, painted, nullptr);
}

bool EMFGraphics::PrintsStencils() const {
    // A bitmap of the drawing's own is no printer, and asking it would cost a copy of its pixels. The answer is asked
    // for each stencil, since the target changes between a soft mask's bitmaps and the page.
    return !OnOwnBitmap() && AskDevice(*m_target, &DeviceTraits::printer);
}

bool EMFGraphics::PrintStencil(Argb color, Gdiplus::Bitmap& bitmap) {
    if (!PrintsStencils()) return false;
    const UINT width = bitmap.GetWidth();
    const UINT height = bitmap.GetHeight();
    if (width == 0 || height == 0) return true;
    const Matrix toDevice = Matrix{1.0 / width, 0, 0, -1.0 / height, 0, 1} * GetDeviceTransform(*m_target);
    const std::optional<Matrix> toStencil = toDevice.Inverted();
    if (!toStencil) return true;
    const Gdiplus::Matrix gdiToDevice = Win::ToGdiPlus(toDevice);
    const Gdiplus::RectF bounds =
        TransformRectBounds({0, 0, static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height)}, gdiToDevice);
    const Gdiplus::Rect visible = *GetClipBounds(true);
    const int left = std::max(static_cast<int>(std::floor(bounds.X)), visible.X);
    const int top = std::max(static_cast<int>(std::floor(bounds.Y)), visible.Y);
    const int right = std::min(static_cast<int>(std::ceil(bounds.GetRight())), visible.GetRight());
    const int bottom = std::min(static_cast<int>(std::ceil(bounds.GetBottom())), visible.GetBottom());
    if (right <= left || bottom <= top) return true;

    // Each device pixel takes the stencil sample under its centre.
    const Win::LockedBits samples(bitmap, {0, 0, static_cast<INT>(width), static_cast<INT>(height)},
                                  Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    if (!samples) return true;
    MonoStencil stencil(static_cast<uint32_t>(right - left), static_cast<uint32_t>(bottom - top));
    for (uint32_t y = 0; y < stencil.GetHeight(); ++y) {
        for (uint32_t x = 0; x < stencil.GetWidth(); ++x) {
            const Point at = toStencil->Apply(Point{left + x + 0.5, top + y + 0.5});
            const double column = std::floor(at.x);
            const double row = std::floor(at.y);
            if (column < 0 || row < 0 || column >= width || row >= height) continue;
            const auto* const line = reinterpret_cast<const Argb*>(samples.Row(static_cast<uint32_t>(row)).data());
            if (DOM::Tools::AlphaOf(line[static_cast<size_t>(column)]) >= 128) stencil.Paint(x, y);
        }
    }
    const DeviceContextLease lease(*m_target);
    if (lease.Get()) stencil.Draw(lease.Get(), left, top, color, Has(m_options, RenderOption::NoDashPhase));
    return true;
}

}  // namespace PDF::Content
