#pragma once

#include <cstdint>
#include <string>

#include "document/forms/FieldIndex.h"

struct IStream;

namespace PDF {

class Stream;

// Form data in and out. A selection of null means every field; otherwise it holds exactly the fields to write, so that
// the writers need not know how it was chosen (SelectExportedFields makes it from a list that kExportExclude turns
// round). Each writer reports whether its output reached the target whole, so that a failed write is never taken for
// an export.

/// Writes the document's form data in the format that the export flags choose: the whole PDF, XFDF, URL-encoded
/// pairs, tab-separated text, or FDF.
bool ExportFormData(CPDFDocument& document, uint32_t flags, const FieldSelection* selection, Stream& target);

/// An FDF file of the fields (and, as the flags say, the annotations and the whole document). `user` is the author
/// whose annotations alone go out under kExportOnlyUserAnnotations; empty means everyone's.
bool ExportFDF(CPDFDocument& document, const FieldSelection* selection, const std::wstring& user, Stream& target,
               uint32_t flags);
/// ExportFDF into a new file at `path`, which replaces one that was there; false when it cannot be written.
bool ExportFDFFile(CPDFDocument& document, const wchar_t* path, uint32_t flags, const FieldSelection* selection,
                   const std::wstring& user);
bool ExportXFDF(CPDFDocument& document, const FieldSelection* selection, Stream& target, uint32_t flags);
bool ExportFormDataURLEncoded(CPDFDocument& document, const FieldSelection* selection, Stream& target, uint32_t flags);
/// The URL-encoded data of all fields.
std::wstring GetFormDataURLEncoded(CPDFDocument& document);
bool ExportFormDataText(CPDFDocument& document, const FieldSelection* selection, Stream& target, uint32_t flags);

/// The bytes of `text` as they go into a URL-encoded pair.
std::string URLEncodeText(const std::wstring& text);

/// How much of FDF data an import takes.
enum class FdfImportMode { CheckOnly = 0, Values = 1, Replace = 2 };

/// Fills the form from FDF data; a PDFQUORVEL::FormImportResult.
int32_t ImportFDF(CPDFDocument& document, std::unique_ptr<Stream> source, FdfImportMode mode);
int32_t ImportFDFStream(CPDFDocument& document, ::IStream* source, FdfImportMode mode);
int32_t ImportFDFFile(CPDFDocument& document, const wchar_t* path, FdfImportMode mode);

}  // namespace PDF
