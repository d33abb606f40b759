#include "objects/filters/PngCheck.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace PDF::DOM::Tools {
namespace {

void AppendU32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift);
}

/// A chunk with its length and checksum, as an encoder writes it.
std::string Chunk(std::string_view type, std::string_view body) {
    std::string typed = std::string(type) + std::string(body);
    std::string chunk;
    AppendU32(chunk, static_cast<uint32_t>(body.size()));
    chunk += typed;
    AppendU32(chunk, crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
    return chunk;
}

std::string Header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour, uint8_t interlace = 0) {
    std::string body;
    AppendU32(body, width);
    AppendU32(body, height);
    body += {static_cast<char>(depth), static_cast<char>(colour), 0, 0, static_cast<char>(interlace)};
    return Chunk("IHDR", body);
}

std::string Compressed(std::string_view rows) {
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    out.resize(size);
    return out;
}

std::string Png(std::string_view chunks) {
    return std::string("\x89PNG\r\n\x1A\n", 8) + std::string(chunks) + Chunk("IEND", "");
}

bool Sound(const std::string& file) {
    return IsSoundPng(AsBytes(file));
}

TEST(PngCheck, OnlyFilesThatHoldTogetherPass) {
    // 2 by 2 pixels of RGB: each row is a filter byte and 6 bytes.
    const std::string rows(2 * 7, '\x10');
    const std::string data = Chunk("IDAT", Compressed(rows));
    const std::string sound = Png(Header(2, 2, 8, 2) + data);
    EXPECT_TRUE(Sound(sound));
    EXPECT_TRUE(Sound(Png(Header(2, 2, 8, 2) + Chunk("tEXt", "a\0b") + data)));
    // The data split over two chunks, as encoders do for large images.
    const std::string stream = Compressed(rows);
    EXPECT_TRUE(Sound(Png(Header(2, 2, 8, 2) + Chunk("IDAT", stream.substr(0, 5)) + Chunk("IDAT", stream.substr(5)))));
    // An interlaced 3 by 3 image of 1-bit grey: passes of 1, 1, 0, 1, 2, 3 and 4 pixels in all, a byte a row.
    EXPECT_TRUE(Sound(Png(Header(3, 3, 1, 0, 1) + Chunk("IDAT", Compressed(std::string(2 * 8, '\0'))))));

    for (size_t at = 8; at < sound.size(); at += 3) {
        std::string flipped = sound;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x41);
        EXPECT_FALSE(Sound(flipped)) << "byte " << at;
    }
    const std::string damaged[] = {
        Png(Header(0, 2, 8, 2) + data),                            // no width
        Png(Header(2, 2, 4, 2) + data),                            // RGB takes 8 or 16 bits
        Png(Header(2, 2, 8, 3) + data),                            // indexed without a palette
        Png(Header(2, 3, 8, 2) + data),                            // a row short
        Png(Header(2, 2, 8, 2)),                                   // no data
        Png(data + Header(2, 2, 8, 2)),                            // the header not first
        Png(Header(2, 2, 8, 2) + Chunk("IDAT", "not zlib data")),  // data that does not inflate
        Png(Header(0x7FFFFFFF, 0x7FFFFFFF, 16, 6) + data),         // beyond what an image may hold
        sound.substr(0, sound.size() - 20),                        // cut short
    };
    for (const std::string& file : damaged) {
        EXPECT_FALSE(Sound(file));
        EXPECT_TRUE(IsDamagedPng(AsBytes(file)));
    }
    EXPECT_TRUE(Sound(Png(Header(2, 2, 8, 3) + Chunk("PLTE", std::string(6, '\0')) +
                          Chunk("IDAT", Compressed(std::string(2 * 3, '\0'))))));
    EXPECT_FALSE(IsDamagedPng(AsBytes(std::string("GIF89a and whatever follows"))));
}

}  // namespace
}  // namespace PDF::DOM::Tools
