/*
 * Reads PDF syntax with the parser and its tokenizer and compares two things: the value written
 * back as text and the bytes left unread. One table of inputs serves two runs, one from memory and
 * one through a source whose first window ends at successive places inside the input. The source
 * counts its reads, so other tests bound how often the tokenizer goes back to it while it looks
 * ahead, jumps and returns. NamedReferenceFactory makes a reference visible in the text: 12 3 R is
 * written back as /R12.3.
 */
#include "objects/Parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Limits.h"
#include "support/SyntaxFixtures.h"

namespace PDF {
namespace {

using namespace Testing;
using namespace std::string_view_literals;

// One input with what has to come of it, shared by the tests in memory and through a window.
struct Case {
    std::string_view input;
    /// The value written back; empty for no value.
    std::string_view value;
    // What is left after the value; the default says that the whole input was used up.
    std::string_view rest = {};
};

// Strings and names show the edge cases best. In \7779 the octal escape 777 is 511, of which the
// byte FF is kept, and the 9 stands for itself. An odd last hex digit is filled with 0, so 413
// gives 41 and 30, the text A0. A # without two hex digits after it is an ordinary character and
// is written back as #23. Object number 0 makes no reference: 0 0 R gives the number 0 and leaves
// the rest.
constexpr Case kCases[] = {
    {"", ""},
    {" % comment\r\n%\r\t\f\0 17 "sv, " 17"},
    {"+.50x", " .5", "x"},
    {"--5", " 0", "-5"},
    {"1.2.3", " 1.2", ".3"},
    {"0000000000000000000000000012.5000000000000000000000000001/", " 12.5", "/"},
    {"12 0 R/", "/R12.0", "/"},
    {"12%c\n 3\rRG", "/R12.3", "G"},
    {"12 0 obj", " 12", "0 obj"},
    {"-12 0 R", " -12", " 0 R"},
    {"12.0 0 R", " 12", " 0 R"},
    {"12 0.0 R", " 12", "0.0 R"},
    {"0 0 R", " 0", "0 R"},
    {"true]", " true", "]"},
    {"trash", " true", "h"},
    {"fa", " false"},
    {"null", " null"},
    {"n f", "", "n f"},
    {"endobj", "", "endobj"},
    {">>", "", ">>"},
    {"] x", "", " x"},
    {"/ /B", "/", " /B"},
    {"/A#20B#e9(", "/A#20B#E9", "("},
    {"/A#2 x", "/A#232", " x"},
    {"/A# B", "/A#23#20B"},
    {"/#4G%", "/#234G", "%"},
    {"/A#", "/A#23"},
    {"()x", "()", "x"},
    {"(a(b)c))", R"((a\(b\)c))", ")"},
    {R"((a\053b\7779\1x\8))",
     "(a+b\xFF"
     "9\x01x8)"},
    {R"((\n\r\t\b\f\(\\\q))", "(\\n\\r\t\b\f\\(\\\\q)"},
    {"(a\\\nb\\\r\nc\\\rd)", "(abcd)"},
    {"(a\r\nb\rc\nd\0)"sv, "(a\\nb\\nc\\nd\0)"sv},
    {"(abc\\", "(abc)"},
    {"<48 65 6c6C6F>>", "(Hello)", ">"},
    {"<413>", "(A0)"},
    {"<41%comment\n4\n2>", "(AB)"},
    {"<414x>", "(A@)", "x>"},
    {"<", ""},
    {"[1 2 3 0 R[/A]()]x", "[ 1 2/R3.0[/A]()]", "x"},
    {"[1 2", "[ 1 2]"},
    {"[1 Tj 2]", "[ 1]", "Tj 2]"},
    {"<< /K1 1 /K1 2 >> x", "<</K1 2>>", "x"},
    {"<</A null/B<</C[]>>>>", "<</A null/B<</C[]>>>>"},
    {"<</A 1/B 2 endobj", "<</A 1/B 2>>", "dobj"},
    {"<</A 1/B>>x", "<</A 1>>", "x"},
    {"<</A 1>>\nstream", "", "stream"},
};

// Checks the position as well as the value, since the next read starts where this one stopped. A
// rest longer than the 100 bytes peeked at could not match, so the inputs in the table must stay
// short.
void Check(Parser& parser, const Case& expected) {
    NamedReferenceFactory factory;
    EXPECT_EQ(ToSyntax(parser.ParseObject(factory).get()), expected.value) << expected.input;
    EXPECT_EQ(parser.PeekBytes(100), expected.rest) << expected.input;
}

TEST(Parser, ReadsSoundAndDamagedSyntax) {
    for (const Case& expected : kCases) {
        Parser parser(AsBytes(expected.input));
        Check(parser, expected);
    }
}

TEST(Parser, ReadsTheSameWhereverTheWindowEnds) {
    for (const Case& expected : kCases) {
        // The count is how many bytes of the input fall in the first window, from none to all of
        // them. With 12 0 R/ and a count of 4 the window ends before the R, so the look-ahead for
        // a reference has to cross into the next one. An input must not be longer than the first
        // window, or the unsigned subtraction wraps.
        for (size_t inside = 0; inside <= expected.input.size(); ++inside) {
            PaddedSource source(PaddedSource::kFirstWindow - inside, expected.input);
            Parser parser(source);
            Check(parser, expected);
        }
    }
}

// Without a reference the 12 and the 0 stay numbers, and the R is then an operator, which ends the
// array before the 5.
TEST(Parser, LeavesReferencesAloneForAFactoryThatTakesNone) {
    EXPECT_EQ(ToSyntax(ParseValue("[12 0 R 5]").get()), "[ 12 0]");
}

// The comparison is exact, so a result off by one last bit fails. 4294967296 is 2 to the 32nd, one
// more than 32 bits hold, and a lone point reads as 0.
TEST(Parser, GivesTheNearestDouble) {
    const std::pair<std::string_view, double> cases[] = {
        {"0.1", 0.1}, {"595.276", 595.276}, {"-.000001", -1e-6}, {"4294967296", 4294967296.0}, {".", 0}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(Tokenizer(AsBytes(text)).ReadNumberToken(), value) << text;
    }
}

TEST(Parser, CutsNestingOffAtTheLimit) {
    // Arrays down to the limit are kept, the innermost empty, and the deeper ones are dropped.
    // Unlimited recursion over a million brackets would exhaust the stack.
    const std::string kept = std::string(limits::kObjectDepth, '[') + std::string(limits::kObjectDepth, ']');
    EXPECT_EQ(ToSyntax(ParseValue(std::string(1'000'000, '[')).get()), kept);

    std::string dictionaries;
    for (int level = 0; level < 100'000; ++level) {
        dictionaries += "<</A";
    }
    // Asks just that a value comes back, not how deep it is.
    EXPECT_TRUE(ParseValue(dictionaries));
}

// Any of the numbers could start a reference, so the parser has to look at the two tokens after
// it. Going back to the source for that would take thousands of reads for these 20,001 bytes; the
// bound is 30.
TEST(Parser, LooksAheadForReferencesWithoutReadingAgain) {
    std::string numbers = "[";
    for (int index = 0; index < 5000; ++index) {
        numbers += "123 ";
    }
    PaddedSource source(0, numbers);
    NamedReferenceFactory factory;
    const ObjectPtr array = Parser(source).ParseObject(factory);
    EXPECT_EQ(ValueAs<Array>(array.get())->GetCount(), 5000u);
    EXPECT_LT(source.GetReadCount(), 30u);
}

TEST(Tokenizer, ObjectsReadInTurnBetweenJumpsElsewhereAreReadOnce) {
    // As the object loader does: it goes to an object, reads it and puts the position back where it was.
    std::string text;
    std::vector<uint64_t> offsets;
    for (int number = 1; number <= 2000; ++number) {
        offsets.push_back(text.size());
        // Object 1 holds 3, object 2 holds 6 and so on, so a read at the wrong offset shows as a
        // wrong number.
        text += std::to_string(number) + " 0 obj " + std::to_string(number * 3) + " endobj\n";
    }
    const uint64_t elsewhere = text.size();
    text += "xref";
    PaddedSource source(0, text);
    Tokenizer tokens(source);
    for (size_t index = 0; index < offsets.size(); ++index) {
        tokens.SetPosition(offsets[index]);
        tokens.SkipPastObjKeyword();
        ASSERT_EQ(tokens.ReadNumberToken(), static_cast<double>(3 * (index + 1)));
        // The jump to the end and back must not throw away what was read, or 2,000 objects would
        // cost thousands of reads.
        tokens.SetPosition(elsewhere);
    }
    EXPECT_EQ(tokens.ReadKeyword(), "xref");
    EXPECT_LT(source.GetReadCount(), 30u);
}

TEST(Tokenizer, GoesOnGrowingItsWindowOverTheStreamDataThatItJumps) {
    // As an open does: it reads each object up to its stream's data and jumps over the data to the next object.
    constexpr size_t kData = 1500;
    std::string text;
    for (int number = 1; number <= 500; ++number) {
        text += std::to_string(number) + " 0 obj << /Length 1500 >> stream\n" + std::string(kData, 'x') +
                "\nendstream endobj\n";
    }
    PaddedSource source(0, text);
    Tokenizer tokens(source);
    for (int number = 1; number <= 500; ++number) {
        tokens.SkipPastObjKeyword();
        ASSERT_TRUE(tokens.FindKeyword("stream"));
        // The search stops right behind the keyword, so one more byte, the line feed, lies before
        // the data.
        tokens.SetPosition(tokens.GetPosition() + 1 + kData);
        tokens.SkipBlanks();
        ASSERT_EQ(tokens.ReadKeyword(), "endstream") << number;
    }
    // Windows of up to 64 KB over some 780 KB; a window that fell back to 2 KB at each jump took about one read an
    // object.
    EXPECT_LT(source.GetReadCount(), 60u);
}

TEST(Tokenizer, FindsItsWayThroughAFileWhereverTheWindowEnds) {
    constexpr std::string_view kText = "% no\n7 0 obj line\r\nword%c\ntratrailer Do(DATA";
    for (size_t inside = 0; inside <= kText.size(); ++inside) {
        const size_t start = PaddedSource::kFirstWindow - inside;
        PaddedSource source(start, kText);
        Tokenizer tokens(source);
        tokens.SkipPastObjKeyword();
        // A failed match must not move the position: the next line matches the same blank and l
        // again.
        EXPECT_FALSE(tokens.MatchBytes(" lime"));
        EXPECT_TRUE(tokens.MatchBytes(" l"));
        tokens.SkipToEndOfLine();
        EXPECT_EQ(tokens.Peek(), 'w');
        // A comment counts as whitespace here, so the skip over the word stops at the percent
        // sign.
        tokens.SkipToWhitespace();
        EXPECT_EQ(tokens.Peek(), '%');
        // The text has tratrailer: after the first tra the search has to start anew at the second
        // t.
        EXPECT_TRUE(tokens.FindKeyword("trailer"));
        EXPECT_FALSE(tokens.ReadNumberToken());
        EXPECT_EQ(tokens.ReadKeyword(), "Do");

        Bytes data(10);
        // Ten bytes are asked for and six are left, so the count returned cuts the buffer to what
        // was read.
        data.resize(tokens.ReadBytes(data));
        EXPECT_EQ(AsText(data), "(DATA");
        tokens.SetPosition(start);
        // A search that finds nothing ends at the end of the source, not where it began.
        EXPECT_FALSE(tokens.FindKeyword("endobj"));
        EXPECT_EQ(tokens.GetPosition(), start + kText.size());
    }
}

TEST(Tokenizer, ComesBackFromBeyondTheEnd) {
    constexpr uint64_t kFar = uint64_t{1} << 40;
    PaddedSource source(0, "abc");
    Tokenizer windowed(source);
    Tokenizer inMemory(AsBytes("abc"));
    for (Tokenizer* const tokens : {&windowed, &inMemory}) {
        // The position is kept as given, not cut to the end. From 2 to the 40th plus 1, moving
        // back by 2 to the 40th gives 1, where bc starts; a position cut to 3 would go below zero.
        tokens->SetPosition(kFar + 1);
        EXPECT_TRUE(tokens->AtEnd());
        tokens->MoveBy(-static_cast<int64_t>(kFar));
        EXPECT_EQ(tokens->ReadKeyword(), "bc");
    }
}

}  // namespace
}  // namespace PDF
