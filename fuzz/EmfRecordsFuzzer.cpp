/*
 * Splits the input into EMF records and reads the bytes that each record claims to hold: the
 * record itself, its EMF+ data and its bitmap. ReadRecords hands the records to the sink, which
 * adds everything into one sum.
 */
#include <cstdlib>
#include <cstring>

#include "base/Bytes.h"
#include "emf/EmfRecords.h"

using namespace PDF;
using namespace PDF::Emf;

namespace {

/// Reads every byte that a record's offsets and sizes say it holds, so that the sanitizers see any that lie outside.
class TouchingSink final : public IRecordSink {
public:
    void OnRecord(RecordType type, ByteSpan record) override {
        if (!IsWellFormed(record)) std::abort();
        for (const uint8_t byte : record)
            m_sum += byte;
        if (const auto data = EmfPlusData(record)) {
            for (const uint8_t byte : *data)
                m_sum += byte;
        }
        const size_t at = DibOffsetsOf(type);
        // Four 32-bit words must fit behind the offset: a BitBlt record, at 84, needs at least 100
        // bytes.
        if (at == 0 || record.size() < at + 16) return;
        uint32_t words[4];
        // Copied rather than cast, since the record may lie at an address not aligned for 32-bit
        // words.
        std::memcpy(words, record.data() + at, sizeof words);
        if (const auto dib = ReadDib(record, words[0], words[1], words[2], words[3])) {
            for (const uint8_t byte : dib->info)
                m_sum += byte;
            for (const uint8_t byte : dib->bits)
                m_sum += byte;
        }
    }

    // Unsigned, so the sum wraps without undefined behavior. The entry point's result depends on
    // it, which keeps the compiler from dropping the reads.
    uint32_t m_sum = 0;

private:
    // Byte offset, from the record's start, of the words that locate the bitmap's info and bits; 0
    // means that the type is not checked for one.
    static size_t DibOffsetsOf(RecordType type) {
        switch (type) {
            case RecordType::BitBlt:
            case RecordType::StretchBlt:
            case RecordType::MaskBlt:
            case RecordType::AlphaBlend:
            case RecordType::TransparentBlt: return 84;
            case RecordType::PlgBlt: return 96;
            case RecordType::SetDIBitsToDevice:
            case RecordType::StretchDIBits: return 48;
            case RecordType::CreateMonoBrush:
            case RecordType::CreateDIBPatternBrushPt: return 16;
            case RecordType::ExtCreatePen: return 12;
            default: return 0;
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TouchingSink sink;
    ReadRecords({data, size}, sink);
    return sink.m_sum == 0xFFFFFFFF ? 1 : 0;
}
