/*
 * Gives a test a folder of its own under Wine and runs the build machine's shell commands in it.
 * Run writes the command into a script, starts the shell on it and polls for a status file, since
 * the files in the folder are the only way back from the shell. Output builds on Run and checks
 * the exit code as well.
 */
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/SystemLibrary.h"
#include "platform/Text.h"

namespace Testing {
namespace {

constexpr DWORD kPollMilliseconds = 5;

std::wstring MakeFolder() {
    const std::wstring stem = std::filesystem::temp_directory_path() / L"mvpdf-test-";
    // Starts from the process id to keep parallel test processes apart: process 1234 tries
    // 1234000, then 1234001 if that is taken. Creating the folder is itself the check, so two
    // callers cannot get the same one.
    for (DWORD number = GetCurrentProcessId() * 1000;; ++number) {
        const std::wstring path = stem + std::to_wstring(number);
        if (CreateDirectoryW(path.c_str(), nullptr)) return path;
        // Another error would recur for each number and the loop would never end.
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot make a scratch folder");
    }
}

// Wine starts a program of the build machine but gives no handle to wait on.
void StartShell(const std::string& script) {
    std::wstring commandLine = L"sh \"" + Win::FromUtf8(script) + L"\"";
    STARTUPINFOW startup{.cb = sizeof startup};
    PROCESS_INFORMATION process{};
    // CreateProcessW may write to the command line, so it gets the string's own buffer.
    if (!CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        throw std::runtime_error("cannot start the build machine's shell");
    }
}

}  // namespace

ScratchFolder::ScratchFolder() : m_path(MakeFolder()) {}

ScratchFolder::~ScratchFolder() {
    if (testing::Test::HasFailure()) {
        std::cout << "The test's files are in " << UnixPath(m_path) << "\n";
        return;
    }
    // With an error code the removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::wstring ScratchFolder::Path(std::string_view name) const {
    return m_path + L"\\" + Win::FromUtf8(name);
}

std::wstring ScratchFolder::Write(std::string_view name, std::string_view data) const {
    const std::wstring path = Path(name);
    std::ofstream file(path.c_str(), std::ios::binary);
    // The flush brings a write error to light here.
    if (!(file << data << std::flush)) throw std::runtime_error("cannot write " + std::string(name));
    return path;
}

std::string ScratchFolder::Read(std::string_view name) const {
    return ReadWholeFile(Path(name));
}

bool ScratchFolder::Exists(std::string_view name) const {
    return GetFileAttributesW(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

CommandResult ScratchFolder::Run(std::string_view command) const {
    const std::string id = std::to_string(++m_commands);
    const std::string status = "_status-" + id, out = "_out-" + id, err = "_err-" + id;
    // The parentheses keep an "exit 3" inside the command from ending the script, so the code is
    // still written. It goes to an _ending file that is then renamed, so the polling never sees a
    // status file that is still empty.
    const std::wstring script =
        Write("_command-" + id, "cd \"${0%/*}\"\n(\n" + std::string(command) + "\n) </dev/null >" + out + " 2>" + err +
                                    "\necho $? >_ending-" + id + "\nmv _ending-" + id + " " + status + "\n");
    StartShell(UnixPath(script));
    while (!Exists(status)) {
        Sleep(kPollMilliseconds);
    }
    return {std::stoi(Read(status)), Read(out), Read(err)};
}

std::string ScratchFolder::Output(std::string_view command) const {
    const CommandResult result = Run(command);
    EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.err;
    return result.out;
}

std::string ReadWholeFile(const std::wstring& path) {
    const std::ifstream file(path.c_str(), std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + Win::ToUtf8(path));
    std::ostringstream data;
    data << file.rdbuf();
    return std::move(data).str();
}

std::string UnixPath(const std::wstring& path) {
    const Win::SystemLibrary kernel(L"kernel32.dll");
    char* const name = kernel.Find<char*(const wchar_t*)>("wine_get_unix_file_name")(path.c_str());
    // Copied before the buffer, which Wine took from the process heap, is freed.
    const std::string result = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

}  // namespace Testing
