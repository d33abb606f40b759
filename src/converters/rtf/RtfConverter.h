#pragma once

#include <richedit.h>
#include <richole.h>

#include "converters/Converter.h"
#include "converters/Settings.h"
#include "platform/Com.h"
#include "platform/Handles.h"
#include "platform/SystemLibrary.h"

namespace PDF::Converters {

/// Lays RTF or plain text out into pages through a hidden rich-edit control, page by page and column by column,
/// each page recorded as an enhanced metafile and imported.
class CRTFConverter final : public IConverter, public IRichEditOleCallback {
public:
    /// Raises IExceptionBadHandle when the control cannot be made.
    CRTFConverter();
    ~CRTFConverter() override;
    CRTFConverter(const CRTFConverter&) = delete;
    CRTFConverter& operator=(const CRTFConverter&) = delete;

    /// Checks the record, including the column count of an extended one, and takes as much of it as its size says.
    void SetLayoutSettings(const TextLayoutSettings& settings);
    /// Streams the whole text in, however long, with the record's font and paragraph settings as defaults.
    void Load(IStream* stream) override;
    /// Always at least one page, empty for an empty text.
    size_t ConvertToPages(CPDFDocument* document, size_t index, MV_PDF_LIB::IProgress* progress) override;

    // The control keeps embedded objects in sub-storages of a temporary compound file. The converter lives on its
    // caller's stack, so it counts no references.
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetNewStorage(LPSTORAGE* storage) override;
    STDMETHODIMP GetInPlaceContext(LPOLEINPLACEFRAME*, LPOLEINPLACEUIWINDOW*, LPOLEINPLACEFRAMEINFO) override {
        return S_OK;
    }
    STDMETHODIMP ShowContainerUI(BOOL) override { return S_OK; }
    STDMETHODIMP QueryInsertObject(LPCLSID, LPSTORAGE, LONG) override { return S_OK; }
    STDMETHODIMP DeleteObject(LPOLEOBJECT) override { return S_OK; }
    STDMETHODIMP QueryAcceptData(LPDATAOBJECT, CLIPFORMAT*, DWORD, BOOL, HGLOBAL) override { return S_OK; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP GetClipboardData(CHARRANGE*, DWORD, LPDATAOBJECT*) override { return S_OK; }
    STDMETHODIMP GetDragDropEffect(BOOL, DWORD, LPDWORD) override { return S_OK; }
    STDMETHODIMP GetContextMenu(WORD, LPOLEOBJECT, CHARRANGE*, HMENU*) override { return S_OK; }

private:
    struct Layout;

    LONG TextLength() const;
    /// Gives plain text streamed in the paragraph format `paragraph` where the control dropped it.
    void KeepParagraphFormat(const PARAFORMAT2& paragraph);
    /// Lays out one column from `start` into `dc` and returns the character after it.
    LONG FormatColumn(HDC dc, HDC reference, const RECT& column, LONG start, LONG length, bool& painting);
    LONG PaintColumn(HDC dc, const RECT& column, LONG start, LONG length);
    /// Gives the control's window a client area of this many device pixels.
    void SizeClientArea(int width, int height);

    TextLayoutSettings m_settings;
    Win::SystemLibrary m_library;
    Win::UniqueWindow m_window;
    Win::ComPtr<IStorage> m_storage;
    unsigned m_storageCount = 0;
    /// Device pixels per inch of the reference device, while a conversion runs.
    int m_dpiX = 0;
    int m_dpiY = 0;
    /// The vertical scroll position of the control, in device pixels.
    LONG m_scrollY = 0;
};

}  // namespace PDF::Converters
