// The input manager's form filling: pressing form buttons, focusing fields, and handing the mouse and the keys to the
// focused interactive control.

#include <algorithm>
#include <cmath>

#include <mvpdf/Exceptions.h>

#include "document/Document.h"
#include "dom/annotations/Annotation.h"
#include "dom/controls/Controls.h"
#include "platform/GdiPlus.h"
#include "viewer/DocumentManager.h"
#include "viewer/InputManager.h"
#include "viewer/LayoutManager.h"
#include "viewer/controls/InteractiveControl.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

using PDF::DOM::Annotations::CPDFAnnotation;
using PDF::DOM::Controls::ControlKind;
using PDF::DOM::Controls::CPDFControl;

constexpr int kLookNormal = 0;
constexpr int kLookDown = 1;
constexpr int kLookRollover = 2;
constexpr uint32_t kOverlayFlags = kDrawFocusedControl | kDrawWithoutContent;

bool IsButton(const CPDFControl* control) {
    return control && static_cast<int>(control->GetKind()) <= static_cast<int>(ControlKind::RadioButton);
}

bool IsToggle(const CPDFControl* control) {
    return control && (control->GetKind() == ControlKind::CheckBox || control->GetKind() == ControlKind::RadioButton);
}

bool IsReadOnly(const CPDFControl* control) {
    return control && PDF::DOM::Controls::Has(control->GetFieldFlags(), PDF::DOM::Controls::FieldFlag::ReadOnly);
}

void SetLook(CPDFControl* control, int look, bool& changed) {
    if (!control || control->GetAppearanceMode() == look) return;
    control->SetAppearanceMode(look);
    changed = true;
}

}  // namespace

CPDFAnnotation* CInputManager::OpenPopupAt(POINT point, unsigned& page, PDF_Point& pagePoint) {
    CDocumentManager* documents = Documents();
    ILayoutPreferences* preferences = Preferences();
    if (!documents || !preferences || !m_layout) return nullptr;
    if (!ShowsOpenPopups(preferences->GetPopupNoteMode())) return nullptr;
    RECT client{};
    GetClientRect(m_window->Handle(), &client);
    for (unsigned shown = m_layout->GetFirstVisiblePage(); shown < documents->GetPageCount();
         shown = m_layout->GetNextVisiblePage(shown)) {
        Gdiplus::Matrix matrix;
        if (!m_layout->GetPageMatrix(shown, matrix)) continue;
        Gdiplus::Matrix inverse;
        Gdiplus::REAL elements[6];
        matrix.GetElements(elements);
        inverse.SetElements(elements[0], elements[1], elements[2], elements[3], elements[4], elements[5]);
        if (inverse.Invert() != Gdiplus::Ok) continue;
        Gdiplus::PointF at(static_cast<Gdiplus::REAL>(point.x), static_cast<Gdiplus::REAL>(point.y));
        inverse.TransformPoints(&at);
        const PDF_Point inPage{at.X, at.Y};
        if (CPDFAnnotation* popup = documents->PopupAt(shown, matrix, inPage, client)) {
            page = shown;
            pagePoint = inPage;
            return popup;
        }
    }
    return nullptr;
}

void CInputManager::FocusAnnotation(unsigned page, PDFQUORVEL::IAnnotation* annotation, int mode) {
    ClearSelection();
    CDocumentManager* documents = Documents();
    if (!annotation || !documents) return;
    CPDFAnnotation* engine = CPDFAnnotation::From(annotation);
    if (!engine || page >= documents->GetPageCount()) throw IExceptionInvalidUse();
    documents->FocusAnnotationOnPage(page, engine, mode);
    PlaceFocusedControl();
    if (m_windowHasFocus && documents->GetControl()) documents->GetControl()->SetActive(true);
    m_layout->Repaint();
}

PDF::Controls::IInteractiveControl* CInputManager::GetFocusedControl(unsigned* page) {
    CDocumentManager* documents = Documents();
    unsigned focusPage = kNoPage;
    CPDFAnnotation* annotation = nullptr;
    const bool focused = documents && documents->GetFocus(focusPage, annotation);
    if (page) *page = focused ? focusPage : kNoPage;
    return focused ? documents->GetControl() : nullptr;
}

void CInputManager::PlaceFocusedControl() {
    CDocumentManager* documents = Documents();
    if (!documents || !documents->GetControl()) return;
    RECT rect{};
    const unsigned page = documents->GetFocusPage();
    if (!m_layout->GetPageClientRect(page, rect)) return;
    documents->PlaceControl(page, {static_cast<double>(rect.left), static_cast<double>(rect.top)},
                            m_layout->GetRotation(), m_layout->GetScale());
}

bool CInputManager::ForwardMouse(UINT message, unsigned keyFlags) {
    CDocumentManager* documents = Documents();
    unsigned page = kNoPage;
    CPDFAnnotation* annotation = nullptr;
    if (!documents || !documents->GetFocus(page, annotation) || !documents->GetControl()) return false;
    PlaceFocusedControl();
    const PDF::Point point{static_cast<double>(m_currentPoint.x), static_cast<double>(m_currentPoint.y)};
    const int answer = documents->GetControl()->HandleMouse(message, keyFlags, point);
    ActOnAnswer(answer);
    return answer != PDF::Controls::kNotHandled;
}

bool CInputManager::ForwardKey(UINT message, WPARAM key, unsigned keyFlags) {
    CDocumentManager* documents = Documents();
    unsigned page = kNoPage;
    CPDFAnnotation* annotation = nullptr;
    if (!documents || !documents->GetFocus(page, annotation) || !documents->GetControl()) return false;
    PlaceFocusedControl();
    const int answer = documents->GetControl()->HandleKey(message, key, keyFlags);
    ActOnAnswer(answer);
    return answer != PDF::Controls::kNotHandled;
}

void CInputManager::ActOnAnswer(int answer) {
    CDocumentManager* documents = Documents();
    if (!documents || !m_window) return;
    switch (answer) {
        case PDF::Controls::kHandled:
            // The control's text may have changed: the overlay is drawn again.
            InvalidateRect(m_window->Handle(), nullptr, FALSE);
            break;
        case PDF::Controls::kRepaintWindow:
            InvalidateRect(m_window->Handle(), nullptr, FALSE);
            UpdateWindow(m_window->Handle());
            break;
        case PDF::Controls::kRepaintPage: m_layout->Repaint(); break;
        case PDF::Controls::kClearFocus:
            documents->ClearFocus();
            m_layout->Repaint();
            break;
        default: break;
    }
}

void CInputManager::UpdateButtonLook() {
    CDocumentManager* documents = Documents();
    if (!documents || !m_trackingControl) return;
    CPDFControl* focused = CDocumentManager::GetFormControl(documents->GetFocusedAnnotation());
    if (!IsButton(focused) || IsReadOnly(focused)) return;
    const bool over = documents->hovered == documents->GetFocusedAnnotation() && m_hitPage == documents->GetFocusPage();
    bool changed = false;
    SetLook(focused, over ? kLookDown : kLookNormal, changed);
    if (changed) {
        m_layout->Repaint();
    }
}

void CInputManager::FormButtons(UINT message, unsigned keyFlags) {
    CDocumentManager* documents = Documents();
    ILayoutPreferences* preferences = Preferences();
    if (!documents || !preferences) return;
    const bool filling = preferences->GetFormFilling();
    CPDFAnnotation* underPointer = m_hitKind == kAnnotationWidget ? documents->hovered : nullptr;
    if (m_hitKind == kMaskFocusedControl) underPointer = documents->GetFocusedAnnotation();
    switch (message) {
        case WM_LBUTTONDOWN: FormButtonPressed(*documents, filling, underPointer, keyFlags); return;
        case WM_LBUTTONUP: FormButtonReleased(*documents, filling, underPointer, keyFlags); return;
        case WM_CAPTURECHANGED: FormButtonCaptureLost(*documents); return;
        case WM_MOUSEMOVE: FormPointerMoved(filling, underPointer, keyFlags); return;
        default: return;
    }
}

void CInputManager::RepaintIfChanged(bool changed) {
    if (changed) m_layout->Repaint();
}

void CInputManager::FormButtonPressed(CDocumentManager& documents, bool filling, CPDFAnnotation* underPointer,
                                      unsigned keyFlags) {
    m_pressedWidget = underPointer;
    if (m_hitPage != kNoPage &&
        (m_hitKind == kAnnotationWidget || m_hitKind == kMaskFocusedControl || m_hitKind == kAnnotationPopup)) {
        RECT client{};
        GetClientRect(m_window->Handle(), &client);
        if (documents.SelectControlAt(m_hitPage, m_hitPoint, &client)) {
            if (m_windowHasFocus && documents.GetControl()) documents.GetControl()->SetActive(true);
            m_layout->Repaint();
        }
    } else if (documents.GetFocusKind() == Focus::Annotation) {
        // A press away from every field and note takes the focus from the one that had it.
        documents.ClearFocus();
        m_layout->Repaint();
    }
    if (!documents.GetFocusedAnnotation()) return;
    PlaceFocusedControl();
    m_clearFocusOnRelease = false;
    CPDFControl* focused = CDocumentManager::GetFormControl(documents.GetFocusedAnnotation());
    if (filling && IsButton(focused)) {
        m_trackingControl = true;
        m_pressPage = m_hitPage;
        m_pressPoint = m_currentPoint;
        SetCapture(m_window->Handle());
        UpdateButtonLook();
    }
    ForwardMouse(WM_LBUTTONDOWN, keyFlags);
}

void CInputManager::FormButtonReleased(CDocumentManager& documents, bool filling, CPDFAnnotation* underPointer,
                                       unsigned keyFlags) {
    // Releasing the capture reports its loss at once, which forgets the pressed widget.
    CPDFAnnotation* pressed = m_pressedWidget;
    m_pressedWidget = nullptr;
    if (m_trackingControl) {
        m_trackingControl = false;
        if (GetCapture() == m_window->Handle()) ReleaseCapture();
    } else {
        ForwardMouse(WM_LBUTTONUP, keyFlags);
    }
    CPDFAnnotation* focusedWidget = documents.GetFocusedAnnotation();
    CPDFControl* focused = CDocumentManager::GetFormControl(focusedWidget);
    const bool clicked = filling && focused && pressed == focusedWidget && underPointer == focusedWidget &&
                         m_hitPage == documents.GetFocusPage() && !IsReadOnly(focused);
    if (!clicked) {
        UpdateButtonLook();
        return;
    }
    bool changed = false;
    if (focused->GetKind() == ControlKind::PushButton) {
        SetLook(focused, kLookRollover, changed);
    } else if (IsToggle(focused)) {
        if (documents.IsPermitted(CDocumentManager::Permission::FillForms)) {
            static_cast<PDF::DOM::Controls::CPDFToggleButton*>(focused)->Toggle();
            documents.SetChanged();
            documents.SetModified();
            changed = true;
        }
        SetLook(focused, kLookNormal, changed);
    }
    RepaintIfChanged(changed);
}

void CInputManager::FormButtonCaptureLost(CDocumentManager& documents) {
    m_pressedWidget = nullptr;
    if (!m_trackingControl) return;
    CPDFControl* focused = CDocumentManager::GetFormControl(documents.GetFocusedAnnotation());
    bool changed = false;
    if (IsButton(focused) && !IsReadOnly(focused)) SetLook(focused, kLookNormal, changed);
    m_trackingControl = false;
    RepaintIfChanged(changed);
}

void CInputManager::FormPointerMoved(bool filling, CPDFAnnotation* underPointer, unsigned keyFlags) {
    UpdateButtonLook();
    CPDFControl* last = CDocumentManager::GetFormControl(m_lastWidget);
    CPDFControl* now = CDocumentManager::GetFormControl(underPointer);
    bool changed = false;
    if (filling && last != now) {
        // A push button shows its rollover look while the pointer is over it.
        if (last && last->GetKind() == ControlKind::PushButton && !IsReadOnly(last) &&
            last->GetAppearanceMode() != kLookNormal)
            SetLook(last, kLookNormal, changed);
        if (now && now->GetKind() == ControlKind::PushButton && !IsReadOnly(now) &&
            now->GetAppearanceMode() != kLookRollover)
            SetLook(now, kLookRollover, changed);
    }
    m_lastWidget = underPointer;
    RepaintIfChanged(changed);
    if (keyFlags & MK_LBUTTON) ForwardMouse(WM_MOUSEMOVE, keyFlags);
}

void CInputManager::PressFocusedButton() {
    CDocumentManager* documents = Documents();
    ILayoutPreferences* preferences = Preferences();
    if (!documents || !preferences || !preferences->GetFormFilling()) return;
    unsigned page = kNoPage;
    CPDFAnnotation* widget = nullptr;
    if (!documents->GetFocus(page, widget)) return;
    CPDFControl* control = CDocumentManager::GetFormControl(widget);
    if (!control) return;
    if (IsToggle(control)) {
        if (documents->IsPermitted(CDocumentManager::Permission::FillForms) && !IsReadOnly(control)) {
            static_cast<PDF::DOM::Controls::CPDFToggleButton*>(control)->Toggle();
            documents->SetChanged();
            documents->SetModified();
            m_layout->Repaint();
        }
    } else if (control->GetKind() != ControlKind::PushButton) {
        return;
    }
    documents->FireAnnotationEvent(widget, kEventMouseUp, page);
}

RECT CInputManager::FocusedWidgetRect() const {
    CDocumentManager* documents = Documents();
    unsigned page = kNoPage;
    CPDFAnnotation* widget = nullptr;
    if (!documents || !documents->GetFocus(page, widget) || !CDocumentManager::GetFormControl(widget)) return {};
    Gdiplus::Matrix matrix;
    if (!m_layout->GetPageMatrix(page, matrix)) return {};
    const PDF::DOM::Annotations::AnnotRect rect = widget->GetAnnotRect();
    Gdiplus::PointF corners[2] = {{static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top)},
                                  {static_cast<Gdiplus::REAL>(rect.right), static_cast<Gdiplus::REAL>(rect.bottom)}};
    matrix.TransformPoints(corners, 2);
    RECT shown{static_cast<LONG>(std::min(corners[0].X, corners[1].X)),
               static_cast<LONG>(std::min(corners[0].Y, corners[1].Y)),
               static_cast<LONG>(std::ceil(std::max(corners[0].X, corners[1].X))),
               static_cast<LONG>(std::ceil(std::max(corners[0].Y, corners[1].Y)))};
    RECT pageRect{};
    RECT client{};
    m_layout->GetPageClientRect(page, pageRect);
    GetClientRect(m_window->Handle(), &client);
    IntersectRect(&shown, &shown, &pageRect);
    IntersectRect(&shown, &shown, &client);
    return shown;
}

bool CInputManager::DrawFocusOverlay(HDC dc) {
    CDocumentManager* documents = Documents();
    unsigned page = kNoPage;
    CPDFAnnotation* widget = nullptr;
    if (m_tracking || !documents || !documents->GetFocus(page, widget)) return false;
    const RECT shown = FocusedWidgetRect();
    RECT pageRect{};
    if (m_layout->GetPageClientRect(page, pageRect)) {
        Gdiplus::Graphics graphics(dc);
        documents->DrawPage(page, graphics, {static_cast<double>(pageRect.left), static_cast<double>(pageRect.top)},
                            m_layout->GetRotation(), 0, kOverlayFlags, m_layout->GetScale());
    }
    if (!IsRectEmpty(&shown)) {
        RECT frame = shown;
        InflateRect(&frame, 1, 1);
        DrawFocusRect(dc, &frame);
    }
    return m_windowHasFocus;
}

}  // namespace MV_PDF_LIB::QuickViewer
