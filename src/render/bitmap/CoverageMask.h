#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Geometry.h"

namespace PDF::Content {

/// 32-bit ARGB pixels, alpha not premultiplied, rows from the top down, as GDI+ keeps PixelFormat32bppARGB.
struct PixelSurface {
    uint32_t* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    /// Pixels from the start of one row to the start of the next.
    size_t stride = 0;
};

/// Integer pixel bounds: `right` and `bottom` are the first pixels outside.
struct PixelBounds {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }
};

/// The area that outlines cover in each pixel of a window onto the device, for filling them by the non-zero
/// winding rule with smooth edges. Pixel (x, y) is the square from (x, y) to (x + 1, y + 1) in device
/// coordinates. Where figures overlap with the same direction the coverage is held at full; where they wind
/// against each other it cancels, as the winding rule says of outlines whose own figures do not overlap.
class CoverageMask {
public:
    explicit CoverageMask(PixelBounds window);

    const PixelBounds& GetWindow() const { return m_window; }

    /// One edge of an outline, in device coordinates; what lies outside the window is cut off. An outline whose
    /// edges all have a `weight` below 1 covers its area by that share.
    void AddLine(Point from, Point to, double weight = 1);

    /// Paints `color` over the surface through the coverage: each pixel takes the colour by its covered share of
    /// the colour's alpha. Parts of the window outside the surface are left out.
    void Composite(PixelSurface& surface, uint32_t argb) const;

private:
    void AddRowSpan(double y0, double y1, double xTop, double xBottom, double direction);

    PixelBounds m_window;
    size_t m_rowLength = 0;
    /// For each row, the signed area added to each pixel and carried to the right of it.
    std::vector<float> m_area;
};

}  // namespace PDF::Content
