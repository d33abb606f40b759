/*
 * Passes stream calls to whichever store holds the data, a temporary file if m_file is set and
 * memory otherwise. Moving between the two copies the data first and drops the old store only once
 * the copy is complete, so a failed move loses nothing.
 */
#include "objects/streams/FileMemoryStream.h"

#include "base/Checked.h"

namespace PDF::DOM::Tools {

void CFileMemoryStream::MoveToTempFile(uint64_t threshold) {
    if (m_file || m_memory.GetSize() < threshold) return;
    std::unique_ptr<CFileStream> file = CFileStream::CreateTemporary();
    if (!file) return;
    try {
        file->WriteBytes(m_memory.GetBytes());
        file->SetPosition(m_memory.GetPosition());
    } catch (const StreamError&) {
        // The unfinished file is deleted as `file` goes out of scope, and m_memory still holds
        // everything.
        return;
    }
    m_file = std::move(file);
    m_memory.Attach({});
}

ByteSpan CFileMemoryStream::LoadIntoMemory() {
    if (m_file) {
        // Read before Attach, which destroys the file and rewinds.
        const uint64_t position = m_file->GetPosition();
        Bytes block(CheckedCast<uint32_t>(m_file->GetSize()));
        if (m_file->ReadAt(0, block) != block.size()) throw StreamError(STG_E_READFAULT);
        Attach(std::move(block));
        m_memory.SetPosition(position);
    }
    return m_memory.GetBytes();
}

void CFileMemoryStream::Attach(Bytes block, bool moveToTempFile) {
    m_file.reset();
    m_memory.Attach(std::move(block));
    // A threshold of 0 moves even an empty block.
    if (moveToTempFile) MoveToTempFile(0);
}

HRESULT CFileMemoryStream::Read(void* buffer, ULONG count, ULONG* read) {
    return Current().Read(buffer, count, read);
}

HRESULT CFileMemoryStream::Write(const void* bytes, ULONG count, ULONG* written) {
    return Current().Write(bytes, count, written);
}

HRESULT CFileMemoryStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) {
    return Current().Seek(offset, origin, position);
}

HRESULT CFileMemoryStream::SetSize(ULARGE_INTEGER size) {
    return Current().SetSize(size);
}

HRESULT CFileMemoryStream::CopyTo(::IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                  ULARGE_INTEGER* written) {
    return Current().CopyTo(target, count, read, written);
}

}  // namespace PDF::DOM::Tools
