#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/Document.h"
#include "platform/Handles.h"
#include "platform/Windows.h"

namespace {

using namespace PDF;

constexpr int kSide = 2000;

/// A metafile of a page `kSide` pixels square, drawn by `draw` on the screen's reference.
Win::UniqueMetafile Record(const std::function<void(HDC)>& draw) {
    const RECT frame{0, 0, kSide * 26, kSide * 26};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    draw(dc);
    return Win::UniqueMetafile(CloseEnhMetaFile(dc));
}

void Convert(benchmark::State& state, HENHMETAFILE metafile) {
    for (auto _ : state) {
        CPDFDocument document;
        if (!document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile)) state.SkipWithError("the import failed");
    }
    state.SetComplexityN(state.range(0));
}

/// Shapes in a clip that changes every tenth of them, each with a pen and brush of its own. Each record is
/// played and written once, so the whole grows with their count.
void ConvertShapes(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const auto metafile = Record([count](HDC dc) {
        for (int i = 0; i < count; ++i) {
            if (i % 10 == 0) {
                SelectClipRgn(dc, nullptr);
                IntersectClipRect(dc, i % kSide, 0, i % kSide + 500, kSide);
            }
            HGDIOBJ pen = SelectObject(dc, CreatePen(PS_SOLID, 1 + i % 3, RGB(i % 256, 0, 0)));
            HGDIOBJ brush = SelectObject(dc, CreateSolidBrush(RGB(0, i % 256, 0)));
            const int x = (i * 37) % (kSide - 40);
            const int y = (i * 91) % (kSide - 40);
            if (i % 2 == 0) {
                Rectangle(dc, x, y, x + 30, y + 20);
            } else {
                Ellipse(dc, x, y, x + 30, y + 20);
            }
            DeleteObject(SelectObject(dc, pen));
            DeleteObject(SelectObject(dc, brush));
        }
    });
    Convert(state, metafile.Get());
}
BENCHMARK(ConvertShapes)->RangeMultiplier(2)->Range(1000, 4000)->Complexity();

/// Bitmaps of different pixels, each its own image.
void ConvertImages(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const auto metafile = Record([count](HDC dc) {
        constexpr int kPixels = 16;
        std::vector<uint32_t> pixels(kPixels * kPixels);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kPixels, -kPixels, 1, 32, BI_RGB};
        for (int i = 0; i < count; ++i) {
            for (size_t p = 0; p < pixels.size(); ++p)
                pixels[p] = static_cast<uint32_t>(i * 2654435761U + p * 40503U);
            const int x = (i * 37) % (kSide - 40);
            const int y = (i * 91) % (kSide - 40);
            StretchDIBits(dc, x, y, 32, 32, 0, 0, kPixels, kPixels, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        }
    });
    Convert(state, metafile.Get());
}
BENCHMARK(ConvertImages)->RangeMultiplier(2)->Range(250, 1000)->Complexity();

/// Lines of text in a few fonts, some with advances of their own.
void ConvertTextRuns(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const auto metafile = Record([count](HDC dc) {
        const wchar_t* const faces[] = {L"Arial", L"Times New Roman", L"Courier New"};
        const std::wstring line = L"The quick brown fox jumps over the lazy dog";
        std::vector<INT> advances(line.size(), 11);
        for (int i = 0; i < count; ++i) {
            LOGFONTW font{};
            font.lfHeight = -(12 + i % 5);
            wcscpy(font.lfFaceName, faces[i % 3]);
            HGDIOBJ old = SelectObject(dc, CreateFontIndirectW(&font));
            const int y = (i * 17) % (kSide - 20);
            ExtTextOutW(dc, 10, y, 0, nullptr, line.c_str(), static_cast<UINT>(line.size()),
                        i % 2 == 0 ? advances.data() : nullptr);
            DeleteObject(SelectObject(dc, old));
        }
    });
    Convert(state, metafile.Get());
}
BENCHMARK(ConvertTextRuns)->RangeMultiplier(2)->Range(500, 2000)->Complexity();

}  // namespace
