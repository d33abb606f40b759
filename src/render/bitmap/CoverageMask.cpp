#include "render/bitmap/CoverageMask.h"

#include <algorithm>
#include <cmath>

#include "base/Checked.h"

namespace PDF::Content {
namespace {

/// Coverage below this changes no 8-bit channel.
constexpr float kLeastCoverage = 1.0F / 512;

uint32_t Channel(uint32_t argb, int shift) {
    return (argb >> shift) & 0xFF;
}

uint32_t Blend(uint32_t under, uint32_t over, float alpha) {
    if (Channel(under, 24) == 0xFF) {
        // Over an opaque pixel, as a page's pixels all are, each channel moves towards the colour's.
        const auto weight = static_cast<int>(alpha * 256 + 0.5F);
        uint32_t result = 0xFF000000;
        for (const int shift : {16, 8, 0}) {
            const auto from = static_cast<int>(Channel(under, shift));
            const auto to = static_cast<int>(Channel(over, shift));
            result |= static_cast<uint32_t>(from + (((to - from) * weight + 128) >> 8)) << shift;
        }
        return result;
    }
    const float underAlpha = static_cast<float>(Channel(under, 24)) / 255;
    const float outAlpha = alpha + underAlpha * (1 - alpha);
    if (outAlpha <= 0) return 0;
    uint32_t result = static_cast<uint32_t>(std::lround(outAlpha * 255)) << 24;
    for (const int shift : {16, 8, 0}) {
        const float mixed = (static_cast<float>(Channel(over, shift)) * alpha +
                             static_cast<float>(Channel(under, shift)) * underAlpha * (1 - alpha)) /
                            outAlpha;
        result |= static_cast<uint32_t>(std::clamp(std::lround(mixed), 0L, 255L)) << shift;
    }
    return result;
}

}  // namespace

CoverageMask::CoverageMask(PixelBounds window) : m_window(window) {
    if (m_window.IsEmpty()) {
        m_window = {};
        return;
    }
    // Two more than the width: the area right of an edge goes one pixel on, and edges cut at the right edge of the
    // window land there.
    m_rowLength = static_cast<size_t>(m_window.right - m_window.left) + 2;
    m_area.resize(CheckedMul(m_rowLength, static_cast<size_t>(m_window.bottom - m_window.top)));
}

void CoverageMask::AddLine(Point from, Point to, double weight) {
    if (m_area.empty()) return;
    const double width = m_window.right - m_window.left;
    const double height = m_window.bottom - m_window.top;
    double x0 = from.x - m_window.left;
    double y0 = from.y - m_window.top;
    double x1 = to.x - m_window.left;
    double y1 = to.y - m_window.top;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || y0 == y1) return;
    double direction = weight;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        direction = -weight;
    }
    if (y1 <= 0 || y0 >= height) return;
    const double slope = (x1 - x0) / (y1 - y0);
    const auto xAt = [&](double y) { return std::clamp(x0 + (y - y0) * slope, 0.0, width); };
    const double top = std::max(y0, 0.0);
    const double bottom = std::min(y1, height);
    for (auto row = static_cast<int>(std::floor(top)); row < bottom; ++row) {
        const double rowTop = std::max(top, static_cast<double>(row));
        const double rowBottom = std::min(bottom, row + 1.0);
        if (rowBottom > rowTop) AddRowSpan(rowTop, rowBottom, xAt(rowTop), xAt(rowBottom), direction);
    }
}

/// The part of an edge within one row, from `y0` to `y1`, its ends at `xTop` and `xBottom`: the area it closes
/// to its right is spread over the pixels that it crosses, and the rest is carried on through the row.
void CoverageMask::AddRowSpan(double y0, double y1, double xTop, double xBottom, double direction) {
    float* const row = m_area.data() + static_cast<size_t>(std::floor(y0)) * m_rowLength;
    const auto d = static_cast<float>((y1 - y0) * direction);
    const double left = std::min(xTop, xBottom);
    const double right = std::max(xTop, xBottom);
    const double leftFloor = std::floor(left);
    const double rightCeil = std::ceil(right);
    const auto first = static_cast<size_t>(leftFloor);
    const auto end = static_cast<size_t>(rightCeil);
    if (end <= first + 1) {
        // Within one pixel: the share right of the edge's middle stays in it, the rest goes on.
        const auto middle = static_cast<float>(0.5 * (xTop + xBottom) - leftFloor);
        row[first] += d - d * middle;
        row[first + 1] += d * middle;
        return;
    }
    const auto step = static_cast<float>(1 / (right - left));
    const auto leftPart = static_cast<float>(left - leftFloor);
    const float firstArea = 0.5F * step * (1 - leftPart) * (1 - leftPart);
    const auto rightPart = static_cast<float>(right - rightCeil + 1);
    const float lastArea = 0.5F * step * rightPart * rightPart;
    row[first] += d * firstArea;
    if (end == first + 2) {
        row[first + 1] += d * (1 - firstArea - lastArea);
    } else {
        const float secondArea = step * (1.5F - leftPart);
        row[first + 1] += d * (secondArea - firstArea);
        for (size_t x = first + 2; x + 1 < end; ++x)
            row[x] += d * step;
        const float beforeLast = secondArea + static_cast<float>(end - first - 3) * step;
        row[end - 1] += d * (1 - beforeLast - lastArea);
    }
    row[end] += d * lastArea;
}

void CoverageMask::Composite(PixelSurface& surface, uint32_t argb) const {
    if (m_area.empty() || !surface.pixels) return;
    const float alpha = static_cast<float>(Channel(argb, 24)) / 255;
    if (alpha <= 0) return;
    const int width = m_window.right - m_window.left;
    for (int y = std::max(m_window.top, 0); y < std::min(m_window.bottom, static_cast<int>(surface.height)); ++y) {
        const float* const area = m_area.data() + static_cast<size_t>(y - m_window.top) * m_rowLength;
        uint32_t* const pixels = surface.pixels + static_cast<size_t>(y) * surface.stride;
        float winding = 0;
        for (int column = 0; column < width; ++column) {
            winding += area[column];
            const int x = m_window.left + column;
            const float coverage = std::min(std::abs(winding), 1.0F);
            if (coverage < kLeastCoverage || x < 0 || x >= static_cast<int>(surface.width)) continue;
            pixels[x] = Blend(pixels[x], argb, coverage * alpha);
        }
    }
}

}  // namespace PDF::Content
