#pragma once

#include <mvpdf/Document.h>
#include <mvpdf/Documents.h>
#include <mvpdf/Exceptions.h>
#include <objidl.h>

#include <string>
#include <string_view>

#include "support/PdfBuilder.h"

// What the tests of the public interfaces share. They see the DLL through its headers only.
namespace Testing {

/// The error code of what `call` raises through the public boundary; -1 when it raises nothing.
template <class Call>
int CodeOf(Call&& call) {
    try {
        call();
    } catch (const MV_PDF_LIB::IExceptionPDF& exception) {
        return exception.GetCode();
    }
    return -1;
}

/// A memory stream holding `data`, positioned at its start; the caller releases it.
inline IStream* MemoryStream(std::string_view data = {}) {
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return nullptr;
    ULONG written = 0;
    stream->Write(data.data(), static_cast<ULONG>(data.size()), &written);
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    return stream;
}

/// A stream whose every read, write and seek fails, as a full disk or a broken connection would.
class FailingStream final : public IStream {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG* done) override { return Fail(done); }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* done) override { return Fail(done); }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return STG_E_INVALIDFUNCTION; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return STG_E_MEDIUMFULL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return STG_E_MEDIUMFULL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return STG_E_INVALIDFUNCTION; }

private:
    static HRESULT Fail(ULONG* done) {
        if (done) *done = 0;
        return STG_E_MEDIUMFULL;
    }
};

/// All the bytes of a stream.
inline std::string ContentOf(IStream* stream) {
    STATSTG status{};
    stream->Stat(&status, STATFLAG_NONAME);
    std::string data(static_cast<size_t>(status.cbSize.QuadPart), '\0');
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(data.data(), static_cast<ULONG>(data.size()), &read);
    return data;
}

/// Text in a standard font, an image, a shading under a soft mask, a tiling pattern and a clip: each draws through
/// caches that documents share, and each holds GDI+ objects while it is drawn.
inline std::string BusyPage() {
    return PdfBuilder::OnePage(
               "BT /F 24 Tf 10 150 Td (Threads apart) Tj ET q 10 10 80 80 re W n /P cs /P scn "
               "0 0 200 200 re f Q q /G gs /S sh Q q 60 0 0 40 120 20 cm /Im Do Q",
               "/Font << /F 5 0 R >> /XObject << /Im 6 0 R >> /Shading << /S 7 0 R >> "
               "/Pattern << /P 8 0 R >> /ExtGState << /G 9 0 R >>")
        .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Italic >>")
        .Stream(6, "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\0", 12))
        .Object(7,
                "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] "
                "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>")
        .Stream(8, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
                "0 1 0 rg 0 0 5 5 re f")
        .Object(9, "<< /SMask << /S /Luminosity /G 10 0 R >> >>")
        .Stream(10, "/Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency /CS /DeviceGray >>",
                "0.5 g 0 0 100 200 re f")
        .Build();
}

/// A document of the library's collection, removed again at the end of the test.
class LibraryDocument {
public:
    LibraryDocument() : m_documents(OpenLibrary()), m_document(m_documents->CreateDocument()) {}
    ~LibraryDocument() { m_documents->Remove(m_document); }
    LibraryDocument(const LibraryDocument&) = delete;
    LibraryDocument& operator=(const LibraryDocument&) = delete;

    MV_PDF_LIB::IDocument* operator->() const { return m_document; }
    MV_PDF_LIB::IDocument& operator*() const { return *m_document; }

    /// Opens `data` from memory.
    void Open(std::string_view data, const wchar_t* password = nullptr) const {
        IStream* stream = MemoryStream(data);
        try {
            m_document->OpenStream(stream, password, nullptr, nullptr);
        } catch (...) {
            stream->Release();
            throw;
        }
        stream->Release();
    }

    /// The bytes of a full save into memory.
    std::string Save() const {
        IStream* stream = MemoryStream();
        try {
            m_document->SaveToStream(stream, nullptr, nullptr);
        } catch (...) {
            stream->Release();
            throw;
        }
        std::string data = ContentOf(stream);
        stream->Release();
        return data;
    }

private:
    MV_PDF_LIB::IDocuments* m_documents;
    MV_PDF_LIB::IDocument* m_document;
};

}  // namespace Testing
