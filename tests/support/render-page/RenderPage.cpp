// Draws one page of a PDF file into a PNG file through the engine, for looking at what the renderer makes.
//
//     render-page IN.pdf OUT.png [PAGE] [DPI] [PASSWORD]
//
// PAGE counts from 1. The page is drawn at twice the resolution and scaled down, since some GDI+ builds draw
// paths without anti-aliasing.

#include <cstdio>
#include <string>
#include <vector>

#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"

namespace {

// Reads the whole input into memory, opens it as a document, draws the chosen page into an
// enlarged bitmap and shrinks that into the picture it saves. The entry point parses the arguments
// and holds the GDI+ session around all of this. The exit code is 0 on success, 1 after an
// exception, 2 for bad usage, unreadable input or a missing page, and 3 when the output cannot be
// written.
constexpr int kSupersampling = 2;

bool FindPngEncoder(CLSID& encoder) {
    UINT count = 0;
    UINT size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    // The size is in bytes and covers the strings that the codec entries point to as well, so
    // count times the entry size would be too small.
    std::vector<uint8_t> buffer(size);
    auto* const codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (size == 0 || Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(codecs[i].MimeType) == L"image/png") {
            encoder = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

int Render(const std::wstring& input, const std::wstring& output, int pageNumber, double dpi, const wchar_t* password) {
    std::string bytes;
    if (FILE* const file = _wfopen(input.c_str(), L"rb")) {
        char buffer[65536];
        for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, read);
        std::fclose(file);
    }
    // A file that cannot be opened and an empty one both end here. The comma makes the result 2
    // and not the count that fprintf returns.
    if (bytes.empty()) return std::fprintf(stderr, "cannot read the input\n"), 2;
    const std::unique_ptr<PDF::CPDFDocument> document = Testing::OpenDocument(bytes, PDF::OpenFlag::OnDemand, password);
    // Page 0 would pass the upper bound alone and then give the index -1 below.
    if (pageNumber < 1 || static_cast<size_t>(pageNumber) > document->GetPageCount()) {
        return std::fprintf(stderr, "no page %d\n", pageNumber), 2;
    }
    PDF::CPDFPage& page = *document->GetPageAt(static_cast<size_t>(pageNumber - 1));
    const PDF::Rect box = page.GetRotatedBox("CropBox");
    // A page unit is 1/72 inch, and adding 0.5 rounds to the nearest pixel: 595 units at 150 dpi
    // are 1239.58, which gives 1240. A tiny box still gets one pixel.
    const int width = std::max(1, static_cast<int>(box.Width() * dpi / 72 + 0.5));
    const int height = std::max(1, static_cast<int>(box.Height() * dpi / 72 + 0.5));

    Gdiplus::Bitmap large(width * kSupersampling, height * kSupersampling, PixelFormat32bppARGB);
    {
        // Lives only in this block, so the drawing is finished before the bitmap serves as a
        // source below.
        Gdiplus::Graphics graphics(&large);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        PDF::DrawPageInRect(&graphics, page, {0, 0, width * kSupersampling, height * kSupersampling}, page.GetRotate(),
                            0);
    }
    Gdiplus::Bitmap picture(width, height, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&picture);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        graphics.DrawImage(&large, Gdiplus::Rect(0, 0, width, height), 0, 0, width * kSupersampling,
                           height * kSupersampling, Gdiplus::UnitPixel);
    }
    CLSID png;
    if (!FindPngEncoder(png) || picture.Save(output.c_str(), &png, nullptr) != Gdiplus::Ok) {
        return std::fprintf(stderr, "cannot write the output\n"), 3;
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return std::fprintf(stderr, "render-page IN.pdf OUT.png [PAGE] [DPI] [PASSWORD]\n"), 2;
    // Declared outside the try block, so the bitmaps in Render are destroyed before the session
    // ends, even after an exception.
    const Win::GdiPlusSession gdiPlus;
    try {
        return Render(argv[1], argv[2], argc > 3 ? std::stoi(argv[3]) : 1, argc > 4 ? std::stod(argv[4]) : 72,
                      argc > 5 ? argv[5] : nullptr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
