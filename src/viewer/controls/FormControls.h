#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dom/annotations/Annotation.h"
#include "text/TextBlock.h"
#include "text/TextEdit.h"
#include "viewer/controls/FontInfo.h"
#include "viewer/controls/InteractiveControl.h"

namespace PDF::DOM::Annotations {
class CPDFPopupAnnotation;
}

namespace PDF::Controls {

/// Edits a text field in place, or the typed part of an editable combo box. Every change goes into the field at once.
class CEditBox final : public Control {
public:
    CEditBox(DOM::Controls::CPDFControl* control, const uint32_t* background, HWND window);
    ~CEditBox() override;

    bool Close() override;
    void SetTransform(const Gdiplus::Matrix& matrix, double scale, int rotation) override;
    void Draw(Gdiplus::Graphics& graphics) override;
    void SetActive(bool active) override;
    void Paste() override;
    void Copy() override;
    void Cut() override;
    void CollapseSelection() override;
    void DeleteSelection() override;
    void InsertText(const std::wstring& text) override;
    std::wstring GetSelectionText() override;
    int HandleMouse(UINT message, unsigned keyFlags, PDF::Point point) override;
    int HandleKey(UINT message, WPARAM key, unsigned keyFlags) override;
    void UpdateLayout() override;
    bool HasScrollBar() override { return m_multiline; }
    /// A text field's box, which `Draw` fills with its opaque background before its text, unless the widget turns it.
    bool GetOpaqueCover(PDF::Rect& cover) const override;

    /// Replaces the whole text, as a combo box's choice does.
    void SetText(std::wstring text);
    /// Writes the text into the field when it differs from the field's value. While the text is as it was when the
    /// control was made, the field keeps its own value: the rich-text writer does not give back another writer's
    /// markup, nor do line ends come back as the field had them.
    void Commit();
    /// The text as shown.
    std::wstring GetText() const { return m_block.GetText(); }

private:
    bool HasSelection() const;
    /// The text in the form the field holds it: rich text as the rich-text writer puts it, else plain.
    std::wstring ShownValue();
    /// Replaces the selection with as much of `text` as the field's maximum length leaves room for.
    void ReplaceSelectionWithin(std::wstring_view text);
    void AppendText(std::wstring_view text);
    void LayOutComb();
    PDF::Point TextOrigin() const;
    PDF::Rect TextRect() const { return Box(m_x, m_y, m_width, m_height); }
    /// Where the caret stands in block space.
    PDF::Point CaretPoint();
    /// Scrolls the lines so that the caret shows; true when anything changed.
    bool KeepCaretVisible();
    /// Puts the window's caret where the caret now stands, after the text has moved under it.
    void PlaceCaretAgain();
    bool IsPassword() const { return m_password; }

    Text::CTextBlock m_block;
    MV_Text::CTextEdit m_editor;
    std::unique_ptr<CFontInfo> m_fontInfo;
    Text::StyleRef m_style;
    HWND m_window;
    float m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    bool m_multiline = false;
    bool m_comb = false;
    bool m_rich = false;
    bool m_password = false;
    bool m_active = false;
    unsigned m_maxLength = 0;
    double m_shift = 0;
    double m_fontSize = 0;
    double m_combOffset = 0;
    uint32_t m_fill = 0xFF000000;
    /// The field's value when the control was made, and its text then as ShownValue gives it.
    std::wstring m_loadedValue;
    std::wstring m_loadedText;
};

/// Picks the options of a list box in place; the base of the combo box's drop-down list.
class CListBox : public Control {
public:
    CListBox(DOM::Controls::CPDFControl* control, const uint32_t* background);
    ~CListBox() override;

    void Draw(Gdiplus::Graphics& graphics) override;
    int HandleMouse(UINT message, unsigned keyFlags, PDF::Point point) override;
    int HandleKey(UINT message, WPARAM key, unsigned keyFlags) override;
    bool HasScrollBar() override { return true; }

    struct Item {
        std::wstring text;
        bool marked = false;
    };
    const std::vector<Item>& GetItems() const { return m_items; }

protected:
    static constexpr int kNoRow = -1;
    static constexpr int kScrollUpRow = -3;
    static constexpr int kScrollDownRow = -2;

    bool IsCombo() const;
    PDF::Rect InnerRect() const;
    /// A row index, kScrollUpRow, kScrollDownRow or kNoRow; `point` in control space.
    int RowAt(PDF::Point point) const;
    /// Tells the field which options are chosen now.
    void MarkOnly(int row);
    void MakeCurrentVisible();
    void SetTopRow(unsigned row);
    /// The number of whole rows that the list shows.
    unsigned RowsShown() const;

    float m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    double m_listBorder = 0;
    uint32_t m_listBorderColor = 0xFF000000;
    uint32_t m_background = 0xFFFFFFFF;
    uint32_t m_selection = 0xFF000000;
    std::vector<Item> m_items;
    int m_current = kNoRow;
    bool m_multiSelect = false;
    double m_fontSize = 0;
    Text::StyleRef m_plainStyle;
    Text::StyleRef m_markedStyle;
    std::unique_ptr<CFontInfo> m_plainFont;
    std::unique_ptr<CFontInfo> m_markedFont;
};

/// A combo box: the list drops down under the field (or over it, near the window's bottom), and an editable one types
/// its value in an edit box.
class CComboBox final : public CListBox {
public:
    CComboBox(DOM::Controls::CPDFControl* control, const uint32_t* background, HWND window);
    ~CComboBox() override;

    bool Close() override;
    void SetTransform(const Gdiplus::Matrix& matrix, double scale, int rotation) override;
    void Draw(Gdiplus::Graphics& graphics) override;
    bool HitTest(PDF::Point point) override;
    void SetActive(bool active) override;
    void Paste() override;
    void Copy() override;
    void Cut() override;
    void CollapseSelection() override;
    void DeleteSelection() override;
    void InsertText(const std::wstring& text) override;
    std::wstring GetSelectionText() override;
    int HandleMouse(UINT message, unsigned keyFlags, PDF::Point point) override;
    int HandleKey(UINT message, WPARAM key, unsigned keyFlags) override;
    bool HasChanged() const override { return m_changed || (m_edit && m_edit->HasChanged()); }

    bool IsOpen() const { return m_open; }

private:
    struct EditDeleter {
        void operator()(CEditBox* box) const {
            if (box) box->Close();
        }
    };
    PDF::Rect ButtonRect() const;
    int Choose(int row);
    /// Puts the list under the field, or over it when it does not fit the window below.
    void PlaceList();

    std::unique_ptr<CEditBox, EditDeleter> m_edit;
    HWND m_window;
    bool m_open = false;
    bool m_editable = false;
    /// The row pressed while the list is open, chosen when the button is released over it.
    int m_pressed = kNoRow;
};

/// The open note window of a popup annotation: it shows and edits the note's text, scrolls it, moves with a drag of
/// its frame, resizes by its grip and closes by its close box. In the editable mode, closing writes the text, the
/// window's place and its open state into the annotations.
class CPopupControl final : public ScrollableControl {
public:
    static constexpr int kReadOnly = 1;
    static constexpr int kEditable = 2;

    CPopupControl(DOM::Annotations::CPDFAnnotation* popup, CPDFPage* page, HWND window, int mode);
    ~CPopupControl() override;

    bool Close() override;
    void SetTransform(const Gdiplus::Matrix& matrix, double scale, int rotation) override;
    void Draw(Gdiplus::Graphics& graphics) override;
    bool HitTest(PDF::Point point) override;
    void SetActive(bool active) override;
    void Paste() override;
    void Copy() override { m_editor.Copy(); }
    void Cut() override;
    void CollapseSelection() override;
    void DeleteSelection() override { m_editor.DeleteSelection(); }
    void InsertText(const std::wstring& text) override { m_editor.ReplaceSelection(text); }
    std::wstring GetSelectionText() override { return m_editor.GetSelectedText(); }
    DOM::Annotations::CPDFAnnotation* GetWidget() override;
    bool IsEditable() override { return m_mode == kEditable; }
    int HandleMouse(UINT message, unsigned keyFlags, PDF::Point point) override;
    int HandleKey(UINT message, WPARAM key, unsigned keyFlags) override;
    void UpdateLayout() override;
    bool HasScrollBar() override { return true; }

    std::wstring GetText() const { return m_block.GetText(); }

private:
    /// The window in page space for the present client area, and its width and height in window units.
    DOM::Annotations::AnnotRect WindowRect(double& width, double& height);
    /// From window units (from the top-left corner, y downwards) to the window's pixels.
    PDF::Matrix WindowToDevice(const DOM::Annotations::AnnotRect& window) const;
    RECT ClientRect() const;
    /// A mouse message over the text box: the scroll bar's arrows, else the editor.
    int HandleMouseOnText(UINT message, unsigned keyFlags, PDF::Point point, PDF::Point inWindow, double width,
                          double height);
    /// Moves or resizes the window by how far the pointer has gone from where the drag began.
    void DragTo(PDF::Point inPage);
    /// The text in the form it is written in: rich text as the rich-text writer puts it, else plain.
    std::wstring ShownText();

    DOM::Annotations::CPDFPopupAnnotation* m_popup;
    CPDFPage* m_page;
    HWND m_window;
    int m_mode;
    double m_scale = 1;
    int m_rotation = 0;
    bool m_dragging = false;
    bool m_resizing = false;
    DOM::Annotations::AnnotRect m_rect;
    DOM::Annotations::AnnotRect m_startRect;
    PDF::Point m_startPoint;
    Text::CTextBlock m_block;
    MV_Text::CTextEdit m_editor;
    bool m_rich = false;
    /// The text as ShownText gave it when the control was made.
    std::wstring m_loadedText;
};

}  // namespace PDF::Controls
