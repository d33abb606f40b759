/*
 * Converts between the sound streams of a document and WAVE files, and reads and writes the format
 * entries of a sound dictionary. Sound streams hold the high byte of a sample first and WAVE the
 * low byte first, so both directions reverse the bytes of wider samples. MakeWaveFile also flips
 * the sign where the stream's encoding differs from what WAVE expects. ReadWaveFile needs no flip,
 * because it picks the encoding that matches the samples as they are.
 */
#include "dom/actions/Sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "objects/Objects.h"

namespace PDF::DOM::Actions {
namespace {

enum WaveTag : uint16_t { kPcm = 1, kALaw = 6, kMuLaw = 7 };

// The order must match the values of SoundEncoding, since a position here is cast to the
// enumeration and back.
constexpr std::array<std::string_view, 4> kEncodingNames{"Raw", "Signed", "muLaw", "ALaw"};
constexpr size_t kFormatChunkSize = 16;
// 12 bytes of RIFF header, 8 + 16 for the format chunk and 8 to open the data chunk make 44.
constexpr size_t kHeaderSize = 44;

void PutTag(Bytes& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

void Put16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Does no bounds check: the caller must make sure that two bytes exist at the position.
uint32_t Get16(ByteSpan data, size_t at) {
    return data[at] | (uint32_t{data[at + 1]} << 8);
}

uint32_t Get32(ByteSpan data, size_t at) {
    return Get16(data, at) | (Get16(data, at + 2) << 16);
}

/// Reverses the bytes of each whole sample; a trailing part of one is left as it is.
void SwapSampleBytes(Bytes& samples, size_t width) {
    if (width < 2) return;
    // With a width of 2, the bytes 01 02 03 04 05 become 02 01 04 03 05.
    for (size_t at = 0; at + width <= samples.size(); at += width)
        std::reverse(samples.begin() + static_cast<ptrdiff_t>(at),
                     samples.begin() + static_cast<ptrdiff_t>(at + width));
}

/// Turns unsigned samples into two's complement or back; `msbFirst` says where each sample's high byte is.
void FlipSign(Bytes& samples, size_t width, bool msbFirst) {
    // Flipping the top bit shifts a sample by half its range, so the unsigned middle 0x80 becomes
    // 0x00. Doing it twice restores the sample.
    for (size_t at = 0; at + width <= samples.size(); at += width)
        samples[msbFirst ? at : at + width - 1] ^= 0x80;
}

int AbsoluteInt(const CPDFDictionary& sound, std::string_view key, int fallback) {
    const CPDFNumber* number = sound.GetNumber(key);
    // The fraction and the sign are dropped: -2.7 gives 2.
    return number ? static_cast<int>(std::fabs(std::trunc(number->GetValue()))) : fallback;
}

}  // namespace

SoundFormat ReadSoundFormat(const CPDFDictionary& sound) {
    SoundFormat format;
    const double rate = sound.GetNumberOr("R");
    // A rate that is zero, negative, NaN or too large for 32 bits becomes 0.
    format.rate = rate > 0 && rate < 4294967296.0 ? static_cast<uint32_t>(rate) : 0;
    // Capped before narrowing, so that 65537 gives 65535 and does not wrap to 1.
    format.channels = static_cast<uint16_t>(std::min(AbsoluteInt(sound, "C", 1), 0xFFFF));
    format.bitsPerSample = static_cast<uint16_t>(std::min(AbsoluteInt(sound, "B", 8), 0xFFFF));
    const auto found = std::ranges::find(kEncodingNames, sound.GetNameOr("E"));
    // A missing or unknown encoding name counts as Raw.
    format.encoding =
        found == kEncodingNames.end() ? SoundEncoding::Raw : static_cast<SoundEncoding>(found - kEncodingNames.begin());
    return format;
}

void WriteSoundFormat(CPDFDictionary& sound, const SoundFormat& format) {
    sound.SetName("Type", "Sound");
    sound.SetNumber("R", format.rate);
    sound.SetNumber("C", format.channels);
    sound.SetNumber("B", format.bitsPerSample);
    sound.SetName("E", kEncodingNames[static_cast<size_t>(format.encoding)]);
}

std::optional<Bytes> MakeWaveFile(const SoundFormat& format, ByteSpan samples) {
    if (format.bitsPerSample == 0 || format.bitsPerSample % 8 != 0 || format.channels == 0) return std::nullopt;
    const size_t width = format.bitsPerSample / 8;
    // Leaves room for the header, so that the size fields written below fit in 32 bits.
    if (samples.size() > 0xFFFFFFFFu - kHeaderSize) return std::nullopt;
    const auto size = static_cast<uint32_t>(samples.size());
    const uint64_t block = uint64_t{format.channels} * width;
    const uint64_t byteRate = block * format.rate;
    // The header has 16 bits for the block and 32 for the byte rate, so both are computed in 64
    // bits and checked first. Two channels of 16 bits at 44100 give a block of 4 and a byte rate
    // of 176400.
    if (block > 0xFFFF || byteRate > 0xFFFFFFFFu) return std::nullopt;
    uint16_t tag = kPcm;
    if (format.encoding == SoundEncoding::MuLaw) tag = kMuLaw;
    if (format.encoding == SoundEncoding::ALaw) tag = kALaw;

    Bytes wave;
    wave.reserve(kHeaderSize + samples.size());
    PutTag(wave, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36 plus the samples:
    // 1036 for 1000 bytes.
    Put32(wave, size + 36);
    PutTag(wave, "WAVE");
    PutTag(wave, "fmt ");
    Put32(wave, kFormatChunkSize);
    Put16(wave, tag);
    Put16(wave, format.channels);
    Put32(wave, format.rate);
    Put32(wave, static_cast<uint32_t>(byteRate));
    Put16(wave, static_cast<uint32_t>(block));
    Put16(wave, format.bitsPerSample);
    PutTag(wave, "data");
    Put32(wave, size);

    Bytes data(samples.begin(), samples.end());
    // WAVE keeps 8-bit PCM unsigned and wider PCM signed, low byte first.
    if (tag == kPcm) {
        // The flip has to come before the swap, while the high byte is still first; after it, the
        // wrong byte of a wide sample would change.
        const bool isSigned = format.encoding == SoundEncoding::Signed;
        if (width == 1 && isSigned) FlipSign(data, width, true);
        if (width > 1 && !isSigned) FlipSign(data, width, true);
    }
    SwapSampleBytes(data, width);
    wave.insert(wave.end(), data.begin(), data.end());
    return wave;
}

std::optional<WaveSound> ReadWaveFile(ByteSpan wave) {
    if (wave.size() < 12 || std::string_view(reinterpret_cast<const char*>(wave.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(wave.data()) + 8, 4) != "WAVE") {
        return std::nullopt;
    }
    std::optional<WaveSound> sound;
    bool haveFormat = false;
    uint32_t tag = 0;
    WaveSound result;
    for (size_t at = 12; at + 8 <= wave.size();) {
        const std::string_view id(reinterpret_cast<const char*>(wave.data()) + at, 4);
        const size_t length = Get32(wave, at + 4);
        const size_t body = at + 8;
        // Limits the reads of the format chunk to bytes that exist, even when the stated length
        // runs past the end.
        const size_t available = std::min(length, wave.size() - body);
        if (id == "fmt ") {
            if (available < kFormatChunkSize) return std::nullopt;
            tag = Get16(wave, body);
            result.format.channels = static_cast<uint16_t>(Get16(wave, body + 2));
            result.format.rate = Get32(wave, body + 4);
            result.format.bitsPerSample = static_cast<uint16_t>(Get16(wave, body + 14));
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            if (available < length) return std::nullopt;
            result.samples.assign(wave.begin() + static_cast<ptrdiff_t>(body),
                                  wave.begin() + static_cast<ptrdiff_t>(body + length));
            sound = std::move(result);
            break;
        }
        if (length > wave.size() - body) return std::nullopt;
        // Chunks start at even offsets, so a body of 5 bytes is followed by one of padding and the
        // position moves by 6.
        at = body + length + (length & 1);
    }
    if (!sound) return std::nullopt;
    const size_t width = sound->format.bitsPerSample / 8;
    // Only samples of whole bytes are accepted, as in MakeWaveFile.
    if (sound->format.bitsPerSample % 8 != 0 || width == 0) return std::nullopt;
    switch (tag) {
        // 8-bit PCM is unsigned, which the sound stream calls raw; wider PCM is signed.
        case kPcm: sound->format.encoding = width == 1 ? SoundEncoding::Raw : SoundEncoding::Signed; break;
        case kALaw: sound->format.encoding = SoundEncoding::ALaw; break;
        case kMuLaw: sound->format.encoding = SoundEncoding::MuLaw; break;
        default: return std::nullopt;
    }
    SwapSampleBytes(sound->samples, width);
    return sound;
}

}  // namespace PDF::DOM::Actions
