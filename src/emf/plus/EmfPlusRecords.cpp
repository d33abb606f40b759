#include "emf/plus/EmfPlusRecords.h"

#include <algorithm>

namespace PDF::Content::EMFPlus {
namespace {

struct Header {
    uint16_t type = 0;
    uint16_t flags = 0;
    uint32_t size = 0;
    uint32_t dataSize = 0;
};

/// The header of the record at the reader's position, which is left where it was.
Header PeekHeader(const ByteReader& comment) {
    ByteReader reader = comment.Slice(comment.Position(), kRecordHeaderSize);
    Header header;
    header.type = reader.Read<uint16_t>();
    header.flags = reader.Read<uint16_t>();
    header.size = reader.Read<uint32_t>();
    header.dataSize = reader.Read<uint32_t>();
    return header;
}

/// The object id and the object type: what a further piece must share with the first.
constexpr uint16_t kObjectIdentity = 0x0FFF;

/// Plays one record; a record whose fields do not fit its own bytes is skipped.
bool Play(IRecordSink& sink, const Record& record) {
    try {
        return sink.PlayRecord(record);
    } catch (const DataError&) {
        return true;
    }
}

}  // namespace

bool CommentWalker::Walk(ByteSpan comment) {
    ByteReader reader(comment);
    if (Reassembling() && !Continue(reader)) return false;
    while (reader.Remaining() >= kRecordHeaderSize) {
        const size_t start = reader.Position();
        const Header header = PeekHeader(reader);
        if (header.size < kRecordHeaderSize || header.size > reader.Remaining()) return true;
        const size_t bodySize = std::min<size_t>(header.dataSize, header.size - kRecordHeaderSize);
        const Record record{static_cast<RecordType>(header.type), header.flags,
                            reader.Slice(start + kRecordHeaderSize, bodySize).Data()};
        reader.Seek(start + header.size);
        const bool continued = record.type == RecordType::Object && record.Has(RecordFlag::kContinued);
        if (!(continued ? Start(record) : Play(m_sink, record))) return false;
    }
    return true;
}

/// The first piece of an object: its data starts with the size of the whole object's data.
bool CommentWalker::Start(const Record& record) {
    Drop();
    ByteReader data = record.Reader();
    if (data.Remaining() < sizeof(uint32_t)) return true;
    const uint32_t total = data.Read<uint32_t>();
    const ByteSpan piece = data.Rest();
    if (piece.size() >= total) return Play(m_sink, Record{record.type, record.flags, piece.first(total)});
    m_object.assign(piece.begin(), piece.end());
    m_objectFlags = record.flags;
    m_objectTotal = total;
    return true;
}

/// Takes the next piece from the start of the comment, or drops the object when the comment does not begin
/// with one; the comment's records are then walked as usual.
bool CommentWalker::Continue(ByteReader& comment) {
    if (comment.Remaining() < kContinuedHeaderSize) {
        Drop();
        return true;
    }
    const Header header = PeekHeader(comment);
    const bool piece = header.type == static_cast<uint16_t>(RecordType::Object) &&
                       (header.flags & RecordFlag::kContinued) &&
                       (header.flags & kObjectIdentity) == (m_objectFlags & kObjectIdentity) &&
                       header.size >= kContinuedHeaderSize && header.size <= comment.Remaining();
    if (!piece) {
        Drop();
        return true;
    }
    const size_t missing = m_objectTotal - m_object.size();
    const size_t length = std::min<size_t>(missing, header.size - kContinuedHeaderSize);
    const ByteSpan bytes = comment.Slice(kContinuedHeaderSize, length).Data();
    m_object.insert(m_object.end(), bytes.begin(), bytes.end());
    comment.Seek(header.size);
    if (m_object.size() < m_objectTotal) return true;
    const Bytes object = std::move(m_object);
    const uint16_t flags = m_objectFlags;
    Drop();
    return Play(m_sink, Record{RecordType::Object, flags, object});
}

void CommentWalker::Drop() {
    m_object.clear();
    m_object.shrink_to_fit();
    m_objectFlags = 0;
    m_objectTotal = 0;
}

}  // namespace PDF::Content::EMFPlus
