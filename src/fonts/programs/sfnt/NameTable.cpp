/*
 * Looks up strings in a name table by scanning its records for the Windows platform, US English
 * and the wanted name, then decoding the bytes that the record points to in the storage area.
 */
#include "fonts/programs/sfnt/NameTable.h"

#include "fonts/programs/FontBytes.h"
#include "fonts/programs/sfnt/SfntLayout.h"

namespace PDF {

using namespace FontBytes;
using namespace SfntLayout;

std::wstring GetNameRecordString(ByteSpan nameTable, SfntName id) {
    const ByteSpan records = Clip(nameTable, kNameHeaderSize, U16(nameTable, 2) * kNameRecordSize);
    const ByteSpan storage = Clip(nameTable, U16(nameTable, 4));
    for (size_t at = 0; Fits(records, at, kNameRecordSize); at += kNameRecordSize) {
        if (U16(records, at) != kPlatformWindows || U16(records, at + 4) != kLanguageUsEnglish ||
            U16(records, at + 6) != static_cast<uint16_t>(id))
            continue;
        // Length and offset are in bytes, the offset counted from the start of the storage.
        const size_t length = U16(records, at + 8);
        const size_t offset = U16(records, at + 10);
        // The first matching record decides: if its string does not fit, later records are not
        // tried.
        if (!Fits(storage, offset, length)) return {};
        std::wstring text;
        // Each big-endian 16-bit unit becomes one `wchar_t`; an odd last byte is ignored.
        for (size_t i = 0; i < length / 2; ++i)
            text += static_cast<wchar_t>(U16(storage, offset + 2 * i));
        return text;
    }
    return {};
}

std::wstring GetFamilyNameOfTable(ByteSpan nameTable) {
    return GetNameRecordString(nameTable, SfntName::Family);
}

std::wstring GetPostScriptNameOfTable(ByteSpan nameTable) {
    std::wstring name = GetNameRecordString(nameTable, SfntName::PostScriptName);
    if (name.empty()) {
        name = GetNameRecordString(nameTable, SfntName::FullName);
        std::erase(name, L' ');
    }
    return name;
}

}  // namespace PDF
