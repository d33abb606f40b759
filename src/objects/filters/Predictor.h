#pragma once

#include "base/Bytes.h"

namespace PDF::DOM::Tools {

struct PredictorParameters {
    static constexpr int kNone = 1;
    static constexpr int kTiff = 2;
    /// From here up, each row starts with a byte that names its PNG algorithm.
    static constexpr int kFirstPng = 10;

    int predictor = kNone;
    int columns = 1;
    int colors = 1;
    int bitsPerComponent = 8;
};

/// Undoes a predictor in place and drops an incomplete last row.
/// Throws DataError for parameters that describe no row.
void UndoPredictor(Bytes& data, const PredictorParameters& parameters);

}  // namespace PDF::DOM::Tools
