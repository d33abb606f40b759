#pragma once

#include <string>

#include "platform/Windows.h"

namespace PDF {

class CPDFDictionary;

/// The standard entries of an /Info dictionary. Dates are in local time.
struct DocumentInfoStrings {
    /// Without a dictionary the record becomes empty, and its dates all zeros.
    void Read(const CPDFDictionary* info);
    /// Writes the six texts; an empty one removes its key.
    void WriteTexts(CPDFDictionary& info) const;

    std::wstring title;
    std::wstring author;
    std::wstring subject;
    std::wstring keywords;
    std::wstring creator;
    std::wstring producer;
    SYSTEMTIME creationDate{};
    SYSTEMTIME modDate{};
};

/// Whether the year is after 1979 and each field is within its range.
bool IsValidInfoDate(const SYSTEMTIME& date);

/// A date entry; the present time when it is missing or not valid, and all zeros without a dictionary.
SYSTEMTIME ReadInfoDate(const CPDFDictionary* info, std::string_view key);

}  // namespace PDF
