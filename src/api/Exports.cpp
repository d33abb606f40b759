#include <mvpdf/Documents.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/RichEdit.h>
#include <mvpdf/viewer/Window.h>

#include <memory>
#include <new>

#include "api/Documents.h"
#include "document/Library.h"
#include "richedit/Library.h"
#include "viewer/WindowManager.h"

namespace {

/// Made by the first OpenLibrary. A host that never calls CloseLibrary leaves it to the process's end.
MV_PDF_LIB::CDocuments* g_documents = nullptr;

}  // namespace

extern "C" {

MV_PDF_LIB::IDocuments* OpenLibrary() {
    if (!g_documents) {
        g_documents = new (std::nothrow) MV_PDF_LIB::CDocuments();
        if (!g_documents) throw MV_PDF_LIB::IExceptionOutOfMemory();
    }
    return g_documents;
}

void CloseLibrary() {
    if (!g_documents) return;
    try {
        delete g_documents;
    } catch (...) {
        // The engine's caches go all the same.
    }
    g_documents = nullptr;
    PDF::CPDFLibrary::Get().ReleaseResources();
}

MV_PDF_LIB::QuickViewer::IWindowManager* CreateWindowManager(HWND parent, const RECT* rect, UINT id, DWORD flags,
                                                             void* createContext) {
    const RECT area = rect ? *rect : RECT{};
    return MV_PDF_LIB::QuickViewer::CWindowManager::Create(parent, area, id, flags, createContext);
}

MV_PDF_LIB::RichEdit::IRichEditEx* GetRichEdit() {
    return &MV_PDF_LIB::RichEdit::CRELibrary::Get();
}
}
