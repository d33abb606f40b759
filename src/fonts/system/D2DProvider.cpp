/*
 * Creates a document's Direct2D and DirectWrite objects on first use and keeps them until the
 * provider goes. CreateFace stores a font program as a stream in m_files and gives DirectWrite its
 * number as a key; DirectWrite then calls CreateStreamFromKey on this same object to get the
 * stream back. Faces from either source end up in m_faces, so callers only borrow them.
 */
#include "fonts/system/D2DProvider.h"

#include <d2d1.h>

#include <atomic>
#include <cstring>

#include "document/Library.h"
#include "fonts/programs/IPDFFont.h"
#include "resources/EngineResources.h"

namespace PDF::DOM::Tools {
namespace {

// CreateFace casts the style bits straight to DirectWrite's simulation flags, so the two sets must
// have equal values.
static_assert(IPDFFont::kStyleBold == DWRITE_FONT_SIMULATIONS_BOLD &&
              IPDFFont::kStyleItalic == DWRITE_FONT_SIMULATIONS_OBLIQUE);

// Answers for IUnknown and the one interface given, and adds the reference that COM requires for a
// returned pointer.
template <class Interface>
HRESULT QuerySoleInterface(Interface* self, REFIID id, void** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (id != __uuidof(IUnknown) && id != __uuidof(Interface)) return E_NOINTERFACE;
    self->AddRef();
    *object = self;
    return S_OK;
}

/// Counts its references because the shared DirectWrite factory may hold it for longer than the document lives.
class FontFileStream final : public IDWriteFontFileStream {
public:
    explicit FontFileStream(Bytes file) : m_file(std::move(file)) { GetSystemTimeAsFileTime(&m_written); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) noexcept override {
        return QuerySoleInterface<IDWriteFontFileStream>(this, id, object);
    }

    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++m_references; }

    ULONG STDMETHODCALLTYPE Release() noexcept override {
        // The count is copied first because m_references is gone once the object deletes itself.
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE ReadFileFragment(const void** start, UINT64 offset, UINT64 size,
                                               void** context) noexcept override {
        if (!start || !context) return E_INVALIDARG;
        *start = nullptr;
        *context = nullptr;
        // Subtracting avoids overflow: in a file of 100 bytes, offset 40 with size 2^64 - 30 would
        // add up to 10 and pass, but here the size is compared with 60.
        if (offset > m_file.size() || size > m_file.size() - offset) return E_INVALIDARG;
        *start = m_file.data() + offset;
        return S_OK;
    }

    // Fragments point straight into m_file and have no context, so there is nothing to free.
    void STDMETHODCALLTYPE ReleaseFileFragment(void*) noexcept override {}

    HRESULT STDMETHODCALLTYPE GetFileSize(UINT64* size) noexcept override {
        if (!size) return E_INVALIDARG;
        *size = m_file.size();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetLastWriteTime(UINT64* time) noexcept override {
        if (!time) return E_INVALIDARG;
        *time = UINT64{m_written.dwHighDateTime} << 32 | m_written.dwLowDateTime;
        return S_OK;
    }

private:
    // Starts at zero, so whoever creates the stream must take the first reference through AddRef.
    std::atomic<ULONG> m_references = 0;
    Bytes m_file;
    FILETIME m_written{};
};

}  // namespace

CD2DProvider::CD2DProvider() = default;

// Faces go before the loader is unregistered, and that must happen while this object still exists,
// since its AddRef and Release keep no count. The streams in m_files are released afterwards with
// the other members; one that DirectWrite still holds lives on by its own count.
CD2DProvider::~CD2DProvider() {
    m_dcTarget.Reset();
    m_faces.clear();
    if (m_writeFactory) m_writeFactory->UnregisterFontFileLoader(this);
}

ID2D1Factory* CD2DProvider::GetD2DFactory() {
    // A failed creation leaves the pointer null, so the next call tries again.
    if (!m_d2dFactory) CPDFLibrary::GetEngineResources().CreateD2DFactory(m_d2dFactory.Put());
    return m_d2dFactory.Get();
}

ID2D1DCRenderTarget* CD2DProvider::GetDCRenderTarget() {
    if (m_dcTarget || !GetD2DFactory()) return m_dcTarget.Get();
    const D2D1_RENDER_TARGET_PROPERTIES properties{D2D1_RENDER_TARGET_TYPE_DEFAULT,
                                                   {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED},
                                                   96,
                                                   96,
                                                   D2D1_RENDER_TARGET_USAGE_NONE,
                                                   D2D1_FEATURE_LEVEL_DEFAULT};
    m_d2dFactory->CreateDCRenderTarget(&properties, m_dcTarget.Put());
    return m_dcTarget.Get();
}

IDWriteFactory* CD2DProvider::GetDWriteFactory() {
    if (!m_writeFactory && SUCCEEDED(CPDFLibrary::GetEngineResources().CreateDWriteFactory(m_writeFactory.Put()))) {
        // CreateCustomFontFileReference accepts only a registered loader, so registration goes
        // together with creating the factory.
        m_writeFactory->RegisterFontFileLoader(this);
    }
    return m_writeFactory.Get();
}

IDWriteFontFace* CD2DProvider::Keep(Win::ComPtr<IDWriteFontFace> face) {
    // Growth of the vector moves the smart pointers but not the faces, so pointers returned
    // earlier stay valid.
    return face ? m_faces.emplace_back(std::move(face)).Get() : nullptr;
}

IDWriteFontFace* CD2DProvider::CreateSystemFace(const LOGFONTW& logFont) {
    Win::ComPtr<IDWriteGdiInterop> interop;
    Win::ComPtr<IDWriteFont> font;
    Win::ComPtr<IDWriteFontFace> face;
    if (GetDWriteFactory() && SUCCEEDED(m_writeFactory->GetGdiInterop(interop.Put())) &&
        SUCCEEDED(interop->CreateFontFromLOGFONT(&logFont, font.Put()))) {
        // The result needs no check: on failure the face stays null and Keep returns null.
        font->CreateFontFace(face.Put());
    }
    return Keep(std::move(face));
}

IDWriteFontFace* CD2DProvider::CreateFace(Bytes trueTypeFile, int simulatedStyle) {
    if (trueTypeFile.empty() || !GetDWriteFactory()) return nullptr;
    m_files.push_back(Win::ComPtr<IDWriteFontFileStream>(new FontFileStream(std::move(trueTypeFile))));
    // Taken after the push, so the first program gets key 1 and lies at index 0. Keys are
    // positions, so entries of m_files must not be removed or reordered, even when no face comes
    // of them.
    const auto key = static_cast<uint32_t>(m_files.size());
    Win::ComPtr<IDWriteFontFile> file;
    Win::ComPtr<IDWriteFontFace> face;
    if (SUCCEEDED(m_writeFactory->CreateCustomFontFileReference(&key, sizeof key, this, file.Put()))) {
        IDWriteFontFile* const files[] = {file.Get()};
        m_writeFactory->CreateFontFace(DWRITE_FONT_FACE_TYPE_TRUETYPE, 1, files, 0,
                                       static_cast<DWRITE_FONT_SIMULATIONS>(simulatedStyle), face.Put());
    }
    return Keep(std::move(face));
}

HRESULT CD2DProvider::QueryInterface(REFIID id, void** object) noexcept {
    return QuerySoleInterface<IDWriteFontFileLoader>(this, id, object);
}

HRESULT CD2DProvider::CreateStreamFromKey(const void* key, UINT32 keySize, IDWriteFontFileStream** stream) noexcept {
    uint32_t number = 0;
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    if (!key || keySize != sizeof number) return E_INVALIDARG;
    // The key arrives as untyped bytes, which may not be aligned for a 32-bit read.
    std::memcpy(&number, key, sizeof number);
    // With three programs stored, key 3 picks m_files[2] and key 4 is refused.
    if (number > m_files.size()) return E_INVALIDARG;
    // The copy adds a reference and Detach hands it to the caller, while m_files keeps its own.
    if (number != 0) *stream = Win::ComPtr(m_files[number - 1]).Detach();
    return S_OK;
}

}  // namespace PDF::DOM::Tools
