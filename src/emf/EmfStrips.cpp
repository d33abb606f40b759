/*
 * Feed drives a state machine that one record at a time can move a single step forward, while a
 * record out of place drops it back to Idle. A four-point rectangle under winding fill becomes the
 * image's bounds, and once that path is the clip and the fill mode is back to alternate, OnStrip
 * takes over. The first strip fixes the size of an image pixel and allocates the image; later
 * strips must match it and are copied in by position. Feed returns true on the record that ends
 * the run, and TakeImage then hands the pixels over.
 */
#include "emf/EmfStrips.h"

#include <algorithm>
#include <cstring>

#include "base/Limits.h"

namespace PDF::Emf {
namespace {

constexpr uint32_t kWinding = 2;
constexpr uint32_t kAlternate = 1;
constexpr uint32_t kRegionAnd = 1;
constexpr uint32_t kSrcCopy = 0xCC0020;
constexpr uint32_t kRgbColors = 0;
constexpr uint32_t kUncompressed = 0;
constexpr size_t kPointsAt = 28;
constexpr size_t kStretchDIBitsSize = 80;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint32_t kOpaque = 0xFF000000;

template <class T>
bool ReadAt(ByteSpan record, size_t offset, T& value) {
    // Two comparisons instead of offset + sizeof value, which could wrap round for a huge offset.
    // On failure the value keeps what the caller put there.
    if (offset > record.size() || record.size() - offset < sizeof value) return false;
    std::memcpy(&value, record.data() + offset, sizeof value);
    return true;
}

/// The four corners of a four-point polygon, when it has four.
template <class Coordinate>
bool ReadCorners(ByteSpan record, int32_t (&x)[4], int32_t (&y)[4]) {
    uint32_t count = 0;
    if (!ReadAt(record, 24, count) || count != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        Coordinate cx{}, cy{};
        // Coordinate sets the stride: the second corner's y is at 28 + 3 * 4 = 40 for 32-bit
        // points and at 28 + 3 * 2 = 34 for 16-bit ones.
        if (!ReadAt(record, kPointsAt + i * 2 * sizeof(Coordinate), cx) ||
            !ReadAt(record, kPointsAt + (i * 2 + 1) * sizeof(Coordinate), cy)) {
            return false;
        }
        x[i] = cx;
        y[i] = cy;
    }
    return true;
}

}  // namespace

// The strip height and pixel width may stay stale, since the first strip of a sequence sets both
// before they are used.
void StripImageMerger::Reset() {
    m_state = State::Idle;
    m_image = {};
}

StripImageMerger::Image StripImageMerger::TakeImage() {
    Image image = std::move(m_image);
    m_image = {};
    return image;
}

bool StripImageMerger::Feed(RecordType type, ByteSpan record) {
    const State before = m_state;
    // Idle unless a case below finds its record in the right state, so one unrelated record breaks
    // the sequence.
    State next = State::Idle;
    uint32_t mode = 0;
    switch (type) {
        case RecordType::BeginPath:
            if (before == State::Idle) next = State::PathBegun;
            break;
        case RecordType::SetPolyFillMode:
            // A record too short leaves mode at 0, which matches neither fill mode.
            ReadAt(record, 8, mode);
            if (mode == kWinding && before == State::PathBegun) next = State::Winding;
            if (mode == kAlternate && before == State::Clipped) next = State::Alternate;
            break;
        case RecordType::Polygon:
        case RecordType::Polygon16: {
            int32_t x[4] = {}, y[4] = {};
            const bool read =
                type == RecordType::Polygon ? ReadCorners<int32_t>(record, x, y) : ReadCorners<int16_t>(record, x, y);
            // Clockwise from the top-left corner, as the producers of such sequences write it.
            if (before == State::Winding && read && x[0] == x[3] && x[1] == x[2] && y[0] == y[1] && y[2] == y[3] &&
                x[0] < x[2] && y[0] < y[2]) {
                m_image = {};
                m_image.left = x[0];
                m_image.top = y[0];
                m_image.right = x[2];
                m_image.bottom = y[2];
                next = State::Rectangle;
            }
            break;
        }
        case RecordType::EndPath:
            if (before == State::Rectangle) next = State::PathEnded;
            break;
        case RecordType::SelectClipPath:
            ReadAt(record, 8, mode);
            if (mode == kRegionAnd && before == State::PathEnded) next = State::Clipped;
            break;
        case RecordType::StretchDIBits:
            if (before == State::Alternate || before == State::Collecting) next = OnStrip(record);
            break;
        default: break;
    }
    // Set only after OnStrip has run, because OnStrip tells the first strip from later ones by the
    // old state.
    m_state = next;
    if (before == State::Collecting && next == State::Idle && !m_image.pixels.empty()) return true;
    if (next == State::Idle) m_image.pixels.clear();
    return false;
}

StripImageMerger::State StripImageMerger::OnStrip(ByteSpan record) {
    // Covers the last field, at 76 + 4 = 80, so the results of the reads below need no check.
    if (record.size() < kStretchDIBitsSize) return State::Idle;
    int32_t xDest = 0, yDest = 0, xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0, cxDest = 0, cyDest = 0;
    uint32_t infoAt = 0, infoSize = 0, bitsAt = 0, bitsSize = 0, usage = 0, rop = 0;
    ReadAt(record, 24, xDest);
    ReadAt(record, 28, yDest);
    ReadAt(record, 32, xSrc);
    ReadAt(record, 36, ySrc);
    ReadAt(record, 40, cxSrc);
    ReadAt(record, 44, cySrc);
    ReadAt(record, 48, infoAt);
    ReadAt(record, 52, infoSize);
    ReadAt(record, 56, bitsAt);
    ReadAt(record, 60, bitsSize);
    ReadAt(record, 64, usage);
    ReadAt(record, 68, rop);
    ReadAt(record, 72, cxDest);
    ReadAt(record, 76, cyDest);
    if (rop != kSrcCopy || usage != kRgbColors || infoSize < kInfoHeaderSize || infoAt > record.size() ||
        record.size() - infoAt < infoSize) {
        return State::Idle;
    }
    const ByteSpan info = record.subspan(infoAt, infoSize);
    int32_t width = 0, height = 0;
    uint16_t planes = 0, bitCount = 0;
    uint32_t compression = 0;
    ReadAt(info, 4, width);
    ReadAt(info, 8, height);
    ReadAt(info, 12, planes);
    ReadAt(info, 14, bitCount);
    ReadAt(info, 16, compression);
    if (planes != 1 || bitCount != 24 || compression != kUncompressed || height != 1 || cySrc != 1 || cxSrc != width ||
        cxSrc <= 0 || xSrc != 0 || ySrc != 0 || cxDest == 0 || cxDest % cxSrc != 0 || cyDest == 0) {
        return State::Idle;
    }
    // Dividing avoids overflow in cxSrc * 3. Row padding is not demanded: 5 pixels need 15 bytes.
    if (bitsAt > record.size() || record.size() - bitsAt < bitsSize || bitsSize / 3 < uint32_t(cxSrc)) {
        return State::Idle;
    }
    const int32_t pixelWidth = cxDest / cxSrc;
    if (m_state == State::Alternate) {
        m_stripHeight = cyDest;
        m_pixelWidth = pixelWidth;
        // With a clip from 100 to 300 and 100 source pixels drawn 200 units wide, a pixel is 2
        // units and the image has 100 columns.
        const int64_t columns = (int64_t{m_image.right} - m_image.left) / m_pixelWidth;
        const int64_t rows = (int64_t{m_image.bottom} - m_image.top) / m_stripHeight;
        if (columns <= 0 || rows <= 0 || uint64_t(columns) * uint64_t(rows) > limits::kStripImagePixels)
            return State::Idle;
        m_image.width = static_cast<uint32_t>(columns);
        m_image.height = static_cast<uint32_t>(rows);
        // Zero is fully transparent, so places that no strip covers stay so.
        m_image.pixels.assign(size_t(columns) * size_t(rows), 0);
    } else if (cyDest != m_stripHeight || pixelWidth != m_pixelWidth) {
        // Feed then reports the image as it stood before this strip.
        return State::Idle;
    }
    const int64_t row = (int64_t{yDest} - m_image.top) / m_stripHeight;
    int64_t column = (int64_t{xDest} - m_image.left) / m_pixelWidth;
    // A strip wholly outside the clip adds nothing but keeps the sequence going.
    if (row < 0 || row >= m_image.height || column >= m_image.width) return State::Collecting;
    int64_t first = 0;  // the first pixel of the strip that falls inside the image
    if (column < 0) {
        // At column -2 the strip's first two pixels are skipped and the third lands in column 0.
        first = -column;
        column = 0;
    }
    const ByteSpan bits = record.subspan(bitsAt, bitsSize);
    uint32_t* target = m_image.pixels.data() + size_t(row) * m_image.width;
    for (int64_t i = first; i < cxSrc && column < m_image.width; ++i, ++column) {
        const uint8_t* pixel = bits.data() + size_t(i) * 3;
        // DIB pixels are stored blue, green, red: bytes 10 20 30 in hex give 0xFF302010.
        target[column] = kOpaque | uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0];
    }
    return State::Collecting;
}

}  // namespace PDF::Emf
