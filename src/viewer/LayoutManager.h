#pragma once

#include <mvpdf/viewer/Input.h>
#include <mvpdf/viewer/Layout.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Windows.h"
#include "viewer/ViewerTypes.h"

namespace MV_PDF_LIB::QuickViewer {

class CCacheManager;
class CDocumentManager;
class CFindManager;
class CFSWindowManager;
class CInputManager;
class CLayoutPreferences;
class CLayoutTools;
class CPrintManager;
class CWindowManager;

/// Scroll commands: the scroll bar's codes and the viewer's own.
enum ScrollCode : int {
    kScrollLineUp = SB_LINEUP,
    kScrollLineDown = SB_LINEDOWN,
    kScrollPageUp = SB_PAGEUP,
    kScrollPageDown = SB_PAGEDOWN,
    kScrollThumbPosition = SB_THUMBPOSITION,
    kScrollThumbTrack = SB_THUMBTRACK,
    kScrollTop = SB_TOP,
    kScrollBottom = SB_BOTTOM,
    kScrollEnd = SB_ENDSCROLL,
    kScrollWheelDown = 9,
    kScrollWheelUp = 10,
    /// By the position argument, as an amount.
    kScrollByDown = 21,
    kScrollByUp = 22,
};

/// The largest scroll position and surface size: what a scroll bar and a GDI coordinate can hold.
inline constexpr int64_t kLargestPosition = 0x7FFFFFFF;

/// The view of the shown document: the placement of its pages on a surface of pixels, the scroll position,
/// destinations, history and painting; owner of the viewer's other objects.
class CLayoutManager final : public ILayoutManager {
public:
    /// `scrollBarSize` is the room a scroll bar that may appear takes, 0 where bars are fixed or absent.
    CLayoutManager(CWindowManager* window, int scrollBarSize);
    ~CLayoutManager();
    CLayoutManager(const CLayoutManager&) = delete;
    CLayoutManager& operator=(const CLayoutManager&) = delete;

    void SetInputManager(CInputManager* input) { m_input = input; }

    // ILayoutManager
    unsigned GetCurrentPage() override { return m_currentPage; }
    void SetCurrentPage(unsigned page) override;
    unsigned GetActivePage() override { return m_activePage; }
    void SetActivePage(unsigned page) override;
    double GetZoom() override { return m_zoom; }
    void SetZoom(double zoom) override;
    int GetZoomMode() override { return m_zoomMode; }
    void SetZoomMode(int mode) override;
    int GetLayoutMode() override { return m_layoutMode; }
    void SetLayoutMode(int mode) override;
    int GetColumns() override { return m_columnsSetting; }
    void SetColumns(int columns) override;
    bool GetFirstPageAlone() override { return m_firstPageAlone; }
    void SetFirstPageAlone(bool alone) override;
    int GetRotation() override { return m_rotation; }
    void SetRotation(int degrees) override;
    bool IsFullScreen() override { return m_fullScreen; }
    void SetFullScreen(bool fullScreen) override;
    int GetToolMode() override { return m_toolMode; }
    void SetToolMode(int mode) override { m_toolMode = mode; }
    bool GetNoPaintCopy() override { return m_noPaintCopy; }
    void SetNoPaintCopy(bool noCopy) override { m_noPaintCopy = noCopy; }
    unsigned GetScrollX() override { return m_scrollX; }
    void SetScrollX(unsigned x) override;
    unsigned GetScrollY() override { return m_scrollY; }
    void SetScrollY(unsigned y) override;
    unsigned GetMaxScrollX() override { return m_maxX; }
    unsigned GetMaxScrollY() override { return m_maxY; }
    IPrintManager* GetPrintManager() override;
    IFindManager* GetFindManager() override;
    ICacheManager* GetCacheManager() override;
    ILayoutTools* GetLayoutTools() override;
    ILayoutPreferences* GetPreferences() override { return m_preferences; }
    ILayoutPreferences* SetPreferences(ILayoutPreferences* preferences) override;
    bool SetDocument(IDocument* document) override;
    void SetPublicDocument(MV_PDF_LIB::IDocument* document) override;
    void CloseDocument() override { SetDocument(nullptr); }
    void Refresh() override;
    void PreferencesChanged() override;
    void OpenLink(const wchar_t* target) override;
    void ShowRect(const ViewDestination* destination) override;
    void ShowObject(unsigned page, MV_PDF_LIB::IAnnotation* annotation) override;
    void ShowPage(unsigned page) override;
    bool Navigate(int command) override;
    unsigned GetFirstVisiblePage() override;
    unsigned GetNextVisiblePage(unsigned page) override;
    bool PageToDevice(unsigned page, double* point) override;
    void DeviceToPage(unsigned page, double* point) override;

    // For the other objects of the viewer.
    CDocumentManager* GetDocumentManager() const { return m_documents.get(); }
    CCacheManager* GetCache() const { return m_cache.get(); }
    CLayoutTools* GetTools() const { return m_tools.get(); }
    CInputManager* GetInputManager() const { return m_input; }
    CWindowManager* GetWindow() const { return m_window; }
    HWND GetWindowHandle() const;
    ILayoutCallback* GetLayoutCallback() const { return m_layoutCallback; }
    void SetLayoutCallback(ILayoutCallback* callback) { m_layoutCallback = callback; }
    /// Zoom times the pixel factor: screen pixels per point.
    double GetScale() const { return m_zoom * m_pixelFactor; }
    unsigned GetPageCount() const { return m_pageCount; }

    /// The window's client size changed.
    void Resize(int width, int height);
    /// The new position after a scroll command; the position is applied too.
    unsigned ScrollCommand(unsigned position, int code, bool vertical);
    /// A destination in page space. A coordinate of `nulls` keeps what the view shows on that axis.
    void ShowDestination(const ViewDestination& destination, bool pushHistory,
                         PDF::DOM::Actions::NullCoordinates nulls = {});
    /// The page's rectangle in client pixels; false for a page that is not laid out.
    bool GetPageClientRect(unsigned page, RECT& rect) const;
    /// The page under a client point, and the point in page space; false when no visible page is there.
    bool ClientToPage(POINT point, unsigned& page, PDF_Point& pagePoint);
    /// The page's transform from page space to client pixels; false when it is not laid out.
    bool GetPageMatrix(unsigned page, Gdiplus::Matrix& matrix) const;
    void Repaint();
    void DropCachedPage(unsigned page);
    /// Marks the next layout change as made by scrolling.
    void MarkScrolling() { m_pendingCallback = kCallbackScrolled; }

    // Painting; the input manager calls these from its Paint.
    /// The pages into a back buffer whose pixels are `bits`, reusing the last painting while nothing changed.
    void PaintBackBuffer(HDC dc, void* bits, size_t bytes);
    /// Straight onto the window, before the back buffer: the background while there is nothing to show.
    void PaintWindow(HDC dc);
    /// Where a page to be shown is not in the cache yet, paints the pages' backgrounds, frames and shadows onto
    /// the window and answers true: the window is then painted again, so that the page's colour shows while the
    /// page is drawn. False where the pages are painted at once.
    bool PaintPlaceholders(HDC dc);

private:
    struct PageRecord {
        double widthPoints = 0;
        double heightPoints = 0;
        int64_t width = 0;
        int64_t height = 0;
        int64_t x = 0;
        int64_t y = 0;
        int64_t rowWidth = 0;
        int64_t rowHeight = 0;
        int64_t rowTop = 0;
    };
    struct ViewRecord {
        unsigned page = 0;
        double zoom = 1;
        int zoomMode = 0;
        int layoutMode = 1;
        bool firstPageAlone = false;
        int rotation = 0;
        double positionX = 0;
        double positionY = 0;
        bool hasPosition = false;
    };
    enum PendingCallback { kCallbackChanged = 0, kCallbackScrolled = 1, kCallbackNone = 2 };

    // LayoutManager.cpp
    void ChangeCurrentPage(unsigned page);
    void PushHistory();
    void RestoreView(const ViewRecord& view);
    void ApplyZoom(double zoom);
    void FirePageEvent(unsigned page, uint32_t type);

    // LayoutDestinations.cpp
    /// A FitR destination: the zoom that shows the rectangle whole, and the rectangle in the middle of the window.
    void ShowFitRectangle(const ViewDestination& destination);
    /// Scrolls as little as brings the rectangle into view, or centres it.
    void ShowRectangleInView(const ViewDestination& destination);
    /// The page-space point at the view's corner that shows the page's top-left corner.
    std::optional<PDF_Point> ViewCornerInPage(unsigned page) const;

    // LayoutPlacement.cpp
    void UpdateLayoutParameters();
    void PlacePages();
    /// The margins around the pages and the gap between them, in pixels.
    struct Spacing {
        int64_t horizontal = 0;
        int64_t vertical = 0;
        int64_t gap = 0;
    };
    void PlaceGrid(const Spacing& spacing);
    /// Rows whose pages are centred on the row's tallest; `cell` is the width of a column.
    void PlaceRows(int64_t cell, const Spacing& spacing);
    double FitZoom() const;
    void UpdateScrollBars(bool keepPosition);
    /// In single-row layouts: the virtual top of every row and the vertical maximum, for the window's height.
    void PlaceVirtualRows();
    void ScrollTo(int64_t x, int64_t y);
    /// Keeps the view's corner at (x, y) as a place in the current page, which must be laid out.
    void KeepPositionInPage(int64_t x, int64_t y);
    /// As ClientToPage, for a client point between pixels.
    bool LocateClientPoint(PDF_Point point, unsigned& page, PDF_Point& pagePoint);
    unsigned PageAtPosition(int64_t x, int64_t y, bool rowSearch) const;
    unsigned RowStart(unsigned page) const;
    unsigned NextRowStart(unsigned rowStart) const;
    unsigned PreviousRowStart(unsigned rowStart) const;
    unsigned FirstVisibleFrom(unsigned page);
    bool IsVisible(unsigned page) const;
    int64_t RowOverflow(unsigned rowStart) const;
    int64_t CentringX() const;
    int64_t CentringY() const;
    int64_t LaidOutWidth() const;
    int64_t LaidOutHeight() const;
    void SetScrollBar(int bar, int64_t page, int64_t maximum);
    void NotifyLayoutCallback();

    // LayoutPainting.cpp
    bool PaintPages(HDC dc);
    void FillBackground(HDC dc);

    CWindowManager* m_window;
    CInputManager* m_input = nullptr;
    int m_scrollBarSize;

    // The view.
    unsigned m_currentPage = 0;
    unsigned m_activePage = kNoPage;
    double m_zoom = 1;
    int m_zoomMode = kZoomCustom;
    int m_layoutMode = kLayoutOneColumn;
    int m_columnsSetting = 4;
    bool m_firstPageAlone = false;
    int m_rotation = 0;
    bool m_fullScreen = false;
    bool m_noPaintCopy = false;
    int m_toolMode = kToolNone;
    int m_lineStepX = 20;
    int m_lineStepY = 20;
    int m_pageStepX = 300;
    int m_pageStepY = 300;

    // The placement.
    int64_t m_totalWidth = 0;
    int64_t m_totalHeight = 0;
    unsigned m_widestPage = 0;
    unsigned m_tallestPage = 0;
    unsigned m_pageCount = 0;
    bool m_sameSize = true;
    unsigned m_columns = 1;
    bool m_singleRow = false;
    bool m_fitMode = false;
    bool m_quarterTurn = false;
    double m_pixelFactor = 1;
    std::vector<PageRecord> m_pages;
    /// The client height that the single-row layout's virtual row tops were placed for.
    static constexpr int kRowsNotPlaced = -1;
    int m_virtualRowsHeight = kRowsNotPlaced;
    unsigned m_virtualMaxY = 0;

    // The window.
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    unsigned m_maxX = 0;
    unsigned m_maxY = 0;
    unsigned m_scrollX = 0;
    unsigned m_scrollY = 0;
    bool m_repaint = true;
    bool m_justRefreshed = false;
    /// The placeholders of the pages were painted, and the pages themselves are to come with the next paint.
    bool m_placeholdersShown = false;
    double m_positionX = 0;
    double m_positionY = 0;
    bool m_hasPosition = false;
    PendingCallback m_pendingCallback = kCallbackChanged;
    ILayoutCallback* m_layoutCallback = nullptr;

    std::vector<ViewRecord> m_history;
    int m_historyIndex = -1;
    std::vector<uint8_t> m_paintedCopy;

    std::unique_ptr<CLayoutPreferences> m_defaultPreferences;
    ILayoutPreferences* m_preferences;
    std::unique_ptr<CLayoutTools> m_tools;
    std::unique_ptr<CDocumentManager> m_documents;
    std::unique_ptr<CCacheManager> m_cache;
    std::unique_ptr<CFindManager> m_find;
    std::unique_ptr<CPrintManager> m_print;
    std::unique_ptr<CFSWindowManager> m_fullScreenWindow;
};

}  // namespace MV_PDF_LIB::QuickViewer
