#include "document/save/FileWriter.h"

#include <gtest/gtest.h>

#include "objects/streams/MemoryStream.h"

namespace Testing {
namespace {

using namespace PDF;
using DOM::Tools::CMemoryStream;

std::string Pattern(size_t size, char first) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>(first + i % 23);
    return text;
}

// Writes of every size, some that fill the buffer exactly, some that overrun what is left of it and some that are
// larger than it, come out whole and in order, and the offset counts them as they are made.
TEST(FileWriter, KeepsTheOrderAndOffsetOfWritesOfAnySize) {
    const size_t buffer = size_t{256} * 1024;
    const std::vector<size_t> sizes = {0, 1, buffer - 1, 1, 1, buffer, 3 * buffer + 5, 7, buffer - 7, 0, 100, buffer};
    CMemoryStream stream;
    std::string expected;
    {
        FileWriter file(stream);
        for (size_t i = 0; i < sizes.size(); ++i) {
            const std::string piece = Pattern(sizes[i], static_cast<char>('a' + i));
            file.Put(piece);
            expected += piece;
            EXPECT_EQ(file.GetOffset(), expected.size()) << i;
        }
        file.Patch(2, AsBytes(std::string_view("patched")));
        expected.replace(2, 7, "patched");
        file.Put("end");
        expected += "end";
        file.Flush();
    }
    EXPECT_TRUE(AsText(stream.GetBytes()) == expected);
}

}  // namespace
}  // namespace Testing
