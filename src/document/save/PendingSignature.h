#pragma once

#include <stdexcept>

#include "objects/Dictionary.h"

namespace PDF {

class FileWriter;
class Stream;

/// A signature that a save was to make could not be made, or did not fit its place. The save fails.
class SigningError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A signature dictionary that the next save signs, as far as the writers deal with it.
/// A signature that was read from a file is an ordinary dictionary.
class PendingSignature : public CPDFDictionary {
public:
    static constexpr ClassCode kClassCode = ClassCode::Signature;

    using CPDFDictionary::CPDFDictionary;

    ClassCode GetClassCode() const final { return kClassCode; }

    /// Writes the dictionary with room for /ByteRange and /Contents, and notes their positions in the target.
    virtual void WriteUnsigned(FileWriter& output, uint32_t number, uint32_t generation) = 0;
    /// Fills those two in. `file` is complete up to the "%%EOF" of the section that holds the dictionary.
    virtual void WriteSignature(Stream& file, bool isLast) = 0;
};

}  // namespace PDF
