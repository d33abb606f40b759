// Makes a crash in the checked build say where it happened.

#include <windows.h>

#include <csignal>
#include <cstdio>

namespace {

constexpr DWORD kMostFrames = 28;

// One command for each run of frames in the same module. Modules are loaded where they were linked.
void PrintBacktrace() {
    void* frames[kMostFrames];
    const WORD count = CaptureStackBackTrace(2, kMostFrames, frames, nullptr);
    void* previous = nullptr;
    std::fputs("Crashed. For the backtrace, run:", stderr);
    for (WORD index = 0; index < count; ++index) {
        void* module = nullptr;
        if (!RtlPcToFileHeader(frames[index], &module)) break;
        char path[MAX_PATH] = "";
        GetModuleFileNameA(static_cast<HMODULE>(module), path, MAX_PATH);
        // Drive Z is the build machine's root; everything else is the system's.
        if (path[0] != 'Z') continue;
        if (module != previous) {
            for (char& character : path) {
                if (character == '\\') character = '/';
            }
            std::fprintf(stderr, "\n  x86_64-w64-mingw32-addr2line -Cfpse %s", path + 2);
            previous = module;
        }
        std::fprintf(stderr, " %p", frames[index]);
    }
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

// Sees the fault before any handler ends the process.
LONG WINAPI OnException(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_ILLEGAL_INSTRUCTION) PrintBacktrace();
    return EXCEPTION_CONTINUE_SEARCH;
}

class Handlers {
public:
    Handlers()
        : m_exceptions(AddVectoredExceptionHandler(0, OnException)),
          m_abort(std::signal(SIGABRT, [](int) { PrintBacktrace(); })) {}
    ~Handlers() {
        std::signal(SIGABRT, m_abort);
        RemoveVectoredExceptionHandler(m_exceptions);
    }

private:
    void* m_exceptions;
    void (*m_abort)(int);
} handlers;

}  // namespace
