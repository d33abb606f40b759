/*
 * Adapts the control classes to the engine's abstract interfaces, so that callers work with a
 * control without seeing its class. ControlViewBase holds the control and the answers common to
 * all kinds, the ControlView template joins it to one interface, and a final class per kind adds
 * the rest. A control of each kind has its view as a member and passes itself in, so the view
 * lives exactly as long as the control. Button appearance and choice items are smaller views
 * nested in the kind's view and handed out by pointer. None of these pointers is the caller's to
 * delete.
 */
#pragma once

#include <mvpdf/Barcodes.h>
#include <mvpdf/engine/Actions.h>
#include <mvpdf/engine/Controls.h>

#include <string>
#include <string_view>

// The engine interfaces of the controls: small views over a control that answer through its operations. Each
// control owns the views of its kind; ControlFromInterface turns any of them back into the control.
namespace PDF::DOM::Controls {

// Declarations are enough because the views hold only references. Controls.h has these views as
// members and needs their full definitions, so including it here would make the headers depend on
// each other in a circle.
class CPDFControl;
class CPDFPushButton;
class CPDFToggleButton;
class CPDFEditBox;
class CPDFChoice;
class CPDFListBox;
class CPDFComboBox;

/// The control's style, as IControlStyle.
class StyleView final : public PDFQUORVEL::IControlStyle {
public:
    explicit StyleView(CPDFControl& control) : m_control(control) {}

    int32_t GetQuadding() override;
    void SetQuadding(int32_t quadding) override;
    int32_t GetBorderStyle() override;
    void SetBorderStyle(int32_t style) override;
    double GetBorderWidth() override;
    void SetBorderWidth(double width) override;
    int32_t GetRotation() override;
    void SetRotation(int32_t degrees) override;
    // The string is a new one that the caller frees.
    BSTR GetFontName() override;
    void SetFontName(const wchar_t* face) override;
    double GetFontSize() override;
    void SetFontSize(double size) override;
    int32_t GetFontWeight() override;
    void SetFontWeight(int32_t weight) override;
    bool GetItalic() override;
    void SetItalic(bool italic) override;
    // The result tells whether there is a colour at all; `color` may be null when only that
    // matters.
    bool GetBackgroundColor(PDFQUORVEL::RGB* color) override;
    void SetBackgroundColor(const PDFQUORVEL::RGB* color) override;
    bool GetBorderColor(PDFQUORVEL::RGB* color) override;
    void SetBorderColor(const PDFQUORVEL::RGB* color) override;
    // Text colour has no "none" state in this interface, hence no result, and null is simply
    // ignored.
    void GetTextColor(PDFQUORVEL::RGB* color) override;
    void SetTextColor(const PDFQUORVEL::RGB* color) override;

private:
    // Not owned. Being a reference it can't be rebound, so a view serves one control for its whole
    // life.
    CPDFControl& m_control;
};

/// The control's actions: the field events (keystroke, format, validate, calculate) are the named field's,
/// every other trigger is the widget's.
class ActionsView final : public PDFQUORVEL::IActions {
public:
    explicit ActionsView(CPDFControl& control) : m_control(control) {}

    uint32_t GetActionCount(uint32_t trigger) override;
    PDFQUORVEL::IAction* GetAction(uint32_t trigger, uint32_t index) override;
    void SetAction(uint32_t trigger, PDFQUORVEL::IAction* action) override;

private:
    /// The actions that own the trigger; null when that owner is missing.
    PDFQUORVEL::IActions* Target(uint32_t trigger) const;

    CPDFControl& m_control;
};

/// What every view of a control shares.
class ControlViewBase {
public:
    // The kinds pass *this from their member initialisers, so the control is still under
    // construction at this point. Store the reference and call nothing on it, here or in the
    // derived constructors.
    explicit ControlViewBase(CPDFControl& control) : m_control(control) {}
    // The control comes back modifiable from a const view, because constness of the view does not
    // extend through the reference.
    CPDFControl& GetEngineControl() const { return m_control; }

protected:
    // Protected because it is not virtual: deleting a view through this base would be undefined,
    // and now does not compile.
    ~ControlViewBase() = default;
    // These helpers stand outside the template so that their bodies can live in the source file
    // and be shared by every instantiation. Their names differ from the interface methods that
    // forward to them.
    int32_t Kind() const;
    PDFQUORVEL::IControlStyle* Style() const;
    PDFQUORVEL::IFormField* FormField() const;
    void Update(bool remove) const;

    // Typed as the common base, so a derived view that needs operations of its kind keeps a
    // second, typed reference to the same control.
    CPDFControl& m_control;
};

/// The operations of IControl on top of one of the interfaces that begin with it.
template <class Interface>
class ControlView : public Interface, public ControlViewBase {
public:
    using ControlViewBase::ControlViewBase;
    // The four overrides are written once for all kinds. They compile only when Interface declares
    // these methods as virtual, so it has to be IControl or derive from it.
    int32_t GetKind() override { return Kind(); }
    PDFQUORVEL::IControlStyle* GetStyle() override { return Style(); }
    PDFQUORVEL::IFormField* GetFormField() override { return FormField(); }
    void UpdateAppearance(bool remove) override { Update(remove); }

protected:
    // Not public, for the same reason as in the base; the final views are destroyed as members of
    // their controls.
    ~ControlView() = default;
};

// The icon and caption settings of a push button. It refers to the button directly, not to the
// PushButtonView that contains it.
class PushButtonAppearanceView final : public PDFQUORVEL::IPushButtonAppearance {
public:
    explicit PushButtonAppearanceView(CPDFPushButton& button) : m_button(button) {}

    double GetHorizontalIconOffset() override;
    double GetVerticalIconOffset() override;
    // Takes both offsets at once, although they are read separately.
    void SetIconOffset(double horizontal, double vertical) override;
    bool GetFitBounds() override;
    void SetFitBounds(bool fit) override;
    int32_t GetCaptionLayout() override;
    void SetCaptionLayout(int32_t layout) override;
    int32_t GetScaleType() override;
    void SetScaleType(int32_t type) override;
    int32_t GetScaleWhen() override;
    void SetScaleWhen(int32_t when) override;
    BSTR GetCaption(int32_t state) override;
    void SetCaption(int32_t state, const wchar_t* caption) override;
    PDFQUORVEL::IStream* GetIcon(int32_t state) override;
    void SetIcon(int32_t state, PDFQUORVEL::IStream* icon) override;

private:
    CPDFPushButton& m_button;
};

class PushButtonView final : public ControlView<PDFQUORVEL::IPushButton> {
public:
    explicit PushButtonView(CPDFPushButton& button);
    // Points at a member, so the answer is the same on every call and stays valid as long as the
    // button.
    PDFQUORVEL::IPushButtonAppearance* GetAppearance() override { return &m_appearance; }

private:
    PushButtonAppearanceView m_appearance;
};

// Serves check boxes and radio buttons alike; GetKind still tells them apart because it asks the
// control.
class ToggleButtonView final : public ControlView<PDFQUORVEL::IToggleButton> {
public:
    explicit ToggleButtonView(CPDFToggleButton& toggle);

    bool GetDefaultState() override;
    void SetDefaultState(bool on) override;
    BSTR GetExportValue() override;
    void SetExportValue(const wchar_t* value) override;
    // Zero means that there is no caption.
    wchar_t GetCheckCaption() override;
    void SetCheckCaption(wchar_t character) override;
    bool IsChecked() override;
    void SetChecked(bool check) override;

private:
    CPDFToggleButton& m_toggle;
};

// Covers the plain text side of an edit box. Its barcode settings are a separate BarcodeView,
// which the box holds beside this view.
class EditBoxView final : public ControlView<PDFQUORVEL::IEditBox> {
public:
    explicit EditBoxView(CPDFEditBox& box);

    uint32_t GetMaxLen() override;
    void SetMaxLen(uint32_t length) override;
    BSTR GetDefaultValue() override;
    void SetDefaultValue(const wchar_t* value) override;
    BSTR GetValue() override;
    void SetValue(const wchar_t* value) override;

private:
    CPDFEditBox& m_box;
};

/// The paper metadata of a text field. The caption handed out stays in the view until the next GetCaption.
class BarcodeView final : public MV_PDF_LIB::IBarcode {
public:
    // The box builds this view in its own constructor too, so only the reference may be taken
    // here.
    explicit BarcodeView(CPDFEditBox& box) : m_box(box) {}

    int32_t GetDataPrep() override;
    void SetDataPrep(int32_t prep) override;
    double GetResolution() override;
    void SetResolution(double resolution) override;
    // Unlike the BSTR getters elsewhere, this lends a pointer: the caller must not free it, and
    // has to copy the text to keep it beyond the next call.
    const wchar_t* GetCaption() override;
    void SetCaption(const wchar_t* caption) override;
    int32_t GetSymbology() override;
    void SetSymbology(int32_t symbology) override;
    double GetWidth() override;
    void SetWidth(double width) override;
    double GetHeight() override;
    void SetHeight(double height) override;
    int32_t GetXSymWidth() override;
    void SetXSymWidth(uint32_t width) override;
    int32_t GetXSymHeight() override;
    void SetXSymHeight(uint32_t height) override;
    int32_t GetECC() override;
    void SetECC(uint32_t level) override;
    int32_t GetCodeWordRow() override;
    void SetCodeWordRow(uint32_t rows) override;
    int32_t GetCodeWordCol() override;
    void SetCodeWordCol(uint32_t columns) override;

private:
    double ReadReal(std::string_view key) const;
    int32_t ReadCount(std::string_view key) const;
    void WriteNumber(double value, std::string_view key);

    CPDFEditBox& m_box;
    std::wstring m_caption;
};

// Works on the common base CPDFChoice, so list boxes and combo boxes share it. Selection is left
// to their own views, as the two handle it differently.
class ChoiceItemsView final : public PDFQUORVEL::IChoiceItems {
public:
    explicit ChoiceItemsView(CPDFChoice& choice) : m_choice(choice) {}

    uint32_t GetCount() override;
    int32_t GetTopIndex() override;
    void SetTopIndex(int32_t index) override;
    int32_t GetDefaultIndex() override;
    void SetDefaultIndex(int32_t index) override;
    BSTR GetItemText(uint32_t index) override;
    BSTR GetItemExportValue(uint32_t index) override;
    // Both strings must be given; null for either makes the call do nothing. The same holds for
    // InsertItem.
    void SetItem(uint32_t index, const wchar_t* text, const wchar_t* exportValue) override;
    void InsertItem(uint32_t index, const wchar_t* text, const wchar_t* exportValue) override;
    void RemoveItem(uint32_t index) override;
    void Clear() override;

private:
    CPDFChoice& m_choice;
};

class ListBoxView final : public ControlView<PDFQUORVEL::IListBox> {
public:
    explicit ListBoxView(CPDFListBox& list);

    // The items view is a member, so the pointer lasts as long as the list box.
    PDFQUORVEL::IChoiceItems* GetItems() override { return &m_items; }
    bool IsSelected(uint32_t index) override;
    void SetSelected(uint32_t index, bool selected) override;
    void ClearSelection() override;

private:
    CPDFListBox& m_list;
    // Refers to the same list box as m_list, so changes made through either view show in the other
    // at once.
    ChoiceItemsView m_items;
};

class ComboBoxView final : public ControlView<PDFQUORVEL::IComboBox> {
public:
    explicit ComboBoxView(CPDFComboBox& combo);

    PDFQUORVEL::IChoiceItems* GetItems() override { return &m_items; }
    int32_t GetSelectedIndex() override;
    void SetSelectedIndex(int32_t index) override;
    // Gives the display text of the selected item, not its export value; in an editable box with
    // no item selected, the typed text.
    BSTR GetValue() override;
    void SetValue(const wchar_t* value) override;

private:
    // Kept beside the base's m_control because selection and value are operations of CPDFComboBox,
    // which CPDFControl doesn't offer by that type.
    CPDFComboBox& m_combo;
    ChoiceItemsView m_items;
};

/// The control behind any of its views; null for null or for an interface that is no control's.
CPDFControl* ControlFromInterface(PDFQUORVEL::IControl* control);

}  // namespace PDF::DOM::Controls
