// The edit box: a text field, or the typed part of a combo box, edited in place.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/Strings.h"
#include "dom/annotations/Annotation.h"
#include "dom/controls/Controls.h"
#include "platform/Window.h"
#include "text/RichText.h"
#include "viewer/controls/FormControls.h"

namespace PDF::Controls {
namespace {

using DOM::Controls::ControlKind;
using DOM::Controls::FieldFlag;

// A field sized automatically gets a font size of its height divided by its line count and
// kLineFactor. Multiline and comb fields are then held to kAutoSizeCap, while a plain single line
// may grow beyond it.
constexpr float kMultilineBarWidth = 12;
constexpr double kLineFactor = 1.35;
constexpr double kAutoSizeCap = 12;
// A long field shows a few of its lines: the rest are not drawn.
constexpr uint32_t kDrawFlags = Text::DrawFlag::kGdiPlus | Text::DrawFlag::kSkipClippedGlyphs;

// The top bit marks a key that is down, which makes the value negative. The state belongs to the
// message being handled, not to the keyboard at this instant.
bool KeyDown(int key) {
    return GetKeyState(key) < 0;
}

// Components outside 0 to 1 are clamped and the product is truncated, so 0.5 becomes 127. The
// result is fully opaque.
uint32_t ToArgb(const DOM::Annotations::RGB& color) {
    const auto byte = [](double value) { return static_cast<uint32_t>(std::clamp(value, 0.0, 1.0) * 255); };
    return 0xFF000000 | (byte(color.red) << 16) | (byte(color.green) << 8) | byte(color.blue);
}

// Gives an empty string when the clipboard cannot be opened or holds no text. The characters are
// copied before the unlock, and the handle is not freed because the clipboard owns it.
std::wstring ReadClipboard(HWND window) {
    if (!Win::OpenClipboardPatiently(window)) return {};
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace

// Reads the field first, since its flags decide the font size, wrapping and placement that follow.
// The early returns leave the text editor without a block, as for a missing control or a combo box
// that takes no typing.
CEditBox::CEditBox(DOM::Controls::CPDFControl* control, const uint32_t* background, HWND window)
    : Control(control), m_window(window) {
    if (background) m_fill = *background;
    if (!m_control) return;
    const PDF::Rect rect = ControlRect();
    m_x = static_cast<float>(rect.left);
    m_y = static_cast<float>(rect.bottom);
    m_width = static_cast<float>(rect.Width());
    m_height = static_cast<float>(rect.Height());
    const uint32_t flags = m_control->GetFieldFlags();
    std::wstring text;
    switch (m_control->GetKind()) {
        case ControlKind::EditBox: {
            auto& box = static_cast<DOM::Controls::CPDFEditBox&>(*m_control);
            m_maxLength = box.GetMaxLen();
            // A rich text field that holds no rich value shows and takes its plain value, as its appearance does.
            m_rich = Has(flags, FieldFlag::RichText) && !box.GetRichValue().empty();
            // The modes exclude one another in order: a rich value rules out a password, and a
            // password rules out several lines.
            m_password = !m_rich && Has(flags, FieldFlag::Password);
            m_multiline = m_rich || (Has(flags, FieldFlag::Multiline) && !m_password);
            // A maximum length is required because LayOutComb divides the width into that many
            // cells.
            m_comb = m_maxLength != 0 && Has(flags, FieldFlag::Comb) && !Has(flags, FieldFlag::Multiline) &&
                     !Has(flags, FieldFlag::Password) && !Has(flags, FieldFlag::FileSelect) &&
                     !Has(flags, FieldFlag::RichText);
            if (m_multiline) SetScrollBarWidth(m_control->GetDocument(), kMultilineBarWidth);
            if (m_rich) {
                box.LoadRichText(m_block);
                // Keeps the value exactly as the field stores it; Commit puts it back when the
                // shown text has not changed.
                m_loadedValue = box.GetRichValue();
            } else {
                text = box.GetValue();
                m_loadedValue = text;
            }
            break;
        }
        case ControlKind::ComboBox:
            if (!Has(flags, FieldFlag::Edit)) {
                // Without a window, SetActive, Paste and Commit do nothing, which makes this combo
                // box read-only here.
                m_window = nullptr;
                return;
            }
            // A square as wide as the field is high is left out at the right: a field of 100 by 20
            // keeps 80 for its text.
            m_width = std::max(m_width - m_height, 0.0f);
            text = static_cast<DOM::Controls::CPDFComboBox&>(*m_control).GetValue();
            m_loadedValue = text;
            break;
        default: return;
    }
    m_fill = BackgroundColor(m_fill);
    m_block.SetBackgroundColor(&m_fill);
    if (m_rich) {
        // The height is averaged over the lines, and an empty block counts as one line to avoid
        // dividing by zero.
        const int lines = std::max(m_block.GetLineCount(), 1);
        lineHeight = m_block.GetTextBounds().height / lines;
    } else {
        // Line ends are made uniform before the count, which looks for line feeds alone.
        text = NormaliseLineEnds(std::move(text));
        const auto lines = static_cast<double>(1 + std::ranges::count(text, L'\n'));
        // A field whose DA names no font shows Helvetica, as building its appearance gives it.
        m_fontInfo =
            std::make_unique<CFontInfo>(m_control->GetShownFont(), ToArgb(m_control->GetTextColor()), m_password);
        auto* style = new Text::CTextStyle();
        m_style = Text::StyleRef(style);
        m_fontSize = m_control->GetFontSize();
        if (m_fontSize <= 0) {
            // A height of 54 with two lines gives 54 / 2 / 1.35 = 20, which a multiline field then
            // cuts to 12.
            m_fontSize = m_height / lines / kLineFactor;
            if (m_multiline || m_comb) m_fontSize = std::min(m_fontSize, kAutoSizeCap);
        }
        style->size = m_fontSize;
        style->SetFontInfo(m_fontInfo.get());
        lineHeight = kLineFactor * m_fontSize;
        style->lineHeight = lineHeight;
        m_block.SetStyle(-1, 0, style);
        AppendText(text);
    }
    m_block.SetVerticalPlacement(m_multiline ? MV_Text::IText::kPlaceStart : MV_Text::IText::kPlaceCentre);
    m_block.SetWrapMode(m_multiline ? MV_Text::IText::kWrapAtBox : MV_Text::IText::kNoWrap);
    int placement = 0;
    if (m_comb) {
        // A comb starts at the left whatever its quadding, because LayOutComb centres each
        // character in its own cell.
        placement = MV_Text::IText::kPlaceStart;
    } else if (const int quadding = m_control->GetQuadding(); quadding >= 0 && quadding <= 2) {
        // Quadding 0, 1 and 2 become placements 1, 2 and 3, so 0 can mean that the block keeps its
        // own placement.
        placement = quadding + 1;
    }
    if (placement) {
        m_block.SetHorizontalPlacement(placement);
        m_block.SetAlignment(placement);
    }
    // The box needs its size before LayOutComb, which reads the width back from the block.
    UpdateLayout();
    m_editor.SetLineHeightFactor(m_rich ? kLineFactor : 0);
    m_editor.SetTextBlock(&m_block);
    m_editor.SetWindow(m_window);
    LayOutComb();
    // Taken from the finished block through the same function that Commit uses, so an unedited
    // field compares equal even where its stored value is written differently.
    m_loadedText = ShownValue();
}

std::wstring CEditBox::ShownValue() {
    return m_rich ? WriteRichText(m_block) : m_block.GetText();
}

CEditBox::~CEditBox() {
    // The editor points at a block that is a member of this object, so the link is cut before the
    // members are destroyed.
    m_editor.SetTextBlock(nullptr);
}

void CEditBox::AppendText(std::wstring_view text) {
    if (text.empty()) return;
    if (m_block.AppendTextWithStyle(text, m_style.Get())) return;
    // The field's font cannot show the text: a system font of the same face shows it.
    auto* plain = m_style->Clone();
    // The font is removed from a copy, because m_style still serves the text that is added later.
    plain->SetFontInfo(nullptr);
    const Text::StyleRef held(plain);
    m_block.AppendTextWithStyle(text, plain);
}

bool CEditBox::Close() {
    m_editor.HideCaret();
    // The object must have been made with new, and the caller must not touch it after this call.
    delete this;
    return false;
}

void CEditBox::SetTransform(const Gdiplus::Matrix& matrix, double scale, int rotation) {
    Control::SetTransform(matrix, scale, rotation);
    UpdateLayout();
}

// A negative m_shift moves the text left to bring a far caret into view; a positive one does not
// move the origin. Vertical scrolling comes in through scrollOffset.
PDF::Point CEditBox::TextOrigin() const {
    return {m_x + m_borderWidth + m_combOffset + std::min(m_shift, 0.0), m_y + scrollOffset};
}

// Must run after a change to the shift, scroll offset, comb offset or transform, because both the
// editor's matrix and the box width depend on them.
void CEditBox::UpdateLayout() {
    m_editor.SetTransform(PDF::Matrix::Translation(TextOrigin().x, TextOrigin().y) * m_rotation * m_toDevice);
    // The box grows by the shift so that its right edge stays at the inner border. With a width of
    // 100, a border of 1 and a shift of -30, it starts 30 further left and is 128 wide instead of
    // 98.
    double width = m_width - 2 * m_borderWidth + std::abs(m_shift);
    if (HasScrollBar()) width -= EffectiveBarWidth(TextRect());
    m_block.SetBoxSize(static_cast<float>(std::max(width, 0.0)), m_height);
    // The text height is read after the box is sized, because wrapping depends on the width.
    SetLineCountFromHeight(m_block.GetTextBounds().height);
}

void CEditBox::Draw(Gdiplus::Graphics& graphics) {
    const Win::SavedGraphicsState saved(graphics);
    const Gdiplus::Matrix rotation = Win::ToGdiPlus(m_rotation);
    graphics.MultiplyTransform(&rotation);
    PDF::Rect rect = TextRect();
    const Gdiplus::SolidBrush fill{Gdiplus::Color(m_fill)};
    graphics.FillRectangle(&fill, Win::ToGdiPlus(rect));
    if (HasScrollBar()) {
        DrawScrollBar(graphics, rect);
        rect.right -= EffectiveBarWidth(rect);
    }
    // The clip keeps shifted or scrolled text off the border and the scroll bar, and so has to
    // follow the drawing of the bar.
    graphics.IntersectClip(Win::ToGdiPlus(rect));
    m_block.DrawInBox(&graphics, TextOrigin(), kDrawFlags);
    // The selection is painted over the glyphs, so the alpha of m_highlight decides how well they
    // show through.
    const int start = m_editor.GetSelectionStart();
    const int end = m_editor.GetSelectionEnd();
    if (start >= 0 && end > start) {
        Gdiplus::Region region;
        region.MakeEmpty();
        m_block.GetRangeRegion(region, start, end, TextOrigin());
        const Gdiplus::SolidBrush highlight{Gdiplus::Color(m_highlight)};
        graphics.FillRegion(&highlight, &region);
    }
}

// Answers only for an edit box that is not rotated and has a fully opaque fill. In the other cases
// the rectangle is left untouched.
bool CEditBox::GetOpaqueCover(PDF::Rect& cover) const {
    if (!m_control || m_control->GetKind() != ControlKind::EditBox || !m_rotation.IsIdentity() ||
        (m_fill >> 24) != 0xFF)
        return false;
    cover = TextRect();
    return true;
}

void CEditBox::SetActive(bool active) {
    if (!m_window) return;
    m_active = active;
    if (active) {
        m_editor.ShowCaret();
    } else {
        m_editor.HideCaret();
    }
}

bool CEditBox::HasSelection() const {
    const int start = m_editor.GetSelectionStart();
    const int end = m_editor.GetSelectionEnd();
    return start >= 0 && end > start;
}

// Selected characters are about to go, so they count as free room. With a maximum of 10, a length
// of 9 and 3 selected, the room is 10 - (9 - 3) = 4, and "abcdef" goes in as "abcd".
void CEditBox::ReplaceSelectionWithin(std::wstring_view text) {
    std::wstring insert(text);
    if (m_maxLength != 0) {
        // The field keeps no more than its maximum length, and nor does what it shows.
        const int selected = HasSelection() ? m_editor.GetSelectionEnd() - m_editor.GetSelectionStart() : 0;
        const int64_t room = std::max<int64_t>(int64_t{m_maxLength} - (m_block.GetLength() - selected), 0);
        // Line ends are made uniform before measuring, since that can change the length.
        insert = NormaliseLineEnds(std::move(insert));
        if (static_cast<int64_t>(insert.size()) > room) insert.resize(static_cast<size_t>(room));
    }
    m_editor.ReplaceSelection(insert);
}

void CEditBox::Paste() {
    if (!IsEditable() || !m_window) return;
    ReplaceSelectionWithin(ReadClipboard(m_window));
    LayOutComb();
    Commit();
}

void CEditBox::Copy() {
    // A password is never handed out.
    if (!IsPassword()) m_editor.Copy();
}

void CEditBox::Cut() {
    if (!(m_editor.GetEditFlags() & MV_Text::CTextEdit::kEditable)) return;
    // The copy must precede the deletion. For a password it does nothing, so the text goes without
    // reaching the clipboard.
    Copy();
    m_editor.DeleteSelection();
    Commit();
}

void CEditBox::CollapseSelection() {
    m_editor.SetSelectionStart(m_editor.GetCaret());
    m_editor.SetSelectionEnd(m_editor.GetCaret());
    Commit();
}

void CEditBox::DeleteSelection() {
    m_editor.DeleteSelection();
    Commit();
}

void CEditBox::InsertText(const std::wstring& text) {
    ReplaceSelectionWithin(text);
    LayOutComb();
    Commit();
}

std::wstring CEditBox::GetSelectionText() {
    return IsPassword() ? std::wstring() : m_editor.GetSelectedText();
}

// Replaces the text without calling Commit, so the field itself keeps its value until a later edit
// commits. The style is set again after the block is cleared, and the caret and selection return
// to the start.
void CEditBox::SetText(std::wstring text) {
    m_block.Clear();
    m_block.SetStyle(-1, 0, m_style.Get());
    AppendText(NormaliseLineEnds(std::move(text)));
    LayOutComb();
    m_editor.SetCaret(0);
    m_editor.SetSelectionStart(0);
    m_editor.SetSelectionEnd(0);
    UpdateLayout();
}

// Centres each character in a cell of equal width. With a width of 100 and 4 cells, a cell is 25.
// Characters 10 and 6 wide get an offset of 7.5 and a gap of 25 - 8 = 17, which puts their centres
// at 12.5 and 37.5.
void CEditBox::LayOutComb() {
    // Cleared before the early returns, so that an emptied comb goes back to the plain origin.
    m_combOffset = 0;
    if (!m_comb || m_fontSize <= 0) return;
    const auto count = static_cast<int>(std::min<int64_t>(m_block.GetLength(), m_maxLength));
    if (count <= 0) return;
    // Spacing from the previous text is removed before the widths are measured.
    for (int i = 0; i < m_block.GetLength(); ++i)
        m_block.SetCharSpacing(i, 0);
    float width = 0, height = 0;
    m_block.GetBoxSize(width, height);
    const double cell = width / m_maxLength;
    std::vector<double> widths(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        widths[static_cast<size_t>(i)] = m_block.GetCharBox(i).width;
    m_combOffset = (cell - widths[0]) / 2;
    for (int i = 1; i < count; ++i) {
        const double gap = cell - (widths[static_cast<size_t>(i - 1)] + widths[static_cast<size_t>(i)]) / 2;
        // Character spacing is given as a multiple of the font size, so the gap is divided by it.
        m_block.SetCharSpacing(i - 1, static_cast<float>(gap / m_fontSize));
    }
    UpdateLayout();
}

PDF::Point CEditBox::CaretPoint() {
    return ScrollableControl::CaretPoint(m_block, m_editor, lineHeight);
}

bool CEditBox::KeepCaretVisible() {
    return ScrollableControl::KeepCaretVisible(m_block, m_editor, m_height);
}

// The point arrives in device space and is mapped back before it is tested against the bar. Clicks
// that no part of the bar answers go on to the text editor.
int CEditBox::HandleMouse(UINT message, unsigned keyFlags, PDF::Point point) {
    if (HasScrollBar() && message == WM_LBUTTONDOWN) {
        const PDF::Point inControl = m_fromDevice.Apply(point);
        const PDF::Rect bar{m_x + m_borderWidth, m_y, m_x + m_width - m_borderWidth, m_y + m_height};
        switch (HitTestScrollBar(bar, inControl)) {
            // Returning here keeps a press on the thumb from moving the caret in the text behind
            // it.
            case BarHit::Thumb: return kNotHandled;
            case BarHit::Up:
                if (ScrollLine(false, m_block, m_editor, m_height)) return kRepaintWindow;
                break;
            case BarHit::Down:
                if (ScrollLine(true, m_block, m_editor, m_height)) return kRepaintWindow;
                break;
            case BarHit::None: break;
        }
    }
    return PassMouseToEditor(m_block, m_editor, m_height, message, keyFlags, point);
}

void CEditBox::PlaceCaretAgain() {
    // The text editor placed the caret before the text moved.
    if (m_active) m_editor.SetCaret(m_editor.GetCaret());
}

// Keys the field must refuse are sorted out first, then clipboard keys, then the rest goes to the
// editor. Afterwards the text is laid out, the caret is brought into view and the value is
// committed. The early returns skip all of that, as they change no text.
int CEditBox::HandleKey(UINT message, WPARAM key, unsigned) {
    if (message == WM_KEYDOWN && key == VK_RETURN && !m_multiline) return kNotHandled;
    // A maximum length may be as large as a file can write, far beyond what an int holds.
    const bool full = m_maxLength != 0 && !HasSelection() && int64_t{m_block.GetLength()} >= m_maxLength;
    // A selection makes the field count as not full, because the typed character takes its place.
    if (message == WM_CHAR && full) return kNotHandled;
    // The line break that Enter makes counts too: a full field takes the key and keeps its text.
    if (message == WM_KEYDOWN && key == VK_RETURN && full) return kHandled;
    // Enter sends a character message as well as the key message, so a single-line field has to
    // refuse both.
    if (message == WM_CHAR && !m_multiline && (key == L'\n' || key == L'\r')) return kNotHandled;
    int answer = kNotHandled;
    const bool control = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    const bool editable = IsEditable() && (m_editor.GetEditFlags() & MV_Text::CTextEdit::kEditable);
    if (message == WM_KEYDOWN && ((control && key == 'V') || (shift && key == VK_INSERT))) {
        // Pasting keeps to the maximum length and to one line where the field has one.
        if (editable && m_window) ReplaceSelectionWithin(ReadClipboard(m_window));
        answer = kHandled;
    } else if (message == WM_KEYDOWN && IsPassword() && control && (key == 'C' || key == VK_INSERT)) {
        // The key is swallowed without copying, which keeps the editor from seeing it and putting
        // the password on the clipboard.
        answer = kHandled;
    } else if (message == WM_KEYDOWN && IsPassword() && ((control && key == 'X') || (shift && key == VK_DELETE))) {
        if (editable) m_editor.DeleteSelection();
        answer = kHandled;
    } else {
        answer = m_editor.OnKey(message, key) != 0 ? kHandled : kNotHandled;
    }
    if (m_multiline) {
        // Typing may have changed the height of the text, so the layout is renewed before the
        // caret's visibility is judged.
        UpdateLayout();
        if (KeepCaretVisible()) {
            PlaceCaretAgain();
            answer = kHandled;
        }
    } else {
        // Comb spacing moves the caret, so it has to be settled before the caret position is read.
        LayOutComb();
        // A caret past the usable width keeps to its right edge; back inside it, the text shows from its start.
        const double x = CaretPoint().x;
        // With a width of 100 and a border of 1, the usable width is 99. A caret at 120 gives a
        // shift of -21, and one at 50 brings the shift back to 0.
        const double usable = m_width - m_borderWidth;
        double shift = 0;
        if (x > usable) {
            shift = usable - x;
        } else if (x < m_shift) {
            shift = m_shift - x;
        }
        if (shift != m_shift) {
            m_shift = shift;
            UpdateLayout();
            PlaceCaretAgain();
            answer = kHandled;
        }
    }
    Commit();
    return answer;
}

// Writes the text to the field only when it differs from what the field holds, so calling this
// after a mere caret movement changes nothing.
void CEditBox::Commit() {
    if (!m_control) return;
    const ControlKind kind = m_control->GetKind();
    // A combo box without a window takes no typing, so it has nothing to write back.
    if (kind != ControlKind::EditBox && (kind != ControlKind::ComboBox || !m_window)) return;
    std::wstring value = ShownValue();
    // Text that equals the loaded text stands for the stored value, so normalised line ends alone
    // do not count as an edit. Undoing an edit by hand restores the original value exactly.
    if (value == m_loadedText) value = m_loadedValue;
    if (kind == ControlKind::ComboBox) {
        auto& combo = static_cast<DOM::Controls::CPDFComboBox&>(*m_control);
        if (value == combo.GetValue()) return;
        combo.SetValue(value);
    } else {
        auto& box = static_cast<DOM::Controls::CPDFEditBox&>(*m_control);
        if (value == (m_rich ? box.GetRichValue() : box.GetValue())) return;
        if (m_rich) {
            box.SetRichValue(value.c_str());
        } else {
            box.SetValue(value);
        }
    }
    // Reached only after a value has been written; the equality tests above return first.
    MarkModified();
}

}  // namespace PDF::Controls
