#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"
#include "dom/controls/Control.h"
#include "dom/controls/Signature.h"

namespace PDF::Text {
class CTextBlock;
}

namespace PDF::Content {
class OpContentStream;
}

// The concrete controls, one class for each kind.
namespace PDF::DOM::Controls {

/// How a push button places its icon and caption (/MK /TP and /MK /IF), as the generator and the themes take it.
struct PushButtonLayout {
    /// A PDFQUORVEL::CaptionLayout.
    int32_t captionLayout = 0;
    /// A PDFQUORVEL::IconScaleWhen.
    int32_t scaleWhen = 0;
    /// A PDFQUORVEL::IconScaleType.
    int32_t scaleType = 0;
    double horizontalOffset = 0.5;
    double verticalOffset = 0.5;
    bool fitBounds = false;
};

class CPDFPushButton final : public CPDFControl {
public:
    explicit CPDFPushButton(CPDFAnnotation& widget) : CPDFControl(widget), m_view(*this) {}
    ControlKind GetKind() const override { return ControlKind::PushButton; }
    bool NeedsAppearance() const override { return true; }
    PDFQUORVEL::IControl* GetInterface() override { return &m_view; }

    /// The caption of a state (0 normal /CA, 1 down /AC, 2 rollover /RC); empty when there is none.
    std::wstring GetCaption(int state) const;
    void SetCaption(int state, std::wstring_view caption);
    /// The icon of a state (0 normal /I, 1 down /IX, 2 rollover /RI); null when there is none or it is no
    /// reference to a stream.
    CPDFStream* GetIcon(int state) const;
    /// Null removes the icon.
    void SetIcon(int state, CPDFStream* icon);

    /// Read with the defaults of missing entries; offsets clamped to 0 to 1.
    PushButtonLayout CaptureLayout() const;
    void ApplyLayout(const PushButtonLayout& layout);
    void SetCaptionLayout(int32_t layout);
    void SetScaleWhen(int32_t when);
    void SetScaleType(int32_t type);
    void SetIconOffset(double horizontal, double vertical);
    void SetFitBounds(bool fit);

private:
    PushButtonView m_view;
};

/// Check boxes and radio buttons: two states, "Off" and an on state whose name ties the widget to a field value.
class CPDFToggleButton : public CPDFControl {
public:
    bool NeedsAppearance() const override { return true; }

    /// The on-state name of the field tree (GetOnStateName), for this control's widget unless another is given.
    std::string GetOnStateName(CPDFAnnotation* widget = nullptr) const;
    bool IsChecked() const;
    /// Selects the state of every widget of the group and sets the group's /V to match.
    void SetChecked(bool check);
    /// Flips the state; answers the state that holds afterwards.
    bool Toggle();
    bool GetDefaultState() const;
    void SetDefaultState(bool on);
    /// The widget's /Opt entry, else its on-state name.
    std::wstring GetExportValue() const;
    /// Changes the /Opt entry, or renames the on state; a checked group's /V follows the new name.
    void SetExportValue(std::wstring_view text);
    /// Renames the on state in the widget's appearances and /AS; a field value that named it follows.
    void RenameOnState(std::string_view name);
    /// /MK /CA decoded through the /DA font.
    std::wstring GetCaptionText() const;
    void SetCaptionText(std::wstring_view text);

protected:
    using CPDFControl::CPDFControl;

private:
    /// The node whose widgets form the group.
    CPDFDictionary* GetButtonGroup() const;
    void RenameState(std::string_view from, std::string_view to);
};

class CPDFCheckBox final : public CPDFToggleButton {
public:
    explicit CPDFCheckBox(CPDFAnnotation& widget) : CPDFToggleButton(widget), m_view(*this) {}
    ControlKind GetKind() const override { return ControlKind::CheckBox; }
    PDFQUORVEL::IControl* GetInterface() override { return &m_view; }

private:
    ToggleButtonView m_view;
};

class CPDFRadioButton final : public CPDFToggleButton {
public:
    explicit CPDFRadioButton(CPDFAnnotation& widget) : CPDFToggleButton(widget), m_view(*this) {}
    ControlKind GetKind() const override { return ControlKind::RadioButton; }
    PDFQUORVEL::IControl* GetInterface() override { return &m_view; }

private:
    ToggleButtonView m_view;
};

/// What edit, list and combo boxes share: their text content in the normal appearance.
class CPDFEditableControl : public CPDFControl {
public:
    /// Writes the field's text into the normal appearance, made when missing and otherwise kept around the text; with
    /// `others`, into those of the other widgets too.
    void BuildContentAppearance(bool others) override;
    /// The text of the other widgets of the field.
    void UpdateSiblingAppearances();
    /// Fills the "Tx" marked content of `form` with the lines of the field.
    void BuildTextContent(CPDFStream& form);
    /// The lines shown, after the field's format event.
    std::vector<std::wstring> CollectDisplayLines() const;

protected:
    using CPDFControl::CPDFControl;
    /// The value as the format event leaves it.
    std::wstring Format(std::wstring text) const;
    /// Passes a typed value through the keystroke and validate events; false when either was refused, else
    /// `value` is what the handlers left.
    bool DeliverTypedValue(std::wstring_view text, std::wstring& value) const;
};

class CPDFEditBox final : public CPDFEditableControl {
public:
    explicit CPDFEditBox(CPDFAnnotation& widget) : CPDFEditableControl(widget), m_view(*this), m_barcode(*this) {}
    ControlKind GetKind() const override { return ControlKind::EditBox; }
    bool NeedsAppearance() const override;
    PDFQUORVEL::IControl* GetInterface() override { return &m_view; }
    /// The barcode settings; the public layer hands them out only while GetPaperMetaData is not null.
    MV_PDF_LIB::IBarcode& GetBarcode() { return m_barcode; }

    std::wstring GetValue() const;
    /// Passes the keystroke and validate events, cuts the text to /MaxLen, stores it and drops the appearance of
    /// every widget of the field. False when a handler refused it.
    bool SetValue(std::wstring_view text);
    std::wstring GetDefaultValue() const;
    void SetDefaultValue(std::wstring_view text);
    uint32_t GetMaxLen() const;
    void SetMaxLen(uint32_t length);
    /// The widget's paper-metadata dictionary, which makes the field a barcode; null otherwise.
    CPDFDictionary* GetPaperMetaData() const;
    /// With `create`, makes the field a barcode field (keeping a /PMD it has); without, takes /PMD away.
    void CreatePaperMetaData(bool create);
    /// Sets one entry of /PMD, which is made, bare and direct, when the widget has none.
    void SetPaperMetaDataEntry(CPDFObject* value, std::string_view key);
    /// The bytes of the inherited /V when it is a string; empty otherwise.
    ByteSpan GetValueBytes() const;

    /// /RV of the named field, a string's or stream's text.
    std::wstring GetRichValue() const;
    /// Stores the rich text as /RV and its plain characters as /V; null removes both. No event is fired and the
    /// appearance is left as it is.
    void SetRichValue(const wchar_t* richText);
    /// /DS of the terminal field itself.
    std::wstring GetDefaultStyle() const;
    void SetDefaultStyle(const wchar_t* style);
    /// Fills the block with the rich value in the default style.
    void LoadRichText(Text::CTextBlock& block) const;
    /// Whether the widgets show the rich value: a rich text field that has one. Text set as plain text takes the
    /// rich value away, and is then shown as plain text.
    bool ShowsRichValue() const;

private:
    EditBoxView m_view;
    BarcodeView m_barcode;
};

/// Choice fields: items of a display text and an export value in /Opt.
class CPDFChoice : public CPDFEditableControl {
public:
    bool NeedsAppearance() const override;

    /// /Opt of the terminal field; an empty one is made there when there is none. Null without a field.
    CPDFArray* GetOptions() const;
    uint32_t GetCount() const;
    std::wstring GetItemText(uint32_t index) const;
    std::wstring GetItemExportValue(uint32_t index) const;
    void SetItem(uint32_t index, std::wstring_view text, std::wstring_view exportValue);
    /// Appends past the end.
    void InsertItem(uint32_t index, std::wstring_view text, std::wstring_view exportValue);
    void RemoveItem(uint32_t index);
    void ClearItems();
    int32_t GetTopIndex() const;
    void SetTopIndex(int32_t index);
    int32_t GetDefaultIndex() const;
    void SetDefaultIndex(int32_t index);
    /// The first item whose export value is `value`; -1 for none.
    int32_t FindExport(std::wstring_view value) const;

protected:
    using CPDFEditableControl::CPDFEditableControl;
    /// The keystroke event of choosing item `index`; false when it was refused. Gives the export value to store.
    bool DeliverChoice(uint32_t index, std::wstring& exportValue) const;
};

class CPDFListBox final : public CPDFChoice {
public:
    explicit CPDFListBox(CPDFAnnotation& widget) : CPDFChoice(widget), m_view(*this) {}
    ControlKind GetKind() const override { return ControlKind::ListBox; }
    PDFQUORVEL::IControl* GetInterface() override { return &m_view; }

    bool IsSelected(uint32_t index) const;
    /// Whether each item is chosen: by its place in /I where that names an item of the value, else by its value.
    std::vector<bool> GetSelection() const;
    /// False when a handler refused it; unchanged when it already held.
    bool SetSelected(uint32_t index, bool selected);
    void ClearSelection();

private:
    ListBoxView m_view;
};

class CPDFComboBox final : public CPDFChoice {
public:
    explicit CPDFComboBox(CPDFAnnotation& widget) : CPDFChoice(widget), m_view(*this) {}
    ControlKind GetKind() const override { return ControlKind::ComboBox; }
    PDFQUORVEL::IControl* GetInterface() override { return &m_view; }

    int32_t GetSelectedIndex() const;
    /// False when a handler refused it or there is no such item.
    bool SetSelectedIndex(int32_t index);
    /// The display text of the selected item, else the typed value of an editable box.
    std::wstring GetValue() const;
    /// Only an editable combo box takes free text. False when it took none.
    bool SetValue(std::wstring_view text);

private:
    ComboBoxView m_view;
};

/// Takes the first "Tx" marked content out of the form and puts the cursor of its operators where it was, or at the
/// end when there is none.
Content::OpContentStream& PrepareTextMarkedContent(CPDFStream& form);

}  // namespace PDF::DOM::Controls
