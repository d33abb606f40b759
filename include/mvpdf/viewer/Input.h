#pragma once

#include <mvpdf/Geometry.h>
#include <windef.h>

namespace Gdiplus {
class Bitmap;
class Matrix;
}  // namespace Gdiplus

namespace MV_PDF_LIB {
struct IEvent;
struct ISelection;
}  // namespace MV_PDF_LIB

namespace PDFQUORVEL {
struct IAnnotation;
}

namespace PDF::Controls {
/// The control over a focused form field or note, which comes with form filling.
struct IInteractiveControl;
}  // namespace PDF::Controls

namespace MV_PDF_LIB::QuickViewer {

/// What the mouse is over, as the input callback is told.
enum HitKind : unsigned {
    kHitNothing = 0,
    /// Any AnnotationType bit: an annotation of that type.
    kHitFocusedControl = 0x40000000,
    kHitSelection = 0x80000000,
};

/// The first argument of IInputCallback::OnMouse.
enum MouseNotification : int {
    kMouseLeftUp = 2,
    kMouseLeftDown = 3,
    kMouseLeftDoubleClick = 4,
    kMouseRightUp = 5,
    kMouseRightDown = 6,
    kMouseRightDoubleClick = 7,
    kMouseWheelForward = 8,
    kMouseWheelBackward = 9,
    /// Answer true when you have set the cursor yourself.
    kMouseCursorQuery = 10,
    /// Text or a picture was selected (key flags 1 or 2), or a rectangle dragged with kToolDragRectangle:
    /// then the two points are the rectangle's corners in the page's top-left coordinates.
    kMouseSelectionMade = 11,
    kMouseMoved = 100,
};

/// The first argument of IInputCallback::OnKey.
enum KeyNotification : int {
    kKeyUp = 0,
    kKeyDown = 1,
    kKeyCharacter = 101,
};

/// What GetFocusKind answers.
enum FocusKind : int {
    kFocusNone = 0,
    kFocusText = 1,
    kFocusPicture = 2,
    /// A form field or note has the focus.
    kFocusControl = 4,
};

/// Told of the mouse and the keyboard before the viewer acts on them.
struct IInputCallback {
    /// `screenPoint` is the cursor in screen coordinates, `pagePoint` the point in the page's top-left
    /// coordinates, `hitKind` a HitKind. True when the host handled the message.
    virtual bool OnMouse(int code, unsigned keyFlags, PDF_Point screenPoint, PDF_Point pagePoint, unsigned page,
                         unsigned hitKind) = 0;
    /// A KeyNotification, the virtual key (the character for kKeyCharacter), the repeat count and the key flags of
    /// the window message; true when the host handled it.
    virtual bool OnKey(int code, unsigned key, unsigned repeat, unsigned keyFlags) = 0;

protected:
    ~IInputCallback() = default;
};

/// Told of the document's events (mvpdf/Event.h).
struct IEventCallback {
    /// The events of the document that the viewer acts on; true when the host handled it.
    virtual bool OnEvent(IEvent* event) = 0;

protected:
    ~IEventCallback() = default;
};

/// Told when the view changed.
struct ILayoutCallback {
    /// After the view changed; `byScrolling` after a scroll command or a drag of the hand tool.
    virtual void OnLayoutChanged(bool byScrolling) = 0;

protected:
    ~ILayoutCallback() = default;
};

/// Draws the host's own marks over the pages.
struct IPaintHook {
    /// Draws over the viewer's pages into the back buffer; `flags` is kDrawScreenText unless text rendering is
    /// kTextWithoutScreenFlags.
    virtual void Draw(HDC deviceContext, unsigned flags) = 0;
    /// False right before the back buffer reaches the window, true right after.
    virtual void Show(bool visible) = 0;

protected:
    ~IPaintHook() = default;
};

/// The mouse, the keyboard, the selection and the host's callbacks of one viewer window. The callbacks
/// are borrowed: keep them alive while they are set.
struct IInputManager {
    /// A FocusKind; kFocusNone also when the document forbids copying text.
    virtual int GetFocusKind() = 0;
    /// Raises IExceptionInvalidUse without a focus.
    virtual unsigned GetFocusPage() = 0;
    /// Plain text with line breaks, owned by the viewer until the selection changes. Raises
    /// IExceptionInvalidUse unless text is selected.
    virtual const wchar_t* GetSelectedText() = 0;
    /// A new bitmap, which the caller deletes. Raises IExceptionInvalidUse unless a picture is selected.
    virtual Gdiplus::Bitmap* GetSelectedPicture() = 0;
    /// The host's callbacks; null sets none.
    virtual IInputCallback* GetInputCallback() = 0;
    virtual void SetInputCallback(IInputCallback* callback) = 0;
    virtual IEventCallback* GetEventCallback() = 0;
    virtual void SetEventCallback(IEventCallback* callback) = 0;
    virtual ILayoutCallback* GetLayoutCallback() = 0;
    virtual void SetLayoutCallback(ILayoutCallback* callback) = 0;
    /// The outlines of the selection in the page's top-left coordinates. Raises IExceptionBadPtr for null and
    /// IExceptionInvalidUse without a focus.
    virtual void GetSelectionQuads(ISelection* selection) = 0;
    /// Drops the selection and the focus, and draws the view anew.
    virtual void ClearSelection() = 0;
    /// Always false.
    virtual bool ReservedQuery() = 0;
    /// The host's paint hook; null sets none.
    virtual IPaintHook* GetPaintHook() = 0;
    virtual void SetPaintHook(IPaintHook* hook) = 0;
    /// The selected characters, first and one past the last; raise IExceptionInvalidUse unless text is
    /// selected.
    virtual int GetSelectionStart() = 0;
    virtual int GetSelectionEnd() = 0;
    /// Draws the page anew, for example after the host changed it.
    virtual void InvalidatePage(unsigned page) = 0;
    /// The transform from the page's user space to client pixels; false when the page is not laid out.
    virtual bool GetPageMatrix(unsigned page, Gdiplus::Matrix* matrix) = 0;
    /// Gives the annotation the focus, opening its control when form filling or notes allow; null only clears the
    /// selection. For a popup note `mode` is a PopupNoteMode, 0 taking the preferences' (a locked note opens
    /// read-only). An annotation of no document, or a page past the end, raises IExceptionInvalidUse.
    virtual void FocusAnnotation(unsigned page, PDFQUORVEL::IAnnotation* annotation, int mode) = 0;
    /// The control over the focused form field or note, and its page; null when there is none.
    virtual PDF::Controls::IInteractiveControl* GetFocusedControl(unsigned* page) = 0;
    /// The open popup note under a screen point, and its page; null when there is none.
    virtual PDFQUORVEL::IAnnotation* GetPopupAtScreenPoint(POINT point, unsigned* page) = 0;
    /// The document's own object of the selected picture; null when none is selected.
    virtual void* GetSelectedPictureObject() = 0;

protected:
    ~IInputManager() = default;
};

/// IInputManager under a later name, with nothing of its own.
struct IInputManager2 : IInputManager {
protected:
    ~IInputManager2() = default;
};

}  // namespace MV_PDF_LIB::QuickViewer
