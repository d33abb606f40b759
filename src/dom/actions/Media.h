#pragma once

#include <string_view>

#include "objects/FileSpec.h"

namespace PDF {
class CPDFDictionary;
}

// The media that a rendition action plays: its /R rendition, whose clip is media clip data, or sections of
// another clip that end in such data.
namespace PDF::DOM::Actions {

/// The media clip data that the action's rendition plays, sections followed; null when there is none, when a
/// section leads nowhere, or when sections lead back to one already passed.
CPDFDictionary* GetMediaClipData(const CPDFDictionary& action);
/// The file of the media clip data; the empty record without one.
FileSpec GetMediaFileSpec(const CPDFDictionary& action);
/// The MIME type of the media clip data; empty without one.
std::string_view GetMediaContentType(const CPDFDictionary& action);
/// Only where there is media clip data; returns whether there was.
bool SetMediaContentType(const CPDFDictionary& action, std::string_view type);
/// Makes the action play `file` through a new media rendition, of an empty content type, that a player may
/// copy to a temporary file.
void SetMediaFile(CPDFDictionary& action, const FileSpec& file);

}  // namespace PDF::DOM::Actions
