#pragma once

#include <optional>

#include "content/colour/ColorSpace.h"
#include "objects/StreamObject.h"
#include "render/bitmap/BitmapData.h"

namespace PDF::DOM::Tools {

bool IsImageMask(const CPDFDictionary& image);
/// The image whose samples mask this one: its /SMask, or else the stream that its /Mask names; null without one.
CPDFStream* FindMaskImage(const CPDFDictionary& image);
/// Whether the image's /Mask is a colour key: ranges of the samples that are left unpainted.
bool IsColorKeyed(const CPDFDictionary& image);

/// The decoded data of an image XObject and what it means. Where JPEG or JPEG 2000 data contradicts the dictionary,
/// the data holds.
class ImageSamples {
public:
    /// Nothing when the image has no data, no usable size, depth or colour space, or lacks more data than may be made
    /// up. The result may borrow the stream's bytes. With a `reduction` of 2 or more, JPEG and JPEG 2000 data may be
    /// decoded up to that many times smaller across and down; `reduction` then says by how much.
    static std::optional<ImageSamples> Read(CPDFStream& image, uint32_t reduction = 1);
    /// The opacity that JPEG 2000 data carries beside its colours, as the samples of one grey component; nothing
    /// where it carries none.
    static std::optional<ImageSamples> ReadOpacity(CPDFStream& image, uint32_t reduction = 1);

    /// Row `y` as it is packed, with zeros for what the data lacks. Valid until the next call.
    ByteSpan GetPackedRow(uint32_t y);
    /// The same with one byte for each sample of the colour space; of 16 bits, the high byte.
    ByteSpan GetRow(uint32_t y);

    /// The largest value that GetRow gives.
    unsigned GetLargestSample() const { return bits < 8 ? (1u << bits) - 1 : 255; }

    PixelSize size;
    unsigned bits = 1;
    ColorSpacePtr space;
    /// The samples of a pixel in the packed rows. Those beyond the components of the space are alpha.
    size_t samplesPerPixel = 0;
    /// One for each component.
    std::vector<Interval> decode;
    RenderingIntent intent = RenderingIntent::RelativeColorimetric;
    /// Whether the dictionary describes the data as it is.
    bool matchesDictionary = true;
    /// How many times smaller than the image, across and down, `size` is: each sample stands for a block of
    /// `reduction` by `reduction` of the image's own.
    uint32_t reduction = 1;

private:
    explicit ImageSamples(DecodedData data) : m_data(std::move(data)) {}

    void ReadDictionary(const CPDFDictionary& dictionary);
    void FollowCodec(CPDFStream& image);
    bool FollowReduction();
    bool IsUsable() const;
    uint64_t GetPackedLength() const;

    DecodedData m_data;
    /// The sample of each pixel that GetRow starts at.
    size_t m_firstSample = 0;
    Bytes m_padded;
    Bytes m_unpacked;
};

}  // namespace PDF::DOM::Tools
