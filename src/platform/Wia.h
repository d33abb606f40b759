/*
 * Declares COM interfaces by hand, so that each call goes through a fixed slot of a method table.
 * The device manager lists devices as property storages, and the id read from one goes to
 * CreateDevice, which returns a root item whose children can be enumerated. A transfer is started
 * with Download, which reports to the callback and asks it for the streams to write to. The
 * constants at the end are the ids, flags and messages that these calls take or give.
 */
#pragma once

#include "platform/Windows.h"

// The part of Windows Image Acquisition 2 that the scanner calls, declared from its published interface. Each table
// holds its methods in the published order; where it stops, the methods after it are ones that the scanner never
// calls.

struct IWiaItem2;
struct IWiaTransferCallback;

struct IWiaPropertyStorage : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE ReadMultiple(ULONG count, const PROPSPEC* specs, PROPVARIANT* values) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteMultiple(ULONG count, const PROPSPEC* specs, const PROPVARIANT* values,
                                                    PROPID firstNameId) = 0;
};

struct IEnumWIA_DEV_INFO : IUnknown {
    // S_FALSE means that fewer than `count` items came, which is how an enumeration ends;
    // SUCCEEDED alone would not notice it. The caller releases the items it receives.
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, IWiaPropertyStorage** items, ULONG* fetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
};

struct IEnumWiaItem2 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, IWiaItem2** items, ULONG* fetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
};

struct IWiaItem2 : IUnknown {
    // IUnknown takes slots 0 to 2, so this is slot 3 and GetItemType slot 8. Removing an unused
    // method would shift those after it.
    virtual HRESULT STDMETHODCALLTYPE CreateChildItem(LONG itemFlags, LONG creationFlags, BSTR name,
                                                      IWiaItem2** child) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteItem(LONG flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumChildItems(const GUID* category, IEnumWiaItem2** children) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindItemByName(LONG flags, BSTR fullName, IWiaItem2** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetItemCategory(GUID* category) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetItemType(LONG* type) = 0;
};

struct IWiaDevMgr2 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE EnumDeviceInfo(LONG flags, IEnumWIA_DEV_INFO** devices) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateDevice(LONG flags, BSTR deviceId, IWiaItem2** root) = 0;
};

// The layout is a binary contract: the two LONGs fill bytes 0 to 7, the byte count 8 to 15 and the
// status 16 to 19.
struct WiaTransferParams {
    LONG message;
    LONG percentComplete;
    ULONG64 transferredBytes;
    HRESULT errorStatus;
};

// Implemented by the program and called by WIA during Download, unlike the other interfaces here.
struct IWiaTransferCallback : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE TransferCallback(LONG flags, WiaTransferParams* parameters) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNextStream(LONG flags, BSTR itemName, BSTR fullItemName,
                                                    IStream** destination) = 0;
};

struct IWiaTransfer : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Download(LONG flags, IWiaTransferCallback* callback) = 0;
};

// These give __uuidof its answer under MinGW. The macro specialises a global template, so the
// lines stay outside the namespace.
__CRT_UUID_DECL(IWiaPropertyStorage, 0x98B5E8A0, 0x29CC, 0x491a, 0xAA, 0xC0, 0xE6, 0xDB, 0x4F, 0xDC, 0xCE, 0xB6)
__CRT_UUID_DECL(IEnumWIA_DEV_INFO, 0x5e38b83c, 0x8cf1, 0x11d1, 0xbf, 0x92, 0x00, 0x60, 0x08, 0x1e, 0xd8, 0x11)
__CRT_UUID_DECL(IEnumWiaItem2, 0x59970AF4, 0xCD0D, 0x44d9, 0xAB, 0x24, 0x52, 0x29, 0x56, 0x30, 0xE5, 0x82)
__CRT_UUID_DECL(IWiaItem2, 0x6CBA0075, 0x1287, 0x407d, 0x9B, 0x77, 0xCF, 0x0E, 0x03, 0x04, 0x35, 0xCC)
__CRT_UUID_DECL(IWiaDevMgr2, 0x79C07CF1, 0xCBDD, 0x41EE, 0x8E, 0xC3, 0xF0, 0x00, 0x80, 0xCA, 0xDA, 0x7A)
__CRT_UUID_DECL(IWiaTransferCallback, 0x27d4eaaf, 0x28a6, 0x4ca5, 0x9a, 0xab, 0xe6, 0x78, 0x16, 0x8b, 0x95, 0x27)
__CRT_UUID_DECL(IWiaTransfer, 0xc39d6942, 0x2f4e, 0x4d04, 0x92, 0xfe, 0x4e, 0xf4, 0xd3, 0xa1, 0xde, 0x5a)

namespace Win::Wia {

/// The class of the device manager.
inline constexpr CLSID kDeviceManager = {0xB6C292BC, 0x7C88, 0x41EE, {0x8B, 0x54, 0x8E, 0xC9, 0x26, 0x17, 0xE5, 0x99}};

enum Property : PROPID {
    WIA_DIP_DEV_ID = 2,
    WIA_DIP_DEV_NAME = 7,
    WIA_IPA_FIRST = 4098,
    WIA_IPA_DATATYPE = 4103,
    WIA_IPA_DEPTH = 4104,
    WIA_IPS_XRES = 6147,
    WIA_IPS_YRES = 6148,
};

enum DataType : LONG { WIA_DATA_THRESHOLD = 0, WIA_DATA_GRAYSCALE = 2, WIA_DATA_COLOR = 3 };

// Bits that combine: an image file that can be transferred has 0x2000 + 0x2 + 0x1 = 0x2003, so
// test with & and not with ==.
enum ItemType : LONG {
    WiaItemTypeImage = 0x1,
    WiaItemTypeFile = 0x2,
    WiaItemTypeFolder = 0x4,
    WiaItemTypeTransfer = 0x2000,
    WiaItemTypeHasAttachments = 0x8000,
};

inline constexpr LONG WIA_DEVINFO_ENUM_LOCAL = 0x10;

// Plain numbers, not bits: 3 is a message of its own and not 1 and 2 together, so compare with ==.
enum TransferMessage : LONG {
    WIA_TRANSFER_MSG_STATUS = 1,
    WIA_TRANSFER_MSG_END_OF_STREAM = 2,
    WIA_TRANSFER_MSG_END_OF_TRANSFER = 3,
    WIA_TRANSFER_MSG_DEVICE_STATUS = 5,
};

}  // namespace Win::Wia
