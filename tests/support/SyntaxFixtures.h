#pragma once

#include <string>

#include "base/NumberFormat.h"
#include "objects/Output.h"
#include "objects/Parser.h"

namespace Testing {

/// Text behind `blanks` spaces, which move the edge of a tokenizer's window through it.
class PaddedSource final : public PDF::IByteSource {
public:
    /// The size of the first window that a tokenizer reads.
    static constexpr size_t kFirstWindow = 2048;

    PaddedSource(size_t blanks, std::string_view text) : m_text(std::string(blanks, ' ').append(text)) {}

    size_t ReadAt(uint64_t offset, std::span<uint8_t> buffer) override {
        ++m_readCount;
        if (offset >= m_text.size()) return 0;
        return m_text.copy(reinterpret_cast<char*>(buffer.data()), buffer.size(), static_cast<size_t>(offset));
    }

    size_t GetReadCount() const { return m_readCount; }

private:
    std::string m_text;
    size_t m_readCount = 0;
};

/// Builds light values, and the name /R12.0 for the reference 12 0 R. It refuses references to object 0.
class NamedReferenceFactory final : public PDF::LightObjectFactory {
public:
    bool AcceptsReferences() const override { return true; }

    PDF::ObjectPtr CreateReference(uint32_t number, uint32_t generation) override {
        return number == 0 ? nullptr
                           : CreateName("R" + PDF::FormatInteger(number) + "." + PDF::FormatInteger(generation));
    }
};

inline PDF::ObjectPtr ParseValue(std::string_view text) {
    PDF::LightObjectFactory factory;
    return PDF::Parser(PDF::AsBytes(text)).ParseObject(factory);
}

/// The syntax of a light value; empty for null.
inline std::string ToSyntax(const PDF::IObject* value) {
    PDF::BufferOutput output;
    if (value) value->Write(output);
    return std::string(output.GetText());
}

}  // namespace Testing
