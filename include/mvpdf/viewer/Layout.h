#pragma once

#include <mvpdf/Geometry.h>
#include <mvpdf/viewer/Cache.h>
#include <mvpdf/viewer/Find.h>
#include <mvpdf/viewer/Preferences.h>
#include <mvpdf/viewer/Print.h>
#include <mvpdf/viewer/Tools.h>

namespace MV_PDF_LIB {
struct IAnnotation;
struct IDocument;
}  // namespace MV_PDF_LIB

namespace MV_PDF_LIB::QuickViewer {

struct IDocument;

/// The page index that stands for no page.
inline constexpr unsigned kNoPage = 0x10000000;

/// How the pages are arranged. The single-row modes show one row at a time.
enum LayoutMode : int {
    kLayoutSinglePage = 0,
    kLayoutOneColumn = 1,
    kLayoutTwoPages = 2,
    kLayoutTwoColumns = 3,
    kLayoutFourColumns = 4,
    kLayoutThreeColumns = 5,
    /// SetColumns columns; at most 4 unless all pages have the same size.
    kLayoutColumns = 6,
};

/// How the zoom is chosen: as set, 100 percent, or to fit the window.
enum ZoomMode : int {
    kZoomCustom = 0,
    kZoomActualSize = 1,
    kZoomFitPage = 2,
    kZoomFitWidth = 3,
    kZoomFitHeight = 4,
};

/// What the left mouse button does.
enum ToolMode : int {
    kToolNone = 0,
    kToolSelectText = 1,
    kToolSelectPicture = 2,
    kToolHand = 3,
    kToolZoomIn = 4,
    kToolZoomOut = 5,
    /// Dragging up zooms in, dragging down zooms out.
    kToolDynamicZoom = 6,
    /// The rectangle dragged is reported to the input callback.
    kToolDragRectangle = 100,
};

/// How ViewDestination::code brings the view to a page: the fit codes of PDF destinations and two more.
enum ViewCode : int {
    kViewXYZ = 0,
    kViewFit = 1,
    kViewFitH = 3,
    kViewFitV = 4,
    kViewFitR = 5,
    kViewFitB = 6,
    kViewFitBH = 7,
    kViewFitBV = 8,
    /// Scrolls as little as makes the rectangle visible.
    kViewMakeVisible = 100,
    kViewCenter = 101,
};

/// A view of a page for ShowRect. Coordinates are in the page's top-left coordinates; zoom 0 keeps the zoom.
struct ViewDestination {
    /// The page, counted from 0; a ViewCode; the zoom, 1 for 100 percent; and the rectangle or point that the code
    /// uses.
    unsigned page;
    int code;
    double zoom;
    double left;
    double top;
    double right;
    double bottom;
};

/// What Navigate is asked.
enum NavigateCommand : int {
    kCanGoBack = 0,
    kCanGoForward = 1,
    kGoBack = 2,
    kGoForward = 3,
};

/// The view of the shown document: layout, zoom, scrolling, history, and the managers of the viewer.
/// Page points are in the page's top-left coordinates (points from the crop box's top-left corner, y down).
struct ILayoutManager {
    /// The page at the top of the view, counted from 0.
    virtual unsigned GetCurrentPage() = 0;
    /// Scrolls to the page; nothing for a page not below the page count.
    virtual void SetCurrentPage(unsigned page) = 0;
    /// The page that the host made active, which stands for its row; kNoPage for none. SetActivePage scrolls to a
    /// page that is not visible.
    virtual unsigned GetActivePage() = 0;
    virtual void SetActivePage(unsigned page) = 0;
    /// 1 is 100 percent.
    virtual double GetZoom() = 0;
    /// Clamped to 0.001 to 20; makes the zoom mode kZoomCustom.
    virtual void SetZoom(double zoom) = 0;
    /// A ZoomMode; a fit mode zooms again whenever the layout or the window changes.
    virtual int GetZoomMode() = 0;
    virtual void SetZoomMode(int mode) = 0;
    /// A LayoutMode.
    virtual int GetLayoutMode() = 0;
    virtual void SetLayoutMode(int mode) = 0;
    /// The columns of kLayoutColumns.
    virtual int GetColumns() = 0;
    /// 1 to 100, else IExceptionOutOfRange; counts in kLayoutColumns only.
    virtual void SetColumns(int columns) = 0;
    /// Whether the first page has a row of its own in layouts of several columns, as a book's cover.
    virtual bool GetFirstPageAlone() = 0;
    virtual void SetFirstPageAlone(bool alone) = 0;
    /// Degrees clockwise, a multiple of 90.
    /// How the view turns every page, as well as its own rotation.
    virtual int GetRotation() = 0;
    virtual void SetRotation(int degrees) = 0;
    /// Whether the pages are shown in a full-screen window of their own; false closes it.
    virtual bool IsFullScreen() = 0;
    virtual void SetFullScreen(bool fullScreen) = 0;
    /// A ToolMode.
    virtual int GetToolMode() = 0;
    virtual void SetToolMode(int mode) = 0;
    virtual bool GetNoPaintCopy() = 0;
    /// True paints the pages at every paint, keeping no copy of them.
    virtual void SetNoPaintCopy(bool noCopy) = 0;
    /// The scroll position, in pixels from the top-left corner of the laid-out pages, and its greatest values;
    /// SetScrollX clamps, SetScrollY ignores a value past the greatest.
    virtual unsigned GetScrollX() = 0;
    virtual void SetScrollX(unsigned x) = 0;
    virtual unsigned GetScrollY() = 0;
    virtual void SetScrollY(unsigned y) = 0;
    virtual unsigned GetMaxScrollX() = 0;
    virtual unsigned GetMaxScrollY() = 0;
    /// Made on first use.
    virtual IPrintManager* GetPrintManager() = 0;
    /// Made anew for each document.
    virtual IFindManager* GetFindManager() = 0;
    /// Null while no document is shown.
    virtual ICacheManager* GetCacheManager() = 0;
    /// The viewer's tools; and the preferences it uses, its own until SetPreferences.
    virtual ILayoutTools* GetLayoutTools() = 0;
    virtual ILayoutPreferences* GetPreferences() = 0;
    /// Borrows the host's preferences; null returns to the viewer's own. Call PreferencesChanged afterwards.
    virtual ILayoutPreferences* SetPreferences(ILayoutPreferences* preferences) = 0;
    /// Shows the document, which the viewer borrows until the next one; null closes it. True when the
    /// document's open event could be fired.
    virtual bool SetDocument(IDocument* document) = 0;
    /// As SetDocument, for a document of the public interfaces; null closes.
    virtual void SetPublicDocument(MV_PDF_LIB::IDocument* document) = 0;
    /// As SetDocument(nullptr).
    virtual void CloseDocument() = 0;
    /// Measures the pages again, after the document changed.
    virtual void Refresh() = 0;
    /// Reads the preferences again: steps, resolution, selection and page colours.
    virtual void PreferencesChanged() = 0;
    /// Opens the target with the shell. The viewer itself follows only http, https and mailto links of a
    /// document; this operation opens whatever the host gives it.
    virtual void OpenLink(const wchar_t* target) = 0;
    /// Brings the view to the destination. Raises IExceptionBadPtr for null, IExceptionOutOfRange for a page
    /// not below the page count.
    virtual void ShowRect(const ViewDestination* destination) = 0;
    /// Scrolls the top-left corner of the annotation's rectangle (as its GetRect answers it) to the window's.
    /// Raises IExceptionOutOfRange for a bad page and IExceptionBadPtr for null.
    virtual void ShowObject(unsigned page, MV_PDF_LIB::IAnnotation* annotation) = 0;
    /// Scrolls the page's top-left corner to the window's at the present zoom; errors as ShowRect.
    virtual void ShowPage(unsigned page) = 0;
    /// A NavigateCommand; true when there was a view to ask for or go to.
    virtual bool Navigate(int command) = 0;
    /// kNoPage when none.
    virtual unsigned GetFirstVisiblePage() = 0;
    /// The next visible page after `page`; 0xFFFFFFFF asks from page 0 on.
    virtual unsigned GetNextVisiblePage(unsigned page) = 0;
    /// Page point to client pixels in place; false when the page is not laid out.
    virtual bool PageToDevice(unsigned page, double* point) = 0;
    /// Client pixels to a page point in place; unchanged when no visible page lies under it.
    virtual void DeviceToPage(unsigned page, double* point) = 0;

protected:
    ~ILayoutManager() = default;
};

}  // namespace MV_PDF_LIB::QuickViewer
