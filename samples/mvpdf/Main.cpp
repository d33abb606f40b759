// mvpdf, the sample host: a console program that does what its verbs say through the library's public API.
//
// Exit codes: 0 success; 1 a refusal, explained in one line on standard error that starts "mvpdf: "; 2 wrong
// usage; anything else is a crash.

#include <windows.h>

#include <cstdio>
#include <exception>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "Command.h"
#include "Console.h"
#include "Tour.h"
#include "Verb.h"

namespace mvpdf {
namespace {

enum ExitCode : int { kSucceeded = 0, kRefused = 1, kWrongUsage = 2, kCrashed = 3 };

// Called when nothing else handles a processor exception. It must neither allocate nor rely on a sound heap.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* crash) {
    char line[128];
    const int length = std::snprintf(line, sizeof line, "mvpdf: crashed with exception 0x%08lX at %p\n",
                                     crash->ExceptionRecord->ExceptionCode, crash->ExceptionRecord->ExceptionAddress);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), kCrashed);
    return EXCEPTION_EXECUTE_HANDLER;
}

[[noreturn]] void ReportTermination() {
    static const char line[] = "mvpdf: crashed: the program was ended by an exception that nothing handled\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, sizeof line - 1, &written, nullptr);
    TerminateProcess(GetCurrentProcess(), kCrashed);
    std::abort();
}

void PrintUsage() {
    std::wstring text =
        L"usage: mvpdf VERB ARGUMENTS...\n"
        L"       mvpdf               the tour: runs the verbs on samples, writing into the folder out\n"
        L"       mvpdf --help        this text; mvpdf VERB --help shows one verb\n"
        L"Paths may be Windows or Unix paths.\n";
    if (AllVerbs().empty()) text += L"This build has no verb yet.\n";
    if (!AllVerbs().empty()) text += L"Verbs:\n";
    for (const Verb* verb : AllVerbs()) {
        std::wstring line = L"  " + std::wstring(verb->name) + L" " + std::wstring(verb->synopsis);
        if (verb->reads == Reads::Pdf) line += L" [--password P]";
        text += line + L"\n      " + std::wstring(verb->summary) + L"\n";
    }
    PrintOut(text);
}

bool AsksForHelp(std::span<const std::wstring> arguments) {
    return arguments.size() == 1 && (arguments[0] == L"--help" || arguments[0] == L"-h");
}

int Run(std::span<const std::wstring> arguments) {
    if (arguments.empty()) {
        Tour(L"out").RunAll();
        return kSucceeded;
    }
    if (AsksForHelp(arguments)) {
        PrintUsage();
        return kSucceeded;
    }
    const Verb* verb = FindVerb(arguments[0]);
    if (!verb) throw UsageError(L"there is no verb '" + arguments[0] + L"'");
    if (AsksForHelp(arguments.subspan(1))) {
        std::wstring line = L"usage: mvpdf " + std::wstring(verb->name) + L" " + std::wstring(verb->synopsis);
        if (verb->reads == Reads::Pdf) line += L" [--password P]";
        PrintOut(line + L"\n  " + std::wstring(verb->summary) + L"\n");
        return kSucceeded;
    }
    Command command(*verb, arguments.subspan(1));
    verb->run(command);
    return kSucceeded;
}

}  // namespace
}  // namespace mvpdf

int wmain(int argc, wchar_t** argv) {
    using namespace mvpdf;
    // A crash ends the program with a line and a code of its own, and never waits in a dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(ReportCrash);
    std::set_terminate(ReportTermination);

    try {
        const std::vector<std::wstring> arguments(argv + 1, argv + argc);
        return Run(arguments);
    } catch (const UsageError& error) {
        PrintError(L"mvpdf: " + error.Why() + L"\nmvpdf --help lists the verbs and what they take.\n");
        return kWrongUsage;
    } catch (const Refusal& refusal) {
        PrintError(L"mvpdf: " + refusal.Why() + L"\n");
        return kRefused;
    } catch (const MV_PDF_LIB::IExceptionPDF& exception) {
        PrintError(L"mvpdf: " + Describe(exception, GetLastError()) + L"\n");
        return kRefused;
    } catch (const std::bad_alloc&) {
        PrintError(L"mvpdf: there is not enough memory\n");
        return kRefused;
    }
}
