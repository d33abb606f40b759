#pragma once

#include <optional>
#include <string>

#include "platform/Windows.h"

namespace PDF {

class CPDFDictionary;

/// A text entry of /Info: none when the key is missing or holds no string. An empty string is a text of its own,
/// so that a file's `/Title ()` reads, and is written back, as it stands.
using InfoText = std::optional<std::wstring>;

/// The standard entries of an /Info dictionary. Dates are in local time.
struct DocumentInfoStrings {
    /// Without a dictionary the record holds no texts, and its dates are all zeros.
    void Read(const CPDFDictionary* info);
    /// Writes the six texts; one that is none removes its key.
    void WriteTexts(CPDFDictionary& info) const;

    InfoText title;
    InfoText author;
    InfoText subject;
    InfoText keywords;
    InfoText creator;
    InfoText producer;
    SYSTEMTIME creationDate{};
    SYSTEMTIME modDate{};
};

/// Whether the year is after 1979 and each field is within its range.
bool IsValidInfoDate(const SYSTEMTIME& date);

/// A date entry; the present time when it is missing or not valid, and all zeros without a dictionary.
SYSTEMTIME ReadInfoDate(const CPDFDictionary* info, std::string_view key);

}  // namespace PDF
