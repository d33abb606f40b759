#pragma once

#include <memory>
#include <optional>

#include "base/Bytes.h"
#include "objects/filters/SampleFormat.h"

namespace PDF::DOM::Tools {

struct Jpeg2000Component {
    uint32_t width = 0;
    uint32_t height = 0;
    /// The spacing of this component's samples on the image's grid.
    uint32_t dx = 1;
    uint32_t dy = 1;
    int precision = 0;
    /// Whether the file's channel definitions make it opacity rather than colour.
    bool alpha = false;
    /// `width` times `height` values, row by row.
    std::span<const int32_t> samples;
};

/// The colour space that a JP2 file's header names; a bare code stream names none.
enum class Jpeg2000ColorSpace { Unspecified, Gray, Rgb, Ycc, Cmyk };

struct Jpeg2000Image {
    /// Never empty.
    std::vector<Jpeg2000Component> components;
    Jpeg2000ColorSpace colorSpace = Jpeg2000ColorSpace::Unspecified;
    /// How many times smaller than the coded image, across and down, the components were decoded: a power of 2.
    uint32_t reduction = 1;
    /// Owns the samples.
    std::shared_ptr<void> storage;
};

/// Whether the palette of a JP2 file turns its indexes into colours. An image whose PDF dictionary names an Indexed
/// colour space wants the indexes: the dictionary's colour space replaces the file's own.
enum class Jpeg2000Palette { Apply, Ignore };

/// Decodes a JP2 file or a bare code stream. Nothing when it is damaged or has more than limits::kJpeg2000Samples.
/// A `reduction` of 2 or more asks for the image at most that many times smaller across and down: the decoder then
/// leaves out its finest resolution levels, as many as the code stream has and the reduction allows, and the result
/// says how many times smaller it is.
std::optional<Jpeg2000Image> ReadJpeg2000(ByteSpan data, Jpeg2000Palette palette = Jpeg2000Palette::Apply,
                                          uint32_t reduction = 1);

/// The same as interleaved rows of packed samples. Nothing when the components differ in size or precision, or
/// the precision is not 1, 2, 4, 8 or 16; `format` is filled even then.
std::optional<Bytes> DecodeJpeg2000(ByteSpan data, SampleFormat* format = nullptr,
                                    Jpeg2000Palette palette = Jpeg2000Palette::Apply, uint32_t reduction = 1);

/// A lossless JP2 file of interleaved 8-bit samples with 1 (grey) or 3 (sRGB) components.
std::optional<Bytes> EncodeJpeg2000(ByteSpan samples, uint32_t width, uint32_t height, uint32_t componentCount);

}  // namespace PDF::DOM::Tools
