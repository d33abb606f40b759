#pragma once

#include <string>

#include "converters/scanners/Scanner.h"
#include "platform/Com.h"
#include "platform/Wia.h"

namespace MV_PDF_LIB {

/// Visits the items of a device's tree; false stops the walk.
struct IEnumWiaItem2Callback {
    virtual bool Visit(IWiaItem2* item) = 0;

protected:
    ~IEnumWiaItem2Callback() = default;
};

/// Walks `item` and its children depth first; false when the callback stopped the walk. Failures other than a
/// missing interface raise Win::ComError.
bool WalkItems(IWiaItem2* item, IEnumWiaItem2Callback& callback);

/// Reads the first value of a property found in the tree, as a 32-bit number.
template <class Value>
class CGetPropertyCallback final : public IEnumWiaItem2Callback {
public:
    explicit CGetPropertyCallback(PROPID property) : m_property(property) {}
    bool Visit(IWiaItem2* item) override;
    Value Get() const { return m_value; }

private:
    PROPID m_property;
    Value m_value = 0;
};

/// Writes a property into the first item of the tree that takes it.
template <class Value>
class CSetPropertyCallback final : public IEnumWiaItem2Callback {
public:
    CSetPropertyCallback(PROPID property, Value value) : m_property(property), m_value(value) {}
    bool Visit(IWiaItem2* item) override;

private:
    PROPID m_property;
    Value m_value;
};

/// Scans through a Windows Image Acquisition 2 device: every transferable image item of the device's tree is
/// downloaded into memory and becomes pages through the images converter.
class CPDFScannerWIA2 final : public ScannerLayout, IEnumWiaItem2Callback, public IWiaTransferCallback {
public:
    /// `device` is a device identifier or a display name. Raises IExceptionBadPtr for a null document; a device
    /// that cannot be opened leaves the scanner closed.
    CPDFScannerWIA2(PDF::CPDFDocument* document, const wchar_t* device);
    ~CPDFScannerWIA2() override;

    /// These raise IExceptionInvalidUse while the device is closed.
    int32_t GetResolution() override;
    bool SetResolution(int32_t dpi) override;
    bool IsColor() override;
    uint32_t GetBitDepth() override;
    bool SetColorMode(bool color, uint32_t depth) override;

    /// The user interface and parent are not used: the device scans as its properties say.
    int32_t Acquire(bool showUserInterface, HWND__* parent, uint32_t index, IProgress* progress) override;
    const wchar_t* GetSourceName() override { return m_device.c_str(); }
    bool IsOpen() override { return static_cast<bool>(m_root); }

    // The transfer callback lives as long as the scanner, so its references are not counted.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE TransferCallback(LONG flags, WiaTransferParams* parameters) override;
    HRESULT STDMETHODCALLTYPE GetNextStream(LONG flags, BSTR itemName, BSTR fullItemName,
                                            IStream** destination) override;

private:
    bool Visit(IWiaItem2* item) override;
    void OpenDevice();
    Win::ComPtr<IWiaItem2> FindByName(IWiaDevMgr2& manager);
    uint32_t Read(PROPID property);
    /// True when an item took the value.
    bool Write(PROPID property, LONG value);
    void RequireOpen() const;
    void ConvertStream();

    std::wstring m_device;
    bool m_comStarted;
    Win::ComPtr<IWiaItem2> m_root;
    uint32_t m_index = 0;
    IProgress* m_progress = nullptr;
    Win::ComPtr<IStream> m_stream;
    int32_t m_result = kAcquireNothing;
    bool m_imageLost = false;
};

}  // namespace MV_PDF_LIB
