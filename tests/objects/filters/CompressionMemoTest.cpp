/*
 * Checks that a memo for compressed content returns the same bytes as zlib at its highest level,
 * whether it compresses or answers from what it keeps. The count of kept bytes shows which texts
 * were stored: short ones are not, long ones are stored once, and nothing is added beyond the
 * total. The expected bytes come from calling zlib directly.
 */
#include "objects/filters/CompressionMemo.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace PDF::DOM::Tools {
namespace {

/// Content text of about `size` bytes; `variant` changes one number in its middle.
Bytes ContentText(size_t size, int variant = 0) {
    std::string text;
    // Stops at the end of a line, so the text can be a few bytes longer than asked.
    for (int line = 0; text.size() < size; ++line) {
        const int number = line == 1000 ? variant : line % 97;
        text += std::to_string(number) + " 0 m " + std::to_string(line % 13) + " 7 l S\n";
    }
    return {text.begin(), text.end()};
}

/// What zlib itself makes of `text` at its highest level.
Bytes Zlib(const Bytes& text) {
    // Holds the upper limit on the way in and the real length on the way out, to which the buffer
    // is then cut.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, text.data(), static_cast<uLong>(text.size()), Z_BEST_COMPRESSION), Z_OK);
    out.resize(size);
    return out;
}

TEST(CompressionMemo, GivesZlibsBytesAndKeepsEachLongTextOnce) {
    CompressionMemo memo;
    const Bytes small = ContentText(CompressionMemo::kSmallestKept / 2);
    const Bytes first = ContentText(CompressionMemo::kSmallestKept * 3);
    // The same length, one number apart.
    const Bytes second = ContentText(CompressionMemo::kSmallestKept * 3, 1);
    ASSERT_EQ(first.size(), second.size());

    // Half the smallest kept size is compressed as usual but leaves the count at zero.
    EXPECT_EQ(memo.Compress(small), Zlib(small));
    EXPECT_EQ(memo.GetKeptBytes(), 0u);
    EXPECT_EQ(memo.Compress(first), Zlib(first));
    const size_t keptForFirst = memo.GetKeptBytes();
    // A kept text costs its own length plus that of its compressed form.
    EXPECT_EQ(keptForFirst, first.size() + Zlib(first).size());
    EXPECT_EQ(memo.Compress(second), Zlib(second));
    // Both texts come a second time: each must get its own bytes although the lengths agree, and
    // the count must not rise.
    EXPECT_EQ(memo.Compress(first), Zlib(first));
    EXPECT_EQ(memo.Compress(second), Zlib(second));
    EXPECT_EQ(memo.GetKeptBytes(), keptForFirst + second.size() + Zlib(second).size());
    // Empty input gives no value, not the short stream that zlib writes for nothing.
    EXPECT_EQ(memo.Compress({}), std::nullopt);
}

TEST(CompressionMemo, StopsKeepingAtItsTotalAndStillCompresses) {
    const Bytes first = ContentText(CompressionMemo::kSmallestKept * 2);
    const Bytes second = ContentText(CompressionMemo::kSmallestKept * 2, 1);
    // The total is just enough for the first text and its result, so the second finds no room.
    CompressionMemo memo(first.size() + Zlib(first).size());
    EXPECT_EQ(memo.Compress(first), Zlib(first));
    EXPECT_EQ(memo.Compress(second), Zlib(second));
    EXPECT_EQ(memo.Compress(second), Zlib(second));
    EXPECT_EQ(memo.GetKeptBytes(), first.size() + Zlib(first).size());
}

}  // namespace
}  // namespace PDF::DOM::Tools
