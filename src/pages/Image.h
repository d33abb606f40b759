#pragma once

#include <cstdint>
#include <memory>

#include "content/colour/ColorSpace.h"
#include "objects/StreamObject.h"
#include "render/bitmap/BitmapData.h"

namespace PDF {

namespace DOM::Tools {
class FlateDeflater;
}

enum class ImageCodec : uint32_t {
    /// As a request: the image keeps what it has.
    Unspecified = 0,
    None = 1,
    RunLength = 2,
    Flate = 3,
    Lzw = 4,
    Dct = 5,
    Jpx = 6,
    CcittFax = 7,
    Jbig2 = 8,
};

/// How an image is stored, or is to be.
struct ImageCompression {
    static constexpr uint32_t kCmykBit = 0x10000;
    static constexpr int kBestQuality = 100;

    /// From and to one word: the codec in the low half, and kCmykBit.
    static constexpr ImageCompression FromCode(uint32_t code, int quality = kBestQuality) {
        return {static_cast<ImageCodec>(code & (kCmykBit - 1)), (code & kCmykBit) != 0, quality};
    }
    constexpr uint32_t GetCode() const { return static_cast<uint32_t>(codec) | (cmyk ? kCmykBit : 0); }

    ImageCodec codec = ImageCodec::Unspecified;
    bool cmyk = false;
    /// Of JPEG.
    int quality = kBestQuality;
};

/// An image XObject, or an inline image. Its data stays encoded.
class CPDFImage final : public CPDFStream {
public:
    using CBitmapData = DOM::Tools::CBitmapData;
    static constexpr ClassCode kClassCode = ClassCode::Image;

    explicit CPDFImage(ObjectStore& store);

    ClassCode GetClassCode() const override { return kClassCode; }

    int GetWidth() const { return GetDictionary().GetIntOr("Width"); }
    int GetHeight() const { return GetDictionary().GetIntOr("Height"); }
    bool IsImageMask() const;
    int GetBitsPerComponent() const;
    /// DeviceGray when the image names none.
    DOM::Tools::ColorSpacePtr GetColorSpace() const;
    DOM::Tools::RenderingIntent GetIntent() const;

    /// What /Filter and /ColorSpace say.
    ImageCompression GetCompression() const;
    /// How the image is to be saved, unless the document has a setting for all images.
    ImageCompression GetRequestedCompression() const { return m_request; }
    void SetRequestedCompression(ImageCompression request);

    /// The decoded pixels with their masks applied. Never null, but without pixels when the image cannot be decoded.
    /// The document keeps those used last; hold the result only as long as it is needed.
    std::shared_ptr<const CBitmapData> GetPixelSource();
    /// The pixels that GetPixelSource made, if something still holds them; null otherwise.
    std::shared_ptr<const CBitmapData> GetCachedPixelSource() const { return m_pixelSource.lock(); }

    /// These replace the whole image, dictionary included, by Flate-compressed samples and, where the pixels are not
    /// opaque, a soft mask. They answer false, and change nothing, when the source has no pixels.
    bool SetPixelSource(CBitmapData pixels);
    bool SetBitmap(Gdiplus::Bitmap& bitmap, DOM::Tools::PixelRect rect = {});
    bool SetDIB(const DOM::Tools::DibSource& source);

    void Uncompress() override { SetPlain(true); }

    /// Re-encodes, downsamples and converts as the requests and PDF/A-1 ask; the object itself stays as it is.
    void Write(Output& output, uint32_t number, uint32_t generation) override;

private:
    CPDFObject* NewCopy(ObjectStore& target) override;
    void FillCopy(CPDFObject& copy, IPDFObjectFilter* filter, CloneMap& map) override;

    void WriteBitmapData(const CBitmapData& pixels);
    std::shared_ptr<const CBitmapData> KeepPixelSource(CBitmapData pixels);

    std::weak_ptr<const CBitmapData> m_pixelSource;
    ImageCompression m_request;
};

/// While it lives, the images that the document's CPDFImage objects are given (SetBitmap, SetDIB, SetPixelSource) are
/// compressed one after another with one zlib stream, where each made and freed its own: a save that draws the
/// thumbnail of every page writes an image for each. The bytes are those that a stream of its own gives. Scopes may
/// nest; the outermost one's stream serves.
class ImageDeflateScope {
public:
    explicit ImageDeflateScope(CPDFDocument& document);
    ~ImageDeflateScope();
    ImageDeflateScope(const ImageDeflateScope&) = delete;
    ImageDeflateScope& operator=(const ImageDeflateScope&) = delete;

private:
    CPDFDocument& m_document;
    /// Null for a scope inside another, or where the stream could not be had.
    std::unique_ptr<DOM::Tools::FlateDeflater> m_deflater;
};

}  // namespace PDF
