#pragma once

#include <vector>

#include "base/Bytes.h"
#include "objects/Stream.h"

namespace PDF {

class CPDFStream;

/// Reads the data of several stream objects as one, with a line feed between two of them: content
/// may be split between any two tokens, and nothing obliges a part to end in white space.
class MultyStream final : public Stream {
public:
    /// Appends the data as it is held, so decode it first. The stream is borrowed; null and an empty
    /// one are ignored.
    void AddStream(CPDFStream* stream);
    void Clear();
    /// Everything from the position on.
    Bytes ReadAll();

    uint64_t GetPosition() override { return m_position; }
    uint64_t GetSize() override { return m_parts.empty() ? 0 : m_parts.back().end; }
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    /// A target at or past the end leaves the position as it is.
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;

private:
    struct Part {
        Stream* data;
        /// The separator, if there is one, lies just before `start`.
        uint64_t start;
        uint64_t end;
    };

    size_t ReadFromOnePart(MutableByteSpan buffer);

    std::vector<Part> m_parts;
    uint64_t m_position = 0;
};

}  // namespace PDF
