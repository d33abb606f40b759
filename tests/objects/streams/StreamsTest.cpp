/*
 * Exercises three stream kinds: one in memory, one that can move its data to a temporary file, and
 * one wrapped around a host's COM stream. The memory stream is driven through both its COM calls
 * and its native ones, which work on one shared position. The other tests ask whether moving or
 * measuring the data disturbs that position. ReadAll fetches the content from offset 0 wherever
 * the position stands.
 */
#include <gtest/gtest.h>
#include <shlwapi.h>

#include "objects/streams/ComStream.h"
#include "objects/streams/FileMemoryStream.h"
#include "objects/streams/MemoryStream.h"

namespace PDF::DOM::Tools {
namespace {

using namespace std::string_view_literals;

LARGE_INTEGER Offset(LONGLONG value) {
    LARGE_INTEGER offset;
    offset.QuadPart = value;
    return offset;
}

// Shrinks the text to the count that ReadAt returns, so a short read shows up as a shorter string
// and not as trailing zeros.
std::string ReadAll(Stream& stream) {
    std::string text(static_cast<size_t>(stream.GetSize()), '\0');
    text.resize(stream.ReadAt(0, {reinterpret_cast<uint8_t*>(text.data()), text.size()}));
    return text;
}

TEST(MemoryStream, SeeksWithTheLowBitsAndReadsNothingPastTheEnd) {
    CMemoryStream stream;
    ULONG written = 7;
    // A null source and a zero count both succeed without touching `written`, so the 7 set above
    // survives both calls.
    EXPECT_EQ(stream.Write(nullptr, 4, &written), S_OK);
    EXPECT_EQ(stream.Write("abcdefgh", 0, &written), S_OK);
    EXPECT_EQ(written, 7u);
    stream.WriteBytes(AsBytes("abcdefgh"sv));

    ULARGE_INTEGER position{};
    // The eight bytes just written leave the position at 8, and 8 - 5 = 3.
    EXPECT_EQ(stream.Seek(Offset(-5), STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 3u);
    // 3 is none of the STREAM_SEEK origins (0 to 2); the call still succeeds and leaves the
    // position where it was.
    EXPECT_EQ(stream.Seek(Offset(1), 3, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 3u);

    char buffer[8] = {};
    ULONG read = 0;
    // Only five bytes follow position 3. The short read returns S_OK, so callers must look at
    // `read` to learn how much arrived.
    EXPECT_EQ(stream.Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(std::string_view(buffer, read), "defgh");
    // Seeking past the end is allowed: 8 + 2 = 10, from where a read succeeds with zero bytes.
    EXPECT_EQ(stream.Seek(Offset(2), STREAM_SEEK_END, nullptr), S_OK);
    EXPECT_EQ(stream.Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(read, 0u);

    // A write beyond the end leaves a gap, which reads as something.
    stream.WriteBytes(AsBytes("ij"sv));
    // The two bytes went to positions 10 and 11. The check below skips the first ten characters,
    // so the content of the gap stays unspecified.
    EXPECT_EQ(stream.GetSize(), 12u);
    EXPECT_EQ(ReadAll(stream).substr(10), "ij");

    ULARGE_INTEGER size;
    size.QuadPart = 4;
    EXPECT_EQ(stream.SetSize(size), S_OK);
    // SetSize rewinds to the start besides cutting the data to four bytes.
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_EQ(ReadAll(stream), "abcd");
}

TEST(MemoryStream, RefusesToChangeABorrowedBlock) {
    const std::string_view block = "borrowed";
    CMemoryStream stream(AsBytes(block));
    ULONG written = 3;
    EXPECT_EQ(stream.Write("x", 1, &written), E_NOTIMPL);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(stream.SetSize({}), E_NOTIMPL);
    EXPECT_EQ(ReadAll(stream), block);
}

TEST(FileMemoryStream, MovesToATemporaryFileFromTheThresholdOnAndKeepsItsPlace) {
    const std::string data = "0123456789";
    // Thresholds below, at and above the ten bytes of data: a size equal to the threshold already
    // moves to the file, so only 11 keeps it in memory.
    for (const uint64_t threshold : {uint64_t{0}, uint64_t{10}, uint64_t{11}}) {
        SCOPED_TRACE(threshold);
        CFileMemoryStream holder;
        holder.Attach(ToBytes(AsBytes(data)));
        holder.SetPosition(4);
        holder.MoveToTempFile(threshold);
        EXPECT_EQ(holder.IsInMemory(), threshold > data.size());
        EXPECT_EQ(holder.GetPosition(), 4u);
        EXPECT_EQ(ReadAll(holder), data);

        holder.SetPosition(6);
        // With threshold 11 the data never left memory, so this also covers loading what is
        // already loaded.
        EXPECT_EQ(AsText(holder.LoadIntoMemory()), data);
        EXPECT_TRUE(holder.IsInMemory());
        EXPECT_EQ(holder.GetPosition(), 6u);
    }
    CFileMemoryStream empty;
    // No data still meets a threshold of 0, as 0 is not less than 0.
    empty.MoveToTempFile(0);
    EXPECT_FALSE(empty.IsInMemory());
    EXPECT_EQ(empty.GetSize(), 0u);
}

TEST(FileMemoryStream, WritesGoWhereTheDataLives) {
    CFileMemoryStream holder;
    // The second argument sends the data to a temporary file at once.
    holder.Attach(ToBytes(AsBytes("abc"sv)), true);
    ASSERT_FALSE(holder.IsInMemory());
    holder.SetPosition(3);
    holder.WriteBytes(AsBytes("def"sv));
    EXPECT_FALSE(holder.IsInMemory());
    EXPECT_EQ(ReadAll(holder), "abcdef");
    // Attaching again replaces the data and, without the flag, returns the holder to memory.
    holder.Attach(ToBytes(AsBytes("new"sv)));
    EXPECT_TRUE(holder.IsInMemory());
    EXPECT_EQ(ReadAll(holder), "new");
}

TEST(ComStream, MeasuresTheHostStreamWithoutMovingIt) {
    constexpr std::string_view kData = "host data";
    ::IStream* const host = SHCreateMemStream(reinterpret_cast<const BYTE*>(kData.data()), kData.size());
    ASSERT_TRUE(host);
    {
        // The inner scope ends the wrapper before the test releases its own reference to the host
        // stream.
        CComStream stream(host);
        stream.SetPosition(5);
        EXPECT_EQ(stream.GetSize(), kData.size());
        EXPECT_EQ(stream.GetPosition(), 5u);
        EXPECT_EQ(ReadAll(stream), kData);
    }
    host->Release();
}

}  // namespace
}  // namespace PDF::DOM::Tools
