/*
 * Finds and edits the media that a rendition action plays. The readers and SetMediaContentType all
 * go through GetMediaClipData, while SetMediaFile builds a new rendition without looking at the
 * old one.
 */
#include "dom/actions/Media.h"

#include <unordered_set>

#include "objects/Objects.h"

namespace PDF::DOM::Actions {

CPDFDictionary* GetMediaClipData(const CPDFDictionary& action) {
    const CPDFDictionary* rendition = action.GetDictionary("R");
    CPDFDictionary* clip = rendition ? rendition->GetDictionary("C") : nullptr;
    // Sections nest as deep as a file likes, and may lead back: they are followed in a loop, each once.
    std::unordered_set<const CPDFDictionary*> passed;
    while (clip && clip->GetNameOr("S") == "MCS") {
        // A clip met twice means a loop, which would otherwise never end.
        if (!passed.insert(clip).second) return nullptr;
        clip = clip->GetDictionary("D");
    }
    return clip && clip->GetNameOr("S") == "MCD" ? clip : nullptr;
}

FileSpec GetMediaFileSpec(const CPDFDictionary& action) {
    const CPDFDictionary* data = GetMediaClipData(action);
    // In clip data /D is the file, whereas in a section it is the next clip, so the sections must
    // be followed first.
    return data ? ReadFileSpec(data->Get("D")) : FileSpec();
}

std::string_view GetMediaContentType(const CPDFDictionary& action) {
    const CPDFDictionary* data = GetMediaClipData(action);
    // The view owns no characters; copy it before changing /CT.
    return data ? data->GetStringOr("CT") : std::string_view();
}

bool SetMediaContentType(const CPDFDictionary& action, std::string_view type) {
    // The action is const, but the clip it leads to is a separate object and is changed in place.
    CPDFDictionary* data = GetMediaClipData(action);
    if (data) data->SetString("CT", type);
    return data != nullptr;
}

void SetMediaFile(CPDFDictionary& action, const FileSpec& file) {
    auto* data = action.New<CPDFDictionary>();
    data->SetName("S", "MCD");
    data->SetReference("D", WriteFileSpec(action.GetStore(), file));
    data->SetString("CT", "");
    data->SetNewDictionary("P")->SetString("TF", "TEMPACCESS");
    auto* rendition = action.New<CPDFDictionary>();
    rendition->SetName("S", "MR");
    rendition->SetReference("C", data);
    // Linked last, replacing any earlier /R with the finished rendition.
    action.SetReference("R", rendition);
}

}  // namespace PDF::DOM::Actions
