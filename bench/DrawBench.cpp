// How the time of drawing a page divides between our renderer, GDI+ and the image codecs.
//
// Each case draws page 1 of a document at 150 dpi onto a 32-bit bitmap of the format that the sample host draws
// into on this GDI+, as a host's DrawPage does, with a fresh document each time, so that parsing the content and
// loading its fonts count as drawing. "Timed" cases run with the GDI+ calls timed apart (bench/GdiPlusTiming.h) and
// the library's tally of decoding installed (base/WorkTally.h), and report how the time divides; the plain cases
// show what the timing costs. "DrawThumbnail" cases make the thumbnail that a save with thumbnails makes for page 1
// of pages of large images, many tiny fills or hairlines, or a large mask. Set MVPDF_BENCH_PDFS to a folder that
// holds the documents named below to draw those too; without it, only the generated pages are drawn.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "GdiPlusTiming.h"
#include "base/WorkTally.h"
#include "document/Document.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"
#include "platform/Supersampling.h"
#include "support/Documents.h"

namespace {

constexpr double kDpi = 150;
constexpr double kPointsPerInch = 72;
/// Every annotation type, as a host's kAllAnnotations asks.
constexpr uint32_t kAllAnnotations = 0x2FFFFFFF;
constexpr int kLines = 60;

/// Text pages written by other producers: CFF, Type 1, embedded and system TrueType fonts, some with annotations.
constexpr const char* kTextPages[] = {
    "367594.pdf",
    "tracemonkey_a11y.pdf",
    "PDFBox.GlobalResourceMergeTest.Doc02.pdf",
    "unencrypted.pdf",
    "issue13447.pdf",
    "lorem-ipsum.pdf",
    "issue10640.pdf",
    "cweb.pdf",
};

/// Pages of other kinds, each slow once for a reason of its own.
constexpr const char* kOtherPages[] = {
    "issue12295.pdf",                             // some 65,000 strokes and curves, each far thinner than a pixel
    "tiling-pattern-box.pdf",                     // tiling patterns whose cells are far larger than the page
    "issue918.pdf",                               // Type 3 glyphs that are image masks
    "bug1513120_reduced.pdf",                     // Type 3 glyphs
    "bitmap-template1.pdf",                       // a JBIG2 image
    "issue5481.pdf",                              // a JPEG 2000 image
    "issue13931.pdf",                             // a JPEG image of 2996 by 4256 samples
    "AcroFormsBasicFields.pdf",                   // form fields
    "AnnotationTypes.pdf",                        // some 36 markup annotations with their appearances
    "issue8565.pdf",                              // radial shadings in a pattern cell, under a soft mask
    "issue7847_radial.pdf",                       // a radial shading
    "issue14165.pdf",                             // axial shadings over large fills
    "personwithdog.pdf",                          // patch meshes, which are passed over (docs/limits.md)
    "veraPDF_test_suite_6-2-4-3-t01-fail-f.pdf",  // a small tiling pattern cell over the whole page
    "bug1771477.pdf",                             // translucent images over the whole page
    "bug1815476.pdf",                             // image masks of one bit, shown smaller than their samples
    "bug1721218_reduced.pdf",                     // thousands of clips and saved states after a long path
    "annotation-tx2.pdf",                         // a few fills of most of the page
    "Lorem_Ipsum_-_Andrew_Jackson.pdf",           // the same
    "ccitt4-cib-test.pdf",                        // a CCITT image of the page's size
    "ccitt_EndOfBlock_false.pdf",                 // six small CCITT images, enlarged over a fill of the page
    "issue6931_reduced.pdf",                      // an image of the page's size
};

/// Pages whose thumbnails cost much: images far larger than the thumbnail, for each codec that can decode at a
/// reduced size, many fills that each cover a fraction of a pixel, many hairlines, and a mask far larger than the
/// thumbnail.
constexpr const char* kThumbnailPages[] = {
    "issue13931.pdf",  // a JPEG image of 2996 by 4256 samples
    "issue5481.pdf",   // a JPEG 2000 image of 1090 by 725 samples
    "survey.pdf",      // some 4,000 filled rectangles, most of them less than a pixel
    "issue12295.pdf",  // some 65,000 strokes, each far thinner than a pixel
    "issue12810.pdf",  // some 35,000 strokes as thin, each under a transform of its own
    "issue16263.pdf",  // a mask of 34,862 by 4,332 samples, nearly all of them alike
};

/// A Letter page of this content in a standard font, or in a TrueType font of the system.
std::string MakeTextPage(const std::string& content, bool system) {
    const std::string font = system
                                 ? "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 32 /LastChar 126 "
                                   "/Encoding /WinAnsiEncoding >>"
                                 : "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    return Testing::PdfBuilder::OnePage(content, "/Font << /F1 5 0 R >>", "/MediaBox [0 0 612 792]")
        .Object(5, font)
        .Build();
}

/// `kLines` lines of 80 characters.
std::string MakeLines(bool system) {
    std::string content = "BT /F1 9 Tf 11 TL 54 740 Td";
    for (int line = 0; line < kLines; ++line) {
        content += " (Line " + std::to_string(line + 1) +
                   ": Pack my box with five dozen liquor jugs; the quick brown fox jumps over it.) '";
    }
    return MakeTextPage(content + " ET", system);
}

/// One string of 10,000 characters in 14 points, most of them beyond the page, as a damaged file leaves a string
/// that is never closed.
std::string MakeLongString() {
    std::string content = "BT /F1 14 Tf 2 580 Td (";
    for (int word = 0; word < 500; ++word) {
        content += "word Tj 47.994 0 Td ";
    }
    return MakeTextPage(content + ") Tj ET", true);
}

/// A bitmap the size of a page at kDpi, cleared to white, and a Graphics on it set up as the public DrawPage sets
/// it up: what a host has made before it asks for the page. The sample host draws into premultiplied colours where
/// GDI+ smooths edges, and into straight ones where it does not, since that GDI+ converts each pixel it lays on
/// premultiplied ones.
class Canvas {
public:
    explicit Canvas(PDF::CPDFPage& page) {
        const PDF::Rect box = page.GetBBox(0);
        const auto scale = static_cast<Gdiplus::REAL>(kDpi / kPointsPerInch);
        const Gdiplus::PixelFormat format = Win::SmoothsPaths() ? PixelFormat32bppPARGB : PixelFormat32bppARGB;
        m_bitmap = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(box.Width() * scale),
                                                     static_cast<INT>(box.Height() * scale), format);
        m_graphics = std::make_unique<Gdiplus::Graphics>(m_bitmap.get());
        m_graphics->Clear(Gdiplus::Color(0xFFFFFFFF));
        m_graphics->SetPageUnit(Gdiplus::UnitPixel);
        m_graphics->ScaleTransform(scale, -scale);
        m_graphics->TranslateTransform(static_cast<Gdiplus::REAL>(-box.left), static_cast<Gdiplus::REAL>(-box.top));
        m_graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        m_graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    }

    void Draw(PDF::CPDFPage& page) {
        PDF::DrawPage(page, m_graphics.get(), kAllAnnotations, static_cast<uint32_t>(PDF::PageDrawFlag::ClipToCropBox),
                      0, kDpi / kPointsPerInch, nullptr);
    }

private:
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
};

void Draw(benchmark::State& state, const std::string& file, bool timed) {
    const Win::GdiPlusSession session;
    std::unique_ptr<Bench::GdiPlusTiming> timing;
    if (timed) timing = std::make_unique<Bench::GdiPlusTiming>();
    PDF::WorkTally::Tally tally;
    uint64_t drawingTicks = 0;
    uint64_t gdiPlusTicks = 0;
    uint64_t gdiPlusCalls = 0;
    std::unique_ptr<PDF::CPDFDocument> document;
    std::unique_ptr<Canvas> canvas;
    for (auto _ : state) {
        // Opening, making the bitmap and throwing both away are not drawing.
        state.PauseTiming();
        canvas.reset();
        document = Testing::OpenDocument(file);
        PDF::CPDFPage& page = *document->GetPageAt(0);
        canvas = std::make_unique<Canvas>(page);
        if (timing) timing->Reset();
        state.ResumeTiming();
        // Only the drawing counts: opening the document inflates streams too.
        if (timing) PDF::WorkTally::Install(&tally);
        const uint64_t start = PDF::WorkTally::Now();
        canvas->Draw(page);
        drawingTicks += PDF::WorkTally::Now() - start;
        PDF::WorkTally::Install(nullptr);
        if (timing) {
            gdiPlusTicks += timing->GetTicks();
            gdiPlusCalls += timing->GetCalls();
        }
    }
    if (!timing || drawingTicks == 0) return;
    const auto share = [all = static_cast<double>(drawingTicks)](uint64_t ticks) {
        return 100 * static_cast<double>(ticks) / all;
    };
    const uint64_t libraries = tally.ticks[static_cast<size_t>(PDF::WorkTally::Work::CodecLibraries)];
    const uint64_t decoding = tally.ticks[static_cast<size_t>(PDF::WorkTally::Work::ImageDecoding)];
    state.counters["ours %"] = share(drawingTicks - gdiPlusTicks - libraries - decoding);
    state.counters["decoding %"] = share(decoding);
    state.counters["codec libs %"] = share(libraries);
    state.counters["GDI+ %"] = share(gdiPlusTicks);
    state.counters["GDI+ calls"] =
        benchmark::Counter(static_cast<double>(gdiPlusCalls), benchmark::Counter::kAvgIterations);
    // The calls that took most of GDI+'s time in the last drawing, for a reader who wants to know why.
    if (std::getenv("MVPDF_BENCH_CALLS")) {
        const auto functions = timing->GetFunctions();
        const auto last = static_cast<double>(timing->GetTicks());
        for (size_t i = 0; i < functions.size() && i < 8; ++i) {
            std::fprintf(stderr, "  %-32s %5.1f%% of GDI+, %llu calls\n", functions[i].name.c_str(),
                         100 * static_cast<double>(functions[i].ticks) / last,
                         static_cast<unsigned long long>(functions[i].calls));
        }
    }
}

void DrawThumbnail(benchmark::State& state, const std::string& file) {
    const Win::GdiPlusSession session;
    std::unique_ptr<PDF::CPDFDocument> document;
    for (auto _ : state) {
        state.PauseTiming();
        document = Testing::OpenDocument(file);
        state.ResumeTiming();
        benchmark::DoNotOptimize(PDF::CreateThumbnail(*document->GetPageAt(0)));
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void Register(const std::string& group, const std::string& name, const std::string& file) {
    for (const bool timed : {false, true}) {
        benchmark::RegisterBenchmark((group + "/" + name + (timed ? "/timed" : "")).c_str(),
                                     [file, timed](benchmark::State& state) { Draw(state, file, timed); })
            ->Unit(benchmark::kMillisecond);
    }
}

const bool registered = [] {
    Register("DrawTextPage", "lines-standard-font", MakeLines(false));
    Register("DrawTextPage", "lines-system-font", MakeLines(true));
    Register("DrawTextPage", "long-string-system-font", MakeLongString());
    if (const char* folder = std::getenv("MVPDF_BENCH_PDFS")) {
        const auto add = [folder](const std::string& group, const char* name) {
            const std::string file = ReadFile(std::string(folder) + "/" + name);
            if (!file.empty()) Register(group, name, file);
        };
        for (const char* name : kTextPages)
            add("DrawTextPage", name);
        for (const char* name : kOtherPages)
            add("DrawPage", name);
        for (const char* name : kThumbnailPages) {
            const std::string file = ReadFile(std::string(folder) + "/" + name);
            if (file.empty()) continue;
            benchmark::RegisterBenchmark((std::string("DrawThumbnail/") + name).c_str(), [file](
                                                                                             benchmark::State& state) {
                DrawThumbnail(state, file);
            })->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
