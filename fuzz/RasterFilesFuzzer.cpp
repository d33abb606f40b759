#include "base/ByteReader.h"
#include "converters/images/RasterFiles.h"

namespace {

/// Touches every row, so that a row handed out past the pixels shows under the sanitizers.
struct Checksum : PDF::Converters::RgbaSink {
    uint32_t sum = 0;
    void Start(uint32_t, uint32_t) override {}
    void Row(uint32_t, PDF::ByteSpan rgba) override {
        for (const uint8_t byte : rgba)
            sum += byte;
    }
};

}  // namespace

// The input is a byte that picks the format, then the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace PDF;
    using namespace PDF::Converters;
    try {
        ByteReader input({data, size});
        const uint8_t format = input.U8();
        Checksum sink;
        switch (format % 3) {
            case 0: DecodeTga(input.Rest(), sink); break;
            case 1: DecodePcx(input.Rest(), sink); break;
            default: DecodePhotoCd(input.Rest(), sink); break;
        }
    } catch (const DataError&) {
    }
    return 0;
}
