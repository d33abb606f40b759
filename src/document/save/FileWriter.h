#pragma once

#include "objects/Output.h"

namespace PDF {

class Stream;

/// Gathers the many small writes of a save into large ones, and knows the offset without asking the stream.
/// Throws StreamError. What is not flushed when it is destroyed is lost.
class FileWriter final : public Output {
public:
    /// Others move the position of a shared target: the loader may read the file that an update is appended to.
    enum class Target { Own, Shared };

    /// Writes from the position of `target` on. Offset 0 is at its position `origin`.
    explicit FileWriter(Stream& target, uint64_t origin = 0, Target sharing = Target::Own);

    /// As cross-reference data counts it.
    uint64_t GetOffset() const { return GetPosition() - m_origin; }
    /// As the target counts it.
    uint64_t GetPosition() const { return m_flushedPosition + m_buffered; }

    void WriteBytes(ByteSpan bytes) override;
    void Flush();
    /// Overwrites what was written at `offset`.
    void Patch(uint64_t offset, ByteSpan bytes);

    /// Lets `use` read, seek and overwrite the target, and goes on where writing had stopped.
    template <class Use>
    void Revisit(Use use) {
        Flush();
        use(m_target);
        Resume();
    }

private:
    void Resume();
    void WriteThrough(ByteSpan bytes);

    Stream& m_target;
    uint64_t m_origin;
    uint64_t m_flushedPosition;
    Target m_sharing;
    Bytes m_buffer;
    size_t m_buffered = 0;
};

}  // namespace PDF
