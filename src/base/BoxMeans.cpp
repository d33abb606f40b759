#include "base/BoxMeans.h"

#include <emmintrin.h>

#include <cstring>

namespace PDF {
namespace {

constexpr size_t kSampleBytes = 3;
constexpr size_t kPixelBytes = 4;
constexpr uint32_t kOpaque = 0xFF000000;
constexpr size_t kBlockBytes = sizeof(__m128i);
constexpr size_t kBlockSums = kBlockBytes / sizeof(uint16_t);
constexpr uint32_t kLargestSample = 0xFF;

/// The mean of `count` samples, rounded, is the sum with half the count added, times this, over 65,536: a
/// multiplication by a 16-bit number in place of a division.
constexpr uint32_t Reciprocal(int count) {
    return (0x10000 + static_cast<uint32_t>(count) - 1) / static_cast<uint32_t>(count);
}

constexpr bool ReciprocalIsExact(int count) {
    for (uint32_t sum = 0; sum <= kLargestSample * static_cast<uint32_t>(count); ++sum) {
        const uint32_t rounded = sum + static_cast<uint32_t>(count) / 2;
        if ((rounded * Reciprocal(count)) >> 16 != rounded / static_cast<uint32_t>(count)) return false;
    }
    return true;
}

static_assert(ReciprocalIsExact(2 * 2) && ReciprocalIsExact(3 * 3));
static_assert(BoxMeans::kLargestFactor * BoxMeans::kLargestFactor * kLargestSample < 0x10000);

}  // namespace

BoxMeans::BoxMeans(int factor, size_t width)
    : m_factor(factor),
      m_width(width),
      // Each box's sums are loaded as a block from where it starts, past the row's end for the last boxes.
      m_columns(width * static_cast<size_t>(factor) * kSampleBytes + 2 * kBlockSums),
      m_means(width * static_cast<size_t>(factor) * kSampleBytes + kBlockBytes) {
    if (factor < 1 || factor > kLargestFactor) throw DataError("supersampling factor out of range");
}

void BoxMeans::Add(ByteSpan samples) {
    const size_t bytes = m_width * static_cast<size_t>(m_factor) * kSampleBytes;
    if (samples.size() != bytes) throw DataError("row of samples of the wrong length");
    if (m_rows == m_factor) throw DataError("more rows of samples than a box holds");
    const bool first = m_rows++ == 0;
    const uint8_t* const from = samples.data();
    uint16_t* const columns = m_columns.data();
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + kBlockBytes <= bytes; i += kBlockBytes) {
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        __m128i low = _mm_unpacklo_epi8(row, zero);
        __m128i high = _mm_unpackhi_epi8(row, zero);
        auto* const sums = reinterpret_cast<__m128i*>(columns + i);
        if (!first) {
            low = _mm_add_epi16(low, _mm_loadu_si128(sums));
            high = _mm_add_epi16(high, _mm_loadu_si128(sums + 1));
        }
        _mm_storeu_si128(sums, low);
        _mm_storeu_si128(sums + 1, high);
    }
    for (; i < bytes; ++i)
        columns[i] = static_cast<uint16_t>((first ? 0 : columns[i]) + from[i]);
}

void BoxMeans::Take(MutableByteSpan pixels) {
    if (pixels.size() != m_width * kPixelBytes) throw DataError("row of pixels of the wrong length");
    if (m_rows != m_factor) throw DataError("fewer rows of samples than a box holds");
    m_rows = 0;
    const size_t bytes = m_width * static_cast<size_t>(m_factor) * kSampleBytes;
    const int count = m_factor * m_factor;
    const __m128i half = _mm_set1_epi16(static_cast<short>(count / 2));
    const __m128i reciprocal = _mm_set1_epi16(static_cast<short>(Reciprocal(count)));
    const uint16_t* const columns = m_columns.data();
    uint8_t* const means = m_means.data();
    // The box from each byte on: the sums of `factor` samples side by side, each three bytes after the last.
    for (size_t i = 0; i < bytes; i += kBlockSums) {
        __m128i sums = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + i));
        for (int across = 1; across < m_factor; ++across) {
            const uint16_t* const next = columns + i + static_cast<size_t>(across) * kSampleBytes;
            sums = _mm_add_epi16(sums, _mm_loadu_si128(reinterpret_cast<const __m128i*>(next)));
        }
        if (count > 1) sums = _mm_mulhi_epu16(_mm_add_epi16(sums, half), reciprocal);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(means + i), _mm_packus_epi16(sums, sums));
    }
    // A pixel's box starts at its first sample; the fourth byte read with its three is replaced.
    const size_t step = static_cast<size_t>(m_factor) * kSampleBytes;
    uint8_t* const to = pixels.data();
    for (size_t x = 0; x < m_width; ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, means + x * step, sizeof pixel);
        pixel |= kOpaque;
        std::memcpy(to + x * kPixelBytes, &pixel, sizeof pixel);
    }
}

}  // namespace PDF
