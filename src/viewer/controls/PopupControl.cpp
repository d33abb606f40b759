// The note window of a popup annotation, edited in place.

#include <algorithm>
#include <cmath>

#include "document/Document.h"
#include "dom/annotations/Popup.h"
#include "text/RichText.h"
#include "viewer/controls/FormControls.h"

namespace PDF::Controls {
namespace {

using DOM::Annotations::AnnotRect;

constexpr float kNoteBarWidth = 16;
constexpr double kRichLineFactor = 1.2;
constexpr uint32_t kTextDrawFlags =
    Text::DrawFlag::kGdiPlus | Text::DrawFlag::kDrawString | Text::DrawFlag::kSkipClippedGlyphs;
/// The window is this much higher than its text box: the title bar and the margins.
constexpr double kTextBoxInset = 58;
/// Where the mouse reaches the text, in window units with y downwards: the margin on the left and right, and the
/// space above and below.
constexpr double kTextMargin = 5;
// The strip that Draw clips to is larger than the box the text is laid out in. In a window 200
// high the strip is 200 - 35 - 15 = 150 high and the text box 200 - 58 = 142.
constexpr double kTextTop = 35;
constexpr double kTextBottom = 15;
/// The close box in the top-right corner, its left edge this far from the right.
constexpr double kCloseBoxRight = 15;
constexpr double kCloseBoxTop = 3;
constexpr double kCloseBoxSize = 12;
/// The grip in the bottom-right corner that resizes the window, its top-left corner this far from that corner.
constexpr double kGripInset = 12;
constexpr double kGripSize = 8;

/// Left and top edges inside, right and bottom outside, in window units with y downwards.
bool InBox(double x, double y, double width, double height, PDF::Point point) {
    // The far edges are left out: in a window 200 wide the close box takes x from 185 up to but
    // not including 197.
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
}

}  // namespace

// The annotation is cast without a check, so the caller must pass a popup annotation. The text is
// loaded before the first layout, and the line height is read after it, because the box width
// decides where lines wrap.
CPopupControl::CPopupControl(DOM::Annotations::CPDFAnnotation* popup, CPDFPage* page, HWND window, int mode)
    : m_popup(static_cast<DOM::Annotations::CPDFPopupAnnotation*>(popup)),
      m_page(page),
      m_window(window),
      m_mode(mode) {
    SetScrollBarWidth(m_popup->GetDocument(), kNoteBarWidth);
    const COLORREF system = GetSysColor(COLOR_HIGHLIGHT);
    // COLORREF keeps red in its lowest byte, GDI+ wants alpha, red, green, blue from the top down.
    // RGB(0, 120, 215) is 0x00D77800 there and becomes 0x7F0078D7 here. The alpha of 0x7F lets the
    // text show through, since the highlight is painted over it.
    m_highlight = 0x7F000000 | (GetRValue(system) << 16) | (GetGValue(system) << 8) | GetBValue(system);
    m_rect = m_popup->GetCachedRect();
    m_rich = m_popup->FillNoteText(m_block);
    // Close compares against this copy to tell whether the user edited anything. ShownText picks
    // its form by m_rich, so m_rich has to be set first.
    m_loadedText = ShownText();
    UpdateLayout();
    if (m_rich) {
        // Lines of rich text can differ in height, so this is an average: 60 units over 4 lines
        // give 15. An empty block counts as one line to keep the divisor above zero.
        lineHeight = m_block.GetTextBounds().height / std::max(m_block.GetLineCount(), 1);
    } else {
        lineHeight = m_block.GetStyle(m_block.GetLength())->lineHeight;
    }
    m_editor.SetLineHeightFactor(m_rich ? kRichLineFactor : 0);
    // The editor works on m_block itself, so what is typed is what Draw paints and Close writes
    // back.
    m_editor.SetTextBlock(&m_block);
    m_editor.SetWindow(m_window);
    const int editing = MV_Text::CTextEdit::kSelectable | MV_Text::CTextEdit::kClipboardKeys;
    // In other modes the text can still be selected and the clipboard keys still work.
    m_editor.SetEditFlags(m_mode == kEditable ? editing | MV_Text::CTextEdit::kEditable : editing);
}

CPopupControl::~CPopupControl() {
    // The editor holds a pointer to m_block, so it is detached before the members are destroyed.
    m_editor.SetTextBlock(nullptr);
}

RECT CPopupControl::ClientRect() const {
    RECT client{};
    if (m_window) GetClientRect(m_window, &client);
    return client;
}

// The rectangle has y upwards, hence top minus bottom. Its corner is a place on the page, while
// width and height count window units, which the matrices below shrink by 1 / m_scale.
AnnotRect CPopupControl::WindowRect(double& width, double& height) {
    const AnnotRect window = m_popup->GetDeviceRect(ClientRect(), m_scale, m_rotation, m_toDevice);
    width = window.right - window.left;
    height = window.top - window.bottom;
    return window;
}

// GDI+ puts each new step in front of the earlier ones, so a point is rotated, scaled, moved to
// the window's corner and then taken to the device. At scale 2 without rotation, window point (10,
// 35) lies 5 page units right of the corner and 17.5 below it.
PDF::Matrix CPopupControl::WindowToDevice(const AnnotRect& window) const {
    Gdiplus::Matrix matrix;
    matrix.SetElements(static_cast<Gdiplus::REAL>(m_toDevice.a), static_cast<Gdiplus::REAL>(m_toDevice.b),
                       static_cast<Gdiplus::REAL>(m_toDevice.c), static_cast<Gdiplus::REAL>(m_toDevice.d),
                       static_cast<Gdiplus::REAL>(m_toDevice.e), static_cast<Gdiplus::REAL>(m_toDevice.f));
    matrix.Translate(static_cast<Gdiplus::REAL>(window.left), static_cast<Gdiplus::REAL>(window.top));
    matrix.Scale(static_cast<Gdiplus::REAL>(1 / m_scale), static_cast<Gdiplus::REAL>(-1 / m_scale));
    // The flipped y axis reverses the sense of turning, so the angle is negated here but not in
    // UpdateLayout and Draw, which keep y upwards.
    matrix.Rotate(static_cast<Gdiplus::REAL>(-m_rotation));
    return Win::FromGdiPlus(matrix);
}

void CPopupControl::SetTransform(const Gdiplus::Matrix& matrix, double scale, int rotation) {
    m_toDevice = Win::FromGdiPlus(matrix);
    // A matrix without an inverse gives the identity, and a scale of zero or less becomes 1,
    // because the scale is used as a divisor.
    m_fromDevice = m_toDevice.Inverted().value_or(PDF::Matrix{});
    m_scale = scale > 0 ? scale : 1;
    int turned = rotation % 360;
    if (turned < 0) turned += 360;
    // The result is one of 0, 90, 180 and 270, which DragTo switches on: -90 becomes 270, 450
    // becomes 90 and 100 is cut down to 90.
    m_rotation = turned / 90 * 90;
    UpdateLayout();
}

// Brings the editor's transform, the text box and the scroll bar's line count into step with the
// window. It has to run after a change of the rectangle, scale or rotation, or the caret and the
// mouse would miss the drawn text.
void CPopupControl::UpdateLayout() {
    double width = 0, height = 0;
    const AnnotRect window = WindowRect(width, height);
    Gdiplus::Matrix matrix = Win::ToGdiPlus(m_toDevice);
    matrix.Translate(static_cast<Gdiplus::REAL>(window.left), static_cast<Gdiplus::REAL>(window.top));
    matrix.Scale(static_cast<Gdiplus::REAL>(1 / m_scale), static_cast<Gdiplus::REAL>(1 / m_scale));
    matrix.Rotate(static_cast<Gdiplus::REAL>(m_rotation));
    // This must match the origin in Draw: 5 + 3 = 8 across, and 15 - height + 3 + scrollOffset
    // upwards. Change one and the caret no longer sits on the text.
    matrix.Translate(8, static_cast<Gdiplus::REAL>(18 - height + scrollOffset));
    m_editor.SetTransform(Win::FromGdiPlus(matrix));
    const PDF::Rect box{0, 0, width - 16, height - kTextBoxInset};
    const float bar = EffectiveBarWidth(box);
    m_block.SetBoxSize(static_cast<float>(std::max(width - 16 - bar, 0.0)),
                       static_cast<float>(std::max(height - kTextBoxInset, 0.0)));
    // The height is measured after SetBoxSize, since a narrower box wraps the text into more
    // lines.
    SetLineCountFromHeight(m_block.GetTextBounds().height);
}

void CPopupControl::Draw(Gdiplus::Graphics& graphics) {
    if (!m_popup->IsCachedOpen()) return;
    const Win::SavedGraphicsState saved(graphics);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintSystemDefault);
    double width = 0, height = 0;
    const AnnotRect window = WindowRect(width, height);
    // The frame takes the page rectangle and applies scale and rotation itself, so it is drawn
    // before the transforms below, and the text lands on top of it.
    m_popup->DrawNoteFrame(graphics, m_page, true, window, m_scale, m_rotation);
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(window.left), static_cast<Gdiplus::REAL>(window.top));
    graphics.ScaleTransform(static_cast<Gdiplus::REAL>(1 / m_scale), static_cast<Gdiplus::REAL>(1 / m_scale));
    graphics.RotateTransform(static_cast<Gdiplus::REAL>(m_rotation));
    // With y upwards from the window's top edge, this puts the origin at the lower left of the
    // text strip. For a height of 200 it lies at -185, and the strip, 150 high, ends at -35, just
    // under the title bar.
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(kTextMargin),
                                static_cast<Gdiplus::REAL>(kTextBottom - height));
    const PDF::Rect area{0, 0, width - 2 * kTextMargin, height - kTextTop - kTextBottom};
    graphics.IntersectClip(Win::ToGdiPlus(area));
    // The bar is drawn without scrollOffset, so it stays in place while the text moves.
    DrawScrollBar(graphics, area);
    const PDF::Point origin{3, 3 + scrollOffset};
    m_block.DrawInBox(&graphics, origin, kTextDrawFlags);
    const int start = m_editor.GetSelectionStart();
    const int end = m_editor.GetSelectionEnd();
    // An empty selection, as CollapseSelection leaves it, paints nothing.
    if (start >= 0 && end > start) {
        Gdiplus::Region region;
        region.MakeEmpty();
        m_block.GetRangeRegion(region, start, end, {3, 4 + scrollOffset});
        const Gdiplus::SolidBrush highlight{Gdiplus::Color(m_highlight)};
        graphics.FillRegion(&highlight, &region);
    }
}

bool CPopupControl::HitTest(PDF::Point point) {
    return m_popup->HitTest(ClientRect(), m_toDevice, point.x, point.y, m_scale, m_rotation, m_page);
}

void CPopupControl::SetActive(bool active) {
    if (active) {
        m_editor.ShowCaret();
    } else {
        m_editor.HideCaret();
    }
}

void CPopupControl::Paste() {
    m_editor.Paste();
}

void CPopupControl::Cut() {
    if (m_editor.GetEditFlags() & MV_Text::CTextEdit::kEditable) m_editor.Cut();
}

void CPopupControl::CollapseSelection() {
    m_editor.SetSelectionStart(m_editor.GetCaret());
    m_editor.SetSelectionEnd(m_editor.GetCaret());
}

std::wstring CPopupControl::ShownText() {
    return m_rich ? WriteRichText(m_block) : m_block.GetText();
}

DOM::Annotations::CPDFAnnotation* CPopupControl::GetWidget() {
    return m_popup;
}

// Moving the caret can scroll the text even when the editor itself answers 0, so a scroll counts
// as handled too.
int CPopupControl::HandleKey(UINT message, WPARAM key, unsigned) {
    const int answer = m_editor.OnKey(message, key);
    double width = 0, height = 0;
    WindowRect(width, height);
    const bool scrolled = KeepCaretVisible(m_block, m_editor, height - kTextBoxInset);
    return answer != 0 || scrolled ? kHandled : kNotHandled;
}

int CPopupControl::HandleMouse(UINT message, unsigned keyFlags, PDF::Point point) {
    double width = 0, height = 0;
    const AnnotRect window = WindowRect(width, height);
    // Boxes are tested in window units, but drags are measured in page units: the window moves
    // under the pointer during a drag, so a distance taken relative to it would be wrong.
    const PDF::Point inWindow = WindowToDevice(window).Inverted().value_or(PDF::Matrix{}).Apply(point);
    const PDF::Point inPage = m_fromDevice.Apply(point);
    // A drag under way skips the text, so passing over it neither ends the drag nor selects
    // anything.
    if (!m_dragging && InBox(kTextMargin, kTextTop, width - 2 * kTextMargin, height - kTextTop - kTextBottom, inWindow))
        return HandleMouseOnText(message, keyFlags, point, inWindow, width, height);
    const bool onClose = InBox(width - kCloseBoxRight, kCloseBoxTop, kCloseBoxSize, kCloseBoxSize, inWindow);
    switch (message) {
        case WM_MOUSEMOVE:
            if (!m_dragging) return kNotHandled;
            DragTo(inPage);
            return kRepaintWindow;
        case WM_LBUTTONDOWN:
            if (!onClose) {
                m_startRect = m_rect;
                m_startPoint = inPage;
                m_dragging = true;
                // A press on the grip resizes, a press elsewhere on the frame moves the window. In
                // a window of 200 by 200 the grip covers 188 up to 196 both ways.
                m_resizing = InBox(width - kGripInset, height - kGripInset, kGripSize, kGripSize, inWindow);
                // Capture keeps the moves and the release coming when the pointer leaves the
                // viewer's window.
                if (m_window) SetCapture(m_window);
            }
            return kHandled;
        case WM_LBUTTONUP:
            if (m_dragging) {
                // The flags are cleared first because ReleaseCapture itself sends
                // WM_CAPTURECHANGED.
                m_dragging = m_resizing = false;
                if (m_window && GetCapture() == m_window) ReleaseCapture();
            }
            if (onClose) {
                // This changes the cached state only; Close writes it to the annotation.
                m_popup->SetCachedOpen(false);
                return kClearFocus;
            }
            return kHandled;
        case WM_CAPTURECHANGED: m_dragging = m_resizing = false; return kHandled;
        default: return kNotHandled;
    }
}

int CPopupControl::HandleMouseOnText(UINT message, unsigned keyFlags, PDF::Point point, PDF::Point inWindow,
                                     double width, double height) {
    if (message == WM_LBUTTONDOWN) {
        // The bar is tested with y downwards: its regions lie mirrored against the bar as drawn.
        const PDF::Rect area{kTextMargin, kTextTop, width - kTextMargin, height - kTextBottom};
        switch (HitTestScrollBar(area, inWindow)) {
            case BarHit::Thumb: return kNotHandled;
            case BarHit::Up:
                if (ScrollLine(true, m_block, m_editor, height - kTextBoxInset)) return kRepaintWindow;
                break;
            case BarHit::Down:
                if (ScrollLine(false, m_block, m_editor, height - kTextBoxInset)) return kRepaintWindow;
                break;
            case BarHit::None: break;
        }
    }
    // The editor gets the device point, not inWindow, because the transform set in UpdateLayout
    // already leads from its text to the device.
    return PassMouseToEditor(m_block, m_editor, height - kTextBoxInset, message, keyFlags, point);
}

void CPopupControl::DragTo(PDF::Point inPage) {
    const double dx = inPage.x - m_startPoint.x;
    const double dy = inPage.y - m_startPoint.y;
    // Each move starts again from the rectangle at the press, so rounding and the smallest size do
    // not add up over many moves.
    AnnotRect rect = m_startRect;
    if (m_resizing) {
        // The window is drawn at 1 / m_scale, so at scale 2 a drag of 10 page units must add 20 to
        // the width. A plain move shifts the corner on the page and needs no factor.
        const double sx = dx * m_scale;
        const double sy = dy * m_scale;
        switch (m_rotation) {
            // Turned by 90 degrees, the window's width runs up the page and its height to the
            // right: dragging up widens it and dragging right makes it taller.
            case 90: rect.right += sy, rect.bottom -= sx; break;
            case 180: rect.right -= sx, rect.bottom -= sy; break;
            case 270: rect.right -= sy, rect.bottom += sx; break;
            default: rect.right += sx, rect.bottom += sy; break;
        }
        // The left and top edges stay put while the other two stop at the smallest size.
        rect.right = std::max(rect.right, rect.left + DOM::Annotations::CPDFPopupAnnotation::kSmallestWidth);
        rect.bottom = std::min(rect.bottom, rect.top - DOM::Annotations::CPDFPopupAnnotation::kSmallestHeight);
    } else {
        rect = {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
    }
    m_rect = rect;
    // WindowRect asks the popup for the size, so the popup has to get the new rectangle first.
    m_popup->SetCachedRect(rect);
    // The text box of the window as it is now.
    double width = 0, height = 0;
    WindowRect(width, height);
    const double overflow = std::max(m_block.GetTextBounds().height - (height - kTextBoxInset), 0.0);
    // A grown window may be scrolled past the end of its text. With text 300 high in a box of 220
    // the overflow is 80, and at 15 per line the first line becomes ceil(5.33) = 6.
    if (m_resizing && lineHeight > 0 && scrollOffset > overflow) {
        SetFirstLine(static_cast<unsigned>(std::ceil(overflow / lineHeight)));
    }
    UpdateLayout();
}

// Writes the note back and deletes the control, which must therefore come from new and not be
// touched afterwards. The result tells whether the target's appearance was rebuilt.
bool CPopupControl::Close() {
    m_editor.HideCaret();
    bool rebuilt = false;
    if (m_mode == kEditable) {
        m_popup->SetAnnotRect(m_rect);
        m_popup->SetOpen(m_popup->IsCachedOpen());
        // The text belongs to the annotation the popup hangs on; a popup without a parent keeps it
        // itself.
        DOM::Annotations::CPDFAnnotation* target = m_popup->GetParentAnnotation();
        if (!target) target = m_popup;
        bool changed = false;
        std::wstring plain = m_block.GetText();
        // The block separates lines with \n, while contents are compared and stored with \r.
        std::ranges::replace(plain, L'\n', L'\r');
        // While the text is as it was loaded, the note keeps its own markup and line ends.
        const bool edited = ShownText() != m_loadedText;
        // An edited rich note whose target is not a markup annotation is stored as plain text by
        // the second branch.
        if (edited && m_rich && target->IsMarkup()) {
            const std::wstring rich = WriteRichText(m_block);
            auto* markup = static_cast<DOM::Annotations::CPDFMarkupAnnotation*>(target);
            if (rich != markup->GetRichText()) {
                markup->SetRichText(rich, plain);
                changed = true;
            }
        } else if (edited && plain != target->GetContents()) {
            target->SetContents(plain);
            changed = true;
        }
        if (changed) {
            if (target->IsType(DOM::Annotations::AnnotationType::FreeText)) rebuilt = target->UpdateAppearance();
            SYSTEMTIME now;
            GetLocalTime(&now);
            target->SetModifiedDate(now);
            m_changed = true;
        }
        // The window's place and open state were written, whether or not the text changed.
        m_popup->GetDocument().SetModified();
    }
    delete this;
    return rebuilt;
}

}  // namespace PDF::Controls
