#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/Document.h"
#include "platform/Handles.h"
#include "platform/Windows.h"
#include "support/ScratchFolder.h"

namespace Testing {

/// Records `draw` into an enhanced metafile of `width` x `height` reference pixels, with the screen as reference.
inline Win::UniqueMetafile RecordMetafile(int width, int height, const std::function<void(HDC)>& draw) {
    HDC screen = GetDC(nullptr);
    const int pixelsX = GetDeviceCaps(screen, HORZRES);
    const int pixelsY = GetDeviceCaps(screen, VERTRES);
    const int millimetresX = GetDeviceCaps(screen, HORZSIZE);
    const int millimetresY = GetDeviceCaps(screen, VERTSIZE);
    ReleaseDC(nullptr, screen);
    const RECT frame{0, 0, width * millimetresX * 100 / pixelsX, height * millimetresY * 100 / pixelsY};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    draw(dc);
    return Win::UniqueMetafile(CloseEnhMetaFile(dc));
}

/// The same metafile, its reference device claiming `dpi` dots per inch: the records stay in its pixels, and the
/// picture and the device shrink or grow to match.
inline Win::UniqueMetafile AtResolution(HENHMETAFILE metafile, double dpi) {
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    std::string bits(size, '\0');
    GetEnhMetaFileBits(metafile, size, reinterpret_cast<BYTE*>(bits.data()));
    auto* header = reinterpret_cast<ENHMETAHEADER*>(bits.data());
    const double factorX = header->szlDevice.cx * 25.4 / dpi / header->szlMillimeters.cx;
    const double factorY = header->szlDevice.cy * 25.4 / dpi / header->szlMillimeters.cy;
    header->szlMillimeters.cx = static_cast<LONG>(std::lround(header->szlMillimeters.cx * factorX));
    header->szlMillimeters.cy = static_cast<LONG>(std::lround(header->szlMillimeters.cy * factorY));
    header->rclFrame.left = static_cast<LONG>(std::lround(header->rclFrame.left * factorX));
    header->rclFrame.right = static_cast<LONG>(std::lround(header->rclFrame.right * factorX));
    header->rclFrame.top = static_cast<LONG>(std::lround(header->rclFrame.top * factorY));
    header->rclFrame.bottom = static_cast<LONG>(std::lround(header->rclFrame.bottom * factorY));
    return Win::UniqueMetafile(SetEnhMetaFileBits(size, reinterpret_cast<const BYTE*>(bits.data())));
}

/// A glyph with an outline of the font selected into `dc` that no character maps to; 0 when there is none.
inline WORD UnmappedGlyph(HDC dc) {
    const DWORD size = GetFontUnicodeRanges(dc, nullptr);
    std::vector<uint8_t> buffer(size);
    auto* set = reinterpret_cast<GLYPHSET*>(buffer.data());
    if (size == 0 || GetFontUnicodeRanges(dc, set) == 0) return 0;
    std::set<WORD> mapped;
    for (DWORD r = 0; r < set->cRanges; ++r) {
        for (USHORT i = 0; i < set->ranges[r].cGlyphs; ++i) {
            const wchar_t character = static_cast<wchar_t>(set->ranges[r].wcLow + i);
            WORD glyph = 0;
            GetGlyphIndicesW(dc, &character, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
            mapped.insert(glyph);
        }
    }
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (WORD glyph = 3; glyph < 2000; ++glyph) {
        GLYPHMETRICS metrics{};
        if (mapped.contains(glyph) ||
            GetGlyphOutlineW(dc, glyph, GGO_GLYPH_INDEX | GGO_METRICS, &metrics, 0, nullptr, &identity) == GDI_ERROR)
            continue;
        if (metrics.gmBlackBoxX > 2 && metrics.gmBlackBoxY > 2) return glyph;
    }
    return 0;
}

/// A document of one page made from the metafile, saved into the folder under `name`.
inline std::string SaveMetafilePage(HENHMETAFILE metafile, const ScratchFolder& folder, std::string_view name,
                                    double dpi = 0) {
    PDF::CPDFDocument document;
    document.InsertPageFromEMF(0, nullptr, {}, dpi, dpi, metafile);
    const std::wstring path = folder.Path(name);
    if (!document.SaveToFile(path.c_str(), nullptr)) return {};
    return folder.Read(name);
}

}  // namespace Testing
