#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "objects/Stream.h"

struct z_stream_s;

namespace PDF::DOM::Tools {

/// A stream that encodes what is written to it and passes the result to a sink, which it borrows.
///
/// The sink's data is complete after Finish. The destructor finishes too, but cannot report a failure.
/// After the first failure, every Write answers it and nothing more reaches the sink.
class CEncoder : public Stream {
public:
    /// The /Filter that decodes the output; empty for none.
    virtual std::string_view GetFilterName() const = 0;
    /// Ends the data. Throws StreamError when the codec or the sink failed at any time.
    void Finish();

    HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG count, ULONG* written) override;

protected:
    static constexpr size_t kBufferSize = 4096;

    explicit CEncoder(::IStream& sink) : m_sink(sink) {}

    virtual void Encode(ByteSpan bytes) = 0;
    virtual void EncodeEnd() {}

    void Emit(ByteSpan encoded) noexcept;
    void Fail(HRESULT result) noexcept;
    /// For the destructors of derived classes.
    void FinishQuietly() noexcept;

private:
    ::IStream& m_sink;
    HRESULT m_result = S_OK;
    bool m_finished = false;
};

class CIdentityEncoder final : public CEncoder {
public:
    explicit CIdentityEncoder(::IStream& sink) : CEncoder(sink) {}

    std::string_view GetFilterName() const override { return {}; }

private:
    void Encode(ByteSpan bytes) override { Emit(bytes); }
};

class CRunLengthEncoder final : public CEncoder {
public:
    explicit CRunLengthEncoder(::IStream& sink) : CEncoder(sink) {}
    ~CRunLengthEncoder() override { FinishQuietly(); }

    std::string_view GetFilterName() const override { return "RunLengthDecode"; }

private:
    static constexpr size_t kLongestRun = 128;

    void Encode(ByteSpan bytes) override;
    void EncodeEnd() override;
    void EmitRun();

    /// A place for the length byte, then the bytes of a literal run or the one byte of a repeated one.
    std::array<uint8_t, 1 + kLongestRun> m_run{};
    size_t m_length = 0;
    bool m_repeats = false;
};

/// A zlib stream at the default level that encoders borrow one after another. Each encoder starts it afresh, which
/// gives the bytes that a stream of its own would, without allocating and clearing its buffers (some 256 KB) again.
class FlateDeflater {
public:
    /// Throws std::bad_alloc.
    FlateDeflater();
    ~FlateDeflater();
    FlateDeflater(const FlateDeflater&) = delete;
    FlateDeflater& operator=(const FlateDeflater&) = delete;

private:
    friend class CFlateEncoder;
    std::unique_ptr<z_stream_s> m_zlib;
};

class CFlateEncoder final : public CEncoder {
public:
    /// With a zlib stream of its own.
    explicit CFlateEncoder(::IStream& sink);
    /// With `deflater`'s stream, which no other encoder may use until this one is destroyed.
    CFlateEncoder(::IStream& sink, FlateDeflater& deflater);
    ~CFlateEncoder() override;

    std::string_view GetFilterName() const override { return "FlateDecode"; }

private:
    void Encode(ByteSpan bytes) override;
    void EncodeEnd() override;
    void Deflate(int flush);

    std::optional<FlateDeflater> m_own;
    z_stream_s* m_zlib;
};

/// Takes `height` rows of interleaved 8-bit samples and ignores the rest: RGB for 3 components, CMYK for 4, else grey.
class CDCTEncoder final : public CEncoder {
public:
    CDCTEncoder(::IStream& sink, uint32_t width, uint32_t height, int componentCount, int quality);
    ~CDCTEncoder() override;

    std::string_view GetFilterName() const override { return "DCTDecode"; }

private:
    struct Compressor;

    void Encode(ByteSpan bytes) override;
    void EncodeEnd() override;

    std::unique_ptr<Compressor> m_compressor;
    Bytes m_row;
};

}  // namespace PDF::DOM::Tools
