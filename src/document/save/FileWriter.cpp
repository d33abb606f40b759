#include "document/save/FileWriter.h"

#include "objects/Stream.h"

namespace PDF {

namespace {

constexpr size_t kBufferSize = size_t{256} * 1024;

}  // namespace

FileWriter::FileWriter(Stream& target, uint64_t origin, Target sharing)
    : m_target(target), m_origin(origin), m_flushedPosition(target.GetPosition()), m_sharing(sharing) {
    m_buffer.reserve(kBufferSize);
}

void FileWriter::WriteBytes(ByteSpan bytes) {
    if (bytes.size() > kBufferSize - m_buffer.size()) Flush();
    if (bytes.size() <= kBufferSize) return Append(m_buffer, bytes);
    WriteThrough(bytes);
}

void FileWriter::WriteThrough(ByteSpan bytes) {
    if (m_sharing == Target::Shared) Resume();
    m_target.WriteBytes(bytes);
    m_flushedPosition += bytes.size();
}

void FileWriter::Flush() {
    WriteThrough(m_buffer);
    m_buffer.clear();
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
