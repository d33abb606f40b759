/*
 * Runs a program as a child process and returns its exit code and what it printed. RunProgram
 * joins the quoted arguments into one command line, gives the child one pipe for output and one
 * for errors, and reads both on threads of their own while it waits. Each reader stops only when
 * no write end of its pipe is open, so the parent closes its own copies right after the start.
 */
#include "support/ChildProcess.h"

#include <stdexcept>
#include <thread>

#include "platform/Handles.h"
#include "platform/SystemLibrary.h"

namespace Testing {
namespace {

// Quotes an argument so that the program's start-up code splits the command line back into the same arguments.
std::wstring Quoted(const std::wstring& argument) {
    // An empty argument needs quotes too, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring result = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote: there they are doubled and one more escapes
        // the quote, so one backslash and a quote become three backslashes and a quote.
        result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    // Doubled so that a trailing backslash does not escape the closing quote.
    result.append(backslashes * 2, L'\\');
    return result + L"\"";
}

struct Pipe {
    Win::UniqueKernelHandle read;
    Win::UniqueKernelHandle write;
};

Pipe MakeInheritedPipe() {
    SECURITY_ATTRIBUTES inherit{.nLength = sizeof inherit, .lpSecurityDescriptor = nullptr, .bInheritHandle = TRUE};
    Pipe pipe;
    if (!CreatePipe(pipe.read.Put(), pipe.write.Put(), &inherit, 0)) throw std::runtime_error("cannot make a pipe");
    // The child gets only the write end; the read end stays with the parent.
    SetHandleInformation(pipe.read.Get(), HANDLE_FLAG_INHERIT, 0);
    return pipe;
}

std::string ReadAll(HANDLE handle) {
    std::string data;
    char buffer[4096];
    DWORD count = 0;
    // ReadFile fails with a broken pipe once the last write end closes, which is the normal end
    // here.
    while (ReadFile(handle, buffer, sizeof buffer, &count, nullptr) && count > 0)
        data.append(buffer, count);
    return data;
}

}  // namespace

CommandResult RunProgram(const std::wstring& program, const std::vector<std::wstring>& arguments,
                         const std::wstring& folder, unsigned timeoutSeconds) {
    std::wstring commandLine = Quoted(program);
    for (const std::wstring& argument : arguments)
        commandLine += L" " + Quoted(argument);

    Pipe out = MakeInheritedPipe();
    Pipe err = MakeInheritedPipe();
    STARTUPINFOW startup{.cb = sizeof startup};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out.write.Get();
    startup.hStdError = err.write.Get();
    PROCESS_INFORMATION started{};
    // CreateProcessW may change the command line in place, so it gets the string's own writable
    // buffer.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
        throw std::runtime_error("cannot start a program");
    }
    const Win::UniqueKernelHandle process(started.hProcess);
    const Win::UniqueKernelHandle thread(started.hThread);
    out.write.Reset();
    err.write.Reset();

    // Both pipes are drained while the program runs, so that a full one cannot stop it.
    CommandResult result;
    std::thread readOut([&] { result.out = ReadAll(out.read.Get()); });
    std::thread readErr([&] { result.err = ReadAll(err.read.Get()); });
    if (WaitForSingleObject(process.Get(), timeoutSeconds * 1000) != WAIT_OBJECT_0) {
        TerminateProcess(process.Get(), 0);
        // Termination is asynchronous, so this waits until the process has really gone.
        WaitForSingleObject(process.Get(), INFINITE);
        result.exitCode = kTimedOut;
    } else {
        DWORD code = 0;
        GetExitCodeProcess(process.Get(), &code);
        result.exitCode = static_cast<int>(code);
    }
    readOut.join();
    readErr.join();
    return result;
}

std::wstring BesideThisProgram(const std::wstring& fileName) {
    return Win::ModuleFolder(nullptr) + fileName;
}

}  // namespace Testing
