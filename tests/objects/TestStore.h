/*
 * Stands in for a document in tests by being both the object store and the cipher that the store
 * hands out. Tests build objects from PDF syntax, set the public fields to choose what the store
 * answers, and then look at the written bytes, in which the cipher's marks show which kind, number
 * and generation reached it.
 */
#pragma once

#include <optional>
#include <string>

#include "objects/ObjectCipher.h"
#include "objects/Objects.h"
#include "support/SyntaxFixtures.h"

namespace Testing {

/// Objects without a document. Its cipher shows what it was given: "abc" becomes "1:7:0:abc" (kind, number,
/// generation).
class TestStore : public PDF::ObjectStore, public PDF::IObjectCipher {
public:
    // Read anew on each GetCipher call, so a test can switch encryption on after it has made its
    // objects.
    bool isEncrypted = false;
    bool isPdfA = false;
    /// What KeepSingleCmap answers for every program.
    std::optional<PDF::Bytes> singleCmapProgram;

    /// A direct object from its syntax.
    template <class T = PDF::CPDFDictionary>
    T* Make(std::string_view syntax) {
        // T has to be the class that the syntax yields, such as CPDFString for "(plain)".
        return PDF::As<T>(CreateObjectFromValue(*ParseValue(syntax)));
    }

    PDF::IObjectCipher* GetCipher() override { return isEncrypted ? this : nullptr; }
    bool IsPdfA() const override { return isPdfA; }
    std::optional<PDF::Bytes> KeepSingleCmap(PDF::ByteSpan) const override { return singleCmapProgram; }

    PDF::Bytes Encrypt(PDF::CipherKind kind, uint32_t number, uint32_t generation, PDF::ByteSpan data,
                       std::string_view cryptFilter) override {
        PDF::BufferOutput output;
        // The filter name goes in front without a separator: filter X turns the mark into
        // "X1:7:0:abc".
        output.Put(cryptFilter);
        output.WriteFormat("%u:%u:%u:", static_cast<unsigned>(kind), number, generation);
        output.WriteBytes(data);
        return output.Take();
    }

    PDF::Bytes Decrypt(PDF::CipherKind kind, uint32_t number, uint32_t generation, PDF::ByteSpan data,
                       std::string_view cryptFilter) override {
        // Adds a second mark instead of taking the first away, so data that went both ways shows
        // both calls: "1:7:0:1:7:0:abc".
        return Encrypt(kind, number, generation, data, cryptFilter);
    }
};

inline std::string Written(PDF::CPDFObject* object, uint32_t number = 0, uint32_t generation = 0) {
    PDF::BufferOutput output;
    object->Write(output, number, generation);
    return std::string(output.GetText());
}

}  // namespace Testing
