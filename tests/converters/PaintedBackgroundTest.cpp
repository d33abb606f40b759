#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "converters/rtf/PaintedBackground.h"
#include "emf/EmfRecords.h"

namespace PDF::Converters {
namespace {

using Emf::RecordType;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kPatternCopy = 0x00F00021;
constexpr uint32_t kStockWhiteBrush = 0x80000000;

/// A metafile written record by record, each of 32-bit words after its type and size.
class Metafile {
public:
    Metafile() {
        std::vector<uint32_t> header(22);
        header[8] = 0x464D4520;  // " EMF"
        header[9] = 0x10000;
        Add(RecordType::Header, header);
    }
    Metafile& Brush(uint32_t index, uint32_t colour) {
        return Add(RecordType::CreateBrushIndirect, {index, 0, colour, 0});
    }
    Metafile& Select(uint32_t object) { return Add(RecordType::SelectObject, {object}); }
    /// A fill of a band `top` pixels down by pattern copy, or a copy from a bitmap of no size.
    Metafile& Fill(int32_t top, bool fromBitmap = false) {
        std::vector<uint32_t> words(23);
        words[5] = static_cast<uint32_t>(top);
        words[6] = 100;
        words[7] = 10;
        words[8] = fromBitmap ? 0x00CC0020 : kPatternCopy;
        return Add(RecordType::BitBlt, words);
    }
    Bytes Finish() { return Add(RecordType::Eof, {0, 16, 20}).m_bytes; }

private:
    Metafile& Add(RecordType type, const std::vector<uint32_t>& words) {
        const uint32_t head[2] = {static_cast<uint32_t>(type), static_cast<uint32_t>(8 + 4 * words.size())};
        const auto* bytes = reinterpret_cast<const uint8_t*>(head);
        m_bytes.insert(m_bytes.end(), bytes, bytes + sizeof head);
        bytes = reinterpret_cast<const uint8_t*>(words.data());
        m_bytes.insert(m_bytes.end(), bytes, bytes + 4 * words.size());
        return *this;
    }

    Bytes m_bytes;
};

/// The bands of the fills that are left, by their top.
std::vector<int32_t> FillsLeft(const Bytes& metafile) {
    struct Sink final : Emf::IRecordSink {
        void OnRecord(RecordType type, ByteSpan record) override {
            int32_t top = 0;
            if (type == RecordType::BitBlt) std::memcpy(&top, record.data() + 28, sizeof top);
            if (type == RecordType::BitBlt) tops.push_back(top);
        }
        std::vector<int32_t> tops;
    } sink;
    Emf::ReadRecords(metafile, sink);
    return sink.tops;
}

TEST(PaintedBackground, OnlyFillsOfTheControlsColourGo) {
    const Bytes metafile = Metafile()
                               .Fill(0)  // the device context's own white brush
                               .Brush(1, kWhite)
                               .Brush(2, kYellow)
                               .Select(1)
                               .Fill(10)
                               .Select(2)
                               .Fill(20)  // a highlighted line stays
                               .Fill(30, true)
                               .Select(kStockWhiteBrush)
                               .Fill(40)
                               .Finish();
    ASSERT_EQ(FillsLeft(metafile), (std::vector<int32_t>{0, 10, 20, 30, 40}));
    const Bytes kept = WithoutPaintedBackground(metafile, kWhite);
    EXPECT_EQ(FillsLeft(kept), (std::vector<int32_t>{20, 30}));
    // The header counts what is left, so that GDI reads it whole.
    uint32_t bytes = 0;
    std::memcpy(&bytes, kept.data() + 48, sizeof bytes);
    EXPECT_EQ(bytes, kept.size());
    EXPECT_EQ(FillsLeft(WithoutPaintedBackground(metafile, kYellow)), (std::vector<int32_t>{0, 10, 30, 40}));
    EXPECT_TRUE(WithoutPaintedBackground(Bytes(40, 0), kWhite).empty());
}

}  // namespace
}  // namespace PDF::Converters
