#pragma once

#include "base/Bytes.h"

namespace PDF::DOM::Tools {

struct FaxParameters {
    /// Below 0: Group 4. 0: Group 3, one-dimensional. Above 0: Group 3, each row tagged with its coding.
    int k = 0;
    bool endOfLine = false;
    bool encodedByteAlign = false;
    int columns = 1728;
    /// Counts only without `endOfBlock`.
    int rows = 0;
    bool endOfBlock = true;
    bool blackIs1 = false;
};

/// Decodes ITU-T T.4 or T.6 data into 1-bit rows, each padded to a whole byte.
/// Throws DataError above limits::kFaxColumns and limits::kDecodedStreamSize.
Bytes DecodeFax(ByteSpan data, const FaxParameters& parameters);

}  // namespace PDF::DOM::Tools
