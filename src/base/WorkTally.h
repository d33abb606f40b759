#pragma once

#include <cstddef>
#include <cstdint>

/// Time stamps of kinds of work that a benchmark wants apart from the rest of a drawing. Nothing is counted until a
/// benchmark installs a tally; the library never does, and a Scope then costs one test of a pointer. One thread at a
/// time.
namespace PDF::WorkTally {

enum class Work {
    /// Inside the codec libraries: libjpeg, OpenJPEG, jbig2dec and zlib, for whatever stream they decode.
    CodecLibraries,
    /// Making the pixels of an image or a mask from its stream: our filters, the samples turned into colours and the
    /// masks applied, outside the codec libraries.
    ImageDecoding,
    /// The viewer's drawing of a page's content into its page cache.
    PageDrawing,
    /// Averaging a page drawn larger down to the pixels that are shown.
    Averaging,
};
constexpr size_t kWorkCount = 4;

struct Tally {
    uint64_t ticks[kWorkCount] = {};
};

/// Counts into `tally` from now on; null stops counting.
void Install(Tally* tally);

/// The processor's time stamp, which the scopes read.
uint64_t Now();

extern Tally* g_installed;

/// Counts the time from its making to its end as `work`, less what the scopes made meanwhile counted, so that a
/// codec library that an image's decoding calls counts once, as the library's.
class Scope {
public:
    explicit Scope(Work work) {
        if (g_installed) Begin(work);
    }
    ~Scope() {
        if (m_tally) End();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    void Begin(Work work);
    void End();

    Tally* m_tally = nullptr;
    Scope* m_outer = nullptr;
    Work m_work = Work::CodecLibraries;
    uint64_t m_start = 0;
    uint64_t m_inner = 0;
};

}  // namespace PDF::WorkTally
