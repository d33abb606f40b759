#pragma once

#include "objects/Object.h"

#include <string>

namespace PDF {

/// Names a file, and may carry it.
struct FileSpec {
    bool isUrl = false;
    std::wstring fileName;
    std::wstring description;
    /// The MIME type of the embedded file.
    std::wstring subtype;
    CPDFStream* embeddedFile = nullptr;

    const std::wstring& GetDescription() const { return description; }
    const std::wstring& GetSubtype() const { return subtype; }
};

/// Reads a string or a file specification dictionary. Anything else, null included, gives an empty record.
FileSpec ReadFileSpec(CPDFObject* object);
/// A new /Filespec dictionary, for the caller to store.
CPDFDictionary* WriteFileSpec(ObjectStore& store, const FileSpec& spec);
/// Names the file of `dictionary`: in the ANSI code page under /F and as a text string under /UF.
void SetFileSpecName(CPDFDictionary& dictionary, std::wstring_view name);

}  // namespace PDF
