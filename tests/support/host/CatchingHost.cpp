// A host program of its own, which knows the library only by its public headers and loads it at run time as an
// application would. It calls the library into an error twice, loading and unloading the DLL each time, and
// catches what the library throws by the base of its exceptions.
//
// Prints what it caught, and exits with 0 when each round caught IExceptionOutOfRange as IExceptionPDF.

#include <windows.h>

#include <mvpdf/Documents.h>
#include <mvpdf/Exceptions.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kRounds = 2;

std::wstring LibraryBesideThisProgram() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"mv-pdf-lib.dll";
}

template <class Function>
Function* Find(HMODULE library, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

bool CatchOneException(HMODULE library) {
    const auto open = Find<decltype(OpenLibrary)>(library, "OpenLibrary");
    const auto close = Find<decltype(CloseLibrary)>(library, "CloseLibrary");
    if (!open || !close) {
        std::puts("the library lacks OpenLibrary or CloseLibrary");
        return false;
    }
    int32_t code = -1;
    try {
        // An empty collection has no first document.
        open()->GetDocument(0);
        std::puts("nothing was thrown");
    } catch (const MV_PDF_LIB::IExceptionPDF& exception) {
        code = exception.GetCode();
        std::printf("caught IExceptionPDF with code %d\n", static_cast<int>(code));
    } catch (...) {
        std::puts("caught something that is not an IExceptionPDF");
    }
    close();
    return code == MV_PDF_LIB::kErrorOutOfRange;
}

}  // namespace

int main() {
    const std::wstring path = LibraryBesideThisProgram();
    for (int round = 0; round < kRounds; ++round) {
        const HMODULE library = LoadLibraryW(path.c_str());
        if (!library) {
            std::printf("cannot load the library: error %lu\n", GetLastError());
            return 1;
        }
        const bool caught = CatchOneException(library);
        FreeLibrary(library);
        if (!caught) return 1;
    }
    return 0;
}
