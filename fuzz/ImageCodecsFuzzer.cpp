#include "base/ByteReader.h"
#include "objects/filters/Jbig2.h"
#include "objects/filters/Jpeg.h"
#include "objects/filters/Jpeg2000.h"

// The input is a byte that picks the codec, then the encoded data. Embedded JBIG2 data starts with two bytes that
// give the length of the global segments in front of the page's own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace PDF;
    using namespace PDF::DOM::Tools;
    try {
        ByteReader input({data, size});
        const uint8_t codec = input.U8();
        switch (codec % 4) {
            case 0: DecodeJpeg(input.Rest()); break;
            case 1: {
                SampleFormat format;
                DecodeJpeg2000(input.Rest(), &format);
                break;
            }
            case 2: {
                const ByteSpan rest = input.Rest();
                const size_t globals = std::min<size_t>(input.U16(), rest.size() - 2);
                DecodeEmbeddedJbig2(rest.subspan(2 + globals), rest.subspan(2, globals));
                break;
            }
            default: DecodeJbig2File(input.Rest()); break;
        }
    } catch (const DataError&) {
    }
    return 0;
}
