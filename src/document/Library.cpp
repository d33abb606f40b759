#include "document/Library.h"

#include <algorithm>
#include <new>

#include "content/colour/DeviceColorTransforms.h"
#include "document/Document.h"
#include "fonts/system/FontFinder.h"
#include "resources/EngineResources.h"

namespace PDF {

CPDFLibrary::CPDFLibrary() = default;

// The module unloads with the resources still alive when the host never called CloseLibrary; they go under the lock,
// as in ReleaseResources, and the lock after them.
CPDFLibrary::~CPDFLibrary() {
    ReleaseResources();
}

CPDFLibrary& CPDFLibrary::Get() {
    static CPDFLibrary library;
    return library;
}

CEngineResources& CPDFLibrary::GetEngineResources() {
    CPDFLibrary& library = Get();
    const Win::Lock lock(library.m_lock);
    if (!library.m_resources) library.m_resources = std::make_unique<CEngineResources>();
    return *library.m_resources;
}

void CPDFLibrary::ReleaseResources() {
    const Win::Lock lock(m_lock);
    m_resources.reset();
}

PDFQUORVEL::IDocument* CPDFLibrary::CreateDocument() {
    return new (std::nothrow) CPDFDocument;
}

PDFQUORVEL::IEngineSettings* CPDFLibrary::GetEngineSettings(PDFQUORVEL::IDocument* document) {
    return document ? document->GetEngineSettings() : nullptr;
}

void CPDFLibrary::SetResourceFolder(const wchar_t* folder) {
    GetEngineResources().SetDataFolder(folder ? folder : L"");
}

void CPDFLibrary::SetEngineOption(uint32_t option) {
    GetEngineResources().SetModuleOption(option);
}

void CPDFLibrary::SetSignatureCallback(MV_PDF_LIB::IExternalSigner* signer) {
    GetEngineResources().SetExternalSigner(signer);
}

void CPDFLibrary::SetAppearanceCallback(MV_PDF_LIB::IBarcodeGenerator* generator) {
    GetEngineResources().SetBarcodeGenerator(generator);
}

const wchar_t* CPDFLibrary::AddPrivateFont(::IStream* font) {
    return LockedFontMapper()->AddPrivateFont(font);
}

void CPDFLibrary::RemovePrivateFont(const wchar_t* name) {
    if (name) LockedFontMapper()->RemovePrivateFont(name);
}

void CPDFLibrary::ConvertRGBToCMYK(const double rgb[3], double cmyk[4]) {
    std::ranges::copy(DOM::Tools::ConvertRGBToCMYK({rgb[0], rgb[1], rgb[2]}), cmyk);
}

void CPDFLibrary::ConvertCMYKToRGB(const double cmyk[4], double rgb[3]) {
    std::ranges::copy(DOM::Tools::ConvertCMYKToRGB({cmyk[0], cmyk[1], cmyk[2], cmyk[3]}), rgb);
}

}  // namespace PDF
