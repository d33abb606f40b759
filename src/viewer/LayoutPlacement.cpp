// Placing the pages on the surface, the fit zooms, the scroll bars and scrolling, and which pages are in view.

#include <algorithm>
#include <cmath>

#include "viewer/LayoutManager.h"
#include "viewer/WindowManager.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

// Turns page sizes in points into pixel rectangles, derives the scroll ranges from them and maps
// scroll positions back to pages. UpdateLayoutParameters has to run before PlacePages, which reads
// its column count and flags; PlacePages then places the rows and goes through UpdateScrollBars to
// ScrollTo, which limits the position and tells the callback. Continuous layouts scroll over one
// tall surface, where a row's rowTop is its pixel position. Single-row layouts show one row at a
// time and give each row a stretch of virtual positions, so there rowTop is a scroll position and
// page.y counts from the row's own top.
int64_t Clamp(int64_t value, int64_t low, int64_t high) {
    return value < low ? low : (value > high ? high : value);
}

// Rounds halves up, so 793.7 gives 794 and 0.4 gives 0. The negated test also sends NaN to 0, and
// the upper limit is checked before the cast, which would be undefined for a value too large for
// int64_t.
int64_t RoundPixels(double value) {
    const double rounded = std::floor(value + 0.5);
    if (!(rounded > 0)) return 0;
    return rounded >= kLargestPosition ? kLargestPosition : static_cast<int64_t>(rounded);
}

/// Pages of mixed sizes are laid out in at most this many columns, each as wide as the widest page and each page
/// centred in its own; more columns make a plain grid of pages of one size.
constexpr unsigned kMostMixedColumns = 4;

/// Where a page goes from its index, in a row of up to four columns.
int64_t ColumnX(size_t column, int64_t cell, int64_t gap, int64_t width) {
    // Column 2 with cell 100, gap 10 and a page 80 wide: 2 * 110 + 10 = 230.
    return static_cast<int64_t>(column) * (cell + gap) + (cell - width) / 2;
}

}  // namespace

void CLayoutManager::UpdateLayoutParameters() {
    switch (m_layoutMode) {
        case kLayoutSinglePage: m_columns = 1; break;
        case kLayoutTwoPages:
        case kLayoutTwoColumns: m_columns = 2; break;
        case kLayoutFourColumns: m_columns = 4; break;
        case kLayoutThreeColumns: m_columns = 3; break;
        case kLayoutColumns:
            m_columns = static_cast<unsigned>(m_columnsSetting);
            // PlacePages picks PlaceGrid by the column count alone, so this limit is what keeps
            // mixed sizes out of it.
            if (!m_sameSize && m_columns > kMostMixedColumns) m_columns = kMostMixedColumns;
            break;
        default: m_columns = 1; break;
    }
    if (m_pageCount > 0 && m_columns > m_pageCount) m_columns = m_pageCount;
    // RowStart divides by m_columns, so it must not stay 0.
    if (m_columns == 0) m_columns = 1;
    m_singleRow = m_layoutMode == kLayoutSinglePage || m_layoutMode == kLayoutTwoPages;
    m_fitMode = m_zoomMode == kZoomFitPage || m_zoomMode == kZoomFitWidth || m_zoomMode == kZoomFitHeight;
    m_quarterTurn = IsQuarterTurn(m_rotation);
}

// The index of the first page in the page's row. With two columns and the first page alone the
// rows are 0, 1-2, 3-4: page 4 gives 2 * ((4 - 1) / 2) + 1 = 3. Page 0 is answered first, since 0
// - 1 would wrap round.
unsigned CLayoutManager::RowStart(unsigned page) const {
    if (page == 0) return 0;
    const unsigned alone = m_firstPageAlone ? 1 : 0;
    return m_columns * ((page - alone) / m_columns) + alone;
}

// The result may lie at or past m_pageCount; callers compare it before using it as an index.
unsigned CLayoutManager::NextRowStart(unsigned rowStart) const {
    return rowStart == 0 && m_firstPageAlone ? 1 : rowStart + m_columns;
}

// Goes through the last page of the row before, so a first page alone needs no case of its own.
unsigned CLayoutManager::PreviousRowStart(unsigned rowStart) const {
    if (rowStart == 0) return 0;
    return RowStart(rowStart - 1);
}

void CLayoutManager::PlacePages() {
    // New row heights make the virtual tops stale, even where the window's height stays the same.
    m_virtualRowsHeight = kRowsNotPlaced;
    if (m_pageCount == 0 || m_pages.size() < m_pageCount) {
        // The position is hidden during the call, because UpdateScrollBars would otherwise look up
        // the current page among records that are not there. It is put back so that the place
        // survives until the pages can be laid out.
        const bool hadPosition = m_hasPosition;
        m_hasPosition = false;
        UpdateScrollBars(false);
        m_hasPosition = hadPosition;
        return;
    }
    const double s = GetScale();
    for (PageRecord& page : m_pages) {
        page.width = RoundPixels((m_quarterTurn ? page.heightPoints : page.widthPoints) * s);
        page.height = RoundPixels((m_quarterTurn ? page.widthPoints : page.heightPoints) * s);
    }
    // After a quarter turn a page's height becomes its width on the screen, so the tallest page
    // sets the column width.
    const PageRecord& reference = m_pages[m_quarterTurn ? m_tallestPage : m_widestPage];
    const int64_t cell = reference.width;
    const Spacing spacing{m_preferences->GetHorizontalMargin(), m_preferences->GetVerticalMargin(),
                          m_preferences->GetPageGap()};
    // Three columns of 100 with gap 10 and margin 20: 3 * 110 - 10 + 40 = 360.
    m_totalWidth = static_cast<int64_t>(m_columns) * (cell + spacing.gap) - spacing.gap + 2 * spacing.horizontal;
    m_totalHeight = 0;
    if (m_columns > kMostMixedColumns) {
        PlaceGrid(spacing);
    } else {
        PlaceRows(cell, spacing);
    }
    // The sums are made in 64 bits and limited here, before they become unsigned scroll maxima and
    // int scroll bar values.
    m_totalWidth = std::min(m_totalWidth, kLargestPosition);
    m_totalHeight = std::min(m_totalHeight, kLargestPosition);
    // False restores the place kept in page units, so a new zoom shows the same part of the page
    // rather than the same pixel offset.
    UpdateScrollBars(false);
    m_repaint = true;
}

void CLayoutManager::PlaceGrid(const Spacing& spacing) {
    const int64_t m0 = spacing.horizontal;
    const int64_t m1 = spacing.vertical;
    const int64_t g = spacing.gap;
    // Only pages of one size come here: a plain grid.
    for (unsigned row = 0, start = 0; start < m_pageCount; ++row, start = NextRowStart(start)) {
        const unsigned end = std::min(NextRowStart(start), m_pageCount);
        for (unsigned i = start; i < end; ++i) {
            PageRecord& page = m_pages[i];
            page.x = static_cast<int64_t>(i - start) * (page.width + g) + m0;
            page.y = static_cast<int64_t>(row) * (page.height + g) + m1;
            // Here rowTop is the top of the pages; in PlaceRows a row also takes in the gap or
            // margin above it.
            page.rowTop = page.y;
        }
        PageRecord& first = m_pages[start];
        // The row's width and height are stored in its first page's record alone, so readers must
        // go through RowStart.
        first.rowWidth = m_totalWidth;
        first.rowHeight = first.height + (row > 0 ? g : m1);
        if (end == m_pageCount) {
            first.rowHeight += m1;
            m_totalHeight = first.rowHeight + first.y;
        }
    }
}

// Places the rows from top to bottom with m_totalHeight as the running sum. Margin 10, gap 5 and
// rows of 200 and 300 give page tops 10 and 215, row heights 210 and 315, and a total of 525.
void CLayoutManager::PlaceRows(int64_t cell, const Spacing& spacing) {
    const int64_t m0 = spacing.horizontal;
    const int64_t m1 = spacing.vertical;
    const int64_t g = spacing.gap;
    for (unsigned start = 0; start < m_pageCount; start = NextRowStart(start)) {
        const unsigned end = std::min(NextRowStart(start), m_pageCount);
        PageRecord& first = m_pages[start];
        // In two columns the left page is pushed against the gap, so a pair of unequal pages meets
        // in the middle: cell 100 and width 80 leave 20 on its left. A single row starts at the
        // margin, as CentringX centres it in the window.
        first.x = m0 + (m_singleRow ? 0 : (m_columns == 2 ? cell - first.width : (cell - first.width) / 2));
        first.y = m_singleRow ? m1 : m_totalHeight + (start != 0 ? g : m1);
        first.rowWidth = first.width + 2 * m0;
        first.rowHeight = first.height + (m_singleRow ? 2 * m1 : (start != 0 ? g : m1));
        first.rowTop = m_singleRow ? 0 : m_totalHeight;
        unsigned tallest = start;
        for (unsigned i = start + 1; i < end; ++i) {
            PageRecord& page = m_pages[i];
            const size_t column = i - start;
            // In a single row the second page follows the first one's real width; elsewhere it
            // starts from the cell, so that columns line up down the document.
            if (column == 1)
                page.x = m0 + (m_singleRow ? first.width : cell) + g + (m_columns == 2 ? 0 : (cell - page.width) / 2);
            else
                page.x = m0 + ColumnX(column, cell, g, page.width);
            first.rowWidth += page.width + g;
            // A taller page moves the row's other pages down to keep them centred on it.
            const int64_t tallestHeight = m_pages[tallest].height;
            if (page.height <= tallestHeight) {
                page.y = m_pages[tallest].y + (tallestHeight - page.height) / 2;
            } else {
                const int64_t grow = page.height - tallestHeight;
                // Read before the loop below, which moves the tallest page as well. Heights 200
                // and then 300 at top 10: the first page moves to 60, the second takes 10, and the
                // row grows by 100.
                const int64_t top = m_pages[tallest].y;
                first.rowHeight += grow;
                for (unsigned earlier = start; earlier < i; ++earlier)
                    m_pages[earlier].y += grow / 2;
                page.y = top;
                tallest = i;
            }
            page.rowTop = first.rowTop;
        }
        if (!m_singleRow) {
            if (end == m_pageCount) first.rowHeight += m1;
            m_totalHeight += first.rowHeight;
        } else {
            // Rows are not stacked here, so the highest one counts instead of the sum; both
            // margins are already in rowHeight.
            m_totalHeight = std::max(m_totalHeight, first.rowHeight);
        }
    }
}

// The zoom at which the current page's row fills the window in the chosen fit mode, limited by
// ClampZoom; 1 while no pages are laid out. Margins and gaps are pixels that don't grow with the
// zoom, so they are taken off before dividing by the page size.
double CLayoutManager::FitZoom() const {
    if (m_pageCount == 0 || m_pages.size() < m_pageCount) return 1.0;
    ILayoutPreferences& preferences = *m_preferences;
    const double m0 = preferences.GetHorizontalMargin();
    const double m1 = preferences.GetVerticalMargin();
    const double g = preferences.GetPageGap();
    // A bar that is showing has already been taken out of the client size; one that is not has its
    // room reserved. With a bar of 17 in a window 1000 wide, both cases give 983, so the fit does
    // not change when the bar appears.
    const double availableWidth = m_clientWidth - (m_maxY == 0 ? m_scrollBarSize : 0);
    const double availableHeight = m_clientHeight - (m_maxX == 0 ? m_scrollBarSize : 0);
    // The sizes with their fractions: whole points would make the page a pixel wider than the window it fits.
    auto widthOf = [&](unsigned page) {
        const PageRecord& record = m_pages[page];
        return m_quarterTurn ? record.heightPoints : record.widthPoints;
    };
    auto heightOf = [&](unsigned page) {
        const PageRecord& record = m_pages[page];
        return m_quarterTurn ? record.widthPoints : record.heightPoints;
    };
    const unsigned k = RowStart(m_currentPage < m_pageCount ? m_currentPage : 0);
    const bool aloneRow = m_firstPageAlone && k == 0;
    const unsigned columns = aloneRow ? 1 : m_columns;

    double widthFit;
    if (columns == 1) {
        // 1000 available, margins of 20, a page of 600 points and a pixel factor of 4/3: 960 / 600
        // / (4/3) = 1.2.
        widthFit = (availableWidth - 2 * m0) / widthOf(k) / m_pixelFactor;
    } else if (columns == 2) {
        // A last page without a partner counts twice, so it gets the zoom of a pair of its size.
        const unsigned second = k + 1 < m_pageCount ? k + 1 : k;
        widthFit = (availableWidth - 2 * m0 - g) / (widthOf(k) + widthOf(second)) / m_pixelFactor;
    } else {
        const double n = std::min<double>(m_pageCount, columns);
        // With three or more columns each cell is as wide as the widest page, so that page
        // decides, whichever row is current.
        const unsigned reference = m_quarterTurn ? m_tallestPage : m_widestPage;
        widthFit = (availableWidth - 2 * m0 - g * (n - 1)) / (n * widthOf(reference)) / m_pixelFactor;
    }
    double tallest = heightOf(k);
    const unsigned rowEnd = std::min(NextRowStart(k), m_pageCount);
    // Four pages are enough to look at: rows with more columns hold pages of one size.
    if (columns > 1)
        for (unsigned i = k + 1; i < rowEnd && i < k + 4; ++i)
            tallest = std::max(tallest, heightOf(i));
    const double heightFit = (availableHeight - 2 * m1) / tallest / m_pixelFactor;

    double fit = m_zoomMode == kZoomFitWidth ? widthFit : heightFit;
    if (m_zoomMode == kZoomFitPage) fit = std::min(widthFit, heightFit);
    return ClampZoom(fit);
}

// How far a row can be scrolled within itself: 300 for a row 900 high in a window of 600, 0 when
// it fits. The row's height is read from its first record, so `rowStart` must be a row start.
int64_t CLayoutManager::RowOverflow(unsigned rowStart) const {
    if (rowStart >= m_pages.size()) return 0;
    return std::max<int64_t>(0, m_pages[rowStart].rowHeight - m_clientHeight);
}

void CLayoutManager::SetScrollBar(int bar, int64_t page, int64_t maximum) {
    const HWND window = GetWindowHandle();
    const unsigned mode = m_window ? m_window->GetScrollBarMode() : kNoScrollBars;
    if (!window || (mode != kScrollBarsWhenNeeded && mode != kScrollBarsAlways)) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // SIF_DISABLENOSCROLL greys out a bar with nothing to scroll instead of removing it.
    info.fMask = SIF_RANGE | SIF_PAGE | (mode == kScrollBarsAlways ? SIF_DISABLENOSCROLL : 0);
    info.nMin = 0;
    // Windows lets the thumb reach nMax - nPage + 1. Page 600 and maximum 300 give nMax 899, and
    // 899 - 600 + 1 is 300 again.
    info.nMax = static_cast<int>(Clamp(page + maximum - 1, 0, kLargestPosition));
    info.nPage = static_cast<UINT>(Clamp(page, 0, kLargestPosition));
    SetScrollInfo(window, bar, &info, TRUE);
}

// Recomputes the scroll maxima for the placement and window size, then applies a position.
// `keepPosition` holds on to the pixel offset; otherwise the place kept in the current page is
// turned back into pixels, if there is one.
void CLayoutManager::UpdateScrollBars(bool keepPosition) {
    int64_t x = m_scrollX;
    int64_t y = m_scrollY;
    if (m_pageCount == 0 || m_currentPage >= m_pageCount || m_pages.size() < m_pageCount) {
        m_maxX = m_maxY = 0;
        x = y = 0;
        m_scrollX = m_scrollY = 0;
    } else if (!m_singleRow) {
        m_maxX = static_cast<unsigned>(std::max<int64_t>(0, m_totalWidth - m_clientWidth));
        m_maxY = static_cast<unsigned>(std::max<int64_t>(0, m_totalHeight - m_clientHeight));
    } else {
        const unsigned row = RowStart(m_currentPage);
        // Taken before PlaceVirtualRows, which may move the row's top: an offset of 100 in a row
        // that moves from 301 to 201 turns position 401 into 301.
        const int64_t oldOffset = static_cast<int64_t>(m_scrollY) - m_pages[row].rowTop;
        m_maxX = static_cast<unsigned>(std::max<int64_t>(0, m_pages[row].rowWidth - m_clientWidth));
        PlaceVirtualRows();
        if (keepPosition && m_scrollY != 0) y = m_pages[row].rowTop + Clamp(oldOffset, 0, RowOverflow(row));
    }
    if (!keepPosition && m_hasPosition && m_currentPage < m_pageCount) {
        const PageRecord& page = m_pages[m_currentPage];
        const double s = GetScale();
        // The inverse of KeepPositionInPage. A kept -100 with page.x 20 gives 120 at scale 1 and
        // 220 at scale 2.
        x = std::max<int64_t>(0, static_cast<int64_t>(page.x - s * m_positionX));
        y = std::max<int64_t>(0, static_cast<int64_t>(page.y - s * m_positionY) +
                                     (m_singleRow ? m_pages[RowStart(m_currentPage)].rowTop : 0));
    }

    const HWND window = GetWindowHandle();
    // WM_SETREDRAW with TRUE makes a hidden window visible, so redrawing is switched only for a
    // window already on the screen.
    const bool visible = window && IsWindowVisible(window);
    if (visible) SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    int64_t verticalPage = m_clientHeight;
    // Virtual positions are not pixels: 100 pages that fit the window have a maximum of 99, and a
    // thumb sized by a client height of 600 would fill most of the bar. The average stretch per
    // page is used instead, here 99 / 100 + 1 = 1.
    if (m_singleRow && m_pageCount > 0 && m_maxY / m_pageCount < static_cast<unsigned>(std::max(m_clientHeight, 0)))
        verticalPage = m_maxY / m_pageCount + 1;
    SetScrollBar(SB_VERT, verticalPage, m_maxY);
    SetScrollBar(SB_HORZ, m_clientWidth, m_maxX);
    if (visible) SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    // Comes after the new maxima are set, since ScrollTo limits the position by them.
    ScrollTo(x, y);
    // With redrawing off, a bar that appeared or went away was not drawn, and what lay there stays on the screen.
    if (visible) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

// Gives each row one position more than its overflow, so a row that fits takes a single position.
// In a window 600 high, rows of 900, 500 and 700 start at 0, 301 and 302, and the maximum is 402.
// Just the first record of a row gets the new top.
void CLayoutManager::PlaceVirtualRows() {
    // The rows' stretches depend only on their heights and the window's: a jump to another row keeps them.
    if (m_virtualRowsHeight == m_clientHeight) {
        m_maxY = m_virtualMaxY;
        return;
    }
    int64_t top = 0;
    for (unsigned start = 0; start < m_pageCount; start = NextRowStart(start)) {
        m_pages[start].rowTop = top;
        const int64_t height = m_pages[start].rowHeight;
        top += height > m_clientHeight ? height - m_clientHeight + 1 : 1;
        if (top > kLargestPosition) top = kLargestPosition;
    }
    m_virtualMaxY = static_cast<unsigned>(std::max<int64_t>(0, top - 1));
    m_maxY = m_virtualMaxY;
    m_virtualRowsHeight = m_clientHeight;
}

// Limits and applies a position, then updates the bars, the kept place and the callback. In
// single-row layouts it can't leave the current page's row, so m_currentPage has to be changed
// before scrolling to another row.
void CLayoutManager::ScrollTo(int64_t x, int64_t y) {
    if (m_singleRow && m_currentPage < m_pageCount && m_pages.size() >= m_pageCount) {
        const unsigned row = RowStart(m_currentPage);
        y = Clamp(y, m_pages[row].rowTop, m_pages[row].rowTop + RowOverflow(row));
    }
    x = Clamp(x, 0, m_maxX);
    y = Clamp(y, 0, m_maxY);
    const bool movedVertically = y != m_scrollY;
    // Kept because m_scrollX is overwritten before the test that decides on Invalidate.
    const int64_t previousX = m_scrollX;
    const HWND window = GetWindowHandle();
    const unsigned mode = m_window ? m_window->GetScrollBarMode() : kNoScrollBars;
    const bool bars = window && (mode == kScrollBarsWhenNeeded || mode == kScrollBarsAlways);
    if (x != m_scrollX) {
        m_scrollX = static_cast<unsigned>(x);
        if (bars) SetScrollPos(window, SB_HORZ, static_cast<int>(x), TRUE);
        m_repaint = true;
    }
    if (movedVertically) {
        m_scrollY = static_cast<unsigned>(y);
        if (bars) SetScrollPos(window, SB_VERT, static_cast<int>(y), TRUE);
        m_repaint = true;
    }
    // The window shows the new position at its next paint.
    if ((x != previousX || movedVertically) && m_window) m_window->Invalidate();
    if (m_currentPage < m_pageCount && m_pages.size() >= m_pageCount) {
        m_hasPosition = x != 0 || movedVertically;
        KeepPositionInPage(x, y);
    }
    // Told even when nothing moved, because a new placement or window size also arrives through
    // here.
    NotifyLayoutCallback();
}

// Stores the distance from the view's corner to the page's corner divided by the scale, so it
// holds for other zooms. Page.x 20 and position 120 at scale 1 give -100: a negative value means
// the corner lies beyond the page's edge.
void CLayoutManager::KeepPositionInPage(int64_t x, int64_t y) {
    const PageRecord& page = m_pages[m_currentPage];
    const double s = GetScale();
    const int64_t rowTop = m_singleRow ? m_pages[RowStart(m_currentPage)].rowTop : 0;
    m_positionX = static_cast<double>(page.x - x) / s;
    m_positionY = static_cast<double>(page.y - (y - rowTop)) / s;
}

void CLayoutManager::NotifyLayoutCallback() {
    if (m_layoutCallback && m_pendingCallback != kCallbackNone)
        m_layoutCallback->OnLayoutChanged(m_pendingCallback == kCallbackScrolled);
    // A mark for scrolling or for silence lasts for one notification.
    m_pendingCallback = kCallbackChanged;
}

// The page that counts as current at a scroll position. Without `rowSearch` the search stays in
// the present row. An active page in the row found wins over the page the position points to.
unsigned CLayoutManager::PageAtPosition(int64_t x, int64_t y, bool rowSearch) const {
    if (m_pageCount == 0 || m_pages.size() < m_pageCount) return m_currentPage;
    unsigned row = RowStart(m_currentPage < m_pageCount ? m_currentPage : 0);
    if (rowSearch) {
        // An estimate from the position, then walked: the cost does not grow with the document.
        const uint64_t estimate =
            m_maxY == 0 ? 0 : static_cast<uint64_t>(y) * (m_pageCount - 1) / static_cast<uint64_t>(m_maxY);
        // Position 5000 of 10000 in 101 pages starts the walk at page 50. The loops below correct
        // the guess, first backwards and then forwards, so uneven rows still come out right.
        row = RowStart(static_cast<unsigned>(std::min<uint64_t>(estimate, m_pageCount - 1)));
        while (row > 0 && y < m_pages[row].rowTop)
            row = PreviousRowStart(row);
        if (m_singleRow) {
            while (NextRowStart(row) < m_pageCount && m_pages[row].rowTop + RowOverflow(row) < y)
                row = NextRowStart(row);
        } else {
            while (NextRowStart(row) < m_pageCount && y >= m_pages[row].rowTop + m_pages[row].rowHeight)
                row = NextRowStart(row);
            const PageRecord& current = m_pages[row];
            const unsigned next = NextRowStart(row);
            // A row cut off at the top gives way to the next one when that ends in the window or
            // starts in its upper half. In a window of 600 at y 1000, a row from 800 to 1300
            // yields to the next: (1300 - 1000) / 600 is 0.5.
            if (next < m_pageCount && current.rowTop < y && current.rowTop + current.rowHeight < y + m_clientHeight) {
                const PageRecord& following = m_pages[next];
                const bool endsInside = y + m_clientHeight >= following.rowTop + following.rowHeight;
                const bool upperHalf =
                    m_clientHeight > 0 && static_cast<double>(following.rowTop - y) / m_clientHeight <= 0.5;
                if (endsInside || upperHalf) row = next;
            }
        }
    }
    unsigned page = row;
    const unsigned rowEnd = std::min(NextRowStart(row), m_pageCount);
    const bool aloneRow = m_firstPageAlone && row == 0;
    if (m_columns > 1 && !aloneRow) {
        while (page + 1 < rowEnd && m_pages[page + 1].x < x)
            ++page;
        // The same idea sideways: a page cut off on the left gives way to a neighbour that starts
        // in the left half of the window.
        if (m_pages[page].x < x && page + 1 < rowEnd && m_pages[page + 1].x < x + m_clientWidth / 2) ++page;
    }
    if (m_activePage < m_pageCount && RowStart(m_activePage) == RowStart(page)) return m_activePage;
    return page;
}

// Works out a target from the command and hands it to SetScrollX or SetScrollY. In single-row
// layouts a step first stops at the row's edge, and only a command that starts at that edge moves
// on to the neighbouring row.
unsigned CLayoutManager::ScrollCommand(unsigned position, int code, bool vertical) {
    const int64_t lineStep = vertical ? m_lineStepY : m_lineStepX;
    const int64_t view = vertical ? m_clientHeight : m_clientWidth;
    const int64_t maximum = vertical ? m_maxY : m_maxX;
    const int64_t present = vertical ? m_scrollY : m_scrollX;
    int64_t step = 0;
    switch (code) {
        case kScrollLineUp:
        case kScrollLineDown: step = lineStep; break;
        case kScrollPageUp:
        case kScrollPageDown: step = vertical ? m_pageStepY : m_pageStepX; break;
        case kScrollWheelDown:
        case kScrollWheelUp: step = lineStep * static_cast<int64_t>(m_preferences->GetWheelLines()); break;
        case kScrollByDown:
        case kScrollByUp: step = position; break;
        default: break;
    }
    if (code != kScrollByDown && code != kScrollByUp) {
        // Keeps one line step of the old view in sight: with a view of 600 and a line of 20 a step
        // is at most 580. Amounts given by the caller are not limited.
        const int64_t cap = view > lineStep ? view - lineStep : view;
        if (step > cap) step = std::max<int64_t>(cap, 0);
    }
    const bool rows = vertical && m_singleRow && m_currentPage < m_pageCount && m_pages.size() >= m_pageCount;
    const unsigned row = rows ? RowStart(m_currentPage) : 0;
    int64_t target = present;
    switch (code) {
        case kScrollLineUp:
        case kScrollPageUp:
        case kScrollWheelUp:
        case kScrollByUp:
            target = std::max<int64_t>(0, present - step);
            if (rows) {
                const int64_t top = m_pages[row].rowTop;
                const bool stepsBack = code != kScrollByUp && present == top;
                if (stepsBack && row > 0)
                    target = top - 1;
                else if (target < top)
                    target = top;
            }
            break;
        case kScrollLineDown:
        case kScrollPageDown:
        case kScrollWheelDown:
        case kScrollByDown:
            target = std::min(maximum, present + step);
            if (rows && NextRowStart(row) < m_pageCount) {
                const int64_t nextTop = m_pages[NextRowStart(row)].rowTop;
                // The position before the next top is this row's last. With tops 0 and 301, a page
                // down from 250 stops at 300, and the next one goes to 301.
                const bool stepsOn = code != kScrollByDown && present == nextTop - 1;
                if (stepsOn)
                    target = nextTop;
                else if (target > nextTop - 1)
                    target = nextTop - 1;
            }
            break;
        case kScrollThumbPosition: target = std::min<int64_t>(position, maximum); break;
        case kScrollThumbTrack:
            // Dragging the thumb doesn't move a single-row view; kScrollThumbPosition does.
            if (rows) return static_cast<unsigned>(present);
            target = std::min<int64_t>(position, maximum);
            break;
        case kScrollTop: target = 0; break;
        case kScrollBottom: target = maximum; break;
        default: return static_cast<unsigned>(present);
    }
    m_pendingCallback = kCallbackScrolled;
    if (vertical)
        SetScrollY(static_cast<unsigned>(target));
    else
        SetScrollX(static_cast<unsigned>(target));
    // Reset here too, in case the setter returned without a notification; the mark would otherwise
    // pass to a later change.
    m_pendingCallback = kCallbackChanged;
    // Read back from the members, as the setter may have settled on another position than the
    // target.
    return vertical ? m_scrollY : m_scrollX;
}

int64_t CLayoutManager::LaidOutWidth() const {
    if (m_singleRow && m_currentPage < m_pageCount && m_pages.size() >= m_pageCount)
        return m_pages[RowStart(m_currentPage)].rowWidth;
    return m_totalWidth;
}

int64_t CLayoutManager::LaidOutHeight() const {
    if (m_singleRow && m_currentPage < m_pageCount && m_pages.size() >= m_pageCount)
        return m_pages[RowStart(m_currentPage)].rowHeight;
    return m_totalHeight;
}

int64_t CLayoutManager::CentringX() const {
    const int64_t width = LaidOutWidth();
    // A layout of 700 in a window of 1000 starts at 150; a wider one gets 0, as scrolling takes
    // over.
    return width < m_clientWidth ? (m_clientWidth - width) / 2 : 0;
}

int64_t CLayoutManager::CentringY() const {
    const int64_t height = LaidOutHeight();
    return height < m_clientHeight ? (m_clientHeight - height) / 2 : 0;
}

// In single-row layouts pages outside the current row have no rectangle. The rectangle may lie
// outside the window; IsVisible tests that.
bool CLayoutManager::GetPageClientRect(unsigned page, RECT& rect) const {
    if (page >= m_pageCount || m_pages.size() < m_pageCount) return false;
    if (m_singleRow && RowStart(page) != RowStart(m_currentPage)) return false;
    const PageRecord& record = m_pages[page];
    const int64_t rowTop = m_singleRow ? m_pages[RowStart(page)].rowTop : 0;
    const int64_t left = record.x - m_scrollX + CentringX();
    // Taking off the virtual top leaves the offset within the row: page.y 10 at position 401 in a
    // row from 301 gives 10 - 100 = -90, before centring.
    const int64_t top = record.y - (static_cast<int64_t>(m_scrollY) - rowTop) + CentringY();
    rect.left = static_cast<LONG>(Clamp(left, -kLargestPosition, kLargestPosition));
    rect.top = static_cast<LONG>(Clamp(top, -kLargestPosition, kLargestPosition));
    rect.right = static_cast<LONG>(Clamp(left + record.width, -kLargestPosition, kLargestPosition));
    rect.bottom = static_cast<LONG>(Clamp(top + record.height, -kLargestPosition, kLargestPosition));
    return true;
}

bool CLayoutManager::IsVisible(unsigned page) const {
    RECT rect;
    if (!GetPageClientRect(page, rect)) return false;
    // Right and bottom are exclusive, so a page that merely touches the window's edge is not in
    // view.
    return rect.right > 0 && rect.bottom > 0 && rect.left < m_clientWidth && rect.top < m_clientHeight;
}

// Looks forward from `page` for one in view, passing over pages scrolled out sideways. It stops at
// the end of a single row, or at the first row that starts below the window, so the search does
// not run through the whole document.
unsigned CLayoutManager::FirstVisibleFrom(unsigned page) {
    for (unsigned q = page; q < m_pageCount; ++q) {
        if (IsVisible(q)) return q;
        if (q + 1 >= m_pageCount) break;
        if (m_singleRow && RowStart(q + 1) != RowStart(page)) break;
        if (!m_singleRow && m_pages[RowStart(q + 1)].rowTop > static_cast<int64_t>(m_scrollY) + m_clientHeight) break;
    }
    return kNoPage;
}

// Starts at the current page's row and walks back while rows begin below the view's top. A current
// page far from the scroll position makes the walk longer but does not change the answer. In
// single-row layouts the row's first page is returned without a test of its visibility.
unsigned CLayoutManager::GetFirstVisiblePage() {
    if (m_pageCount == 0 || m_pages.size() < m_pageCount) return kNoPage;
    const unsigned current = m_currentPage < m_pageCount ? m_currentPage : 0;
    if (m_singleRow) return RowStart(current);
    unsigned row = RowStart(current);
    while (row > 0 && m_pages[row].rowTop > static_cast<int64_t>(m_scrollY))
        row = PreviousRowStart(row);
    return FirstVisibleFrom(row);
}

// Continues the walk begun by GetFirstVisiblePage, in page order; kNoPage tells the caller that
// nothing more is in view.
unsigned CLayoutManager::GetNextVisiblePage(unsigned page) {
    const unsigned q = page + 1;
    if (q >= m_pageCount || m_pages.size() < m_pageCount) return kNoPage;
    if (m_singleRow) {
        if (RowStart(q) != RowStart(m_currentPage)) return kNoPage;
    } else if (m_pages[RowStart(q)].rowTop > static_cast<int64_t>(m_scrollY) + m_clientHeight) {
        return kNoPage;
    }
    return FirstVisibleFrom(q);
}

}  // namespace MV_PDF_LIB::QuickViewer
