#include "objects/FileSpec.h"

#include "objects/Objects.h"
#include "platform/Text.h"

namespace PDF {
namespace {

std::wstring ReadFileName(const CPDFDictionary& dictionary) {
    if (const CPDFString* const unicodeName = dictionary.GetString("UF")) return unicodeName->GetText();
    return Win::FromAnsi(dictionary.GetStringOr("F", dictionary.GetStringOr("DOS")));
}

CPDFStream* ReadEmbeddedFile(const CPDFDictionary& dictionary) {
    const CPDFDictionary* const files = dictionary.GetDictionary("EF");
    if (!files) return nullptr;
    CPDFStream* const dosFile = files->GetStream("DOS", LoadFlags::EmbeddedFile);
    return dosFile ? dosFile : files->GetStream("F", LoadFlags::EmbeddedFile);
}

}  // namespace

FileSpec ReadFileSpec(CPDFObject* object) {
    FileSpec spec;
    if (const CPDFString* const name = As<CPDFString>(object)) {
        spec.fileName = name->GetText();
    } else if (const CPDFDictionary* const dictionary = As<CPDFDictionary>(object)) {
        spec.isUrl = dictionary->GetNameOr("FS") == "URL";
        spec.fileName = ReadFileName(*dictionary);
        spec.description = dictionary->GetText("Desc");
        spec.subtype = dictionary->GetText("Subtype");
        spec.embeddedFile = ReadEmbeddedFile(*dictionary);
    }
    return spec;
}

CPDFDictionary* WriteFileSpec(ObjectStore& store, const FileSpec& spec) {
    auto* const dictionary = store.New<CPDFDictionary>();
    dictionary->SetName("Type", "Filespec");
    if (spec.isUrl) dictionary->SetName("FS", "URL");
    SetFileSpecName(*dictionary, spec.fileName);
    if (spec.embeddedFile) dictionary->SetNewDictionary("EF")->SetReference("F", spec.embeddedFile);
    if (!spec.description.empty()) dictionary->SetText("Desc", spec.description);
    if (!spec.subtype.empty()) dictionary->SetText("Subtype", spec.subtype);
    return dictionary;
}

void SetFileSpecName(CPDFDictionary& dictionary, std::wstring_view name) {
    dictionary.SetString("F", Win::ToAnsi(name));
    dictionary.SetText("UF", name);
}

}  // namespace PDF
