#include "objects/StreamData.h"

#include <algorithm>

#include "objects/ObjectStore.h"
#include "objects/StreamObject.h"

namespace PDF {

HRESULT StreamData::Read(void* buffer, ULONG count, ULONG* read) {
    return ToResult([&] { return Decoded().Read(buffer, count, read); });
}

HRESULT StreamData::Write(const void* bytes, ULONG count, ULONG* written) {
    return ToResult(
        [&] { return BeginChange(std::max(GetSize(), GetPosition() + count)).Write(bytes, count, written); });
}

HRESULT StreamData::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) {
    return ToResult([&] { return Decoded().Seek(offset, origin, position); });
}

HRESULT StreamData::SetSize(ULARGE_INTEGER size) {
    return ToResult([&] { return BeginChange(size.QuadPart).SetSize(size); });
}

HRESULT StreamData::CopyTo(::IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) {
    return ToResult([&] { return Decoded().CopyTo(target, count, read, written); });
}

Stream& StreamData::Decoded() {
    m_owner.Uncompress();
    return m_holder;
}

Stream& StreamData::BeginChange(uint64_t newSize) {
    m_owner.Uncompress();
    m_owner.MarkModified();
    m_owner.NoteDataChanged();
    if (newSize > m_owner.GetStore().GetStreamMemoryLimit()) m_holder.MoveToTempFile(0);
    return m_holder;
}

}  // namespace PDF
