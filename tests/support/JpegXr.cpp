// Built without the precompiled header: jxrlib's headers clash with the Windows headers.

#include "support/JpegXr.h"

#include <JXRGlue.h>

namespace Testing {
namespace {

// Owns the jxrlib objects of one call, so that each early return releases whatever was made by
// then. Members stay null until their create call fills them.
struct Released {
    PKFactory* factory = nullptr;
    PKCodecFactory* codecs = nullptr;
    PKImageEncode* encoder = nullptr;
    PKImageDecode* decoder = nullptr;

    ~Released() {
        // The codec objects go before the factories.
        if (decoder) decoder->Release(&decoder);
        if (encoder) encoder->Release(&encoder);
        if (codecs) codecs->Release(&codecs);
        if (factory) factory->Release(&factory);
    }
};

// Takes the samples by value because WritePixels wants a pointer to writable bytes. The defaults
// suit one grey byte per pixel.
bool Write(const std::string& path, std::vector<uint8_t> samples, uint32_t width, uint32_t height,
           const PKPixelFormatGUID& format = GUID_PKPixelFormat8bppGray, COLORFORMAT colors = Y_ONLY) {
    Released owned;
    WMPStream* stream = nullptr;
    if (Failed(PKCreateFactory(&owned.factory, PK_SDK_VERSION))) return false;
    if (Failed(owned.factory->CreateStreamFromFilename(&stream, path.c_str(), "wb"))) return false;
    if (Failed(PKImageEncode_Create_WMP(&owned.encoder))) {
        // No encoder exists yet to take over the stream, so it is closed by hand.
        stream->Close(&stream);
        return false;
    }
    CWMIStrCodecParam parameters{};
    parameters.cfColorFormat = colors;
    parameters.bdBitDepth = BD_LONG;
    parameters.bfBitstreamFormat = FREQUENCY;
    parameters.bProgressiveMode = TRUE;
    parameters.olOverlap = OL_ONE;
    parameters.sbSubband = SB_ALL;
    // Quantisation 1 is lossless.
    parameters.uiDefaultQPIndex = 1;
    parameters.uiDefaultQPIndexAlpha = 1;
    PKImageEncode* encoder = owned.encoder;
    // The steps run in this order and stop at the first failure. The stride is derived from the
    // data: 36 bytes in 2 rows give 18, so rows must be packed without padding and `height` must
    // not be 0. Returning releases the encoder, before RoundTripJpegXr opens the file again.
    return !Failed(encoder->Initialize(encoder, stream, &parameters, sizeof parameters)) &&
           !Failed(encoder->SetPixelFormat(encoder, format)) &&
           !Failed(encoder->SetSize(encoder, static_cast<I32>(width), static_cast<I32>(height))) &&
           !Failed(encoder->SetResolution(encoder, 96, 96)) &&
           !Failed(encoder->WritePixels(encoder, height, samples.data(), static_cast<U32>(samples.size() / height)));
}

// Expects a file of 8-bit grey, as it asks for no conversion and reserves one byte per pixel.
std::optional<std::vector<uint8_t>> Read(const std::string& path, uint32_t width, uint32_t height) {
    Released owned;
    if (Failed(PKCreateCodecFactory(&owned.codecs, WMP_SDK_VERSION))) return std::nullopt;
    if (Failed(owned.codecs->CreateDecoderFromFile(path.c_str(), &owned.decoder))) return std::nullopt;
    I32 readWidth = 0;
    I32 readHeight = 0;
    owned.decoder->GetSize(owned.decoder, &readWidth, &readHeight);
    // Checked before copying, because the buffer is sized from the caller's width and height while
    // the rectangle uses the file's own.
    if (readWidth != static_cast<I32>(width) || readHeight != static_cast<I32>(height)) return std::nullopt;
    // Widened first so that the product is not cut to 32 bits.
    std::vector<uint8_t> samples(size_t{width} * height);
    const PKRect all{0, 0, readWidth, readHeight};
    if (Failed(owned.decoder->Copy(owned.decoder, &all, samples.data(), width))) return std::nullopt;
    return samples;
}

}  // namespace

std::optional<std::vector<uint8_t>> RoundTripJpegXr(const std::string& path, const std::vector<uint8_t>& samples,
                                                    uint32_t width, uint32_t height) {
    if (!Write(path, samples, width, height)) return std::nullopt;
    return Read(path, width, height);
}

bool WriteRgbJpegXr(const std::string& path, const std::vector<uint8_t>& samples, uint32_t width, uint32_t height) {
    // Three bytes per pixel; YUV_444 keeps the colour channels at full resolution, which a
    // lossless file needs.
    return Write(path, samples, width, height, GUID_PKPixelFormat24bppRGB, YUV_444);
}

}  // namespace Testing
