#include "viewer/InputManager.h"

#include <mvpdf/Exceptions.h>
#include <mvpdf/Selection.h>

#include "dom/annotations/Annotation.h"
#include "platform/Handles.h"
#include "platform/SystemLibrary.h"
#include "viewer/CacheManager.h"
#include "viewer/DocumentManager.h"
#include "viewer/LayoutManager.h"
#include "viewer/LayoutTools.h"
#include "viewer/controls/InteractiveControl.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

constexpr int kCursorResources[] = {kCursorLink,    kCursorHand,   kCursorHandDragging, kCursorTextDragging,
                                    kCursorText,    kCursorZoomIn, kCursorZoomOut,      kCursorDynamicZoom,
                                    kCursorPicture, kCursorNote,   kCursorSelection,    kCursorField};
constexpr int kIconSize = 128;
constexpr WORD kBitsPerPixel = 24;

}  // namespace

CInputManager::CInputManager(CWindowManager* window, CLayoutManager* layout) : m_window(window), m_layout(layout) {
    m_arrow = LoadCursorW(nullptr, IDC_ARROW);
    m_wait = LoadCursorW(nullptr, IDC_WAIT);
    const HMODULE module = Win::ThisModule();
    for (size_t i = 0; i < std::size(kCursorResources); ++i)
        m_cursors[i] = LoadCursorW(module, MAKEINTRESOURCEW(kCursorResources[i]));
    if (!m_cursors[0]) m_cursors[0] = LoadCursorW(nullptr, IDC_HAND);
    m_icon = static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(kViewerIcon), IMAGE_ICON, kIconSize, kIconSize, LR_DEFAULTCOLOR));
}

CInputManager::~CInputManager() {
    ReleaseCharacterBoxes();
    if (m_icon) DestroyIcon(m_icon);
    ReleaseBackBuffer(m_buffer);
}

HCURSOR CInputManager::Cursor(int resource) const {
    for (size_t i = 0; i < std::size(kCursorResources); ++i)
        if (kCursorResources[i] == resource) return m_cursors[i];
    return m_arrow;
}

CDocumentManager* CInputManager::Documents() const {
    return m_layout ? m_layout->GetDocumentManager() : nullptr;
}

ILayoutPreferences* CInputManager::Preferences() const {
    return m_layout ? m_layout->GetPreferences() : nullptr;
}

bool CInputManager::Ready() const {
    return m_layout && m_window && m_window->Handle();
}

void CInputManager::ResetFocusState() {
    if (m_tracking) EndTracking();
    if (m_trackingControl && m_window && GetCapture() == m_window->Handle()) ReleaseCapture();
    m_trackingControl = false;
    ReleaseCharacterBoxes();
    // The widgets remembered under the mouse belong to the document that is going.
    m_lastWidget = nullptr;
    m_pressedWidget = nullptr;
    m_hitKind = 0;
    m_hitPage = m_previousHitPage = m_pressPage = kNoPage;
    m_hit = HitRecord{};
    m_downEventSent = false;
    m_clearFocusOnRelease = false;
}

int CInputManager::GetFocusKind() {
    CDocumentManager* documents = Documents();
    if (!documents || documents->GetFocusPage() == kNoPage) return kFocusNone;
    if (!documents->IsPermitted(CDocumentManager::Permission::CopyText)) return kFocusNone;
    switch (documents->GetFocusKind()) {
        case Focus::Text: return kFocusText;
        case Focus::Picture: return kFocusPicture;
        case Focus::Annotation: return kFocusControl;
        default: return kFocusNone;
    }
}

unsigned CInputManager::GetFocusPage() {
    if (GetFocusKind() == kFocusNone) throw IExceptionInvalidUse();
    return Documents()->GetFocusPage();
}

const wchar_t* CInputManager::GetSelectedText() {
    if (GetFocusKind() != kFocusText) throw IExceptionInvalidUse();
    return Documents()->GetSelectedText().c_str();
}

Gdiplus::Bitmap* CInputManager::GetSelectedPicture() {
    if (GetFocusKind() != kFocusPicture) throw IExceptionInvalidUse();
    return Documents()->GetPictureBitmap();
}

ILayoutCallback* CInputManager::GetLayoutCallback() {
    return m_layout ? m_layout->GetLayoutCallback() : nullptr;
}

void CInputManager::SetLayoutCallback(ILayoutCallback* callback) {
    if (m_layout) m_layout->SetLayoutCallback(callback);
}

void CInputManager::GetSelectionQuads(ISelection* selection) {
    if (!selection) throw IExceptionBadPtr();
    if (GetFocusKind() == kFocusNone) throw IExceptionInvalidUse();
    Documents()->CopyPageSelection(Documents()->GetFocusPage(), *selection);
}

void CInputManager::ClearSelection() {
    if (CDocumentManager* documents = Documents()) documents->ClearFocus();
    if (m_layout) m_layout->Repaint();
}

int CInputManager::GetSelectionStart() {
    if (GetFocusKind() != kFocusText) throw IExceptionInvalidUse();
    return m_first;
}

int CInputManager::GetSelectionEnd() {
    if (GetFocusKind() != kFocusText) throw IExceptionInvalidUse();
    return m_end;
}

void CInputManager::InvalidatePage(unsigned page) {
    if (m_layout) m_layout->DropCachedPage(page);
}

bool CInputManager::GetPageMatrix(unsigned page, Gdiplus::Matrix* matrix) {
    if (!matrix || !m_layout) return false;
    return m_layout->GetPageMatrix(page, *matrix);
}

PDFQUORVEL::IAnnotation* CInputManager::GetPopupAtScreenPoint(POINT point, unsigned* page) {
    if (page) *page = kNoPage;
    if (!Ready() || !ScreenToClient(m_window->Handle(), &point)) return nullptr;
    unsigned found = kNoPage;
    PDF_Point pagePoint{};
    PDF::DOM::Annotations::CPDFAnnotation* popup = OpenPopupAt(point, found, pagePoint);
    if (!popup) return nullptr;
    if (page) *page = found;
    return &popup->GetInterface();
}

void* CInputManager::GetSelectedPictureObject() {
    CDocumentManager* documents = Documents();
    return documents && documents->GetFocusKind() == Focus::Picture ? documents->GetSelectedPicture() : nullptr;
}

void CInputManager::RefreshCursor() {
    if (!Ready()) return;
    POINT point;
    if (!GetCursorPos(&point) || !ScreenToClient(m_window->Handle(), &point)) return;
    OnMouseMove(0, point.x, point.y);
    OnSetCursor(HTCLIENT);
}

void CInputManager::OnSetFocus() {
    m_windowHasFocus = true;
    if (PDF::Controls::IInteractiveControl* control = GetFocusedControl(nullptr)) {
        const RECT shown = FocusedWidgetRect();
        if (!IsRectEmpty(&shown)) control->SetActive(true);
    }
    RefreshCursor();
}

void CInputManager::OnKillFocus() {
    m_windowHasFocus = false;
    CDocumentManager* documents = Documents();
    if (PDF::Controls::IInteractiveControl* control = GetFocusedControl(nullptr)) {
        documents->UpdateFocusedFieldAppearances();
        control->SetActive(false);
    }
    if (documents && documents->hovered) {
        // The annotation is left on the page where it was hovered.
        documents->previousHovered = documents->hovered;
        m_previousHitPage = m_hitPage;
        documents->hovered = nullptr;
        HoverTriggers();
    }
}

void CInputManager::OnCaptureChanged() {
    if (m_tracking) EndTracking();
    ForwardMouse(WM_CAPTURECHANGED, 0);
    FormButtons(WM_CAPTURECHANGED, 0);
}

void CInputManager::OnKeyDown(unsigned key, unsigned repeat, unsigned keyFlags) {
    if (!Ready()) return;
    if (m_inputCallback && m_inputCallback->OnKey(kKeyDown, key, repeat, keyFlags)) return;
    if (ForwardKey(WM_KEYDOWN, key, keyFlags)) {
        OnSetCursor(HTCLIENT);
        return;
    }
    if (key == VK_TAB) {
        // Tab walks the fields whether or not the keys scroll.
        CDocumentManager* documents = Documents();
        if (documents && documents->FocusNextField(GetKeyState(VK_SHIFT) < 0)) {
            PlaceFocusedControl();
            if (m_windowHasFocus && documents->GetControl()) documents->GetControl()->SetActive(true);
            m_layout->Repaint();
            RefreshCursor();
        }
        return;
    }
    ILayoutPreferences* preferences = Preferences();
    if (!preferences || !preferences->GetKeyboardScrolling()) return;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
        case VK_PRIOR: m_layout->ScrollCommand(0, kScrollPageUp, !control); break;
        case VK_NEXT: m_layout->ScrollCommand(0, kScrollPageDown, !control); break;
        case VK_END: m_layout->ScrollCommand(0, kScrollBottom, true); break;
        case VK_HOME: m_layout->ScrollCommand(0, kScrollTop, true); break;
        case VK_LEFT: m_layout->ScrollCommand(0, kScrollLineUp, false); break;
        case VK_UP: m_layout->ScrollCommand(0, kScrollLineUp, true); break;
        case VK_RIGHT: m_layout->ScrollCommand(0, kScrollLineDown, false); break;
        case VK_DOWN: m_layout->ScrollCommand(0, kScrollLineDown, true); break;
        default: m_layout->ScrollCommand(0, kScrollEnd, true); break;
    }
    RefreshCursor();
}

void CInputManager::OnKeyUp(unsigned key, unsigned repeat, unsigned keyFlags) {
    if (!Ready()) return;
    if (m_inputCallback && m_inputCallback->OnKey(kKeyUp, key, repeat, keyFlags)) return;
    if (key == VK_RETURN || key == VK_SPACE) PressFocusedButton();
}

void CInputManager::OnChar(unsigned character, unsigned repeat, unsigned keyFlags) {
    if (m_inputCallback && m_paintHook && m_inputCallback->OnKey(kKeyCharacter, character, repeat, keyFlags)) return;
    ForwardKey(WM_CHAR, character, keyFlags);
}

void CInputManager::Paint(HDC dc) {
    if (!m_layout) return;
    m_layout->PaintWindow(dc);
    CDocumentManager* documents = Documents();
    if (!documents || !documents->GetDocument() || documents->GetPageCount() == 0) return;

    RECT clip{};
    GetClipBox(dc, &clip);
    const int width = std::max<int>(GetDeviceCaps(dc, HORZRES), clip.right);
    const int height = std::max<int>(GetDeviceCaps(dc, VERTRES), clip.bottom);
    if (!m_buffer.bitmap || m_buffer.header.biWidth < width || m_buffer.header.biHeight < height)
        CreateBackBuffer(m_buffer, width, height);

    const Win::UniqueDC memory(CreateCompatibleDC(dc));
    if (!memory) return;
    const HGDIOBJ previous = m_buffer.bitmap ? SelectObject(memory.Get(), m_buffer.bitmap) : nullptr;
    const size_t stride = (static_cast<size_t>(kBitsPerPixel) * m_buffer.header.biWidth + 31) / 32 * 4;
    const size_t bytes = static_cast<size_t>(m_buffer.header.biHeight) * stride;
    m_layout->PaintBackBuffer(memory.Get(), m_buffer.bits, m_buffer.bits ? bytes : 0);
    if (m_tracking && m_layout->GetToolMode() == kToolSelectText && !UsesRubberBand())
        DrawSelectionPolygons(memory.Get());
    if (m_tracking) {
        if (UsesRubberBand()) {
            const RECT band = RubberBand();
            if (!IsRectEmpty(&band)) {
                const RECT inner{band.left + 2, band.top + 2, band.right - 2, band.bottom - 2};
                const Win::UniqueRegion outer(CreateRectRgnIndirect(&band));
                const Win::UniqueRegion hole(CreateRectRgnIndirect(&inner));
                CombineRgn(outer.Get(), outer.Get(), hole.Get(), RGN_DIFF);
                InvertRgn(memory.Get(), outer.Get());
            }
        }
    }
    const bool showCaret = DrawFocusOverlay(memory.Get());
    ILayoutPreferences* preferences = Preferences();
    const bool screenText = !preferences || preferences->GetTextRendering() != kTextWithoutScreenFlags;
    if (m_paintHook) m_paintHook->Draw(memory.Get(), screenText ? static_cast<unsigned>(kDrawScreenText) : 0u);
    PDF::Controls::IInteractiveControl* control = GetFocusedControl(nullptr);
    if (control) control->SetActive(false);
    if (m_paintHook) m_paintHook->Show(false);
    BitBlt(dc, 0, 0, m_buffer.header.biWidth, m_buffer.header.biHeight, memory.Get(), 0, 0, SRCCOPY);
    if (m_paintHook) m_paintHook->Show(true);
    if (control && showCaret) control->SetActive(true);
    if (previous) SelectObject(memory.Get(), previous);
}

}  // namespace MV_PDF_LIB::QuickViewer
