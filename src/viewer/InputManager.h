#pragma once

#include <mvpdf/viewer/Input.h>

#include <memory>
#include <string>

#include "dom/actions/Event.h"
#include "platform/Windows.h"
#include "text/Selection.h"
#include "viewer/ViewerTypes.h"
#include "viewer/WindowManager.h"

namespace PDF::DOM::Actions {
class CPDFAction;
}

namespace MV_PDF_LIB::QuickViewer {

class CDocumentManager;
class CLayoutManager;

/// The cursors of the viewer, as module resources.
enum CursorResource : int {
    kCursorLink = 1000,
    kCursorHand = 1001,
    kCursorHandDragging = 1002,
    kCursorTextDragging = 1003,
    kCursorText = 1004,
    kCursorZoomIn = 1005,
    kCursorZoomOut = 1006,
    kCursorDynamicZoom = 1007,
    kCursorPicture = 1011,
    kCursorNote = 1012,
    kCursorSelection = 1013,
    kCursorField = 1014,
};
inline constexpr int kViewerIcon = 1000;

/// The mouse, the keyboard and the painting of one viewer window, and the event handler of its document: it
/// follows links and carries out the actions that the preferences allow.
class CInputManager final : public IInputManager2, public PDF::DOM::Actions::IPDFEventHandler {
public:
    CInputManager(CWindowManager* window, CLayoutManager* layout);
    ~CInputManager();
    CInputManager(const CInputManager&) = delete;
    CInputManager& operator=(const CInputManager&) = delete;

    // IInputManager
    int GetFocusKind() override;
    unsigned GetFocusPage() override;
    const wchar_t* GetSelectedText() override;
    Gdiplus::Bitmap* GetSelectedPicture() override;
    IInputCallback* GetInputCallback() override { return m_inputCallback; }
    void SetInputCallback(IInputCallback* callback) override { m_inputCallback = callback; }
    IEventCallback* GetEventCallback() override { return m_eventCallback; }
    void SetEventCallback(IEventCallback* callback) override { m_eventCallback = callback; }
    ILayoutCallback* GetLayoutCallback() override;
    void SetLayoutCallback(ILayoutCallback* callback) override;
    void GetSelectionQuads(ISelection* selection) override;
    void ClearSelection() override;
    bool ReservedQuery() override { return false; }
    IPaintHook* GetPaintHook() override { return m_paintHook; }
    void SetPaintHook(IPaintHook* hook) override { m_paintHook = hook; }
    int GetSelectionStart() override;
    int GetSelectionEnd() override;
    void InvalidatePage(unsigned page) override;
    bool GetPageMatrix(unsigned page, Gdiplus::Matrix* matrix) override;
    void FocusAnnotation(unsigned page, PDFQUORVEL::IAnnotation* annotation, int mode) override;
    PDF::Controls::IInteractiveControl* GetFocusedControl(unsigned* page) override;
    PDFQUORVEL::IAnnotation* GetPopupAtScreenPoint(POINT point, unsigned* page) override;
    void* GetSelectedPictureObject() override;

    // IPDFEventHandler
    bool HandleEvent(PDF::DOM::Actions::CPDFEvent& event) override;
    PDF::DOM::Actions::IPDFEventHandler* AsEventHandler() { return this; }

    // From the window.
    void OnMouseWheel(unsigned keyFlags, int delta, int x, int y);
    void OnMouseMove(unsigned keyFlags, int x, int y);
    void OnLButtonDown(unsigned keyFlags, int x, int y);
    void OnLButtonUp(unsigned keyFlags, int x, int y);
    void OnLButtonDblClk(unsigned keyFlags, int x, int y);
    /// Right button down, up or double click, by its MouseNotification.
    void OnRButton(int code, unsigned keyFlags, int x, int y);
    void OnKeyDown(unsigned key, unsigned repeat, unsigned keyFlags);
    void OnKeyUp(unsigned key, unsigned repeat, unsigned keyFlags);
    void OnChar(unsigned character, unsigned repeat, unsigned keyFlags);
    bool OnSetCursor(unsigned hitTestCode);
    void OnSetFocus();
    void OnKillFocus();
    void OnCaptureChanged();
    void Paint(HDC dc);
    void RefreshCursor();
    void SetDefaultCursor() { SetCursor(m_arrow); }

    // For the layout manager.
    void ResetFocusState();
    HCURSOR GetWaitCursor() const { return m_wait; }
    /// Whether painting draws the focused control over the pages: not while the mouse drags out a band or the view.
    bool DrawsFocusOverlay() const { return !m_tracking; }
    HICON GetIcon() const { return m_icon; }
    HCURSOR GetLinkCursor() const { return m_cursors[0]; }

private:
    CDocumentManager* Documents() const;
    ILayoutPreferences* Preferences() const;
    bool Ready() const;

    // InputMouse.cpp
    void HitUpdate(POINT point);
    void HoverTriggers();
    bool NotifyMouse(int code, unsigned keyFlags);
    void BeginTracking();
    void EndTracking();
    void DrawRubberBand();
    /// Whether the tool shows its drag as an inverted frame.
    bool UsesRubberBand() const;
    /// The characters selected so far, filled, while text is dragged with the selection-as-polygons preference.
    void DrawSelectionPolygons(HDC dc);
    RECT RubberBand() const;
    void BuildCharacterBoxes();
    void ReleaseCharacterBoxes();
    void ComputeSelectedRange();
    void ZoomByStep(bool in);
    void FinishToolDrag();
    HCURSOR ToolCursor() const;
    /// The cursor over a form field: the link hand over a push button, else the field cursor.
    HCURSOR FieldCursor() const;
    HCURSOR Cursor(int resource) const;

    // InputForms.cpp
    /// The open note under a client point while notes are shown, with its page and the point in page space.
    PDF::DOM::Annotations::CPDFAnnotation* OpenPopupAt(POINT point, unsigned& page, PDF_Point& pagePoint);
    /// The form buttons and the focused control on a button press, release, move or capture loss.
    void FormButtons(UINT message, unsigned keyFlags);
    void FormButtonPressed(CDocumentManager& documents, bool filling,
                           PDF::DOM::Annotations::CPDFAnnotation* underPointer, unsigned keyFlags);
    /// A release over the widget that was pressed clicks it: a push button rolls over, a toggle changes state.
    void FormButtonReleased(CDocumentManager& documents, bool filling,
                            PDF::DOM::Annotations::CPDFAnnotation* underPointer, unsigned keyFlags);
    void FormButtonCaptureLost(CDocumentManager& documents);
    void FormPointerMoved(bool filling, PDF::DOM::Annotations::CPDFAnnotation* underPointer, unsigned keyFlags);
    /// Paints the window again when a look on a page changed: looks are drawn over the cached page on each paint.
    void RepaintIfChanged(bool changed);
    /// Hands a mouse message to the focused control; true when it took it.
    bool ForwardMouse(UINT message, unsigned keyFlags);
    /// Hands a key or character to the focused control; true when it took it.
    bool ForwardKey(UINT message, WPARAM key, unsigned keyFlags);
    /// Carries out what a control answered.
    void ActOnAnswer(int answer);
    /// Tells the focused control where its page stands now.
    void PlaceFocusedControl();
    /// The button look of the focused toggle or push button while it is pressed.
    void UpdateButtonLook();
    /// Presses the focused button from the keyboard: Enter or Space.
    void PressFocusedButton();
    /// Draws the focused annotation's control and its focus frame over the back buffer; true when the window has
    /// the focus.
    bool DrawFocusOverlay(HDC dc);
    RECT FocusedWidgetRect() const;

    // InputEvents.cpp
    bool ShowLink(const ViewDestination& destination, PDF::DOM::Actions::NullCoordinates nulls);
    bool RunAction(PDF::DOM::Actions::CPDFEvent& event, PDF::DOM::Actions::CPDFAction& action, int index);
    bool RunNamedAction(const std::string& name);

    CWindowManager* m_window;
    CLayoutManager* m_layout;
    IInputCallback* m_inputCallback = nullptr;
    IEventCallback* m_eventCallback = nullptr;
    IPaintHook* m_paintHook = nullptr;

    // The last mouse position.
    uint32_t m_hitKind = 0;
    unsigned m_hitPage = kNoPage;
    unsigned m_previousHitPage = kNoPage;
    PDF_Point m_hitPoint{};
    HitRecord m_hit;
    bool m_downEventSent = false;
    bool m_windowHasFocus = false;
    bool m_onPage = false;
    bool m_tracking = false;
    bool m_clearFocusOnRelease = false;
    /// A form button is held down under the mouse.
    bool m_trackingControl = false;
    /// The widget under the mouse at the last move and at the press.
    PDF::DOM::Annotations::CPDFAnnotation* m_lastWidget = nullptr;
    PDF::DOM::Annotations::CPDFAnnotation* m_pressedWidget = nullptr;
    unsigned m_pressPage = kNoPage;
    double m_pressZoom = 1;
    POINT m_pressPoint{-1, -1};
    POINT m_currentPoint{-1, -1};

    // The characters of the press page while text is dragged.
    std::unique_ptr<CSelection> m_characters;
    std::vector<PDF_Rect> m_boxes;
    int m_first = -1;
    int m_end = -1;

    BackBuffer m_buffer;
    HCURSOR m_arrow = nullptr;
    HCURSOR m_wait = nullptr;
    HCURSOR m_cursors[12] = {};
    HICON m_icon = nullptr;
};

}  // namespace MV_PDF_LIB::QuickViewer
