#pragma once

#include <mvpdf/engine/Annotation.h>
#include <stdint.h>
#include <wtypes.h>

// The form controls of widget annotations as the engine hands them out: a widget's IAnnotation::GetControl
// answers one of the interfaces below by the control's kind, each beginning with the operations of IControl.
// A control is a view over the widget and its field dictionaries; it keeps no copy of their entries, so what
// other code changes there is seen at once. The caller frees every BSTR with SysFreeString. Colours are red,
// green and blue in 0 to 1.

namespace PDFQUORVEL {

using PDF::DOM::Annotations::RGB;

struct IFormField;
struct IStream;

/// The kinds of control; GetKind answers one.
enum ControlKind : int32_t {
    kControlPushButton = 0,
    kControlCheckBox = 1,
    kControlRadioButton = 2,
    kControlEditBox = 3,
    kControlListBox = 4,
    kControlComboBox = 5,
    kControlSignature = 6,
};

/// The state of a push button that a caption or icon belongs to.
enum ButtonState : int32_t {
    kButtonNormal = 0,
    kButtonDown = 1,
    kButtonRollover = 2,
};

/// Where a push button's caption goes beside its icon.
enum CaptionLayout : int32_t {
    kCaptionOnly = 0,
    kIconOnly = 1,
    kCaptionBelowIcon = 2,
    kCaptionAboveIcon = 3,
    kCaptionRightOfIcon = 4,
    kCaptionLeftOfIcon = 5,
    kCaptionOverIcon = 6,
};

/// When a push button's icon is scaled into its box.
enum IconScaleWhen : int32_t {
    kScaleAlways = 0,
    kScaleNever = 1,
    kScaleWhenBigger = 2,
    kScaleWhenSmaller = 3,
};

/// How a push button's icon is scaled: keeping its proportions, or to fill the box.
enum IconScaleType : int32_t {
    kScaleProportional = 0,
    kScaleAnamorphic = 1,
};

/// The look of a control: its widget's border and /MK, its field's /DA and /Q, the form's /DR font.
struct IControlStyle {
    /// /Q of the field, else of the form: 0 left, 1 centred, 2 right; 0 for any other value.
    virtual int32_t GetQuadding() = 0;
    virtual void SetQuadding(int32_t quadding) = 0;
    /// 0 solid, 1 dashed, 2 beveled, 3 inset, 4 underline.
    virtual int32_t GetBorderStyle() = 0;
    virtual void SetBorderStyle(int32_t style) = 0;
    /// In points.
    virtual double GetBorderWidth() = 0;
    virtual void SetBorderWidth(double width) = 0;
    /// /MK /R as 0, 90, 180 or 270; a setter's value is brought into that range the same way.
    virtual int32_t GetRotation() = 0;
    virtual void SetRotation(int32_t degrees) = 0;
    /// The face of the font that /DA names; raises E_POINTER as a COM error when it names none.
    virtual BSTR GetFontName() = 0;
    /// The font attributes change the font resource itself, so every control that names it changes too.
    /// Without a font they do nothing.
    virtual void SetFontName(const wchar_t* face) = 0;
    /// 0 means that the size follows the box.
    virtual double GetFontSize() = 0;
    /// Enters Helvetica (ZapfDingbats for toggles) first when /DA names no font of the form.
    virtual void SetFontSize(double size) = 0;
    /// The weight of the font, 400 normal and 700 bold, and whether it slants, as SetFontName changes them.
    virtual int32_t GetFontWeight() = 0;
    virtual void SetFontWeight(int32_t weight) = 0;
    virtual bool GetItalic() = 0;
    virtual void SetItalic(bool italic) = 0;
    /// False, with white, when the widget has no background colour.
    virtual bool GetBackgroundColor(RGB* color) = 0;
    /// Null removes the colour.
    virtual void SetBackgroundColor(const RGB* color) = 0;
    /// False, with black, when the widget has no border colour.
    virtual bool GetBorderColor(RGB* color) = 0;
    virtual void SetBorderColor(const RGB* color) = 0;
    /// Black when /DA sets no colour.
    virtual void GetTextColor(RGB* color) = 0;
    /// Null changes nothing.
    virtual void SetTextColor(const RGB* color) = 0;

protected:
    ~IControlStyle() = default;
};

/// What every control answers.
struct IControl {
    /// A ControlKind; tells which of the interfaces below this is.
    virtual int32_t GetKind() = 0;
    /// The control's look; it belongs to the control.
    virtual IControlStyle* GetStyle() = 0;
    /// The nearest field at or above the widget that has a partial name of its own; null when there is none.
    virtual IFormField* GetFormField() = 0;
    /// With `remove`, drops the widget's appearance; otherwise drops and builds it again, from the standard
    /// pictures when the old one was made from them.
    virtual void UpdateAppearance(bool remove) = 0;

protected:
    ~IControl() = default;
};

/// The look of a push button, kept in its widget's /MK. Getters answer the defaults when an entry is missing.
struct IPushButtonAppearance {
    /// The share of the free space left of the icon, 0 to 1; 0.5 by default.
    virtual double GetHorizontalIconOffset() = 0;
    /// The share of the free space below the icon.
    virtual double GetVerticalIconOffset() = 0;
    /// Both are clamped to 0 to 1.
    virtual void SetIconOffset(double horizontal, double vertical) = 0;
    /// Whether the icon fills the box to its edge, whatever the border width.
    virtual bool GetFitBounds() = 0;
    virtual void SetFitBounds(bool fit) = 0;
    /// A CaptionLayout; 0 for a stored value outside 0 to 6.
    virtual int32_t GetCaptionLayout() = 0;
    virtual void SetCaptionLayout(int32_t layout) = 0;
    /// An IconScaleType.
    virtual int32_t GetScaleType() = 0;
    virtual void SetScaleType(int32_t type) = 0;
    /// An IconScaleWhen.
    virtual int32_t GetScaleWhen() = 0;
    virtual void SetScaleWhen(int32_t when) = 0;
    /// The caption of a ButtonState; empty when there is none or for another code.
    virtual BSTR GetCaption(int32_t state) = 0;
    virtual void SetCaption(int32_t state, const wchar_t* caption) = 0;
    /// The icon of a ButtonState, a form XObject; null when there is none.
    virtual IStream* GetIcon(int32_t state) = 0;
    /// Null removes the icon.
    virtual void SetIcon(int32_t state, IStream* icon) = 0;

protected:
    ~IPushButtonAppearance() = default;
};

/// A push button.
struct IPushButton : IControl {
    /// How the button looks: its captions, icons and their layout.
    virtual IPushButtonAppearance* GetAppearance() = 0;

protected:
    ~IPushButton() = default;
};

/// Check boxes and radio buttons. A widget's on state is named by its index when the field has /Opt, else
/// by its appearances; checking selects the state of every widget of the group and sets the field's /V.
struct IToggleButton : IControl {
    /// Whether the field's default value is this widget's on state.
    virtual bool GetDefaultState() = 0;
    virtual void SetDefaultState(bool on) = 0;
    /// The widget's entry of /Opt, else its on-state name.
    virtual BSTR GetExportValue() = 0;
    /// Changes the /Opt entry, or renames the on state; "Off" and null change nothing.
    virtual void SetExportValue(const wchar_t* value) = 0;
    /// The character of /MK /CA, decoded through the /DA font; 0 when there is none.
    virtual wchar_t GetCheckCaption() = 0;
    virtual void SetCheckCaption(wchar_t character) = 0;
    /// Whether the widget is in its on state.
    virtual bool IsChecked() = 0;
    /// A checked radio button of a group that may not be all off stays checked.
    virtual void SetChecked(bool check) = 0;

protected:
    ~IToggleButton() = default;
};

/// Text fields. A value passes the document's keystroke and validate events before it is stored; a handler
/// that refuses either leaves the field as it was.
struct IEditBox : IControl {
    /// 0 means no limit.
    virtual uint32_t GetMaxLen() = 0;
    /// A value longer than the new limit is cut through SetValue.
    virtual void SetMaxLen(uint32_t length) = 0;
    /// The value that a reset gives the field, a new BSTR; null is taken as empty.
    virtual BSTR GetDefaultValue() = 0;
    virtual void SetDefaultValue(const wchar_t* value) = 0;
    /// The field's value, a new BSTR.
    virtual BSTR GetValue() = 0;
    /// Cut to /MaxLen; drops the rich value and the appearance of the widgets of the field.
    virtual void SetValue(const wchar_t* value) = 0;

protected:
    ~IEditBox() = default;
};

/// The items of a choice field, each a display text and an export value, in the field's /Opt.
struct IChoiceItems {
    /// The number of items.
    virtual uint32_t GetCount() = 0;
    /// The first item that a list box shows.
    virtual int32_t GetTopIndex() = 0;
    virtual void SetTopIndex(int32_t index) = 0;
    /// The item whose export value is the default value; -1 for none.
    virtual int32_t GetDefaultIndex() = 0;
    virtual void SetDefaultIndex(int32_t index) = 0;
    /// Empty past the end.
    /// The display text and the export value of an item, each a new BSTR.
    virtual BSTR GetItemText(uint32_t index) = 0;
    virtual BSTR GetItemExportValue(uint32_t index) = 0;
    /// An empty export value makes the item one text. Nothing past the end.
    virtual void SetItem(uint32_t index, const wchar_t* text, const wchar_t* exportValue) = 0;
    /// Inserts before `index`; at or past the end appends.
    virtual void InsertItem(uint32_t index, const wchar_t* text, const wchar_t* exportValue) = 0;
    /// Removes one item (nothing past the end), or every item.
    virtual void RemoveItem(uint32_t index) = 0;
    virtual void Clear() = 0;

protected:
    ~IChoiceItems() = default;
};

/// A list or combo box.
struct IChoiceControl : IControl {
    /// The items of the field, which belong to it.
    virtual IChoiceItems* GetItems() = 0;

protected:
    ~IChoiceControl() = default;
};

/// A list of items of which any may be selected. Each change passes the keystroke event, then the document
/// recalculates its fields.
struct IListBox : IChoiceControl {
    /// Whether the item at `index` is selected (false past the end); selects or deselects it; deselects every item.
    virtual bool IsSelected(uint32_t index) = 0;
    virtual void SetSelected(uint32_t index, bool selected) = 0;
    virtual void ClearSelection() = 0;

protected:
    ~IListBox() = default;
};

/// One selected item, or with the field's Edit flag a typed value.
struct IComboBox : IChoiceControl {
    /// -1 when the value is no item's export value.
    virtual int32_t GetSelectedIndex() = 0;
    virtual void SetSelectedIndex(int32_t index) = 0;
    /// The selected item's display text, else the typed value of an editable box.
    virtual BSTR GetValue() = 0;
    /// Only an editable box takes text that is no item; it passes the keystroke and validate events.
    virtual void SetValue(const wchar_t* value) = 0;

protected:
    ~IComboBox() = default;
};

}  // namespace PDFQUORVEL
