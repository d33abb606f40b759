#include "objects/filters/PngCheck.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "base/ByteReader.h"
#include "base/Checked.h"
#include "base/Limits.h"
#include "base/ScopeExit.h"

namespace PDF::DOM::Tools {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kHeaderBytes = 13;
constexpr size_t kTypeBytes = 4;
constexpr uint32_t kLargestLength = 0x7FFFFFFF;

enum class ColourType : uint8_t { Grey = 0, Rgb = 2, Indexed = 3, GreyAlpha = 4, Rgba = 6 };

struct Header {
    uint32_t width;
    uint32_t height;
    uint8_t depth;
    ColourType colour;
    bool interlaced;
};

/// Samples a pixel, or nothing for a colour type and depth that the format does not allow.
std::optional<uint32_t> SamplesOf(ColourType colour, uint8_t depth) {
    const auto oneOf = [depth](std::initializer_list<uint8_t> depths) { return std::ranges::count(depths, depth) > 0; };
    switch (colour) {
        case ColourType::Grey: return oneOf({1, 2, 4, 8, 16}) ? std::optional(1U) : std::nullopt;
        case ColourType::Indexed: return oneOf({1, 2, 4, 8}) ? std::optional(1U) : std::nullopt;
        case ColourType::Rgb: return oneOf({8, 16}) ? std::optional(3U) : std::nullopt;
        case ColourType::GreyAlpha: return oneOf({8, 16}) ? std::optional(2U) : std::nullopt;
        case ColourType::Rgba: return oneOf({8, 16}) ? std::optional(4U) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<Header> ReadHeader(ByteSpan data) {
    if (data.size() != kHeaderBytes) return std::nullopt;
    ByteReader reader(data);
    Header header{};
    header.width = reader.U32();
    header.height = reader.U32();
    header.depth = reader.U8();
    header.colour = static_cast<ColourType>(reader.U8());
    const uint8_t compression = reader.U8();
    const uint8_t filter = reader.U8();
    const uint8_t interlace = reader.U8();
    const bool valid = header.width > 0 && header.width <= kLargestLength && header.height > 0 &&
                       header.height <= kLargestLength && compression == 0 && filter == 0 && interlace <= 1 &&
                       SamplesOf(header.colour, header.depth);
    header.interlaced = interlace == 1;
    return valid ? std::optional(header) : std::nullopt;
}

/// The bytes of a sub-image of `width` by `height` pixels, each row led by its filter byte.
uint64_t SubImageBytes(const Header& header, uint64_t width, uint64_t height) {
    if (width == 0 || height == 0) return 0;
    const uint64_t bits = width * *SamplesOf(header.colour, header.depth) * header.depth;
    return height * (1 + (bits + 7) / 8);
}

/// What the image data inflates to: the rows of the image, or of the seven passes of an interlaced one.
uint64_t ExpectedBytes(const Header& header) {
    if (!header.interlaced) return SubImageBytes(header, header.width, header.height);
    struct Pass {
        uint32_t x, y, dx, dy;
    };
    constexpr Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const Pass& pass : kPasses) {
        const uint64_t width = header.width > pass.x ? (uint64_t{header.width} - pass.x + pass.dx - 1) / pass.dx : 0;
        const uint64_t height = header.height > pass.y ? (uint64_t{header.height} - pass.y + pass.dy - 1) / pass.dy : 0;
        total += SubImageBytes(header, width, height);
    }
    return total;
}

/// Inflates the image data as it comes, keeping only the count of bytes.
class DataCounter {
public:
    DataCounter() {
        if (inflateInit(&m_zlib) != Z_OK) throw std::bad_alloc();
    }
    ~DataCounter() { inflateEnd(&m_zlib); }
    DataCounter(const DataCounter&) = delete;
    DataCounter& operator=(const DataCounter&) = delete;

    /// False once the data is damaged.
    bool Add(ByteSpan data) {
        m_zlib.next_in = const_cast<Bytef*>(data.data());
        m_zlib.avail_in = CheckedCast<uInt>(data.size());
        while (m_zlib.avail_in > 0 && !m_ended) {
            m_zlib.next_out = m_scratch.data();
            m_zlib.avail_out = static_cast<uInt>(m_scratch.size());
            const int status = inflate(&m_zlib, Z_NO_FLUSH);
            m_inflated += m_scratch.size() - m_zlib.avail_out;
            if (status == Z_MEM_ERROR) throw std::bad_alloc();
            if (status == Z_STREAM_END) m_ended = true;
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return false;
            if (status == Z_BUF_ERROR && m_zlib.avail_out != 0) return false;
        }
        return true;
    }

    uint64_t Inflated() const { return m_inflated; }

private:
    z_stream m_zlib{};
    std::array<Bytef, 16384> m_scratch{};
    uint64_t m_inflated = 0;
    bool m_ended = false;
};

}  // namespace

bool IsPng(ByteSpan data) {
    return data.size() >= kSignature.size() && std::ranges::equal(data.first(kSignature.size()), kSignature);
}

bool IsDamagedPng(ByteSpan data) {
    return IsPng(data) && !IsSoundPng(data);
}

bool IsSoundPng(ByteSpan data) {
    if (!IsPng(data)) return false;
    ByteReader reader(data.subspan(kSignature.size()));
    std::optional<Header> header;
    bool hasPalette = false;
    bool hasData = false;
    DataCounter counter;
    try {
        while (!reader.AtEnd()) {
            const uint32_t length = reader.U32();
            if (length > kLargestLength || reader.Remaining() < uint64_t{length} + kTypeBytes + 4) return false;
            const ByteSpan typed = reader.Take(kTypeBytes + length);
            const uint32_t checksum = reader.U32();
            if (crc32(0, typed.data(), static_cast<uInt>(typed.size())) != checksum) return false;
            const std::string_view type(reinterpret_cast<const char*>(typed.data()), kTypeBytes);
            const ByteSpan body = typed.subspan(kTypeBytes);
            if (!header) {
                if (type != "IHDR") return false;
                header = ReadHeader(body);
                if (!header || ExpectedBytes(*header) > limits::kImageBytes) return false;
            } else if (type == "PLTE") {
                constexpr size_t kLargestPalette = 256 * 3;
                if (body.empty() || body.size() % 3 != 0 || body.size() > kLargestPalette) return false;
                hasPalette = true;
            } else if (type == "IDAT") {
                hasData = true;
                if (!counter.Add(body)) return false;
            } else if (type == "IEND") {
                break;
            }
        }
    } catch (const DataError&) {
        return false;
    }
    if (!header || !hasData || (header->colour == ColourType::Indexed && !hasPalette)) return false;
    return counter.Inflated() >= ExpectedBytes(*header);
}

}  // namespace PDF::DOM::Tools
