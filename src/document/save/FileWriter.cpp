#include "document/save/FileWriter.h"

#include "base/ShortCopy.h"
#include "objects/Stream.h"

namespace PDF {

namespace {

constexpr size_t kBufferSize = size_t{256} * 1024;

}  // namespace

FileWriter::FileWriter(Stream& target, uint64_t origin, Target sharing)
    : m_target(target),
      m_origin(origin),
      m_flushedPosition(target.GetPosition()),
      m_sharing(sharing),
      m_buffer(kBufferSize) {}

void FileWriter::WriteBytes(ByteSpan bytes) {
    if (bytes.empty()) return;
    if (bytes.size() > kBufferSize - m_buffered) Flush();
    if (bytes.size() > kBufferSize) return WriteThrough(bytes);
    // Most writes are a token of a few bytes.
    CopyBytes(m_buffer.data() + m_buffered, bytes.data(), bytes.size());
    m_buffered += bytes.size();
}

void FileWriter::WriteThrough(ByteSpan bytes) {
    if (m_sharing == Target::Shared) Resume();
    m_target.WriteBytes(bytes);
    m_flushedPosition += bytes.size();
}

void FileWriter::Flush() {
    WriteThrough({m_buffer.data(), m_buffered});
    m_buffered = 0;
}

void FileWriter::Patch(uint64_t offset, ByteSpan bytes) {
    Revisit([&](Stream& target) {
        target.SetPosition(m_origin + offset);
        target.WriteBytes(bytes);
    });
}

void FileWriter::Resume() {
    m_target.SetPosition(m_flushedPosition);
}

}  // namespace PDF
