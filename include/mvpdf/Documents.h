#pragma once

#include <stdint.h>

struct IStream;

namespace PDFQUORVEL {
struct IPDFLibrary;
}

namespace MV_PDF_LIB {

struct IBarcodeGenerator;
struct IDocument;
struct IExternalSigner;

/// The documents that a host has open: the root of the library's objects.
///
/// Indexes start at 0; one that is not below GetCount raises IExceptionOutOfRange. The collection owns
/// its documents: a pointer to one, and to everything reached from it, is valid until the document is
/// removed or CloseLibrary is called. The host never deletes what it receives.
///
/// The list may be used from several threads; a document and what it holds are used by one at a time.
struct IDocuments {
    /// The number of documents in the collection.
    virtual uint32_t GetCount() = 0;

    /// Appends a new, empty document and returns its index. Raises IExceptionOutOfMemory.
    virtual uint32_t AddDocument() = 0;

    /// The document at that index; it belongs to the collection.
    virtual IDocument* GetDocument(uint32_t index) = 0;

    /// Raises IExceptionBadPtr for a document that is not in the collection.
    virtual uint32_t IndexOf(IDocument* document) = 0;

    /// Destroys the document; those after it move one place forward.
    virtual void RemoveAt(uint32_t index) = 0;

    /// As AddDocument, but returns the new document.
    virtual IDocument* CreateDocument() = 0;

    /// Destroys the document. Null raises IExceptionBadPtr; a document that is not in the collection
    /// is ignored.
    virtual void Remove(IDocument* document) = 0;

protected:
    ~IDocuments() = default;
};

/// What OpenLibrary returns is also an IDocumentsEx: the settings that hold for every document.
struct IDocumentsEx : IDocuments {
    /// The folder that holds the library's data packs, in place of the module's own folder.
    /// Null raises IExceptionBadPtr.
    virtual void SetDataFolder(const wchar_t* folder) = 0;

    /// Makes the TrueType or OpenType font in `font` available to documents without installing it,
    /// and returns its family name, which the library owns. Adding the same font again returns the
    /// same name. Null raises IExceptionBadPtr; a stream that holds no font raises IExceptionBadFormat.
    virtual const wchar_t* AddPrivateFont(::IStream* font) = 0;

    /// Makes the font that AddPrivateFont returned this family name for unavailable again. Null raises
    /// IExceptionBadPtr.
    virtual void RemovePrivateFont(const wchar_t* name) = 0;

    /// Stores a value for the host's own use; the library does not read it.
    virtual void SetModuleOption(int32_t option) = 0;

    /// The host's signer, consulted when fields are signed and verified, or null. It stays the host's.
    virtual void SetExternalSigner(IExternalSigner* signer) = 0;

    /// The host's generator of barcode field appearances, or null. It stays the host's.
    virtual void SetBarcodeGenerator(IBarcodeGenerator* generator) = 0;

    /// The engine's library object.
    virtual PDFQUORVEL::IPDFLibrary* GetEngineLibrary() = 0;

protected:
    ~IDocumentsEx() = default;
};

}  // namespace MV_PDF_LIB

extern "C" {

/// Returns the documents collection, which is an MV_PDF_LIB::IDocumentsEx. Every call until
/// CloseLibrary returns the same one. Raises MV_PDF_LIB::IExceptionOutOfMemory.
MV_PDF_LIB::IDocuments* OpenLibrary();

/// Destroys the collection and every document in it, and frees the library's caches. Does nothing
/// before OpenLibrary. The next OpenLibrary starts a new, empty collection.
void CloseLibrary();
}
