#pragma once

#include <cmath>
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
