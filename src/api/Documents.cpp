#include "api/Documents.h"

#include <algorithm>

#include "api/Boundary.h"
#include "api/PublicDocument.h"
#include "document/Library.h"

namespace MV_PDF_LIB {

CDocuments::CDocuments() = default;

CDocuments::~CDocuments() {
    const Win::Lock lock(m_lock);
    for (auto& document : m_documents) {
        try {
            document.reset();
        } catch (...) {
            // One document that fails to end does not keep the others alive.
        }
    }
}

uint32_t CDocuments::GetCount() {
    const Win::Lock lock(m_lock);
    return static_cast<uint32_t>(m_documents.size());
}

CPDFDocument& CDocuments::Append() {
    const Win::Lock lock(m_lock);
    return *CallEngine([&] { return m_documents.emplace_back(std::make_unique<CPDFDocument>()).get(); });
}

uint32_t CDocuments::AddDocument() {
    const Win::Lock lock(m_lock);
    Append();
    return static_cast<uint32_t>(m_documents.size() - 1);
}

IDocument* CDocuments::CreateDocument() {
    return &Append();
}

IDocument* CDocuments::GetDocument(uint32_t index) {
    const Win::Lock lock(m_lock);
    if (index >= m_documents.size()) throw IExceptionOutOfRange();
    return m_documents[index].get();
}

uint32_t CDocuments::IndexOf(IDocument* document) {
    const Win::Lock lock(m_lock);
    const auto found =
        std::ranges::find(m_documents, document, [](const auto& entry) -> IDocument* { return entry.get(); });
    if (found == m_documents.end()) throw IExceptionBadPtr();
    return static_cast<uint32_t>(found - m_documents.begin());
}

void CDocuments::RemoveAt(uint32_t index) {
    const Win::Lock lock(m_lock);
    if (index >= m_documents.size()) throw IExceptionOutOfRange();
    std::unique_ptr<CPDFDocument> removed = std::move(m_documents[index]);
    m_documents.erase(m_documents.begin() + index);
    try {
        removed.reset();
    } catch (...) {
        throw IExceptionOutOfRange();
    }
}

void CDocuments::Remove(IDocument* document) {
    RequirePointer(document);
    const Win::Lock lock(m_lock);
    const auto found =
        std::ranges::find(m_documents, document, [](const auto& entry) -> IDocument* { return entry.get(); });
    if (found == m_documents.end()) return;
    std::unique_ptr<CPDFDocument> removed = std::move(*found);
    m_documents.erase(found);
}

void CDocuments::SetDataFolder(const wchar_t* folder) {
    RequirePointer(folder);
    CallEngine([&] { PDF::CPDFLibrary::Get().SetResourceFolder(folder); });
}

const wchar_t* CDocuments::AddPrivateFont(::IStream* font) {
    RequirePointer(font);
    const wchar_t* name = CallEngine([&] { return PDF::CPDFLibrary::Get().AddPrivateFont(font); });
    if (!name) throw IExceptionBadFormat();
    return name;
}

// These four pass what the engine raises on unchanged.

void CDocuments::RemovePrivateFont(const wchar_t* name) {
    PDF::CPDFLibrary::Get().RemovePrivateFont(RequirePointer(name));
}

void CDocuments::SetModuleOption(int32_t option) {
    PDF::CPDFLibrary::Get().SetEngineOption(static_cast<uint32_t>(option));
}

void CDocuments::SetExternalSigner(IExternalSigner* signer) {
    PDF::CPDFLibrary::Get().SetSignatureCallback(signer);
}

void CDocuments::SetBarcodeGenerator(IBarcodeGenerator* generator) {
    PDF::CPDFLibrary::Get().SetAppearanceCallback(generator);
}

PDFQUORVEL::IPDFLibrary* CDocuments::GetEngineLibrary() {
    return &PDF::CPDFLibrary::Get();
}

}  // namespace MV_PDF_LIB
