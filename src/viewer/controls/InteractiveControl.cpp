// What the interactive controls share: transforms, the scroll bar of lines, and the factory.

#include "viewer/controls/InteractiveControl.h"

#include <algorithm>
#include <cmath>

#include "document/Document.h"
#include "document/StandardStorage.h"
#include "dom/annotations/Annotation.h"
#include "dom/controls/Control.h"
#include "dom/tools/StdAnnotsTemplates.h"
#include "objects/Stream.h"
#include "text/TextBlock.h"
#include "text/TextEdit.h"
#include "viewer/controls/FormControls.h"

namespace PDF::Controls {
namespace {

// Controls are created by one factory, which picks the class from the annotation, and are released
// through Close. Their scrolling rests on shared numbers: a line height, a line count, a first
// line and a scroll offset in block units. Bar drawing, bar hit testing and caret tracking read
// those numbers, so they must be set before any of the three is used. A scroll step changes them,
// calls the virtual UpdateLayout so that the derived control moves its text, and only then
// measures the caret again. Coordinates have y upwards, so a caret below the box has a negative
// height.
constexpr uint32_t kTrackColor = 0xFFD3D3D3;
constexpr uint32_t kArrowColor = 0xFFA9A9A9;
constexpr uint32_t kIdleThumbColor = 0x7FFFFFFF;
constexpr uint32_t kThumbColor = 0xFF000064;

using DOM::Tools::StandardPicture;

enum BarPicture { kTrack, kUpArrow, kDownArrow, kThumb };
// The order must match BarPicture, whose values index both this array and m_barPictures.
constexpr StandardPicture kBarPictureCodes[] = {StandardPicture::ScrollBarBackground,
                                                StandardPicture::ScrollBarUpButton,
                                                StandardPicture::ScrollBarDownButton, StandardPicture::ScrollBarThumb};

void Fill(Gdiplus::Graphics& graphics, uint32_t argb, const PDF::Rect& rect) {
    const Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
    graphics.FillRectangle(&brush, Win::ToGdiPlus(rect));
}

/// The picture's box on `rect` (y upwards), or, without a picture, a fill.
void DrawPicture(Gdiplus::Graphics& graphics, CPDFStream* picture, uint32_t fallback, const PDF::Rect& rect) {
    if (!picture) {
        Fill(graphics, fallback, rect);
        return;
    }
    // The pictures are placed in y-down units: turned over once more, they stand upright in control space.
    const Win::SavedGraphicsState saved(graphics);
    // A rectangle from y = 10 to 30 becomes one that starts at -30 with height 20, which this flip
    // maps back onto 10 to 30.
    graphics.ScaleTransform(1, -1);
    const Gdiplus::RectF flipped(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(-rect.top),
                                 static_cast<Gdiplus::REAL>(rect.Width()), static_cast<Gdiplus::REAL>(rect.Height()));
    DrawFormInRect(flipped, picture, graphics);
}

/// Left and bottom edges inside, right and top outside.
bool InHalfOpen(const PDF::Rect& rect, PDF::Point point) {
    // Areas that share an edge therefore never both claim a point on it.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.bottom && point.y < rect.top;
}

}  // namespace

// A width of 0 asks for the width of the track picture's BBox. Without that picture the width
// stays 0, and the bar is neither drawn nor hit.
void ScrollableControl::SetScrollBarWidth(CPDFDocument& document, float width) {
    m_barWidth = width;
    IPDFStandardStorage& storage = GetStandardStorage(document);
    for (size_t i = 0; i < std::size(kBarPictureCodes); ++i)
        m_barPictures[i] = storage.GetStandardItem(static_cast<int>(kBarPictureCodes[i]));
    if (m_barWidth == 0 && m_barPictures[kTrack]) {
        const PDF::Rect box = m_barPictures[kTrack]->GetDictionary().GetRect("BBox");
        m_barWidth = static_cast<float>(std::abs(box.right - box.left));
    }
}

float ScrollableControl::EffectiveBarWidth(const PDF::Rect& rect) const {
    float bar = std::min(static_cast<float>(rect.Width()), m_barWidth);
    const float height = static_cast<float>(rect.Height());
    // Two arrows and a square thumb must fit one above the other. In a box 30 high, a bar 12 wide
    // shrinks to 10.
    if (bar != 0 && height < 3 * bar) bar = height / 3;
    return std::max(bar, 0.0f);
}

// A line that shows only in part counts as visible: a height of 50 with lines of 12 gives 5, so
// scrolling starts at 6 lines. The first test also keeps a zero line height out of the division.
bool ScrollableControl::CanScroll(const PDF::Rect& rect) const {
    if (lineHeight <= 0) return false;
    const unsigned visible = static_cast<unsigned>(std::ceil(rect.Height() / lineHeight));
    return lineCount > visible;
}

// Measures how far the thumb has moved down from the up arrow. The CanScroll test guarantees that
// lineCount is above visible, so the unsigned difference can neither wrap nor be zero. With height
// 100, bar 10, 5 of 15 lines visible and firstLine 5, the result is 5 * 70 / 10 = 35.
float ScrollableControl::ThumbOffset(const PDF::Rect& rect, float bar) const {
    if (!CanScroll(rect)) return 0;
    const unsigned visible = static_cast<unsigned>(std::ceil(rect.Height() / lineHeight));
    const float track = std::max(static_cast<float>(rect.Height()) - 3 * bar, 0.0f);
    const float offset = static_cast<float>(firstLine) * track / static_cast<float>(lineCount - visible);
    // The last scroll step can take firstLine past lineCount - visible when a line shows in part,
    // so the thumb is held at the end of its track.
    return std::clamp(offset, 0.0f, track);
}

void ScrollableControl::DrawScrollBar(Gdiplus::Graphics& graphics, const PDF::Rect& rect) const {
    const float bar = EffectiveBarWidth(rect);
    if (bar == 0) return;
    const Win::SavedGraphicsState saved(graphics);
    graphics.IntersectClip(Win::ToGdiPlus(rect));
    const double x = rect.right - bar;
    const double h = rect.Height();
    const float thumb = ThumbOffset(rect, bar);
    DrawPicture(graphics, m_barPictures[kTrack], kTrackColor, {x, rect.bottom, rect.right, rect.top});
    DrawPicture(graphics, m_barPictures[kUpArrow], kArrowColor, {x, rect.top - bar, rect.right, rect.top});
    DrawPicture(graphics, m_barPictures[kDownArrow], kArrowColor, {x, rect.bottom, rect.right, rect.bottom + bar});
    // Offset 0 puts the thumb right under the up arrow; the largest offset, h - 3 * bar, rests it
    // on the down arrow.
    const double thumbBottom = rect.bottom + h - 2 * bar - thumb;
    const PDF::Rect thumbRect{x, thumbBottom, rect.right, thumbBottom + bar};
    // While every line shows, the thumb is only a pale square.
    if (CanScroll(rect)) {
        DrawPicture(graphics, m_barPictures[kThumb], kThumbColor, thumbRect);
    } else {
        Fill(graphics, kIdleThumbColor, thumbRect);
    }
}

ScrollableControl::BarHit ScrollableControl::HitTestScrollBar(const PDF::Rect& rect, PDF::Point point) const {
    const float bar = EffectiveBarWidth(rect);
    if (bar == 0 || !CanScroll(rect)) return BarHit::None;
    const double x = rect.right - bar;
    const double h = rect.Height();
    const float thumb = ThumbOffset(rect, bar);
    // The track between an arrow and the thumb acts like that arrow, so Up reaches down to the
    // thumb's top edge and Down reaches up to its bottom edge. What remains of the bar is the
    // thumb.
    if (InHalfOpen({x, rect.bottom + h - bar - thumb, rect.right, rect.top}, point)) return BarHit::Up;
    if (InHalfOpen({x, rect.bottom, rect.right, rect.bottom + h - 2 * bar - thumb}, point)) return BarHit::Down;
    if (InHalfOpen({x, rect.bottom, rect.right, rect.top}, point)) return BarHit::Thumb;
    return BarHit::None;
}

void ScrollableControl::SetLineCountFromHeight(double height) {
    // The small subtraction absorbs rounding noise: a quotient of 3.00000000001 counts as 3 lines,
    // not 4. Without a line height the old count stays.
    if (lineHeight > 0) lineCount = static_cast<unsigned>(std::ceil(height / lineHeight - 1e-9));
}

// Puts the offset back on a whole line. It lays nothing out, so the scrolling code here calls
// UpdateLayout afterwards.
void ScrollableControl::SetFirstLine(unsigned line) {
    firstLine = line;
    scrollOffset = firstLine * lineHeight;
}

// Finds the caret without the scroll offset, which callers add themselves. The layout is refreshed
// first because the character boxes come from it. An empty text has no box, so the placement
// offset alone is the answer.
PDF::Point ScrollableControl::CaretPoint(Text::CTextBlock& block, const MV_Text::CTextEdit& editor, double lineHeight) {
    block.UpdateLayout();
    const PDF::Point offset = block.GetPlacementOffset();
    const int length = block.GetLength();
    if (length == 0) return offset;
    const int caret = std::clamp(editor.GetCaret(), 0, length);
    if (caret == length || block.GetChar(caret) == L'\n') {
        // At the end of the text no character follows the caret, so it is placed from the last
        // one: at its right edge, or a line lower if it is a line feed.
        const int last = caret == length ? length - 1 : caret;
        const Text::CharBox box = block.GetCharBox(last);
        if (block.GetChar(last) == L'\n' && caret == length) {
            // After a final line feed the caret stands at the start of the empty line below.
            return {offset.x, box.y - lineHeight + offset.y};
        }
        return {box.x + (caret == length ? box.width : 0) + offset.x, box.y + offset.y};
    }
    const Text::CharBox box = block.GetCharBox(caret);
    return {box.x + offset.x, box.y + offset.y};
}

// Works in three steps: it pulls back an offset left too large by a shorter text, scrolls forward
// while the caret is below the box, then back while it is above. The result tells whether any step
// ran.
bool ScrollableControl::KeepCaretVisible(Text::CTextBlock& block, const MV_Text::CTextEdit& editor, double boxHeight) {
    if (lineHeight <= 0) return false;
    bool changed = false;
    const double overflow = std::max(static_cast<double>(block.GetTextBounds().height) - boxHeight, 0.0);
    if (scrollOffset > overflow) {
        SetFirstLine(static_cast<unsigned>(std::ceil(overflow / lineHeight)));
        UpdateLayout();
        changed = true;
    }
    // The limit ends the loop even if new layouts never bring the caret into the box.
    for (int guard = 0; guard < 100000; ++guard) {
        const double caretY = CaretPoint(block, editor, lineHeight).y;
        const double shown = caretY + scrollOffset;
        if (shown >= 0) break;
        // Less than a line is missing, so the offset moves just that far and may leave whole
        // lines. With lines of 12 and a caret at -30, two full steps give offset 24, then this
        // branch sets 30.
        if (shown > -lineHeight) {
            scrollOffset = -caretY;
        } else {
            SetFirstLine(firstLine + 1);
        }
        UpdateLayout();
        changed = true;
    }
    while (firstLine > 0 && CaretPoint(block, editor, lineHeight).y + scrollOffset > boxHeight) {
        SetFirstLine(firstLine - 1);
        UpdateLayout();
        changed = true;
    }
    return changed;
}

// Moves the caret towards the box instead of scrolling back to it. One key press is sent per call,
// which matches the single line that ScrollLine moves.
void ScrollableControl::BringCaretIntoView(Text::CTextBlock& block, MV_Text::CTextEdit& editor, double boxHeight) {
    const double shown = CaretPoint(block, editor, lineHeight).y + scrollOffset;
    if (shown < 0) {
        editor.OnKey(WM_KEYDOWN, VK_UP);
    } else if (shown > boxHeight) {
        editor.OnKey(WM_KEYDOWN, VK_DOWN);
    }
}

bool ScrollableControl::ScrollLine(bool forward, Text::CTextBlock& block, MV_Text::CTextEdit& editor,
                                   double boxHeight) {
    const bool atEnd = forward ? !(block.GetTextBounds().height - boxHeight > scrollOffset) : firstLine == 0;
    if (atEnd) return false;
    SetFirstLine(forward ? firstLine + 1 : firstLine - 1);
    UpdateLayout();
    BringCaretIntoView(block, editor, boxHeight);
    return true;
}

int ScrollableControl::PassMouseToEditor(Text::CTextBlock& block, MV_Text::CTextEdit& editor, double boxHeight,
                                         UINT message, unsigned keyFlags, PDF::Point point) {
    // The selection is read before the editor sees the message, since the comparison below decides
    // the answer. A changed selection outranks a scroll, and a scroll counts as handled even if
    // the editor answered 0.
    const int start = editor.GetSelectionStart();
    const int end = editor.GetSelectionEnd();
    const int answer = editor.OnMouse(message, keyFlags, point);
    const bool scrolled = KeepCaretVisible(block, editor, boxHeight);
    if (start != editor.GetSelectionStart() || end != editor.GetSelectionEnd()) return kRepaintWindow;
    if (scrolled) return kHandled;
    return answer != 0 ? kHandled : kNotHandled;
}

Control::Control(DOM::Controls::CPDFControl* control) : m_control(control) {
    m_highlight = 0xFF000000;
    const COLORREF system = GetSysColor(COLOR_HIGHLIGHT);
    // COLORREF keeps red in its low byte while ARGB keeps blue there, so the channels are
    // reordered. RGB(0, 120, 215) becomes 0x7F0078D7, about half transparent. This comes before
    // the null check, so a control without a field has the colour too.
    m_highlight = 0x7F000000 | (GetRValue(system) << 16) | (GetGValue(system) << 8) | GetBValue(system);
    if (!m_control) return;
    m_borderWidth = m_control->GetBorderWidth();
    const auto style = m_control->GetBorderStyle();
    // These styles take up twice the width on each side, and ControlRect insets by the doubled
    // value.
    if (style == DOM::Annotations::BorderStyle::Beveled || style == DOM::Annotations::BorderStyle::Inset)
        m_borderWidth *= 2;
    m_rotation = PDF::Matrix::Rotation(m_control->GetRotation());
}

// The object is gone when this returns, so it must have been made with new and must not be touched
// afterwards.
bool Control::Close() {
    delete this;
    return false;
}

void Control::SetTransform(const Gdiplus::Matrix& matrix, double, int) {
    m_toDevice = Win::FromGdiPlus(matrix);
    // Undoes the field's rotation along with the view transform, so device points land in the
    // upright space of ControlRect. A matrix without an inverse leaves the identity.
    m_fromDevice = (m_rotation * m_toDevice).Inverted().value_or(PDF::Matrix{});
}

// The area inside the border, with the field's rotation undone. The widget's corners may come in
// either order, so they are sorted first.
PDF::Rect Control::ControlRect() const {
    if (!m_control) return {};
    const DOM::Annotations::AnnotRect widget = m_control->GetRect();
    PDF::Rect rect{std::min(widget.left, widget.right), std::min(widget.bottom, widget.top),
                   std::max(widget.left, widget.right), std::max(widget.bottom, widget.top)};
    rect = rect.Inflated(-m_borderWidth, -m_borderWidth);
    // A border wider than the box would turn it inside out. It collapses to its middle instead: 0
    // to 3 with a border of 2 gives 2 and 1, so both edges become 1.5.
    if (rect.right < rect.left) rect.left = rect.right = (rect.left + rect.right) / 2;
    if (rect.top < rect.bottom) rect.bottom = rect.top = (rect.bottom + rect.top) / 2;
    if (!m_rotation.IsIdentity()) {
        if (const auto inverse = m_rotation.Inverted()) rect = inverse->Apply(rect);
    }
    return rect;
}

// Tests the whole widget, border included, in the widget's own unrotated coordinates, unlike
// ControlRect.
bool Control::HitTest(PDF::Point point) {
    if (!m_control) return false;
    const DOM::Annotations::AnnotRect widget = m_control->GetRect();
    const PDF::Rect rect{std::min(widget.left, widget.right), std::min(widget.bottom, widget.top),
                         std::max(widget.left, widget.right), std::max(widget.bottom, widget.top)};
    return InHalfOpen(rect, point);
}

DOM::Annotations::CPDFAnnotation* Control::GetWidget() {
    return m_control ? &m_control->GetWidget() : nullptr;
}

bool Control::IsEditable() {
    return m_control && !DOM::Controls::Has(m_control->GetFieldFlags(), DOM::Controls::FieldFlag::ReadOnly);
}

void Control::MarkModified() {
    m_changed = true;
    if (m_control) m_control->GetDocument().SetModified();
}

uint32_t Control::BackgroundColor(uint32_t fallback) const {
    DOM::Annotations::RGB color;
    if (!m_control || !m_control->GetBackgroundColor(color)) return fallback;
    // Components are clamped before scaling so that none spills into a neighbouring channel; the
    // fraction is dropped, so 0.5 gives 127.
    const auto byte = [](double value) { return static_cast<uint32_t>(std::clamp(value, 0.0, 1.0) * 255); };
    return 0xFF000000 | (byte(color.red) << 16) | (byte(color.green) << 8) | byte(color.blue);
}

// The caller owns the result and releases it with Close. Null means that nothing can be operated
// here: a popup without a page, a read-only field or a kind not listed below. Only popups use
// `mode`, and only fields use `background`.
IInteractiveControl* CreateInteractiveControl(DOM::Annotations::CPDFAnnotation* annotation, HWND window,
                                              PDF::CPDFPage* page, const uint32_t* background, int mode) {
    using DOM::Controls::ControlKind;
    if (!annotation) return nullptr;
    if (annotation->IsType(DOM::Annotations::AnnotationType::Popup))
        return page ? new CPopupControl(annotation, page, window, mode) : nullptr;
    if (!annotation->IsType(DOM::Annotations::AnnotationType::Widget)) return nullptr;
    DOM::Controls::CPDFControl* control = DOM::Controls::ControlOf(*annotation);
    if (!control || DOM::Controls::Has(control->GetFieldFlags(), DOM::Controls::FieldFlag::ReadOnly)) return nullptr;
    switch (control->GetKind()) {
        case ControlKind::EditBox: return new CEditBox(control, background, window);
        case ControlKind::ListBox: return new CListBox(control, background);
        case ControlKind::ComboBox: return new CComboBox(control, background, window);
        default: return nullptr;
    }
}

}  // namespace PDF::Controls
