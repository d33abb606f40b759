/*
 * Stands in for the system's scanner service by registering a class factory for its device manager
 * with COM. The factory makes device managers, which list a single device and build its item tree:
 * a root with an empty folder and a flatbed. Downloading from the flatbed feeds generated bitmaps
 * to the caller's callback. A WiaScript, held by reference throughout, sets what the device
 * reports and sends, and counts the downloads, so it must outlive every object made here.
 */
#include "support/WiaDevices.h"

#include <atomic>
#include <string>
#include <vector>

#include "platform/Com.h"
#include "platform/Wia.h"

namespace Testing {
namespace {

using namespace Win::Wia;

/// Reference counting and QueryInterface over the interfaces it lists.
template <class Head, class... Others>
class ComObject : public Head, public Others... {
public:
    // Release deletes through this class, and the COM interfaces have no virtual destructor of
    // their own, so derived members are freed only because this one is virtual.
    virtual ~ComObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // IUnknown is reached through Head alone: with several interfaces there are several
        // IUnknown bases, and COM identity needs the same pointer each time. The fold below then
        // tries the other interfaces, and at most one of them matches.
        if (id == IID_IUnknown || id == __uuidof(Head)) *object = static_cast<Head*>(this);
        ((id == __uuidof(Others) ? (*object = static_cast<Others*>(this)) : nullptr), ...);
        // Offers is asked last, so an object can refuse an interface that its class implements. No
        // reference is added on this path.
        if (!*object || !Offers(id)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_count; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG count = --m_count;
        if (count == 0) delete this;
        return count;
    }

protected:
    /// Lets an object leave out an interface that its class has.
    virtual bool Offers(REFIID) const { return true; }

private:
    // The count starts at one, the creator's reference. New objects are therefore adopted by a
    // ComPtr or handed straight to the caller; an extra AddRef would leak them.
    std::atomic<ULONG> m_count{1};
};

PROPVARIANT NumberValue(LONG number) {
    PROPVARIANT value;
    PropVariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

PROPVARIANT RealValue(double number) {
    PROPVARIANT value;
    PropVariantInit(&value);
    value.vt = VT_R8;
    value.dblVal = number;
    return value;
}

// The value owns the allocated string. The Properties object that it ends up in frees it.
PROPVARIANT TextValue(const wchar_t* text) {
    PROPVARIANT value;
    PropVariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(text);
    return value;
}

/// Properties as a device keeps them: reading one that is not there succeeds with S_FALSE and an empty value,
/// writing one fails.
class Properties : public ComObject<IWiaPropertyStorage> {
public:
    // Copying an entry copies the string pointer, not the string. Entries move through initializer
    // lists into one vector, and only the Properties destructor clears them, so clearing a copy as
    // well would free the string twice.
    struct Entry {
        PROPID id;
        PROPVARIANT value;
    };
    explicit Properties(std::vector<Entry> entries) : m_entries(std::move(entries)) {}
    ~Properties() override {
        for (Entry& entry : m_entries)
            PropVariantClear(&entry.value);
    }

    // One property found is enough for S_OK: asking for a present and an absent one gives S_OK
    // with the second value empty. S_FALSE means that none was found.
    HRESULT STDMETHODCALLTYPE ReadMultiple(ULONG count, const PROPSPEC* specs, PROPVARIANT* values) override {
        if (!specs || !values) return E_INVALIDARG;
        HRESULT result = S_FALSE;
        for (ULONG i = 0; i < count; ++i) {
            PropVariantInit(&values[i]);
            if (const Entry* entry = Find(specs[i])) {
                PropVariantCopy(&values[i], &entry->value);
                result = S_OK;
            }
        }
        return result;
    }
    // Only whole numbers are accepted. Values are stored one by one, so those before a refused one
    // stay written. A resolution that started out as a real number becomes a whole one once
    // written.
    HRESULT STDMETHODCALLTYPE WriteMultiple(ULONG count, const PROPSPEC* specs, const PROPVARIANT* values,
                                            PROPID) override {
        if (!specs || !values) return E_INVALIDARG;
        for (ULONG i = 0; i < count; ++i) {
            Entry* entry = Find(specs[i]);
            if (!entry || values[i].vt != VT_I4) return E_INVALIDARG;
            PropVariantClear(&entry->value);
            PropVariantCopy(&entry->value, &values[i]);
        }
        return S_OK;
    }

    LONG Number(PROPID id) const {
        for (const Entry& entry : m_entries) {
            if (entry.id == id) return entry.value.lVal;
        }
        return 0;
    }

private:
    // Properties are found by number only; one asked for by name counts as absent.
    Entry* Find(const PROPSPEC& spec) {
        if (spec.ulKind != PRSPEC_PROPID) return nullptr;
        for (Entry& entry : m_entries) {
            if (entry.id == spec.propid) return &entry;
        }
        return nullptr;
    }

    std::vector<Entry> m_entries;
};

/// A bottom-up 24-bit BMP file, white with a black top row.
std::string BmpFile(int32_t width, int32_t height) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
    // The pixels start after the two headers, at 14 + 40 = 54.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    const size_t offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    // The fill makes the pixels white, padding included; the headers are copied over its start.
    std::string file(offset + stride * height, '\xFF');
    BITMAPFILEHEADER head{0x4D42, static_cast<DWORD>(file.size()), 0, 0, static_cast<DWORD>(offset)};
    BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB};
    memcpy(file.data(), &head, sizeof head);
    memcpy(file.data() + sizeof head, &info, sizeof info);
    // Rows are stored from the bottom up, so the last one in the file is the top of the picture.
    // For 5 by 2 pixels it starts at 54 + 16 = 70.
    memset(file.data() + offset + stride * (height - 1), 0, stride);
    return file;
}

class Item;
using Items = std::vector<Win::ComPtr<IWiaItem2>>;

// Holds its own references to the children, so they stay alive even when the parent item is
// released during the enumeration.
class ItemEnumerator : public ComObject<IEnumWiaItem2> {
public:
    explicit ItemEnumerator(Items items) : m_items(std::move(items)) {}
    // Gives out one item a call and refuses other counts. The temporary ComPtr adds a reference,
    // and Detach passes it to the caller, who must release it.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, IWiaItem2** items, ULONG* fetched) override {
        if (count != 1 || !items) return E_INVALIDARG;
        if (fetched) *fetched = 0;
        if (m_next >= m_items.size()) return S_FALSE;
        *items = Win::ComPtr<IWiaItem2>(m_items[m_next++]).Detach();
        if (fetched) *fetched = 1;
        return S_OK;
    }
    // Skipping may carry the position past the end, which Next treats as the end.
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        m_next += count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_next = 0;
        return S_OK;
    }

private:
    Items m_items;
    size_t m_next = 0;
};

/// An item of the tree; one of type transferable image downloads the script's images.
class Item : public ComObject<IWiaItem2, IWiaPropertyStorage, IWiaTransfer> {
public:
    // Takes over the creator's reference to the properties, so the caller must not release them.
    Item(WiaScript& script, LONG type, Properties* properties, Items children)
        : m_script(script),
          m_type(type),
          m_properties(Win::ComPtr<Properties>::Adopt(properties)),
          m_children(std::move(children)) {}

    HRESULT STDMETHODCALLTYPE CreateChildItem(LONG, LONG, BSTR, IWiaItem2**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteItem(LONG) override { return E_NOTIMPL; }
    // Only folders, and items with attachments, enumerate children; another item refuses, as a device may.
    HRESULT STDMETHODCALLTYPE EnumChildItems(const GUID*, IEnumWiaItem2** children) override {
        if (!children) return E_POINTER;
        *children = nullptr;
        if ((m_type & (WiaItemTypeFolder | WiaItemTypeHasAttachments)) == 0) return E_INVALIDARG;
        *children = new ItemEnumerator(m_children);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindItemByName(LONG, BSTR, IWiaItem2**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetItemCategory(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetItemType(LONG* type) override {
        if (!type) return E_POINTER;
        *type = m_type;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE ReadMultiple(ULONG count, const PROPSPEC* specs, PROPVARIANT* values) override {
        return m_properties->ReadMultiple(count, specs, values);
    }
    HRESULT STDMETHODCALLTYPE WriteMultiple(ULONG count, const PROPSPEC* specs, const PROPVARIANT* values,
                                            PROPID first) override {
        return m_properties->WriteMultiple(count, specs, values, first);
    }

    // For each page the callback supplies a stream, which is filled, released and then reported as
    // finished. A callback that fails or gives no stream ends the download at once with its own
    // result, and no end-of-transfer message follows.
    HRESULT STDMETHODCALLTYPE Download(LONG, IWiaTransferCallback* callback) override {
        if (!callback) return E_INVALIDARG;
        ++m_script.downloads;
        for (uint32_t page = 0; page < m_script.pages; ++page) {
            Win::ComPtr<IStream> stream;
            const Win::Bstr name(L"Flatbed");
            const HRESULT got = callback->GetNextStream(0, name.Get(), name.Get(), stream.Put());
            if (FAILED(got) || !stream) return got;
            // The second page has index 1, so a script needs at least two pages to show it. Its 64
            // letters have no bitmap header, while the stream is still reported as a success.
            const bool broken = m_script.secondImageBroken && page == 1;
            const std::string bytes = broken ? std::string(64, 'x') : BmpFile(m_script.width, m_script.height);
            stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
            // The stream is let go before the message, so this side no longer holds it when the
            // callback learns that the image is complete.
            stream = nullptr;
            WiaTransferParams done{WIA_TRANSFER_MSG_END_OF_STREAM, 100, bytes.size(), S_OK};
            callback->TransferCallback(0, &done);
            // The failure reaches the caller only through the callback: the remaining pages still
            // follow, and Download returns S_OK.
            if (m_script.failingStatus) {
                WiaTransferParams status{WIA_TRANSFER_MSG_DEVICE_STATUS, 0, 0, E_FAIL};
                callback->TransferCallback(0, &status);
            }
        }
        WiaTransferParams end{WIA_TRANSFER_MSG_END_OF_TRANSFER, 100, 0, S_OK};
        callback->TransferCallback(0, &end);
        return S_OK;
    }

protected:
    // An item without the transfer flag, such as the root or the folder, answers E_NOINTERFACE for
    // IWiaTransfer, though the class implements it.
    bool Offers(REFIID id) const override {
        return id != __uuidof(IWiaTransfer) || (m_type & WiaItemTypeTransfer) != 0;
    }

private:
    WiaScript& m_script;
    LONG m_type;
    Win::ComPtr<Properties> m_properties;
    Items m_children;
};

constexpr LONG kFolder = WiaItemTypeFolder;
// The folder flag is what lets EnumChildItems list the root's children.
constexpr LONG kRoot = 0x8 | 0x40 | kFolder;
constexpr LONG kFlatbed = WiaItemTypeTransfer | WiaItemTypeFile | WiaItemTypeImage;

Win::ComPtr<IWiaItem2> Adopt(Item* item) {
    return Win::ComPtr<IWiaItem2>::Adopt(item);
}

// Each call builds new items with new properties, so what a caller writes to one tree does not
// show in the next. The script's values are read now, whereas Download reads the page settings
// when it runs.
Win::ComPtr<IWiaItem2> MakeTree(WiaScript& script) {
    std::vector<Properties::Entry> flatbed = {
        {WIA_IPS_XRES, script.realDpi ? RealValue(*script.realDpi) : NumberValue(script.dpi)},
        {WIA_IPA_DATATYPE, NumberValue(script.dataType)},
        {WIA_IPA_DEPTH, NumberValue(script.depth)},
    };
    // Without this entry, reading the vertical resolution gives an empty value and writing it
    // fails. It comes from dpi even when realDpi sets the horizontal one.
    if (script.hasVerticalResolution) flatbed.push_back({WIA_IPS_YRES, NumberValue(script.dpi)});
    // The empty folder comes before the flatbed, so a caller has to look past the first child to
    // find something to scan.
    const auto folder = Adopt(new Item(script, kFolder, new Properties({}), {}));
    const auto scanBed = Adopt(new Item(script, kFlatbed, new Properties(std::move(flatbed)), {}));
    return Adopt(new Item(script, kRoot, new Properties({{WIA_DIP_DEV_ID, TextValue(WiaDevices::kDeviceId)}}),
                          {folder, scanBed}));
}

// Lists the one device once; after that Next returns S_FALSE until Reset.
class DeviceInfos : public ComObject<IEnumWIA_DEV_INFO> {
public:
    HRESULT STDMETHODCALLTYPE Next(ULONG count, IWiaPropertyStorage** items, ULONG* fetched) override {
        if (count != 1 || !items) return E_INVALIDARG;
        if (fetched) *fetched = 0;
        if (m_given) return S_FALSE;
        m_given = true;
        *items = new Properties({{WIA_DIP_DEV_ID, TextValue(WiaDevices::kDeviceId)},
                                 {WIA_DIP_DEV_NAME, TextValue(WiaDevices::kDeviceName)}});
        if (fetched) *fetched = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_given = false;
        return S_OK;
    }

private:
    bool m_given = false;
};

class DeviceManager : public ComObject<IWiaDevMgr2> {
public:
    explicit DeviceManager(WiaScript& script) : m_script(script) {}
    HRESULT STDMETHODCALLTYPE EnumDeviceInfo(LONG, IEnumWIA_DEV_INFO** devices) override {
        if (!devices) return E_POINTER;
        *devices = new DeviceInfos;
        return S_OK;
    }
    // Only the identifier that DeviceInfos reports opens the device. Detach hands the root's
    // reference to the caller, and the root keeps its children alive.
    HRESULT STDMETHODCALLTYPE CreateDevice(LONG, BSTR id, IWiaItem2** root) override {
        if (!root) return E_POINTER;
        *root = nullptr;
        if (!id || std::wstring_view(id) != WiaDevices::kDeviceId) return E_INVALIDARG;
        *root = MakeTree(m_script).Detach();
        return S_OK;
    }

private:
    WiaScript& m_script;
};

class Factory : public ComObject<IClassFactory> {
public:
    explicit Factory(WiaScript& script) : m_script(script) {}
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        // The local reference ends with this call. The manager lives on through the one that
        // QueryInterface adds, or is deleted here if the interface is refused.
        const auto manager = Win::ComPtr<IWiaDevMgr2>::Adopt(new DeviceManager(m_script));
        return manager->QueryInterface(id, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    WiaScript& m_script;
};

}  // namespace

// The factory keeps the reference it was created with until the destructor. Multiple use lets the
// one registration serve repeated activations.
WiaDevices::WiaDevices(WiaScript& script) : m_factory(static_cast<IClassFactory*>(new Factory(script))) {
    CoRegisterClassObject(kDeviceManager, m_factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
}

WiaDevices::~WiaDevices() {
    // Revoking comes first, so COM stops handing out the factory before this object drops its own
    // reference. The cookie stays zero when registration failed, and then there is nothing to
    // revoke.
    if (m_cookie) CoRevokeClassObject(m_cookie);
    m_factory->Release();
}

}  // namespace Testing
