/*
 * Small helpers for formatting and converting text, locating this module and choosing a GDI+ image
 * encoder.
 */
#include "objects/Utilities.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "objects/Output.h"
#include "objects/TextUtilities.h"
#include "platform/Com.h"
#include "platform/GdiPlus.h"
#include "platform/SystemLibrary.h"
#include "platform/Text.h"

namespace PDF {

std::wstring FormatText(const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The first pass only measures, without the terminator. It uses up the argument list, which is
    // why va_start is called again before the second pass. An error gives -1 and ends as an empty
    // text.
    const int length = _vscwprintf(format, arguments);
    va_end(arguments);
    if (length <= 0) return {};

    std::wstring text(static_cast<size_t>(length), L'\0');
    va_start(arguments, format);
    _vsnwprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    return text;
}

void WriteUTF8(std::wstring_view text, Output& output) {
    output.Put(Win::ToUtf8(text));
}

BSTR CopyToBSTR(const wchar_t* text) {
    return text ? Win::Bstr(text).Detach() : nullptr;
}

std::wstring GetModulePath() {
    return Win::ModulePath(Win::ThisModule());
}

std::wstring GetModuleFolder() {
    return GetFolderOfPath(GetModulePath());
}

// GDI+ must have been started, or the calls fail and the result is -1. `encoder` is written only
// on a match.
int GetEncoderClsid(std::wstring_view mimeType, CLSID& encoder) {
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return -1;
    // The records are followed by the texts that they point to.
    std::vector<Gdiplus::ImageCodecInfo> codecs(size / sizeof(Gdiplus::ImageCodecInfo) + 1);
    if (Gdiplus::GetImageEncoders(count, size, codecs.data()) != Gdiplus::Ok) return -1;
    for (UINT index = 0; index < count; ++index) {
        if (codecs[index].MimeType != mimeType) continue;
        encoder = codecs[index].Clsid;
        return static_cast<int>(index);
    }
    return -1;
}

}  // namespace PDF
