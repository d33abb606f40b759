/*
 * Drives a WIA 2 device and turns the images it delivers into document pages. Everything rests on
 * WalkItems, which shows a device's items to a callback until one returns false; a property read
 * or write ends the walk at the item that answered, so there a false result means success. Acquire
 * walks with the scanner itself as the callback. Its Visit starts a download, during which the
 * device calls GetNextStream for a memory stream and TransferCallback for each message. The
 * members for stream, page index, progress and result carry the state between those calls, and
 * Acquire resets the result before each scan.
 */
#include "converters/scanners/WiaScanner.h"

#include <mvpdf/Exceptions.h>

#include <vector>

#include "converters/images/ImagesConverter.h"

namespace MV_PDF_LIB {

using namespace Win::Wia;

namespace {

// All three bits must be set. Visit compares the masked type with the whole mask, so an image item
// that cannot be transferred is passed over.
constexpr LONG kTransferableImage = WiaItemTypeTransfer | WiaItemTypeFile | WiaItemTypeImage;

// Success codes other than S_OK, such as S_FALSE, pass without an exception, so callers that care
// about them must compare for themselves.
void Check(HRESULT result) {
    if (FAILED(result)) throw Win::ComError(result);
}

/// An interface of `item`; null when it has none. Other failures raise.
template <class Interface>
Win::ComPtr<Interface> Optional(IUnknown* item) {
    Win::ComPtr<Interface> found;
    const HRESULT result = item->QueryInterface(__uuidof(Interface), found.PutVoid());
    if (result != E_NOINTERFACE) Check(result);
    return found;
}

PROPSPEC SpecOf(PROPID property) {
    PROPSPEC spec{};
    spec.ulKind = PRSPEC_PROPID;
    spec.propid = property;
    return spec;
}

/// Clears a PROPVARIANT that the callee filled.
class PropVariant {
public:
    // Starts as VT_EMPTY, so that the destructor may clear the value even when no call ever filled
    // it.
    PropVariant() { PropVariantInit(&m_value); }
    ~PropVariant() { PropVariantClear(&m_value); }
    // A copy would share the string or other memory behind the value, and both destructors would
    // free it.
    PropVariant(const PropVariant&) = delete;
    PropVariant& operator=(const PropVariant&) = delete;
    PROPVARIANT* Get() { return &m_value; }
    const PROPVARIANT& operator*() const { return m_value; }

private:
    PROPVARIANT m_value;
};

/// The value as a 32-bit number, for the types that hold one.
/// A real number that a device gives is taken whole, and is no number at all when no 64-bit integer holds it (not a
/// number, infinite or too large), as converting it would be undefined.
bool WholeNumberOf(double real, uint32_t& number) {
    // 2^63 is exact as a double, while the largest int64_t is not. The lower bound belongs to the
    // range and the upper one does not.
    constexpr double kBeyondInt64 = 0x1p63;
    // Written as a negated range test because a NaN fails every comparison and is thereby refused
    // too.
    if (!(real >= -kBeyondInt64 && real < kBeyondInt64)) return false;
    // The step through int64_t keeps negative values defined: 300.7 gives 300, and -1.5 becomes -1
    // and then 0xFFFFFFFF, the same bits that VT_I4 gives for -1.
    number = static_cast<uint32_t>(static_cast<int64_t>(real));
    return true;
}

// Signed types are widened with their sign, so a VT_I2 of -1 arrives as 0xFFFFFFFF and can be cast
// back to a signed 32-bit number. For an empty value, a string or another type the result is false
// and `number` keeps what it had.
bool NumberOf(const PROPVARIANT& value, uint32_t& number) {
    switch (value.vt) {
        case VT_I2: number = static_cast<uint32_t>(value.iVal); return true;
        case VT_I4: number = static_cast<uint32_t>(value.lVal); return true;
        case VT_R4: return WholeNumberOf(value.fltVal, number);
        case VT_R8: return WholeNumberOf(value.dblVal, number);
        // A signed byte, widened with its sign as the other signed types are.
        case VT_I1: number = static_cast<uint32_t>(value.cVal); return true;  // NOLINT(bugprone-signed-char-misuse)
        case VT_UI1: number = value.bVal; return true;
        case VT_UI2: number = value.uiVal; return true;
        case VT_UI4: number = value.ulVal; return true;
        case VT_INT: number = static_cast<uint32_t>(value.intVal); return true;
        case VT_UINT: number = value.uintVal; return true;
        default: return false;
    }
}

// A null BSTR is a valid empty string, but comparing a std::wstring with a null pointer is
// undefined, so it does not count as text here.
bool IsText(const PROPVARIANT& value) {
    return value.vt == VT_BSTR && value.bstrVal;
}

/// Only folders and items with attachments have children; a device need not answer for those of other items.
bool HasChildren(IWiaItem2& item) {
    // An item that cannot tell its type is treated as having no children, whereas a failed
    // enumeration of a folder raises in WalkItems.
    LONG type = 0;
    return SUCCEEDED(item.GetItemType(&type)) && (type & (WiaItemTypeFolder | WiaItemTypeHasAttachments)) != 0;
}

}  // namespace

// The vector holds one enumerator for each level that is open, the deepest at the back; a parent's
// enumerator keeps its place while its child's subtree is walked. For a root with children A and
// B, where A holds A1, the order is root, A, A1, B.
bool WalkItems(IWiaItem2* item, IEnumWiaItem2Callback& callback) {
    // Depth first without recursion: the host's stack is small and a device's tree is its own business.
    std::vector<Win::ComPtr<IEnumWiaItem2>> open;
    if (!callback.Visit(item)) return false;
    const auto enter = [&](IWiaItem2* parent) {
        if (!HasChildren(*parent)) return;
        Win::ComPtr<IEnumWiaItem2> children;
        Check(parent->EnumChildItems(nullptr, children.Put()));
        // A call that reports success without delivering an enumerator is made an error, as the
        // next line would dereference null.
        if (!children) throw Win::ComError(E_POINTER);
        Check(children->Reset());
        open.push_back(std::move(children));
    };
    enter(item);
    while (!open.empty()) {
        Win::ComPtr<IWiaItem2> child;
        ULONG fetched = 0;
        // Next answers S_FALSE at the end of a level. A failure is taken the same way: it closes
        // this level and the walk goes on with the parent's next child.
        if (open.back()->Next(1, child.Put(), &fetched) != S_OK || fetched != 1 || !child) {
            open.pop_back();
            continue;
        }
        // Visiting before entering shows a parent ahead of its children, and a callback that stops
        // here spares the device the enumeration of them.
        if (!callback.Visit(child.Get())) return false;
        enter(child.Get());
    }
    return true;
}

// True means that the search goes on: the item has no property storage, the read failed or the
// value is no number, and m_value is left alone. False means that m_value was set. Since it starts
// at 0, Get cannot tell a missing property from one whose value is 0.
template <class Value>
bool CGetPropertyCallback<Value>::Visit(IWiaItem2* item) {
    const auto storage = Optional<IWiaPropertyStorage>(item);
    if (!storage) return true;
    const PROPSPEC spec = SpecOf(m_property);
    PropVariant value;
    if (FAILED(storage->ReadMultiple(1, &spec, value.Get()))) return true;
    // An item without the property answers S_FALSE and an empty value; the walk goes on to one that has it.
    uint32_t number = 0;
    if (!NumberOf(*value, number)) return true;
    m_value = static_cast<Value>(number);
    return false;
}

// A refused write lets the walk go on to the next item, and the first accepted one stops it. The
// value is sent as VT_I4, which owns no memory and so needs no clearing.
template <class Value>
bool CSetPropertyCallback<Value>::Visit(IWiaItem2* item) {
    const auto storage = Optional<IWiaPropertyStorage>(item);
    if (!storage) return true;
    const PROPSPEC spec = SpecOf(m_property);
    PROPVARIANT value;
    PropVariantInit(&value);
    value.vt = VT_I4;
    value.lVal = static_cast<LONG>(m_value);
    return FAILED(storage->WriteMultiple(1, &spec, &value, WIA_IPA_FIRST));
}

// The bodies of Visit are in this source file, so other files can link only to the types
// instantiated here. A further value type needs its own line.
template class CGetPropertyCallback<unsigned int>;
template class CSetPropertyCallback<unsigned int>;

// CoInitializeEx also succeeds with S_FALSE when the thread had COM running, and that call must be
// balanced too. When it fails, for instance because the thread uses another threading model, there
// is nothing to balance and m_comStarted stays false. A null or empty `device` leaves the scanner
// closed.
CPDFScannerWIA2::CPDFScannerWIA2(PDF::CPDFDocument* document, const wchar_t* device)
    : ScannerLayout(document), m_comStarted(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    if (!device || !*device) return;
    m_device = device;
    OpenDevice();
}

// The interfaces are released by hand because the members would otherwise be destroyed after this
// body, when COM may already be shut down for the thread.
CPDFScannerWIA2::~CPDFScannerWIA2() {
    m_stream = nullptr;
    m_root = nullptr;
    if (m_comStarted) CoUninitialize();
}

// Raises nothing for a failed COM call: m_root simply stays null, which is what IsOpen and
// RequireOpen test. The given text is tried as a device identifier first and as a display name
// only when that yields no device.
void CPDFScannerWIA2::OpenDevice() {
    Win::ComPtr<IUnknown> created;
    if (FAILED(CoCreateInstance(kDeviceManager, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, created.PutVoid())) ||
        !created)
        return;
    OleRun(created.Get());
    const auto manager = created.As<IWiaDevMgr2>();
    if (!manager) return;
    const Win::Bstr id(m_device);
    manager->CreateDevice(0, id.Get(), m_root.Put());
    if (!m_root) m_root = FindByName(*manager.Get());
}

// Takes the first device whose name equals m_device exactly, upper and lower case included. Null
// when the list ends or cannot be read.
Win::ComPtr<IWiaItem2> CPDFScannerWIA2::FindByName(IWiaDevMgr2& manager) {
    Win::ComPtr<IWiaItem2> root;
    Win::ComPtr<IEnumWIA_DEV_INFO> devices;
    if (FAILED(manager.EnumDeviceInfo(WIA_DEVINFO_ENUM_LOCAL, devices.Put())) || !devices) return root;
    devices->Reset();
    for (;;) {
        Win::ComPtr<IWiaPropertyStorage> info;
        ULONG fetched = 0;
        if (devices->Next(1, info.Put(), &fetched) != S_OK || fetched != 1 || !info) return root;
        // The order fixes the indices below: values[0] is the identifier and values[1] the name.
        const PROPSPEC specs[] = {SpecOf(WIA_DIP_DEV_ID), SpecOf(WIA_DIP_DEV_NAME)};
        PROPVARIANT values[2];
        // Both values are initialised because FreePropVariantArray runs even when the read has
        // failed.
        PropVariantInit(&values[0]);
        PropVariantInit(&values[1]);
        const bool named = SUCCEEDED(info->ReadMultiple(2, specs, values)) && IsText(values[0]) && IsText(values[1]) &&
                           m_device == values[1].bstrVal;
        // The identifier belongs to `values`, so the device must be created before the array is
        // freed. A match ends the search even if the device could not be created.
        if (named) manager.CreateDevice(0, values[0].bstrVal, root.Put());
        FreePropVariantArray(2, values);
        if (named) return root;
    }
}

void CPDFScannerWIA2::RequireOpen() const {
    if (!m_root) throw IExceptionInvalidUse();
}

// Gives 0 when no item of the tree has the property as a number.
uint32_t CPDFScannerWIA2::Read(PROPID property) {
    RequireOpen();
    CGetPropertyCallback<unsigned int> reader(property);
    WalkItems(m_root.Get(), reader);
    return reader.Get();
}

// Uses m_root without a test, so callers must have made sure that the device is open. WalkItems
// returns false when the writer stopped it, hence the negation.
bool CPDFScannerWIA2::Write(PROPID property, LONG value) {
    CSetPropertyCallback<unsigned int> writer(property, static_cast<unsigned int>(value));
    return !WalkItems(m_root.Get(), writer);
}

int32_t CPDFScannerWIA2::GetResolution() {
    return static_cast<int32_t>(Read(WIA_IPS_XRES));
}

bool CPDFScannerWIA2::SetResolution(int32_t dpi) {
    RequireOpen();
    Write(WIA_IPS_XRES, dpi);
    return !Write(WIA_IPS_YRES, dpi);
}

// A device without the property reads as 0, which is WIA_DATA_THRESHOLD, and so counts as not
// being in colour.
bool CPDFScannerWIA2::IsColor() {
    const uint32_t type = Read(WIA_IPA_DATATYPE);
    return type != WIA_DATA_THRESHOLD && type != WIA_DATA_GRAYSCALE;
}

uint32_t CPDFScannerWIA2::GetBitDepth() {
    return Read(WIA_IPA_DEPTH);
}

bool CPDFScannerWIA2::SetColorMode(bool color, uint32_t depth) {
    RequireOpen();
    constexpr uint32_t kThresholdDepth = 1;
    // The depth chooses the type only without colour: depth 1 gives threshold, depth 8 grayscale.
    const LONG type = color ? WIA_DATA_COLOR : depth == kThresholdDepth ? WIA_DATA_THRESHOLD : WIA_DATA_GRAYSCALE;
    Write(WIA_IPA_DATATYPE, type);
    return !Write(WIA_IPA_DEPTH, static_cast<LONG>(depth));
}

// The result stays kAcquireNothing unless a transfer reports its end or an error. `index` is the
// place of the first new page, and ConvertStream moves it on.
int32_t CPDFScannerWIA2::Acquire(bool, HWND__*, uint32_t index, IProgress* progress) {
    if (!m_root) return kAcquireNotOpen;
    m_index = index;
    m_progress = progress;
    if (m_progress) m_progress->SetProgress(0);
    m_result = kAcquireNothing;
    m_imageLost = false;
    WalkItems(m_root.Get(), *this);
    m_stream = nullptr;
    return m_result;
}

// Returns true in every case, so that one scan covers all transferable items, not just the first.
bool CPDFScannerWIA2::Visit(IWiaItem2* item) {
    LONG type = 0;
    if (FAILED(item->GetItemType(&type)) || (type & kTransferableImage) != kTransferableImage) return true;
    const auto transfer = Optional<IWiaTransfer>(item);
    if (!transfer) return true;
    CGetPropertyCallback<unsigned int> x(WIA_IPS_XRES);
    CGetPropertyCallback<unsigned int> y(WIA_IPS_YRES);
    // Asks this item directly instead of walking from the root, so that the resolution is the one
    // of the image about to be downloaded.
    x.Visit(item);
    y.Visit(item);
    SetImageResolution(x.Get(), y.Get());
    transfer->Download(0, this);
    return true;
}

HRESULT CPDFScannerWIA2::QueryInterface(REFIID id, void** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    // IUnknown and the transfer callback get the same pointer. No reference is added, as the count
    // is fixed.
    if (id != IID_IUnknown && id != __uuidof(IWiaTransferCallback)) return E_NOINTERFACE;
    *object = static_cast<IWiaTransferCallback*>(this);
    return S_OK;
}

HRESULT CPDFScannerWIA2::GetNextStream(LONG, BSTR, BSTR, IStream** destination) {
    if (!destination) return E_INVALIDARG;
    *destination = nullptr;
    Win::ComPtr<IStream> stream;
    const HRESULT created = CreateStreamOnHGlobal(nullptr, TRUE, stream.Put());
    // Two references are needed: this one lets ConvertStream read the data later, and the detached
    // one goes to the caller.
    m_stream = stream;
    if (SUCCEEDED(created)) *destination = stream.Detach();
    return created;
}

// End of stream comes for an image, end of transfer for a whole download. kAcquireFailed holds
// until the next Acquire: if the first item loses an image and the second goes well, the scan
// still reports failure. Other messages are accepted without effect.
HRESULT CPDFScannerWIA2::TransferCallback(LONG, WiaTransferParams* parameters) {
    if (!parameters) return E_INVALIDARG;
    switch (parameters->message) {
        case WIA_TRANSFER_MSG_END_OF_STREAM: ConvertStream(); break;
        case WIA_TRANSFER_MSG_END_OF_TRANSFER:
            if (m_progress) m_progress->SetProgress(100);
            // An image that made no page, or a device error, is not hidden by those that went well.
            if (m_result != kAcquireFailed) m_result = m_imageLost ? kAcquireFailed : kAcquireDone;
            break;
        case WIA_TRANSFER_MSG_DEVICE_STATUS:
            if (FAILED(parameters->errorStatus)) m_result = kAcquireFailed;
            break;
        default: break;
    }
    return S_OK;
}

void CPDFScannerWIA2::ConvertStream() {
    if (!m_stream) return;
    // No C++ exception may leave here, since the caller is COM code that expects an HRESULT.
    try {
        const LARGE_INTEGER start{};
        // The device's writing has left the position at the end of the data, so reading must go
        // back to the first byte.
        Check(m_stream->Seek(start, STREAM_SEEK_SET, nullptr));
        PDF::Converters::CImagesConverter converter;
        converter.SetLayoutSettings(m_layout);
        converter.Load(m_stream.Get());
        const size_t pages = converter.ConvertToPages(&Document(), m_index, m_progress);
        // The next image goes behind the pages just made: an image of two pages inserted at 3
        // moves the index to 5.
        m_index += static_cast<uint32_t>(pages);
        if (pages == 0) m_imageLost = true;
    } catch (...) {
        // The other images still come; the result tells the caller that one was lost.
        m_imageLost = true;
    }
}

}  // namespace MV_PDF_LIB
