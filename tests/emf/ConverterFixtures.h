#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "emf/MetafileFixtures.h"
#include "platform/Handles.h"
#include "platform/Windows.h"
#include "support/ScratchFolder.h"

// What the tests of the metafile converter share: drawings recorded at the size of a page, and their pixels as GDI
// plays them and as poppler renders the converted page.
namespace Testing {

/// The size of the recorded drawings, in reference pixels.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

/// The screen's resolution, which is that of metafiles recorded on it.
inline double ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const double dpi = GetDeviceCaps(screen, HORZRES) * 25.4 / GetDeviceCaps(screen, HORZSIZE);
    ReleaseDC(nullptr, screen);
    return dpi;
}

inline HFONT MakeFont(const wchar_t* face, int pixels, int escapement = 0) {
    LOGFONTW font{};
    font.lfHeight = -pixels;
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    wcscpy(font.lfFaceName, face);
    return CreateFontIndirectW(&font);
}

/// The pixels of a binary PPM file.
inline std::vector<uint8_t> ReadPpm(const std::string& file, int width, int height) {
    std::istringstream in(file);
    std::string magic;
    int w = 0;
    int h = 0;
    int depth = 0;
    in >> magic >> w >> h >> depth;
    in.get();
    if (magic != "P6" || w != width || h != height) return {};
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    return pixels;
}

/// What `draw` paints on white on a bitmap of the page's size, as red, green and blue rows from the top.
inline std::vector<uint8_t> DrawnPixels(const std::function<void(HDC)>& draw) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT area{0, 0, kWidth, kHeight};
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc);
    GdiFlush();
    std::vector<uint8_t> pixels;
    const auto* source = static_cast<const uint8_t*>(bits);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        pixels.insert(pixels.end(), {source[i * 4 + 2], source[i * 4 + 1], source[i * 4]});
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

/// What PlayEnhMetaFile draws of the metafile on white.
inline std::vector<uint8_t> PlayedPixels(HENHMETAFILE metafile) {
    return DrawnPixels([metafile](HDC dc) {
        const RECT area{0, 0, kWidth, kHeight};
        PlayEnhMetaFile(dc, metafile, &area);
    });
}

inline double DifferingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    constexpr int kTolerance = 80;
    size_t differing = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > kTolerance) {
                ++differing;
                break;
            }
        }
    }
    return double(differing) / (a.size() / 3);
}

struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

inline std::vector<Word> WordsOf(const ScratchFolder& folder, const std::string& name) {
    const std::string xml = folder.Output("pdftotext -bbox " + name + " -");
    const std::regex pattern(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re");
    std::vector<Word> words;
    for (std::sregex_iterator i(xml.begin(), xml.end(), pattern), end; i != end; ++i) {
        words.push_back({(*i)[5], std::stod((*i)[1]), std::stod((*i)[2]), std::stod((*i)[3]), std::stod((*i)[4])});
    }
    return words;
}

/// The page rendered at the size of the recorded drawing, as red, green and blue rows from the top.
inline std::vector<uint8_t> RenderedPixels(HENHMETAFILE metafile, const ScratchFolder& folder) {
    if (SaveMetafilePage(metafile, folder, "rendered.pdf").empty()) return {};
    folder.Output("pdftoppm -r 1 -scale-to-x " + std::to_string(kWidth) + " -scale-to-y " + std::to_string(kHeight) +
                  " -singlefile rendered.pdf rendered");
    return ReadPpm(folder.Read("rendered.ppm"), kWidth, kHeight);
}

/// The share of pixels in which the rendered page differs from GDI's picture `played`, the larger of the two when
/// the metafile's header says that its device has the screen's resolution and six times that. GDI's picture is left
/// in the folder as played.ppm beside rendered.ppm.
inline double DifferenceFrom(HENHMETAFILE metafile, const ScratchFolder& folder, const std::vector<uint8_t>& played) {
    folder.Write("played.ppm", "P6 " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " 255\n" +
                                   std::string(played.begin(), played.end()));
    const auto fine = AtResolution(metafile, ScreenDpi() * 6);
    double worst = 0;
    for (HENHMETAFILE tried : {fine.Get(), metafile}) {
        const std::vector<uint8_t> ours = RenderedPixels(tried, folder);
        worst = std::max(worst, ours.size() == played.size() ? DifferingShare(ours, played) : 1.0);
    }
    return worst;
}

inline double DifferenceFromPlayback(HENHMETAFILE metafile, const ScratchFolder& folder) {
    return DifferenceFrom(metafile, folder, PlayedPixels(metafile));
}

/// A memory device context holding a bitmap of `side` pixels, filled by `paint`.
struct MemoryBitmap {
    MemoryBitmap(HDC reference, int side, int bitsPerPixel, const std::function<void(HDC)>& paint)
        : dc(CreateCompatibleDC(reference)) {
        bitmap =
            bitsPerPixel == 1 ? CreateBitmap(side, side, 1, 1, nullptr) : CreateCompatibleBitmap(reference, side, side);
        old = SelectObject(dc, bitmap);
        paint(dc);
    }
    ~MemoryBitmap() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

inline void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    const RECT box{left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

/// A picture of two colours, and its mask: white around a black disc.
inline void PaintPicture(HDC dc) {
    FillBox(dc, 0, 0, 64, 64, RGB(30, 90, 200));
    FillBox(dc, 0, 32, 64, 64, RGB(230, 180, 20));
}

inline void PaintDiscMask(HDC dc) {
    FillBox(dc, 0, 0, 64, 64, RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, 4, 4, 60, 60);
}

/// The file `name` of the folder, its streams uncompressed.
inline std::string PlainFile(const ScratchFolder& folder, const std::string& name) {
    folder.Output("qpdf --qdf --object-streams=disable " + name + " plain.pdf");
    return folder.Read("plain.pdf");
}

/// The content of the first page, uncompressed.
inline std::string PageContent(const ScratchFolder& folder, const std::string& name) {
    const std::string file = PlainFile(folder, name);
    const size_t begin = file.find("stream\n", file.find("%% Contents for page 1"));
    const size_t end = file.find("endstream", begin);
    return begin == std::string::npos || end == std::string::npos ? std::string() : file.substr(begin, end - begin);
}

inline size_t CountOf(const std::string& text, const std::regex& pattern) {
    return static_cast<size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), {}));
}

/// The metafile with `record` put before its end record.
inline Win::UniqueMetafile WithRecord(HENHMETAFILE metafile, const std::vector<uint8_t>& record) {
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    std::vector<uint8_t> bits(size);
    GetEnhMetaFileBits(metafile, size, bits.data());
    size_t at = 0;
    while (at + 8 <= bits.size()) {
        uint32_t type = 0;
        uint32_t length = 0;
        std::memcpy(&type, &bits[at], 4);
        std::memcpy(&length, &bits[at + 4], 4);
        if (type == EMR_EOF || length == 0) break;
        at += length;
    }
    bits.insert(bits.begin() + static_cast<std::ptrdiff_t>(at), record.begin(), record.end());
    auto* header = reinterpret_cast<ENHMETAHEADER*>(bits.data());
    header->nBytes = static_cast<DWORD>(bits.size());
    header->nRecords += 1;
    return Win::UniqueMetafile(SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data()));
}

template <class T>
inline void PutAt(std::vector<uint8_t>& record, size_t offset, const T& value) {
    std::memcpy(&record[offset], &value, sizeof value);
}

/// A drawing on a metafile's device context, named for the failure message.
struct DrawingCase {
    const char* name;
    std::function<void(HDC)> draw;
};

/// Records each drawing with a 60-pixel Arial selected and expects its page to differ from GDI's playback in
/// fewer than `share` of the pixels.
inline void ExpectPlaybackLook(std::span<const DrawingCase> cases, double share) {
    for (const DrawingCase& test : cases) {
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
            HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 60));
            test.draw(dc);
            DeleteObject(SelectObject(dc, old));
        });
        ScratchFolder folder;
        EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), share) << test.name;
    }
}

}  // namespace Testing
