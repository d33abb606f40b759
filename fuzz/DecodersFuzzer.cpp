/*
 * Runs one decoder, or the predictor step alone, on arbitrary bytes and drops the result. Only
 * crashes, hangs and exceptions other than DataError count as findings.
 */
#include "base/ByteReader.h"
#include "objects/filters/Decoders.h"
#include "objects/filters/Flate.h"
#include "objects/filters/Predictor.h"

// The input is a byte that picks the decoder, four bytes of parameters, and the encoded data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace PDF;
    using namespace PDF::DOM::Tools;
    try {
        ByteReader input({data, size});
        const uint8_t decoder = input.U8();
        // Braces evaluate their items from left to right, so the four bytes are read in the order
        // of the members.
        const PredictorParameters parameters{input.I8(), input.I8(), input.I8(), input.I8()};
        Bytes encoded = ToBytes(input.Rest());
        // The remainder maps every byte to a case: 9 gives 3, which is LZW.
        switch (decoder % 6) {
            case 0: DecodeRunLength(encoded); break;
            case 1: DecodeAscii85(encoded); break;
            case 2: DecodeAsciiHex(encoded); break;
            case 3: DecodeLzw(encoded, parameters.predictor); break;
            case 4: DecodeFlate(encoded); break;
            default: UndoPredictor(encoded, parameters); break;
        }
    } catch (const DataError&) {
    }
    return 0;
}
