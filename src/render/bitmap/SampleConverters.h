#pragma once

#include <cstdint>

#include "objects/Output.h"

// Filters between a writer of image samples and a sink, which they borrow.
namespace PDF::DOM::Tools {

/// Turns 8-bit RGB into 8-bit CMYK through the engine's device transforms. Each write must hold whole pixels.
class CRGB2CMYKConverter final : public Output {
public:
    explicit CRGB2CMYKConverter(Output& sink) : m_sink(sink) {}

    void WriteBytes(ByteSpan rgb) override;

private:
    Output& m_sink;
    Bytes m_cmyk;
};

/// Turns rows of gray samples into rows of bits, 1 for a sample below half scale. Rows may arrive in pieces.
class CSMaskConverter final : public Output {
public:
    /// `bitsPerSample` is 1, 2, 4, 8 or 16, and `width` not 0.
    CSMaskConverter(unsigned bitsPerSample, Output& sink, uint32_t width);

    void WriteBytes(ByteSpan samples) override;

private:
    void ConvertRow();

    unsigned m_bitsPerSample;
    Output& m_sink;
    Bytes m_pending;
    /// One byte for each sample of a row.
    Bytes m_bits;
    Bytes m_packed;
};

}  // namespace PDF::DOM::Tools
