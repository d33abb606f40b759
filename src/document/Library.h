#pragma once

#include <mvpdf/engine/Library.h>

#include <memory>

#include "platform/CriticalSection.h"

namespace PDF {

class CEngineResources;

/// The engine's root object. It makes documents and owns the resources that they share.
class CPDFLibrary final : public PDFQUORVEL::IPDFLibrary {
public:
    static CPDFLibrary& Get();
    /// Made on first use. Whoever uses a member of them beyond one call holds their lock meanwhile.
    static CEngineResources& GetEngineResources();

    void Initialize() override {}
    void ReleaseResources() override;
    PDFQUORVEL::IDocument* CreateDocument() override;
    PDFQUORVEL::IDocument* GetDocumentInterface(PDFQUORVEL::IDocument* document) override { return document; }
    PDFQUORVEL::IEngineSettings* GetEngineSettings(PDFQUORVEL::IDocument* document) override;
    void SetResourceFolder(const wchar_t* folder) override;
    void SetEngineOption(uint32_t option) override;
    void SetSignatureCallback(MV_PDF_LIB::IExternalSigner* signer) override;
    void SetAppearanceCallback(MV_PDF_LIB::IBarcodeGenerator* generator) override;
    const wchar_t* AddPrivateFont(::IStream* font) override;
    void RemovePrivateFont(const wchar_t* name) override;
    void ConvertRGBToCMYK(const double rgb[3], double cmyk[4]) override;
    void ConvertCMYKToRGB(const double cmyk[4], double rgb[3]) override;

private:
    CPDFLibrary();
    ~CPDFLibrary();

    /// Guards the pointer only.
    Win::CriticalSection m_lock;
    std::unique_ptr<CEngineResources> m_resources;
};

}  // namespace PDF
