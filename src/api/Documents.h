#pragma once

#include <mvpdf/Documents.h>

#include <memory>
#include <vector>

#include "platform/CriticalSection.h"

namespace MV_PDF_LIB {

class CPDFDocument;

/// The documents collection that OpenLibrary hands out. Its lock guards the list only.
class CDocuments final : public IDocumentsEx {
public:
    CDocuments();
    ~CDocuments();

    uint32_t GetCount() override;
    uint32_t AddDocument() override;
    IDocument* GetDocument(uint32_t index) override;
    uint32_t IndexOf(IDocument* document) override;
    void RemoveAt(uint32_t index) override;
    IDocument* CreateDocument() override;
    void Remove(IDocument* document) override;

    void SetDataFolder(const wchar_t* folder) override;
    const wchar_t* AddPrivateFont(::IStream* font) override;
    void RemovePrivateFont(const wchar_t* name) override;
    void SetModuleOption(int32_t option) override;
    void SetExternalSigner(IExternalSigner* signer) override;
    void SetBarcodeGenerator(IBarcodeGenerator* generator) override;
    PDFQUORVEL::IPDFLibrary* GetEngineLibrary() override;

private:
    CPDFDocument& Append();

    Win::CriticalSection m_lock;
    std::vector<std::unique_ptr<CPDFDocument>> m_documents;
};

}  // namespace MV_PDF_LIB
