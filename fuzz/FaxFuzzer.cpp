#include <cstdlib>

#include "base/ByteReader.h"
#include "objects/filters/Fax.h"

// The input is /K, a byte of flags, /Rows, two bytes of /Columns, and the encoded data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace PDF;
    using namespace PDF::DOM::Tools;
    try {
        ByteReader input({data, size});
        FaxParameters parameters;
        parameters.k = input.I8();
        const uint8_t flags = input.U8();
        parameters.endOfLine = flags & 1;
        parameters.encodedByteAlign = flags & 2;
        parameters.endOfBlock = flags & 4;
        parameters.blackIs1 = flags & 8;
        parameters.rows = input.I8();
        parameters.columns = input.I16() % 6000;
        const size_t rowSize = static_cast<size_t>(std::max(parameters.columns, 1) + 7) / 8;
        if (DecodeFax(input.Rest(), parameters).size() % rowSize != 0) std::abort();
    } catch (const DataError&) {
    }
    return 0;
}
