#include <windows.h>

#include <gdiplus.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/Pages.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "OpenDocument.h"
#include "Tour.h"

namespace mvpdf {
namespace {

using namespace MV_PDF_LIB;

constexpr double kPointsPerInch = 72;
constexpr int kLargestDpi = 2400;
/// Where GDI+ draws without anti-aliasing, the page is drawn this many times larger and scaled down, within the
/// pixels below.
constexpr int kLargestSupersampling = 3;
constexpr double kLargestDrawingPixels = 24e6;
/// The largest picture the verb writes: a page that would need more at the asked resolution is refused, since a
/// damaged page size can ask for gigabytes.
constexpr double kLargestPicturePixels = 100e6;

/// Keeps GDI+ started for the verb.
class GdiPlus {
public:
    GdiPlus() {
        const Gdiplus::GdiplusStartupInput input;
        m_started = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiPlus() {
        if (m_started) Gdiplus::GdiplusShutdown(m_token);
    }
    GdiPlus(const GdiPlus&) = delete;
    GdiPlus& operator=(const GdiPlus&) = delete;

private:
    ULONG_PTR m_token = 0;
    bool m_started = false;
};

/// Whether this GDI+ smooths the edges of paths: a filled triangle then leaves pixels that are partly covered.
bool SmoothsPaths() {
    Gdiplus::Bitmap bitmap(16, 16, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const Gdiplus::PointF triangle[] = {{0, 0}, {16, 0}, {0, 16}};
    Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    graphics.FillPolygon(&black, triangle, 3);
    for (INT x = 0; x < 16; ++x) {
        Gdiplus::Color color;
        bitmap.GetPixel(x, 15 - x, &color);
        if (color.GetAlpha() > 0 && color.GetAlpha() < 255) return true;
    }
    return false;
}

/// Gives each pixel of `picture` the mean of its `factor` by `factor` samples in `drawing`. GDI+ builds that draw
/// without anti-aliasing also scale images down by picking samples, which would keep the jagged edges.
bool Downsample(Gdiplus::Bitmap& drawing, Gdiplus::Bitmap& picture, int factor) {
    const Gdiplus::Rect whole(0, 0, static_cast<INT>(picture.GetWidth()), static_cast<INT>(picture.GetHeight()));
    const Gdiplus::Rect large(0, 0, whole.Width * factor, whole.Height * factor);
    Gdiplus::BitmapData samples{};
    Gdiplus::BitmapData pixels{};
    // Each bitmap in its own format, which GDI+ then need not convert.
    if (drawing.LockBits(&large, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &samples) != Gdiplus::Ok) {
        return false;
    }
    if (picture.LockBits(&whole, Gdiplus::ImageLockModeWrite, PixelFormat24bppRGB, &pixels) != Gdiplus::Ok) {
        drawing.UnlockBits(&samples);
        return false;
    }
    // The page is opaque, so that its premultiplied channels are its colours; the alpha channel is left out.
    constexpr int kChannels = 3;
    constexpr int kSampleBytes = 4;
    const int count = factor * factor;
    std::vector<int> sums(static_cast<size_t>(whole.Width) * kChannels);
    for (INT y = 0; y < whole.Height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int row = 0; row < factor; ++row) {
            const auto* sample = static_cast<const BYTE*>(samples.Scan0) + (y * factor + row) * samples.Stride;
            for (size_t pixel = 0; pixel < sums.size(); pixel += kChannels) {
                for (int across = 0; across < factor; ++across, sample += kSampleBytes) {
                    for (int channel = 0; channel < kChannels; ++channel)
                        sums[pixel + channel] += sample[channel];
                }
            }
        }
        auto* out = static_cast<BYTE*>(pixels.Scan0) + y * pixels.Stride;
        for (size_t i = 0; i < sums.size(); ++i)
            out[i] = static_cast<BYTE>((sums[i] + count / 2) / count);
    }
    picture.UnlockBits(&pixels);
    drawing.UnlockBits(&samples);
    return true;
}

/// Makes every pixel opaque white: Graphics::Clear fills pixel by pixel where GDI+ draws on bitmaps in software.
bool PaintWhite(Gdiplus::Bitmap& bitmap) {
    const Gdiplus::Rect whole(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    Gdiplus::BitmapData pixels{};
    if (bitmap.LockBits(&whole, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &pixels) != Gdiplus::Ok) {
        return false;
    }
    constexpr int kWhite = 0xFF;
    constexpr size_t kPixelBytes = 4;
    for (INT y = 0; y < whole.Height; ++y)
        std::memset(static_cast<BYTE*>(pixels.Scan0) + y * pixels.Stride, kWhite, size_t{pixels.Width} * kPixelBytes);
    return bitmap.UnlockBits(&pixels) == Gdiplus::Ok;
}

/// The pixels that hold a side of `extent` pixels: a pixel the page covers in part belongs to the picture, as
/// readers draw it, but not one it misses by rounding in the size.
int PixelsAcross(double extent) {
    constexpr double kRoundingSlack = 1e-3;
    return std::max(1, static_cast<int>(std::ceil(extent - kRoundingSlack)));
}

bool FindPngEncoder(CLSID& encoder) {
    UINT count = 0;
    UINT size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* const codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (size == 0 || Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring_view(codecs[i].MimeType) == L"image/png") {
            encoder = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

void RunRender(Command& command) {
    const GdiPlus gdiPlus;
    LibraryDocument document;
    document.Open(command, 0);
    IPages& pages = *document->GetPages();
    if (pages.GetCount() == 0) throw Refusal(command.Argument(0) + L": the document has no pages");
    // Where the system has no Direct2D, the library draws with GDI+ all the same.
    if (command.HasOption(L"--direct2d")) pages.GetConfig()->SetUseDirect2D(true);
    const auto index = static_cast<uint32_t>(command.Number(L"--page", 1, 1, static_cast<int>(pages.GetCount())) - 1);
    const int dpi = command.Number(L"--dpi", static_cast<int>(kPointsPerInch), 1, kLargestDpi);

    const PDF_Size size = Attempt(command.Argument(0), [&] { return pages.GetPageSize(index); });
    const int32_t rotation = Attempt(command.Argument(0), [&] { return pages.GetPageRotation(index); });
    const bool sideways = rotation % 180 != 0;
    const double scale = dpi / kPointsPerInch;
    const int width = PixelsAcross((sideways ? size.height : size.width) * scale);
    const int height = PixelsAcross((sideways ? size.width : size.height) * scale);
    if (double(width) * height > kLargestPicturePixels) {
        throw Refusal(L"the page is too large to draw at that resolution");
    }
    int factor = 1;
    if (!SmoothsPaths()) {
        const double room = std::sqrt(kLargestDrawingPixels / (double(width) * height));
        factor = std::clamp(static_cast<int>(room), 1, kLargestSupersampling);
    }

    // Some GDI+ builds stroke pens on bitmaps of 24 bits through GDI, on whole pixels; on 32 bits they keep the
    // stroke where the path lies.
    Gdiplus::Bitmap drawing(width * factor, height * factor, PixelFormat32bppPARGB);
    if (drawing.GetLastStatus() != Gdiplus::Ok) throw Refusal(L"the page is too large to draw at that resolution");
    const bool white = PaintWhite(drawing);
    {
        Gdiplus::Graphics graphics(&drawing);
        if (!white) graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        Attempt(command.Argument(0), [&] {
            pages.DrawPage(index, &graphics, {0, 0}, scale * factor * 100, rotation, kAllAnnotations);
        });
    }
    std::optional<Gdiplus::Bitmap> scaled;
    if (factor > 1) {
        Gdiplus::Bitmap& picture = scaled.emplace(width, height, PixelFormat24bppRGB);
        if (!Downsample(drawing, picture, factor)) throw Refusal(L"the page is too large to draw at that resolution");
    }
    Gdiplus::Bitmap& picture = scaled ? *scaled : drawing;
    CLSID png;
    const std::wstring output = command.Path(1);
    if (!FindPngEncoder(png) || picture.Save(output.c_str(), &png, nullptr) != Gdiplus::Ok) {
        throw Refusal(command.Argument(1) + L": the picture cannot be written");
    }
}

void ShowRender(Tour& tour) {
    tour.Run({L"render", tour.Sample(L"sample.pdf"), tour.Output(L"page.png"), L"--dpi", L"96"});
    tour.Made(L"page.png", L"the first page of the sample at 96 dots per inch");
}

constexpr Option kOptions[] = {{L"--page"}, {L"--dpi"}, {L"--direct2d", false}};

}  // namespace

extern const Verb kRender{.name = L"render",
                          .synopsis = L"IN OUT.png [--page N] [--dpi D] [--direct2d]",
                          .summary = L"draw a page on white, rotated as it is shown, into a PNG file",
                          .reads = Reads::Pdf,
                          .fewestArguments = 2,
                          .mostArguments = 2,
                          .options = kOptions,
                          .run = RunRender,
                          .tour = ShowRender};

}  // namespace mvpdf
