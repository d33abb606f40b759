#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace mvpdf {

/// Turns the rows of a drawing made `factor` times larger than its picture into the picture's rows: each pixel of
/// red, green and blue is the rounded mean of its `factor` by `factor` samples. The samples are those of a 32-bit
/// bitmap of an opaque page, blue, green, red and alpha in that order, whose channels are their colours whether the
/// bitmap's colours are premultiplied or not; alpha is left out.
class SampleMeans {
public:
    /// The largest factor: the sums of a pixel's samples must fit in 16 bits.
    static constexpr int kLargestFactor = 3;

    /// `width` is the picture's, in pixels; `factor` lies from 1 to kLargestFactor.
    SampleMeans(int factor, size_t width);

    /// `samples` is the first of `factor` rows of the drawing, each `stride` bytes after the one before; `rgb`
    /// takes `width` pixels.
    void MakeRow(const uint8_t* samples, ptrdiff_t stride, std::span<uint8_t> rgb);

private:
    void AddColumns(const uint8_t* samples, ptrdiff_t stride);
    void TakeMeans();

    int m_factor;
    size_t m_width;
    /// The sums of each channel of each column of samples down the rows of one picture row.
    std::vector<uint16_t> m_columns;
    /// Four bytes a pixel, as the samples are.
    std::vector<uint8_t> m_means;
};

}  // namespace mvpdf
