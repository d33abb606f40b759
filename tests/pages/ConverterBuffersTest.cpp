/*
 * Checks two conversions between Windows objects and plain memory: a COM stream read into a
 * buffer, and RGBA bytes turned into a GDI+ bitmap.
 */
#include <gtest/gtest.h>

#include <shlwapi.h>

#include "pages/ConverterBuffers.h"
#include "platform/Com.h"

namespace PDF {
namespace {

TEST(ConverterBuffers, StreamsAreReadWholeFromTheirStartWithZerosBehind) {
    const std::string_view text = "{\\rtf1 text}";
    const auto stream = Win::ComPtr<IStream>::Adopt(
        SHCreateMemStream(reinterpret_cast<const BYTE*>(text.data()), static_cast<UINT>(text.size())));
    ASSERT_TRUE(stream);
    // Moves the stream off its start, so a reader that doesn't rewind would lose the first five
    // bytes.
    stream->Seek({.QuadPart = 5}, STREAM_SEEK_SET, nullptr);
    size_t size = 0;
    const Bytes buffer = ReadStreamToBuffer(*stream, size);
    EXPECT_EQ(size, text.size());
    // The buffer is three bytes longer than `size` reports; callers must take the text's length
    // from `size`.
    ASSERT_EQ(buffer.size(), text.size() + 3);
    EXPECT_EQ(AsText(ByteSpan(buffer).first(size)), text);
    // The OR is zero only if each of the three bytes is.
    EXPECT_EQ(buffer[size] | buffer[size + 1] | buffer[size + 2], 0);
}

TEST(ConverterBuffers, RgbaPixelsBecomeArgb) {
    // Two pixels in the byte order R, G, B, A. Alpha comes last here but is the top byte of a GDI+
    // colour, so FF 80 00 FF reads back as 0xFFFF8000.
    const uint8_t pixels[] = {0xFF, 0x80, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x40};
    const auto bitmap = CreateBitmapFromRGBA(1, pixels, 2);
    ASSERT_TRUE(bitmap);
    Gdiplus::Color color;
    bitmap->GetPixel(0, 0, &color);
    EXPECT_EQ(color.GetValue(), 0xFFFF8000U);
    bitmap->GetPixel(1, 0, &color);
    EXPECT_EQ(color.GetValue(), 0x400000FFU);
    EXPECT_FALSE(CreateBitmapFromRGBA(2, pixels, 2)) << "fewer pixels than rows";
}

}  // namespace
}  // namespace PDF
