/*
 * Computes MD5 and SHA-256 digests through one template, which feeds each range in turn to a
 * single context, so callers can hash several pieces without joining them first.
 */
#include "objects/security/Digests.h"

#include "objects/security/OpenSsl.h"

namespace PDF {

namespace {

// `end` gets only a pointer, so Digest must hold at least as many bytes as it writes.
template <class Digest, class Context>
Digest Hash(std::initializer_list<ByteSpan> parts, int (*begin)(Context*), int (*add)(Context*, const void*, size_t),
            int (*end)(unsigned char*, Context*)) {
    Context context;
    begin(&context);
    for (const ByteSpan part : parts) {
        add(&context, part.data(), part.size());
    }
    Digest digest;
    end(digest.data(), &context);
    return digest;
}

}  // namespace

Md5Digest Md5(std::initializer_list<ByteSpan> parts) {
    return Hash<Md5Digest>(parts, MD5_Init, MD5_Update, MD5_Final);
}

Sha256Digest Sha256(std::initializer_list<ByteSpan> parts) {
    return Hash<Sha256Digest>(parts, SHA256_Init, SHA256_Update, SHA256_Final);
}

}  // namespace PDF
