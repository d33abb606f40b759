#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace mvpdf {

/// Writes a picture of 8-bit RGB rows, top first, into a PNG file. It is made for speed rather than size: the rows
/// are filtered by the row above and compressed by runs, which costs a fraction of the usual settings and keeps
/// pages of plain backgrounds small.
class PngFile {
public:
    /// Creates or replaces the file at `path`; `IsOpen` says whether that worked.
    PngFile(const std::wstring& path, uint32_t width, uint32_t height);
    ~PngFile();
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }

    /// The next row, `width` pixels of red, green and blue. False once anything could not be written.
    bool AddRow(std::span<const uint8_t> rgb);

    /// Writes what is left after the last row, and closes the file. False if any of it could not be written, or
    /// if fewer rows came than the height.
    bool Finish();

private:
    bool WriteChunk(const char* type, std::span<const uint8_t> data);
    bool Deflate(int flush);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file;
    uint32_t m_height;
    uint32_t m_rows = 0;
    bool m_sound = true;
    z_stream m_stream{};
    bool m_deflating = false;
    std::vector<uint8_t> m_above;
    std::vector<uint8_t> m_filtered;
    std::vector<uint8_t> m_compressed;
};

}  // namespace mvpdf
