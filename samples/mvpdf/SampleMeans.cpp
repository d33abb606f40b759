#include "SampleMeans.h"

#include <emmintrin.h>

#include <cstring>

namespace mvpdf {
namespace {

constexpr size_t kSampleBytes = 4;
constexpr size_t kBlock = sizeof(__m128i);
constexpr int kLargest = 0xFF;

/// The mean of `count` samples, rounded, is the sum with half the count added, times this, over 65,536: a
/// multiplication by a 16-bit number in place of a division.
constexpr uint32_t Reciprocal(int count) {
    return (65536 + static_cast<uint32_t>(count) - 1) / static_cast<uint32_t>(count);
}

constexpr bool ReciprocalIsExact(int count) {
    for (uint32_t sum = 0; sum <= uint32_t{kLargest} * static_cast<uint32_t>(count); ++sum) {
        const uint32_t rounded = sum + static_cast<uint32_t>(count) / 2;
        if ((rounded * Reciprocal(count)) >> 16 != rounded / static_cast<uint32_t>(count)) return false;
    }
    return true;
}

static_assert(ReciprocalIsExact(2 * 2) && ReciprocalIsExact(3 * 3));
static_assert(SampleMeans::kLargestFactor * SampleMeans::kLargestFactor * kLargest < 0x10000);

/// Red, green and blue of four samples or means, blue first, in twelve bytes.
void PutRgb(const uint8_t* bgra, uint8_t* rgb, size_t pixels) {
    size_t pixel = 0;
    // Four pixels at a time, in three words: each sample's bytes reversed are alpha, red, green and blue from the
    // top, so that it is red, green and blue from the bottom, once shifted down.
    for (; pixel + 4 <= pixels; pixel += 4, bgra += 4 * kSampleBytes, rgb += 12) {
        uint32_t sample[4];
        std::memcpy(sample, bgra, sizeof sample);
        const uint32_t first = __builtin_bswap32(sample[0]) >> 8;
        const uint32_t second = __builtin_bswap32(sample[1]) >> 8;
        const uint32_t third = __builtin_bswap32(sample[2]) >> 8;
        const uint32_t fourth = __builtin_bswap32(sample[3]) >> 8;
        const uint32_t words[3] = {first | second << 24, second >> 8 | third << 16, third >> 16 | fourth << 8};
        std::memcpy(rgb, words, sizeof words);
    }
    for (; pixel < pixels; ++pixel, bgra += kSampleBytes, rgb += 3) {
        rgb[0] = bgra[2];
        rgb[1] = bgra[1];
        rgb[2] = bgra[0];
    }
}

}  // namespace

SampleMeans::SampleMeans(int factor, size_t width)
    : m_factor(factor),
      m_width(width),
      m_columns(factor > 1 ? width * static_cast<size_t>(factor) * kSampleBytes : 0),
      m_means(factor > 1 ? width * kSampleBytes : 0) {}

void SampleMeans::MakeRow(const uint8_t* samples, ptrdiff_t stride, std::span<uint8_t> rgb) {
    if (m_factor == 1) {
        PutRgb(samples, rgb.data(), m_width);
        return;
    }
    AddColumns(samples, stride);
    TakeMeans();
    PutRgb(m_means.data(), rgb.data(), m_width);
}

void SampleMeans::AddColumns(const uint8_t* samples, ptrdiff_t stride) {
    const size_t bytes = m_columns.size();
    uint16_t* const columns = m_columns.data();
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + kBlock <= bytes; i += kBlock) {
        __m128i low = zero;
        __m128i high = zero;
        for (int line = 0; line < m_factor; ++line) {
            const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + line * stride + i));
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(row, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(row, zero));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + i), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + i + kBlock / 2), high);
    }
    for (; i < bytes; ++i) {
        uint16_t sum = 0;
        for (int line = 0; line < m_factor; ++line)
            sum = static_cast<uint16_t>(sum + samples[line * stride + static_cast<ptrdiff_t>(i)]);
        columns[i] = sum;
    }
}

void SampleMeans::TakeMeans() {
    const int count = m_factor * m_factor;
    const __m128i half = _mm_set1_epi16(static_cast<short>(count / 2));
    const __m128i reciprocal = _mm_set1_epi16(static_cast<short>(Reciprocal(count)));
    const uint16_t* const columns = m_columns.data();
    const size_t pixelColumns = static_cast<size_t>(m_factor) * kSampleBytes;
    // The sums of one pixel's columns, its four channels in the low half of the register.
    const auto pixelSum = [&](size_t pixel) {
        const uint16_t* column = columns + pixel * pixelColumns;
        __m128i sum = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column));
        for (int across = 1; across < m_factor; ++across) {
            column += kSampleBytes;
            sum = _mm_add_epi16(sum, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column)));
        }
        return sum;
    };
    const auto means = [&](__m128i sums) { return _mm_mulhi_epu16(_mm_add_epi16(sums, half), reciprocal); };
    uint8_t* const to = m_means.data();
    size_t pixel = 0;
    for (; pixel + 2 <= m_width; pixel += 2) {
        const __m128i two = means(_mm_unpacklo_epi64(pixelSum(pixel), pixelSum(pixel + 1)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + pixel * kSampleBytes), _mm_packus_epi16(two, two));
    }
    if (pixel < m_width) {
        const __m128i one = means(pixelSum(pixel));
        const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(one, one));
        std::memcpy(to + pixel * kSampleBytes, &packed, kSampleBytes);
    }
}

}  // namespace mvpdf
