/*
 * Converts image samples on their way to a sink without holding a whole image. One filter turns
 * RGB into CMYK in bounded chunks; the other gathers gray bytes until a row is full, then
 * thresholds and packs it. Both reuse their buffers from one chunk or row to the next.
 */
#include "render/bitmap/SampleConverters.h"

#include <algorithm>

#include "base/Samples.h"
#include "content/colour/DeviceColorTransforms.h"

namespace PDF::DOM::Tools {

void CRGB2CMYKConverter::WriteBytes(ByteSpan rgb) {
    // Other threads get the engine's lock between chunks.
    constexpr size_t kChunkPixels = 16384;
    // The count falls to 0 and ends the loop when no whole pixel remains; 40000 pixels go out as
    // 16384, 16384 and 7232.
    while (const size_t count = std::min(rgb.size() / 3, kChunkPixels)) {
        m_cmyk.resize(count * 4);
        ConvertRGBPixelsToCMYK(rgb.first(count * 3), m_cmyk);
        m_sink.WriteBytes(m_cmyk);
        rgb = rgb.subspan(count * 3);
    }
}

CSMaskConverter::CSMaskConverter(unsigned bitsPerSample, Output& sink, uint32_t width)
    : m_bitsPerSample(bitsPerSample),
      m_sink(sink),
      m_bits(width),
      m_packed(static_cast<size_t>(PackedLength(width, 1))) {}

void CSMaskConverter::WriteBytes(ByteSpan samples) {
    const auto rowLength = static_cast<size_t>(PackedLength(m_bits.size(), m_bitsPerSample));
    while (!samples.empty()) {
        const size_t count = std::min(samples.size(), rowLength - m_pending.size());
        Append(m_pending, samples.first(count));
        samples = samples.subspan(count);
        if (m_pending.size() == rowLength) ConvertRow();
    }
}

void CSMaskConverter::ConvertRow() {
    // The shift leaves the sample's top bit: at 8 bits, 127 gives 0 and becomes 1, while 128 gives
    // 1 and becomes 0.
    for (size_t x = 0; x < m_bits.size(); ++x)
        m_bits[x] = ReadSample(m_pending, x, m_bitsPerSample) >> (m_bitsPerSample - 1) == 0;
    PackSamples(m_bits, 1, m_packed);
    m_sink.WriteBytes(m_packed);
    m_pending.clear();
}

}  // namespace PDF::DOM::Tools
