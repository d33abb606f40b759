#include "objects/filters/Predictor.h"

#include <algorithm>
#include <cstdlib>

#include "base/Checked.h"

namespace PDF::DOM::Tools {

namespace {

enum class PngAlgorithm : uint8_t { None, Sub, Up, Average, Paeth };

int Paeth(int left, int above, int aboveLeft) {
    const int toLeft = std::abs(above - aboveLeft);
    const int toAbove = std::abs(left - aboveLeft);
    const int toAboveLeft = std::abs(left + above - 2 * aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft) return left;
    return toAbove <= toAboveLeft ? above : aboveLeft;
}

template <class Predict>
void AddPrediction(MutableByteSpan row, const uint8_t* above, size_t pixelSize, Predict predict) {
    for (size_t i = 0; i < pixelSize; ++i) {
        row[i] = static_cast<uint8_t>(row[i] + predict(0, above[i], 0));
    }
    for (size_t i = pixelSize; i < row.size(); ++i) {
        row[i] = static_cast<uint8_t>(row[i] + predict(row[i - pixelSize], above[i], above[i - pixelSize]));
    }
}

void UndoPngRow(PngAlgorithm algorithm, MutableByteSpan row, const uint8_t* above, size_t pixelSize) {
    const auto add = [&](auto predict) { AddPrediction(row, above, pixelSize, predict); };
    switch (algorithm) {
        case PngAlgorithm::Sub: return add([](int left, int, int) { return left; });
        case PngAlgorithm::Up: return add([](int, int up, int) { return up; });
        case PngAlgorithm::Average: return add([](int left, int up, int) { return (left + up) / 2; });
        case PngAlgorithm::Paeth: return add([](int left, int up, int upLeft) { return Paeth(left, up, upLeft); });
        default: return;
    }
}

/// Moves each row down over the tag bytes before it, then decodes it there.
void UndoPng(Bytes& data, size_t rowSize, size_t pixelSize) {
    const size_t rowCount = data.size() / (rowSize + 1);
    const Bytes blankRow(rowCount != 0 ? rowSize : 0);
    const uint8_t* above = blankRow.data();
    for (size_t y = 0; y < rowCount; ++y) {
        const uint8_t* tagged = &data[y * (rowSize + 1)];
        const auto algorithm = static_cast<PngAlgorithm>(*tagged);
        const MutableByteSpan row(&data[y * rowSize], rowSize);
        std::copy(tagged + 1, tagged + 1 + rowSize, row.data());
        UndoPngRow(algorithm, row, above, pixelSize);
        above = row.data();
    }
    data.resize(rowCount * rowSize);
}

void UndoTiffRow(MutableByteSpan row, size_t sampleCount, size_t colors, unsigned bits) {
    if (bits == 8) {
        for (size_t i = colors; i < sampleCount; ++i) {
            row[i] = static_cast<uint8_t>(row[i] + row[i - colors]);
        }
    } else if (bits == 16) {
        const auto sample = [row](size_t i) { return row[2 * i] << 8 | row[2 * i + 1]; };
        for (size_t i = colors; i < sampleCount; ++i) {
            const int sum = sample(i) + sample(i - colors);
            row[2 * i] = static_cast<uint8_t>(sum >> 8);
            row[2 * i + 1] = static_cast<uint8_t>(sum);
        }
    } else if (8 % bits == 0) {
        const unsigned mask = (1u << bits) - 1;
        const auto shift = [bits](size_t i) { return 8 - bits - i * bits % 8; };
        const auto sample = [&](size_t i) { return unsigned{row[i * bits / 8]} >> shift(i) & mask; };
        for (size_t i = colors; i < sampleCount; ++i) {
            const unsigned sum = (sample(i) + sample(i - colors)) & mask;
            row[i * bits / 8] ^= static_cast<uint8_t>((sample(i) ^ sum) << shift(i));
        }
    }
}

}  // namespace

void UndoPredictor(Bytes& data, const PredictorParameters& parameters) {
    if (parameters.predictor == PredictorParameters::kNone) return;
    const size_t pixelBits = CheckedMul(parameters.colors, parameters.bitsPerComponent);
    const size_t rowSize = CheckedAdd(CheckedMul(pixelBits, parameters.columns), 7) / 8;
    if (rowSize == 0) throw DataError("predictor with empty rows");

    if (parameters.predictor >= PredictorParameters::kFirstPng) return UndoPng(data, rowSize, (pixelBits + 7) / 8);

    data.resize(data.size() - data.size() % rowSize);
    if (parameters.predictor != PredictorParameters::kTiff) return;
    const size_t sampleCount = CheckedMul(parameters.columns, parameters.colors);
    for (size_t start = 0; start < data.size(); start += rowSize) {
        UndoTiffRow({&data[start], rowSize}, sampleCount, static_cast<size_t>(parameters.colors),
                    static_cast<unsigned>(parameters.bitsPerComponent));
    }
}

}  // namespace PDF::DOM::Tools
