// How long the viewer takes to make a page for the screen: the page cache's bitmap of page 1 at a zoom of 100%,
// built and laid on a bitmap compatible with the screen, as a paint of a page not yet cached does. The document stays
// open, so that its fonts and the page's content are read once, as when a user zooms or comes back to a page.
//
// "ViewerPagePaint" cases report how the time divides: drawing the page's content (decoding its images included),
// averaging a drawing made larger down to the shown pixels where GDI+ draws without smoothing, and the rest (making
// the bitmaps, clearing them, and copying the result to the screen's bitmap). "SupersampledDrawing" cases draw the
// same page three times larger into a white bitmap of each format that the cache could average from, to compare
// what GDI+'s drawing costs on each; making and painting the bitmap are left out. Set MVPDF_BENCH_PDFS to a folder that
// holds the documents named below to draw those too; without it, only the generated text page is drawn. Set
// MVPDF_BENCH_PAINTS to a folder to have each page, as the cache laid it on the screen's bitmap, written there as a PNG
// file, to compare the pixels of two builds.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/WorkTally.h"
#include "document/Document.h"
#include "objects/Utilities.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"
#include "platform/LockedBits.h"
#include "viewer/DocumentManager.h"
#include "viewer/ViewerFixture.h"
#include "viewer/ViewerTypes.h"

namespace {

using namespace MV_PDF_LIB::QuickViewer;
using PDF::WorkTally::Work;

constexpr int kLines = 60;
constexpr int kSupersampling = 3;

/// Pages of three kinds that users read: text, a scan, and vector art.
constexpr const char* kPages[] = {
    "lorem-ipsum.pdf",       // text in an embedded font
    "tracemonkey_a11y.pdf",  // a paper's first page: text in several Type 1 fonts
    "ccitt4-cib-test.pdf",   // a CCITT scan of the page's size
    "issue13931.pdf",        // a photograph: a JPEG image of 2996 by 4256 samples
    "issue12295.pdf",        // vector art of some 65,000 strokes and curves, each far thinner than a pixel
    "issue14165.pdf",        // axial shadings over large fills
};

/// A Letter page of `kLines` lines of 80 characters in Helvetica.
std::string MakeLines() {
    std::string content = "BT /F1 9 Tf 11 TL 54 740 Td";
    for (int line = 0; line < kLines; ++line) {
        content += " (Line " + std::to_string(line + 1) +
                   ": Pack my box with five dozen liquor jugs; the quick brown fox jumps over it.) '";
    }
    return Testing::PdfBuilder::OnePage(content + " ET", "/Font << /F1 5 0 R >>", "/MediaBox [0 0 612 792]")
        .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
        .Build();
}

/// The viewer over the document at 100%, and a bitmap compatible with the screen, of the page's size, to paint on.
struct PageView {
    explicit PageView(const std::string& file) : document(Testing::OpenDocument(file)) {
        host.layout->SetDocument(document->GetPages());
        host.layout->SetZoom(1);
        scale = host.layout->GetScale();
        flags = ScreenFlags(*host.layout->GetPreferences());
        const RECT page = host.PageRect(0);
        width = page.right - page.left;
        height = page.bottom - page.top;
        const Win::WindowDC screen(host.window->Handle());
        memory.Reset(CreateCompatibleDC(screen.Get()));
        bitmap.Reset(CreateCompatibleBitmap(screen.Get(), width, height));
        SelectObject(memory.Get(), bitmap.Get());
    }

    std::unique_ptr<PDF::CPDFDocument> document;
    Testing::ViewerHost host{1000, 1200};
    double scale = 1;
    uint32_t flags = 0;
    int width = 0;
    int height = 0;
    Win::UniqueDC memory;
    Win::UniqueBitmap bitmap;
};

/// Writes what was painted on the view's bitmap to `name`.png in the folder that MVPDF_BENCH_PAINTS names, if any.
void WritePaint(PageView& view, const std::string& name) {
    const char* folder = std::getenv("MVPDF_BENCH_PAINTS");
    CLSID png{};
    if (!folder || PDF::GetEncoderClsid(L"image/png", png) < 0) return;
    const std::string path = std::string(folder) + "/" + name + ".png";
    // The bitmap cannot be read while a device context holds it.
    const Win::UniqueBitmap standIn(CreateCompatibleBitmap(view.memory.Get(), 1, 1));
    SelectObject(view.memory.Get(), standIn.Get());
    Gdiplus::Bitmap painted(view.bitmap.Get(), nullptr);
    painted.Save(std::wstring(path.begin(), path.end()).c_str(), &png, nullptr);
    SelectObject(view.memory.Get(), view.bitmap.Get());
}

void PaintPage(benchmark::State& state, const std::string& name, const std::string& file) {
    PageView view(file);
    CCacheManager& cache = *view.host.layout->GetCache();
    Gdiplus::Graphics screen(view.memory.Get());
    PDF::WorkTally::Tally tally;
    uint64_t ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cache.DropPage(0);
        state.ResumeTiming();
        PDF::WorkTally::Install(&tally);
        const uint64_t start = PDF::WorkTally::Now();
        cache.DrawCachedPage(0, screen, true, 0, 0, view.scale, 0, view.flags);
        ticks += PDF::WorkTally::Now() - start;
        PDF::WorkTally::Install(nullptr);
    }
    WritePaint(view, name);
    if (ticks == 0) return;
    const auto share = [all = static_cast<double>(ticks)](uint64_t part) {
        return 100 * static_cast<double>(part) / all;
    };
    const auto of = [&](Work work) { return tally.ticks[static_cast<size_t>(work)]; };
    const uint64_t drawing = of(Work::PageDrawing) + of(Work::ImageDecoding) + of(Work::CodecLibraries);
    state.counters["drawing %"] = share(drawing);
    state.counters["averaging %"] = share(of(Work::Averaging));
    state.counters["rest %"] = share(ticks - drawing - of(Work::Averaging));
    state.counters["pixels"] = static_cast<double>(view.width) * view.height;
}

void DrawSupersampled(benchmark::State& state, const std::string& file, Gdiplus::PixelFormat format) {
    PageView view(file);
    CDocumentManager& documents = *view.host.layout->GetDocumentManager();
    const INT width = view.width * kSupersampling;
    const INT height = view.height * kSupersampling;
    for (auto _ : state) {
        // Making the bitmap and painting it white, which is every byte 0xFF in each format, are not drawing.
        state.PauseTiming();
        auto drawing = std::make_unique<Gdiplus::Bitmap>(width, height, format);
        {
            const Win::LockedBits pixels(*drawing, {0, 0, width, height}, Gdiplus::ImageLockModeWrite, format);
            for (uint32_t y = 0; pixels && y < static_cast<uint32_t>(height); ++y)
                std::ranges::fill(pixels.Row(y), uint8_t{0xFF});
        }
        state.ResumeTiming();
        Gdiplus::Graphics graphics(drawing.get());
        documents.DrawPage(0, graphics, {0, 0}, 0, 0, view.flags, view.scale * kSupersampling);
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void Register(const std::string& name, const std::string& file) {
    benchmark::RegisterBenchmark(("ViewerPagePaint/" + name).c_str(), [name, file](benchmark::State& state) {
        PaintPage(state, name, file);
    })->Unit(benchmark::kMillisecond);
    constexpr std::pair<const char*, Gdiplus::PixelFormat> kFormats[] = {
        {"24bppRGB", PixelFormat24bppRGB}, {"32bppRGB", PixelFormat32bppRGB}, {"32bppARGB", PixelFormat32bppARGB}};
    for (const auto& [formatName, format] : kFormats) {
        benchmark::RegisterBenchmark(("SupersampledDrawing/" + std::string(formatName) + "/" + name).c_str(),
                                     [file, format](benchmark::State& state) { DrawSupersampled(state, file, format); })
            ->Unit(benchmark::kMillisecond);
    }
}

const bool registered = [] {
    Register("lines-standard-font", MakeLines());
    if (const char* folder = std::getenv("MVPDF_BENCH_PDFS")) {
        for (const char* name : kPages) {
            const std::string file = ReadFile(std::string(folder) + "/" + name);
            if (!file.empty()) Register(name, file);
        }
    }
    return true;
}();

}  // namespace
