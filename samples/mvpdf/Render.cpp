#include <windows.h>

#include <gdiplus.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/Pages.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "Command.h"
#include "OpenDocument.h"
#include "PngFile.h"
#include "SampleMeans.h"
#include "Tour.h"

namespace mvpdf {
namespace {

using namespace MV_PDF_LIB;

constexpr double kPointsPerInch = 72;
constexpr int kLargestDpi = 2400;
/// Where GDI+ draws without anti-aliasing, the page is drawn this many times larger and scaled down, within the
/// pixels below.
constexpr int kLargestSupersampling = SampleMeans::kLargestFactor;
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

/// The format of the page's drawing. The page is painted white and everything is laid over it, so every pixel stays
/// opaque, and an opaque pixel has the same bytes with premultiplied colours as with straight ones. GDI+ builds that
/// draw without anti-aliasing lay each pixel of a fill or an image on a bitmap one at a time, premultiplying each that
/// they write into a bitmap of premultiplied colours and dividing each that they read back; for them the colours are
/// kept straight. Other builds blend premultiplied colours without converting them.
Gdiplus::PixelFormat GetDrawingFormat(bool smooths) {
    return smooths ? PixelFormat32bppPARGB : PixelFormat32bppARGB;
}

/// Writes the picture of `drawing`, each of its pixels the mean of `factor` by `factor` samples, to `png`. GDI+
/// builds that draw without anti-aliasing also scale images down by picking samples, which would keep the jagged
/// edges.
bool WritePicture(Gdiplus::Bitmap& drawing, int factor, PngFile& png) {
    const auto width = static_cast<INT>(drawing.GetWidth()) / factor;
    const auto height = static_cast<INT>(drawing.GetHeight()) / factor;
    const Gdiplus::Rect large(0, 0, width * factor, height * factor);
    Gdiplus::BitmapData samples{};
    // In the bitmap's own format, which GDI+ then need not convert.
    if (drawing.LockBits(&large, Gdiplus::ImageLockModeRead, drawing.GetPixelFormat(), &samples) != Gdiplus::Ok) {
        return false;
    }
    const auto* const first = static_cast<const BYTE*>(samples.Scan0);
    const ptrdiff_t stride = samples.Stride;
    const bool written = png.Write([&] {
        auto means = std::make_shared<SampleMeans>(factor, static_cast<size_t>(width));
        return [means, first, stride, factor](uint32_t y, std::span<uint8_t> rgb) {
            means->MakeRow(first + static_cast<ptrdiff_t>(y) * factor * stride, stride, rgb);
        };
    });
    drawing.UnlockBits(&samples);
    return written;
}

/// Calls `paint` for bands of the `rows` rows, on up to four threads, this one included: the first touch of a large
/// bitmap's pages is most of the time that painting it takes, and the system takes them on several threads at once.
void InBands(INT rows, const std::function<void(INT first, INT end)>& paint) {
    const auto bands = static_cast<INT>(PictureThreads());
    const INT bandRows = (rows + bands - 1) / bands;
    std::vector<std::thread> threads;
    INT first = bandRows;
    try {
        threads.reserve(static_cast<size_t>(bands));
        for (; first < rows; first += bandRows)
            threads.emplace_back(paint, first, std::min(first + bandRows, rows));
    } catch (const std::exception&) {
        // A thread that could not be started, or no room for it: this thread paints what no other took.
    }
    paint(0, std::min(bandRows, rows));
    if (first < rows) paint(first, rows);
    for (std::thread& thread : threads)
        thread.join();
}

/// Makes every pixel opaque white: Graphics::Clear fills pixel by pixel where GDI+ draws on bitmaps in software.
bool PaintWhite(Gdiplus::Bitmap& bitmap) {
    const Gdiplus::Rect whole(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    Gdiplus::BitmapData pixels{};
    if (bitmap.LockBits(&whole, Gdiplus::ImageLockModeWrite, bitmap.GetPixelFormat(), &pixels) != Gdiplus::Ok) {
        return false;
    }
    constexpr int kWhite = 0xFF;
    constexpr size_t kPixelBytes = 4;
    InBands(whole.Height, [&pixels](INT first, INT end) {
        for (INT y = first; y < end; ++y) {
            std::memset(static_cast<BYTE*>(pixels.Scan0) + y * pixels.Stride, kWhite,
                        size_t{pixels.Width} * kPixelBytes);
        }
    });
    return bitmap.UnlockBits(&pixels) == Gdiplus::Ok;
}

/// The pixels that hold a side of `extent` pixels: a pixel the page covers in part belongs to the picture, as
/// readers draw it, but not one it misses by rounding in the size.
int PixelsAcross(double extent) {
    constexpr double kRoundingSlack = 1e-3;
    return std::max(1, static_cast<int>(std::ceil(extent - kRoundingSlack)));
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
    const bool smooths = SmoothsPaths();
    int factor = 1;
    if (!smooths) {
        const double room = std::sqrt(kLargestDrawingPixels / (double(width) * height));
        factor = std::clamp(static_cast<int>(room), 1, kLargestSupersampling);
    }

    // Some GDI+ builds stroke pens on bitmaps of 24 bits through GDI, on whole pixels; on 32 bits they keep the
    // stroke where the path lies.
    Gdiplus::Bitmap drawing(width * factor, height * factor, GetDrawingFormat(smooths));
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
    PngFile png(command.Path(1), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (!png.IsOpen() || !WritePicture(drawing, factor, png)) {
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
