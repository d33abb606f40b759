#pragma once

#include <stdint.h>

struct IStream;

namespace MV_PDF_LIB {
struct IBarcodeGenerator;
struct IExternalSigner;
}  // namespace MV_PDF_LIB

namespace PDFQUORVEL {

struct IDocument;
struct IEngineSettings;

/// The engine's root object; there is one for as long as the module is loaded.
struct IPDFLibrary {
    /// Does nothing: the engine prepares what it needs on first use.
    virtual void Initialize() = 0;

    /// Frees the caches and data packs, and forgets the settings and private fonts given below.
    /// No other thread may be using the library or a document meanwhile.
    virtual void ReleaseResources() = 0;

    /// A new, empty document, to be ended with IDocument::Release; null when memory is exhausted.
    virtual IDocument* CreateDocument() = 0;

    /// Returns `document`.
    virtual IDocument* GetDocumentInterface(IDocument* document) = 0;

    /// The document's own IDocument::GetEngineSettings; null for null.
    virtual IEngineSettings* GetEngineSettings(IDocument* document) = 0;

    /// Names the folder of the data packs, in place of the module's own.
    virtual void SetResourceFolder(const wchar_t* folder) = 0;

    /// Stores a value that no operation of the engine reads.
    virtual void SetEngineOption(uint32_t option) = 0;

    /// The host object consulted for signing and verifying, or null. It stays the host's.
    virtual void SetSignatureCallback(MV_PDF_LIB::IExternalSigner* signer) = 0;

    /// The host object that draws barcode fields, or null. It stays the host's.
    virtual void SetAppearanceCallback(MV_PDF_LIB::IBarcodeGenerator* generator) = 0;

    /// Makes a TrueType or OpenType font available without installing it. Returns its family name,
    /// which the library owns, or null when `font` holds no such font.
    virtual const wchar_t* AddPrivateFont(::IStream* font) = 0;
    /// Makes a font that AddPrivateFont added, by the family name it returned, unavailable again.
    virtual void RemovePrivateFont(const wchar_t* name) = 0;

    /// Convert through the library's ICC profiles. Components run from 0 to 1.
    virtual void ConvertRGBToCMYK(const double rgb[3], double cmyk[4]) = 0;
    virtual void ConvertCMYKToRGB(const double cmyk[4], double rgb[3]) = 0;

protected:
    ~IPDFLibrary() = default;
};

}  // namespace PDFQUORVEL
