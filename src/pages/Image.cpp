/*
 * Reports how an image is stored, replaces its content by new pixels and keeps decoded pixels for
 * reuse. New pixels take one route: they are deflated, with a soft mask if they are not opaque,
 * the dictionary is rebuilt around them, and they are then kept as the decoded form. The image has
 * just a weak pointer to its pixels, while a queue in the document owns those added last and drops
 * the oldest beyond a memory limit. An open ImageDeflateScope lends its zlib stream to this route
 * through the document's state.
 */
#include "pages/Image.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "document/Document.h"
#include "document/ReusableImages.h"
#include "document/Settings.h"
#include "objects/Objects.h"
#include "objects/filters/Encoders.h"
#include "objects/streams/MemoryStream.h"
#include "render/bitmap/ImageSamples.h"

namespace PDF {

using namespace DOM::Tools;

namespace {

constexpr std::pair<std::string_view, ImageCodec> kFilterCodecs[] = {
    {"RunLengthDecode", ImageCodec::RunLength},
    {"FlateDecode", ImageCodec::Flate},
    {"LZWDecode", ImageCodec::Lzw},
    {"DCTDecode", ImageCodec::Dct},
    {"JPXDecode", ImageCodec::Jpx},
    {"CCITTFaxDecode", ImageCodec::CcittFax},
    {"JBIG2Decode", ImageCodec::Jbig2},
};

/// The codec that `filter` names, else `fallback`.
ImageCodec FindCodec(CPDFObject* filter, ImageCodec fallback) {
    // Anything but a name, such as an array of filters, gives the fallback.
    const auto* name = ResolveAs<CPDFName>(filter);
    for (const auto& [filterName, codec] : kFilterCodecs) {
        if (name && name->GetValue() == filterName) return codec;
    }
    return fallback;
}

/// Owns the pixel sources that a document decoded last, so that a long document does not fill the address space.
class RecentPixelSources {
public:
    explicit RecentPixelSources(CPDFDocument& document) : m_limits(document.GetSettings().memoryLimits) {}

    void Add(std::shared_ptr<const CBitmapData> pixels) {
        m_cost += CostOf(*pixels);
        m_sources.push_back(std::move(pixels));
        // Drops the oldest added, not the least used. The newest stays even if it exceeds the
        // limit alone, and dropped pixels live on while a caller holds them.
        while (m_sources.size() > 1 && m_cost > kImagesWorthOfMemory * m_limits.image) {
            m_cost -= CostOf(*m_sources.front());
            m_sources.pop_front();
        }
    }

private:
    static constexpr uint64_t kImagesWorthOfMemory = 16;
    // Makes many tiny images count too: 1,000 of 4 bytes each cost 2,052,000, not 4,000.
    static constexpr uint64_t kRecordOverhead = 2048;

    static uint64_t CostOf(const CBitmapData& pixels) { return pixels.GetDataSize() + kRecordOverhead; }

    const MemoryLimits& m_limits;
    std::deque<std::shared_ptr<const CBitmapData>> m_sources;
    uint64_t m_cost = 0;
};

/// The zlib stream of the document's outermost ImageDeflateScope, if one is open.
struct OpenImageDeflater {
    FlateDeflater* deflater = nullptr;
};

template <class WriteSamples>
Bytes Deflate(FlateDeflater* deflater, WriteSamples writeSamples) {
    CMemoryStream compressed;
    std::optional<CFlateEncoder> encoder;
    if (deflater) {
        encoder.emplace(compressed, *deflater);
    } else {
        encoder.emplace(compressed);
    }
    writeSamples(*encoder);
    // Must come before Detach, or the end of the zlib data would be missing.
    encoder->Finish();
    return compressed.Detach();
}

// Sets its own keys and leaves others alone, so an image that is being reused has to be cleared
// first.
void Fill(CPDFImage& image, PixelSize size, CPDFObject* colorSpace, unsigned bitsPerComponent, Bytes deflated) {
    image.SetEncodedData(std::move(deflated));
    CPDFDictionary& dictionary = image.GetDictionary();
    dictionary.SetName("Subtype", "Image");
    dictionary.SetName("Filter", "FlateDecode");
    dictionary.SetNumber("Width", size.width);
    dictionary.SetNumber("Height", size.height);
    dictionary.SetKey("ColorSpace", colorSpace);
    dictionary.SetNumber("BitsPerComponent", bitsPerComponent);
}

CPDFImage* CreateSoftMask(ObjectStore& store, const CBitmapData& pixels, FlateDeflater* deflater) {
    const AlphaKind kind = pixels.GetAlphaKind();
    if (kind == AlphaKind::Opaque) return nullptr;
    auto* mask = store.New<CPDFImage>();
    // Apart from Opaque, the numeric value of the kind serves as the mask's bits per component.
    Fill(*mask, pixels.GetSize(), store.New<CPDFName>("DeviceGray"), static_cast<unsigned>(kind),
         Deflate(deflater, [&](Output& sink) { pixels.WriteAlphaSamples(sink, kind); }));
    return mask;
}

}  // namespace

CPDFImage::CPDFImage(ObjectStore& store) : CPDFStream(store) {
    GetDictionary().SetName("Type", "XObject");
    GetDictionary().SetName("Subtype", "Image");
}

bool CPDFImage::IsImageMask() const {
    return DOM::Tools::IsImageMask(GetDictionary());
}

int CPDFImage::GetBitsPerComponent() const {
    // An image mask has one bit per sample whatever its dictionary says.
    return IsImageMask() ? 1 : GetDictionary().GetIntOr("BitsPerComponent", 1);
}

ColorSpacePtr CPDFImage::GetColorSpace() const {
    const ColorSpacePtr space = CreateColorSpace(GetDictionary().Get("ColorSpace"));
    return space ? space : CreateDeviceColorSpace(ColorFamily::DeviceGray);
}

RenderingIntent CPDFImage::GetIntent() const {
    return GetRenderingIntent(GetDictionary().GetNameOr("Intent"));
}

ImageCompression CPDFImage::GetCompression() const {
    ImageCodec codec = FindCodec(GetDictionary().Get("Filter"), ImageCodec::None);
    if (const CPDFArray* filters = GetDictionary().GetArray("Filter")) {
        // Filters are listed in the order of decoding, so the last known one is the image's own
        // codec. For [/ASCII85Decode /DCTDecode] the first name leaves None and the second gives
        // Dct.
        for (CPDFObject* filter : *filters)
            codec = FindCodec(filter, codec);
    }
    const bool bilevel = codec == ImageCodec::CcittFax || codec == ImageCodec::Jbig2;
    return {codec, !bilevel && ColorSpaceUsesFamily(GetDictionary().Get("ColorSpace"), ColorFamily::DeviceCMYK)};
}

void CPDFImage::SetRequestedCompression(ImageCompression request) {
    m_request = request;
    MarkModified();
}

std::shared_ptr<const CBitmapData> CPDFImage::GetPixelSource() {
    // Succeeds while the document's queue or any caller still holds the pixels. A failed decoding
    // is kept like any other result, so it is not repeated at once.
    if (auto pixels = m_pixelSource.lock()) return pixels;
    return KeepPixelSource(CBitmapData::LoadFromImage(*this));
}

std::shared_ptr<const CBitmapData> CPDFImage::KeepPixelSource(CBitmapData pixels) {
    auto shared = std::make_shared<const CBitmapData>(std::move(pixels));
    GetDocument().GetState<RecentPixelSources>().Add(shared);
    m_pixelSource = shared;
    return shared;
}

bool CPDFImage::SetPixelSource(CBitmapData pixels) {
    if (!pixels.HasPixels()) return false;
    WriteBitmapData(pixels);
    // Comes after the writing because it moves the pixels away. It also replaces the pointer to
    // the old image's pixels, which GetPixelSource would otherwise go on returning.
    KeepPixelSource(std::move(pixels));
    return true;
}

bool CPDFImage::SetBitmap(Gdiplus::Bitmap& bitmap, PixelRect rect) {
    return SetPixelSource(CBitmapData::LoadFromBitmap(bitmap, rect));
}

bool CPDFImage::SetDIB(const DibSource& source) {
    return SetPixelSource(CBitmapData::LoadFromDIB(source));
}

void CPDFImage::WriteBitmapData(const CBitmapData& pixels) {
    // All that can run out of memory comes before the old image is given up.
    FlateDeflater* const deflater = GetDocument().GetState<OpenImageDeflater>().deflater;
    Bytes samples = Deflate(deflater, [&](Output& sink) { pixels.WriteColorSamples(sink); });
    CPDFImage* softMask = CreateSoftMask(GetStore(), pixels, deflater);
    CPDFObject* colorSpace = pixels.CreateColorSpaceObject(GetStore());

    GetDocument().GetState<ReusableImages>().Remove(*this);
    // Old keys such as Decode or Mask would be applied to the new samples, so the dictionary
    // starts empty.
    GetDictionary().Clear();
    Fill(*this, pixels.GetSize(), colorSpace, pixels.GetBitsPerComponent(), std::move(samples));
    GetDictionary().SetBoolean("Interpolate", true);
    GetDictionary().SetReference("SMask", softMask);
    // An earlier request for another codec or for CMYK ends here; its quality alone is carried
    // over.
    SetRequestedCompression({ImageCodec::Flate, false, m_request.quality});
}

CPDFObject* CPDFImage::NewCopy(ObjectStore& target) {
    auto* copy = target.New<CPDFImage>();
    // The request goes along, but the decoded pixels do not: the copy decodes its own when asked.
    copy->m_request = m_request;
    return copy;
}

void CPDFImage::FillCopy(CPDFObject& copy, IPDFObjectFilter* filter, CloneMap& map) {
    FillCopyAsStored(static_cast<CPDFStream&>(copy), filter, map);
}

ImageDeflateScope::ImageDeflateScope(CPDFDocument& document) : m_document(document) {
    // A reference to the pointer in the document's state, so that the assignment at the end opens
    // the scope for the whole document.
    FlateDeflater*& open = m_document.GetState<OpenImageDeflater>().deflater;
    // m_deflater stays null here, which tells the destructor to leave the outer scope's stream
    // alone.
    if (open) return;
    // Without a stream to share, each image makes its own as before.
    try {
        m_deflater = std::make_unique<FlateDeflater>();
    } catch (const std::bad_alloc&) {
        return;
    }
    open = m_deflater.get();
}

ImageDeflateScope::~ImageDeflateScope() {
    // The pointer is cleared before the member that owns the stream is destroyed, so no image can
    // pick up a freed one.
    if (m_deflater) m_document.GetState<OpenImageDeflater>().deflater = nullptr;
}

}  // namespace PDF
