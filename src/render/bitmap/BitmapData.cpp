/*
 * Keeps a raster as packed rows, top row first, in a stream that holds them in memory or in a
 * temporary file. Rows carry no index of their own: each append puts one whole row behind the
 * last, and row `y` is later found at `y` times the row length, so rows must be appended in order
 * and in full. Indexes and colours are packed into the stored form and then go through AppendRow,
 * while the readers unpack what GetRow gives. The scratch buffers are members that const reads
 * also overwrite, so a span from GetRow lasts only until the next use of the record's rows.
 */
#include "render/bitmap/BitmapData.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/Limits.h"
#include "base/Samples.h"
#include "objects/security/Digests.h"
#include "objects/streams/FileMemoryStream.h"

namespace PDF::DOM::Tools {

PixelRect PixelRect::Within(PixelSize size) const {
    // A bitmap without rows is given width 0 here as well, so callers need to test only the width
    // for an empty result.
    if (width == 0 || height == 0) return {0, 0, size.height == 0 ? 0 : size.width, size.height};
    // The sums are made in 64 bits, since in 32 bits x = 4294967295 with width = 2 would wrap to 1
    // and pass as inside.
    const bool inside = uint64_t{x} + width <= size.width && uint64_t{y} + height <= size.height;
    return inside ? *this : PixelRect{};
}

// These four are defined here because the header only declares CFileMemoryStream, and the
// unique_ptr needs the complete type to destroy it.
CBitmapData::CBitmapData() = default;
CBitmapData::CBitmapData(CBitmapData&&) noexcept = default;
CBitmapData& CBitmapData::operator=(CBitmapData&&) noexcept = default;
CBitmapData::~CBitmapData() = default;

CBitmapData::CBitmapData(PixelSize size, BitmapFormat format, uint64_t memoryLimit)
    : m_size(size), m_format(format), m_memoryLimit(memoryLimit), m_pixels(std::make_unique<CFileMemoryStream>()) {
    // The size is checked before any memory is reserved or a file is made for it.
    if (size.width > limits::kImageSide || size.height > limits::kImageSide || GetDataSize() > limits::kImageBytes) {
        throw DataError("image too large");
    }
    if (GetDataSize() > memoryLimit) {
        // With a threshold of 0 the still empty stream moves at once, so the rows never pile up in
        // memory first.
        m_pixels->MoveToTempFile(0);
        return;
    }
    Bytes rows;
    // This sets only the capacity; the buffer handed over has length 0, and the record counts as
    // having no pixels until a row is appended.
    rows.reserve(static_cast<size_t>(GetDataSize()));
    m_pixels->Attach(std::move(rows));
}

void CBitmapData::MoveToTempFile(uint64_t threshold) const {
    if (m_pixels) m_pixels->MoveToTempFile(threshold);
}

bool CBitmapData::IsInMemory() const {
    return !m_pixels || m_pixels->IsInMemory();
}

bool CBitmapData::HasPixels() const {
    return m_pixels && m_pixels->GetSize() != 0;
}

size_t CBitmapData::GetRowLength() const {
    // Rounded up to whole bytes but not to four: 10 pixels take 2 bytes at 1 bit and 30 bytes at
    // 24 bits.
    return static_cast<size_t>(PackedLength(m_size.width, BitsPerPixel(m_format)));
}

void CBitmapData::InvertPalette() {
    // Changing the entries turns every level that ReadLevels gives, 0 into 255 and back, without
    // rewriting a row.
    for (Argb& color : m_palette)
        color ^= kColorMask;
}

bool CBitmapData::HasTransparentEntry() const {
    return std::ranges::any_of(m_palette, [](Argb color) { return AlphaOf(color) != 255; });
}

void CBitmapData::AppendRow(ByteSpan row) {
    // `row` may be longer than a stored row, as one with padding behind it is; the rest is cut
    // off. It must not be shorter.
    m_pixels->WriteBytes(row.first(GetRowLength()));
}

void CBitmapData::AppendIndexes(ByteSpan indexes) {
    if (m_format == BitmapFormat::Indexed8) return AppendRow(indexes);
    m_row.resize(GetRowLength());
    PackSamples(indexes, BitsPerPixel(m_format), m_row);
    AppendRow(m_row);
}

void CBitmapData::AppendColors(std::span<const Argb> colors) {
    if (m_format == BitmapFormat::Argb32) return AppendRow(AsPixelBytes(colors));
    // Three bytes are kept for each pixel and alpha is dropped. `colors` must not hold more than
    // one row, which is all the buffer has room for.
    m_row.resize(GetRowLength());
    uint8_t* next = m_row.data();
    for (const Argb color : colors) {
        *next++ = BlueOf(color);
        *next++ = GreenOf(color);
        *next++ = RedOf(color);
    }
    AppendRow(m_row);
}

ByteSpan CBitmapData::GetRow(uint32_t y) const {
    const size_t length = GetRowLength();
    // In memory the span points into the stream itself; otherwise the row is copied into m_row,
    // which the next read or packed append overwrites.
    if (m_pixels->IsInMemory()) return m_pixels->LoadIntoMemory().subspan(y * length, length);
    m_row.resize(length);
    m_pixels->ReadAt(uint64_t{y} * length, m_row);
    return m_row;
}

void CBitmapData::ReadIndexes(uint32_t x, uint32_t y, MutableByteSpan indexes) const {
    UnpackSamples(GetRow(y), BitsPerPixel(m_format), indexes, x);
}

void CBitmapData::ReadColors(uint32_t x, uint32_t y, std::span<Argb> colors, std::span<const Argb> palette) const {
    if (IsIndexed(m_format)) {
        // A buffer apart from m_row, since GetRow may be holding the packed row there while it is
        // unpacked into this one.
        m_indexes.resize(colors.size());
        ReadIndexes(x, y, m_indexes);
        // Once for every pixel of an image: plain pointers, which an unoptimised build does not check at each step.
        const Argb* const entries = palette.data();
        const size_t entryCount = palette.size();
        Argb* const out = colors.data();
        const uint8_t* const indexes = m_indexes.data();
        for (size_t i = 0; i < colors.size(); ++i)
            out[i] = indexes[i] < entryCount ? entries[indexes[i]] : 0;
        return;
    }
    const size_t pixelLength = BitsPerPixel(m_format) / 8;
    const uint8_t* pixel = GetRow(y).subspan(x * pixelLength, colors.size() * pixelLength).data();
    if (m_format == BitmapFormat::Argb32) {
        std::memcpy(colors.data(), pixel, colors.size_bytes());
        return;
    }
    for (Argb& color : colors) {
        color = MakeArgb(pixel[2], pixel[1], pixel[0]);
        pixel += pixelLength;
    }
}

void CBitmapData::ReadLevels(uint32_t y, MutableByteSpan levels) const {
    if (IsIndexed(m_format)) {
        ReadIndexes(0, y, levels);
        // `levels` first holds the indexes and is then translated in place. Indexes beyond the
        // palette find the table's initial 0.
        std::array<uint8_t, 256> byIndex{};
        for (size_t index = 0; index < std::min(m_palette.size(), byIndex.size()); ++index)
            byIndex[index] = BlueOf(m_palette[index]);
        for (uint8_t& level : levels)
            level = byIndex[level];
        return;
    }
    const ByteSpan row = GetRow(y);
    const size_t pixelLength = BitsPerPixel(m_format) / 8;
    for (size_t x = 0; x < levels.size(); ++x)
        levels[x] = row[x * pixelLength];
}

CBitmapData::Digest CBitmapData::GetDigest() const {
    const uint32_t shape[] = {m_size.width, m_size.height, static_cast<uint32_t>(m_format)};
    // The shape goes in first: 16 by 1 and 8 by 2 pixels of 1 bit both take two bytes, and only
    // the shape tells them apart. Each row is then hashed together with the digest so far, so one
    // row at a time is enough.
    Digest digest = Sha256({AsPixelBytes(shape), AsPixelBytes(m_palette)});
    const uint32_t rowCount = HasPixels() ? m_size.height : 0;
    for (uint32_t y = 0; y < rowCount; ++y)
        digest = Sha256({digest, GetRow(y)});
    return digest;
}

bool CBitmapData::Equals(const CBitmapData& other) const {
    // A record without pixels equals nothing, not even another such record, so a failed load never
    // counts as a match.
    if (!HasPixels() || !other.HasPixels()) return false;
    if (m_size != other.m_size || m_format != other.m_format || m_palette != other.m_palette) return false;
    for (uint32_t y = 0; y < m_size.height; ++y) {
        if (!std::ranges::equal(GetRow(y), other.GetRow(y))) return false;
    }
    return true;
}

}  // namespace PDF::DOM::Tools
