#pragma once

#include <memory>
#include <string>

namespace PDF {

namespace DOM::Tools {
class CFileStream;
}

class Stream;

/// A file that is written beside `path` and takes its place only when complete. Without Commit it is deleted, and
/// whatever was at `path` is untouched. When `path` is a link, the file that it leads to is the one replaced, and the
/// link stays.
class ReplacementFile {
public:
    /// Throws StreamError when the file cannot be made.
    explicit ReplacementFile(const std::wstring& path);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    /// Valid until Commit.
    Stream& GetStream() const;
    /// The file that Commit replaces: `path` with any link followed.
    const std::wstring& GetPath() const { return m_path; }
    /// False when the file at `path` is open elsewhere or protected; it may then be tried again.
    bool Commit();

private:
    std::wstring m_path;
    std::wstring m_temporaryPath;
    std::unique_ptr<DOM::Tools::CFileStream> m_stream;
};

/// Whether both paths lead to one existing file, however they are spelled.
bool IsSameFile(const std::wstring& first, const std::wstring& second);

}  // namespace PDF
