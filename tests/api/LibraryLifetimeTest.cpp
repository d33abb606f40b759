#include <gtest/gtest.h>
#include <windows.h>

#include <psapi.h>

#include <mvpdf/Documents.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>

#include <functional>
#include <string>

#include "api/ApiFixtures.h"
#include "support/ChildProcess.h"
#include "support/PdfBuilder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::PdfBuilder;

/// Kernel handles, GDI objects, window manager objects and private memory of this process.
struct Resources {
    DWORD handles = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    size_t memory = 0;
};

Resources ResourcesInUse() {
    Resources resources;
    GetProcessHandleCount(GetCurrentProcess(), &resources.handles);
    resources.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    resources.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    resources.memory = counters.PagefileUsage;
    return resources;
}

/// A page with text in a standard font and an image, which fill the library's caches of fonts and images.
std::string SmallFile() {
    return PdfBuilder::OnePage("BT /F 18 Tf 10 150 Td (Once again) Tj ET q 60 0 0 40 120 20 cm /Im Do Q",
                               "/Font << /F 5 0 R >> /XObject << /Im 6 0 R >>")
        .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>")
        .Stream(6, "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\0", 12))
        .Build();
}

/// What a host does between opening the library and closing it: open a file, read its text, draw and save it.
void UseLibrary(IDocuments& documents, const std::string& file) {
    IDocument* document = documents.CreateDocument();
    IStream* source = Testing::MemoryStream(file);
    document->OpenStream(source, nullptr, nullptr, nullptr);
    source->Release();
    IPages& pages = *document->GetPages();
    EXPECT_NE(std::wstring(pages.GetPage(0)->GetText(L" ")).find(L"Once again"), std::wstring::npos);
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP target = CreateCompatibleBitmap(screen, 200, 200);
    const HGDIOBJ old = SelectObject(dc, target);
    pages.DrawPageOnDC(0, dc, {0, 0}, 100, 0, kNoAnnotations);
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    IStream* saved = Testing::MemoryStream();
    document->SaveToStream(saved, nullptr, nullptr);
    saved->Release();
}

/// An export of `library`, as a function without arguments.
void (*Function(HMODULE library, const char* name))() {
    return reinterpret_cast<void (*)()>(GetProcAddress(library, name));
}

/// Runs `round` a few times to fill what is filled once, then `kRounds` times, and expects nothing to have grown.
void ExpectNoGrowth(const std::function<void()>& round) {
    constexpr int kWarmUp = 3;
    constexpr int kRounds = 40;
    for (int time = 0; time < kWarmUp; ++time)
        round();
    const Resources before = ResourcesInUse();
    for (int time = 0; time < kRounds; ++time)
        round();
    const Resources after = ResourcesInUse();
    // A leak of one handle or object a round shows as kRounds; a few come and go with the system's own work. Wine
    // counts neither handles nor GDI objects, and answers 0.
    constexpr DWORD kFewObjects = kRounds / 8;
    EXPECT_LE(after.handles, before.handles + kFewObjects);
    EXPECT_LE(after.gdiObjects, before.gdiObjects + kFewObjects);
    EXPECT_LE(after.userObjects, before.userObjects + kFewObjects);
    // The heap keeps some of what it was given. A document or cache left behind, or what the C++ runtime sets aside
    // at each load (some 70 KB), grows far beyond this.
    constexpr size_t kHeapSlack = 1024 * 1024;
    EXPECT_LT(after.memory, before.memory + kHeapSlack) << before.memory << " then " << after.memory;
}

TEST(LibraryLifetime, OpeningAndClosingTheLibraryOverAndOverLeaksNothing) {
    CloseLibrary();
    const std::string file = SmallFile();
    ExpectNoGrowth([&] {
        UseLibrary(*OpenLibrary(), file);
        CloseLibrary();
    });
}

// The library that this test links stays loaded; a copy under another name is loaded and unloaded for real.
TEST(LibraryLifetime, LoadingAndUnloadingTheLibraryOverAndOverLeaksNothing) {
    const std::wstring copy =
        Testing::BesideThisProgram(L"mv-pdf-lib-" + std::to_wstring(GetCurrentProcessId()) + L".dll");
    ASSERT_TRUE(CopyFileW(Testing::BesideThisProgram(L"mv-pdf-lib.dll").c_str(), copy.c_str(), FALSE));
    const std::string file = SmallFile();
    ExpectNoGrowth([&] {
        const HMODULE library = LoadLibraryW(copy.c_str());
        ASSERT_NE(library, nullptr);
        const auto open = reinterpret_cast<IDocuments* (*)()>(Function(library, "OpenLibrary"));
        const auto close = Function(library, "CloseLibrary");
        ASSERT_TRUE(open && close);
        UseLibrary(*open(), file);
        close();
        EXPECT_TRUE(FreeLibrary(library));
        EXPECT_EQ(GetModuleHandleW(copy.c_str()), nullptr);
    });
    DeleteFileW(copy.c_str());
}

}  // namespace
