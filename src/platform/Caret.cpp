#include "platform/Caret.h"

#include <cmath>
#include <cstdlib>

#include "base/Checked.h"
#include "platform/GdiPlus.h"

namespace Win {
namespace {

constexpr Gdiplus::REAL kLineWidth = 2;

/// A bitmap of |w| by |h| pixels whose white line joins the corners that the caret's two ends fall on; black
/// elsewhere, so that only the line inverts what lies under the caret. Null when GDI+ cannot make it.
HBITMAP DrawCaretLine(int w, int h) {
    const int width = std::abs(w);
    const int height = std::abs(h);
    Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return nullptr;
    {
        Gdiplus::Graphics graphics(&bitmap);
        if (graphics.GetLastStatus() != Gdiplus::Ok) return nullptr;
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        const Gdiplus::Pen pen(Gdiplus::Color(0xFFFFFFFF), kLineWidth);
        // The end at `start` + height lies at the corner its direction points to; the start at the opposite one.
        const auto endX = static_cast<Gdiplus::REAL>(w < 0 ? 0 : width);
        const auto endY = static_cast<Gdiplus::REAL>(h < 0 ? 0 : height);
        graphics.DrawLine(&pen, endX, endY, static_cast<Gdiplus::REAL>(width) - endX,
                          static_cast<Gdiplus::REAL>(height) - endY);
    }
    HBITMAP handle = nullptr;
    if (bitmap.GetHBITMAP(Gdiplus::Color(0xFF000000), &handle) != Gdiplus::Ok) return nullptr;
    return handle;
}

}  // namespace

bool SetSlantedCaret(HWND window, HBITMAP& caret, PDF::Point start, double height, const PDF::Matrix& matrix) {
    const PDF::Point from = matrix.Apply(start);
    const PDF::Point to = matrix.Apply(PDF::Point{start.x, start.y + height});
    const int w = PDF::SaturatedCast<int>(to.x - from.x);
    const int h = PDF::SaturatedCast<int>(to.y - from.y);
    if (caret) {
        HideCaret(window);
        DeleteObject(caret);
        caret = nullptr;
    }
    if (w != 0 && h != 0) caret = DrawCaretLine(w, h);
    const CaretPlacement placement = PlaceCaret(from, w, h);
    if (!CreateCaret(window, caret, placement.width, placement.height)) return false;
    SetCaretPos(PDF::SaturatedCast<int>(placement.left), PDF::SaturatedCast<int>(placement.top));
    return true;
}

CaretPlacement PlaceCaret(PDF::Point from, int w, int h) {
    // The system defines no negative size: a caret whose height runs upward or leftward starts at its far end, so
    // that it covers the pixels between its ends.
    return {from.x + std::min(w, 0), from.y + std::min(h, 0), std::abs(w), std::abs(h)};
}

}  // namespace Win
