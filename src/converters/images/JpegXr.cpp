// Built without the precompiled header: jxrlib's headers clash with the Windows headers.

#include "converters/images/JpegXr.h"

#include <algorithm>
#include <cstring>

#include "base/Checked.h"
#include "base/Limits.h"

// The codec's headers define min and max as macros; everything that uses the names comes before them.
#include <JXRGlue.h>
#undef min
#undef max

namespace PDF::Converters {
namespace {

/// The codec's stream over bytes in memory: reads stay inside them, writes make them grow.
class ByteStream {
public:
    explicit ByteStream(Bytes bytes = {}) : m_bytes(std::move(bytes)) {
        m_stream.state.pvObj = this;
        // The codec reads memory streams through their buffer fields directly; this one goes through its calls.
        m_stream.fMem = FALSE;
        m_stream.Close = [](WMPStream**) -> ERR { return WMP_errSuccess; };
        m_stream.EOS = [](WMPStream* me) -> Bool { return Of(me).m_position >= Of(me).m_bytes.size(); };
        m_stream.Read = [](WMPStream* me, void* to, size_t count) { return Of(me).Read(to, count); };
        m_stream.Write = [](WMPStream* me, const void* from, size_t count) { return Of(me).Write(from, count); };
        m_stream.SetPos = [](WMPStream* me, size_t position) -> ERR {
            Of(me).m_position = position;
            return WMP_errSuccess;
        };
        m_stream.GetPos = [](WMPStream* me, size_t* position) -> ERR {
            *position = Of(me).m_position;
            return WMP_errSuccess;
        };
    }
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    WMPStream* Stream() { return &m_stream; }
    Bytes Take() { return std::move(m_bytes); }

private:
    static ByteStream& Of(WMPStream* stream) { return *static_cast<ByteStream*>(stream->state.pvObj); }

    // The codec reads whole packets, which may go past the end of the file; what lies beyond reads as zeros.
    ERR Read(void* to, size_t count) {
        const size_t available = m_position < m_bytes.size() ? std::min(count, m_bytes.size() - m_position) : 0;
        if (available != 0) std::memcpy(to, m_bytes.data() + m_position, available);
        std::memset(static_cast<uint8_t*>(to) + available, 0, count - available);
        m_position += available;
        return WMP_errSuccess;
    }

    ERR Write(const void* from, size_t count) {
        const size_t end = m_position + count;
        if (end < m_position) return WMP_errOutOfMemory;
        if (end > m_bytes.size()) m_bytes.resize(end);
        std::memcpy(m_bytes.data() + m_position, from, count);
        m_position = end;
        return WMP_errSuccess;
    }

    WMPStream m_stream{};
    Bytes m_bytes;
    size_t m_position = 0;
};

struct Decoder {
    PKImageDecode* codec = nullptr;
    ~Decoder() {
        if (codec) codec->Release(&codec);
    }
};

struct Encoder {
    PKImageEncode* codec = nullptr;
    ~Encoder() {
        if (codec) codec->Release(&codec);
    }
};

struct Layout {
    JpegXrPixels pixels;
    unsigned bytesPerPixel;
    bool redFirst;
};

std::optional<Layout> LayoutOf(const PKPixelFormatGUID& format) {
    if (IsEqualGUID(format, GUID_PKPixelFormat24bppBGR)) return Layout{JpegXrPixels::Bgr24, 3, false};
    if (IsEqualGUID(format, GUID_PKPixelFormat24bppRGB)) return Layout{JpegXrPixels::Bgr24, 3, true};
    if (IsEqualGUID(format, GUID_PKPixelFormat32bppBGRA)) return Layout{JpegXrPixels::Bgra32, 4, false};
    if (IsEqualGUID(format, GUID_PKPixelFormat32bppBGR)) return Layout{JpegXrPixels::Bgrx32, 4, false};
    if (IsEqualGUID(format, GUID_PKPixelFormat32bppPBGRA)) return Layout{JpegXrPixels::PremultipliedBgra32, 4, false};
    return std::nullopt;
}

bool WithinLimits(I32 width, I32 height) {
    if (width <= 0 || height <= 0) return false;
    const auto w = static_cast<size_t>(width);
    const auto h = static_cast<size_t>(height);
    return w <= limits::kImageSide && h <= limits::kImageSide && w * h <= limits::kImageBytes / 4;
}

/// Whether the file holds all the image data that its directory promises, and the start of its alpha plane. The
/// codec itself writes a byte count for the alpha plane that runs past the end, so that one is not checked.
bool HoldsItsData(const PKImageDecode& decoder, size_t fileSize) {
    const auto& parts = decoder.WMP.wmiDEMisc;
    return uint64_t{parts.uImageOffset} + parts.uImageByteCount <= fileSize && parts.uAlphaOffset < fileSize;
}

void SwapRedAndBlue(Bytes& rows, unsigned bytesPerPixel) {
    for (size_t i = 0; i + 2 < rows.size(); i += bytesPerPixel)
        std::swap(rows[i], rows[i + 2]);
}

}  // namespace

std::optional<JpegXrImage> DecodeJpegXr(ByteSpan file) {
    ByteStream input(ToBytes(file));
    Decoder decoder;
    if (Failed(PKImageDecode_Create_WMP(&decoder.codec))) return std::nullopt;
    if (Failed(decoder.codec->Initialize(decoder.codec, input.Stream()))) return std::nullopt;
    decoder.codec->fStreamOwner = FALSE;
    // The codec's own data would otherwise show whatever lies beyond a cut file as pixels.
    if (!HoldsItsData(*decoder.codec, file.size())) return std::nullopt;
    // A separate alpha plane is decoded only when asked for.
    if (decoder.codec->WMP.bHasAlpha) decoder.codec->WMP.wmiSCP.uAlphaMode = 2;

    PKPixelFormatGUID format;
    if (Failed(decoder.codec->GetPixelFormat(decoder.codec, &format))) return std::nullopt;
    const std::optional<Layout> layout = LayoutOf(format);
    I32 width = 0;
    I32 height = 0;
    if (!layout || Failed(decoder.codec->GetSize(decoder.codec, &width, &height)) || !WithinLimits(width, height))
        return std::nullopt;

    JpegXrImage image;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    image.pixels = layout->pixels;
    Float resolutionX = 0;
    Float resolutionY = 0;
    if (!Failed(decoder.codec->GetResolution(decoder.codec, &resolutionX, &resolutionY)) && resolutionX > 0 &&
        resolutionY > 0) {
        image.resolutionX = resolutionX;
        image.resolutionY = resolutionY;
    }
    image.stride = size_t{image.width} * layout->bytesPerPixel;
    image.rows.assign(image.stride * image.height, 0xFF);
    const PKRect all{0, 0, width, height};
    if (Failed(decoder.codec->Copy(decoder.codec, &all, image.rows.data(), static_cast<U32>(image.stride))))
        return std::nullopt;
    if (layout->redFirst) SwapRedAndBlue(image.rows, layout->bytesPerPixel);
    return image;
}

std::optional<Bytes> EncodeJpegXr(ByteSpan rows, uint32_t width, uint32_t height, bool alpha, float resolutionX,
                                  float resolutionY) {
    const size_t stride = CheckedMul(width, alpha ? 4 : 3);
    if (width == 0 || height == 0 || rows.size() / stride < height) return std::nullopt;
    ByteStream output;
    Encoder encoder;
    if (Failed(PKImageEncode_Create_WMP(&encoder.codec))) return std::nullopt;
    CWMIStrCodecParam parameters{};
    parameters.cfColorFormat = YUV_444;
    parameters.bdBitDepth = BD_LONG;
    parameters.bfBitstreamFormat = FREQUENCY;
    parameters.bProgressiveMode = TRUE;
    parameters.olOverlap = OL_ONE;
    parameters.sbSubband = SB_ALL;
    parameters.uAlphaMode = alpha ? 2 : 0;
    // Quantisation 1 keeps every value.
    parameters.uiDefaultQPIndex = 1;
    parameters.uiDefaultQPIndexAlpha = 1;
    PKImageEncode* codec = encoder.codec;
    // The codec takes its pixels through a pointer to writable bytes, though it only reads them.
    Bytes pixels(rows.begin(), rows.begin() + static_cast<ptrdiff_t>(stride * height));
    const bool written =
        !Failed(codec->Initialize(codec, output.Stream(), &parameters, sizeof parameters)) &&
        !Failed(codec->SetPixelFormat(codec, alpha ? GUID_PKPixelFormat32bppBGRA : GUID_PKPixelFormat24bppBGR)) &&
        !Failed(codec->SetSize(codec, static_cast<I32>(width), static_cast<I32>(height))) &&
        !Failed(codec->SetResolution(codec, resolutionX, resolutionY)) &&
        !Failed(codec->WritePixels(codec, height, pixels.data(), static_cast<U32>(stride)));
    if (!written) return std::nullopt;
    // Releasing the encoder finishes the file.
    codec->Release(&encoder.codec);
    return output.Take();
}

}  // namespace PDF::Converters
