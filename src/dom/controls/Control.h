#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dom/annotations/Annotation.h"
#include "dom/controls/ControlViews.h"

struct tagLOGFONTW;

namespace Gdiplus {
class Graphics;
}

namespace PDF {
class CPDFFont;
}

namespace PDF::DOM::Actions {
class CPDFEvent;
}

// Form controls: the behaviour of a widget annotation, a thin typed view over the widget and its field dictionaries
// that reads and writes their entries directly and keeps no copy of them. Each widget has at most one control, which
// it owns; ControlOf makes it on first use from the field's type and flags, and makes it again when those changed.
namespace PDF::DOM::Controls {

using Annotations::AnnotRect;
using Annotations::BorderStyle;
using Annotations::CPDFAnnotation;
using Annotations::RGB;

/// The kinds of control; the appearance generator and the viewer use the same numbers.
enum class ControlKind : int {
    PushButton = 0,
    CheckBox = 1,
    RadioButton = 2,
    EditBox = 3,
    ListBox = 4,
    ComboBox = 5,
    Signature = 6,
};

/// Bits of a field's /Ff that the controls act on.
enum class FieldFlag : uint32_t {
    ReadOnly = 0x1,
    Multiline = 0x1000,
    Password = 0x2000,
    NoToggleToOff = 0x4000,
    Radio = 0x8000,
    Pushbutton = 0x10000,
    Combo = 0x20000,
    Edit = 0x40000,
    FileSelect = 0x100000,
    /// List boxes: several options may be chosen.
    MultiSelect = 0x200000,
    Comb = 0x1000000,
    /// Text fields: the value is rich text. Radio buttons: buttons of one on state turn on together.
    RichText = 0x2000000,
    RadiosInUnison = 0x2000000,
};

constexpr bool Has(uint32_t flags, FieldFlag flag) {
    return (flags & static_cast<uint32_t>(flag)) != 0;
}

/// Event type bits of the field events that the controls fire.
inline constexpr uint32_t kKeystrokeEvent = 0x40000;
inline constexpr uint32_t kFormatEvent = 0x80000;
inline constexpr uint32_t kValidateEvent = 0x100000;
inline constexpr uint32_t kCalculateEvent = 0x200000;

class CPDFControl {
public:
    CPDFControl(const CPDFControl&) = delete;
    CPDFControl& operator=(const CPDFControl&) = delete;
    virtual ~CPDFControl() = default;

    virtual ControlKind GetKind() const = 0;
    /// Whether a widget without an appearance stream gets one made before it is drawn or saved.
    virtual bool NeedsAppearance() const { return HasBorderColor() || HasBackgroundColor(); }
    /// Fills the normal appearance with the field's text; nothing for buttons.
    virtual void BuildContentAppearance(bool /*others*/) {}

    /// The engine interface of the kind (IPushButton, IToggleButton, IEditBox, IListBox, IComboBox); null for a
    /// signature field.
    virtual PDFQUORVEL::IControl* GetInterface() { return nullptr; }
    PDFQUORVEL::IControlStyle& GetStyleInterface() { return m_styleView; }
    /// The field events go to the named field, the others to the widget.
    PDFQUORVEL::IActions& GetActionsInterface() { return m_actionsView; }
    /// The named field's actions, the source of the field events; null without a named field.
    PDFQUORVEL::IActions* GetFieldActions() const;

    CPDFAnnotation& GetWidget() const { return m_widget; }
    CPDFDocument& GetDocument() const { return m_widget.GetDocument(); }

    /// The terminal field holds the widget among its /Kids, or is the widget itself; the named field is the nearest
    /// dictionary from there up whose own /T is not empty, null when there is none.
    CPDFDictionary* GetField(bool terminal) const;
    /// An inherited entry of the terminal field.
    CPDFObject* GetInherited(std::string_view key) const;
    uint32_t GetFieldFlags() const;
    /// Writes /Ff on the named field.
    void SetFieldFlags(uint32_t flags);
    std::wstring GetFullName() const;
    AnnotRect GetRect() const { return m_widget.GetAnnotRect(); }
    /// The widgets of the control's field in tree order, its own among them.
    std::vector<CPDFAnnotation*> GetFieldWidgets() const;

    // Style: /MK of the widget, /DA and /Q of the field (else of the form), /BS of the widget.
    bool HasBorderColor() const;
    bool HasBackgroundColor() const;
    /// False, with black, when /MK /BC gives no colour.
    bool GetBorderColor(RGB& color) const;
    /// False, with white, when /MK /BG gives no colour.
    bool GetBackgroundColor(RGB& color) const;
    double GetBorderWidth() const;
    BorderStyle GetBorderStyle() const { return m_widget.GetBorderStyle(); }
    std::vector<double> GetDashes() const { return m_widget.GetBorder(); }
    /// /MK /R as 0, 90, 180 or 270.
    int GetRotation() const;
    /// /DA of the terminal field, inherited, else of the form; null without one.
    const CPDFString* GetDefaultAppearance() const;
    RGB GetTextColor() const;
    /// 0 means that the size follows the box.
    double GetFontSize() const;
    /// /Q: 0 left, 1 centred, 2 right.
    int GetQuadding() const;
    CPDFDictionary* GetDefaultResources(bool create) const;
    /// The font that /DA names in the form's resources; null when it names none there.
    CPDFFont* GetFont() const;
    /// The resource name that /DA selects; empty without a Tf.
    std::string GetFontResourceName() const;
    /// The font that /DA names, else the one that building the appearance would enter: Helvetica, or ZapfDingbats
    /// for toggles, held by the document and kept out of the file. Showing a field thus changes nothing in it.
    CPDFFont* GetShownFont() const;
    /// Makes sure that /DA names a font of the form's resources: Helvetica, or ZapfDingbats for toggles.
    void EnsureFont();
    /// Helvetica, or ZapfDingbats for toggles.
    CPDFFont* GetDefaultFont() const;
    /// The font enters the form's resources and /DA selects it at its previous size.
    void SetFontDictionary(CPDFFont* font);
    /// /DA selects a font of the description, one of the form's that fits or a new one.
    void SetFont(const tagLOGFONTW& description);
    /// A radio button drawn as a circle: ZapfDingbats with the bullet as its caption.
    bool IsRoundRadioBullet() const;

    // Style setters. They write the widget's /MK and border and the terminal field's /DA and /Q; without a widget
    // or field they do nothing.
    void SetQuadding(int quadding);
    void SetBorderStyle(BorderStyle style) { m_widget.SetBorderStyle(style); }
    void SetBorderWidth(double width) { m_widget.SetBorderWidth(width); }
    void SetRotation(int degrees);
    /// Null removes the colour; /MK is made either way.
    void SetBorderColor(const RGB* color) { SetMKColor("BC", color); }
    void SetBackgroundColor(const RGB* color) { SetMKColor("BG", color); }
    void SetTextColor(const RGB& color);
    /// A size of the default font first enters that font when /DA names none of the form's.
    void SetFontSize(double size);
    /// The face of the control's font; throws E_POINTER as a COM error without a font.
    std::wstring GetFontName() const;
    int GetFontWeight() const;
    bool GetItalic() const;
    /// These change the font resource itself, so every control that names it changes too.
    void SetFontName(std::wstring_view face);
    void SetFontWeight(int weight);
    void SetItalic(bool italic);

    /// 0 normal, 1 down, 2 rollover: the appearance that the widget shows while it is hovered or pressed.
    int GetAppearanceMode() const;
    /// Other values change nothing.
    void SetAppearanceMode(int mode);
    /// Draws what the control adds over its widget on screen: a combo box's drop-down button, the picture of a
    /// signature's state.
    void Draw(Gdiplus::Graphics& graphics);
    /// The standard picture that Draw shows; -1 for none.
    virtual int GetOverlayPicture() const;

    /// With `remove`, drops /AP; otherwise builds what the kind shows where it is missing.
    void UpdateAppearance(bool remove, bool themed);
    /// Drops and rebuilds, keeping whether the appearance was made from the standard pictures.
    void RebuildAppearance();
    /// What the engine interface does: drops with `remove`, else drops and rebuilds.
    void UpdateAppearance(bool remove) {
        if (remove) {
            UpdateAppearance(true, false);
        } else {
            RebuildAppearance();
        }
    }
    /// Builds one state stream of one mode (0 normal, 1 down, 2 rollover) without changing the state shown.
    void BuildAppearanceState(std::string_view state, bool themed, int mode);
    /// Drops the appearance of every widget of the field, so that none shows an old value.
    void DropFieldAppearances();

    /// False when the document's handler refused the event.
    bool Deliver(DOM::Actions::CPDFEvent& event) const;
    /// Runs the calculations of the form when the document asks for them after a change of value.
    void Recalculate() const;

protected:
    explicit CPDFControl(CPDFAnnotation& widget) : m_widget(widget) {}

    CPDFAnnotation& m_widget;

private:
    void SetMKColor(std::string_view key, const RGB* color);
    /// Changes one attribute of the control's font description.
    template <class Change>
    void ChangeFont(Change change);

    StyleView m_styleView{*this};
    ActionsView m_actionsView{*this};
};

/// The widget's control, made when missing or when the field's type no longer fits it; null when the annotation is
/// no widget or its field names no control.
CPDFControl* ControlOf(CPDFAnnotation& widget);
/// Whether the widget's control has been made, which ControlOf does not tell.
bool HasControl(CPDFAnnotation& widget);
/// A new control of the field's type and flags, attached to the widget in place of the one it had.
CPDFControl* CreateControl(CPDFDictionary& field, CPDFAnnotation& widget);
/// The kind that the field's type and flags give; false when they give none.
bool KindOfField(const CPDFDictionary& field, ControlKind& kind);
/// Whether the node has a partial name of its own that is not empty.
bool HasOwnName(const CPDFDictionary& node);
/// GetFieldWidgets of the field tree as annotations: the node when it is a widget, then the widgets among its /Kids.
std::vector<CPDFAnnotation*> WidgetsOf(CPDFDictionary& node);
/// Whether the widget's control dropped its appearance since it was last built.
bool HasDroppedAppearance(CPDFAnnotation& widget);

/// Draws the widget's control over the widget, in the page's user space; signature fields only with `signatures`.
void DrawControlOverlay(CPDFAnnotation& widget, Gdiplus::Graphics& graphics, bool signatures);

/// Puts the translation of the world transform on whole pixels, so that overlay pictures stay sharp.
void SnapTransformToPixels(Gdiplus::Graphics& graphics);

/// Builds the appearances that were dropped by a change of value and not made again by a drawing, so that a saved
/// file shows every value in every reader.
void BuildDroppedAppearances(CPDFDocument& document);

}  // namespace PDF::DOM::Controls
