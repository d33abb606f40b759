/*
 * Gathers the bytes written to it into whole rows of samples and has libjpeg compress them, with
 * the output passing through a fixed buffer to the sink. The constructor sets up the codec and
 * starts the image, Encode hands over one row at a time, and EncodeEnd completes it. These libjpeg
 * calls run inside Compressor::Try, which records a failure as the encoder's result, so that
 * CEncoder calls neither Encode nor EncodeEnd afterwards.
 */
#include <algorithm>

#include "base/Checked.h"
#include "objects/filters/Encoders.h"
#include "objects/filters/JpegErrors.h"

namespace PDF::DOM::Tools {

// Being the destination manager itself, it is what the codec's `dest` points to, which lets the
// static callbacks find their way back to the encoder.
struct CDCTEncoder::Compressor : jpeg_destination_mgr {
    explicit Compressor(CDCTEncoder& owner) : jpeg_destination_mgr{}, encoder(owner) {
        codec.err = &errors;
        init_destination = [](j_compress_ptr jpeg) { Flush(jpeg, 0); };
        // libjpeg calls this with the buffer full and expects all of it to be taken, whatever
        // `free_in_buffer` says.
        empty_output_buffer = [](j_compress_ptr jpeg) -> boolean {
            Flush(jpeg, kBufferSize);
            return TRUE;
        };
        term_destination = [](j_compress_ptr jpeg) { Flush(jpeg, kBufferSize - jpeg->dest->free_in_buffer); };
    }
    ~Compressor() { jpeg_destroy_compress(&codec); }

    // With `filled` at 0 this only hands libjpeg an empty buffer, since Emit ignores an empty
    // span.
    static void Flush(j_compress_ptr jpeg, size_t filled) {
        auto& self = *static_cast<Compressor*>(jpeg->dest);
        self.encoder.Emit(ByteSpan(self.buffer).first(filled));
        self.next_output_byte = self.buffer.data();
        self.free_in_buffer = kBufferSize;
    }

    template <class Calls>
    bool Try(const Calls& calls) {
        const bool succeeded = errors.Try(calls);
        if (!succeeded) encoder.Fail(E_FAIL);
        return succeeded;
    }

    CDCTEncoder& encoder;
    JpegErrors errors;
    // Zeroed so that the destructor also works when jpeg_create_compress failed: without a memory
    // manager, jpeg_destroy_compress frees nothing.
    jpeg_compress_struct codec{};
    std::array<uint8_t, kBufferSize> buffer{};
};

CDCTEncoder::CDCTEncoder(::IStream& sink, uint32_t width, uint32_t height, int componentCount, int quality)
    : CEncoder(sink), m_compressor(std::make_unique<Compressor>(*this)) {
    jpeg_compress_struct& codec = m_compressor->codec;
    m_compressor->Try([&] {
        jpeg_create_compress(&codec);
        codec.dest = m_compressor.get();
        codec.image_width = width;
        codec.image_height = height;
        codec.input_components = componentCount;
        codec.in_color_space = componentCount == 3 ? JCS_RGB : componentCount == 4 ? JCS_CMYK : JCS_GRAYSCALE;
        jpeg_set_defaults(&codec);
        jpeg_set_quality(&codec, quality, TRUE);
        jpeg_start_compress(&codec, TRUE);
    });
}

CDCTEncoder::~CDCTEncoder() {
    // This has to happen here: in the base destructor, EncodeEnd would no longer reach this class
    // and the compressor would be gone.
    FinishQuietly();
}

void CDCTEncoder::Encode(ByteSpan bytes) {
    jpeg_compress_struct& codec = m_compressor->codec;
    const size_t rowSize = CheckedMul(codec.image_width, codec.input_components);
    while (!bytes.empty() && codec.next_scanline < codec.image_height) {
        // A row may arrive in pieces. With rows of 300 bytes, a write of 500 compresses one row
        // and leaves 200 bytes in `m_row` for the next write.
        const size_t count = std::min(bytes.size(), rowSize - m_row.size());
        Append(m_row, bytes.first(count));
        bytes = bytes.subspan(count);
        if (m_row.size() < rowSize) return;
        JSAMPROW row = m_row.data();
        if (!m_compressor->Try([&] { jpeg_write_scanlines(&codec, &row, 1); })) return;
        m_row.clear();
    }
}

void CDCTEncoder::EncodeEnd() {
    // libjpeg reports an error when it was given fewer rows than `image_height`, so Finish throws
    // for an incomplete image.
    m_compressor->Try([this] { jpeg_finish_compress(&m_compressor->codec); });
}

}  // namespace PDF::DOM::Tools
