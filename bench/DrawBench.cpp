// How the time of drawing a page divides between our renderer, GDI+ and the image codecs.
//
// Each case draws page 1 of a document at 150 dpi onto a 32-bit bitmap of the format that the sample host draws
// into on this GDI+, as a host's DrawPage does, with a fresh document each time, so that parsing the content and
// loading its fonts count as drawing. "Timed" cases run with the GDI+ calls timed apart (bench/GdiPlusTiming.h) and
// the library's tally of decoding installed (base/WorkTally.h), and report how the time divides; the plain cases
// show what the timing costs. "DrawThumbnail" cases make the thumbnail that a save with thumbnails makes for page 1
// of pages of large images, many tiny fills or hairlines, or a large mask. Set MVPDF_BENCH_PDFS to a folder that
// holds the documents named below to draw those too; without it, only the generated pages of text and images are
// drawn.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "GdiPlusTiming.h"
#include "base/NumberFormat.h"
#include "base/WorkTally.h"
#include "document/Document.h"
#include "objects/filters/Encoders.h"
#include "objects/streams/MemoryStream.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"
#include "platform/Supersampling.h"
#include "support/Documents.h"
#include "support/FilterEncoders.h"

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

/// A Letter page of this content and these resources, to which the caller adds objects from 5 on.
Testing::PdfBuilder MakePage(const std::string& content, const std::string& resources) {
    return Testing::PdfBuilder::OnePage(content, resources, "/MediaBox [0 0 612 792]");
}

/// A Letter page of this content in a standard font, or in a TrueType font of the system.
std::string MakeTextPage(const std::string& content, bool system) {
    const std::string font = system
                                 ? "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 32 /LastChar 126 "
                                   "/Encoding /WinAnsiEncoding >>"
                                 : "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    return MakePage(content, "/Font << /F1 5 0 R >>").Object(5, font).Build();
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

/// 8-bit RGB samples of a picture: bands of flat colour in its upper half, as a chart or a form has, and a gradient
/// with a little noise in it below, as a photograph has, so that every filter meets both runs and their absence.
std::string MakePicture(uint32_t width, uint32_t height) {
    constexpr uint32_t kBandsAcross = 12;
    constexpr uint32_t kBandsDown = 10;
    const uint32_t bandWidth = std::max(width / kBandsAcross, 1u);
    const uint32_t bandHeight = std::max(height / kBandsDown, 1u);
    constexpr int kNoise = 5;
    constexpr uint8_t kBandColours[][3] = {
        {0xFF, 0xFF, 0xFF}, {0x20, 0x40, 0x80}, {0xE0, 0x30, 0x30}, {0xF0, 0xE0, 0x90}};
    std::string samples;
    samples.reserve(size_t{width} * height * 3);
    uint32_t seed = 1;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (y < height / 2) {
                const auto* colour = kBandColours[(x / bandWidth + y / bandHeight) % std::size(kBandColours)];
                samples.append(reinterpret_cast<const char*>(colour), 3);
                continue;
            }
            seed = seed * 1103515245 + 12345;
            const int noise = static_cast<int>(seed >> 16) % kNoise - kNoise / 2;
            const int red = static_cast<int>(x * 250 / width) + noise;
            const int green = static_cast<int>(y * 250 / height) + noise;
            samples += static_cast<char>(std::clamp(red, 0, 255));
            samples += static_cast<char>(std::clamp(green, 0, 255));
            samples += static_cast<char>(128 + noise);
        }
    }
    return samples;
}

/// A page that shows one image, its stream's data `data` and its dictionary's filter entries `filter`, over a box of
/// `width` by `height` points at its lower left corner.
std::string MakeImagePage(uint32_t samplesAcross, uint32_t samplesDown, const std::string& filter,
                          const std::string& data, int width = 612, int height = 792) {
    const std::string content =
        "q " + PDF::FormatInteger(width) + " 0 0 " + PDF::FormatInteger(height) + " 0 0 cm /Im Do Q";
    const std::string entries = "/Type /XObject /Subtype /Image /Width " + PDF::FormatInteger(samplesAcross) +
                                " /Height " + PDF::FormatInteger(samplesDown) +
                                " /ColorSpace /DeviceRGB /BitsPerComponent 8 " + filter;
    return MakePage(content, "/XObject << /Im 5 0 R >>").Stream(5, entries, data).Build();
}

/// `samples` through one of the library's encoders.
template <typename Encoder, typename... Arguments>
std::string Encode(const std::string& samples, Arguments... arguments) {
    PDF::DOM::Tools::CMemoryStream output;
    {
        Encoder encoder(output, arguments...);
        ULONG written = 0;
        encoder.Write(samples.data(), static_cast<ULONG>(samples.size()), &written);
        encoder.Finish();
    }
    return std::string(PDF::AsText(output.GetBytes()));
}

/// A page of 720 images of 16 by 16 samples inline in its content, each of other colours, as a page of icons or of a
/// scan cut into pieces has.
std::string MakeInlineImagesPage() {
    constexpr int kAcross = 24;
    constexpr int kDown = 30;
    constexpr int kCell = 24;
    constexpr int kShown = 20;
    constexpr int kSide = 16;
    constexpr int kStep = 6;
    const std::string shown = PDF::FormatInteger(kShown);
    const std::string side = PDF::FormatInteger(kSide);
    std::string content;
    for (int row = 0; row < kDown; ++row) {
        for (int column = 0; column < kAcross; ++column) {
            content += "q " + shown + " 0 0 " + shown + " " + PDF::FormatInteger(18 + column * kCell) + " " +
                       PDF::FormatInteger(36 + row * kCell) + " cm BI /W " + side + " /H " + side +
                       " /CS /RGB /BPC 8 ID ";
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    content += static_cast<char>(column * kStep + x * 4);
                    content += static_cast<char>(row * kStep + y * 4);
                    content += static_cast<char>((x ^ y) * kSide);
                }
            }
            content += "\nEI Q\n";
        }
    }
    return MakePage(content, "").Build();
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
    // A page's width of samples at about a third of kDpi, as a scan of a photograph or a chart is, each through
    // another filter.
    constexpr uint32_t kAcross = 480;
    constexpr uint32_t kDown = 640;
    const std::string picture = MakePicture(kAcross, kDown);
    const Testing::RowLayout rows = {3, 8, static_cast<int>(kAcross)};
    Register("DrawImagePage", "uncompressed", MakeImagePage(kAcross, kDown, "", picture));
    Register("DrawImagePage", "lzw",
             MakeImagePage(kAcross, kDown, "/Filter /LZWDecode", Testing::EncodeLzw(picture, 1)));
    Register("DrawImagePage", "lzw-png-predictor",
             MakeImagePage(kAcross, kDown, "/Filter /LZWDecode /DecodeParms " + rows.Parameters(15),
                           Testing::EncodeLzw(Testing::EncodePng(picture, rows), 1)));
    Register(
        "DrawImagePage", "run-length",
        MakeImagePage(kAcross, kDown, "/Filter /RunLengthDecode", Encode<PDF::DOM::Tools::CRunLengthEncoder>(picture)));
    Register("DrawImagePage", "inline-images", MakeInlineImagesPage());
    // Five times that picture's samples each way, shown at a fifth of the page's width: the samples of a camera's
    // photograph placed as a small picture, which a host's Graphics decodes whole.
    constexpr uint32_t kLarge = 5;
    constexpr int kQuality = 75;
    Register("DrawImagePage", "jpeg-shown-small",
             MakeImagePage(kAcross * kLarge, kDown * kLarge, "/Filter /DCTDecode",
                           Encode<PDF::DOM::Tools::CDCTEncoder>(MakePicture(kAcross * kLarge, kDown * kLarge),
                                                                kAcross * kLarge, kDown * kLarge, 3, kQuality),
                           120, 160));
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
