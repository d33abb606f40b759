#pragma once

#include <mvpdf/Annotations.h>

#include <stdint.h>

// The interactive form of a document: its fields, and the controls that their widgets carry. Texts handed out
// stay valid until the same operation is called again on the same object. Every change writes the field at once
// and drops the appearances that showed the old value; they are drawn again when the page is drawn or the document
// saved, so that every reader shows the new value.
namespace MV_PDF_LIB {

/// A widget of a form field, seen through its control. The kind (a PDF_ControlKind) tells which of IButtonInfo,
/// ITextInfo and IChoiceInfo it is; a signature field is an IFormControl alone.
struct IFormControl : IAnnotation {
    /// A PDF_ControlKind.
    virtual uint32_t GetKind() = 0;
    /// The partial names from the root down, joined with ".".
    virtual const wchar_t* GetFullName() = 0;
    /// Drops the appearance; with `rebuild`, draws it again at once.
    virtual void UpdateAppearance(bool rebuild) = 0;
};

/// Push buttons, check boxes and radio buttons. Operations of another kind raise IExceptionInvalidUse.
struct IButtonInfo : IFormControl {
    /// Check boxes and radio buttons.
    virtual bool GetChecked() = 0;
    /// Checking a radio button turns the others of its group off.
    virtual void SetChecked(bool checked) = 0;
    /// The value that the field takes when this widget is on.
    virtual const wchar_t* GetExportValue() = 0;
    virtual void SetExportValue(const wchar_t* value) = 0;
    /// Push buttons: the normal caption.
    virtual const wchar_t* GetCaption() = 0;
    virtual void SetCaption(const wchar_t* caption) = 0;
};

/// Text fields.
struct ITextInfo : IFormControl {
    virtual const wchar_t* GetValue() = 0;
    /// False when the document's event handler refused the text. A text longer than the maximum length is cut.
    virtual bool SetValue(const wchar_t* value) = 0;
    /// 0: no limit.
    virtual uint32_t GetMaxLength() = 0;
    virtual void SetMaxLength(uint32_t length) = 0;
};

/// List and combo boxes.
struct IChoiceInfo : IFormControl {
    virtual int32_t GetItemCount() = 0;
    /// An index not below the count raises IExceptionOutOfRange.
    virtual const wchar_t* GetItemText(int32_t index) = 0;
    virtual const wchar_t* GetItemExportValue(int32_t index) = 0;
    /// Appends an item; an empty export value is the display text. Returns the new index.
    virtual int32_t AddItem(const wchar_t* text, const wchar_t* exportValue) = 0;
    /// The selected item, the first one of a list box; -1 for none.
    virtual int32_t GetSelectedIndex() = 0;
    /// Selects the one item; -1 clears the selection. False when the event handler refused it.
    virtual bool SetSelectedIndex(int32_t index) = 0;
    /// List boxes: whether an item is among those selected.
    virtual bool IsSelected(int32_t index) = 0;
    /// List boxes: adds an item to the selection or takes it out.
    virtual bool SetSelected(int32_t index, bool selected) = 0;
    /// Combo boxes that take typed text: the text; false when the box takes none or the handler refused it.
    virtual bool SetValue(const wchar_t* value) = 0;
};

/// The controls of one field's widgets, in the order of the field's kids.
struct IFieldControls {
    virtual int32_t Count() = 0;
    /// An index not below the count raises IExceptionOutOfRange. Null for a widget that lies on no page.
    virtual IFormControl* Get(int32_t index) = 0;

protected:
    ~IFieldControls() = default;
};

/// One field of the form.
struct IFieldItem {
    virtual const wchar_t* GetFullName() = 0;
    /// Empty when there is none.
    virtual const wchar_t* GetAlternateName() = 0;
    virtual void SetAlternateName(const wchar_t* name) = 0;
    virtual bool GetReadOnly() = 0;
    virtual void SetReadOnly(bool on) = 0;
    virtual bool GetRequired() = 0;
    virtual void SetRequired(bool on) = 0;
    virtual bool GetNoExport() = 0;
    virtual void SetNoExport(bool on) = 0;
    virtual IFieldControls* GetControls() = 0;

protected:
    ~IFieldItem() = default;
};

/// The fields of a document: those that hold a value, in the order of the form's tree.
struct IFormFields {
    virtual int32_t Count() = 0;
    virtual bool GetNeedAppearances() = 0;
    virtual void SetNeedAppearances(bool need) = 0;
    /// An index not below the count raises IExceptionOutOfRange.
    virtual IFieldItem* Get(int32_t index) = 0;
    /// Null when no field has the name.
    virtual IFieldItem* Find(const wchar_t* fullName) = 0;
    /// Draws the appearance of every widget of every page again.
    virtual void RegenerateAppearances() = 0;

protected:
    ~IFormFields() = default;
};

}  // namespace MV_PDF_LIB
