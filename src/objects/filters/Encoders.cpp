/*
 * Holds the writing logic common to the encoders, and the run-length and Flate encoders. Write
 * hands bytes to the derived class's Encode, which sends its output through Emit to the sink;
 * finishing calls EncodeEnd once for whatever is still held back. These steps share `m_result`,
 * which keeps the first failure and blocks the later ones.
 */
#include "objects/filters/Encoders.h"

#include <zlib.h>

namespace PDF::DOM::Tools {

HRESULT CEncoder::Write(const void* bytes, ULONG count, ULONG* written) {
    // Writing after the end is itself a failure that stays, unless an earlier one is already
    // recorded.
    if (m_finished) Fail(E_UNEXPECTED);
    if (SUCCEEDED(m_result) && bytes && count != 0) Encode({static_cast<const uint8_t*>(bytes), count});
    // The count says what the encoder accepted; some of it may not have reached the sink yet.
    if (written) *written = SUCCEEDED(m_result) ? count : 0;
    return m_result;
}

void CEncoder::Finish() {
    FinishQuietly();
    if (FAILED(m_result)) throw StreamError(m_result);
}

void CEncoder::FinishQuietly() noexcept {
    // The flag is set before EncodeEnd runs, so the destructor does nothing after Finish. Derived
    // destructors must call this themselves, while their EncodeEnd can still be reached.
    if (!std::exchange(m_finished, true) && SUCCEEDED(m_result)) EncodeEnd();
}

void CEncoder::Emit(ByteSpan encoded) noexcept {
    if (FAILED(m_result) || encoded.empty()) return;
    // No exception may travel through the codecs, which call this from C.
    try {
        ULONG written = 0;
        const HRESULT result = m_sink.Write(encoded.data(), static_cast<ULONG>(encoded.size()), &written);
        if (FAILED(result)) Fail(result);
        // Catches a sink that takes too little yet reports success. After a failed write this
        // changes nothing, as Fail keeps the first result.
        if (written != encoded.size()) Fail(STG_E_MEDIUMFULL);
    } catch (const StreamError& error) {
        Fail(error.GetResult());
    } catch (...) {
        Fail(E_OUTOFMEMORY);
    }
}

void CEncoder::Fail(HRESULT result) noexcept {
    if (SUCCEEDED(m_result)) m_result = result;
}

// Holds one pending run, literal or repeated, in `m_run`. When a byte equals the last one of a
// literal run, that last byte is taken back and starts a repeated run. For "ABBC", the second B
// sends out 0, 'A' and leaves two Bs; C then sends out 255, 'B' and starts a literal run.
void CRunLengthEncoder::Encode(ByteSpan bytes) {
    for (const uint8_t byte : bytes) {
        const bool same = m_length != 0 && byte == m_run[m_repeats ? 1 : m_length];
        if (same && !m_repeats) {
            --m_length;
            EmitRun();
            m_run[1] = byte;
            m_length = 2;
            m_repeats = true;
        } else if (same && m_length < kLongestRun) {
            ++m_length;
        } else {
            if (m_repeats || m_length == kLongestRun) EmitRun();
            m_run[++m_length] = byte;
        }
    }
}

void CRunLengthEncoder::EmitRun() {
    if (m_length == 0) return;
    // Literal runs give 0 to 127 and repeated ones, 2 to 128 long, give 255 down to 129. That
    // leaves 128 free to mark the end of the data.
    m_run[0] = static_cast<uint8_t>(m_repeats ? 257 - m_length : m_length - 1);
    Emit(ByteSpan(m_run).first(1 + (m_repeats ? 1 : m_length)));
    m_length = 0;
    m_repeats = false;
}

void CRunLengthEncoder::EncodeEnd() {
    constexpr uint8_t kEndOfData[] = {128};
    EmitRun();
    Emit(kEndOfData);
}

FlateDeflater::FlateDeflater() : m_zlib(std::make_unique<z_stream>()) {
    if (deflateInit(m_zlib.get(), Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
}

FlateDeflater::~FlateDeflater() {
    deflateEnd(m_zlib.get());
}

// `m_own` is declared before `m_zlib` and so exists by the time its stream is taken.
CFlateEncoder::CFlateEncoder(::IStream& sink) : CEncoder(sink), m_own(std::in_place), m_zlib(m_own->m_zlib.get()) {}

CFlateEncoder::CFlateEncoder(::IStream& sink, FlateDeflater& deflater) : CEncoder(sink), m_zlib(deflater.m_zlib.get()) {
    // What an earlier encoder left, finished or not, is dropped; the settings stay.
    deflateReset(m_zlib);
    // deflateReset leaves the input fields alone, and they may still refer to an earlier encoder's
    // data.
    m_zlib->next_in = nullptr;
    m_zlib->avail_in = 0;
}

CFlateEncoder::~CFlateEncoder() {
    // Runs while the zlib stream still exists, whether owned or borrowed.
    FinishQuietly();
}

void CFlateEncoder::Encode(ByteSpan bytes) {
    m_zlib->next_in = const_cast<Bytef*>(bytes.data());
    m_zlib->avail_in = static_cast<uInt>(bytes.size());
    Deflate(Z_NO_FLUSH);
}

void CFlateEncoder::EncodeEnd() {
    Deflate(Z_FINISH);
}

// Room left in the buffer shows that zlib has used up the input or, with Z_FINISH, ended the
// stream. If the output fills the buffer exactly, one more round may yield nothing and return
// Z_BUF_ERROR, which is harmless; hence only Z_STREAM_ERROR counts as a failure.
void CFlateEncoder::Deflate(int flush) {
    std::array<uint8_t, kBufferSize> buffer;
    do {
        m_zlib->next_out = buffer.data();
        m_zlib->avail_out = kBufferSize;
        if (deflate(m_zlib, flush) == Z_STREAM_ERROR) return Fail(E_FAIL);
        Emit(ByteSpan(buffer).first(kBufferSize - m_zlib->avail_out));
    } while (m_zlib->avail_out == 0);
}

}  // namespace PDF::DOM::Tools
