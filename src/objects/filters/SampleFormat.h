#pragma once

namespace PDF::DOM::Tools {

/// What encoded image data says of its own samples.
struct SampleFormat {
    int bitsPerComponent = 0;
    int componentCount = 0;
    /// Of those components, how many at the end are opacity rather than colour.
    int alphaCount = 0;
    /// How many times smaller than the coded image, across and down, the decoder made the samples, and their size.
    /// The size is 0 by 0 when the reduction is 1.
    uint32_t reduction = 1;
    uint32_t width = 0;
    uint32_t height = 0;
};

}  // namespace PDF::DOM::Tools
