#pragma once

#include <string>
#include <string_view>

#include "platform/Windows.h"

namespace PDF {

class Output;

/// printf-style, as Windows reads wide formats: "%s" and "%ls" are wide text, "%hs" is narrow.
std::wstring FormatText(const wchar_t* format, ...);
/// Without a byte-order mark.
void WriteUTF8(std::wstring_view text, Output& output);
/// For the caller to free. Null gives null.
BSTR CopyToBSTR(const wchar_t* text);

/// The file of this library; empty on failure.
std::wstring GetModulePath();
/// Its folder, with a separator at the end: where the data packs lie unless the host says otherwise.
std::wstring GetModuleFolder();

/// Finds the GDI+ encoder of a MIME type, in which case matters. Returns its index, or -1.
int GetEncoderClsid(std::wstring_view mimeType, CLSID& encoder);

}  // namespace PDF
