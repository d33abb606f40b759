// Showing destinations: a page, a point or a rectangle of a page brought into view at the zoom its code asks for.

#include <algorithm>
#include <cmath>

#include "viewer/DocumentManager.h"
#include "viewer/LayoutManager.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

// Brings a destination into view by settling the current page and, where asked, the zoom, then
// mapping page points to pixels and scrolling to the result. ShowDestination is the entry and
// handles single points itself, while rectangle codes go to helpers that do their own scrolling,
// history and repaint. After a zoom change pages are placed before the scroll position is
// computed, because the matrix and page offsets depend on the zoom. In single-row layout a page's
// y is relative to its row, so rowTop is added to reach scroll coordinates.
struct PixelRect {
    double left;
    double top;
    double right;
    double bottom;
};

/// The rectangle's truncated corners through the page's transform, put in order.
PixelRect MapCorners(const Gdiplus::Matrix& matrix, const ViewDestination& destination) {
    Gdiplus::PointF corners[2] = {{static_cast<Gdiplus::REAL>(std::trunc(destination.left)),
                                   static_cast<Gdiplus::REAL>(std::trunc(destination.top))},
                                  {static_cast<Gdiplus::REAL>(std::trunc(destination.right)),
                                   static_cast<Gdiplus::REAL>(std::trunc(destination.bottom))}};
    matrix.TransformPoints(corners, 2);
    // A turn or a vertical flip can swap which corner comes first; without this ordering the
    // callers could get negative widths and heights.
    return {std::min(corners[0].X, corners[1].X), std::min(corners[0].Y, corners[1].Y),
            std::max(corners[0].X, corners[1].X), std::max(corners[0].Y, corners[1].Y)};
}

int64_t ClampPosition(double value) {
    // The negated test sends NaN to 0 along with negative values. The upper bound is tested before
    // the cast, since casting a double beyond int64_t is undefined. 12.9 becomes 12.
    if (!(value > 0)) return 0;
    return value >= kLargestPosition ? kLargestPosition : static_cast<int64_t>(value);
}

}  // namespace

// Measures the rectangle twice: at zoom 1 to choose the zoom, then at the settled scale to find
// the scroll position. The page index and the document are used unchecked, as ShowDestination has
// tested both.
void CLayoutManager::ShowFitRectangle(const ViewDestination& destination) {
    const unsigned page = destination.page;
    ChangeCurrentPage(page);
    m_zoomMode = kZoomCustom;
    UpdateLayoutParameters();
    Gdiplus::Matrix matrix;
    m_documents->BuildPageMatrix({0, 0}, page, m_rotation, matrix, m_pixelFactor);
    const PixelRect unzoomed = MapCorners(matrix, destination);
    const double width = unzoomed.right - unzoomed.left;
    const double height = unzoomed.bottom - unzoomed.top;
    // The tighter axis decides: a 400 by 200 pixel rectangle in an 800 by 600 client gives min(2,
    // 3) = 2. An axis with no extent counts as 1.0, which avoids dividing by zero.
    const double zoom =
        ClampZoom(std::min(width > 0 ? m_clientWidth / width : 1.0, height > 0 ? m_clientHeight / height : 1.0));
    if (!SameZoom(zoom, m_zoom)) {
        m_zoom = zoom;
        PlacePages();
    } else {
        UpdateScrollBars(true);
    }
    m_documents->BuildPageMatrix({0, 0}, page, m_rotation, matrix, GetScale());
    const PixelRect zoomed = MapCorners(matrix, destination);
    const double w = zoomed.right - zoomed.left;
    const double h = zoomed.bottom - zoomed.top;
    // Spare room is split evenly: a width of 400 in an 800 pixel client starts the view 200 pixels
    // before the rectangle. A side that fills the client is aligned to its left or top edge.
    double x = w < m_clientWidth ? zoomed.left - (m_clientWidth - w) / 2 : zoomed.left;
    double y = h < m_clientHeight ? zoomed.top - (m_clientHeight - h) / 2 : zoomed.top;
    const PageRecord& record = m_pages[page];
    x += record.x;
    y += record.y + (m_singleRow ? m_pages[RowStart(page)].rowTop : 0);
    ScrollTo(ClampPosition(x), ClampPosition(y));
    PushHistory();
    Repaint();
}

// Keeps the zoom setting and takes at most two passes. Outside single-row layout the first pass
// tries the placement as it stands; if the view has to move and the page is not current, the page
// is made current, pages are placed again and the second pass measures afresh.
void CLayoutManager::ShowRectangleInView(const ViewDestination& destination) {
    const unsigned page = destination.page;
    int64_t x = m_scrollX;
    int64_t y = m_scrollY;
    for (;;) {
        bool madeCurrent = false;
        if (page != m_currentPage && m_singleRow) {
            ChangeCurrentPage(page);
            PlacePages();
            madeCurrent = true;
        }
        const PageRecord& record = m_pages[page];
        const int64_t rowTop = m_singleRow ? m_pages[RowStart(page)].rowTop : 0;
        Gdiplus::Matrix matrix;
        m_documents->BuildPageMatrix({static_cast<double>(record.x), static_cast<double>(record.y)}, page, m_rotation,
                                     matrix, GetScale());
        const PixelRect rect = MapCorners(matrix, destination);
        const double viewX = m_scrollX;
        // Taken relative to the row, to match the rectangle mapped with record.y; rowTop comes
        // back when y is clamped.
        const double viewY = static_cast<double>(m_scrollY) - rowTop;
        double newX = viewX;
        double newY = viewY;
        if (destination.code == kViewCenter) {
            newX = (rect.left + rect.right) / 2 - m_clientWidth / 2.0;
            newY = (rect.top + rect.bottom) / 2 - m_clientHeight / 2.0;
        } else {
            // Moves each axis as little as needed: with the view at 1000 and 600 high, a rectangle
            // from 1550 to 1650 gives 1050. One taller than the client shows its top.
            if (rect.top < viewY || rect.bottom - rect.top > m_clientHeight)
                newY = rect.top;
            else if (rect.bottom > viewY + m_clientHeight)
                newY = rect.bottom - m_clientHeight;
            if (rect.left < viewX || rect.right - rect.left > m_clientWidth)
                newX = rect.left;
            else if (rect.right > viewX + m_clientWidth)
                newX = rect.right - m_clientWidth;
        }
        x = ClampPosition(newX);
        y = ClampPosition(newY + rowTop);
        const bool settled = newX == viewX && newY == viewY;
        if (madeCurrent || settled || page == m_currentPage) break;
        ChangeCurrentPage(page);
        PlacePages();
    }
    ScrollTo(x, y);
    PushHistory();
    Repaint();
}

// Runs ShowDestination's mapping backwards, from scroll position to page point. The view corner
// used follows the turn: top left at 0 degrees, top right at 90, bottom right at 180, bottom left
// at 270.
std::optional<PDF_Point> CLayoutManager::ViewCornerInPage(unsigned page) const {
    if (page >= m_pageCount || !m_documents) return std::nullopt;
    Gdiplus::Matrix matrix;
    m_documents->BuildPageMatrix({0, 0}, page, m_rotation, matrix, GetScale());
    if (matrix.Invert() != Gdiplus::Ok) return std::nullopt;
    const int turned = NormalizeDegrees(m_rotation);
    double x = static_cast<double>(m_scrollX) - m_pages[page].x;
    double y = static_cast<double>(m_scrollY) - m_pages[page].y;
    if (turned == 90 || turned == 180) x += m_clientWidth;
    if (turned == 180 || turned == 270) y += m_clientHeight;
    if (m_singleRow) y -= m_pages[RowStart(page)].rowTop;
    Gdiplus::PointF corner(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y));
    matrix.TransformPoints(&corner, 1);
    return PDF_Point{corner.X, corner.Y};
}

void CLayoutManager::ShowDestination(const ViewDestination& destination, bool pushHistory,
                                     PDF::DOM::Actions::NullCoordinates nulls) {
    const unsigned page = destination.page;
    if (page >= m_pageCount || !m_documents) return;
    PDF_Point point = m_documents->GetTopLeftPoint(page);
    // What the view shows now, taken before the page or the zoom change: a null coordinate keeps it.
    const std::optional<PDF_Point> shown =
        nulls.left || nulls.top ? ViewCornerInPage(m_currentPage) : std::optional<PDF_Point>();
    // Clearing the flags here is what makes the later reads through shown valid.
    if (!shown) nulls = {};
    bool zoomChanged = false;
    auto takeFitZoom = [&] {
        UpdateLayoutParameters();
        const double fit = FitZoom();
        if (!SameZoom(fit, m_zoom)) {
            m_zoom = fit;
            zoomChanged = true;
        }
    };

    switch (destination.code) {
        case kViewXYZ:
            ChangeCurrentPage(page);
            point = {destination.left, destination.top};
            // A zoom of 0 keeps the present one, which ShowObject relies on.
            if (std::fabs(destination.zoom) >= kZoomTolerance && !SameZoom(destination.zoom, m_zoom)) {
                m_zoom = ClampZoom(destination.zoom);
                m_zoomMode = SameZoom(m_zoom, 1.0) ? kZoomActualSize : kZoomCustom;
                UpdateLayoutParameters();
                zoomChanged = true;
            }
            break;
        case kViewFit:
            ChangeCurrentPage(page);
            m_zoomMode = kZoomFitPage;
            takeFitZoom();
            break;
        case kViewFitH:
            ChangeCurrentPage(page);
            point.y = destination.top;
            m_zoomMode = kZoomFitWidth;
            takeFitZoom();
            break;
        case kViewFitV:
            ChangeCurrentPage(page);
            point.x = destination.left;
            m_zoomMode = kZoomFitHeight;
            takeFitZoom();
            break;
        case kViewFitR: ShowFitRectangle(destination); return;
        case kViewFitB:
        case kViewFitBH:
        case kViewFitBV: SetCurrentPage(page); return;
        case kViewMakeVisible:
        case kViewCenter: ShowRectangleInView(destination); return;
        default: break;
    }

    m_hasPosition = false;
    if (zoomChanged)
        PlacePages();
    else
        UpdateScrollBars(true);
    Gdiplus::Matrix matrix;
    m_documents->BuildPageMatrix({0, 0}, page, m_rotation, matrix, GetScale());
    // Destination points are whole points of the page, whatever fractions the document gave; a kept coordinate
    // is the view's own.
    point.x = nulls.left ? shown->x : std::trunc(point.x);
    point.y = nulls.top ? shown->y : std::trunc(point.y);
    Gdiplus::PointF mapped(static_cast<Gdiplus::REAL>(point.x), static_cast<Gdiplus::REAL>(point.y));
    matrix.TransformPoints(&mapped, 1);
    const int turned = NormalizeDegrees(m_rotation);
    const PageRecord& record = m_pages[page];
    double x = record.x + mapped.X;
    double y = record.y + mapped.Y;
    // The point must land on the same corner ViewCornerInPage reads: at 90 degrees, an x of 900 in
    // an 800 wide client scrolls to 100, so the point sits on the right edge.
    if (turned == 90 || turned == 180) x -= m_clientWidth;
    if (turned == 180 || turned == 270) y -= m_clientHeight;
    if (m_singleRow) y += m_pages[RowStart(page)].rowTop;
    // A kept axis comes back from whole pixels: rounding keeps it where it was rather than a pixel short.
    const bool leftAcross = !IsQuarterTurn(m_rotation);
    // On a quarter turn the page's left coordinate runs down the view, so a kept left rounds y
    // instead of x. Unrounded, 199.9999 would be cut to 199 by ClampPosition.
    if (leftAcross ? nulls.left : nulls.top) x = std::round(x);
    if (leftAcross ? nulls.top : nulls.left) y = std::round(y);
    ScrollTo(ClampPosition(x), ClampPosition(y));
    if (pushHistory) PushHistory();
    Repaint();
}

}  // namespace MV_PDF_LIB::QuickViewer
