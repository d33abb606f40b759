/*
 * Turns key and mouse messages into caret moves, selection changes and edits on a text block that
 * the editor points to but does not free. OnMessage sends each message to OnKey or OnMouse, and
 * both end in SetCaret, which places the window's caret and stretches the selection between
 * m_anchor and m_caret while m_selecting is set. An edit removes the selection, changes the block,
 * refits the line heights and then sets the caret. That order matters, because the caret's place
 * and height are read from the block's boxes after the change.
 */
#include "text/TextEdit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Strings.h"
#include "platform/Caret.h"
#include "platform/Window.h"

namespace MV_Text {

using PDF::Text::CTextStyle;

namespace {

constexpr wchar_t kLineFeed = 10;
constexpr wchar_t kFirstPrintable = 32;
/// How far an italic caret leans: the tangent of 12 degrees.
constexpr double kItalicSlant = 0.2126;

// GetKeyState returns a short whose top bit marks a key that is down, so a held key reads as
// negative.
bool IsKeyDown(int key) {
    return GetKeyState(key) < 0;
}

// These keys move the caret, so OnKeyDown lets them begin, extend or drop a selection before it
// handles the key itself.
bool IsNavigationKey(WPARAM key) {
    switch (key) {
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: return true;
        default: return false;
    }
}

/// The largest size among the styles of [first, end); that of `fallback` when the range is empty.
double LargestSize(IText& block, int first, int end, const CTextStyle* fallback) {
    double size = 0;
    // Tells an empty range, or one without styles, from a range whose sizes are 0; in the first
    // case the fallback decides.
    bool any = false;
    for (int i = first; i < end; ++i) {
        if (const CTextStyle* style = block.GetStyle(i)) {
            size = any ? std::max(size, style->size) : style->size;
            any = true;
        }
    }
    return any || !fallback ? size : fallback->size;
}

/// The clipboard open for one window while this lives.
class OpenClipboardScope {
public:
    // Opening can fail, so test the scope before using the clipboard; the destructor closes what
    // was really opened.
    explicit OpenClipboardScope(HWND window) : m_open(Win::OpenClipboardPatiently(window)) {}
    ~OpenClipboardScope() {
        if (m_open) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    explicit operator bool() const { return m_open; }

private:
    bool m_open;
};

// Needs the clipboard open. The handles belong to the clipboard, so they are unlocked here but not
// freed.
std::wstring ReadClipboardText() {
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
        if (!text) return {};
        // GlobalSize counts bytes, so a block of 12 bytes holds at most 6 characters. That bound
        // ends the scan when the data has no terminating null.
        std::wstring result(text, wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)));
        GlobalUnlock(data);
        return result;
    }
    HANDLE data = GetClipboardData(CF_TEXT);
    if (!data) return {};
    const auto* text = static_cast<const char*>(GlobalLock(data));
    if (!text) return {};
    const int length = static_cast<int>(strnlen(text, GlobalSize(data)));
    // The first call, with no buffer, returns the number of wide characters needed; the second
    // fills them in. Empty text gives 0 and so an empty string.
    std::wstring result(MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, length, result.data(), static_cast<int>(result.size()));
    GlobalUnlock(data);
    return result;
}

}  // namespace

void AdjustLineHeights(double factor, IText& block) {
    const int lines = block.GetLineCount();
    for (int line = 1; line < lines; ++line) {
        const int start = block.GetLineStart(line);
        if (start <= 0) break;
        const int next = block.GetLineStart(line + 1);
        // The line's own records, up to and with the line break that ends it.
        const int end = next < 0 ? block.GetLength() : next;
        CTextStyle* breakStyle = block.GetStyle(start - 1);
        if (!breakStyle) continue;
        // With a factor of 1.2 and sizes 10 and 20 on the line, the height becomes 24. An empty
        // line takes the size of its break.
        const double height = LargestSize(block, start, end, breakStyle) * factor;
        if (height == breakStyle->lineHeight) continue;
        // A clone is changed rather than the style itself, so other records that share the style
        // keep their line height.
        CTextStyle* adjusted = breakStyle->Clone();
        adjusted->lineHeight = height;
        block.SetCharStyle(start - 1, adjusted);
    }
}

CTextEdit::~CTextEdit() {
    DestroyCaretShape();
}

void CTextEdit::DestroyCaretShape() {
    // The caret goes before its bitmap is deleted, since it may still be drawn from it. The flag
    // keeps this from destroying a caret that this object did not make.
    if (m_hasCaret) DestroyCaret();
    m_hasCaret = false;
    if (m_caretShape) DeleteObject(m_caretShape);
    m_caretShape = nullptr;
}

void CTextEdit::MakeCaret(const PDF::Text::CharBox& box, bool italic) {
    if (m_hasCaret) DestroyCaret();
    // In italic text the caret leans as the glyphs beside it do: its top moves right by the slant of its height.
    const double slant = italic ? kItalicSlant : 0;
    // Maps x to x + slant * (y - box.y), so the foot of the caret stays in place. A caret 10 high
    // has its top moved by 2.126. The lean comes first in the product, so it happens in block
    // space, before the transform to the window.
    const PDF::Matrix lean{1, 0, slant, 1, -slant * box.y, 0};
    m_hasCaret = Win::SetSlantedCaret(m_window, m_caretShape, {box.x, box.y}, box.height, lean * m_transform);
}

void CTextEdit::SetTransform(const PDF::Matrix& matrix) {
    m_transform = matrix;
    if (const std::optional<PDF::Matrix> inverse = matrix.Inverted()) m_inverse = *inverse;
}

void CTextEdit::SetCaret(int index) {
    // The caret may stand after the last character, so the length itself is a valid index.
    if (!m_block || index < 0 || index > m_block->GetLength()) return;
    m_caret = index;
    PDF::Text::CharBox box;
    const int length = m_block->GetLength();
    if (length == 0) {
        box = m_block->GetTextBounds();
    } else if (index == length || m_block->GetChar(index) == kLineFeed) {
        // The layout puts a line feed's box on the line that it starts, so a caret before one
        // stands at the right edge of the preceding character instead. In "ab", line feed, "c",
        // index 2 uses the box of "b". At index 0 the line feed's own box serves, which lies on
        // the first line.
        box = m_block->GetCharBox(std::max(index - 1, 0));
        box.x += box.width;
    } else {
        box = m_block->GetCharBox(index);
    }
    if (m_window) {
        const PDF::Text::CTextStyle* style = m_block->GetStyle(length == 0 ? 0 : std::max(index - 1, 0));
        MakeCaret(box, style && (style->styleFlags & MV_Text::CStyle::kItalic));
        ::ShowCaret(m_window);
    }
    // The anchor may lie on either side: anchor 7 and caret 3 select 3 to 7, with the end
    // exclusive. When no selection is in progress, the stored range stays as it is.
    if (m_selecting && (m_editFlags & kSelectable)) {
        m_selectionStart = std::min(m_anchor, m_caret);
        m_selectionEnd = std::max(m_anchor, m_caret);
    }
}

void CTextEdit::ShowCaret() {
    if (!m_window) return;
    SetCaret(m_caret);
    ::ShowCaret(m_window);
}

void CTextEdit::HideCaret() {
    if (m_window) ::HideCaret(m_window);
}

void CTextEdit::Invalidate() {
    if (m_window) InvalidateRect(m_window, nullptr, FALSE);
}

int CTextEdit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_CHAR: return OnKey(message, wParam);
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: {
            // The casts to short keep the sign: a drag past the left or upper edge gives negative
            // coordinates, and 0xFFFF must read as -1, not 65535.
            const PDF::Point point{static_cast<double>(static_cast<short>(LOWORD(lParam))),
                                   static_cast<double>(static_cast<short>(HIWORD(lParam)))};
            return OnMouse(message, wParam, point);
        }
        default: return 0;
    }
}

int CTextEdit::OnMouse(UINT message, WPARAM, PDF::Point point) {
    if (!m_block) return 0;
    int hit = 0;
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN) {
        const PDF::Point inBlock = m_inverse.Apply(point);
        // Clamped to the indexes that SetCaret accepts, so a miss lands on the nearest end of the
        // text.
        hit = std::clamp(m_block->HitTest(static_cast<float>(inBlock.x), static_cast<float>(inBlock.y)), 0,
                         m_block->GetLength());
    }
    const bool shift = IsKeyDown(VK_SHIFT);
    switch (message) {
        case WM_LBUTTONUP:
            m_buttonDown = false;
            // With Shift still held the selection stays in progress, so the next click extends it
            // from the same anchor.
            if (!shift) m_selecting = false;
            break;
        case WM_LBUTTONDOWN:
            m_buttonDown = true;
            if (!m_selecting) {
                m_selecting = true;
                // Shift selects from the old caret to the click. A plain click anchors at the hit
                // itself, so the SetCaret below leaves an empty selection there.
                m_anchor = shift ? m_caret : hit;
            }
            SetCaret(hit);
            Invalidate();
            break;
        case WM_MOUSEMOVE:
            if (m_buttonDown) {
                SetCaret(hit);
                Invalidate();
            }
            break;
        default: break;
    }
    return 0;
}

int CTextEdit::OnKey(UINT message, WPARAM key) {
    // Keys are ignored during a mouse drag, which keeps the text and the anchor unchanged until
    // the button is released.
    if (m_buttonDown || !m_block) return 0;
    if (message == WM_KEYDOWN) return OnKeyDown(key);
    // Control characters also arrive as WM_CHAR, such as 8 for Backspace and 13 for Enter. Their
    // keys were handled at WM_KEYDOWN, so they must not be typed as well.
    if (message != WM_CHAR || !IsEditable() || key < kFirstPrintable) return 0;
    RemoveSelection();
    InsertAt(m_caret, std::wstring(1, static_cast<wchar_t>(key)));
    SetCaret(m_caret + 1);
    Invalidate();
    return 1;
}

// Returns true when the key was used up, with the value for OnKeyDown to return in `result`. In a
// block that is not editable, paste and cut return false and the key goes on to the ordinary
// handling.
bool CTextEdit::OnClipboardKey(WPARAM key, bool shift, bool control, int& result) {
    if (!(m_editFlags & kClipboardKeys)) return false;
    if (control && (key == 'C' || key == VK_INSERT)) {
        Copy();
        result = 0;
        return true;
    }
    if ((control && key == 'V') || (shift && key == VK_INSERT)) {
        if (!IsEditable()) return false;
        Paste();
        result = 1;
        return true;
    }
    if ((control && key == 'X') || (shift && key == VK_DELETE)) {
        if (!IsEditable()) return false;
        Cut();
        result = 1;
        return true;
    }
    return false;
}

int CTextEdit::OnKeyDown(WPARAM key) {
    const bool shift = IsKeyDown(VK_SHIFT);
    const bool control = IsKeyDown(VK_CONTROL);
    // Must run before the caret moves, as the anchor is the place it leaves. With the caret at 4,
    // Shift+Right anchors at 4, and SetCaret(5) then selects 4 to 5.
    if (IsNavigationKey(key)) {
        if (!shift) {
            m_selecting = false;
            m_selectionStart = m_selectionEnd = -1;
        } else if (!m_selecting) {
            m_selecting = true;
            m_anchor = m_selectionStart = m_selectionEnd = m_caret;
        }
    }
    int result = 0;
    // Comes before the switch, where Shift+Delete would otherwise delete the selection without
    // copying it.
    if (OnClipboardKey(key, shift, control, result)) return result;

    const int length = m_block->GetLength();
    int caret = m_caret;
    switch (key) {
        case VK_BACK:
            if (!IsEditable()) return 0;
            if (HasSelection()) {
                RemoveSelection();
            } else if (m_caret > 0) {
                m_block->DeleteRange(m_caret - 1, 1);
                AdjustLines();
                --m_caret;
            } else {
                return 0;
            }
            SetCaret(m_caret);
            Invalidate();
            return 0;
        case VK_DELETE:
            if (!IsEditable()) return 0;
            if (HasSelection()) {
                RemoveSelection();
            } else if (m_caret < length) {
                m_block->DeleteRange(m_caret, 1);
                AdjustLines();
            } else {
                return 0;
            }
            SetCaret(m_caret);
            Invalidate();
            return 0;
        case VK_RETURN:
            if (!IsEditable() || m_caret > length) return 0;
            RemoveSelection();
            InsertAt(m_caret, std::wstring(1, kLineFeed));
            // Read from m_caret again because RemoveSelection may have moved it. With 2 to 6
            // selected, the line feed goes in at 2 and the caret to 3, while the local `caret`
            // still holds the old place.
            caret = m_caret + 1;
            break;
        case VK_END: caret = control ? length : LineEnd(m_caret); break;
        case VK_HOME: caret = control ? 0 : LineStart(m_caret); break;
        case VK_LEFT: caret = m_block->GetCaretTarget(m_caret, IText::kLeft); break;
        case VK_UP: caret = m_block->GetCaretTarget(m_caret, IText::kUp); break;
        case VK_RIGHT: caret = m_block->GetCaretTarget(m_caret, IText::kRight); break;
        case VK_DOWN: caret = m_block->GetCaretTarget(m_caret, IText::kDown); break;
        case 'A':
            if (!control || !(m_editFlags & kSelectable)) return 0;
            // SetCaret does the selecting: with the anchor at 0 and the caret at the length, it
            // stores the whole text as the range.
            m_selecting = true;
            m_anchor = 0;
            caret = length;
            break;
        default: return 0;
    }
    SetCaret(caret);
    Invalidate();
    return 1;
}

// With line starts 0, 6 and 12, index 8 gives 6.
int CTextEdit::LineStart(int index) const {
    int start = 0;
    for (int line = 1; line < m_block->GetLineCount(); ++line) {
        const int next = m_block->GetLineStart(line);
        if (next < 0 || next > index) break;
        start = next;
    }
    return start;
}

int CTextEdit::LineEnd(int index) const {
    for (int line = 1; line < m_block->GetLineCount(); ++line) {
        const int next = m_block->GetLineStart(line);
        // One before the next line's start is the place before the break: with line starts 0, 6
        // and 12, index 8 gives 11.
        if (next > index) return next - 1;
    }
    return m_block->GetLength();
}

bool CTextEdit::HasSelection() const {
    return m_selectionStart >= 0 && m_selectionEnd >= 0 && m_selectionStart < m_selectionEnd;
}

void CTextEdit::RemoveSelection() {
    // Cleared even when nothing is selected; otherwise the SetCaret after typing would select from
    // the old anchor to the new caret.
    m_selecting = false;
    if (!HasSelection()) return;
    const int start = m_selectionStart;
    m_block->DeleteRange(start, m_selectionEnd - start);
    AdjustLines();
    m_caret = m_selectionEnd = m_anchor = start;
}

void CTextEdit::AdjustLines() {
    if (m_lineHeightFactor > 0) AdjustLineHeights(m_lineHeightFactor, *m_block);
}

void CTextEdit::InsertAt(int index, std::wstring_view text) {
    // New text takes the style of the character before it. At index 0 there is none, so the block
    // is asked for the style at its length.
    CTextStyle* style = m_block->GetStyle(index > 0 ? index - 1 : m_block->GetLength());
    if (!m_block->InsertTextWithStyle(text, index, style) && style) {
        // A character that the font cannot show is typed in the same face without the font's codes.
        CTextStyle* plain = style->Clone();
        plain->SetFontInfo(nullptr);
        // This reference keeps the clone alive through the insertion, and Release gives it back.
        plain->AddRef();
        m_block->InsertTextWithStyle(text, index, plain);
        plain->Release();
    }
    AdjustLines();
}

std::wstring CTextEdit::GetSelectedText() const {
    std::wstring text;
    if (!m_block || !HasSelection()) return text;
    for (int i = m_selectionStart; i < std::min(m_selectionEnd, m_block->GetLength()); ++i)
        text.push_back(m_block->GetChar(i));
    return text;
}

void CTextEdit::Copy() {
    // Returns before the clipboard is emptied, so copying nothing keeps what is there.
    if (!HasSelection()) return;
    const std::wstring text = GetSelectedText();
    const OpenClipboardScope clipboard(m_window);
    if (!clipboard) return;
    EmptyClipboard();
    // Counts the terminating null too: "abc" takes 4 characters, 8 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return;
    if (void* target = GlobalLock(memory)) {
        std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(target));
        GlobalUnlock(memory);
        // The clipboard owns the memory once it takes it.
        if (SetClipboardData(CF_UNICODETEXT, memory)) return;
    }
    // Reached when the lock failed or the clipboard refused the memory, which is then still ours
    // to free.
    GlobalFree(memory);
}

void CTextEdit::Paste() {
    if (!IsEditable()) return;
    std::wstring text;
    {
        // The inner block closes the clipboard before the text is edited, so other programs are
        // not kept waiting.
        const OpenClipboardScope clipboard(m_window);
        if (!clipboard) return;
        text = ReadClipboardText();
    }
    if (!text.empty()) ReplaceSelection(text);
}

void CTextEdit::ReplaceSelection(std::wstring_view text) {
    if (!IsEditable()) return;
    RemoveSelection();
    std::wstring lines(text);
    PDF::ReplaceAll(lines, L"\r\n", L"\n");
    InsertAt(m_caret, lines);
    Invalidate();
    // Counts the text after the replacement: "a\r\nb" goes in as 3 characters, so the caret moves
    // by 3, not 4.
    SetCaret(m_caret + static_cast<int>(lines.size()));
}

void CTextEdit::DeleteSelection() {
    if (!IsEditable() || !HasSelection()) return;
    const int start = m_selectionStart;
    RemoveSelection();
    SetCaret(start);
    Invalidate();
}

void CTextEdit::Cut() {
    if (!IsEditable()) return;
    // Copies first, because DeleteSelection empties the range that Copy reads.
    Copy();
    DeleteSelection();
}

}  // namespace MV_Text
