/*
 * Reads and writes JPEG 2000 through OpenJPEG, with memory in place of files. Reading patches tile
 * part lengths, checks the size that the header gives, decodes, and hands out views of the
 * library's own sample planes together with the image that owns them. If a reduced decode fails,
 * it is tried once more at full size. DecodeJpeg2000 then packs the planes into interleaved rows,
 * where their sizes and precisions agree. Encoding goes the other way, from interleaved 8-bit
 * samples to planes to a JP2 file.
 */
#include "objects/filters/Jpeg2000.h"

#include <openjpeg.h>

#include <algorithm>
#include <bit>

#include "base/ByteReader.h"
#include "base/Checked.h"
#include "base/WorkTally.h"
#include "objects/filters/OutputLimit.h"

namespace PDF::DOM::Tools {

namespace {

constexpr size_t kStreamBufferSize = size_t{64} * 1024;
// The value by which OpenJPEG's read and write callbacks report the end of the data or an error.
constexpr auto kStreamFailure = static_cast<OPJ_SIZE_T>(-1);

using Codec = std::unique_ptr<opj_codec_t, decltype(&opj_destroy_codec)>;
using CodecStream = std::unique_ptr<opj_stream_t, decltype(&opj_stream_destroy)>;
using Image = std::unique_ptr<opj_image_t, decltype(&opj_image_destroy)>;

/// What the library reads from `input` or writes to `output`.
struct MemoryFile {
    ByteSpan input;
    Bytes output;
    // Shared by reading and writing, and moved by Seek and Skip.
    size_t position = 0;

    static MemoryFile& From(void* user) { return *static_cast<MemoryFile*>(user); }

    static OPJ_SIZE_T Read(void* buffer, OPJ_SIZE_T count, void* user) {
        MemoryFile& file = From(user);
        // The end must be reported as a failure, not as a count of 0. With 10 bytes left, a
        // request for 64 gives 10, and the next one gives the failure.
        if (file.position >= file.input.size()) return kStreamFailure;
        count = std::min(count, file.input.size() - file.position);
        std::copy_n(&file.input[file.position], count, static_cast<uint8_t*>(buffer));
        file.position += count;
        return count;
    }

    static OPJ_SIZE_T Write(void* buffer, OPJ_SIZE_T count, void* user) {
        MemoryFile& file = From(user);
        try {
            // Grows the output but never shrinks it, because the library may seek back to fill in
            // a length. With 100 bytes written and the position at 20, writing 4 bytes replaces
            // bytes 20 to 23 and the size stays 100.
            file.output.resize(std::max(file.output.size(), CheckedAdd(file.position, count)));
        } catch (const std::exception&) {
            // An exception must not pass through the C library that calls this, so it becomes a
            // failure code.
            return kStreamFailure;
        }
        std::copy_n(static_cast<const uint8_t*>(buffer), count, file.output.data() + file.position);
        file.position += count;
        return count;
    }

    static OPJ_BOOL Seek(OPJ_OFF_T position, void* user) {
        // A position beyond the end of the input is accepted here; the next Read then reports the
        // end.
        if (!std::in_range<int32_t>(position) || position < 0) return OPJ_FALSE;
        From(user).position = static_cast<size_t>(position);
        return OPJ_TRUE;
    }

    static OPJ_OFF_T Skip(OPJ_OFF_T count, void* user) {
        if (!std::in_range<int32_t>(count)) return -1;
        // The count may be negative. Going through Seek applies the same range to the new
        // position, and success is reported as the count itself, not as the position.
        return Seek(static_cast<OPJ_OFF_T>(From(user).position) + count, user) ? count : -1;
    }

    CodecStream Open(bool forReading) {
        CodecStream stream(opj_stream_create(kStreamBufferSize, forReading), opj_stream_destroy);
        if (!stream) throw std::bad_alloc();
        // The stream keeps the address of this object without owning it, so the object must
        // neither move nor go away while the stream is in use.
        opj_stream_set_user_data(stream.get(), this, nullptr);
        // Tells the library how much there is to read. When writing, the input is empty and this
        // is 0.
        opj_stream_set_user_data_length(stream.get(), input.size());
        opj_stream_set_read_function(stream.get(), Read);
        opj_stream_set_write_function(stream.get(), Write);
        opj_stream_set_seek_function(stream.get(), Seek);
        opj_stream_set_skip_function(stream.get(), Skip);
        return stream;
    }
};

bool IsBareCodeStream(ByteSpan data) {
    // Data that begins otherwise goes to the decoder for JP2 files.
    return AsText(data).starts_with("\xFF\x4F\xFF\x51");
}

/// When lenient, the library reserves as much memory as a tile part's length field says before it reads the part.
/// Each length that runs past the end of the data becomes 0, which means "up to the end", and which the library
/// measures. Entropy-coded data never holds the marker, and where other data holds it, the change does no harm.
ByteSpan WithTilePartsInBounds(ByteSpan data, Bytes& patched) {
    constexpr std::string_view kStartOfTilePart = "\xFF\x90\x00\x0A";
    // Behind the marker, Lsot and Isot.
    constexpr size_t kLengthOffset = 6;
    constexpr size_t kLengthSize = 4;

    const std::string_view text = AsText(data);
    for (size_t start = text.find(kStartOfTilePart); start != std::string_view::npos;
         start = text.find(kStartOfTilePart, start + 1)) {
        ByteReader length(data.subspan(start));
        length.Skip(std::min(kLengthOffset, length.Remaining()));
        // The length counts from the marker. In 1000 bytes with a marker at 900, a length of 100
        // is kept and one of 200 is cleared.
        if (length.Remaining() < kLengthSize || length.U32() <= data.size() - start) continue;
        // The copy is made at the first bad length and belongs to the caller, so the returned span
        // is valid as long as `patched` is. The search goes on in the original data, which has the
        // same offsets.
        if (patched.empty()) patched = ToBytes(data);
        std::fill_n(patched.begin() + static_cast<ptrdiff_t>(start + kLengthOffset), kLengthSize, 0);
    }
    return patched.empty() ? data : ByteSpan(patched);
}

std::span<opj_image_comp_t> Components(const opj_image_t& image) {
    return {image.comps, image.numcomps};
}

bool IsWithinLimit(const opj_image_t& image) {
    // Subtracting from what is left, instead of adding up, avoids overflow however many components
    // there are. A single product of two 32-bit sides fits into 64 bits.
    uint64_t room = limits::kJpeg2000Samples;
    for (const opj_image_comp_t& component : Components(image)) {
        const uint64_t count = uint64_t{component.w} * component.h;
        if (count > room) return false;
        room -= count;
    }
    return true;
}

bool CanInterleave(const std::vector<Jpeg2000Component>& components) {
    const Jpeg2000Component& first = components.front();
    // Lets through 1, 2, 4, 8 and 16 bits, the widths at which no sample of a packed row straddles
    // a byte boundary by accident. A precision of 12 fails, as 16 % 12 is 4.
    if (first.precision < 1 || 16 % first.precision != 0) return false;
    return std::ranges::all_of(components, [&first](const Jpeg2000Component& other) {
        return other.width == first.width && other.height == first.height && other.precision == first.precision;
    });
}

/// Stores `samples` in a zeroed row, at the sample positions `index`, `index + step` and so on.
void PackSamples(std::span<const int32_t> samples, unsigned bits, uint8_t* row, size_t index, size_t step) {
    for (const int32_t sample : samples) {
        if (bits == 8) {
            row[index] = static_cast<uint8_t>(sample);
        } else if (bits == 16) {
            row[2 * index] = static_cast<uint8_t>(sample >> 8);
            row[2 * index + 1] = static_cast<uint8_t>(sample);
        } else {
            // The first sample goes into the highest bits. At 4 bits, index 5 starts at bit 20,
            // which is the lower half of byte 2, with a shift of 0. Because the bits are merged
            // into the byte, the row has to be zero beforehand.
            row[index * bits / 8] |=
                static_cast<uint8_t>((sample & ((1 << bits) - 1)) << (8 - bits - index * bits % 8));
        }
        index += step;
    }
}

Jpeg2000ColorSpace ColorSpaceOf(const opj_image_t& image) {
    switch (image.color_space) {
        case OPJ_CLRSPC_GRAY: return Jpeg2000ColorSpace::Gray;
        case OPJ_CLRSPC_SRGB: return Jpeg2000ColorSpace::Rgb;
        case OPJ_CLRSPC_SYCC:
        case OPJ_CLRSPC_EYCC: return Jpeg2000ColorSpace::Ycc;
        case OPJ_CLRSPC_CMYK: return Jpeg2000ColorSpace::Cmyk;
        default: return Jpeg2000ColorSpace::Unspecified;
    }
}

Image CreateImage(ByteSpan samples, uint32_t width, uint32_t height, uint32_t componentCount) {
    opj_image_cmptparm_t component{};
    component.dx = component.dy = 1;
    component.w = width;
    component.h = height;
    component.prec = 8;
    std::vector components(componentCount, component);
    const OPJ_COLOR_SPACE space = componentCount == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB;
    Image image(opj_image_create(componentCount, components.data(), space), opj_image_destroy);
    if (!image) return image;
    // Creating the image sets up the components but not the area that it covers. With a step of 1
    // in both directions, that area equals the size in samples.
    image->x1 = width;
    image->y1 = height;
    for (size_t i = 0; i < samples.size(); ++i) {
        // Splits the interleaved samples into planes: with three components, sample 7 becomes
        // sample 2 of component 1. The caller has checked that the number of samples matches the
        // size, which keeps the index within each plane.
        image->comps[i % componentCount].data[i / componentCount] = samples[i];
    }
    return image;
}

/// How many resolution levels the decoder leaves out for a reduction of `reduction`.
uint32_t LevelsFor(uint32_t reduction) {
    // Each level halves both sides, so 8 gives 3 levels. Other values round down to a power of
    // two: 5 gives 2 levels, a reduction by 4.
    return reduction < 2 ? 0 : static_cast<uint32_t>(std::bit_width(reduction) - 1);
}

std::optional<Jpeg2000Image> ReadAtLevel(ByteSpan data, Jpeg2000Palette palette, uint32_t levels) {
    Bytes patched;
    // This and `patched` are declared before the stream, so that they are destroyed after it; the
    // stream reads from them.
    MemoryFile file;
    file.input = WithTilePartsInBounds(data, patched);
    const WorkTally::Scope library(WorkTally::Work::CodecLibraries);
    const CodecStream stream = file.Open(true);
    const Codec codec(opj_create_decompress(IsBareCodeStream(data) ? OPJ_CODEC_J2K : OPJ_CODEC_JP2), opj_destroy_codec);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (palette == Jpeg2000Palette::Ignore) parameters.flags |= OPJ_DPARAMETERS_IGNORE_PCLR_CMAP_CDEF_FLAG;
    if (!codec || !opj_setup_decoder(codec.get(), &parameters)) return std::nullopt;
    // Truncated data then gives a coarser image instead of none.
    opj_decoder_set_strict_mode(codec.get(), OPJ_FALSE);

    opj_image_t* header = nullptr;
    const bool hasHeader = opj_read_header(stream.get(), codec.get(), &header);
    // Takes ownership at once, so that the early returns below free the image too.
    Image image(header, opj_image_destroy);
    // The size has to be checked before decoding, which is when the library takes memory for the
    // samples.
    if (!hasHeader || !IsWithinLimit(*image)) return std::nullopt;
    // The library refuses to leave out as many levels as a component has, or more.
    while (levels > 0 && !opj_set_decoded_resolution_factor(codec.get(), levels)) {
        --levels;
    }
    if (!opj_decode(codec.get(), stream.get(), image.get())) return std::nullopt;

    Jpeg2000Image result;
    for (const opj_image_comp_t& source : Components(*image)) {
        // Decoding can succeed and still leave a component without samples.
        if (!source.data) return std::nullopt;
        const std::span<const int32_t> samples(source.data, size_t{source.w} * source.h);
        result.components.push_back(
            {source.w, source.h, source.dx, source.dy, static_cast<int>(source.prec), source.alpha != 0, samples});
    }
    if (result.components.empty()) return std::nullopt;
    result.colorSpace = ColorSpaceOf(*image);
    // Computed from the levels that the library accepted, not from those asked for: if 3 were
    // wanted and 2 accepted, this is 4.
    result.reduction = uint32_t{1} << levels;
    // The components' spans point into this image. Moving the owner leaves the samples where they
    // are, so the spans stay valid as long as the result keeps it.
    result.storage = std::move(image);
    return result;
}

}  // namespace

std::optional<Jpeg2000Image> ReadJpeg2000(ByteSpan data, Jpeg2000Palette palette, uint32_t reduction) {
    const uint32_t levels = LevelsFor(reduction);
    std::optional<Jpeg2000Image> image = ReadAtLevel(data, palette, levels);
    // A tile may have fewer levels than the main header promises, which only the decoding finds.
    if (!image && levels > 0) image = ReadAtLevel(data, palette, 0);
    return image;
}

std::optional<Bytes> DecodeJpeg2000(ByteSpan data, SampleFormat* format, Jpeg2000Palette palette, uint32_t reduction) {
    const std::optional<Jpeg2000Image> image = ReadJpeg2000(data, palette, reduction);
    if (!image) return std::nullopt;
    const std::vector<Jpeg2000Component>& components = image->components;
    const Jpeg2000Component& first = components.front();
    // Filled in before the check for interleaving, so the caller gets the format even when no
    // bytes are returned.
    if (format) {
        // Alpha counts only as an unbroken run at the end: three colours and then one alpha give
        // 1, while alpha in front of the colours gives 0. Without alpha the run is empty, which
        // gives 0 as well.
        const auto colours = std::ranges::find_if(components, &Jpeg2000Component::alpha) - components.begin();
        const auto trailingAlpha = std::all_of(components.begin() + colours, components.end(),
                                               [](const Jpeg2000Component& component) { return component.alpha; });
        *format = {first.precision, static_cast<int>(components.size()),
                   trailingAlpha ? static_cast<int>(std::ssize(components) - colours) : 0};
        if (image->reduction > 1) {
            format->reduction = image->reduction;
            format->width = first.width;
            format->height = first.height;
        }
    }
    if (!CanInterleave(components)) return std::nullopt;

    const auto bits = static_cast<unsigned>(first.precision);
    // Rounds each row up to a whole byte: 10 pixels of three 1-bit components are 30 bits and take
    // 4 bytes.
    const size_t rowSize = CheckedAdd(CheckedMul(bits, components.size(), first.width), 7) / 8;
    Bytes output;
    ExtendOutput(output, CheckedMul(rowSize, first.height));
    for (size_t y = 0; y < first.height; ++y) {
        for (size_t k = 0; k < components.size(); ++k) {
            const auto samples = components[k].samples.subspan(y * first.width, first.width);
            // Component k starts at sample k of the row and advances by the number of components,
            // which interleaves the planes.
            PackSamples(samples, bits, output.data() + y * rowSize, k, components.size());
        }
    }
    return output;
}

std::optional<Bytes> EncodeJpeg2000(ByteSpan samples, uint32_t width, uint32_t height, uint32_t componentCount) {
    // As the samples are not empty, a matching product also means that neither side nor the
    // component count is zero. The loop below and the division in CreateImage depend on that.
    if (samples.empty() || samples.size() != CheckedMul(width, height, componentCount)) return std::nullopt;
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // A rate of 0 sets no limit on the size, so the single layer keeps everything. With the
    // library's default reversible transform, the result is lossless.
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    // Each resolution halves the image, and the library refuses to halve a single pixel.
    while (std::min(width, height) >> (parameters.numresolution - 1) == 0) {
        // For a shorter side of 10, 10 >> 4 is 0 and 10 >> 3 is 1, so at most 4 resolutions
        // remain. It ends at 1 at the latest, since the side is at least 1.
        --parameters.numresolution;
    }

    MemoryFile file;
    const CodecStream stream = file.Open(false);
    const Image image = CreateImage(samples, width, height, componentCount);
    const Codec codec(opj_create_compress(OPJ_CODEC_JP2), opj_destroy_codec);
    // The library needs these calls in this order, and the chain stops at the first that fails,
    // before a null image or codec is used.
    const bool encoded = image && codec && opj_setup_encoder(codec.get(), &parameters, image.get()) &&
                         opj_start_compress(codec.get(), image.get(), stream.get()) &&
                         opj_encode(codec.get(), stream.get()) && opj_end_compress(codec.get(), stream.get());
    if (!encoded) return std::nullopt;
    // A member of a local object is not moved by itself on return, so without the move the whole
    // file would be copied.
    return std::move(file.output);
}

}  // namespace PDF::DOM::Tools
