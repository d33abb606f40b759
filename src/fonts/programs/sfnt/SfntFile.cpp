/*
 * Reads the table directory of a font file and writes a set of tables back as one.
 * `ReadSfntDirectory` works through a callback, so the file need not be in memory; for an image
 * that is, `ReadDirectoryOfImage` wraps it. Reading cuts lengths to the file, and writing computes
 * the offsets, padding and checksums anew.
 */
#include "base/Limits.h"
#include "fonts/programs/FontBytes.h"
#include "fonts/programs/sfnt/SfntDirectory.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "fonts/programs/sfnt/SfntLayout.h"

#include <bit>

namespace PDF {

using namespace FontBytes;
using namespace SfntLayout;

namespace {

constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kEntrySize = 16;
constexpr uint32_t kCollectionTag = 0x74746366;  // "ttcf"
constexpr uint32_t kCffVersion = 0x4F54544F;     // "OTTO"
/// What the words of a whole font file must add up to.
constexpr uint32_t kFileChecksum = 0xB1B0AFBA;

std::vector<SfntDirectoryEntry> ReadDirectoryOfImage(ByteSpan image) {
    return ReadSfntDirectory(
        image.size(), [image](uint32_t offset, uint32_t length) { return ToBytes(Clip(image, offset, length)); });
}

}  // namespace

// Sums big-endian 32-bit words modulo 2^32, taking a short last word as padded with zeros. The
// bytes 00 01 00 00 80 give 0x80010000.
uint32_t TableChecksum(ByteSpan data) {
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); ++i)
        sum += uint32_t{data[i]} << (24 - 8 * (i % 4));
    return sum;
}

std::vector<SfntDirectoryEntry> ReadSfntDirectory(uint64_t fileSize, const SfntFileReader& read) {
    // Directory offsets are 32 bits wide, so bytes beyond that range cannot be addressed.
    fileSize = std::min<uint64_t>(fileSize, UINT32_MAX);
    const auto clipLength = [fileSize](uint64_t offset, uint64_t length) {
        return static_cast<uint32_t>(offset < fileSize ? std::min(length, fileSize - offset) : 0);
    };
    const auto readClipped = [&](uint64_t offset, uint64_t length) {
        const uint32_t available = clipLength(offset, length);
        return available ? read(static_cast<uint32_t>(offset), available) : Bytes();
    };

    const bool isCollection = U32(readClipped(0, 4), 0) == kCollectionTag;
    // In a collection the offset of the first font follows the 12-byte header. Table offsets still
    // count from the start of the file, not of that font.
    const uint64_t start = isCollection ? U32(readClipped(kHeaderSize, 4), 0) : 0;
    const size_t count = std::min<size_t>(U16(readClipped(start, kHeaderSize), 4), limits::kSfntTables);
    const Bytes directory = readClipped(start + kHeaderSize, count * kEntrySize);

    std::vector<SfntDirectoryEntry> entries;
    // Tables may overlap, so many entries could each claim the whole file. This bounds their
    // total; an entry that exceeds what is left is skipped, and a smaller one after it can still
    // be taken.
    uint64_t bytesLeft = fileSize * limits::kSfntOverlap;
    for (size_t at = 0; Fits(directory, at, kEntrySize); at += kEntrySize) {
        const uint32_t offset = U32(directory, at + 8);
        const uint32_t length = clipLength(offset, U32(directory, at + 12));
        if (offset > fileSize || length > bytesLeft) continue;
        bytesLeft -= length;
        entries.push_back({static_cast<SfntTag>(U32(directory, at)), offset, length});
    }
    return entries;
}

void AppendSearchFields(Bytes& data, size_t count, size_t recordSize) {
    // Ten records of 16 bytes give 128, 3 and 96. With no records `power` is 0, whose trailing
    // zeros would count as 32, hence the test.
    const size_t power = std::bit_floor(count);
    Append16(data, power * recordSize, count ? std::countr_zero(power) : 0, (count - power) * recordSize);
}

// The first entry of a tag wins here, whereas `SfntFont::Read` keeps the last.
ByteSpan FindTableInImage(ByteSpan image, SfntTag tag) {
    for (const SfntDirectoryEntry& entry : ReadDirectoryOfImage(image)) {
        if (entry.tag == tag) return Clip(image, entry.offset, entry.length);
    }
    return {};
}

bool SfntFont::Read(ByteSpan image) {
    Clear();
    for (const SfntDirectoryEntry& entry : ReadDirectoryOfImage(image)) {
        AddTable({entry.tag, ToBytes(Clip(image, entry.offset, entry.length))});
    }
    return !m_tables.empty();
}

size_t SfntFont::GetFileSize() const {
    size_t size = kHeaderSize;
    for (const SfntTable& table : m_tables)
        size += kEntrySize + Padded(table.data.size());
    return size;
}

Bytes SfntFont::Write() const {
    Bytes file;
    file.reserve(GetFileSize());
    Append32(file, FindTable(SfntTag::CFF) ? kCffVersion : kVersion1);
    Append16(file, m_tables.size());
    AppendSearchFields(file, m_tables.size(), kEntrySize);
    // The directory precedes the tables, so its space is reserved now and each entry is filled in
    // once its offset is known.
    size_t entry = file.size();
    file.resize(entry + m_tables.size() * kEntrySize);

    std::optional<size_t> adjustment;
    for (const SfntTable& table : m_tables) {
        const size_t offset = file.size();
        Append(file, table.data);
        if (table.tag == SfntTag::Head && Fits(table.data, kHeadCheckSumAdjustment, 4)) {
            adjustment = offset + kHeadCheckSumAdjustment;
            // Checksums are taken with this field at zero. Only the written copy changes, not the
            // table in `m_tables`.
            Put32(file, *adjustment, 0);
        }
        file.resize(Padded(file.size()));
        Put32(file, entry, static_cast<uint32_t>(table.tag));
        // The sum includes the padding, which adds nothing, but the length stored below is the
        // unpadded one.
        Put32(file, entry + 4, TableChecksum(Clip(file, offset)));
        Put32(file, entry + 8, offset);
        Put32(file, entry + 12, table.data.size());
        entry += kEntrySize;
    }
    // This must come last, as the sum covers the finished directory too.
    if (adjustment) Put32(file, *adjustment, kFileChecksum - TableChecksum(file));
    return file;
}

}  // namespace PDF
