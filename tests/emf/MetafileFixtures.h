#pragma once

#include <functional>
#include <memory>
#include <string>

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

/// The same metafile, its reference device claiming `dpi` dots per inch: the records stay, the page shrinks.
inline Win::UniqueMetafile AtResolution(HENHMETAFILE metafile, double dpi) {
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    std::string bits(size, '\0');
    GetEnhMetaFileBits(metafile, size, reinterpret_cast<BYTE*>(bits.data()));
    auto* header = reinterpret_cast<ENHMETAHEADER*>(bits.data());
    header->szlMillimeters.cx = static_cast<LONG>(header->szlDevice.cx * 25.4 / dpi);
    header->szlMillimeters.cy = static_cast<LONG>(header->szlDevice.cy * 25.4 / dpi);
    // The frame keeps its size in reference pixels.
    const double pixelsPerFrameUnitX = header->szlDevice.cx / (header->szlMillimeters.cx * 100.0);
    (void)pixelsPerFrameUnitX;
    return Win::UniqueMetafile(SetEnhMetaFileBits(size, reinterpret_cast<const BYTE*>(bits.data())));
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
