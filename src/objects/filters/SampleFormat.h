#pragma once

namespace PDF::DOM::Tools {

/// What encoded image data says of its own samples.
struct SampleFormat {
    int bitsPerComponent = 0;
    int componentCount = 0;
    /// Of those components, how many at the end are opacity rather than colour.
    int alphaCount = 0;
};

}  // namespace PDF::DOM::Tools
