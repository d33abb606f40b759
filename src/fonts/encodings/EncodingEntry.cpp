/*
 * Reads a font dictionary's base encoding name and flattens its differences array into pairs of
 * code and name, with the caller choosing how stray values act.
 */
#include "fonts/encodings/EncodingEntry.h"

#include "objects/Objects.h"

namespace PDF {

EncodingEntry::EncodingEntry(const CPDFDictionary& font, StrayValue stray) {
    const CPDFDictionary* const encoding = font.GetDictionary("Encoding");
    baseName = encoding ? encoding->GetNameOr("BaseEncoding") : font.GetNameOr("Encoding");
    const CPDFArray* const array = encoding ? encoding->GetArray("Differences") : nullptr;
    if (!array || (stray == StrayValue::IsSkipped && !array->GetNumber(0))) return;

    constexpr int kNoRun = -1;
    int code = kNoRun;
    for (size_t i = 0; i < array->GetCount(); ++i) {
        if (const CPDFNumber* const number = array->GetNumber(i)) {
            code = number->GetInt();
        } else if (const CPDFName* const name = array->GetName(i)) {
            // Each name takes the next code: [65 /A /B] gives 65 and 66. Names before any number,
            // or past 255, are dropped.
            if (code >= 0 && code <= UINT8_MAX) differences.push_back({static_cast<uint8_t>(code++), name->GetValue()});
        } else if (stray == StrayValue::EndsRun) {
            code = kNoRun;
        }
    }
}

}  // namespace PDF
