#pragma once

#include <string>
#include <string_view>

namespace Testing {

/// What a command printed, and how it ended.
struct CommandResult {
    int exitCode = 0;
    std::string out;
    std::string err;
};

/// A new folder for a test's files, in which programs that are not ours can judge them.
/// It is removed afterwards, unless the test failed: then its place is printed.
///
///     ScratchFolder folder;
///     document.Save(folder.Path("out.pdf"));
///     EXPECT_EQ(folder.Output("qpdf --show-npages out.pdf"), "2\n");
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// The Windows path of a file in the folder. Names are UTF-8.
    std::wstring Path(std::string_view name) const;
    /// Writes a file and returns its path.
    std::wstring Write(std::string_view name, std::string_view data) const;
    std::string Read(std::string_view name) const;
    bool Exists(std::string_view name) const;

    /// Runs a shell command of the build machine (qpdf, poppler's tools, openssl) in the folder.
    CommandResult Run(std::string_view command) const;
    /// What `command` prints. The test fails if the command does.
    std::string Output(std::string_view command) const;

private:
    std::wstring m_path;
    /// Each command has files of its own: a shell that is still reading the end of its script must not find the
    /// next command's script in its place.
    mutable unsigned m_commands = 0;
};

/// The whole of a file. Throws when it cannot be read.
std::string ReadWholeFile(const std::wstring& path);

/// The build machine's name for a Windows path.
std::string UnixPath(const std::wstring& path);

}  // namespace Testing
