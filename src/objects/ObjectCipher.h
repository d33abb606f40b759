#pragma once

#include "base/Bytes.h"

#include <string_view>

namespace PDF {

/// What is being encrypted; also the bits of a security handler's encrypted scope.
enum class CipherKind : uint32_t {
    String = 1,
    Stream = 2,
    EmbeddedFile = 4,
    Metadata = 8,
};

/// What strings and streams need of a security handler.
///
/// `cryptFilter` is the name that a stream's /Crypt filter gives, or empty. Data that the handler
/// does not encrypt comes back unchanged.
class IObjectCipher {
public:
    virtual Bytes Encrypt(CipherKind kind, uint32_t number, uint32_t generation, ByteSpan data,
                          std::string_view cryptFilter) = 0;
    virtual Bytes Decrypt(CipherKind kind, uint32_t number, uint32_t generation, ByteSpan data,
                          std::string_view cryptFilter) = 0;

protected:
    ~IObjectCipher() = default;
};

}  // namespace PDF
