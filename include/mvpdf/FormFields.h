#pragma once

#include <mvpdf/Actions.h>
#include <mvpdf/Annotations.h>
#include <stdint.h>
#include <windows.h>
#include <wtypes.h>

struct IStream;

// The interactive form of a document: its fields, and the controls that their widgets carry. Texts handed out
// stay valid until the same operation is called again on the same object, except where a BSTR is returned, which
// the caller frees with SysFreeString. Every change writes the field at once and drops the appearances that
// showed the old value; they are drawn again when the page is drawn or the document saved, so that every reader
// shows the new value.
namespace MV_PDF_LIB {

struct IBarcode;

}  // namespace MV_PDF_LIB

namespace PDFQUORVEL {
struct IControl;
struct IFormField;
}  // namespace PDFQUORVEL

struct _CERT_CONTEXT;

namespace MV_PDF_LIB {

/// How the border of a form control is drawn.
enum PDF_ControlBorder : int32_t {
    kControlBorderSolid = 0,
    kControlBorderDashed = 1,
    kControlBorderBeveled = 2,
    kControlBorderInset = 3,
    kControlBorderUnderline = 4,
};

/// Where a control places its text.
enum PDF_ControlAlignment : int32_t {
    kControlAlignLeft = 0,
    kControlAlignCenter = 1,
    kControlAlignRight = 2,
};

/// The look of a form control, exchanged by value. A colour of any kind but kColorRGB is taken as CMYK.
struct ControlStyleInfo {
    /// The border's colour, and the background's; with FALSE, none is drawn.
    BOOL hasBorderColor;
    PDF_Color borderColor;
    BOOL hasBackgroundColor;
    PDF_Color backgroundColor;
    /// A PDF_ControlBorder.
    int32_t borderStyle;
    /// In points.
    double borderWidth;
    /// The colour of the text and of a check box's mark.
    PDF_Color textColor;
    /// lfHeight is negative, in pixels of the screen; the face, weight and italic choose the font.
    LOGFONTW font;
    /// A PDF_ControlAlignment.
    int32_t alignment;
    /// The text takes the size that fits the box; the font's height is then not used.
    BOOL autoSize;
    /// Check boxes and radio buttons: the character that marks them on.
    int32_t checkCharacter;
    /// The turn of the contents, in degrees: 0, 90, 180 or 270.
    int32_t rotation;
};

/// The events of a field that run actions.
enum PDF_FieldTrigger : uint32_t {
    kTriggerFieldKeystroke = 0x40000,
    kTriggerFieldFormat = 0x80000,
    kTriggerFieldValidate = 0x100000,
    kTriggerFieldCalculate = 0x200000,
};

/// What the signature of a signature field is.
enum PDF_SignatureStatus : int32_t {
    kSignatureNotSigned = 0,
    kSignatureInvalid = 1,
    kSignatureChangedSinceSigning = 2,
    kSignatureValid = 3,
    kSignatureCertified = 4,
};

/// How a signature is written.
enum PDF_SignatureKind : int32_t {
    kSignatureKindNone = -1,
    kSignatureKindX509Sha1 = 0,
    kSignatureKindPkcs7Sha1 = 1,
    kSignatureKindPkcs7Detached = 2,
};

/// A widget of a form field, seen through its control. The kind (a PDF_ControlKind) tells which of IButtonInfo,
/// ITextInfo, IChoiceInfo and ISignatureInfo it is. GetActions takes the field triggers as well, which run on the
/// field.
struct IFormControl : IAnnotation {
    /// A PDF_ControlKind.
    virtual uint32_t GetKind() = 0;
    /// The partial names from the root down, joined with ".".
    virtual const wchar_t* GetFullName() = 0;
    /// Raises IExceptionBadPtr for null.
    virtual void GetStyle(ControlStyleInfo* style) = 0;
    /// Writes the look into the widget and its field; the appearance is drawn anew when next shown or saved.
    virtual void SetStyle(const ControlStyleInfo* style) = 0;
    /// With `remove`, drops the appearance; otherwise draws it again at once.
    virtual void UpdateAppearance(bool remove) = 0;
};

/// Push buttons, check boxes and radio buttons. Operations of another kind raise IExceptionInvalidUse.
struct IButtonInfo : IFormControl {
    /// Check boxes and radio buttons.
    virtual bool GetChecked() = 0;
    /// Checking a radio button turns the others of its group off.
    virtual void SetChecked(bool checked) = 0;
    /// The value that the field takes when this widget is on.
    virtual const wchar_t* GetExportValue() = 0;
    /// Renames the state of the widget that is on; a checked field's value follows.
    virtual void SetExportValue(const wchar_t* value) = 0;
    /// Radio buttons: whether a click on the button that is on leaves it on.
    virtual bool GetNoToggleToOff() = 0;
    virtual void SetNoToggleToOff(bool on) = 0;
    /// Radio buttons: whether buttons of one export value turn on and off together.
    virtual bool GetRadiosInUnison() = 0;
    virtual void SetRadiosInUnison(bool on) = 0;
    /// Push buttons: the normal caption.
    virtual const wchar_t* GetCaption() = 0;
    virtual void SetCaption(const wchar_t* caption) = 0;
};

/// List and combo boxes. Operations of the other kind raise IExceptionInvalidUse; indices not below the item
/// count raise IExceptionOutOfRange.
struct IChoiceInfo : IFormControl {
    /// Combo boxes: whether the box takes typed text.
    virtual bool GetEditable() = 0;
    virtual void SetEditable(bool on) = 0;
    /// List boxes.
    virtual bool GetMultiSelect() = 0;
    virtual void SetMultiSelect(bool on) = 0;
    /// Combo boxes.
    virtual bool GetSpellCheck() = 0;
    virtual void SetSpellCheck(bool on) = 0;
    /// Whether a choice is the field's value at once rather than when the field loses the focus.
    virtual bool GetCommitOnSelChange() = 0;
    virtual void SetCommitOnSelChange(bool on) = 0;
    /// Whether the field asks readers to sort its items by their text; the library sorts none itself.
    virtual bool GetSort() = 0;
    virtual void SetSort(bool on) = 0;
    /// Combo boxes: the selected item, -1 for none. List boxes: the one item selected; a list that lets several
    /// be selected, or has none selected, raises IExceptionInvalidUse.
    virtual int32_t GetSelectedIndex() = 0;
    /// A list box that lets several be selected changes nothing. False when the event handler refused it.
    virtual bool SetSelectedIndex(int32_t index) = 0;
    /// The number of items.
    virtual int32_t GetItemCount() = 0;
    /// Appends an item; an empty export value is the display text. Returns the new index.
    virtual int32_t AddItem(const wchar_t* text, const wchar_t* exportValue) = 0;
    /// Removes the item; the items after it move up.
    virtual void RemoveItem(int32_t index) = 0;
    /// Puts the item before the one at `to`, or last for `to` equal to the count. A sorted field raises
    /// IExceptionInvalidUse.
    virtual void MoveItem(int32_t from, int32_t to) = 0;
    /// The text that the item shows.
    virtual const wchar_t* GetItemText(int32_t index) = 0;
    /// A new BSTR.
    virtual BSTR GetItemExportValue(int32_t index) = 0;
    /// Whether the item is among the field's selected values.
    virtual bool IsItemSelected(int32_t index) = 0;
    /// Combo boxes select the item whatever `selected` says; a list box that lets one alone be selected raises
    /// IExceptionInvalidUse. False when the event handler refused it.
    virtual bool SelectItem(int32_t index, bool selected) = 0;
    /// Combo boxes that take typed text (GetEditable): the text becomes the value as it stands, whether or not an
    /// item shows it. False for a combo box that takes no typed text, even when `value` is one of its items, and
    /// when the event handler refused it; a list box raises IExceptionInvalidUse. SetSelectedIndex chooses an item.
    virtual bool SetValue(const wchar_t* value) = 0;
};

/// Text fields. The flag operations of a barcode field raise IExceptionInvalidUse.
struct ITextInfo : IFormControl {
    /// The field's text; empty when it has none.
    virtual const wchar_t* GetValue() = 0;
    /// False when the document's event handler refused the text. A text longer than the maximum length is cut.
    virtual bool SetValue(const wchar_t* value) = 0;
    /// The rich value as XHTML; null unless the field holds rich text.
    virtual const wchar_t* GetRichValue() = 0;
    /// Makes the field a multi-line rich-text field and its value the plain text of `xhtml`; null makes the field
    /// plain again.
    virtual void SetRichValue(const wchar_t* xhtml) = 0;
    /// The default style of rich text, as a CSS declaration list.
    virtual const wchar_t* GetDefaultStyle() = 0;
    virtual void SetDefaultStyle(const wchar_t* style) = 0;
    /// Multi-line, password, file selection and comb exclude one another: turning one on turns the others off.
    virtual bool GetMultiline() = 0;
    virtual void SetMultiline(bool on) = 0;
    virtual bool GetPassword() = 0;
    virtual void SetPassword(bool on) = 0;
    virtual bool GetFileSelect() = 0;
    virtual void SetFileSelect(bool on) = 0;
    /// Whether the text is spell-checked, and whether it scrolls when it outgrows the box.
    virtual bool GetSpellCheck() = 0;
    virtual void SetSpellCheck(bool on) = 0;
    virtual bool GetScroll() = 0;
    virtual void SetScroll(bool on) = 0;
    /// 0: no limit.
    virtual uint32_t GetMaxLength() = 0;
    virtual void SetMaxLength(uint32_t length) = 0;
    /// Whether the box is divided into as many cells as the maximum length, one character in each.
    virtual bool GetComb() = 0;
    virtual void SetComb(bool on) = 0;
    /// Whether the field holds rich text (see SetRichValue).
    virtual bool GetRichText() = 0;
    virtual void SetRichText(bool on) = 0;
    /// Null unless the field is a barcode field.
    virtual IBarcode* GetBarcode() = 0;
    /// With `create`, makes the field a barcode field; without, a text field again.
    virtual void CreateBarcode(bool create) = 0;
};

/// Signature fields. A field is signed at the next save that the host's ISignatureCallback (mvpdf/Signatures.h)
/// allows to: SetCertificate prepares it. Without a control the getters answer empty, 0 or -1 and the setters do
/// nothing, but GetTimeStampTime and SetTimeStampServer raise IExceptionInvalidUse.
struct ISignatureInfo : IFormControl {
    /// /Name of the value: the name that the signature claims, which whoever wrote the file chose. The signer is the
    /// subject of GetCertificate. Empty when the field is not signed.
    virtual const wchar_t* GetSignerName() = 0;
    /// The reason for signing, the place, and how to reach the signer, as the signature's value holds them; the
    /// setters write them there.
    virtual const wchar_t* GetReason() = 0;
    virtual void SetReason(const wchar_t* reason) = 0;
    virtual const wchar_t* GetLocation() = 0;
    virtual void SetLocation(const wchar_t* location) = 0;
    virtual const wchar_t* GetContactInfo() = 0;
    virtual void SetContactInfo(const wchar_t* contact) = 0;
    /// A PDF_SignatureStatus; kSignatureInvalid without a control.
    virtual int32_t GetSignatureStatus() = 0;
    /// All zeros when the field names no time.
    virtual SYSTEMTIME GetSigningTime() = 0;
    /// A PDF_SignatureKind.
    virtual int32_t GetSignatureKind() = 0;
    /// Prepares the field again, with the certificate already set, for a signature of this PDF_SignatureKind; a
    /// code that names no kind raises IExceptionOutOfRange. Without a certificate, or when the field cannot be
    /// prepared, IExceptionInvalidUse is raised; a widget without a control changes nothing.
    virtual void SetSignatureKind(int32_t kind) = 0;
    /// A PDF_CertificateStatus (mvpdf/Signatures.h).
    virtual int32_t GetCertificateStatus() = 0;
    /// The certificate that signs the field; owned by the field, null for none.
    virtual const _CERT_CONTEXT* GetCertificate() = 0;
    /// Prepares the field to be signed with `certificate` at the next save; the field keeps a duplicate, and keeps
    /// /Location, /Reason, /ContactInfo and /M of its value. The kind stays, but none and the detached kind become
    /// kSignatureKindPkcs7Sha1. Null lets go of the certificate. A certificate without a private key that can be
    /// reached raises IExceptionBadFormat.
    virtual void SetCertificate(const _CERT_CONTEXT* certificate) = 0;
    /// A PDF_TimeStampStatus (mvpdf/Signatures.h).
    virtual int32_t GetTimeStampStatus() = 0;
    /// UTC: the time that the time stamp states. Raises IExceptionInvalidUse unless the time stamp is valid.
    virtual SYSTEMTIME GetTimeStampTime() = 0;
    /// An RFC 3161 server, spoken to over HTTP or HTTPS, that stamps the signature when it is made; null turns stamps
    /// off. `user` and `password` are sent only over HTTPS: with them, an HTTP server is not asked. A stamp that fails,
    /// or whose token would not verify, leaves the signature without one and the save goes on.
    virtual void SetTimeStampServer(const wchar_t* address, const wchar_t* user, const wchar_t* password) = 0;
};

/// The controls of one field's widgets, in the order of the field's kids: the field itself when it is its own
/// widget. Each wrapper is made on first use and lives as long as the list.
struct IFieldControls {
    /// The number of the field's widgets.
    virtual int32_t Count() = 0;
    /// An index not below the count raises IExceptionOutOfRange. Null for a widget that lies on no page.
    virtual IFormControl* Get(int32_t index) = 0;
    /// -1 when its widget left the field. Raises IExceptionBadPtr for a control that this list did not hand out.
    virtual int32_t IndexOf(IFormControl* control) = 0;
    /// The wrapper of an engine control of the field; null raises IExceptionBadHandle.
    virtual IFormControl* Wrap(PDFQUORVEL::IControl* control) = 0;
    /// Drops the wrapper of that entry; the widget stays in the document.
    virtual void Remove(int32_t index) = 0;

protected:
    ~IFieldControls() = default;
};

/// One field of the form.
struct IFieldItem {
    /// The field's fully qualified name: the partial names of it and its ancestors, joined with periods.
    virtual const wchar_t* GetFullName() = 0;
    /// Empty when there is none.
    virtual const wchar_t* GetAlternateName() = 0;
    virtual void SetAlternateName(const wchar_t* name) = 0;
    /// Whether a user may change the value, whether it must have one before the form is submitted, and whether it
    /// is left out of submissions.
    virtual bool GetReadOnly() = 0;
    virtual void SetReadOnly(bool on) = 0;
    virtual bool GetRequired() = 0;
    virtual void SetRequired(bool on) = 0;
    virtual bool GetNoExport() = 0;
    virtual void SetNoExport(bool on) = 0;
    /// The controls of the field's widgets; they belong to the field.
    virtual IFieldControls* GetControls() = 0;
    /// A PDF_FieldTrigger; any other code raises IExceptionInvalidUse.
    virtual IActions* GetActions(uint32_t trigger) = 0;

protected:
    ~IFieldItem() = default;
};

/// Options of the form-data imports and exports.
enum PDF_FormDataOption : uint32_t {
    /// With the selection: every field but those selected.
    kFormDataExcludeSelected = 0x1,
    /// The annotations go with the field data.
    kFormDataAnnotations = 0x2,
    /// With kFormDataAnnotations: only those whose author is the user of the calling thread.
    kFormDataOnlyUserAnnotations = 0x4,
    /// No /F key naming the document.
    kFormDataNoFileKey = 0x8,
    /// The whole document goes into the FDF.
    kFormDataEmbedDocument = 0x10,
    /// Every import names it; an export refuses it.
    kFormDataImport = 0x8000,
};

/// The fields of a document: the named fields none of whose descendants are named, in the order of their full
/// names. Each item is made on first use and lives as long as the document's content.
struct IFormFields {
    /// The number of fields; and whether the document asks readers to draw the fields' appearances anew.
    virtual int32_t Count() = 0;
    virtual bool GetNeedAppearances() = 0;
    virtual void SetNeedAppearances(bool need) = 0;
    /// An index not below the count raises IExceptionOutOfRange.
    virtual IFieldItem* Get(int32_t index) = 0;
    /// The item of an engine field of this document; null raises IExceptionBadHandle.
    virtual IFieldItem* Wrap(PDFQUORVEL::IFormField* field) = 0;
    /// The selection that the exports take when asked for the selected fields alone. Items of another document
    /// raise IExceptionBadPtr.
    virtual IFieldsList* GetFieldsList() = 0;
    /// Take the values, flags and option lists of FDF data; `options` must hold kFormDataImport, else
    /// IExceptionInvalidUse. Data that is no FDF changes nothing and raises IExceptionInvalidUse.
    virtual void ImportFDFStream(::IStream* source, uint32_t options) = 0;
    /// A file that cannot be opened raises IExceptionBadPath, one that holds no FDF IExceptionInvalidUse.
    virtual void ImportFDFFile(const wchar_t* path, uint32_t options) = 0;
    /// The exports take PDF_FormDataOption bits and, with `selectedOnly`, the fields of GetFieldsList.
    virtual void ExportFDFStream(::IStream* target, uint32_t options, bool selectedOnly) = 0;
    /// Raises IExceptionBadPath when the file cannot be written.
    virtual void ExportFDFFile(const wchar_t* path, uint32_t options, bool selectedOnly) = 0;
    virtual void ExportXFDFStream(::IStream* target, uint32_t options, bool selectedOnly) = 0;
    virtual void ExportXFDFFile(const wchar_t* path, uint32_t options, bool selectedOnly) = 0;
    virtual void ExportURLEncodedStream(::IStream* target, uint32_t options, bool selectedOnly) = 0;
    virtual void ExportURLEncodedFile(const wchar_t* path, uint32_t options, bool selectedOnly) = 0;
    /// The name=value pairs of every field with a value, joined with "&".
    virtual const wchar_t* GetURLEncodedData() = 0;
    /// Gives every field but push buttons its default value.
    virtual void ResetFields() = 0;
    /// Draws the appearance of every widget of every page again.
    virtual void RegenerateAppearances() = 0;
    /// The position of an item that this collection handed out; IExceptionBadPtr for any other.
    virtual int32_t IndexOf(IFieldItem* field) = 0;
    /// Drops the item at the index, its selection mark with it; the field stays in the document.
    virtual void Remove(int32_t index) = 0;
    /// Null when no field has the full name.
    virtual IFieldItem* Find(const wchar_t* fullName) = 0;

protected:
    ~IFormFields() = default;
};

}  // namespace MV_PDF_LIB
