#pragma once

#include "platform/Windows.h"

#include <string>

#include "base/Geometry.h"
#include "text/TextBlock.h"

namespace MV_Text {

/// Edits a text block inside a window.
class ITextEdit {
public:
    virtual ~ITextEdit() = default;

    virtual int GetCaret() const = 0;
    /// Ignores an index beyond the block's length.
    virtual void SetCaret(int index) = 0;
    virtual void SetTextBlock(IText* block) = 0;
    virtual int GetSelectionStart() const = 0;
    virtual void SetSelectionStart(int index) = 0;
    virtual int GetSelectionEnd() const = 0;
    virtual void SetSelectionEnd(int index) = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;
    /// Keys and the left mouse button; 1 when the message changed caret, selection or text.
    virtual int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual int OnMouse(UINT message, WPARAM wParam, PDF::Point point) = 0;
    virtual int OnKey(UINT message, WPARAM key) = 0;
    virtual void Invalidate() = 0;
};

/// For every line after the first, sets the line height of the line break that starts it to `factor`
/// times the largest size on the line.
void AdjustLineHeights(double factor, IText& block);

class CTextEdit final : public ITextEdit {
public:
    static constexpr int kEditable = 1;
    static constexpr int kSelectable = 2;
    static constexpr int kClipboardKeys = 4;

    explicit CTextEdit(HWND window = nullptr) : m_window(window) {}
    ~CTextEdit() override;
    CTextEdit(const CTextEdit&) = delete;
    CTextEdit& operator=(const CTextEdit&) = delete;

    int GetCaret() const override { return m_caret; }
    void SetCaret(int index) override;
    void SetTextBlock(IText* block) override { m_block = block; }
    int GetSelectionStart() const override { return m_selectionStart; }
    void SetSelectionStart(int index) override { m_selectionStart = index; }
    int GetSelectionEnd() const override { return m_selectionEnd; }
    void SetSelectionEnd(int index) override { m_selectionEnd = index; }
    void ShowCaret() override;
    void HideCaret() override;
    int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnMouse(UINT message, WPARAM wParam, PDF::Point point) override;
    int OnKey(UINT message, WPARAM key) override;
    void Invalidate() override;

    void SetWindow(HWND window) { m_window = window; }
    int GetEditFlags() const { return m_editFlags; }
    void SetEditFlags(int flags) { m_editFlags = flags; }
    /// Above 0, line heights follow the font sizes after each edit.
    void SetLineHeightFactor(double factor) { m_lineHeightFactor = factor; }
    /// From block space to the window; a singular matrix leaves the inverse as it was.
    void SetTransform(const PDF::Matrix& matrix);

    bool HasSelection() const;
    std::wstring GetSelectedText() const;
    void Copy();
    void Cut();
    void Paste();
    void ReplaceSelection(std::wstring_view text);
    void DeleteSelection();

private:
    bool IsEditable() const { return (m_editFlags & kEditable) && m_block; }
    int OnKeyDown(WPARAM key);
    bool OnClipboardKey(WPARAM key, bool shift, bool control, int& result);
    void InsertAt(int index, std::wstring_view text);
    /// Removes the selection from the block; caret, end and anchor go to its start.
    void RemoveSelection();
    void AdjustLines();
    /// Makes the caret along the left edge of `box`, in block space, leaning as italic glyphs do when `italic`.
    void MakeCaret(const PDF::Text::CharBox& box, bool italic);
    void DestroyCaretShape();
    int LineEnd(int index) const;
    int LineStart(int index) const;

    PDF::Matrix m_transform;
    PDF::Matrix m_inverse;
    HWND m_window;
    int m_caret = 0;
    int m_selectionStart = -1;
    int m_selectionEnd = -1;
    int m_anchor = -1;
    bool m_selecting = false;
    bool m_buttonDown = false;
    int m_editFlags = kEditable | kSelectable | kClipboardKeys;
    double m_lineHeightFactor = 1.2;
    IText* m_block = nullptr;
    bool m_hasCaret = false;
    /// The shape of a slanted caret, kept while the caret shows it.
    HBITMAP m_caretShape = nullptr;
};

}  // namespace MV_Text
