// List boxes and combo boxes picked in place.

#include <algorithm>
#include <cmath>
#include <vector>

#include "dom/annotations/Annotation.h"
#include "dom/controls/Controls.h"
#include "viewer/controls/FormControls.h"

namespace PDF::Controls {
namespace {

using DOM::Controls::ControlKind;
using DOM::Controls::FieldFlag;

// The bar width and the default size are in the units of the control's rectangle, the space in
// which the layout below is reckoned. The line factor is a multiple of the font size, so 12 gives
// rows 16.2 high.
constexpr float kListBarWidth = 12;
constexpr double kLineFactor = 1.35;
constexpr double kListDefaultSize = 12;
// The cap on the rows a combo's list is made high enough for; further items are reached with the
// bar's arrows or the keys.
constexpr unsigned kComboRows = 5;
constexpr uint32_t kRowDrawFlags = Text::DrawFlag::kGdiPlus | Text::DrawFlag::kClipToBox;

// A COLORREF keeps red in its lowest byte and blue in its third, so the bytes are swapped into
// ARGB order and made opaque: 0x000000FF, pure red, becomes 0xFFFF0000.
uint32_t SystemColor(int index) {
    const COLORREF color = GetSysColor(index);
    return 0xFF000000 | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

// Components are clamped to 0..1 before scaling, so none can spill into its neighbour's byte. The
// fraction is cut off: 0.5 gives 127.
uint32_t ToArgb(const DOM::Annotations::RGB& color) {
    const auto byte = [](double value) { return static_cast<uint32_t>(std::clamp(value, 0.0, 1.0) * 255); };
    return 0xFF000000 | (byte(color.red) << 16) | (byte(color.green) << 8) | byte(color.blue);
}

// Guards the downcast by the control's kind. Null stands for no control or another kind, so
// callers must test the result.
DOM::Controls::CPDFChoice* Choice(DOM::Controls::CPDFControl* control) {
    if (!control) return nullptr;
    const ControlKind kind = control->GetKind();
    if (kind != ControlKind::ListBox && kind != ControlKind::ComboBox) return nullptr;
    return static_cast<DOM::Controls::CPDFChoice*>(control);
}

}  // namespace

// Rows are read first, since their number sets the height of a combo's list. A list box fills the
// control's rectangle; a combo uses that rectangle only to find a font size and then replaces it
// with the box of its drop-down list.
CListBox::CListBox(DOM::Controls::CPDFControl* control, const uint32_t* background) : Control(control) {
    if (m_control) SetScrollBarWidth(m_control->GetDocument(), kListBarWidth);
    if (background) m_background = *background;
    const PDF::Rect rect = ControlRect();
    m_x = static_cast<float>(rect.left);
    m_y = static_cast<float>(rect.bottom);
    m_width = static_cast<float>(rect.Width());
    m_height = static_cast<float>(rect.Height());
    DOM::Controls::CPDFChoice* choice = Choice(m_control);
    if (choice) {
        SetFirstLine(static_cast<unsigned>(std::max(choice->GetTopIndex(), 0)));
        const bool list = !IsCombo();
        const uint32_t count = choice->GetCount();
        // A combo gets an empty vector here, so it starts with no marked row whatever the field's
        // value is.
        const std::vector<bool> selection =
            list ? static_cast<DOM::Controls::CPDFListBox*>(choice)->GetSelection() : std::vector<bool>();
        for (uint32_t i = 0; i < count; ++i) {
            const bool marked = i < selection.size() && selection[i];
            m_items.push_back({choice->GetItemText(i), marked});
        }
        lineCount = count;
        // The field's own colour wins; the caller's `background` serves only as the fallback.
        m_background = BackgroundColor(m_background);
    }
    m_selection = SystemColor(COLOR_HIGHLIGHT);
    // Without a control there are no items, and the fonts, styles and line height stay unset.
    // `Draw` and `RowsShown` therefore test `lineHeight` before using it.
    if (!m_control) return;
    if (IsCombo()) {
        m_listBorderColor = 0xFF000000;
        m_listBorder = 1;
    } else {
        m_multiSelect = DOM::Controls::Has(m_control->GetFieldFlags(), FieldFlag::MultiSelect);
    }
    // A field whose DA names no font shows Helvetica, as building its appearance gives it.
    const uint32_t textColor = ToArgb(m_control->GetTextColor());
    m_plainFont = std::make_unique<CFontInfo>(m_control->GetShownFont(), textColor, false);
    m_markedFont = std::make_unique<CFontInfo>(m_control->GetShownFont(), SystemColor(COLOR_HIGHLIGHTTEXT), false);
    m_fontSize = m_control->GetFontSize();
    if (IsCombo()) {
        const unsigned rows = std::min(static_cast<unsigned>(m_items.size()), kComboRows);
        // `m_height` is still the height of the field here. A field 13.5 high gives 13.5 / 1.35 =
        // 10, one of 20 is capped at 12. With no items the size and the line height become 0, and
        // `max` keeps the division valid.
        if (m_fontSize <= 0)
            m_fontSize = std::min(rows * m_height / std::max(rows, 1u) / kLineFactor, kListDefaultSize);
    } else if (m_fontSize <= 0) {
        m_fontSize = kListDefaultSize;
    }
    lineHeight = kLineFactor * m_fontSize;
    // Marked and plain rows differ only in the font info, which carries the text colour. Both
    // styles share size and line height, so marking a row never shifts the layout.
    for (auto [style, font] :
         {std::pair{&m_plainStyle, m_plainFont.get()}, std::pair{&m_markedStyle, m_markedFont.get()}}) {
        auto* made = new Text::CTextStyle();
        *style = Text::StyleRef(made);
        made->size = m_fontSize;
        made->lineHeight = lineHeight;
        made->SetFontInfo(font);
    }
    // The extra 2 in width and height is the one-unit list border on both sides, so `InnerRect` is
    // left with exactly the height of the rows. `m_y` is provisional: `PlaceList` sets it again
    // before an open list is drawn.
    if (IsCombo()) {
        const unsigned rows = std::min(static_cast<unsigned>(m_items.size()), kComboRows);
        const double listHeight = rows * lineHeight;
        const double border = m_control->GetBorderWidth();
        m_x = static_cast<float>(rect.left - border - 1);
        m_y = static_cast<float>(rect.bottom - listHeight - border - 1);
        m_width = static_cast<float>(rect.Width() + 2 * border + 2);
        m_height = static_cast<float>(listHeight + 2);
    }
}

CListBox::~CListBox() = default;

bool CListBox::IsCombo() const {
    return m_control && m_control->GetKind() == ControlKind::ComboBox;
}

// Shrinking a box smaller than two borders would turn it inside out; such a side is collapsed to
// zero length instead, which the callers treat as nothing to show.
PDF::Rect CListBox::InnerRect() const {
    PDF::Rect rect = Box(m_x, m_y, m_width, m_height).Inflated(-m_listBorder, -m_listBorder);
    if (rect.right < rect.left) rect.right = rect.left;
    if (rect.top < rect.bottom) rect.top = rect.bottom;
    return rect;
}

// Counts whole rows only. The hundredth of a line added makes up for rounding, as `m_height` is a
// float: a quotient of 4.99999 still counts as 5. The answer 0 means that nothing can be shown,
// and callers must not scroll by it.
unsigned CListBox::RowsShown() const {
    if (lineHeight <= 0) return 0;
    const double inner = InnerRect().Height();
    if (inner <= 0) return 0;
    return static_cast<unsigned>((inner + 0.01 * lineHeight) / lineHeight);
}

void CListBox::Draw(Gdiplus::Graphics& graphics) {
    const Win::SavedGraphicsState saved(graphics);
    const Gdiplus::Matrix rotation = Win::ToGdiPlus(m_rotation);
    // The graphics already maps page space to the window; this puts the widget's turn in front, so
    // everything below is drawn in control space.
    graphics.MultiplyTransform(&rotation);
    const PDF::Rect list = Box(m_x, m_y, m_width, m_height);
    graphics.IntersectClip(Win::ToGdiPlus(list));
    PDF::Rect inner = InnerRect();
    const Gdiplus::SolidBrush background{Gdiplus::Color(m_background)};
    graphics.FillRectangle(&background, Win::ToGdiPlus(inner));
    if (m_listBorder != 0) {
        const Gdiplus::Pen pen(Gdiplus::Color(m_listBorderColor), static_cast<Gdiplus::REAL>(m_listBorder));
        // A pen paints half its width on each side of the path. Moving the path in by half the
        // border keeps the whole line inside the clip.
        const PDF::Rect edge = list.Inflated(-m_listBorder / 2, -m_listBorder / 2);
        graphics.DrawRectangle(&pen, Win::ToGdiPlus(edge));
    }
    graphics.IntersectClip(Win::ToGdiPlus(inner));
    DrawScrollBar(graphics, inner);
    // Done after the bar is drawn, because `DrawScrollBar` needs the full rectangle while the rows
    // may use only what the bar leaves.
    inner.right -= EffectiveBarWidth(inner);
    if (inner.Width() <= 0 || lineHeight <= 0) return;
    const double border = m_control ? m_control->GetBorderWidth() : 0;
    for (size_t i = firstLine; i < m_items.size(); ++i) {
        // Rows run downwards while y points up: with the top at 100 and lines of 16.2, the third
        // visible row starts at 67.6. A last row that fits only in part is still drawn and gets
        // clipped.
        const double top = inner.top - static_cast<double>(i - firstLine) * lineHeight;
        if (top <= inner.bottom) break;
        const PDF::Rect row{inner.left, top - lineHeight, inner.right, top};
        // Each row has its own saved state; otherwise its clip would stay and cut away the rows
        // after it.
        const Win::SavedGraphicsState rowState(graphics);
        graphics.IntersectClip(Win::ToGdiPlus(row));
        const Item& item = m_items[i];
        if (item.marked) {
            const Gdiplus::SolidBrush marked{Gdiplus::Color(m_selection)};
            graphics.FillRectangle(&marked, Win::ToGdiPlus(row));
        }
        Text::CTextBlock block;
        Text::CTextStyle* style = item.marked ? m_markedStyle.Get() : m_plainStyle.Get();
        block.SetStyle(-1, 0, style);
        const uint32_t fill = item.marked ? m_selection : m_background;
        block.SetBackgroundColor(&fill);
        block.SetBoxSize(static_cast<float>(row.Width()), static_cast<float>(lineHeight));
        block.SetVerticalPlacement(MV_Text::IText::kPlaceCentre);
        block.SetWrapMode(MV_Text::IText::kNoWrap);
        // When the text cannot be appended in the field's font, it is tried again without font
        // info. The style is cloned for this, since the original is shared by the other rows.
        if (!block.AppendTextWithStyle(item.text, style)) {
            auto* plain = style->Clone();
            plain->SetFontInfo(nullptr);
            const Text::StyleRef held(plain);
            block.AppendTextWithStyle(item.text, plain);
        }
        block.DrawInBox(&graphics, {row.left + border, row.bottom}, kRowDrawFlags);
    }
}

// Takes a point in control space and gives an item index or one of the row codes. The bar is
// tested before the rows because it lies in the same inner rectangle.
int CListBox::RowAt(PDF::Point point) const {
    const PDF::Rect inner = InnerRect();
    if (inner.IsEmpty() || !inner.Contains(point)) return kNoRow;
    switch (HitTestScrollBar(inner, point)) {
        case BarHit::Up: return kScrollUpRow;
        case BarHit::Down: return kScrollDownRow;
        case BarHit::Thumb: return kNoRow;
        case BarHit::None: break;
    }
    if (lineHeight <= 0) return kNoRow;
    if (point.x >= inner.right - EffectiveBarWidth(inner)) return kNoRow;
    // With the top at 100, a point at 70 and lines of 16.2, the quotient 1.85 is cut to 1; with
    // `firstLine` at 3 that is item 4. Blank space below the last item gives no row.
    const auto row = static_cast<size_t>((inner.top - point.y) / lineHeight) + firstLine;
    return row < m_items.size() ? static_cast<int>(row) : kNoRow;
}

// Keeps the view and the field's top index in step; the constructor takes its first line from that
// index. Scrolling alone does not mark the field as modified.
void CListBox::SetTopRow(unsigned row) {
    SetFirstLine(row);
    if (DOM::Controls::CPDFChoice* choice = Choice(m_control)) choice->SetTopIndex(static_cast<int32_t>(row));
}

// Scrolls no further than needed. With 5 rows shown from row 0, moving to row 5 makes row 1 the
// top one. The early return for rows above the view also keeps the unsigned subtraction below from
// wrapping.
void CListBox::MakeCurrentVisible() {
    if (m_current < 0) return;
    const auto current = static_cast<unsigned>(m_current);
    if (current < firstLine) {
        SetTopRow(current);
        return;
    }
    const unsigned shown = RowsShown();
    // The current row is the last one shown, not the one past it.
    if (shown > 0 && current - firstLine >= shown) SetTopRow(current - shown + 1);
}

// Makes `row` the sole choice, both in the marks drawn and in the field. A negative row clears the
// choice; the upper end is not tested, so callers must pass an index within `m_items`.
void CListBox::MarkOnly(int row) {
    for (Item& item : m_items)
        item.marked = false;
    if (row >= 0) m_items[static_cast<size_t>(row)].marked = true;
    if (IsCombo()) {
        static_cast<DOM::Controls::CPDFComboBox*>(m_control)->SetSelectedIndex(row);
    } else if (auto* list = static_cast<DOM::Controls::CPDFListBox*>(Choice(m_control))) {
        list->ClearSelection();
        if (row >= 0) list->SetSelected(static_cast<uint32_t>(row), true);
    }
    MarkModified();
}

int CListBox::HandleMouse(UINT message, unsigned keyFlags, PDF::Point point) {
    if (message != WM_LBUTTONDOWN) return kNotHandled;
    const int row = RowAt(m_fromDevice.Apply(point));
    if (row == kScrollUpRow) {
        if (firstLine == 0) return kHandled;
        SetTopRow(firstLine - 1);
        return kRepaintWindow;
    }
    if (row == kScrollDownRow) {
        const unsigned shown = RowsShown();
        // The last permitted top row is the item count less the rows shown: 8 items with 5 shown
        // stop at row 3. The two tests before it keep the unsigned difference from wrapping.
        if (shown == 0 || shown >= m_items.size() || firstLine >= m_items.size() - shown) return kHandled;
        SetTopRow(firstLine + 1);
        return kRepaintWindow;
    }
    // Clicks on the thumb or on blank space are taken, but leave the selection alone. The arrow
    // codes had to be dealt with before this test.
    if (row < 0) return kHandled;
    auto* list = IsCombo() ? nullptr : static_cast<DOM::Controls::CPDFListBox*>(Choice(m_control));
    const bool control = (keyFlags & MK_CONTROL) != 0;
    const bool shift = (keyFlags & MK_SHIFT) != 0;
    // Only Ctrl in a multi-select list keeps the earlier marks. Clearing before the toggle below
    // means that a plain click on a marked row leaves it marked, while Ctrl-click can unmark it.
    if (list && !(m_multiSelect && control)) {
        for (Item& item : m_items)
            item.marked = false;
        list->ClearSelection();
    }
    if (list && m_multiSelect && shift) {
        // Without a current row the range starts at the clicked row.
        const int from = m_current < 0 ? row : m_current;
        for (int i = std::min(from, row); i <= std::max(from, row); ++i) {
            m_items[static_cast<size_t>(i)].marked = true;
            list->SetSelected(static_cast<uint32_t>(i), true);
        }
    } else if (list) {
        Item& item = m_items[static_cast<size_t>(row)];
        item.marked = !item.marked;
        list->SetSelected(static_cast<uint32_t>(row), item.marked);
    } else {
        MarkOnly(row);
    }
    MarkModified();
    // The clicked row is also where the next Shift range starts: with row 2 current, Shift-click
    // on 5 marks 2 to 5, and a further Shift-click on 7 marks 5 to 7.
    m_current = row;
    return kRepaintWindow;
}

// Up and Down move from the current row, or from the first marked one when there is none yet, or
// else from row 0. That starting row is set for any key, even one that is then not handled.
int CListBox::HandleKey(UINT message, WPARAM key, unsigned) {
    if (m_current < 0) {
        const auto marked = std::ranges::find_if(m_items, &Item::marked);
        m_current = marked == m_items.end() ? 0 : static_cast<int>(marked - m_items.begin());
    }
    if (message != WM_KEYDOWN || (key != VK_UP && key != VK_DOWN)) return kNotHandled;
    const int last = static_cast<int>(m_items.size()) - 1;
    // At either end, or with no items, the key is swallowed without touching the field, so it is
    // not marked as modified for nothing.
    if (m_items.empty() || (key == VK_UP && m_current <= 0) || (key == VK_DOWN && m_current >= last)) return kHandled;
    m_current = std::clamp(m_current + (key == VK_UP ? -1 : 1), 0, last);
    MakeCurrentVisible();
    // A choice by key is a change like one by the mouse.
    MarkOnly(m_current);
    return kRepaintWindow;
}

// The edit box is always made, but the methods below forward to it only when the field has the
// Edit flag.
CComboBox::CComboBox(DOM::Controls::CPDFControl* control, const uint32_t* background, HWND window)
    : CListBox(control, background), m_window(window) {
    m_edit.reset(new CEditBox(control, background, window));
    m_editable = m_control && m_control->GetKind() == ControlKind::ComboBox &&
                 DOM::Controls::Has(m_control->GetFieldFlags(), FieldFlag::Edit);
}

CComboBox::~CComboBox() = default;

// Deletes the object, so it must have been made with `new`, and the caller's pointer is dead
// afterwards.
bool CComboBox::Close() {
    if (m_editable) m_edit->SetActive(false);
    delete this;
    return false;
}

// The edit box and the list each convert mouse points on their own, so both need the new
// transform.
void CComboBox::SetTransform(const Gdiplus::Matrix& matrix, double scale, int rotation) {
    if (m_editable) m_edit->SetTransform(matrix, scale, rotation);
    CListBox::SetTransform(matrix, scale, rotation);
}

// A square as wide as the field is high, at its right end: a field of 100 by 20 has its button
// from x = 80 to 100. A field no wider than it is high is all button.
PDF::Rect CComboBox::ButtonRect() const {
    const PDF::Rect field = ControlRect();
    if (field.Height() < field.Width()) return {field.right - field.Height(), field.bottom, field.right, field.top};
    return field;
}

// An open list lies outside the widget and has to be tested separately. `point` is in page space,
// so the widget's turn is undone first, with the identity standing in when the matrix has no
// inverse.
bool CComboBox::HitTest(PDF::Point point) {
    if (Control::HitTest(point)) return true;
    if (!m_open) return false;
    const PDF::Point inList = m_rotation.Inverted().value_or(PDF::Matrix{}).Apply(point);
    const PDF::Rect list = Box(m_x, m_y, m_width, m_height);
    return inList.x >= list.left && inList.x < list.right && inList.y >= list.bottom && inList.y < list.top;
}

void CComboBox::SetActive(bool active) {
    // The caret stays hidden while the list is open, even when the control is made active.
    if (m_editable) m_edit->SetActive(active && !m_open);
}

void CComboBox::Paste() {
    if (m_editable) m_edit->Paste();
}
void CComboBox::Copy() {
    if (m_editable) m_edit->Copy();
}
void CComboBox::Cut() {
    if (m_editable) m_edit->Cut();
}
void CComboBox::CollapseSelection() {
    if (m_editable) m_edit->CollapseSelection();
}
void CComboBox::DeleteSelection() {
    if (m_editable) m_edit->DeleteSelection();
}
void CComboBox::InsertText(const std::wstring& text) {
    if (m_editable) m_edit->InsertText(text);
}
std::wstring CComboBox::GetSelectionText() {
    return m_editable ? m_edit->GetSelectionText() : std::wstring();
}

// Closes the list and takes over the row. An index out of range, such as that of an empty list,
// only closes it. Choosing alters the field's appearance, hence the page and not just the window
// is drawn again.
int CComboBox::Choose(int row) {
    m_open = false;
    if (row < 0 || static_cast<size_t>(row) >= m_items.size()) return kRepaintPage;
    MarkOnly(row);
    m_current = row;
    if (m_editable) m_edit->SetText(m_items[static_cast<size_t>(row)].text);
    m_control->RebuildAppearance();
    if (m_editable) {
        m_edit->CollapseSelection();
        m_edit->Commit();
    }
    return kRepaintPage;
}

int CComboBox::HandleMouse(UINT message, unsigned keyFlags, PDF::Point point) {
    const PDF::Point inControl = m_fromDevice.Apply(point);
    const PDF::Rect button = ButtonRect();
    // The button is tested before the list and the edit box, so a click on it always toggles the
    // list. Resetting `m_pressed` keeps the release of this same click from choosing a row.
    if (message == WM_LBUTTONDOWN && inControl.x >= button.left && inControl.x < button.right &&
        inControl.y >= button.bottom && inControl.y < button.top) {
        m_open = !m_open;
        m_pressed = kNoRow;
        if (m_editable) m_edit->SetActive(!m_open);
        return kRepaintWindow;
    }
    if (m_open) {
        const int row = RowAt(inControl);
        if (message == WM_LBUTTONDOWN) {
            // A pressed row is marked at once; it is chosen when the button is released over it.
            m_pressed = row >= 0 ? row : kNoRow;
            // The base class marks the row and writes it to the field on the press. If row 2 is
            // pressed and the button let go over row 4, row 2 stays marked and the list stays
            // open.
            return CListBox::HandleMouse(message, keyFlags, point);
        }
        if (message == WM_LBUTTONUP) {
            // Only a row pressed and released in the list is chosen.
            const int pressed = m_pressed;
            m_pressed = kNoRow;
            if (row >= 0 && row == pressed) return Choose(row);
            return kHandled;
        }
        return kNotHandled;
    }
    if (m_editable) return m_edit->HandleMouse(message, keyFlags, point);
    return kNotHandled;
}

int CComboBox::HandleKey(UINT message, WPARAM key, unsigned keyFlags) {
    // Return chooses the marked row, else the current one; if that is negative too, `Choose` just
    // closes the list.
    if (message == WM_KEYDOWN && key == VK_RETURN && m_open) {
        const auto marked = std::ranges::find_if(m_items, &Item::marked);
        return Choose(marked == m_items.end() ? m_current : static_cast<int>(marked - m_items.begin()));
    }
    // The list sees the key first, so Up and Down change the choice even in an editable combo,
    // open or closed, and do not reach the edit box.
    const int answer = CListBox::HandleKey(message, key, keyFlags);
    if (answer != kNotHandled) {
        if (answer == kRepaintWindow && m_current >= 0) {
            if (m_editable) {
                m_edit->SetText(m_items[static_cast<size_t>(m_current)].text);
                m_edit->Commit();
            }
            // With the list closed the new choice shows only in the field itself, so its
            // appearance is rebuilt. With the list open, repainting the window is enough to move
            // the mark.
            if (!m_open) {
                m_control->RebuildAppearance();
                return kRepaintPage;
            }
        }
        return answer;
    }
    if (m_editable && !m_open) return m_edit->HandleKey(message, key, keyFlags);
    return kNotHandled;
}

// Runs at each drawing of the open list, as the window's size and the transform can change in
// between. Without a window or its client size the list stays where it was.
void CComboBox::PlaceList() {
    RECT client{};
    if (!m_window || !GetClientRect(m_window, &client)) return;
    const PDF::Rect field = ControlRect();
    const double listHeight = m_height;
    // `m_height` already includes the list's border. For a field bottom of 100, a list 50.6 high
    // and a border of 1 this gives 47.4, so the list's top edge is at 98, one unit clear of the
    // field's border.
    const double below = field.bottom - listHeight - (m_control ? m_control->GetBorderWidth() : 0) - 1;
    const auto fits = [&](double bottom) {
        // Goes from control space through the page to window pixels. One lower corner inside the
        // client area is enough for the place to count as fitting.
        const PDF::Matrix toDevice = m_rotation * m_toDevice;
        for (const double x : {static_cast<double>(m_x), static_cast<double>(m_x + m_width)}) {
            const PDF::Point corner = toDevice.Apply(PDF::Point{x, bottom});
            const auto px = static_cast<LONG>(corner.x);
            const auto py = static_cast<LONG>(corner.y);
            if (px >= 0 && px < client.right && py >= 0 && py < client.bottom) return true;
        }
        return false;
    };
    // `m_y` is the list's bottom edge, so the place above needs no list height. It is taken
    // without testing whether it fits.
    const double above = field.top + (m_control ? m_control->GetBorderWidth() : 0) + 1;
    // Below the field when its lower corners show in the window, else above it.
    m_y = static_cast<float>(fits(below) ? below : above);
}

void CComboBox::Draw(Gdiplus::Graphics& graphics) {
    if (m_open) {
        // Must come before the drawing, which uses `m_y`. `RowAt` and `HitTest` read the same
        // value, so clicks match the list as last drawn. A closed combo that cannot be edited
        // draws nothing here.
        PlaceList();
        CListBox::Draw(graphics);
    } else if (m_editable) {
        m_edit->Draw(graphics);
    }
}

}  // namespace PDF::Controls
