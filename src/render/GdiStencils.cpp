/*
 * Turns a GDI+ path into a one-bit mask and paints that mask in a single colour through plain GDI.
 * MakeStencil rasterises the path on a temporary bitmap and marks the covered pixels; Draw then
 * puts them on a device context, either through a raster operation or as a region.
 * DeviceContextLease borrows such a context from a Graphics, which cannot be used for drawing
 * itself until the lease ends.
 */
#include "render/GdiStencils.h"

#include <algorithm>
#include <array>

#include "platform/Handles.h"
#include "platform/LockedBits.h"

namespace PDF::Content {
namespace {

/// Where the source is black the brush paints; where it is white the device stays.
constexpr DWORD kPaintThroughBlack = 0xB8074A;

// BITMAPINFO declares room for one palette entry, but a one-bit image needs two, so this has the
// same layout with a longer palette.
struct MonoInfo {
    BITMAPINFOHEADER header;
    std::array<RGBQUAD, 2> palette;
};

}  // namespace

// All bits start set, so nothing is painted. GetStride reads m_width, which therefore has to stay
// declared before m_bits.
MonoStencil::MonoStencil(uint32_t width, uint32_t height)
    : m_width(width), m_height(height), m_bits(GetStride() * height, 0xFF) {}

// The leftmost pixel is the highest bit of its byte: x = 10 clears 0x20 in byte 1 of the row.
// Coordinates are not checked.
void MonoStencil::Paint(uint32_t x, uint32_t y) {
    m_bits[IndexOf(y) + x / 8] &= static_cast<uint8_t>(~(0x80u >> (x % 8)));
}

bool MonoStencil::IsPainted(uint32_t x, uint32_t y) const {
    return (m_bits[IndexOf(y) + x / 8] & (0x80u >> (x % 8))) == 0;
}

void MonoStencil::Draw(HDC dc, int x, int y, DOM::Tools::Argb color, bool regions) const {
    if (m_width == 0 || m_height == 0) return;
    const COLORREF gdiColor = RGB(DOM::Tools::RedOf(color), DOM::Tools::GreenOf(color), DOM::Tools::BlueOf(color));
    const Win::UniqueBrush brush(CreateSolidBrush(gdiColor));
    if (!brush) return;
    if (regions) return DrawAsRegion(dc, x, y, brush.Get());

    MonoInfo info{};
    // A positive height means rows from the bottom up, the order IndexOf stores them in.
    info.header = {sizeof(BITMAPINFOHEADER),
                   static_cast<LONG>(m_width),
                   static_cast<LONG>(m_height),
                   1,
                   1,
                   BI_RGB,
                   0,
                   3779,
                   3779,
                   2,
                   2};
    // Index 0 is black, so the clear bits are the ones the brush paints.
    info.palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{0xFF, 0xFF, 0xFF, 0}};
    const HGDIOBJ old = SelectObject(dc, brush.Get());
    StretchDIBits(dc, x, y, static_cast<int>(m_width), static_cast<int>(m_height), 0, 0, static_cast<int>(m_width),
                  static_cast<int>(m_height), m_bits.data(), reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                  kPaintThroughBlack);
    // The brush has to leave the context before it is destroyed on return.
    SelectObject(dc, old);
}

void MonoStencil::DrawAsRegion(HDC dc, int x, int y, HBRUSH brush) const {
    std::vector<RECT> runs;
    for (uint32_t row = 0; row < m_height; ++row) {
        for (uint32_t column = 0; column < m_width;) {
            if (!IsPainted(column, row)) {
                ++column;
                continue;
            }
            // Right and bottom edges are exclusive: pixels 2 to 4 of row 0 give {2, 0, 5, 1}.
            const uint32_t first = column;
            while (column < m_width && IsPainted(column, row))
                ++column;
            runs.push_back({static_cast<LONG>(first), static_cast<LONG>(row), static_cast<LONG>(column),
                            static_cast<LONG>(row + 1)});
        }
    }
    if (runs.empty()) return;
    std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    auto* const header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    *header = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(runs.size()),
               static_cast<DWORD>(runs.size() * sizeof(RECT)),
               RECT{0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)}};
    std::copy(runs.begin(), runs.end(), reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER)));
    const Win::UniqueRegion region(
        ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data())));
    if (!region) return;
    // The runs are in stencil coordinates, counted from the top left corner.
    OffsetRgn(region.Get(), x, y);
    FillRgn(dc, region.Get(), brush);
}

DeviceContextLease::DeviceContextLease(Gdiplus::Graphics& graphics) : m_graphics(graphics) {
    Gdiplus::Region clip;
    // The clip is read before GetHDC, since the Graphics is busy while its context is out. An
    // infinite clip leaves m_clip null, and no clipping is set.
    if (graphics.GetClip(&clip) == Gdiplus::Ok && !clip.IsInfinite(&graphics)) m_clip = clip.GetHRGN(&graphics);
    m_dc = graphics.GetHDC();
    if (!m_dc) return;
    m_saved = SaveDC(m_dc);
    // World transforms can be changed only in advanced mode.
    SetGraphicsMode(m_dc, GM_ADVANCED);
    ModifyWorldTransform(m_dc, nullptr, MWT_IDENTITY);
    SetMapMode(m_dc, MM_TEXT);
    SetViewportOrgEx(m_dc, 0, 0, nullptr);
    SetWindowOrgEx(m_dc, 0, 0, nullptr);
    if (m_clip) SelectClipRgn(m_dc, m_clip);
}

// Undoes the constructor in reverse: the saved state returns before the context does.
// SelectClipRgn took a copy, so the region is still owned here.
DeviceContextLease::~DeviceContextLease() {
    if (m_dc) {
        RestoreDC(m_dc, m_saved);
        m_graphics.ReleaseHDC(m_dc);
    }
    if (m_clip) DeleteObject(m_clip);
}

MonoStencil MakeStencil(const Gdiplus::GraphicsPath& path, Gdiplus::Point origin, uint32_t width, uint32_t height) {
    MonoStencil stencil(width, height);
    Gdiplus::Bitmap canvas(static_cast<INT>(width), static_cast<INT>(height), PixelFormat32bppARGB);
    if (canvas.GetLastStatus() != Gdiplus::Ok) return stencil;
    {
        // The scope ends the Graphics before the bitmap's pixels are locked.
        Gdiplus::Graphics graphics(&canvas);
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-origin.X), static_cast<Gdiplus::REAL>(-origin.Y));
        const Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
        graphics.FillPath(&black, &path);
    }
    const Win::LockedBits locked(canvas, {0, 0, static_cast<INT>(width), static_cast<INT>(height)},
                                 Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    if (!locked) return stencil;
    for (uint32_t y = 0; y < height; ++y) {
        const auto* const row = reinterpret_cast<const DOM::Tools::Argb*>(locked.Row(y).data());
        for (uint32_t x = 0; x < width; ++x) {
            // At least half coverage paints: alpha 128 does, 127 does not.
            if (DOM::Tools::AlphaOf(row[x]) >= 128) stencil.Paint(x, y);
        }
    }
    return stencil;
}

}  // namespace PDF::Content
