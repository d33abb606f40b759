/*
 * Checks the built DLL from outside: its exports, hardening flags, imports and version strings,
 * and exceptions that cross into another program. The path helper supplies objdump and the version
 * reader, while the last test runs a separate host and compares its output. The DLL has to lie in
 * the folder that ModuleFolder returns, and objdump and sed must be callable.
 */
#include <gmock/gmock.h>

#include <vector>

#include "platform/SystemLibrary.h"
#include "platform/Text.h"
#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"

namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

std::wstring LibraryPath() {
    return Win::ModuleFolder(nullptr) + L"mv-pdf-lib.dll";
}

std::wstring VersionText(const std::wstring& module, const wchar_t* name) {
    DWORD ignored = 0;
    // The size is 0 when the version data cannot be found, which leaves the block empty and makes
    // the result an empty string.
    std::vector<BYTE> block(GetFileVersionInfoSizeW(module.c_str(), &ignored));
    if (block.empty() || !GetFileVersionInfoW(module.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) {
        return {};
    }
    void* text = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    if (!VerQueryValueW(block.data(), key.c_str(), &text, &length) || length == 0) return {};
    // The text points into the block, so it is copied into the result before the block is freed.
    return static_cast<const wchar_t*>(text);
}

TEST(Module, ExportsFourFunctionsNeedsNoCppRuntimeAndIsHardened) {
    const Testing::ScratchFolder folder;
    const std::string dll = Testing::UnixPath(LibraryPath());
    folder.Output("x86_64-w64-mingw32-objdump -p '" + dll + "' >headers");
    // From the table's heading to the next blank line, sed drops everything up to the ordinal's
    // closing bracket, leaving the bare names.
    EXPECT_EQ(folder.Output("sed -n '/Ordinal.Name Pointer/,/^$/s/.*[0-9]] //p' headers"),
              "CloseLibrary\nCreateWindowManager\nGetRichEdit\nOpenLibrary\n");
    const std::string headers = folder.Read("headers");
    EXPECT_THAT(headers, HasSubstr("DYNAMIC_BASE"));
    EXPECT_THAT(headers, HasSubstr("NX_COMPAT"));
    EXPECT_THAT(headers, Not(HasSubstr("libstdc++")));
}

// Loading them costs every start; only printing and time stamps need them, and load them when they are first used.
TEST(Module, ImportsNeitherThePrintSpoolerNorWinInet) {
    const Testing::ScratchFolder folder;
    const std::string dll = Testing::UnixPath(LibraryPath());
    const std::string imports =
        folder.Output("x86_64-w64-mingw32-objdump -p '" + dll + "' | sed -n 's/.*DLL Name: //p' | tr A-Z a-z");
    // An import known to be there shows that the pipeline listed something; empty output would
    // pass the two checks below.
    EXPECT_THAT(imports, HasSubstr("gdiplus.dll"));
    EXPECT_THAT(imports, Not(HasSubstr("winspool")));
    EXPECT_THAT(imports, Not(HasSubstr("wininet")));
}

// Saved documents name the description as their producer.
TEST(Module, DescribesItselfInItsVersionResource) {
    EXPECT_THAT(Win::ToUtf8(VersionText(LibraryPath(), L"FileDescription")),
                MatchesRegex("mv-pdf-lib \\d+\\.\\d+\\.\\d+"));
    EXPECT_EQ(VersionText(LibraryPath(), L"OriginalFilename"), L"mv-pdf-lib.dll");
}

// In the 32-bit product, an exception reaches a host only if both sides unwind with the one shared runtime.
TEST(Module, LetsAHostOfItsOwnCatchItsExceptionsByTheirBase) {
    const Testing::CommandResult host = Testing::RunProgram(Testing::BesideThisProgram(L"catching-host.exe"), {});
    EXPECT_EQ(host.exitCode, 0) << host.out << host.err;
    EXPECT_EQ(host.out, "caught IExceptionPDF with code 5\r\ncaught IExceptionPDF with code 5\r\n");
}

}  // namespace
