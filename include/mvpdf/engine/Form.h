#pragma once

#include <stdint.h>
#include <wtypes.h>

// The interactive form of a document: its field tree and its data. Every dictionary of a document can be seen
// as a node of the field tree; the caller frees every BSTR with SysFreeString. Walks of the tree stop at a node
// that they meet a second time on one path, so that a damaged tree cannot make them run forever.

struct IStream;

namespace PDF {
class CPDFDictionary;
class IEnumFormFieldCallback;
}  // namespace PDF

namespace PDFQUORVEL {

struct IActions;
struct IAnnotation;

/// Bits of a field's /Ff that the engine acts on.
enum FieldFlags : uint32_t {
    kFieldReadOnly = 0x1,
    kFieldRequired = 0x2,
    kFieldNoExport = 0x4,
    kFieldRadio = 0x8000,
    kFieldPushbutton = 0x10000,
    kFieldCombo = 0x20000,
    /// The bits that decide which kind of control a button or choice field gets.
    kFieldKindMask = 0x38000,
};

/// Bits of the export flags: those of a submit-form action's /Flags, and the sign bit for tab-separated text.
enum FormExportFlags : uint32_t {
    /// With a list of fields: every field but those listed.
    kExportExclude = 0x1,
    kExportNoValueFields = 0x2,
    kExportUrlEncoded = 0x4,
    kExportXfdf = 0x20,
    kExportAnnotations = 0x80,
    kExportPdf = 0x100,
    /// With a user name: only the annotations of that author.
    kExportOnlyUserAnnotations = 0x400,
    kExportNoFileKey = 0x800,
    /// The whole document goes into the FDF as its /F.
    kExportEmbedForm = 0x2000,
    kExportText = 0x80000000,
};

/// A node of the field tree: a field, or a widget annotation, which is a node too.
struct IFormField {
    /// The node's /A and /AA, by event type bit.
    virtual IActions* GetActions() = 0;
    /// The non-empty partial names from the root down, joined with ".".
    virtual BSTR GetFullName() = 0;
    /// Null when /T is missing or not a string.
    virtual BSTR GetPartialName() = 0;
    /// Empty when /TM is missing.
    virtual BSTR GetMappingName() = 0;
    virtual void SetMappingName(const wchar_t* name) = 0;
    /// Null when /TU is missing or not a string.
    virtual BSTR GetAlternateName() = 0;
    virtual void SetAlternateName(const wchar_t* name) = 0;
    /// /Ff, inherited; bits of FieldFlags among others.
    virtual uint32_t GetFlags() = 0;
    /// Writes /Ff of this node as it is given.
    virtual void SetFlags(uint32_t flags) = 0;
    /// The position in the form's calculation order; -1 when the field is not in it.
    virtual int32_t GetCalculationIndex() = 0;
    /// Moves or inserts the field in the calculation order; an index past the end appends.
    virtual void SetCalculationIndex(int32_t index) = 0;
    /// A widget counts itself alone; a field counts the widgets among its /Kids.
    virtual int32_t GetWidgetCount() = 0;
    /// The field above this node in the tree; null at the top.
    virtual IFormField* GetParent() = 0;
    /// Null past the end.
    virtual IAnnotation* GetWidget(int32_t index) = 0;
    /// Puts the default value back: a button's widgets their default state, other fields /DV as /V.
    virtual void ResetValue(bool recursive) = 0;
    /// Calls `callback` for the named fields of the subtree, in order of their full names; with `terminalOnly`,
    /// only for those none of whose descendants are named.
    virtual void EnumFields(PDF::IEnumFormFieldCallback* callback, bool terminalOnly) = 0;
    /// The node's own dictionary, for the other operations of the engine.
    virtual PDF::CPDFDictionary* GetDictionary() = 0;

protected:
    ~IFormField() = default;
};

/// What importing form data reports: the open results of a document, and kFormDataNotFdf.
enum FormImportResult : int32_t {
    kFormDataImported = 0,
    /// Not FDF: the source opened, but has no /Root or no /FDF; or it could not be read at all.
    kFormDataNotFdf = 1,
    kFormDataWrongPassword = 2,
    kFormDataLaterVersion = 3,
    kFormDataCannotOpenFile = 4,
    kFormDataNoSource = 6,
    kFormDataUnsupportedEncryption = 8,
};

/// The form of one document.
struct IForm {
    /// The number of root fields.
    virtual uint32_t GetFieldCount() = 0;
    /// Whether a change of a value recalculates the calculated fields.
    virtual bool GetAutoRecalculate() = 0;
    virtual void SetAutoRecalculate(bool recalculate) = 0;
    /// The field at `index` of the terminal fields in order of their full names; null past the end.
    virtual IFormField* GetField(uint32_t index) = 0;
    /// Null when no field has the full name.
    virtual IFormField* FindField(const wchar_t* fullName) = 0;
    /// Removes the field's widgets from their pages and the field from the tree. Null does nothing.
    virtual void RemoveField(IFormField* field) = 0;
    /// Writes the data of `fields` (all fields when null) in the format that `flags` (FormExportFlags) choose.
    /// False when the stream is null or takes the data only in part.
    virtual bool ExportData(::IStream* target, uint32_t flags, IFormField* const* fields, uint32_t count) = 0;
    /// Gives every field but push buttons its default value.
    virtual void ResetFields() = 0;
    /// Runs the calculate events of the calculation order through the document's event handler.
    virtual void RecalculateFields() = 0;
    /// Takes the values of FDF data; a FormImportResult.
    virtual int32_t ImportFDF(::IStream* source) = 0;

protected:
    ~IForm() = default;
};

}  // namespace PDFQUORVEL
