/*
 * Decodes JPEG data through libjpeg in two steps that share one codec object: the header first,
 * then the samples. DecodeJpeg checks the size between the two, before memory for the samples is
 * taken. Library calls that can fail run inside `m_errors.Try`, whose result tells whether they
 * went through.
 */
#include "objects/filters/Jpeg.h"

#include <algorithm>

#include "base/Limits.h"
#include "base/WorkTally.h"
#include "objects/filters/JpegErrors.h"

namespace PDF::DOM::Tools {

namespace {

class JpegReader {
public:
    // The error handler must be in place before the codec is created, as creation can already
    // fail.
    JpegReader() { m_codec.err = &m_errors; }
    ~JpegReader() { jpeg_destroy_decompress(&m_codec); }
    // The codec holds pointers to the other members, which a copy would leave pointing into the
    // old object.
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    std::optional<JpegHeader> ReadHeader(ByteSpan data) {
        const bool read = m_errors.Try([&] {
            jpeg_create_decompress(&m_codec);
            // The library reads straight from `data`, which must stay alive until the samples are
            // read.
            jpeg_mem_src(&m_codec, data.data(), static_cast<unsigned long>(data.size()));
            jpeg_read_header(&m_codec, TRUE);
        });
        if (!read) return std::nullopt;
        return JpegHeader{m_codec.image_width, m_codec.image_height, m_codec.num_components};
    }

    std::optional<Bytes> ReadSamples(uint32_t reduction) {
        m_codec.scale_num = 1;
        m_codec.scale_denom =
            std::ranges::find(kJpegReductions, reduction) != std::end(kJpegReductions) ? reduction : 1;
        m_progress.progress_monitor = LimitScans;
        // Set after the header is read, because creating the codec clears this pointer.
        m_codec.progress = &m_progress;
        if (!m_errors.Try([&] { jpeg_start_decompress(&m_codec); })) return std::nullopt;

        const size_t rowSize = size_t{m_codec.output_width} * static_cast<size_t>(m_codec.output_components);
        Bytes samples(rowSize * m_codec.output_height);
        // The result is ignored on purpose: rows decoded before an error are kept.
        m_errors.Try([&] {
            while (m_codec.output_scanline < m_codec.output_height) {
                JSAMPROW row = &samples[rowSize * m_codec.output_scanline];
                if (jpeg_read_scanlines(&m_codec, &row, 1) == 0) break;
            }
        });
        return samples;
    }

private:
    static void LimitScans(j_common_ptr codec) {
        if (reinterpret_cast<j_decompress_ptr>(codec)->input_scan_number > limits::kJpegScans) JpegErrors::Abort(codec);
    }

    JpegErrors m_errors;
    jpeg_progress_mgr m_progress{};
    jpeg_decompress_struct m_codec{};
};

}  // namespace

std::optional<JpegHeader> ReadJpegHeader(ByteSpan data) {
    return JpegReader().ReadHeader(data);
}

std::optional<Bytes> DecodeJpeg(ByteSpan data, uint32_t reduction) {
    const WorkTally::Scope library(WorkTally::Work::CodecLibraries);
    JpegReader reader;
    const std::optional<JpegHeader> header = reader.ReadHeader(data);
    if (!header) return std::nullopt;
    // Measured at full size, whatever the reduction.
    const uint64_t size = uint64_t{header->width} * header->height * static_cast<unsigned>(header->componentCount);
    if (size > limits::kDecodedStreamSize) return std::nullopt;
    return reader.ReadSamples(reduction);
}

}  // namespace PDF::DOM::Tools
