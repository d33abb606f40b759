#pragma once

#include <cstdint>
#include <optional>

#include "base/Bytes.h"

namespace PDF {
class CPDFDictionary;
}

namespace PDF::DOM::Actions {

/// How a sound stream stores its samples: its /E. Raw samples are unsigned, Signed ones two's complement; both are
/// big-endian when wider than a byte.
enum class SoundEncoding : int { Raw = 0, Signed = 1, MuLaw = 2, ALaw = 3 };

struct SoundFormat {
    uint32_t rate = 0;
    uint16_t channels = 1;
    uint16_t bitsPerSample = 8;
    SoundEncoding encoding = SoundEncoding::Raw;
};

/// What a sound stream's dictionary says; see SoundFormat for the defaults.
SoundFormat ReadSoundFormat(const CPDFDictionary& sound);
void WriteSoundFormat(CPDFDictionary& sound, const SoundFormat& format);

/// A RIFF WAVE file of the samples; null for a width that is no whole number of bytes.
std::optional<Bytes> MakeWaveFile(const SoundFormat& format, ByteSpan samples);

struct WaveSound {
    SoundFormat format;
    Bytes samples;
};

/// The samples of a RIFF WAVE file, in the order and form of a sound stream; null for a damaged file and a format
/// other than PCM, mu-law and A-law.
std::optional<WaveSound> ReadWaveFile(ByteSpan wave);

}  // namespace PDF::DOM::Actions
