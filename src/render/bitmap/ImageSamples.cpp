/*
 * Reconciles what an image's dictionary says of its samples with what its codec delivered, and
 * hands the samples out row by row. Read goes from the dictionary to the codec's facts, then to
 * the reduced size, then to the limits; each step relies on the fields that the one before has
 * settled. Rows are views of the decoded data where it can serve as it is, and otherwise of a
 * buffer in the object, which a later row may overwrite.
 */
#include "render/bitmap/ImageSamples.h"

#include <algorithm>
#include <bit>

#include "base/Limits.h"
#include "base/Samples.h"
#include "objects/Array.h"
#include "objects/filters/Jpeg.h"

namespace PDF::DOM::Tools {
namespace {

constexpr unsigned kDeepestSample = 16;

// A negative number becomes 0 rather than wrapping to a huge unsigned one; IsUsable then refuses a
// width or height of 0.
unsigned GetUnsigned(const CPDFDictionary& dictionary, std::string_view key, int fallback = 0) {
    return static_cast<unsigned>(std::max(dictionary.GetIntOr(key, fallback), 0));
}

/// The image's /Decode over `decode`, which holds one range for each component: each number of the array replaces the
/// bound at its place, and the bounds that it lacks or gives as something else stay as they were.
void GetDecode(const CPDFDictionary& image, std::vector<Interval>& decode) {
    const CPDFArray* array = image.GetArray("Decode");
    for (size_t i = 0; array && i < decode.size(); ++i) {
        decode[i] = {array->GetNumberOr(2 * i, decode[i].first), array->GetNumberOr(2 * i + 1, decode[i].last)};
    }
}

}  // namespace

bool IsImageMask(const CPDFDictionary& image) {
    return image.GetBooleanOr("ImageMask");
}

CPDFStream* FindMaskImage(const CPDFDictionary& image) {
    if (CPDFStream* softMask = image.GetStream("SMask")) return softMask;
    return IsImageMask(image) ? nullptr : image.GetStream("Mask");
}

bool IsColorKeyed(const CPDFDictionary& image) {
    // A colour key counts only where no mask stream was found, so an /SMask beside a /Mask array
    // turns the key off.
    return !FindMaskImage(image) && image.GetArray("Mask") != nullptr;
}

std::optional<ImageSamples> ImageSamples::Read(CPDFStream& image, uint32_t reduction) {
    std::optional<DecodedData> data = image.GetDecodedData(reduction);
    if (!data || data->GetBytes().empty()) return std::nullopt;
    ImageSamples samples(std::move(*data));
    samples.ReadDictionary(image.GetDictionary());
    samples.FollowCodec(image);
    // The data is decoded again without a reduction, since samples of an unexpected size cannot be
    // cut into rows.
    if (!samples.FollowReduction()) return Read(image);
    if (!samples.IsUsable()) return std::nullopt;
    // Set only now because FollowCodec may have replaced both the space and the depth that the
    // default ranges depend on.
    samples.decode = samples.space->GetDefaultDecode(samples.bits);
    GetDecode(image.GetDictionary(), samples.decode);
    return samples;
}

std::optional<ImageSamples> ImageSamples::ReadOpacity(CPDFStream& image, uint32_t reduction) {
    std::optional<ImageSamples> samples = Read(image, reduction);
    if (!samples || samples->m_data.alphaCount != 1 || samples->samplesPerPixel < 2) return std::nullopt;
    samples->space = CreateDeviceColorSpace(ColorFamily::DeviceGray);
    samples->decode = samples->space->GetDefaultDecode(samples->bits);
    // samplesPerPixel stays the distance between pixels while `decode` now has one range, so
    // GetRow picks one sample of each: of four per pixel, samples 3, 7, 11 and so on.
    samples->m_firstSample = samples->samplesPerPixel - 1;
    return samples;
}

void ImageSamples::ReadDictionary(const CPDFDictionary& dictionary) {
    size = {GetUnsigned(dictionary, "Width"), GetUnsigned(dictionary, "Height")};
    intent = GetRenderingIntent(dictionary.GetNameOr("Intent"));
    if (!IsImageMask(dictionary)) {
        bits = GetUnsigned(dictionary, "BitsPerComponent", 1);
        space = CreateColorSpace(dictionary.Get("ColorSpace"));
    }
    if (!space) space = CreateDeviceColorSpace(ColorFamily::DeviceGray);
    samplesPerPixel = space->GetComponentCount();
}

void ImageSamples::FollowCodec(CPDFStream& image) {
    auto count = static_cast<size_t>(m_data.componentCount);
    auto depth = static_cast<unsigned>(m_data.bitsPerComponent);
    PixelSize actualSize = size;
    // The header gives the full size even where the codec decoded smaller, and FollowReduction
    // divides that size afterwards.
    const auto jpeg = image.HasFilter("DCTDecode") ? ReadJpegHeader(image.PeekStoredData().GetBytes()) : std::nullopt;
    if (jpeg) {
        count = static_cast<size_t>(jpeg->componentCount);
        depth = 8;
        // Rows beyond those that the dictionary promises are often padding.
        actualSize = {jpeg->width, jpeg->width == size.width ? std::min(jpeg->height, size.height) : jpeg->height};
    }
    if (count == 0) return;

    const bool hasSpace = image.GetDictionary().HasKey("ColorSpace");
    // Compared before the fields below are overwritten with the codec's values.
    matchesDictionary = hasSpace && count == samplesPerPixel && depth == bits && actualSize == size;
    // One channel too many is accepted outside JPEG: three-component colours with four samples
    // keep their space, and GetRow drops the fourth.
    const bool fits = count == samplesPerPixel || (!jpeg && hasSpace && count == samplesPerPixel + 1);
    // Channels that the data itself marks as opacity are no colours.
    const size_t colours = count - std::min(count - 1, static_cast<size_t>(std::max(m_data.alphaCount, 0)));
    if (!fits) space = CreateDeviceColorSpace(GetDeviceFamily(colours == 2 ? 1 : colours));
    samplesPerPixel = count;
    bits = depth;
    size = actualSize;
}

/// Takes the size of samples that the codec decoded smaller; false when they are not the image's size reduced, as
/// where the dictionary gives another size than the data.
bool ImageSamples::FollowReduction() {
    const uint32_t by = m_data.reduction;
    if (by <= 1) return true;
    const PixelSize reduced = {(size.width + by - 1) / by, (size.height + by - 1) / by};
    // The width must match exactly, as it sets the row length. The data may have more rows,
    // because FollowCodec can cut a JPEG's height to the dictionary's.
    if (reduced.width != m_data.width || reduced.height > m_data.height) return false;
    size = reduced;
    reduction = by;
    return true;
}

bool ImageSamples::IsUsable() const {
    if (size.Area() == 0 || std::max(size.width, size.height) > limits::kImageSide) return false;
    if (space->GetComponentCount() == 0 || !std::has_single_bit(bits) || bits > kDeepestSample) return false;
    if (GetPackedLength() * size.height > limits::kImageBytes) return false;
    // The checks above keep this divisor from being 0. A row cut short counts as missing: 250
    // bytes in rows of 100 hold 2 rows.
    const uint64_t rowsPresent = std::min<uint64_t>(m_data.GetBytes().size() / GetPackedLength(), size.height);
    return (size.height - rowsPresent) * size.width * samplesPerPixel <= limits::kImagePaddingSamples;
}

uint64_t ImageSamples::GetPackedLength() const {
    return PackedLength(uint64_t{size.width} * samplesPerPixel, bits);
}

ByteSpan ImageSamples::GetPackedRow(uint32_t y) {
    const auto length = static_cast<size_t>(GetPackedLength());
    const ByteSpan data = m_data.GetBytes();
    // The start is held at the end of the data, so a row wholly beyond it is an empty span and not
    // an invalid one.
    const ByteSpan rest = data.subspan(std::min(y * length, data.size()));
    if (rest.size() >= length) return rest.first(length);
    // What is missing is filled with zeros: with rows of 4 bytes and 10 bytes of data, row 2 has
    // two real bytes and two zeros.
    m_padded.assign(rest.begin(), rest.end());
    m_padded.resize(length);
    return m_padded;
}

ByteSpan ImageSamples::GetRow(uint32_t y) {
    const ByteSpan packed = GetPackedRow(y);
    const size_t componentCount = decode.size();
    if (bits == 8 && componentCount == samplesPerPixel && m_firstSample == 0) return packed;

    m_unpacked.resize(size.width * samplesPerPixel);
    if (bits == kDeepestSample) {
        // Keeps the first byte of each pair, the more significant one: 0xABCD becomes 0xAB.
        for (size_t i = 0; i < m_unpacked.size(); ++i)
            m_unpacked[i] = packed[i * 2];
    } else {
        UnpackSamples(packed, bits, m_unpacked);
    }
    // Closes the gaps left by unwanted samples, in place. Going from left to right is safe because
    // a pixel moves towards the start, over samples already read: with 3 of 4 kept, samples 4 to 6
    // go to 3 to 5. Pixel 0 needs no move when its first sample is wanted.
    for (size_t x = m_firstSample == 0 ? 1 : 0; componentCount != samplesPerPixel && x < size.width; ++x) {
        for (size_t i = 0; i < componentCount; ++i)
            m_unpacked[x * componentCount + i] = m_unpacked[x * samplesPerPixel + m_firstSample + i];
    }
    return ByteSpan(m_unpacked).first(size.width * componentCount);
}

}  // namespace PDF::DOM::Tools
