// How an image is saved: as it is, or re-encoded, downsampled, converted to CMYK or made fit for PDF/A-1.

#include <algorithm>
#include <list>

#include "base/Checked.h"
#include "document/Document.h"
#include "document/FormatInfo.h"
#include "document/Settings.h"
#include "objects/Objects.h"
#include "objects/filters/Encoders.h"
#include "objects/streams/MemoryStream.h"
#include "pages/Image.h"
#include "render/bitmap/ImageSamples.h"
#include "render/bitmap/SampleConverters.h"

namespace PDF {

using namespace DOM::Tools;

namespace {

constexpr uint32_t kLargestJpegSide = 65500;

/// The image as it is written. It and its new values are no part of the document, which a save leaves as it is.
class SavedImage final : public CPDFStream {
public:
    explicit SavedImage(CPDFImage& image)
        : CPDFStream(image.GetStore()), m_colorSpace(GetStore()), m_colorKey(GetStore()) {
        // Copies the entries, so that keys set or removed here leave the image's own dictionary
        // alone.
        GetDictionary().Merge(image.GetDictionary());
    }

    void Remove(std::initializer_list<std::string_view> keys) {
        for (const std::string_view key : keys)
            GetDictionary().RemoveKey(key);
    }

    void SetName(std::string_view key, std::string_view name) { GetDictionary().SetKey(key, MakeName(name)); }
    void SetNumber(std::string_view key, double number) { GetDictionary().SetKey(key, MakeNumber(number)); }

    void MakeImageMask() {
        // An image mask may have no colour space, and Matte has a meaning only in a soft mask.
        Remove({"ColorSpace", "Matte"});
        GetDictionary().SetKey("ImageMask", &m_true);
    }

    // To be called once per object, since it appends to the one colour space array.
    void SetColorSpaceOf(const CBitmapData& pixels) {
        if (!pixels.IsWrittenIndexed()) return SetName("ColorSpace", pixels.IsGray() ? "DeviceGray" : "DeviceRGB");
        m_colorSpace.Add(MakeName("Indexed"));
        m_colorSpace.Add(MakeName("DeviceRGB"));
        // PDF wants the highest index here, not the number of colours: 255 for a palette of 256.
        m_colorSpace.Add(MakeNumber(static_cast<double>(pixels.GetPalette().size()) - 1));
        m_colorSpace.Add(&m_lookup.emplace(GetStore(), AsText(pixels.GetLookupTable())));
        GetDictionary().SetKey("ColorSpace", &m_colorSpace);
    }

    /// Hides the RGB colours between two corners.
    void SetColorKey(Argb one, Argb other) {
        // The key holds a minimum and a maximum per channel, and converted corners can come out
        // reversed. Red values of 200 and 10 are written as 10 and 200.
        for (const auto channel : {RedOf, GreenOf, BlueOf}) {
            m_colorKey.Add(MakeNumber(std::min(channel(one), channel(other))));
            m_colorKey.Add(MakeNumber(std::max(channel(one), channel(other))));
        }
        GetDictionary().SetKey("Mask", &m_colorKey);
    }

    void WriteWithData(Output& output, uint32_t number, uint32_t generation, ByteSpan data) {
        WriteStream(output, number, generation, data, Encoding::AsDictionarySays);
    }

private:
    CPDFName* MakeName(std::string_view name) { return &m_names.emplace_back(GetStore(), name); }
    CPDFNumber* MakeNumber(double number) { return &m_numbers.emplace_back(GetStore(), number); }

    // Lists, because the dictionary and arrays point at the elements: a vector would move the
    // earlier ones as it grows.
    std::list<CPDFName> m_names;
    std::list<CPDFNumber> m_numbers;
    CPDFBoolean m_true{GetStore(), true};
    std::optional<CPDFHexString> m_lookup;
    CPDFArray m_colorSpace;
    CPDFArray m_colorKey;
};

/// What the document and the image ask for, as far as the file's version and the writer allow.
struct WritePlan {
    ImageCodec codec = ImageCodec::Flate;
    int quality = ImageCompression::kBestQuality;
    /// Whether the codec or its quality calls for new data even if the samples stay.
    bool changesCodec = false;
    /// The family of the image, if it is to keep its colours.
    ColorFamily target = ColorFamily::None;
    std::optional<PixelSize> downsampledSize;
    bool makesHardMask = false;
};

ImageCodec FitToFormat(ImageCodec codec, CFormatInfo& format) {
    // These fallbacks apply to a codec that the image already has as well as to a requested one. A
    // JPX image saved to a file of version 1.4 becomes Dct.
    if (codec == ImageCodec::Jpx && format.GetVersion() < PDFQUORVEL::kVersion1_5) return ImageCodec::Dct;
    if (codec == ImageCodec::Jbig2 && format.GetVersion() < PDFQUORVEL::kVersion1_4) return ImageCodec::Flate;
    if (codec == ImageCodec::Lzw && format.IsPdfA()) return ImageCodec::Flate;
    return codec;
}

// Has to agree with CreateEncoder, which turns a codec it does not know into Flate without notice.
bool CanEncode(ImageCodec codec) {
    return codec == ImageCodec::None || codec == ImageCodec::RunLength || codec == ImageCodec::Flate ||
           codec == ImageCodec::Dct;
}

std::optional<PixelSize> GetDownsampledSize(const CPDFImage& image, const ImageOutputSettings& settings) {
    const int largerSide = std::max(image.GetWidth(), image.GetHeight());
    if (!settings.resample || image.IsImageMask() || largerSide <= 0) return std::nullopt;
    // A largest side takes precedence over the scale. For 3000 by 2000 and a largest side of 1500
    // the ratio is 1500 / 3000, which gives 1500 by 1000.
    const double numerator = settings.largestSide != 0 ? settings.largestSide : settings.scale;
    const double denominator = settings.largestSide != 0 ? largerSide : 1;
    // Only shrinks. Written as a negation so that a scale that is not a number is refused too.
    if (!(numerator < denominator)) return std::nullopt;
    // The lower bound of 1 keeps the short side of a very narrow image from vanishing.
    const auto scaled = [&](int side) { return std::max(SaturatedCast<uint32_t>(side * numerator / denominator), 1u); };
    return PixelSize{scaled(image.GetWidth()), scaled(image.GetHeight())};
}

std::unique_ptr<CEncoder> CreateEncoder(ImageCodec codec, int quality, ::IStream& sink, PixelSize size,
                                        size_t jpegComponents) {
    if (codec == ImageCodec::None) return std::make_unique<CIdentityEncoder>(sink);
    if (codec == ImageCodec::RunLength) return std::make_unique<CRunLengthEncoder>(sink);
    if (codec == ImageCodec::Dct && jpegComponents != 0 && std::max(size.width, size.height) <= kLargestJpegSide) {
        return std::make_unique<CDCTEncoder>(sink, size.width, size.height, static_cast<int>(jpegComponents), quality);
    }
    // Also where Dct ends up when JPEG cannot hold the samples or a side is too long. Callers must
    // therefore take the filter's name from the encoder, not from the plan.
    return std::make_unique<CFlateEncoder>(sink);
}

// Decides on construction what has to change; Reencode then picks the least work that achieves it:
// keep the stored data, encode the decoded samples again, or go by way of pixels. The saved
// dictionary is changed only together with new data, so without any it still describes what is
// stored.
class ImageWriter {
public:
    ImageWriter(CPDFImage& image, SavedImage& saved)
        : m_image(image),
          m_saved(saved),
          m_settings(image.GetDocument().GetSettings().imageOutput),
          m_format(image.GetDocument().GetFormat()),
          m_current(image.GetCompression().codec),
          m_family(GetFamily(image)),
          m_colorKey(image.GetDictionary().GetStream("SMask") ? nullptr : image.GetDictionary().GetArray("Mask")) {
        MakePlan();
        // Runs after MakePlan because it takes back parts of the plan. A soft mask overrides a
        // colour key, so m_colorKey is null for an image that has one.
        if (m_colorKey) ProtectColorKey();
    }

    /// The new data, which the saved dictionary then describes. Nothing when the stored data will do, or cannot be
    /// decoded.
    std::optional<Bytes> Reencode() {
        const bool toRgb = m_plan.target == ColorFamily::DeviceRGB && m_family != ColorFamily::DeviceRGB;
        // Samples can be neither recoloured to RGB, resized nor made a stencil as they are, so
        // these cases need pixels.
        if (toRgb || m_plan.downsampledSize || m_plan.makesHardMask) return EncodePixels();

        // The direct conversion is for plain 8-bit RGB samples. Other images turn to CMYK only if
        // they go through EncodePixels for another reason.
        const bool toCmyk = m_plan.target == ColorFamily::DeviceCMYK && m_family == ColorFamily::DeviceRGB &&
                            m_image.GetBitsPerComponent() == 8 && !m_image.GetDictionary().HasKey("Decode");
        if (!toCmyk && !m_plan.changesCodec) return std::nullopt;
        std::optional<ImageSamples> samples = ImageSamples::Read(m_image);
        if (!samples) return std::nullopt;
        if (samples->matchesDictionary) return EncodeSamples(*samples, toCmyk);
        // Freed before the image is decoded again, so that both forms are not in memory at once.
        samples.reset();
        return EncodePixels();
    }

private:
    static ColorFamily GetFamily(const CPDFImage& image) {
        return image.IsImageMask() ? ColorFamily::DeviceGray
                                   : GetColorSpaceFamily(image.GetDictionary().Get("ColorSpace"));
    }

    void MakePlan() {
        // A setting for the whole document wins over the image's own request. A code of 0x10005,
        // for instance, means Dct with CMYK.
        const ImageCompression request = m_settings.compression != 0
                                             ? ImageCompression::FromCode(m_settings.compression, m_settings.quality)
                                             : m_image.GetRequestedCompression();
        const bool hasRequest = request.GetCode() != 0;
        const ImageCodec wanted =
            FitToFormat(request.codec == ImageCodec::Unspecified ? m_current : request.codec, m_format);
        // Without an encoder for the wanted codec the present one is kept; if that has none
        // either, CreateEncoder ends at Flate.
        m_plan.codec = CanEncode(wanted) ? wanted : m_current;
        if (hasRequest) m_plan.quality = request.quality;
        // PDF/A-1 turns a soft mask into a hard one, and the image that had it is written anew as well.
        const bool losesSoftMask = m_format.IsPdfA() && m_image.GetDictionary().GetStream("SMask");
        // Compares the wanted codec, not the planned one. A Dct image with a request for Dct at
        // quality 75 is encoded again, while at 100 its data stays.
        m_plan.changesCodec = wanted != m_current || losesSoftMask ||
                              (wanted == ImageCodec::Dct && m_plan.quality < ImageCompression::kBestQuality);

        m_plan.target = m_family;
        // Gray images keep their family. For others any request counts, even one that names just a
        // codec: a CMYK image then becomes RGB unless the request asks for CMYK.
        if (m_family != ColorFamily::DeviceGray && (hasRequest || m_format.IsPdfA())) {
            m_plan.target = request.cmyk && !m_format.IsPdfA() ? ColorFamily::DeviceCMYK : ColorFamily::DeviceRGB;
        }
        m_plan.downsampledSize = GetDownsampledSize(m_image, m_settings);
        const SaveEntry* entry = m_image.GetSaveEntry();
        // The marked image itself becomes the stencil here; the image that uses it is pointed at
        // it under Mask in CPDFImage::Write.
        m_plan.makesHardMask = m_format.IsPdfA() && entry && entry->Has(SaveMark::SoftMask);
    }

    /// A colour key names exact samples, so those stay unless PDF/A forbids their colour space.
    void ProtectColorKey() {
        m_plan.downsampledSize.reset();
        // JPEG is lossy and would shift samples into or out of the key, so Flate takes its place.
        // An image already stored as Dct keeps its data instead of being inflated to Flate.
        if (m_plan.codec == ImageCodec::Dct) {
            m_plan.codec = ImageCodec::Flate;
            m_plan.changesCodec = m_plan.changesCodec && m_current != ImageCodec::Dct;
        }
        if (!m_format.IsPdfA()) m_plan.target = m_family;
    }

    /// Samples of one component stay the same as indexes, and so does their key.
    void ConvertColorKey() {
        const std::optional<ImageSamples> samples = ImageSamples::Read(m_image);
        if (!samples) return;
        const Interval sampleRange{0, static_cast<double>((1u << samples->bits) - 1)};
        // The key lists a minimum and a maximum for each component, so `end` is 0 for the low
        // corner and 1 for the high one. For the third component, with two already in the vector,
        // these are entries 4 and 5.
        const auto corner = [&](size_t end) {
            std::vector<double> components;
            for (const Interval& decode : samples->decode)
                components.push_back(sampleRange.MapTo(decode, m_colorKey->GetNumberOr(2 * components.size() + end)));
            return samples->space->GetColor(components, samples->intent);
        };
        m_saved.SetColorKey(corner(0), corner(1));
    }

    /// `jpegComponents` is 0 for samples that JPEG cannot hold.
    template <class WriteSamples>
    Bytes Encode(PixelSize size, unsigned bits, size_t jpegComponents, bool toCmyk, WriteSamples writeSamples) {
        CMemoryStream encoded;
        const auto encoder = CreateEncoder(m_plan.codec, m_plan.quality, encoded, size, toCmyk ? 4 : jpegComponents);
        // Sits in front of the encoder and is used only for CMYK, which is why JPEG then gets four
        // components.
        CRGB2CMYKConverter converter(*encoder);
        writeSamples(toCmyk ? static_cast<Output&>(converter) : *encoder);
        encoder->Finish();

        // These keys describe the old data and would mislead a reader of the new.
        m_saved.Remove({"Filter", "DecodeParms", "DL", "SMaskInData"});
        // The encoder that was really used names the filter; one with an empty name leaves the
        // data without a Filter.
        if (!encoder->GetFilterName().empty()) m_saved.SetName("Filter", encoder->GetFilterName());
        m_saved.SetNumber("Width", size.width);
        m_saved.SetNumber("Height", size.height);
        m_saved.SetNumber("BitsPerComponent", bits);
        if (toCmyk) m_saved.SetName("ColorSpace", "DeviceCMYK");
        return encoded.Detach();
    }

    Bytes EncodeSamples(ImageSamples& samples, bool toCmyk) {
        // The family must match the number of samples too: palette indexes are one per pixel, but
        // JPEG losses would make them select other colours.
        const bool fitsJpeg = samples.bits == 8 && m_family == GetDeviceFamily(samples.samplesPerPixel);
        return Encode(samples.size, samples.bits, fitsJpeg ? samples.samplesPerPixel : 0, toCmyk, [&](Output& sink) {
            for (uint32_t y = 0; y < samples.size.height; ++y)
                sink.WriteBytes(samples.GetPackedRow(y));
        });
    }

    std::optional<Bytes> EncodePixels() {
        // The masks stay images of their own.
        CBitmapData pixels = CBitmapData::LoadFromImage(m_image, ImageMasks::Ignore);
        // Leaves before anything in the saved dictionary is touched, so the stored data can still
        // be written with it.
        if (!pixels.HasPixels()) return std::nullopt;
        if (m_plan.downsampledSize)
            pixels = CBitmapData::LoadResampled(pixels, *m_plan.downsampledSize,
                                                static_cast<Interpolation>(m_settings.interpolationMode));
        // The pixels already have Decode applied, and a reader would apply it a second time.
        // EncodeSamples keeps the key because its samples are still the undecoded values.
        m_saved.Remove({"Decode"});
        if (m_plan.makesHardMask || m_image.IsImageMask()) {
            pixels = ToStencil(pixels);
            m_saved.MakeImageMask();
        } else {
            m_saved.SetColorSpaceOf(pixels);
        }
        if (m_colorKey && !IsIndexed(pixels.GetFormat())) ConvertColorKey();

        const size_t jpegComponents = pixels.IsWrittenIndexed() ? 0 : pixels.IsGray() ? 1 : 3;
        // Gray and indexed pixels are not converted even if CMYK is the target, since the
        // converter takes RGB.
        const bool toCmyk = m_plan.target == ColorFamily::DeviceCMYK && jpegComponents == 3;
        return Encode(pixels.GetSize(), pixels.GetBitsPerComponent(), jpegComponents, toCmyk,
                      [&](Output& sink) { pixels.WriteColorSamples(sink); });
    }

    /// A soft mask hides where it is dark, an image mask where it is light.
    CBitmapData ToStencil(CBitmapData& pixels) const {
        if (m_image.IsImageMask()) pixels.InvertPalette();
        return pixels.CreateHardMask();
    }

    CPDFImage& m_image;
    SavedImage& m_saved;
    const ImageOutputSettings& m_settings;
    CFormatInfo& m_format;
    ImageCodec m_current;
    ColorFamily m_family;
    // Points into the image's own dictionary, so it stays valid when the saved one gets a new
    // Mask.
    const CPDFArray* m_colorKey;
    WritePlan m_plan;
};

}  // namespace

void CPDFImage::Write(Output& output, uint32_t number, uint32_t generation) {
    SavedImage saved(*this);
    if (GetStore().IsPdfA() && GetDictionary().GetStream("SMask")) {
        // The raw value keeps the reference to the mask, where the resolved stream would not do as
        // a dictionary value.
        saved.GetDictionary().SetKey("Mask", GetDictionary().GetRaw("SMask"));
        saved.Remove({"SMask"});
    }
    std::optional<Bytes> encoded = ImageWriter(*this, saved).Reencode();
    // Without new data the stored bytes go out unchanged, which also covers an image that cannot
    // be decoded.
    const DecodedData data = encoded ? DecodedData(std::move(*encoded)) : PeekStoredData();
    saved.WriteWithData(output, number, generation, data.GetBytes());
}

}  // namespace PDF
