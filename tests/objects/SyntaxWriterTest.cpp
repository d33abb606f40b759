/*
 * Checks the functions that turn PDF values into syntax by comparing their output with exact text.
 * Each case writes into a BufferOutput of its own, so nothing carries over from one case to the
 * next. Numbers and references bring a leading space with them, while names and strings start with
 * their own delimiter, so tokens can follow one another without further separators. One test sends
 * the written text back through the parser and compares the values instead of the syntax.
 */
#include "objects/SyntaxWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "support/SyntaxFixtures.h"

namespace PDF {
namespace {

using namespace Testing;
using namespace std::string_view_literals;

// Copies the text into a string because the buffer ends with the call. The leading space of the
// number stays in the result.
std::string NumberSyntax(double value, TrailingPoint point = TrailingPoint::Drop) {
    BufferOutput output;
    WriteNumber(output, value, point);
    return std::string(output.GetText());
}

TEST(SyntaxWriter, WritesNumbersCompactly) {
    // A fraction drops the zero before its point, a value that rounds to nothing drops its sign
    // too, and NaN and infinity become 0 because PDF syntax has no token for them.
    const std::pair<double, std::string_view> cases[] = {
        {0, " 0"},           {-0.0, " 0"},
        {612, " 612"},       {-2.5, " -2.5"},
        {-0.25, " -.25"},    {1.0 / 3, " .333333"},
        {0.1, " .1"},        {0.0123456789, " .0123457"},
        {2e-7, " .0000002"}, {1e-7, " 0"},
        {-1e-9, " 0"},       {1234.5678, " 1234.5678"},
        {0.9999999, " 1"},   {1e20, " 100000000000000000000"},
        {NAN, " 0"},         {-INFINITY, " 0"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(NumberSyntax(value), text);
    }
    // Integers take a shorter way below the largest that a double holds exactly, and the way of reals from it on.
    const std::pair<double, std::string_view> integers[] = {
        {-7, " -7"},
        {9007199254740991.0, " 9007199254740991"},
        {-9007199254740992.0, " -9007199254740992"},
        {9007199254740992.0, " 9007199254740992"},
        {-9007199254740994.0, " -9007199254740994"},
    };
    // The values lie around 2 to the power of 53, which is 9007199254740992. Beyond it doubles are
    // two apart, so 9007199254740994 is the next one there is.
    for (const auto& [value, text] : integers) {
        EXPECT_EQ(NumberSyntax(value), text);
    }
    // Keep leaves the point on a whole number, but plain zero stays without one.
    EXPECT_EQ(NumberSyntax(100, TrailingPoint::Keep), " 100.");
    EXPECT_EQ(NumberSyntax(1.5, TrailingPoint::Keep), " 1.5");
    EXPECT_EQ(NumberSyntax(0, TrailingPoint::Keep), " 0");
}

TEST(SyntaxWriter, EscapesNamesAndStrings) {
    BufferOutput output;
    // The view literal carries its zero byte along, and the name ends there: "cut" does not appear
    // in the output. The literal string escapes parentheses, backslashes and line ends but passes
    // the byte 80 through raw.
    WriteName(output, "a b#\xE9\x01\x0B\x7F{\0cut"sv);
    WriteLiteralString(output, "a(b\r\n\\\x80");
    WriteHexString(output, "\x01\xAB");
    EXPECT_EQ(output.GetText(), "/a#20b#23#E9#01#0B#7F#7B(a\\(b\\r\\n\\\\\x80)<01AB>");
}

std::string Repeated(std::string_view piece, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Tokens are gathered in pieces, so escapes must come out whole wherever a piece ends.
TEST(SyntaxWriter, EscapesLongTokensWhole) {
    for (const size_t count : {1, 63, 64, 65, 127, 128, 129, 1000}) {
        BufferOutput output;
        WriteName(output, Repeated("a b", count));
        WriteLiteralString(output, Repeated("x(\r\n", count));
        WriteHexString(output, Repeated("\x01\xAB", count));
        // The largest 32-bit number must not turn negative on its way through the formatting.
        WriteReference(output, 4294967295u, 65535);
        EXPECT_EQ(output.GetText(), "/" + Repeated("a#20b", count) + "(" + Repeated("x\\(\\r\\n", count) + ")<" +
                                        Repeated("01AB", count) + "> 4294967295 65535 R")
            << count;
    }
}

TEST(SyntaxWriter, EveryByteSurvivesWritingAndParsing) {
    std::string bytes(256, '\0');
    std::iota(bytes.begin(), bytes.end(), '\0');
    BufferOutput output;
    // The bracket makes one array of the three tokens, so a single parse returns them all. It is
    // not closed; the parser ends the array with the text.
    output.Put("[");
    // The zero byte is left out for the name only, since a name ends at it. Both string forms
    // carry all 256 bytes.
    WriteName(output, bytes.substr(1));
    WriteLiteralString(output, bytes);
    WriteHexString(output, bytes);

    const ObjectPtr parsed = ParseValue(output.GetText());
    const Array& array = *ValueAs<Array>(parsed.get());
    ASSERT_EQ(array.GetCount(), 3u);
    EXPECT_EQ(ValueAs<Name>(array.Get(0))->GetValue(), bytes.substr(1));
    EXPECT_EQ(ValueAs<String>(array.Get(1))->GetValue(), bytes);
    EXPECT_EQ(ValueAs<String>(array.Get(2))->GetValue(), bytes);
}

TEST(SyntaxWriter, FormatsLinesOfAnyLength) {
    for (const int width : {10, 127, 128, 1000}) {
        BufferOutput output;
        // The number has ten digits, so width 10 adds no zeros and width 128 adds 118.
        output.WriteFormat("%0*llu", width, 5'000'000'000ull);
        EXPECT_EQ(output.GetText(), std::string(static_cast<size_t>(width) - 10, '0') + "5000000000");
    }
}

}  // namespace
}  // namespace PDF
