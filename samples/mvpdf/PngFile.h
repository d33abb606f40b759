#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace mvpdf {

/// How many threads the host's work on a picture runs on at most, the calling one included: up to four, and no more
/// than the machine has.
unsigned PictureThreads();

/// Writes a picture of 8-bit RGB rows into a PNG file. It is made for speed rather than size: the rows are filtered
/// by the row above and compressed by runs, which costs a fraction of the usual settings and keeps pages of plain
/// backgrounds small, and strips of rows are made and compressed on several threads at once.
class PngFile {
public:
    /// Makes row `y` of the picture, top first, into `rgb`: `width` pixels of red, green and blue.
    using RowMaker = std::function<void(uint32_t y, std::span<uint8_t> rgb)>;

    /// Creates or replaces the file at `path`; `IsOpen` says whether that worked.
    PngFile(const std::wstring& path, uint32_t width, uint32_t height);
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }

    /// Writes every row and closes the file. Each thread that makes rows calls `newMaker` once for a maker of its
    /// own, which it then asks for rows in any order, a row at a time; the makers run at the same time. False if
    /// any of it could not be written.
    bool Write(const std::function<RowMaker()>& newMaker);

private:
    struct Strip;
    class Compressor;

    bool WriteChunk(const char* type, std::span<const uint8_t> data);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file;
    uint32_t m_width;
    uint32_t m_height;
};

}  // namespace mvpdf
