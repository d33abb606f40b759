#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Testing {

/// The LZW coder of the PDF and TIFF standards, which the library reads and never writes. With `earlyChange` 1, codes
/// widen one code early.
std::string EncodeLzw(std::string_view data, int earlyChange);

/// Rows of samples as a predictor's parameters describe them.
struct RowLayout {
    int colors, bitsPerComponent, columns;

    size_t RowSize() const { return (static_cast<size_t>(colors * bitsPerComponent * columns) + 7) / 8; }
    size_t PixelSize() const { return (static_cast<size_t>(colors * bitsPerComponent) + 7) / 8; }
    /// The /DecodeParms dictionary of these rows under `predictor`.
    std::string Parameters(int predictor) const;
};

/// PNG prediction, each row with the next of the five PNG algorithms in turn.
std::string EncodePng(std::string_view data, const RowLayout& layout);

}  // namespace Testing
