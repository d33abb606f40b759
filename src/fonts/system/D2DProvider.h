#pragma once

#include "platform/Com.h"

#include <dwrite.h>

#include <vector>

#include "base/Bytes.h"

struct ID2D1Factory;
struct ID2D1DCRenderTarget;

namespace PDF::DOM::Tools {

/// A document's Direct2D and DirectWrite factories, and the loader through which DirectWrite reads the document's
/// font programs from memory. A key is a 32-bit number that counts those programs from 1.
class CD2DProvider final : public IDWriteFontFileLoader {
public:
    CD2DProvider();
    ~CD2DProvider();

    /// Borrowed; null on a system without them.
    ID2D1Factory* GetD2DFactory();
    /// A render target of 32-bit premultiplied pixels for drawing onto device contexts, made once and bound to each
    /// context in turn; null where Direct2D cannot draw onto them. Borrowed.
    ID2D1DCRenderTarget* GetDCRenderTarget();
    IDWriteFactory* GetDWriteFactory();

    /// The faces live as long as the provider; null when DirectWrite refuses.
    IDWriteFontFace* CreateSystemFace(const LOGFONTW& logFont);
    /// `simulatedStyle` has IPDFFont's style bits.
    IDWriteFontFace* CreateFace(Bytes trueTypeFile, int simulatedStyle);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) noexcept override;
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 1; }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateStreamFromKey(const void* key, UINT32 keySize,
                                                  IDWriteFontFileStream** stream) noexcept override;

private:
    IDWriteFontFace* Keep(Win::ComPtr<IDWriteFontFace> face);

    Win::ComPtr<ID2D1Factory> m_d2dFactory;
    Win::ComPtr<ID2D1DCRenderTarget> m_dcTarget;
    Win::ComPtr<IDWriteFactory> m_writeFactory;
    std::vector<Win::ComPtr<IDWriteFontFileStream>> m_files;
    std::vector<Win::ComPtr<IDWriteFontFace>> m_faces;
};

}  // namespace PDF::DOM::Tools
