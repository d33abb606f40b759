#include "PngFile.h"

#include <emmintrin.h>

#include <array>
#include <cstring>

namespace mvpdf {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kFilterUp = 2;
constexpr size_t kChannels = 3;
/// The compressed data is written in chunks of this size.
constexpr size_t kChunkBytes = size_t{1} << 18;
constexpr int kFastest = 1;
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

void PutBigEndian(uint8_t* to, uint32_t value) {
    to[0] = static_cast<uint8_t>(value >> 24);
    to[1] = static_cast<uint8_t>(value >> 16);
    to[2] = static_cast<uint8_t>(value >> 8);
    to[3] = static_cast<uint8_t>(value);
}

}  // namespace

PngFile::PngFile(const std::wstring& path, uint32_t width, uint32_t height)
    : m_file(_wfopen(path.c_str(), L"wb"), &std::fclose),
      m_height(height),
      m_above(size_t{width} * kChannels),
      m_filtered(m_above.size() + 1),
      m_compressed(kChunkBytes) {
    if (!m_file) return;
    // Compression by runs alone: on a drawn page, the background and the flat areas that the row filter leaves are
    // runs, and looking for longer matches costs several times as much.
    m_deflating = deflateInit2(&m_stream, kFastest, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_RLE) == Z_OK;
    std::array<uint8_t, 13> header{};
    PutBigEndian(header.data(), width);
    PutBigEndian(header.data() + 4, height);
    header[8] = kBitDepth;
    header[9] = kTrueColour;  // compression, filtering and interlacing stay at 0: deflate, by row, none
    m_sound = m_deflating && std::fwrite(kSignature.data(), 1, kSignature.size(), m_file.get()) == kSignature.size() &&
              WriteChunk("IHDR", header);
    m_stream.next_out = m_compressed.data();
    m_stream.avail_out = static_cast<uInt>(m_compressed.size());
}

PngFile::~PngFile() {
    if (m_deflating) deflateEnd(&m_stream);
}

bool PngFile::AddRow(std::span<const uint8_t> rgb) {
    if (!m_sound || rgb.size() != m_above.size() || m_rows == m_height) return m_sound = false;
    m_filtered[0] = kFilterUp;
    uint8_t* filtered = m_filtered.data() + 1;
    uint8_t* above = m_above.data();
    // Sixteen bytes at a time, since the compiler leaves this loop to bytes, and it is a third of the writing.
    constexpr size_t kBlock = sizeof(__m128i);
    size_t i = 0;
    for (; i + kBlock <= rgb.size(); i += kBlock) {
        const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb.data() + i));
        const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(filtered + i), _mm_sub_epi8(now, up));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(above + i), now);
    }
    for (; i < rgb.size(); ++i) {
        filtered[i] = static_cast<uint8_t>(rgb[i] - above[i]);
        above[i] = rgb[i];
    }
    m_stream.next_in = m_filtered.data();
    m_stream.avail_in = static_cast<uInt>(m_filtered.size());
    ++m_rows;
    return m_sound = Deflate(Z_NO_FLUSH);
}

bool PngFile::Finish() {
    if (!m_file) return false;
    m_sound = m_sound && m_rows == m_height && Deflate(Z_FINISH) && WriteChunk("IEND", {});
    const bool closed = std::fclose(m_file.release()) == 0;
    return m_sound && closed;
}

bool PngFile::Deflate(int flush) {
    for (;;) {
        const int status = deflate(&m_stream, flush);
        if (status == Z_STREAM_ERROR) return false;
        const bool full = m_stream.avail_out == 0;
        if (full || status == Z_STREAM_END) {
            const size_t made = m_compressed.size() - m_stream.avail_out;
            if (!WriteChunk("IDAT", std::span(m_compressed).first(made))) return false;
            m_stream.next_out = m_compressed.data();
            m_stream.avail_out = static_cast<uInt>(m_compressed.size());
        }
        if (status == Z_STREAM_END) return true;
        if (!full && m_stream.avail_in == 0 && flush != Z_FINISH) return true;
    }
}

bool PngFile::WriteChunk(const char* type, std::span<const uint8_t> data) {
    std::array<uint8_t, 8> head{};
    PutBigEndian(head.data(), static_cast<uint32_t>(data.size()));
    std::memcpy(head.data() + 4, type, 4);
    uLong crc = crc32(0, head.data() + 4, 4);
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    std::array<uint8_t, 4> tail{};
    PutBigEndian(tail.data(), static_cast<uint32_t>(crc));
    std::FILE* file = m_file.get();
    return std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
           (data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size()) &&
           std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
}

}  // namespace mvpdf
