#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Bytes.h"

namespace PDF {

/// Turns the rows of a drawing made `factor` times larger than its picture into the picture's rows: each pixel's
/// blue, green and red is the rounded mean of its `factor` by `factor` samples. The drawing's rows hold three bytes a
/// sample, blue first; the picture's four a pixel, blue first and a fourth of 0xFF, as in a 32-bit bitmap of opaque
/// pixels. Each picture row takes `factor` calls of Add, one for each row of samples from the top, then one of Take.
class BoxMeans {
public:
    /// The largest factor, for which the sums fit the 16 bits that they are added in.
    static constexpr int kLargestFactor = 3;

    /// `width` is the picture's, in pixels; `factor` lies from 1 to kLargestFactor.
    BoxMeans(int factor, size_t width);

    /// Adds a row of the drawing: `factor` times `width` samples. Throws DataError for another length.
    void Add(ByteSpan samples);
    /// Writes the means of the rows added since the last Take into a row of `width` pixels. Throws DataError for
    /// another length, or when fewer or more than `factor` rows were added.
    void Take(MutableByteSpan pixels);

private:
    int m_factor;
    size_t m_width;
    int m_rows = 0;
    /// The sums down the rows added so far of each byte of a row of samples, with room behind them for the loads
    /// that reach past the last.
    std::vector<uint16_t> m_columns;
    /// The mean of the box that starts at each byte of a row of samples, of which one in `factor` pixels is kept.
    std::vector<uint8_t> m_means;
};

}  // namespace PDF
