#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/Handles.h"
#include "platform/Text.h"
#include "platform/Trace.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;

constexpr DWORD kPrintException = 0x40010006;      // text for a debugger, in the ANSI code page
constexpr DWORD kWidePrintException = 0x4001000A;  // the same in UTF-16, first, from newer systems

// What reaches the debugger output. Newer systems send a text twice, wide and then narrow, when nobody takes
// the first.
std::vector<std::string> g_debuggerOutput;

LONG CALLBACK CatchDebuggerOutput(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (record.ExceptionCode == kWidePrintException && record.NumberParameters >= 2) {
        const auto* text = reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]);
        g_debuggerOutput.push_back(Win::ToUtf8(std::wstring_view(text, record.ExceptionInformation[0] - 1)));
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (record.ExceptionCode == kPrintException && record.NumberParameters >= 2) {
        const auto* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
        g_debuggerOutput.push_back(Win::ToUtf8(Win::FromAnsi({text, record.ExceptionInformation[0] - 1})));
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// Sends this process's HKEY_LOCAL_MACHINE to a key of its own, so that the switch of the trace log can be set
// without touching the machine's.
class PrivateMachineKey {
public:
    PrivateMachineKey() : m_name(L"Software\\mvpdf-tests\\machine-" + std::to_wstring(GetCurrentProcessId())) {
        RegCreateKeyExW(HKEY_CURRENT_USER, m_name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, m_root.Put(),
                        nullptr);
        overridden = RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_root.Get()) == ERROR_SUCCESS;
    }
    ~PrivateMachineKey() {
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        m_root.Reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, m_name.c_str());
    }

    void SetLogLevel(DWORD level) const {
        RegSetKeyValueW(m_root.Get(), L"SOFTWARE\\Morvane\\PDF Quorvel", L"LogLevel", REG_DWORD, &level, sizeof level);
    }

    bool overridden = false;

private:
    std::wstring m_name;
    Win::UniqueRegistryKey m_root;
};

// The switch is read once in a process, so this test must be the first in its program to trace anything.
TEST(Trace, WritesToTheDebuggerOnceSwitchedOnAndReadsTheSwitchOnlyOnce) {
    const PrivateMachineKey machine;
    ASSERT_TRUE(machine.overridden);
    machine.SetLogLevel(1);
    PVOID handler = AddVectoredExceptionHandler(1, CatchDebuggerOutput);

    MVPDF_TRACE_ENTRY("PDF::Testing::Function");
    machine.SetLogLevel(0);
    TracePrint(L"%d of %ls", 2, L"\u00e9t\u00e9");
    TracePrint(L"%ls", L"");

    RemoveVectoredExceptionHandler(handler);
    ASSERT_EQ(g_debuggerOutput.size(), 3u);
    EXPECT_THAT(g_debuggerOutput[0], EndsWith("TraceTest.cpp : PDF::Testing::Function >\n"));
    EXPECT_THAT(std::vector(g_debuggerOutput.begin() + 1, g_debuggerOutput.end()),
                ElementsAre("2 of \xC3\xA9t\xC3\xA9", ""));
}

}  // namespace
