/*
 * Pins down the base helpers at the edges of their ranges: flags, checked arithmetic, byte
 * reading, nesting limits, matrices, number and line text, copying and time tallies. Out-of-range
 * input has two outcomes here: the checked functions and the reader throw DataError, while the
 * saturating casts clamp and turn NaN into 0. Several tests send a row of cases through one object
 * or buffer, so the order of the cases matters where that object keeps state.
 */
#include <gtest/gtest.h>
#include <mvpdf/Flags.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/ByteReader.h"
#include "base/Checked.h"
#include "base/Geometry.h"
#include "base/MatrixInverter.h"
#include "base/NestingGuard.h"
#include "base/NumberFormat.h"
#include "base/ShortCopy.h"
#include "base/Strings.h"
#include "base/WorkTally.h"

namespace PDF {
namespace {

// The largest size, from which adding 1 or doubling wraps around.
constexpr size_t kHuge = std::numeric_limits<size_t>::max();

enum class Bits : unsigned { A = 1, B = 2, C = 4 };
MVPDF_FLAGS(Bits);

// A and C make 5. Has asks for both bits of A and B, 3, but 5 & 3 is 1, so it is false while
// HasAny is true. Adding B gives 7 and taking A away leaves 6, which is B and C.
TEST(Flags, HasWantsEveryBitAndHasAnyOne) {
    const Bits flags = Bits::A | Bits::C;
    EXPECT_TRUE(Has(flags, Bits::A | Bits::C));
    EXPECT_FALSE(Has(flags, Bits::A | Bits::B));
    EXPECT_TRUE(HasAny(flags, Bits::A | Bits::B));
    EXPECT_FALSE(HasAny(flags, Bits::B));
    Bits changed = flags;
    changed |= Bits::B;
    changed &= ~Bits::A;
    EXPECT_EQ(changed, Bits::B | Bits::C);
}

TEST(Checked, RefusesWhatDoesNotFitASize) {
    EXPECT_EQ(CheckedMul(3, 4u, int64_t{5}), 60u);
    EXPECT_EQ(CheckedMul(kHuge, 0), 0u);
    // kHuge / 2 + 1 is 2^63 on a 64-bit platform, and doubled it would wrap to 0, a size that
    // looks harmless.
    EXPECT_THROW(CheckedMul(kHuge / 2 + 1, 2), DataError);
    // The product, 1, would fit, but a negative factor is refused by itself.
    EXPECT_THROW(CheckedMul(-1, -1), DataError);
    EXPECT_THROW(CheckedAdd(kHuge, 1), DataError);
    EXPECT_THROW(CheckedCast<uint8_t>(256), DataError);
}

TEST(Checked, SaturatesRealsAtTheEndsOfTheRange) {
    EXPECT_EQ(SaturatedCast<int32_t>(1e30), INT32_MAX);
    // This is 2^63, one above INT64_MAX. A double cannot hold INT64_MAX itself, so a comparison
    // with the limit converted to double has to count equality as too large.
    EXPECT_EQ(SaturatedCast<int64_t>(9223372036854775808.0), INT64_MAX);
    EXPECT_EQ(SaturatedCast<int32_t>(-1e30), INT32_MIN);
    EXPECT_EQ(SaturatedCast<uint8_t>(-3), 0);
    EXPECT_EQ(SaturatedCast<int32_t>(std::nan("")), 0);
    // Halves round away from zero, so -2.5 becomes -3 and not -2.
    EXPECT_EQ(SaturatedRound<int32_t>(-2.5), -3);
}

// Fractions are cut towards zero on both sides of 2^31 and 2^32, where a conversion by way of 32
// bits would lose the high part. -9.3e18 lies below -2^63, about -9.22e18, and saturates.
TEST(Checked, TruncatesTo64BitsOnBothSidesOfThe32BitRange) {
    const struct {
        double value;
        int64_t expected;
    } cases[] = {
        {2147483647.9, 2147483647},   {2147483648.0, 2147483648},
        {4294967301.5, 4294967301},   {-2147483648.9, -2147483648},
        {-2147483649.0, -2147483649}, {-0.9, 0},
        {-9.3e18, INT64_MIN},         {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaturatedCast<int64_t>(c.value), c.expected) << c.value;
    }
}

TEST(ByteReader, ReadsBothByteOrdersAndNeverLeavesItsData) {
    const Bytes data{0xFF, 0xFE, 0x01, 0x02, 0x03};
    ByteReader reader(data);
    // FF FE read high byte first is 0xFFFE, or -2 as a signed value. The next read takes 01 02 low
    // byte first, which gives 0x0201.
    EXPECT_EQ(reader.I16(), -2);
    EXPECT_EQ(reader.Read<uint16_t>(), 0x0201);
    // One byte is left, too few for U16. The refused reads must not move the position, since the
    // last line still expects that byte, 3.
    EXPECT_THROW(reader.U16(), DataError);
    // Offset plus length wraps around to 1, so a bounds check that adds the two would let this
    // pass.
    EXPECT_THROW(reader.Slice(2, kHuge), DataError);
    EXPECT_THROW(reader.ReadArray<uint32_t>(kHuge / 2), DataError);
    EXPECT_EQ(reader.U8(), 3);
}

TEST(NestingGuard, StopsCyclesAndDepth) {
    NestingStack inProgress;
    const int objects[3] = {};
    // The limit is two objects in progress. A refused guard must leave the stack as it was: had
    // the second guard on objects[0] removed the outer entry, objects[2] would find room below and
    // be accepted.
    const NestingGuard outer(inProgress, &objects[0], 2);
    EXPECT_FALSE(NestingGuard(inProgress, &objects[0], 2));
    {
        const NestingGuard inner(inProgress, &objects[1], 2);
        EXPECT_TRUE(inner);
        EXPECT_FALSE(NestingGuard(inProgress, &objects[2], 2));
    }
    // The inner guard gave its place back at the end of its scope, so a second object fits again.
    EXPECT_TRUE(NestingGuard(inProgress, &objects[2], 2));
}

TEST(Matrix, AppliesItsLeftFactorFirstAndInverts) {
    const Matrix matrix = Matrix::Rotation(90) * Matrix::Translation(10, 0);
    // The rotation takes (1, 0) to (0, 1), and the translation then moves it to (10, 1). In the
    // other order the result would be (0, 11).
    EXPECT_EQ(matrix.Apply(Point{1, 0}), (Point{10, 1}));
    // The rotated corners span x from -3 to 0 and y from 0 to 2. Adding 10 to x gives 7 to 10,
    // with the edges again in ascending order.
    EXPECT_EQ(matrix.Apply(Rect{0, 0, 2, 3}), (Rect{7, 0, 10, 2}));
    EXPECT_TRUE((matrix * *matrix.Inverted()).IsIdentity());
    // A scale of 0 makes the determinant 0, so there is no inverse.
    EXPECT_FALSE(Matrix::Scaling(1, 0).Inverted());
}

TEST(MatrixInverter, DividesAnewWheneverTheLinearPartChangesByABit) {
    struct Case {
        Matrix matrix;
        std::optional<Matrix> inverse;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {{2, 0, 0, 4, 10, 20}, Matrix{0.5, 0, 0, 0.25, -5, -5}},
        {{2, 0, 0, 4, -2, 8}, Matrix{0.5, 0, 0, 0.25, 1, -2}},
        {{2, 0, 0, 4, infinity, 0}, std::nullopt},
        // The same part but for the sign of a zero, whose inverse has the other sign.
        {{2, -0.0, 0, 4, 0, 0}, Matrix{0.5, 0, 0, 0.25, 0, 0}},
        {{1, 0, 0, 0, 3, 3}, std::nullopt},
        {{0, 1, -1, 0, 3, 0}, Matrix{0, -1, 1, 0, 0, 3}},
    };
    // One inverter takes the cases in order, so that anything it keeps from one matrix meets the
    // next. The second case shares its linear part with the first but has another translation:
    // -(-2) / 2 is 1 and -8 / 4 is -2.
    MatrixInverter inverter;
    for (const auto& [matrix, inverse] : cases) {
        const std::optional<Matrix> found = inverter.Invert(matrix);
        ASSERT_EQ(found.has_value(), inverse.has_value()) << matrix.e;
        if (!found) continue;
        // Equality takes 0 and -0 for the same value, so this line alone would miss a wrong sign
        // of zero; the sign bit is compared below.
        EXPECT_EQ(*found, *inverse) << matrix.e;
        // The inverse's b has the other sign, a zero's too.
        EXPECT_NE(std::signbit(found->b), std::signbit(matrix.b)) << matrix.e;
    }
}

TEST(MatrixInverter, GivesTheQuotientsOfDivisionToTheBit) {
    // Determinants of 1, 1/4, 2^-1000, 2^1000 and 3; translations that make the last column tiny, huge or inexact.
    const double tiny = std::ldexp(1.0, -500);
    const double huge = std::ldexp(1.0, 500);
    const Matrix cases[] = {
        {1, 0, 0, 1, 72.3, -740.1},      {0.5, 0, 0, 0.5, 1e-310, 3.3},   {tiny, 0, 0, tiny, 1e300, 1e-300},
        {huge, 0, 0, huge, 1e-300, 7.7}, {0, 2, -0.5, 0, -1e-320, 1e308}, {3, 0, 0, 1, 2.1, 0.7},
    };
    // Comparing bits tells 0 from -0 and shows a difference in the last place.
    const auto bits = [](double value) { return std::bit_cast<uint64_t>(value); };
    MatrixInverter inverter;
    for (const Matrix& m : cases) {
        // The expected values divide by the determinant. Multiplying by its reciprocal rounds once
        // more, and for a determinant of 3 this can change the last bit.
        const double determinant = m.a * m.d - m.b * m.c;
        const std::optional<Matrix> found = inverter.Invert(m);
        ASSERT_TRUE(found) << m.a;
        EXPECT_EQ(bits(found->e), bits((m.c * m.f - m.d * m.e) / determinant)) << m.a;
        EXPECT_EQ(bits(found->f), bits((m.b * m.e - m.a * m.f) / determinant)) << m.a;
    }
}

TEST(NumberFormat, WritesPlainDecimals) {
    const std::pair<double, std::string_view> cases[] = {
        {100, "100"},      {-0.5, "-0.5"},      {0.1234567, "0.123457"},         {-1e-9, "0"},
        {9.9999999, "10"}, {std::nan(""), "0"}, {1e20, "100000000000000000000"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatReal(value), text);
    }
    // With no decimals, 99.6 rounds to 100, whose zeros belong to the integer and must stay.
    EXPECT_EQ(FormatReal(99.6, 0), "100");
    // The width counts digits and not the sign: three digits and a minus.
    EXPECT_EQ(FormatInteger(-7, 3), "-007");
    // The magnitude of INT64_MIN does not fit an int64_t, so it cannot be found by plain negation.
    EXPECT_EQ(FormatInteger(INT64_MIN), "-9223372036854775808");
}

TEST(NumberFormat, WritesIntegersOnBothSidesOfThe32BitRange) {
    const std::pair<int64_t, std::string_view> cases[] = {
        {0, "0"},
        {4294967295, "4294967295"},
        {4294967296, "4294967296"},
        {-4294967295, "-4294967295"},
        {-4294967296, "-4294967296"},
        {INT64_MAX, "9223372036854775807"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatInteger(value), text);
        // The longest 64-bit integer takes 20 characters, a sign and 19 digits, so 24 are enough.
        std::array<char, 24> buffer;
        EXPECT_EQ(IntegerDigits(value, buffer), text);
    }
    EXPECT_EQ(FormatInteger(4294967296, 12), "004294967296");
}

TEST(CopyBytes, CopiesEveryLengthExactly) {
    std::array<uint8_t, 40> source;
    for (size_t index = 0; index < source.size(); ++index) {
        // Values from 1 to 40, none of them 0, so a byte that was not copied shows against the
        // zeroed target.
        source[index] = static_cast<uint8_t>(index + 1);
    }
    for (size_t count = 0; count <= 33; ++count) {
        std::array<uint8_t, 40> target{};
        // Starting at index 1 leaves a byte in front and at least six behind as guards, which must
        // stay 0. A length of 0 must change nothing.
        CopyBytes(target.data() + 1, source.data(), count);
        for (size_t index = 0; index < target.size(); ++index) {
            const bool copied = index >= 1 && index <= count;
            EXPECT_EQ(target[index], copied ? source[index - 1] : 0) << count << " bytes, at " << index;
        }
    }
}

TEST(NumberFormat, ConsumesOneFiniteNumber) {
    std::string_view text = "+12.5pt";
    // The number is taken off the front of the view and the unit stays; a leading plus sign is
    // accepted.
    EXPECT_EQ(ConsumeReal(text), 12.5);
    EXPECT_EQ(text, "pt");
    text = "inf";
    EXPECT_FALSE(ConsumeReal(text));
}

// There is one line more than there are breaks, so a text that ends in a break has an empty last
// line and an empty text is one empty line. "\n\r" is two breaks, as the pair counts as one in the
// order CR LF alone.
TEST(LineEnds, CrLfIsOneBreakAndEveryLineIsKept) {
    using Lines = std::vector<std::wstring>;
    EXPECT_EQ(SplitLines(L"a\r\nb\rc\n\nd"), (Lines{L"a", L"b", L"c", L"", L"d"}));
    EXPECT_EQ(SplitLines(L"a\n"), (Lines{L"a", L""}));
    EXPECT_EQ(SplitLines(L""), (Lines{L""}));
    EXPECT_EQ(SplitLines(L"\n\r"), (Lines{L"", L"", L""}));
    EXPECT_EQ(NormaliseLineEnds(L"a\r\nb\rc\n\r\n"), L"a\nb\nc\n\n");
}

// The search must go on behind the text just put in: replacing "a" by "aa" would otherwise find
// its own result without end. An empty pattern matches nothing and leaves the text alone.
TEST(ReplaceAll, GoesOnBehindEachReplacement) {
    const struct {
        const wchar_t* text;
        const wchar_t* pattern;
        const wchar_t* replacement;
        const wchar_t* result;
    } cases[] = {
        {L"aa", L"a", L"aa", L"aaaa"}, {L"a\r\n\r\nb", L"\r\n", L"\n", L"a\n\nb"},
        {L"abc", L"", L"x", L"abc"},   {L"", L"a", L"b", L""},
        {L"abab", L"ab", L"", L""},
    };
    for (const auto& c : cases) {
        std::wstring text = c.text;
        ReplaceAll(text, c.pattern, c.replacement);
        EXPECT_EQ(text, c.result) << static_cast<int>(std::wstring_view(c.text).size());
    }
}

/// Spends `ticks` of the processor's time stamp.
void Spend(uint64_t ticks) {
    const uint64_t start = WorkTally::Now();
    // Spins instead of sleeping, and leaves once at least `ticks` have passed, so callers may rely
    // on a lower bound but not on an exact time.
    while (WorkTally::Now() - start < ticks) {
    }
}

TEST(WorkTally, CountsEachTickOnceAndOnlyWhileInstalled) {
    constexpr uint64_t kSpent = 1'000'000;
    WorkTally::Tally tally;
    uint64_t whole = 0;
    {
        const WorkTally::Scope begunBefore(WorkTally::Work::ImageDecoding);
        // Installed after the first scope has begun and before the nested ones, so the tally sees
        // one scope that it must leave out.
        WorkTally::Install(&tally);
        const uint64_t start = WorkTally::Now();
        {
            const WorkTally::Scope decoding(WorkTally::Work::ImageDecoding);
            const WorkTally::Scope library(WorkTally::Work::CodecLibraries);
            Spend(kSpent);
        }
        whole = WorkTally::Now() - start;
        // Spent while the early scope is still open but after `whole` was taken. Were these ticks
        // counted as decoding, the sum below would exceed `whole`.
        Spend(kSpent);
    }
    WorkTally::Install(nullptr);
    const uint64_t libraries = tally.ticks[static_cast<size_t>(WorkTally::Work::CodecLibraries)];
    const uint64_t decoding = tally.ticks[static_cast<size_t>(WorkTally::Work::ImageDecoding)];
    EXPECT_GE(libraries, kSpent);
    // Neither the library's ticks counted again in the decoding that holds them, nor those of a scope begun before
    // the tally.
    EXPECT_LE(decoding + libraries, whole);
}

}  // namespace
}  // namespace PDF
