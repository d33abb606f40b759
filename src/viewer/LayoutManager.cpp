// The layout manager's state: documents, the view's settings, history and page events.

#include "viewer/LayoutManager.h"

#include <mvpdf/Annotations.h>
#include <mvpdf/Document.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/Document.h>
#include <mvpdf/engine/Pages.h>

#include <algorithm>
#include <cmath>

#include "viewer/CacheManager.h"
#include "viewer/DocumentManager.h"
#include "viewer/FindManager.h"
#include "viewer/FullScreenWindow.h"
#include "viewer/InputManager.h"
#include "viewer/LayoutPreferences.h"
#include "viewer/LayoutTools.h"
#include "viewer/LinkPolicy.h"
#include "viewer/PrintManager.h"
#include "viewer/WindowManager.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

// Holds what the view shows and keeps pages, zoom, scroll position and history in step. A typical
// setter stores its value, calls UpdateLayoutParameters to refresh derived flags such as
// m_fitMode, works out the zoom again when fitting, and ends in ApplyZoom, which places pages,
// records history and repaints. Moves between pages go through ChangeCurrentPage, which pairs
// close and open events. SetDocument builds the document manager and cache, then Refresh reads the
// page sizes that placement relies on. The last methods convert points between client pixels and
// page space.
constexpr double kPointsPerInch = 72;
constexpr int kMostColumns = 100;

}  // namespace

// m_preferences takes its pointer from m_defaultPreferences, so the latter must be declared, and
// hence initialised, first. The pointer stays non-null, as SetPreferences falls back to the same
// defaults.
CLayoutManager::CLayoutManager(CWindowManager* window, int scrollBarSize)
    : m_window(window),
      m_scrollBarSize(scrollBarSize),
      m_defaultPreferences(std::make_unique<CLayoutPreferences>()),
      m_preferences(m_defaultPreferences.get()),
      m_tools(std::make_unique<CLayoutTools>(this)) {
    PreferencesChanged();
}

CLayoutManager::~CLayoutManager() {
    m_fullScreenWindow.reset();
    m_find.reset();
    m_print.reset();
    m_tools.reset();
    m_documents.reset();
    m_cache.reset();
}

HWND CLayoutManager::GetWindowHandle() const {
    return m_window ? m_window->Handle() : nullptr;
}

void CLayoutManager::Repaint() {
    m_repaint = true;
    if (m_window) m_window->Invalidate();
}

void CLayoutManager::DropCachedPage(unsigned page) {
    if (m_cache) m_cache->DropPage(page);
    Repaint();
}

// Outside single-page layout nothing is sent, so callers can report a page change without testing
// the layout or the document.
void CLayoutManager::FirePageEvent(unsigned page, uint32_t type) {
    if (m_layoutMode == kLayoutSinglePage && m_documents) m_documents->FirePageEvent(page, type);
}

// The close event goes out while m_currentPage still names the old page, the open event once it
// names the new one. The active page is dropped too, so a caller that wants one must set it
// afterwards. The index is not range-checked here.
void CLayoutManager::ChangeCurrentPage(unsigned page) {
    if (page == m_currentPage) return;
    FirePageEvent(m_currentPage, kEventPageClose);
    m_currentPage = page;
    m_activePage = kNoPage;
    FirePageEvent(m_currentPage, kEventPageOpen);
}

void CLayoutManager::PushHistory() {
    // A new view cuts off the forward branch: with four records and index 1, two remain, and the
    // push makes index 2 the last.
    if (m_historyIndex + 1 < static_cast<int>(m_history.size())) m_history.resize(m_historyIndex + 1);
    // The length counts the views behind the one pushed now, which is kept beside them.
    while (m_history.size() > m_preferences->GetHistoryLength()) {
        m_history.erase(m_history.begin());
        --m_historyIndex;
    }
    m_history.push_back({m_currentPage, m_zoom, m_zoomMode, m_layoutMode, m_firstPageAlone, m_rotation, m_positionX,
                         m_positionY, m_hasPosition});
    m_historyIndex = static_cast<int>(m_history.size()) - 1;
}

// Pushes no history, as that would cut off the records Navigate can go forward to. The layout mode
// is restored before the page changes because page events depend on it, and the position before
// PlacePages.
void CLayoutManager::RestoreView(const ViewRecord& view) {
    m_firstPageAlone = view.firstPageAlone;
    m_layoutMode = view.layoutMode;
    m_rotation = view.rotation;
    m_zoomMode = view.zoomMode;
    m_zoom = view.zoom;
    if (view.page < m_pageCount) ChangeCurrentPage(view.page);
    m_positionX = view.positionX;
    m_positionY = view.positionY;
    m_hasPosition = view.hasPosition;
    UpdateLayoutParameters();
    // The recorded zoom may no longer fit if the client was resized since, so a fit mode works it
    // out again.
    if (m_fitMode) m_zoom = FitZoom();
    PlacePages();
    if (!view.hasPosition) ScrollTo(0, 0);
    Repaint();
}

// The two query commands change nothing. With three records and index 1 both report true; from
// there, going back shows record 0 and going forward record 2. An unknown command returns false.
bool CLayoutManager::Navigate(int command) {
    const bool older = m_historyIndex > 0;
    const bool newer = m_historyIndex + 1 < static_cast<int>(m_history.size());
    switch (command) {
        case kCanGoBack: return older;
        case kCanGoForward: return newer;
        case kGoBack:
            if (!older) return false;
            RestoreView(m_history[--m_historyIndex]);
            return true;
        case kGoForward:
            if (!newer) return false;
            RestoreView(m_history[++m_historyIndex]);
            return true;
        default: return false;
    }
}

// Takes the zoom as given, without clamping, and places pages even when it equals the present one:
// the layout setters pass m_zoom itself to have pages placed again.
void CLayoutManager::ApplyZoom(double zoom) {
    m_zoom = zoom;
    PlacePages();
    if (m_pageCount > 0) PushHistory();
    Repaint();
}

void CLayoutManager::SetCurrentPage(unsigned page) {
    if (page == m_currentPage || page >= m_pageCount) return;
    const bool sameRow = m_currentPage < m_pageCount && RowStart(page) == RowStart(m_currentPage);
    ChangeCurrentPage(page);
    m_hasPosition = false;
    ILayoutPreferences& preferences = *m_preferences;
    int64_t y = m_scrollY;
    if (!sameRow) {
        // The fit can differ from page to page, so a new row may need a new zoom. This comes
        // before the page record is read, since placing pages can move it.
        if (m_fitMode) {
            const double fit = FitZoom();
            if (!SameZoom(fit, m_zoom)) {
                m_zoom = fit;
                PlacePages();
            } else {
                UpdateScrollBars(true);
            }
        } else {
            UpdateScrollBars(true);
        }
        const PageRecord& record = m_pages[page];
        const unsigned row = RowStart(page);
        const int64_t top = m_singleRow ? m_pages[row].rowTop : record.y;
        const int64_t above = m_singleRow && row == 0 ? preferences.GetVerticalMargin() : preferences.GetPageGap();
        y = std::max<int64_t>(0, top - above);
    }
    const PageRecord& record = m_pages[page];
    const int64_t left = page == RowStart(page) ? preferences.GetHorizontalMargin() : preferences.GetPageGap();
    const int64_t x = std::max<int64_t>(0, record.x - left);
    ScrollTo(x, y);
    m_repaint = true;
    if (m_pageCount > 0) PushHistory();
    Repaint();
}

// A page already in view becomes current without scrolling; another one is scrolled to through
// SetCurrentPage. An index past the last page, such as kNoPage, is stored without touching the
// current page.
void CLayoutManager::SetActivePage(unsigned page) {
    if (m_pageCount == 0 || page == m_activePage) return;
    if (page != m_currentPage && page < m_pageCount) {
        if (IsVisible(page)) {
            ChangeCurrentPage(page);
            PushHistory();
        } else {
            SetCurrentPage(page);
        }
    }
    // Set last, because ChangeCurrentPage resets it to kNoPage.
    m_activePage = page;
}

void CLayoutManager::SetZoom(double zoom) {
    const double clamped = ClampZoom(zoom);
    m_zoomMode = kZoomCustom;
    UpdateLayoutParameters();
    if (SameZoom(clamped, m_zoom)) return;
    ApplyZoom(clamped);
}

// Custom keeps the present zoom. Other modes place pages if their zoom differs from the present
// one, so going from custom at 1.0 to actual size changes the mode alone.
void CLayoutManager::SetZoomMode(int mode) {
    if (mode == m_zoomMode) return;
    m_zoomMode = mode;
    UpdateLayoutParameters();
    if (mode == kZoomCustom) return;
    double aim = m_zoom;
    if (mode == kZoomActualSize)
        aim = 1.0;
    else if (m_fitMode && m_pageCount > 0)
        aim = FitZoom();
    if (!SameZoom(aim, m_zoom)) ApplyZoom(aim);
}

void CLayoutManager::SetLayoutMode(int mode) {
    if (mode == m_layoutMode) return;
    m_layoutMode = mode;
    UpdateLayoutParameters();
    if (m_pageCount == 0) return;
    if (m_fitMode) m_zoom = FitZoom();
    ApplyZoom(m_zoom);
}

// Accepts 1 to 100 and throws otherwise, before anything is stored. In another layout the number
// is just kept, and no page moves.
void CLayoutManager::SetColumns(int columns) {
    if (columns < 1 || columns > kMostColumns) throw IExceptionOutOfRange();
    if (columns == m_columnsSetting) return;
    m_columnsSetting = columns;
    if (m_layoutMode != kLayoutColumns) return;
    UpdateLayoutParameters();
    if (m_pageCount == 0) return;
    if (m_fitMode) m_zoom = FitZoom();
    ApplyZoom(m_zoom);
}

void CLayoutManager::SetFirstPageAlone(bool alone) {
    if (alone == m_firstPageAlone) return;
    m_firstPageAlone = alone;
    if (m_pageCount > 0 && m_columns > 1) ApplyZoom(m_zoom);
}

// A turn from 0 to 180 keeps each page's box the same size, so a repaint is enough and no history
// is recorded. From 0 to 90 width and height change places, which needs a new fit and placement.
void CLayoutManager::SetRotation(int degrees) {
    if (degrees == m_rotation) return;
    const bool wasQuarterTurn = m_quarterTurn;
    m_rotation = degrees;
    UpdateLayoutParameters();
    if (m_pageCount == 0) return;
    if (wasQuarterTurn == m_quarterTurn) {
        Repaint();
        return;
    }
    if (m_fitMode) m_zoom = FitZoom();
    ApplyZoom(m_zoom);
}

// The window object is made on first use and kept after its window is destroyed, so the pointer
// alone does not tell whether full screen is showing; IsWindow does.
void CLayoutManager::SetFullScreen(bool fullScreen) {
    m_fullScreen = fullScreen;
    if (!fullScreen) {
        if (m_fullScreenWindow && m_fullScreenWindow->IsWindow()) m_fullScreenWindow->DestroyWindow();
        return;
    }
    if (!m_fullScreenWindow) m_fullScreenWindow = std::make_unique<CFSWindowManager>();
    m_fullScreenWindow->Show(GetWindowHandle(), this);
}

void CLayoutManager::SetScrollX(unsigned x) {
    x = std::min(x, m_maxX);
    if (x == m_scrollX) return;
    const unsigned page = PageAtPosition(x, m_scrollY, false);
    ScrollTo(x, m_scrollY);
    if (page != m_currentPage && m_pageCount > 0) {
        ChangeCurrentPage(page);
        PushHistory();
    }
}

// The current page follows the scroll position, so PageAtPosition is asked about the new y before
// the view moves. In a fit mode a page that needs another zoom has the pages placed afresh, and
// the method returns early because the old y no longer suits the new zoom. A y beyond m_maxY is
// ignored.
void CLayoutManager::SetScrollY(unsigned y) {
    if (y == m_scrollY || y > m_maxY) return;
    const unsigned page = PageAtPosition(m_scrollX, y, true);
    if (page != m_currentPage) {
        ChangeCurrentPage(page);
        m_hasPosition = false;
        m_pendingCallback = kCallbackNone;
        if (m_fitMode) {
            const double fit = FitZoom();
            if (!SameZoom(fit, m_zoom)) {
                // The place in the new page stays at the view's corner at the new zoom.
                m_scrollY = y;
                KeepPositionInPage(m_scrollX, y);
                m_hasPosition = true;
                m_zoom = fit;
                PlacePages();
                PushHistory();
                Repaint();
                return;
            }
        }
        UpdateScrollBars(true);
        PushHistory();
    }
    m_repaint = true;
    ScrollTo(m_scrollX, y);
}

IPrintManager* CLayoutManager::GetPrintManager() {
    if (!m_print) m_print = std::make_unique<CPrintManager>(this);
    return m_print.get();
}

// SetDocument destroys this object, so a pointer obtained here must not be used after another
// document is set; the next call makes a new one.
IFindManager* CLayoutManager::GetFindManager() {
    if (!m_find) m_find = std::make_unique<CFindManager>(this);
    return m_find.get();
}

ICacheManager* CLayoutManager::GetCacheManager() {
    return m_cache.get();
}

ILayoutTools* CLayoutManager::GetLayoutTools() {
    return m_tools.get();
}

// The object is not owned and must outlive its use here; null goes back to the built-in defaults.
// Steps, resolution and colours take effect at the next PreferencesChanged.
ILayoutPreferences* CLayoutManager::SetPreferences(ILayoutPreferences* preferences) {
    m_preferences = preferences ? preferences : m_defaultPreferences.get();
    return m_preferences;
}

void CLayoutManager::PreferencesChanged() {
    ILayoutPreferences& preferences = *m_preferences;
    m_lineStepX = preferences.GetHorizontalLineStep();
    m_lineStepY = preferences.GetVerticalLineStep();
    m_pageStepX = preferences.GetHorizontalPageStep();
    m_pageStepY = preferences.GetVerticalPageStep();
    // Pixels per point: 96 gives 96 / 72 = 1.333 and 144 gives 2. A resolution of 0 leaves the
    // earlier factor in place.
    const double factor = static_cast<double>(static_cast<unsigned>(preferences.GetResolution())) / kPointsPerInch;
    if (!SameZoom(factor, m_pixelFactor) && factor > 0) {
        m_pixelFactor = factor;
        UpdateLayoutParameters();
        if (m_fitMode && m_pageCount > 0) m_zoom = FitZoom();
        if (!m_pages.empty()) PlacePages();
    }
    if (m_documents) {
        // The opacity replaces the colour's alpha byte: 128 with 0x3366CC gives 0x803366CC.
        m_documents->SetSelectionColor((OpaqueArgb(preferences.GetSelectionColor()) & 0xFFFFFF) |
                                       (static_cast<uint32_t>(preferences.GetSelectionOpacity() & 0xFF) << 24));
        m_documents->SetPageColor(OpaqueArgb(preferences.GetPageColor()));
    }
    Repaint();
}

// A fit mode refits to the new client; if the zoom holds, the scroll bars are updated without
// placing pages. No history is recorded.
void CLayoutManager::Resize(int width, int height) {
    if (width == m_clientWidth && height == m_clientHeight) return;
    m_clientWidth = width;
    m_clientHeight = height;
    if (m_pageCount > 0) {
        if (m_fitMode) {
            const double fit = FitZoom();
            if (!SameZoom(fit, m_zoom)) {
                m_zoom = fit;
                PlacePages();
                Repaint();
                return;
            }
        }
        UpdateScrollBars(true);
    }
    Repaint();
}

// Rebuilds what depends on the document's page list, so it is needed after pages are added,
// removed or resized. Without a document it stops after clearing the cache.
void CLayoutManager::Refresh() {
    if (m_cache) m_cache->Clear();
    if (!m_documents) return;
    m_pageCount = m_documents->GetPageCount();
    m_pages.assign(m_pageCount, PageRecord{});
    m_widestPage = m_tallestPage = 0;
    m_sameSize = true;
    for (unsigned i = 0; i < m_pageCount; ++i) {
        const PageGeometry geometry = m_documents->GetPageGeometry(i);
        double width = geometry.width * geometry.userUnit;
        double height = geometry.height * geometry.userUnit;
        // Sizes are kept as the page is displayed: 612 by 792 with a user unit of 2 and a rotation
        // of 90 becomes 1584 wide and 1224 high.
        if (NormalizeDegrees(geometry.rotation) % 180 != 0) std::swap(width, height);
        PageRecord& record = m_pages[i];
        record.widthPoints = width;
        record.heightPoints = height;
        if (width > m_pages[m_widestPage].widthPoints) m_widestPage = i;
        if (height > m_pages[m_tallestPage].heightPoints) m_tallestPage = i;
        // Comparing neighbours is enough: if no pair differs, all pages have one size.
        if (i > 0 && (width != m_pages[i - 1].widthPoints || height != m_pages[i - 1].heightPoints)) m_sameSize = false;
    }
    if (m_currentPage >= m_pageCount) {
        if (m_currentPage != 0) {
            const unsigned old = m_currentPage;
            m_currentPage = 0;
            m_activePage = kNoPage;
            FirePageEvent(old, kEventPageClose);
            FirePageEvent(0, kEventPageOpen);
        }
        m_scrollX = m_scrollY = 0;
    }
    UpdateLayoutParameters();
    if (m_fitMode) m_zoom = FitZoom();
    PlacePages();
    m_repaint = true;
    m_justRefreshed = true;
    // Old records may name pages that are gone or have other sizes, so history starts again with
    // this one view and Navigate has nowhere to go back to.
    m_history.clear();
    m_historyIndex = -1;
    PushHistory();
    m_documents->ClearFocus();
    if (m_window) m_window->Invalidate();
}

// The old document's close events go out first, page before document, while its manager still
// exists. The new one's open events come last, document before page, once Refresh has filled the
// page list. Null closes the document and leaves the view empty.
bool CLayoutManager::SetDocument(IDocument* document) {
    if (m_documents) {
        FirePageEvent(m_currentPage, kEventPageClose);
        m_documents->FireDocumentEvent(kEventDocumentClose);
    }
    if (m_input) m_input->ResetFocusState();
    m_find.reset();
    m_pageCount = 0;
    if (!document) {
        m_cache.reset();
        m_documents.reset();
        m_pages.clear();
        m_currentPage = kNoPage;
        UpdateScrollBars(true);
        // The full-screen window draws through the cache that has just gone.
        if (m_fullScreenWindow && m_fullScreenWindow->IsWindow()) m_fullScreenWindow->DestroyWindow();
        return m_window && m_window->Invalidate();
    }
    // The cache draws through the document manager: the old cache goes first. The old manager goes before the new
    // one is made, as it takes its event handler off the document, which may be the same one shown again.
    m_cache.reset();
    m_documents.reset();
    m_documents = std::make_unique<CDocumentManager>(document, m_input ? m_input->AsEventHandler() : nullptr);
    m_documents->SetWindow(GetWindowHandle());
    m_documents->SetLayoutManager(this);
    PreferencesChanged();
    m_cache = std::make_unique<CCacheManager>(m_documents.get());
    // Set directly, since ChangeCurrentPage could fire page events before the document's open
    // event.
    m_currentPage = 0;
    m_activePage = kNoPage;
    m_scrollX = m_scrollY = 0;
    Refresh();
    if (m_fullScreenWindow && m_fullScreenWindow->IsWindow()) m_fullScreenWindow->Rebind(this);
    bool fired = m_documents->FireDocumentEvent(kEventDocumentOpen);
    if (m_layoutMode == kLayoutSinglePage) fired = m_documents->FirePageEvent(0, kEventPageOpen);
    return fired;
}

void CLayoutManager::SetPublicDocument(MV_PDF_LIB::IDocument* document) {
    PDFQUORVEL::IDocument* engine = document ? document->GetEngineDocument(0) : nullptr;
    SetDocument(engine ? engine->GetPages() : nullptr);
}

void CLayoutManager::OpenLink(const wchar_t* target) {
    if (!target || !*target) return;
    ShellExecuteW(nullptr, L"open", target, nullptr, nullptr, SW_SHOWNORMAL);
}

// The corners come in public coordinates and are converted into the page space ShowDestination
// works in, on a copy that leaves the caller's struct untouched. Code and zoom pass through as
// given.
void CLayoutManager::ShowRect(const ViewDestination* destination) {
    if (!destination) throw IExceptionBadPtr();
    if (destination->page >= m_pageCount || !m_documents) throw IExceptionOutOfRange();
    ViewDestination inPageSpace = *destination;
    const PDF_Point first = m_documents->PublicToPage(destination->page, {destination->left, destination->top});
    const PDF_Point second = m_documents->PublicToPage(destination->page, {destination->right, destination->bottom});
    inPageSpace.left = first.x;
    inPageSpace.top = first.y;
    inPageSpace.right = second.x;
    inPageSpace.bottom = second.y;
    ShowDestination(inPageSpace, true);
}

void CLayoutManager::ShowObject(unsigned page, MV_PDF_LIB::IAnnotation* annotation) {
    if (page >= m_pageCount) throw IExceptionOutOfRange();
    if (!annotation) throw IExceptionBadPtr();
    const PDF_Rect rect = annotation->GetRect();
    // A zoom of 0 keeps the present one, and kViewXYZ uses just the left and top, so that corner
    // of the annotation is brought to the view's corner.
    const ViewDestination destination{page, kViewXYZ, 0, rect.left, rect.top, rect.right, rect.bottom};
    ShowRect(&destination);
}

void CLayoutManager::ShowPage(unsigned page) {
    if (page >= m_pageCount || !m_documents) throw IExceptionOutOfRange();
    const PDF_Point corner = m_documents->GetTopLeftPoint(page);
    // Passing m_zoom makes ShowDestination find no zoom change, so the zoom and its mode stay. The
    // corner is already in page space and skips ShowRect's conversion.
    ShowDestination({page, kViewXYZ, m_zoom, corner.x, corner.y, 0, 0}, true);
}

// The page's client rectangle supplies the offset, so the matrix maps page space straight to
// client pixels. On false the matrix is left alone.
bool CLayoutManager::GetPageMatrix(unsigned page, Gdiplus::Matrix& matrix) const {
    RECT rect;
    if (!m_documents || !GetPageClientRect(page, rect)) return false;
    m_documents->BuildPageMatrix({static_cast<double>(rect.left), static_cast<double>(rect.top)}, page, m_rotation,
                                 matrix, GetScale());
    return true;
}

// The two values are read as x and y in public coordinates and replaced by client pixels; on false
// they are unchanged.
bool CLayoutManager::PageToDevice(unsigned page, double* point) {
    if (!point || !m_documents) return false;
    Gdiplus::Matrix matrix;
    if (!GetPageMatrix(page, matrix)) return false;
    const PDF_Point inPage = m_documents->PublicToPage(page, {point[0], point[1]});
    Gdiplus::PointF mapped(static_cast<Gdiplus::REAL>(inPage.x), static_cast<Gdiplus::REAL>(inPage.y));
    matrix.TransformPoints(&mapped, 1);
    point[0] = mapped.X;
    point[1] = mapped.Y;
    return true;
}

bool CLayoutManager::ClientToPage(POINT point, unsigned& page, PDF_Point& pagePoint) {
    return LocateClientPoint(PDF_Point{static_cast<double>(point.x), static_cast<double>(point.y)}, page, pagePoint);
}

bool CLayoutManager::LocateClientPoint(PDF_Point point, unsigned& page, PDF_Point& pagePoint) {
    // No client area reaches this far; farther points, and points that are no numbers, are on no page.
    constexpr double kFarthest = 1e9;
    // Written so that NaN fails the test too. The bound also keeps the floored values below within
    // the range of LONG.
    if (!(std::abs(point.x) < kFarthest && std::abs(point.y) < kFarthest)) return false;
    // The page is the one whose pixels hold the point; the point itself is mapped with its fraction.
    const POINT pixel{static_cast<LONG>(std::floor(point.x)), static_cast<LONG>(std::floor(point.y))};
    for (unsigned q = GetFirstVisiblePage(); q < m_pageCount; q = GetNextVisiblePage(q)) {
        RECT rect;
        // PtInRect leaves out the right and bottom edges, so where two page rectangles touch, the
        // shared edge belongs to one of them.
        if (!GetPageClientRect(q, rect) || !PtInRect(&rect, pixel)) continue;
        Gdiplus::Matrix matrix;
        GetPageMatrix(q, matrix);
        if (matrix.Invert() != Gdiplus::Ok) return false;
        Gdiplus::PointF mapped(static_cast<Gdiplus::REAL>(point.x), static_cast<Gdiplus::REAL>(point.y));
        matrix.TransformPoints(&mapped, 1);
        page = q;
        pagePoint = {mapped.X, mapped.Y};
        return true;
    }
    return false;
}

// Both values stay as they were when the point is on no visible page.
void CLayoutManager::DeviceToPage(unsigned page, double* point) {
    if (!point || !m_documents) return;
    unsigned found = kNoPage;
    PDF_Point inPage{};
    if (!LocateClientPoint(PDF_Point{point[0], point[1]}, found, inPage)) return;
    const PDF_Point result = m_documents->PageToPublic(page, inPage);
    point[0] = result.x;
    point[1] = result.y;
}

}  // namespace MV_PDF_LIB::QuickViewer
