/*
 * Fills an SfntFont from a COM stream or from the font selected into a device context, and gives
 * it back as a LOGFONTW or a stream. The readers that fix a list of tags pass it to ReadFromStream
 * or ReadTablesFromDC, which clear the font before adding tables. A stream read fails on a table
 * that comes up short, while a device context read skips a table it cannot get, so callers of the
 * latter must check what arrived.
 */
#include "fonts/programs/FontBytes.h"
#include "fonts/programs/sfnt/SfntDirectory.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "platform/Windows.h"

namespace PDF {
namespace {

/// GDI wants the four characters of a tag in memory order.
DWORD ToGdiTag(SfntTag tag) {
    // Reverses the four bytes: 0x636D6170 becomes 0x70616D63, which a little-endian machine stores
    // as 63 6D 61 70.
    const auto value = static_cast<uint32_t>(tag);
    return value >> 24 | (value >> 8 & 0xFF00) | (value << 8 & 0xFF0000) | value << 24;
}

Bytes ReadRange(IStream& stream, uint32_t offset, uint32_t length) {
    Bytes data(length);
    ULONG read = 0;
    if (FAILED(stream.Seek({.QuadPart = offset}, STREAM_SEEK_SET, nullptr)) ||
        FAILED(stream.Read(data.data(), length, &read)))
        return {};
    // A stream may succeed with fewer bytes than asked for, so the size of the result tells the
    // caller how much was really there.
    data.resize(std::min<size_t>(read, length));
    return data;
}

}  // namespace

bool SfntFont::ReadFromStream(IStream& stream, std::span<const SfntTag> tags) {
    Clear();
    ULARGE_INTEGER size{};
    if (FAILED(stream.Seek({}, STREAM_SEEK_END, &size))) return false;
    const auto read = [&stream](uint32_t offset, uint32_t length) { return ReadRange(stream, offset, length); };
    for (const SfntDirectoryEntry& entry : ReadSfntDirectory(size.QuadPart, read)) {
        // An empty list of tags asks for every table.
        if (!tags.empty() && std::ranges::count(tags, entry.tag) == 0) continue;
        Bytes data = read(entry.offset, entry.length);
        // Tables added before this one stay in the font, so its contents are incomplete after
        // false.
        if (data.size() != entry.length) return false;
        AddTable({entry.tag, std::move(data)});
    }
    return !m_tables.empty();
}

bool SfntFont::ReadInfoTablesFromStream(IStream& stream) {
    using enum SfntTag;
    constexpr SfntTag kTags[] = {Cmap, Head, Hhea, Hmtx, Name, OS2, Post};
    return ReadFromStream(stream, kTags);
}

void SfntFont::ReadTablesFromDC(HDC dc, std::span<const SfntTag> tags) {
    Clear();
    if (!dc) return;
    for (const SfntTag tag : tags) {
        // Without a buffer GDI returns the table's size, or GDI_ERROR where the font has no such
        // table.
        const DWORD size = GetFontData(dc, ToGdiTag(tag), 0, nullptr, 0);
        if (size == GDI_ERROR) continue;
        Bytes data(size);
        if (GetFontData(dc, ToGdiTag(tag), 0, data.data(), size) != GDI_ERROR) AddTable({tag, std::move(data)});
    }
}

void SfntFont::ReadFromDC(HDC dc, bool withName) {
    using enum SfntTag;
    constexpr SfntTag kTags[] = {Cmap, Cvt, Fpgm, Glyf, Head, Hhea, Hmtx, Loca, Maxp, Prep, OS2, Post, Name};
    // Name must stay last in the list, since leaving it out means taking the first 12 of the 13
    // tags.
    ReadTablesFromDC(dc, std::span(kTags).first(std::size(kTags) - (withName ? 0 : 1)));
}

void SfntFont::ReadWholeFontFromDC(HDC dc) {
    // Only the directory is taken from the file: in a collection, its offsets count from a start that GDI hides.
    const auto read = [dc](uint32_t offset, uint32_t length) {
        Bytes data(length);
        return GetFontData(dc, 0, offset, data.data(), length) == length ? data : Bytes();
    };
    std::vector<SfntTag> tags;
    // The file's size is not asked for, so the largest 32-bit number serves as the limit.
    for (const SfntDirectoryEntry& entry : ReadSfntDirectory(UINT32_MAX, read))
        tags.push_back(entry.tag);
    ReadTablesFromDC(dc, tags);
}

bool SfntFont::ReadMetricsFromDC(HDC dc) {
    using enum SfntTag;
    constexpr SfntTag kTags[] = {Cmap, Head, Hhea, Hmtx};
    ReadTablesFromDC(dc, kTags);
    return LoadMetrics();
}

void SfntFont::GetLogFont(LOGFONTW& logFont) const {
    const SfntMetrics metrics = GetMetrics();
    logFont = {};
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfWeight = metrics.usWeightClass;
    logFont.lfItalic = metrics.italicAngle != 0;
    // Copies at most 31 characters and writes no terminator; the zeroes set above provide it.
    GetFamilyName().copy(logFont.lfFaceName, LF_FACESIZE - 1);
}

bool SfntFont::WriteToStream(IStream& stream) const {
    const Bytes file = Write();
    ULONG written = 0;
    return SUCCEEDED(stream.Write(file.data(), static_cast<ULONG>(file.size()), &written)) && written == file.size();
}

}  // namespace PDF
