#pragma once

#include "base/Bytes.h"

#include <string_view>
#include <utility>

namespace PDF {

/// Where written PDF syntax goes. A failed write throws, so writers have no result to check.
class Output {
public:
    virtual void WriteBytes(ByteSpan bytes) = 0;

    void Put(std::string_view text) { WriteBytes(AsBytes(text)); }

    /// printf-style. For integers and text only: reals go through WriteNumber, which ignores the locale.
    void WriteFormat(const char* format, ...);

protected:
    ~Output() = default;
};

/// Collects what is written in memory.
class BufferOutput final : public Output {
public:
    void WriteBytes(ByteSpan bytes) override;

    ByteSpan GetBytes() const { return m_bytes; }
    std::string_view GetText() const { return AsText(m_bytes); }
    size_t GetSize() const { return m_bytes.size(); }

    Bytes Take() { return std::exchange(m_bytes, {}); }
    void Clear() { m_bytes.clear(); }

private:
    Bytes m_bytes;
};

}  // namespace PDF
