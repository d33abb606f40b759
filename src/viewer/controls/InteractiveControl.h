#pragma once

#include "platform/Windows.h"

#include <cstdint>
#include <string>

#include "base/Geometry.h"
#include "platform/GdiPlus.h"

namespace PDF::Text {
class CTextBlock;
}

namespace MV_Text {
class CTextEdit;
}

namespace PDF {
class CPDFDocument;
class CPDFPage;
class CPDFStream;
}  // namespace PDF

namespace PDF::DOM::Annotations {
class CPDFAnnotation;
}

namespace PDF::DOM::Controls {
class CPDFControl;
}

namespace PDF::Controls {

/// What the mouse and key handlers of a control answer.
enum ControlAnswer : int {
    kNotHandled = 0,
    kHandled = 1,
    /// Handled; the window is repainted at once.
    kRepaintWindow = 2,
    /// Handled; the page is drawn again.
    kRepaintPage = 3,
    /// Handled; the focus goes away from the control.
    kClearFocus = 4,
};

/// The control on top of a focused form field or note: it draws the field's live content, takes the input that
/// the viewer forwards and writes the result into the field.
struct IInteractiveControl {
    /// Ends the control and deletes it; true when the page must be drawn again.
    virtual bool Close() = 0;
    virtual uint32_t GetHighlightColor() const = 0;
    virtual void SetHighlightColor(uint32_t argb) = 0;
    /// `matrix` maps the page to the window; `scale` is zoom × user unit, `rotation` the page's turn in degrees.
    virtual void SetTransform(const Gdiplus::Matrix& matrix, double scale, int rotation) = 0;
    /// Draws into a graphics whose world transform maps page space to the window.
    virtual void Draw(Gdiplus::Graphics& graphics) = 0;
    /// `point` in page space.
    virtual bool HitTest(PDF::Point point) = 0;
    /// Shows or hides the caret.
    virtual void SetActive(bool active) = 0;
    virtual void Paste() = 0;
    virtual void Copy() = 0;
    virtual void Cut() = 0;
    virtual void CollapseSelection() = 0;
    virtual void DeleteSelection() = 0;
    virtual void InsertText(const std::wstring& text) = 0;
    virtual std::wstring GetSelectionText() = 0;
    virtual DOM::Annotations::CPDFAnnotation* GetWidget() = 0;
    virtual bool IsEditable() = 0;
    /// `point` in window pixels. Answers a ControlAnswer.
    virtual int HandleMouse(UINT message, unsigned keyFlags, PDF::Point point) = 0;
    /// WM_KEYDOWN or WM_CHAR. Answers a ControlAnswer.
    virtual int HandleKey(UINT message, WPARAM key, unsigned keyFlags) = 0;
    virtual void UpdateLayout() = 0;
    virtual bool HasScrollBar() = 0;
    /// Whether the control changed its field since it was made.
    virtual bool HasChanged() const = 0;
    /// The rectangle of page space that `Draw` fills with opaque paint, under which its widget need not be drawn;
    /// false where it fills none.
    virtual bool GetOpaqueCover(PDF::Rect& cover) const = 0;

protected:
    virtual ~IInteractiveControl() = default;
};

/// Transforms and a vertical scroll bar of lines, drawn with the document's standard scroll-bar pictures.
class ScrollableControl : public IInteractiveControl {
public:
    uint32_t GetHighlightColor() const override { return m_highlight; }
    void SetHighlightColor(uint32_t argb) override { m_highlight = argb; }
    bool HasChanged() const override { return m_changed; }
    bool GetOpaqueCover(PDF::Rect&) const override { return false; }

    /// What a click on the bar does.
    enum class BarHit { None, Thumb, Up, Down };

    /// Also takes the bar's pictures from `document`; a width of 0 becomes that of the track's picture.
    void SetScrollBarWidth(CPDFDocument& document, float width);
    /// The bar's width in a rectangle: at most its width, and a third of its height when it is lower than three.
    float EffectiveBarWidth(const PDF::Rect& rect) const;
    bool CanScroll(const PDF::Rect& rect) const;
    void DrawScrollBar(Gdiplus::Graphics& graphics, const PDF::Rect& rect) const;
    /// `point` in the rectangle's space, y up.
    BarHit HitTestScrollBar(const PDF::Rect& rect, PDF::Point point) const;
    void SetLineCountFromHeight(double height);
    void SetFirstLine(unsigned line);
    /// Where the caret stands in the block, y upwards from the bottom of its box.
    static PDF::Point CaretPoint(Text::CTextBlock& block, const MV_Text::CTextEdit& editor, double lineHeight);
    /// Scrolls the lines so that the caret shows in a box `boxHeight` high, laying out after each step; true when
    /// anything changed.
    bool KeepCaretVisible(Text::CTextBlock& block, const MV_Text::CTextEdit& editor, double boxHeight);
    /// After a click on the bar has scrolled the lines, moves the caret a line towards the box when it left it.
    void BringCaretIntoView(Text::CTextBlock& block, MV_Text::CTextEdit& editor, double boxHeight);
    /// A click on the bar's arrow: scrolls a line towards the end of the text (`forward`) or its start, lays out and
    /// brings the caret into view; false when the lines are at that end already.
    bool ScrollLine(bool forward, Text::CTextBlock& block, MV_Text::CTextEdit& editor, double boxHeight);
    /// Hands a mouse message to the editor: kRepaintWindow when the selection changed, kHandled when the lines
    /// followed the caret or the editor took the message, else kNotHandled.
    int PassMouseToEditor(Text::CTextBlock& block, MV_Text::CTextEdit& editor, double boxHeight, UINT message,
                          unsigned keyFlags, PDF::Point point);

    unsigned firstLine = 0;
    unsigned lineCount = 0;
    double scrollOffset = 0;
    double lineHeight = 0;

protected:
    ~ScrollableControl() override = default;
    /// The thumb's distance from the top of the track.
    float ThumbOffset(const PDF::Rect& rect, float bar) const;

    PDF::Matrix m_toDevice;
    PDF::Matrix m_fromDevice;
    float m_barWidth = 0;
    /// The track, the upper and lower arrows and the thumb; each may be missing, and then a plain fill stands in.
    CPDFStream* m_barPictures[4] = {};
    uint32_t m_highlight = 0xFF000000;
    bool m_changed = false;
};

/// The base of the form-field controls.
class Control : public ScrollableControl {
public:
    explicit Control(DOM::Controls::CPDFControl* control);

    bool Close() override;
    void SetTransform(const Gdiplus::Matrix& matrix, double scale, int rotation) override;
    void Draw(Gdiplus::Graphics&) override {}
    bool HitTest(PDF::Point point) override;
    void SetActive(bool) override {}
    void Paste() override {}
    void Copy() override {}
    void Cut() override {}
    void CollapseSelection() override {}
    void DeleteSelection() override {}
    void InsertText(const std::wstring&) override {}
    std::wstring GetSelectionText() override { return {}; }
    DOM::Annotations::CPDFAnnotation* GetWidget() override;
    bool IsEditable() override;
    int HandleMouse(UINT, unsigned, PDF::Point) override { return kNotHandled; }
    int HandleKey(UINT, WPARAM, unsigned) override { return kNotHandled; }
    void UpdateLayout() override {}

protected:
    ~Control() override = default;
    /// The widget rectangle less the border, in control space.
    PDF::Rect ControlRect() const;
    /// The rectangle as x, y, width, height with y the bottom edge.
    static PDF::Rect Box(double x, double y, double width, double height) { return {x, y, x + width, y + height}; }
    /// Notes that the field was changed, here and in the engine document's modified flag.
    void MarkModified();
    /// The field's background colour, else `fallback`.
    uint32_t BackgroundColor(uint32_t fallback) const;

    DOM::Controls::CPDFControl* m_control;
    double m_borderWidth = 0;
    /// From control space to page space: the widget's turn.
    PDF::Matrix m_rotation;
};

/// The control for a focused annotation: an edit, list or combo box for a field that can be edited, else null.
/// `background` is the colour of fields without one of their own.
IInteractiveControl* CreateInteractiveControl(DOM::Annotations::CPDFAnnotation* annotation, HWND window,
                                              PDF::CPDFPage* page, const uint32_t* background, int mode);

}  // namespace PDF::Controls
