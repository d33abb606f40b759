#include "PngFile.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace mvpdf {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kFilterUp = 2;
constexpr size_t kChannels = 3;
/// The compressed data is written in chunks of this size.
constexpr size_t kChunkBytes = size_t{1} << 18;
/// About this many bytes of filtered rows make a strip, and at least one row.
constexpr size_t kStripBytes = size_t{1} << 18;
constexpr int kFastest = 1;
/// Raw deflate data, without zlib's header and check value: the strips' data is joined under one of each.
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;
/// The zlib header of a window of 32 KB at the fastest level, as deflate writes it.
constexpr std::array<uint8_t, 2> kZlibHeader = {0x78, 0x01};

void PutBigEndian(uint8_t* to, uint32_t value) {
    to[0] = static_cast<uint8_t>(value >> 24);
    to[1] = static_cast<uint8_t>(value >> 16);
    to[2] = static_cast<uint8_t>(value >> 8);
    to[3] = static_cast<uint8_t>(value);
}

/// Puts the filter's type and `now` less `above`, byte by byte, into `filtered`.
void FilterUp(std::span<const uint8_t> now, std::span<const uint8_t> above, std::span<uint8_t> filtered) {
    filtered[0] = kFilterUp;
    uint8_t* const to = filtered.data() + 1;
    // Sixteen bytes at a time, since the compiler leaves this loop to bytes.
    constexpr size_t kBlock = sizeof(__m128i);
    size_t i = 0;
    for (; i + kBlock <= now.size(); i += kBlock) {
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now.data() + i));
        const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above.data() + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_sub_epi8(row, up));
    }
    for (; i < now.size(); ++i)
        to[i] = static_cast<uint8_t>(now[i] - above[i]);
}

}  // namespace

unsigned PictureThreads() {
    constexpr unsigned kMostThreads = 4;
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

/// Rows from `first` to before `end`, filtered and compressed on their own: the data of all strips in their order is
/// one deflate stream, since every strip but the last ends on a byte boundary with a block that is not the final one.
struct PngFile::Strip {
    uint32_t first = 0;
    uint32_t end = 0;
    std::vector<uint8_t> compressed;
    /// The check value of the filtered rows, and their length, which the whole stream's check value joins.
    uLong adler = 0;
    size_t filteredBytes = 0;
    bool done = false;
};

/// What a thread needs to compress strips: its own row maker, rows and deflate stream.
class PngFile::Compressor {
public:
    Compressor(RowMaker maker, uint32_t width)
        : m_maker(std::move(maker)),
          m_row(size_t{width} * kChannels),
          m_above(m_row.size()),
          m_filtered(m_row.size() + 1),
          m_out(kChunkBytes) {
        // Compression by runs alone: on a drawn page, the background and the flat areas that the row filter leaves
        // are runs, and looking for longer matches costs several times as much.
        m_ready = deflateInit2(&m_stream, kFastest, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_RLE) == Z_OK;
    }
    ~Compressor() {
        if (m_ready) deflateEnd(&m_stream);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    bool Compress(Strip& strip, bool last) {
        if (!m_ready || deflateReset(&m_stream) != Z_OK) return false;
        // The first row is filtered by the row above it, which the strip before holds.
        if (strip.first > 0) {
            m_maker(strip.first - 1, m_above);
        } else {
            std::fill(m_above.begin(), m_above.end(), 0);
        }
        strip.adler = adler32(0, Z_NULL, 0);
        for (uint32_t y = strip.first; y < strip.end; ++y) {
            m_maker(y, m_row);
            FilterUp(m_row, m_above, m_filtered);
            std::swap(m_row, m_above);
            strip.adler = adler32(strip.adler, m_filtered.data(), static_cast<uInt>(m_filtered.size()));
            strip.filteredBytes += m_filtered.size();
            m_stream.next_in = m_filtered.data();
            m_stream.avail_in = static_cast<uInt>(m_filtered.size());
            if (!Deflate(strip, Z_NO_FLUSH)) return false;
        }
        return Deflate(strip, last ? Z_FINISH : Z_SYNC_FLUSH);
    }

private:
    bool Deflate(Strip& strip, int flush) {
        for (;;) {
            m_stream.next_out = m_out.data();
            m_stream.avail_out = static_cast<uInt>(m_out.size());
            const int status = deflate(&m_stream, flush);
            if (status == Z_STREAM_ERROR) return false;
            strip.compressed.insert(strip.compressed.end(), m_out.data(), m_stream.next_out);
            if (status == Z_STREAM_END) return true;
            // Room left over means that deflate took all it was given and, flushing, put out all it held.
            if (m_stream.avail_out != 0 && flush != Z_FINISH) return true;
        }
    }

    RowMaker m_maker;
    std::vector<uint8_t> m_row;
    std::vector<uint8_t> m_above;
    std::vector<uint8_t> m_filtered;
    std::vector<uint8_t> m_out;
    z_stream m_stream{};
    bool m_ready = false;
};

PngFile::PngFile(const std::wstring& path, uint32_t width, uint32_t height)
    : m_file(_wfopen(path.c_str(), L"wb"), &std::fclose), m_width(width), m_height(height) {}

bool PngFile::Write(const std::function<RowMaker()>& newMaker) {
    if (!m_file || m_width == 0 || m_height == 0) return false;
    std::array<uint8_t, 13> header{};
    PutBigEndian(header.data(), m_width);
    PutBigEndian(header.data() + 4, m_height);
    header[8] = kBitDepth;
    header[9] = kTrueColour;  // compression, filtering and interlacing stay at 0: deflate, by row, none
    bool sound = std::fwrite(kSignature.data(), 1, kSignature.size(), m_file.get()) == kSignature.size() &&
                 WriteChunk("IHDR", header);

    const size_t rowBytes = size_t{m_width} * kChannels + 1;
    const auto stripRows = static_cast<uint32_t>(std::clamp<size_t>(kStripBytes / rowBytes, 1, m_height));
    std::vector<Strip> strips((m_height + stripRows - 1) / stripRows);
    for (size_t i = 0; i < strips.size(); ++i) {
        strips[i].first = static_cast<uint32_t>(i * stripRows);
        strips[i].end = std::min(strips[i].first + stripRows, m_height);
    }
    const size_t otherThreads = std::min<size_t>(PictureThreads(), strips.size()) - 1;
    // At most twice as many strips as threads are compressed and not yet written, which bounds their memory.
    const size_t inFlight = 2 * (otherThreads + 1);

    std::mutex lock;
    std::condition_variable changed;
    size_t next = 0;
    size_t written = 0;
    bool failed = !sound;
    // Takes the next strip while few enough wait to be written; false when there is none to take.
    const auto take = [&](std::unique_lock<std::mutex>& held, size_t& index) {
        if (failed || next == strips.size() || next >= written + inFlight) return false;
        index = next++;
        held.unlock();
        return true;
    };
    // Compresses strip `index` with `compressor`, made if need be: what runs on a thread of its own must not throw.
    const auto compress = [&](std::unique_ptr<Compressor>& compressor, size_t index) {
        try {
            if (!compressor) compressor = std::make_unique<Compressor>(newMaker(), m_width);
            return compressor->Compress(strips[index], index + 1 == strips.size());
        } catch (const std::bad_alloc&) {
            return false;
        }
    };
    const auto finish = [&](std::unique_lock<std::mutex>& held, size_t index, bool compressed) {
        held.lock();
        strips[index].done = true;
        failed = failed || !compressed;
        changed.notify_all();
    };
    const auto compressStrips = [&] {
        std::unique_ptr<Compressor> compressor;
        std::unique_lock held(lock);
        for (;;) {
            size_t index = 0;
            if (take(held, index)) {
                finish(held, index, compress(compressor, index));
            } else if (failed || next == strips.size()) {
                return;
            } else {
                changed.wait(held);
            }
        }
    };
    // The data that waits to fill a chunk, made before the threads start since nothing may throw while they run.
    std::vector<uint8_t> pending(kZlibHeader.begin(), kZlibHeader.end());
    std::vector<std::thread> threads;
    try {
        threads.reserve(otherThreads);
        for (size_t i = 0; i < otherThreads; ++i)
            threads.emplace_back(compressStrips);
    } catch (const std::exception&) {
        // A thread that could not be started, or no room for it: fewer threads, or this one alone, do the same work.
    }

    // This thread writes the strips in their order and, while the next one is not done, compresses one itself.
    std::unique_ptr<Compressor> own;
    uLong adler = adler32(0, Z_NULL, 0);
    // Adds the strip's data to what is written in whole chunks; it must not throw while the other threads run.
    const auto writeStrip = [&](Strip& strip) {
        adler = adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.filteredBytes));
        try {
            pending.insert(pending.end(), strip.compressed.begin(), strip.compressed.end());
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::vector<uint8_t>().swap(strip.compressed);
        size_t at = 0;
        bool chunked = true;
        for (; chunked && pending.size() - at >= kChunkBytes; at += kChunkBytes)
            chunked = WriteChunk("IDAT", std::span(pending).subspan(at, kChunkBytes));
        pending.erase(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(at));
        return chunked;
    };
    {
        std::unique_lock held(lock);
        while (!failed && written < strips.size()) {
            size_t index = 0;
            if (strips[written].done) {
                Strip& strip = strips[written];
                held.unlock();
                sound = sound && writeStrip(strip);
                held.lock();
                ++written;
                failed = failed || !sound;
                changed.notify_all();
            } else if (take(held, index)) {
                finish(held, index, compress(own, index));
            } else {
                changed.wait(held);
            }
        }
        changed.notify_all();
    }
    for (std::thread& thread : threads)
        thread.join();

    sound = !failed;
    if (sound) {
        std::array<uint8_t, 4> check{};
        PutBigEndian(check.data(), static_cast<uint32_t>(adler));
        pending.insert(pending.end(), check.begin(), check.end());
        sound = WriteChunk("IDAT", pending) && WriteChunk("IEND", {});
    }
    const bool closed = std::fclose(m_file.release()) == 0;
    return sound && closed;
}

bool PngFile::WriteChunk(const char* type, std::span<const uint8_t> data) {
    std::array<uint8_t, 8> head{};
    PutBigEndian(head.data(), static_cast<uint32_t>(data.size()));
    std::memcpy(head.data() + 4, type, 4);
    uLong crc = crc32(0, head.data() + 4, 4);
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    std::array<uint8_t, 4> tail{};
    PutBigEndian(tail.data(), static_cast<uint32_t>(crc));
    std::FILE* file = m_file.get();
    return std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
           (data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size()) &&
           std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
}

}  // namespace mvpdf
