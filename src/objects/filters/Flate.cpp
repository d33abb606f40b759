#include "objects/filters/Flate.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "base/Checked.h"
#include "base/ScopeExit.h"
#include "base/WorkTally.h"
#include "objects/filters/OutputLimit.h"

namespace PDF::DOM::Tools {

namespace {

/// Doubles the output, stopping once at the limit before going beyond it.
size_t NextOutputStep(size_t outputSize, size_t inputSize) {
    constexpr size_t kSmallestStep = 256;
    constexpr size_t kUsualRatio = 4;
    const size_t firstGuess = std::min(inputSize, limits::kMegabyte) * kUsualRatio + kSmallestStep;
    const size_t room = limits::kDecodedStreamSize - outputSize;
    return std::clamp<size_t>(room, 1, std::max(outputSize, firstGuess));
}

}  // namespace

std::optional<Bytes> DecodeFlate(ByteSpan data) {
    const WorkTally::Scope library(WorkTally::Work::CodecLibraries);
    z_stream zlib{};
    if (inflateInit(&zlib) != Z_OK) throw std::bad_alloc();
    const ScopeExit end([&zlib] { inflateEnd(&zlib); });
    zlib.next_in = const_cast<Bytef*>(data.data());
    zlib.avail_in = CheckedCast<uInt>(data.size());

    Bytes output;
    int status = Z_OK;
    while (status == Z_OK && zlib.avail_out == 0) {
        const size_t step = NextOutputStep(output.size(), data.size());
        zlib.next_out = ExtendOutput(output, step);
        zlib.avail_out = static_cast<uInt>(step);
        status = inflate(&zlib, Z_NO_FLUSH);
    }
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    output.resize(output.size() - zlib.avail_out);
    if (output.empty() && status != Z_STREAM_END) return std::nullopt;
    output.shrink_to_fit();
    return output;
}

std::optional<Bytes> FlateCompress(ByteSpan data) {
    if (data.empty()) return std::nullopt;
    const auto inputSize = CheckedCast<uLong>(data.size());
    uLongf size = compressBound(inputSize);
    // The room that the worst case needs is left unwritten: compressed text takes a fraction of it, and clearing all
    // of it would touch as many fresh pages as the text has, to copy out the fraction afterwards all the same.
    const std::unique_ptr<uint8_t[]> room = std::make_unique_for_overwrite<uint8_t[]>(size);
    if (compress2(room.get(), &size, data.data(), inputSize, Z_BEST_COMPRESSION) != Z_OK) return std::nullopt;
    return Bytes(room.get(), room.get() + size);
}

}  // namespace PDF::DOM::Tools
