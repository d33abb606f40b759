/*
 * Tracks where a note window stands and whether it is open, and fits it into the visible part of
 * the page. The window's rectangle and open flag are copied from the dictionary once; the cached
 * setters change only that copy, while SetOpen changes only the dictionary. Hit testing goes
 * through the same fitting as GetDeviceRect, so it tests the place which that method reports. The
 * segment clipping at the end uses none of this state.
 */
#include "dom/annotations/Popup.h"

#include <algorithm>

namespace PDF::DOM::Annotations {
namespace {

void Shift(AnnotRect& rect, double dx, double dy) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

/// Moves the window so that the part of it that the view shows at this zoom and quarter turn lies inside `visible`.
/// `a` and `b` are its width and height in page units; each rule sees the result of the one before.
void KeepInside(AnnotRect& window, const AnnotRect& visible, int quarterTurn, double a, double b) {
    const auto moveX = [&](bool condition, double by) {
        if (condition) Shift(window, by, 0);
    };
    const auto moveY = [&](bool condition, double by) {
        if (condition) Shift(window, 0, by);
    };
    // The window hangs from its (left, top) corner, and the turn decides which way `a` and `b` run
    // from there: right and down at 0, up and right at 90, left and up at 180, down and left at
    // 270. On each axis the far edge is corrected first and the corner last, so the corner wins
    // when the window is larger than the view. At turn 0 with 0 to 100 visible, left 90 and `a`
    // 150 give -50, then 0.
    switch (quarterTurn) {
        case 0:
            moveX(window.left + a > visible.right, visible.right - (window.left + a));
            moveX(window.left < visible.left, visible.left - window.left);
            moveY(window.top - b < visible.bottom, visible.bottom - (window.top - b));
            moveY(window.top > visible.top, visible.top - window.top);
            break;
        case 90:
            moveY(window.top + a > visible.top, visible.top - (window.top + a));
            moveY(window.top < visible.bottom, visible.bottom - window.top);
            moveX(window.left + b > visible.right, visible.right - (window.left + b));
            moveX(window.left < visible.left, visible.left - window.left);
            break;
        case 180:
            moveX(window.left - a < visible.left, visible.left - (window.left - a));
            moveX(window.left > visible.right, visible.right - window.left);
            moveY(window.top + b > visible.top, visible.top - (window.top + b));
            moveY(window.top < visible.bottom, visible.bottom - window.top);
            break;
        case 270:
            moveY(window.top - a < visible.bottom, visible.bottom - (window.top - a));
            moveY(window.top > visible.top, visible.top - window.top);
            moveX(window.left - b < visible.left, visible.left - (window.left - b));
            moveX(window.left > visible.right, visible.right - window.left);
            break;
        default: break;
    }
}

/// The visible client area in page space.
AnnotRect VisibleArea(const RECT& client, const Matrix& toDevice) {
    // A matrix without an inverse is replaced by the identity, so client pixels then count as page
    // units.
    const Matrix toPage = toDevice.Inverted().value_or(Matrix{});
    const Rect area = toPage.Apply(Rect{static_cast<double>(client.left), static_cast<double>(client.top),
                                        static_cast<double>(client.right), static_cast<double>(client.bottom)}
                                       .Normalized());
    return {area.left, area.top, area.right, area.bottom};
}

}  // namespace

CPDFMarkupAnnotation* CPDFPopupAnnotation::GetParentAnnotation() const {
    return AsMarkup(Get("Parent"));
}

const CPDFAnnotation& CPDFPopupAnnotation::GetNoteObject() const {
    const CPDFMarkupAnnotation* parent = GetParentAnnotation();
    // Falling back to the popup itself means that callers get a usable object without testing for
    // a parent.
    return parent ? static_cast<const CPDFAnnotation&>(*parent) : *this;
}

void CPDFPopupAnnotation::SetOpen(bool open) {
    // Setting the present state again leaves the dictionary untouched.
    if (open == GetOpen()) return;
    RemoveKey("Open");
    if (open) SetBoolean("Open", true);
}

void CPDFPopupAnnotation::CacheState() {
    // Later calls keep the copy, so changes made to /Rect or /Open afterwards do not reach it.
    if (m_cached) return;
    m_window = GetAnnotRect();
    // The top-left corner stays fixed: left 10 and right 60 give right 210, and top 500 and bottom
    // 450 give bottom 400.
    m_window.right = std::max(m_window.right, m_window.left + kSmallestWidth);
    m_window.bottom = std::min(m_window.bottom, m_window.top - kSmallestHeight);
    m_open = GetOpen();
    m_cached = true;
}

void CPDFPopupAnnotation::SetCachedRect(const AnnotRect& rect) {
    // Loading first matters: otherwise the next CacheState would overwrite this rectangle with
    // /Rect. The smallest size is not enforced on `rect`.
    CacheState();
    m_window = rect;
}

void CPDFPopupAnnotation::SetCachedOpen(bool open) {
    CacheState();
    m_open = open;
}

AnnotRect CPDFPopupAnnotation::GetDeviceRect(const RECT& client, double zoom, double rotation, const Matrix& toDevice) {
    const AnnotRect visible = VisibleArea(client, toDevice);
    CacheState();
    // The fitting works on a local copy, so scrolling or zooming does not move the stored window.
    AnnotRect window = m_window;
    if (zoom == 0) return window;
    // The window keeps its screen size at each zoom, so 200 units at zoom 2 cover 100 page units.
    // These sizes serve the fitting alone; the returned rectangle keeps its unscaled size.
    const auto a = static_cast<float>((window.right - window.left) / zoom);
    const auto b = static_cast<float>((window.top - window.bottom) / zoom);
    KeepInside(window, visible, QuarterTurns(rotation), a, b);
    return window;
}

bool CPDFPopupAnnotation::HitTest(const RECT& client, const Matrix& toDevice, double x, double y, double zoom,
                                  double rotation, CPDFPage* page) {
    CacheState();
    if (!m_open) return false;
    const AnnotRect window = GetDeviceRect(client, zoom, rotation, toDevice);
    const AnnotRect shown = ToDisplayRect(window, page, zoom, rotation);
    // The edges may come in either order, so they are sorted before the comparison; a point on an
    // edge is outside.
    const auto between = [](double value, double a, double b) {
        return value > std::min(a, b) && value < std::max(a, b);
    };
    return between(x, shown.left, shown.right) && between(y, shown.bottom, shown.top);
}

void ClipSegmentToRect(double& x0, double& y0, double& x1, double& y1, const AnnotRect& rect) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double t0 = 0;
    double t1 = 1;
    // `t0` and `t1` bound the kept part as fractions of the segment. For (0,0) to (10,0) and a
    // rectangle from 2 to 6 across the x axis, they become 0.2 and 0.6, giving (2,0) to (6,0). No
    // coordinate is written before all four edges have passed.
    if (!ClipTest(-dx, x0 - rect.left, t1, t0) || !ClipTest(dx, rect.right - x0, t1, t0) ||
        !ClipTest(-dy, y0 - rect.bottom, t1, t0) || !ClipTest(dy, rect.top - y0, t1, t0))
        return;
    const double startX = x0;
    const double startY = y0;
    if (t1 < 1) {
        x1 = startX + t1 * dx;
        y1 = startY + t1 * dy;
    }
    if (t0 > 0) {
        x0 = startX + t0 * dx;
        y0 = startY + t0 * dy;
    }
}

bool ClipTest(double p, double q, double& t1, double& t0) {
    // The segment runs parallel to this edge: it is kept or dropped whole, and lying on the edge
    // counts as inside.
    if (p == 0) return q >= 0;
    const double t = q / p;
    // A negative `p` means that the segment enters across this edge, which can only raise `t0`; a
    // positive one means that it leaves, which can only lower `t1`. Entering after leaving, or the
    // reverse, leaves nothing.
    if (p < 0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
    } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
    }
    return true;
}

}  // namespace PDF::DOM::Annotations
