#pragma once

#include <string>

#include "base/Bytes.h"

namespace PDF {

inline constexpr uint16_t kEexecKey = 55665;
inline constexpr uint16_t kCharstringKey = 4330;

Bytes DecryptType1(uint16_t key, ByteSpan cipher);

/// A Type 1 font file in the three parts that a PDF font stream counts as Length1, Length2 and Length3.
struct Type1Program {
    /// Up to "eexec" and the white space after it; the whole program when nothing in it is encrypted.
    Bytes clearText;
    /// Always binary, also when the file has it in hexadecimal.
    Bytes encrypted;
    /// The zeros and "cleartomark".
    Bytes trailer;

    /// Takes a PFA or PFB file, or a program as PDF embeds it.
    static Type1Program Split(ByteSpan file);
    /// Whether a file that begins with these bytes is a PFA or PFB file.
    static bool HasSignature(ByteSpan start);

    /// The value of /FontName; empty when there is none.
    std::string GetFontName() const;
};

}  // namespace PDF
