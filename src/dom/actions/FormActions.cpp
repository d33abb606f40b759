/*
 * Reads, edits and carries out the form actions: submitting, resetting and importing data. The
 * field list and the flags live in the action's own dictionary, and these functions keep no state
 * beside it. Submit and reset both go through SelectActionFields, which turns the list and flags
 * into a selection; the selection is then exported to a stream or reset field by field. Import
 * takes the other direction and feeds an embedded or local file to the FDF importer.
 */
#include "dom/actions/FormActions.h"

#include <shlwapi.h>
#include <windows.h>

#include <cmath>

#include "document/Document.h"
#include "document/forms/FieldEditing.h"
#include "document/forms/FieldValues.h"
#include "document/forms/FormData.h"
#include "dom/actions/Action.h"
#include "objects/FileSpec.h"
#include "objects/Objects.h"
#include "objects/streams/ComStream.h"
#include "objects/streams/MemoryStream.h"
#include "platform/Com.h"

namespace PDF::DOM::Actions {
namespace {

constexpr uint32_t kSubmitHtml = PDFQUORVEL::kExportUrlEncoded;
constexpr uint32_t kSubmitXfdf = PDFQUORVEL::kExportXfdf;
constexpr uint32_t kSubmitPdf = PDFQUORVEL::kExportPdf;

}  // namespace

int32_t GetFormActionFlags(const CPDFAction& action) {
    const CPDFNumber* flags = action.GetNumber("Flags");
    if (!flags) return 0;
    const double value = std::trunc(flags->GetValue());
    // Written as a negated comparison so that NaN is refused too. The limit lies just below 2 to
    // the power 63, which keeps the conversion to a 64-bit integer defined.
    if (!(std::fabs(value) < 9.2e18)) return 0;
    // Keeps the low 32 bits whatever the sign: 4294967295 becomes -1 and 4294967297 becomes 1.
    // Callers cast back to unsigned to test bits.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value))));
}

void SetFormActionFlags(CPDFAction& action, uint32_t flags) {
    action.SetNumber("Flags", flags);
}

void AddFormActionField(CPDFAction& action, CPDFDictionary* field) {
    // Tested before the array is touched, so that a null field does not leave an empty /Fields
    // behind.
    if (!field) return;
    CPDFArray* fields = action.GetArray("Fields");
    if (!fields) fields = action.SetNewArray("Fields");
    fields->AddReference(field);
}

void RemoveFormActionField(CPDFAction& action, const CPDFDictionary* field) {
    CPDFArray* fields = action.GetArray("Fields");
    if (field && fields) fields->Remove(field);
}

bool HasFormActionField(const CPDFAction& action, const CPDFDictionary* field) {
    const CPDFArray* fields = action.GetArray("Fields");
    // The test is for the presence of an index, not its value, as the first element has index 0.
    return field && fields && fields->IndexOf(field).has_value();
}

FieldSelection SelectActionFields(CPDFAction& action) {
    // The last argument is true only for a reset, which is how the selection learns to disregard
    // flags and values.
    return SelectFormFields(action.GetDocument(), action.GetArray("Fields"),
                            static_cast<uint32_t>(GetFormActionFlags(action)), action.GetTypeCode() == kResetForm);
}

std::wstring GetSubmitURL(const CPDFAction& action) {
    const CPDFDictionary* target = action.GetDictionary("F");
    const CPDFString* url = target ? target->GetString("F") : nullptr;
    return url ? url->GetText() : std::wstring();
}

void SetSubmitURL(CPDFAction& action, const std::wstring& url) {
    CPDFDictionary* target = action.GetDictionary("F");
    if (!target) target = action.SetNewDictionary("F");
    target->SetName("FS", "URL");
    target->SetText("F", url);
}

SubmitFormat GetSubmitFormat(uint32_t flags) {
    // Several format bits may be set at once, and the order of the tests decides: PDF outranks
    // XFDF, which outranks HTML, which outranks text. With the PDF and XFDF bits both set, the
    // answer is Pdf.
    if (flags & kSubmitPdf) return SubmitFormat::Pdf;
    if (flags & kSubmitXfdf) return SubmitFormat::Xfdf;
    if (flags & kSubmitHtml) return SubmitFormat::Html;
    if (flags & PDFQUORVEL::kExportText) return SubmitFormat::Text;
    return SubmitFormat::Fdf;
}

void SetSubmitFormat(CPDFAction& action, int32_t format) {
    uint32_t flags = static_cast<uint32_t>(GetFormActionFlags(action));
    if (static_cast<int32_t>(GetSubmitFormat(flags)) == format) return;
    switch (static_cast<SubmitFormat>(format)) {
        // The bits that GetSubmitFormat tests earlier have to be cleared, or they would still win
        // over the HTML bit.
        case SubmitFormat::Html: flags = (flags & ~(kSubmitXfdf | kSubmitPdf)) | kSubmitHtml; break;
        case SubmitFormat::Fdf: flags &= ~(kSubmitHtml | kSubmitXfdf | kSubmitPdf); break;
        // An HTML bit may stay, because XFDF is tested before it.
        case SubmitFormat::Xfdf: flags = (flags & ~kSubmitPdf) | kSubmitXfdf; break;
        case SubmitFormat::Pdf: flags |= kSubmitPdf; break;
        default: break;
    }
    SetFormActionFlags(action, flags);
}

bool WriteSubmitData(CPDFAction& action, Stream& target) {
    const FieldSelection fields = SelectActionFields(action);
    return ExportFormData(action.GetDocument(), static_cast<uint32_t>(GetFormActionFlags(action)), &fields, target);
}

void SetImportDataFileSpec(CPDFAction& action, const FileSpec& spec) {
    action.SetReference("F", WriteFileSpec(action.GetStore(), spec));
}

bool ExecuteResetForm(CPDFAction& action) {
    const FieldSelection fields = SelectActionFields(action);
    // An empty selection resets nothing and still counts as success.
    for (CPDFDictionary* field : fields.Fields())
        ResetFieldValue(*field);
    return true;
}

bool ExecuteImportData(CPDFAction& action) {
    const FileSpec spec = ReadFileSpec(action.Get("F"));
    // The file stays open for as long as the import reads it.
    Win::ComPtr<::IStream> file;
    std::unique_ptr<Stream> source;
    // Embedded data takes precedence over a file name. A specification that is a URL is not
    // opened, so without embedded data the import fails.
    if (spec.embeddedFile) {
        source = std::make_unique<Tools::CMemoryStream>(ToBytes(spec.embeddedFile->GetData()));
    } else if (!spec.fileName.empty() && !spec.isUrl &&
               SUCCEEDED(SHCreateStreamOnFileW(spec.fileName.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, file.Put()))) {
        source = std::make_unique<Tools::CComStream>(file.Get());
    }
    if (!source) return false;
    const int32_t result = ImportFDF(action.GetDocument(), std::move(source), FdfImportMode::Values);
    // Data marked as a later version counts as success as well.
    return result == PDFQUORVEL::kFormDataImported || result == PDFQUORVEL::kFormDataLaterVersion;
}

}  // namespace PDF::DOM::Actions
