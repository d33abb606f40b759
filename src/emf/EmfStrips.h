#pragma once

#include <cstdint>
#include <vector>

#include "base/Bytes.h"
#include "emf/EmfRecords.h"

namespace PDF::Emf {

/// Recognises a raster image written as a rectangular clip path followed by StretchDIBits records of one row of
/// 24-bit pixels each, and assembles the rows into one image, so that it is written once instead of as many
/// strips. It only watches: every record is still played and translated as usual.
class StripImageMerger {
public:
    /// The assembled image, rows from the top, each pixel 0xAARRGGBB, and the clip rectangle it covers in
    /// logical units.
    struct Image {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint32_t> pixels;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };

    /// Advances by one record. True when a sequence that collected at least one strip has just ended; the
    /// image is then in TakeImage until the next call.
    bool Feed(RecordType type, ByteSpan record);
    /// While true, the last record fed was a strip now held in the image; it is not to be drawn by itself.
    bool IsCollecting() const { return m_state == State::Collecting; }
    Image TakeImage();
    void Reset();

private:
    enum class State {
        Idle,
        PathBegun,
        Winding,
        Rectangle,
        PathEnded,
        Clipped,
        Alternate,
        Collecting,
    };

    /// The state after a strip, which it copies when it fits the sequence.
    State OnStrip(ByteSpan record);

    State m_state = State::Idle;
    Image m_image;
    int32_t m_stripHeight = 0;
    int32_t m_pixelWidth = 0;
};

}  // namespace PDF::Emf
