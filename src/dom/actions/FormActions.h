#pragma once

#include <cstdint>
#include <string>

namespace PDF {
class CPDFDictionary;
class FieldSelection;
struct FileSpec;
class Stream;
}  // namespace PDF

namespace PDF::DOM::Actions {

class CPDFAction;

/// The formats that a submit-form action's flags choose.
enum class SubmitFormat : int32_t { Html = 0, Fdf = 1, Xfdf = 2, Pdf = 3, Text = 4 };

// ResetForm and SubmitForm name their fields in /Fields (references or full names) and steer them by /Flags.

/// /Flags, truncated; 0 when it is not a number.
int32_t GetFormActionFlags(const CPDFAction& action);
void SetFormActionFlags(CPDFAction& action, uint32_t flags);
/// Appends a reference to the field to /Fields, also when it is listed already. Null does nothing.
void AddFormActionField(CPDFAction& action, CPDFDictionary* field);
/// Removes the first element of /Fields that is the field or refers to it.
void RemoveFormActionField(CPDFAction& action, const CPDFDictionary* field);
bool HasFormActionField(const CPDFAction& action, const CPDFDictionary* field);
/// The fields that the action concerns. A reset concerns them whatever their flags and values.
FieldSelection SelectActionFields(CPDFAction& action);

/// /F /F of a submit-form action.
std::wstring GetSubmitURL(const CPDFAction& action);
/// Makes /F a URL file specification with the address, keeping its other entries.
void SetSubmitURL(CPDFAction& action, const std::wstring& url);
SubmitFormat GetSubmitFormat(uint32_t flags);
/// Rewrites /Flags for the format, leaving the bits that do not choose one.
void SetSubmitFormat(CPDFAction& action, int32_t format);
/// Writes the data that the action submits into `target`, in its format; false when the target did not take it
/// whole. The action sends nothing anywhere: where the data goes is the caller's affair.
bool WriteSubmitData(CPDFAction& action, Stream& target);

/// Makes /F of an ImportData action a reference to a new file specification.
void SetImportDataFileSpec(CPDFAction& action, const FileSpec& spec);

/// Puts the fields of a ResetForm action back to their default values.
bool ExecuteResetForm(CPDFAction& action);
/// Imports the FDF file that an ImportData action names; false when it cannot be read or is not FDF.
bool ExecuteImportData(CPDFAction& action);

}  // namespace PDF::DOM::Actions
