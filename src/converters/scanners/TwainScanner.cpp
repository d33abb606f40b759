/*
 * Drives a TWAIN source through the one function DSM_Entry. The constructor climbs the stages held
 * in m_stage, and the destructor steps back down from wherever that climb ended. Settings travel
 * in capability containers, blocks of global memory that are read or edited under a lock. Acquire
 * enables the source, pumps the thread's messages until the source announces images or closes,
 * hands each image as a packed bitmap to the images converter with the shared layout, and then
 * disables the source. On a closed source the capability getters answer 0 or false, while the
 * setters raise.
 */
#include "converters/scanners/TwainScanner.h"

#include <mvpdf/Exceptions.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "converters/images/ImagesConverter.h"
#include "platform/Text.h"
#include "platform/Trace.h"

namespace MV_PDF_LIB {

using namespace Win::Twain;

namespace {

constexpr uint16_t kVersionMajor = 1;
constexpr uint16_t kVersionMinor = 0;
constexpr uint16_t kCountryUsa = 1;
constexpr char kMaker[] = "Morvane";
constexpr char kProduct[] = "PDF Quorvel";

/// A name field of the protocol: the text, cut to leave room for the zero that ends it.
template <size_t N>
void SetName(char (&field)[N], std::string_view text) {
    // With a field of 4 characters, "Scan" becomes "Sca" and the closing zero.
    const size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.data(), length, field);
    field[length] = '\0';
}

// The raw form is the structure's bytes, not a number to compare: the whole part lies in the low
// half, so 1.5 is 0x80000001 and 2.0 is 0x00000002. Ordinal gives the comparable form.
uint32_t FromFix32(Fix32 fix) {
    uint32_t raw = 0;
    std::memcpy(&raw, &fix, sizeof raw);
    return raw;
}

Fix32 ToFix32(uint32_t raw) {
    Fix32 fix;
    std::memcpy(&fix, &raw, sizeof fix);
    return fix;
}

uint32_t Fix32Of(double value) {
    const auto scaled = static_cast<int32_t>(value * 65536 + 0.5);
    return FromFix32({static_cast<int16_t>(scaled >> 16), static_cast<uint16_t>(scaled & 0xFFFF)});
}

double ValueOfFix32(uint32_t raw) {
    const Fix32 fix = ToFix32(raw);
    return fix.whole + fix.frac / 65536.0;
}

/// Items compared and stepped as numbers: a fixed-point item as its signed 16.16 value.
int64_t Ordinal(uint16_t itemType, uint32_t raw) {
    // One-value and range items are 32 bits wide even for a 16-bit type, so only the low half
    // counts.
    if (itemType != TWTY_FIX32) return raw & 0xFFFF;
    const Fix32 fix = ToFix32(raw);
    // The fraction is unsigned and adds upwards even below zero: -0.5 is whole -1 with fraction
    // 32768, giving -32768.
    return int64_t{fix.whole} * 65536 + fix.frac;
}

// Two bytes stand for every type but fixed point. The callers ask only for TWTY_UINT16 and
// TWTY_FIX32, and turn away a container of another type before reading an item.
size_t ItemSize(uint16_t itemType) {
    return itemType == TWTY_FIX32 ? 4 : 2;
}

// Enumeration items are packed at their own size, unlike the 32-bit item of a one-value container.
// The caller must have checked the index against the count.
uint32_t EnumerationItem(const uint8_t* items, uint16_t itemType, uint32_t index) {
    uint32_t raw = 0;
    std::memcpy(&raw, items + index * ItemSize(itemType), ItemSize(itemType));
    return raw;
}

/// A range takes a value in place only where its steps reach it; a step of 0 reaches its minimum only.
bool RangeReaches(const Range& range, uint32_t value) {
    const int64_t low = Ordinal(range.itemType, range.minValue);
    const int64_t high = Ordinal(range.itemType, range.maxValue);
    const int64_t step = Ordinal(range.itemType, range.stepSize);
    const int64_t wanted = Ordinal(range.itemType, value);
    if (wanted < low || wanted > high) return false;
    if (step <= 0) return wanted == low;
    // From 100 to 600 in steps of 50, 250 is reached, but 260 leaves a remainder of 10 and is not.
    return (wanted - low) % step == 0;
}

/// A locked container of a source, bounded by the memory that backs it.
class LockedContainer {
public:
    explicit LockedContainer(HGLOBAL memory)
        : m_memory(memory), m_data(static_cast<uint8_t*>(GlobalLock(memory))), m_size(GlobalSize(memory)) {}
    ~LockedContainer() {
        if (m_data) GlobalUnlock(m_memory);
    }
    LockedContainer(const LockedContainer&) = delete;
    LockedContainer& operator=(const LockedContainer&) = delete;

    template <class Record>
    Record* As() const {
        // Null covers both a failed lock and a block too small for the record, so callers need
        // only one test.
        return m_data && m_size >= sizeof(Record) ? reinterpret_cast<Record*>(m_data) : nullptr;
    }
    /// The items of an enumeration, or null when its count runs past the memory.
    uint8_t* Items(const Enumeration& enumeration) const {
        // Valid only after As<Enumeration>() succeeded on this container, or the subtraction would
        // wrap. Dividing the room instead of multiplying the count keeps a huge count from
        // overflowing: 40 bytes of room hold at most 10 items of 4 bytes.
        const size_t room = m_size - sizeof(Enumeration);
        if (enumeration.numItems > room / ItemSize(enumeration.itemType)) return nullptr;
        return m_data + sizeof(Enumeration);
    }

private:
    HGLOBAL m_memory;
    uint8_t* m_data;
    size_t m_size;
};

using UniqueGlobal = Win::UniqueHandle<HGLOBAL, Win::Closers::Global>;

}  // namespace

CPDFScanner::CPDFScanner(PDF::CPDFDocument* document, const wchar_t* sourceName)
    : CPDFScanner(document, sourceName, SystemManagerPath()) {}

CPDFScanner::CPDFScanner(PDF::CPDFDocument* document, const wchar_t* sourceName, const std::wstring& managerPath)
    : ScannerLayout(document) {
    MVPDF_TRACE_ENTRY("MV_PDF_LIB::CPDFScanner::CPDFScanner");
    TracePrint(L"sourceName: %s\n", sourceName ? sourceName : L"");
    // A null or empty name is no error: the object exists with its layout settings usable, and
    // m_stage stays at Nothing.
    if (!sourceName || !*sourceName) return;
    m_sourceName = sourceName;
    Open(managerPath);
}

// Closes in reverse order of opening, the source before its manager. Members are destroyed after
// this body, so the parent window and the library still exist during both calls.
CPDFScanner::~CPDFScanner() {
    if (m_stage == Stage::SourceOpen) {
        SendToManager(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &m_source);
        m_stage = Stage::ManagerOpen;
    }
    if (m_stage == Stage::ManagerOpen) {
        SendToManager(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &m_parent);
        m_stage = Stage::ManagerLoaded;
    }
}

std::wstring CPDFScanner::SystemManagerPath() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    // When the buffer is too small, the call returns the size it needs instead of a length, hence
    // the upper test.
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(folder, length) + L"\\TWAIN_32.DLL";
}

void CPDFScanner::Open(const std::wstring& managerPath) {
    m_manager = Win::SystemLibrary::FromPath(managerPath);
    if (!m_manager) {
        TracePrint(L"LoadLibrary error: %u\n", GetLastError());
        return;
    }
    m_entry = m_manager.Find<std::remove_pointer_t<Entry>>("DSM_Entry");
    if (!m_entry) {
        TracePrint(L"GetProcAddress error: %u\n", GetLastError());
        return;
    }
    m_stage = Stage::ManagerLoaded;

    // Must come before MSG_OPENDSM, because the manager writes the application's id into this
    // identity and later calls are recognised by it. Filling it again would wipe that id.
    FillApplicationIdentity();
    m_window.Reset(CreateWindowExW(0, L"Message", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    // A missing window is only traced; the manager is then asked to open with a null parent and
    // decides for itself.
    if (!m_window) TracePrint(L"CreateWindowEx error: %u\n", GetLastError());
    m_parent = m_window.Get();
    // The message takes the address of the window handle, so the handle is kept in a member for
    // the matching MSG_CLOSEDSM.
    const uint16_t opened = SendToManager(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &m_parent);
    if (opened != TWRC_SUCCESS) {
        TracePrint(L"Open Source Manager error: %u\n", opened);
        return;
    }
    m_stage = Stage::ManagerOpen;
    OpenSource();
}

void CPDFScanner::OpenSource() {
    Identity candidate{};
    // The walk ends at the first answer other than success, which includes the end of the list.
    // With no match the stage stays at ManagerOpen, and the destructor closes just the manager.
    for (uint16_t message = MSG_GETFIRST; SendToManager(DG_CONTROL, DAT_IDENTITY, message, &candidate) == TWRC_SUCCESS;
         message = MSG_GETNEXT) {
        // The name was filled in from outside, so its end is forced before it is read as a string.
        candidate.productName[sizeof candidate.productName - 1] = 0;
        TracePrint(L"Source: %S\n", candidate.productName);
        if (Win::FromAnsi(candidate.productName) != m_sourceName) continue;
        m_source = candidate;
        // The manager assigns the id when it opens the source, and Send passes m_source with that
        // id from then on.
        m_source.id = 0;
        const uint16_t opened = SendToManager(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m_source);
        if (opened == TWRC_SUCCESS)
            m_stage = Stage::SourceOpen;
        else
            TracePrint(L"Open Source error: %u\n", opened);
        // Only the first source of that name is tried, even when opening it fails.
        return;
    }
}

void CPDFScanner::FillApplicationIdentity() {
    m_application = {};
    m_application.version.majorNum = kVersionMajor;
    m_application.version.minorNum = kVersionMinor;
    m_application.version.language = TWLG_USERLOCALE;
    m_application.version.country = kCountryUsa;
    SetName(m_application.version.info, std::to_string(kVersionMajor) + '.' + std::to_string(kVersionMinor));
    m_application.protocolMajor = kProtocolMajor;
    m_application.protocolMinor = kProtocolMinor;
    m_application.supportedGroups = DG_CONTROL | DG_IMAGE;
    SetName(m_application.manufacturer, kMaker);
    SetName(m_application.productFamily, kProduct);
    SetName(m_application.productName, kProduct);
}

// A null destination addresses the manager itself; Send names the open source instead.
uint16_t CPDFScanner::SendToManager(uint32_t group, uint16_t data, uint16_t message, void* payload) {
    return m_entry(&m_application, nullptr, group, data, message, payload);
}

uint16_t CPDFScanner::Send(uint32_t group, uint16_t data, uint16_t message, void* payload) {
    return m_entry(&m_application, &m_source, group, data, message, payload);
}

void CPDFScanner::RequireOpen() const {
    if (m_stage != Stage::SourceOpen) throw IExceptionInvalidUse();
}

// Leaves value untouched when it returns false. The source picks the container type, so each of
// the three that hold a current value is handled, and an item type other than the one asked for
// counts as unreadable.
bool CPDFScanner::ReadCapability(uint16_t cap, uint16_t itemType, uint32_t& value) {
    if (m_stage != Stage::SourceOpen) return false;
    Capability capability{cap, TWON_DONTCARE16, nullptr};
    if (Send(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &capability) != TWRC_SUCCESS || !capability.container) return false;
    // The application must free the container that a source returns. Declared before the lock,
    // this owner is destroyed after it, so the block is unlocked before it is freed.
    const UniqueGlobal memory(capability.container);
    const LockedContainer container(memory.Get());
    bool found = false;
    if (capability.conType == TWON_ENUMERATION) {
        const auto* enumeration = container.As<Enumeration>();
        const uint8_t* items = enumeration ? container.Items(*enumeration) : nullptr;
        if (items && enumeration->itemType == itemType && enumeration->currentIndex < enumeration->numItems) {
            value = EnumerationItem(items, itemType, enumeration->currentIndex);
            found = true;
        }
    } else if (capability.conType == TWON_ONEVALUE) {
        const auto* one = container.As<OneValue>();
        if (one && one->itemType == itemType) {
            value = one->item;
            found = true;
        }
    } else if (capability.conType == TWON_RANGE) {
        const auto* range = container.As<Range>();
        if (range && range->itemType == itemType) {
            value = range->currentValue;
            found = true;
        }
    }
    return found;
}

// Fetches the source's own container, moves its current value and sends it back, which leaves the
// offered items or limits as the source gave them. Where the value is not on offer or the
// container does not fit, a one-value container asks the source directly, and the source has the
// last word.
bool CPDFScanner::WriteCapability(uint16_t cap, uint16_t itemType, uint32_t value) {
    Capability capability{cap, TWON_DONTCARE16, nullptr};
    if (Send(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &capability) != TWRC_SUCCESS || !capability.container)
        return WriteOneValue(cap, itemType, value);
    const UniqueGlobal memory(capability.container);
    bool changed = false;
    {
        // The inner scope unlocks the block before MSG_SET hands it to the source.
        const LockedContainer container(memory.Get());
        if (capability.conType == TWON_ENUMERATION) {
            auto* enumeration = container.As<Enumeration>();
            const uint8_t* items = enumeration ? container.Items(*enumeration) : nullptr;
            if (items && enumeration->itemType == itemType) {
                for (uint32_t index = 0; index < enumeration->numItems && !changed; ++index) {
                    if (Ordinal(itemType, EnumerationItem(items, itemType, index)) != Ordinal(itemType, value))
                        continue;
                    enumeration->currentIndex = index;
                    changed = true;
                }
            }
        } else if (capability.conType == TWON_ONEVALUE) {
            auto* one = container.As<OneValue>();
            if (one && one->itemType == itemType) {
                one->item = value;
                changed = true;
            }
        } else if (capability.conType == TWON_RANGE) {
            auto* range = container.As<Range>();
            if (range && range->itemType == itemType && RangeReaches(*range, value)) {
                range->currentValue = value;
                changed = true;
            }
        }
    }
    if (!changed) return WriteOneValue(cap, itemType, value);
    return Send(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability) == TWRC_SUCCESS;
}

bool CPDFScanner::WriteOneValue(uint16_t cap, uint16_t itemType, uint32_t value) {
    // The block remains ours after MSG_SET and is freed on return, once the source has answered.
    const UniqueGlobal memory(GlobalAlloc(GHND, sizeof(OneValue)));
    if (!memory) return false;
    {
        const LockedContainer container(memory.Get());
        auto* one = container.As<OneValue>();
        if (!one) return false;
        *one = {itemType, value};
    }
    Capability capability{cap, TWON_ONEVALUE, memory.Get()};
    return Send(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability) == TWRC_SUCCESS;
}

int32_t CPDFScanner::GetResolution() {
    uint32_t raw = 0;
    if (!ReadCapability(ICAP_XRESOLUTION, TWTY_FIX32, raw)) return 0;
    // The fraction is dropped, so 299.5 reads as 299.
    return static_cast<int32_t>(ValueOfFix32(raw));
}

bool CPDFScanner::SetResolution(int32_t dpi) {
    RequireOpen();
    const uint32_t value = Fix32Of(dpi);
    // The vertical resolution is sent only once the source has accepted the horizontal one.
    if (!WriteCapability(ICAP_XRESOLUTION, TWTY_FIX32, value) || !WriteCapability(ICAP_YRESOLUTION, TWTY_FIX32, value))
        throw IExceptionInvalidUse();
    return false;
}

bool CPDFScanner::IsColor() {
    uint32_t type = 0;
    return ReadCapability(ICAP_PIXELTYPE, TWTY_UINT16, type) && (type & 0xFFFF) > TWPT_GRAY;
}

uint32_t CPDFScanner::GetBitDepth() {
    uint32_t depth = 0;
    return ReadCapability(ICAP_BITDEPTH, TWTY_UINT16, depth) ? depth & 0xFFFF : 0;
}

// Without colour, depth 1 selects black and white and any other depth grey; with colour, depths up
// to 8 select a palette and higher ones RGB. So (false, 8) gives TWPT_GRAY and (true, 24) gives
// TWPT_RGB.
bool CPDFScanner::SetColorMode(bool color, uint32_t depth) {
    RequireOpen();
    constexpr uint32_t kBlackAndWhiteDepth = 1;
    constexpr uint32_t kPaletteDepths = 8;
    bool accepted;
    if (!color && depth == kBlackAndWhiteDepth) {
        accepted = WriteCapability(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_BW);
    } else {
        const PixelType type = !color ? TWPT_GRAY : depth <= kPaletteDepths ? TWPT_PALETTE : TWPT_RGB;
        // The pixel type goes first, because a source's bit depth applies to its current pixel
        // type. Black and white needs no depth of its own.
        accepted = WriteCapability(ICAP_PIXELTYPE, TWTY_UINT16, type) &&
                   WriteCapability(ICAP_BITDEPTH, TWTY_UINT16, depth & 0xFFFF);
    }
    if (!accepted) throw IExceptionInvalidUse();
    return false;
}

// The index is the caller's by value, but is passed on by reference, so that each image's pages
// land after those of the image before.
int32_t CPDFScanner::Acquire(bool showUserInterface, HWND__* parent, uint32_t index, IProgress* progress) {
    if (m_stage != Stage::SourceOpen) return kAcquireNotOpen;
    UserInterface ui{};
    if (showUserInterface) ui = {1, 1, parent};
    if (Send(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) != TWRC_SUCCESS) return kAcquireNothing;
    const int32_t result = RunMessageLoop(index, progress);
    // Reached however the loop ended, because ConvertImage turns exceptions into a result.
    Send(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    return result;
}

// Pumps messages for all windows of the thread, so the host's windows stay alive while the
// source's dialog is up.
int32_t CPDFScanner::RunMessageLoop(uint32_t& index, IProgress* progress) {
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The thread is ending: the loop above ours must see the quit message too.
            PostQuitMessage(static_cast<int>(message.wParam));
            return kAcquireNothing;
        }
        if (got < 0) return kAcquireNothing;
        Event event{&message, 0};
        // The source sees every message first, and only those it does not claim are dispatched
        // here. The same call also carries its notices back in event.message, which starts at 0
        // for none.
        if (Send(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) == TWRC_NOTDSEVENT) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (event.message == MSG_CLOSEDSREQ || event.message == MSG_CLOSEDSOK) return kAcquireNothing;
        if (event.message == MSG_XFERREADY) return TransferImages(index, progress);
    }
}

int32_t CPDFScanner::TransferImages(uint32_t& index, IProgress* progress) {
    const HCURSOR cursor = GetCursor();
    int32_t result = kAcquireNothing;
    for (;;) {
        ImageInfo info{};
        if (Send(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) != TWRC_SUCCESS) return AbandonTransfers();
        // Stored in the shared layout before the transfer, since ConvertImage passes that layout
        // to the converter.
        SetImageResolution(ValueOfFix32(FromFix32(info.xResolution)), ValueOfFix32(FromFix32(info.yResolution)));

        HGLOBAL dib = nullptr;
        const uint16_t code = Send(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib);
        // Owned before the code is looked at, so the bitmap is freed on each way out of this
        // round.
        const UniqueGlobal memory(dib);
        if (code == TWRC_FAILURE) return AbandonTransfers();
        if (code == TWRC_CANCEL) {
            // A cancelled image must still be ended with the source, so control goes on to
            // EndTransfer.
            result = kAcquireNothing;
        } else if (code == TWRC_XFERDONE && memory) {
            if (GetCursor() != cursor) SetCursor(cursor);
            // Each image answers for itself, so that a failed one is not hidden by one before it.
            result = ConvertImage(memory.Get(), index, progress) ? kAcquireDone : kAcquireFailed;
        } else {
            // A code that the protocol does not give here, or a finished transfer without its image: another
            // round would most likely get the same answer, so the transfers end here.
            return AbandonTransfers();
        }
        if (!EndTransfer()) return result;
    }
}

bool CPDFScanner::ConvertImage(HGLOBAL dib, uint32_t& index, IProgress* progress) {
    const LockedContainer container(dib);
    const auto* header = container.As<BITMAPINFOHEADER>();
    if (!header) return false;
    try {
        // The pixels follow the header, its colour masks and its colour table, as in every packed bitmap.
        const size_t offset = PDF::Converters::DibHeaderBytes(*header);
        const size_t size = GlobalSize(dib);
        // Keeps the size of the pixels below from wrapping when the header claims more tables than
        // the block holds.
        if (offset > size) return false;
        PDF::Converters::CImagesConverter converter;
        converter.SetLayoutSettings(m_layout);
        converter.SetDIB(reinterpret_cast<const BITMAPINFO*>(header), reinterpret_cast<const uint8_t*>(header) + offset,
                         size - offset);
        const size_t pages = converter.ConvertToPages(&Document(), index, progress);
        index += static_cast<uint32_t>(pages);
        return pages > 0;
    } catch (...) {
        // The scan goes on; the result tells the caller that an image was lost.
        return false;
    }
}

int32_t CPDFScanner::AbandonTransfers() {
    // A source stays ready to transfer after a failure until the transfers pending are dropped, and cannot be
    // disabled before.
    PendingTransfers pending{};
    Send(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
    return kAcquireFailed;
}

bool CPDFScanner::EndTransfer() {
    PendingTransfers pending{};
    // A source that cannot tell how many images remain reports -1, which is not 0 and so leads to
    // another round.
    return Send(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) == TWRC_SUCCESS && pending.count != 0;
}

}  // namespace MV_PDF_LIB
