// start-up: where the time goes before a program that uses the library can do its work.
//
//   start-up [IN.pdf]
//
// Loads, one at a time and each timed, the system DLLs that mv-pdf-lib.dll imports, in the order of its import
// table. Then, with every import already in place, it maps the library's image alone, with nothing resolved and none
// of its code run, and lets it go; loads the library itself (mapping its image again, relocating it if its preferred
// base is taken, binding its imports and constructing its static objects); creates the library object and a document,
// opens IN.pdf and reads the text of its first page. Loading a DLL that an earlier one already brought in costs next
// to nothing, so the first DLL of a family carries the family's cost. The mapping alone is printed for comparison
// and left out of the sum.
#include <mvpdf/Document.h>
#include <mvpdf/Documents.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kLibrary = L"mv-pdf-lib.dll";

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// The names in the library's import table, read from its image mapped without loading what it imports.
std::vector<std::string> ImportsOf(const wchar_t* path) {
    const HMODULE image = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!image) return {};
    // The low bits of a handle to a mapping mark it as one.
    const auto* base = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(image) & ~ULONG_PTR{3});
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> names;
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         directory.VirtualAddress != 0 && entry->Name != 0; ++entry) {
        names.emplace_back(reinterpret_cast<const char*>(base + entry->Name));
    }
    FreeLibrary(image);
    return names;
}

void Report(const char* step, double milliseconds, double& total) {
    total += milliseconds;
    std::printf("%-24s %8.1f ms\n", step, milliseconds);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    double total = 0;
    for (const std::string& name : ImportsOf(kLibrary)) {
        const Clock::time_point start = Clock::now();
        if (!LoadLibraryA(name.c_str())) std::printf("%s does not load\n", name.c_str());
        Report(name.c_str(), MillisecondsSince(start), total);
    }
    Clock::time_point start = Clock::now();
    if (const HMODULE image = LoadLibraryExW(kLibrary, nullptr, DONT_RESOLVE_DLL_REFERENCES)) {
        std::printf("%-24s %8.1f ms (not summed)\n", "mapping the image alone", MillisecondsSince(start));
        FreeLibrary(image);
    }
    start = Clock::now();
    const HMODULE library = LoadLibraryW(kLibrary);
    if (!library) {
        std::printf("mv-pdf-lib.dll does not load\n");
        return 1;
    }
    Report("mv-pdf-lib.dll", MillisecondsSince(start), total);

    using OpenLibraryFunction = MV_PDF_LIB::IDocuments*();
    const auto open =
        reinterpret_cast<OpenLibraryFunction*>(reinterpret_cast<void (*)()>(GetProcAddress(library, "OpenLibrary")));
    if (!open) return 1;
    start = Clock::now();
    MV_PDF_LIB::IDocuments* const documents = open();
    MV_PDF_LIB::IDocument* const document = documents->CreateDocument();
    Report("library and document", MillisecondsSince(start), total);
    if (argc > 1) {
        try {
            start = Clock::now();
            document->OpenFile(argv[1], nullptr, nullptr, nullptr);
            Report("open", MillisecondsSince(start), total);
            start = Clock::now();
            document->GetPages()->GetPage(0)->GetText(L" ");
            Report("text of page 1", MillisecondsSince(start), total);
        } catch (...) {
            std::printf("the file does not open\n");
        }
    }
    documents->Remove(document);
    std::printf("%-24s %8.1f ms\n", "in all", total);
    return 0;
}
