// A TWAIN source manager with two sources in one DLL. It speaks the protocol as a real manager and source do:
// opening and closing, capabilities in the containers that a source offers, enabling, events through the
// application's message loop, image information and native transfers of packed bitmaps in global memory.

#include <windows.h>

#include <cstring>
#include <iterator>

#include "platform/Twain.h"
#include "support/twain/StandInTwain.h"

using namespace Win::Twain;

namespace {

// DSM_Entry routes each call: without a destination to the manager, otherwise to the open source
// if the identifier matches. The variables here hold the protocol's state, while the script both
// decides how the source behaves and records what it was asked. An application opens the manager
// with a window, opens a source by name, sets capabilities and enables it. It then passes its
// window messages in until one reports readiness, and fetches and ends each image until none is
// pending, after which disabling succeeds. Nothing is locked, so calls must not overlap.
constexpr UINT kSourceEvent = WM_APP + 0x54;
constexpr const char* kSources[] = {"Stand-in Flatbed", "Stand-in Camera"};
// The two sources get the identifiers 7 and 8, which leaves 0 to mean that no source is open.
constexpr uint32_t kFirstSourceId = 7;

// Stands in when no script is given, so g_script is never null.
StandInTwainScript g_defaultScript;
StandInTwainScript* g_script = &g_defaultScript;
HWND g_parent = nullptr;
uint32_t g_nextSource = 0;
uint32_t g_openSource = 0;
// Images left in the current session: set on enabling, counted down as transfers end, and cleared
// by a reset.
uint32_t g_pendingPages = 0;
/// From the ready message until no transfer is pending: the source cannot be disabled meanwhile.
bool g_transferring = false;
uint16_t g_xResolution = 100;
uint16_t g_yResolution = 100;
// Chosen on enabling: whether the posted event will ask to close instead of announcing an image.
bool g_cancelled = false;

// The memory is movable and therefore locked for the copy. It is unlocked again for the receiver,
// who has to free it, since nothing here does.
HGLOBAL Allocate(const void* bytes, size_t size) {
    HGLOBAL memory = GlobalAlloc(GHND, size);
    std::memcpy(GlobalLock(memory), bytes, size);
    GlobalUnlock(memory);
    return memory;
}

// A TWAIN fixed-point number has its whole part in the low 16 bits and its fraction in the high
// 16, so a whole number is its own encoding: 300 is 0x0000012C.
uint32_t Fix(uint16_t whole) {
    return whole;
}

HGLOBAL ResolutionContainer(uint16_t current, uint16_t& conType) {
    switch (g_script->resolutions) {
        case StandInTwainScript::Resolutions::Range50To600By50:
        case StandInTwainScript::Resolutions::RangeWithStep0: {
            const bool step0 = g_script->resolutions == StandInTwainScript::Resolutions::RangeWithStep0;
            const Range range{TWTY_FIX32, Fix(50), Fix(600), step0 ? 0 : Fix(50), Fix(100), Fix(current)};
            conType = TWON_RANGE;
            return Allocate(&range, sizeof range);
        }
        case StandInTwainScript::Resolutions::EnumerationWithout300: {
            // The third field is the index of the current item and not its value: 200 gives index
            // 1, and any other resolution gives index 0, which is 100.
            const Enumeration head{TWTY_FIX32, 2, current == 200 ? 1u : 0u, 0};
            const uint32_t items[] = {Fix(100), Fix(200)};
            // The items follow the head directly in one block, the layout that ValueOf also reads.
            uint8_t enumeration[sizeof head + sizeof items];
            std::memcpy(enumeration, &head, sizeof head);
            std::memcpy(enumeration + sizeof head, items, sizeof items);
            conType = TWON_ENUMERATION;
            return Allocate(enumeration, sizeof enumeration);
        }
    }
    return nullptr;
}

uint16_t GetCapability(Capability& capability) {
    switch (capability.cap) {
        case ICAP_XRESOLUTION:
            capability.container = ResolutionContainer(g_xResolution, capability.conType);
            return TWRC_SUCCESS;
        case ICAP_YRESOLUTION:
            capability.container = ResolutionContainer(g_yResolution, capability.conType);
            return TWRC_SUCCESS;
        case ICAP_PIXELTYPE: {
            // As long as the script holds 0xFFFF the source reports 1. Once SetCapability has
            // stored a value in the same field, that value is reported back.
            const OneValue one{TWTY_UINT16, g_script->pixelType == 0xFFFF ? 1u : g_script->pixelType};
            capability.conType = TWON_ONEVALUE;
            capability.container = Allocate(&one, sizeof one);
            return TWRC_SUCCESS;
        }
        case ICAP_BITDEPTH: {
            // Works like the pixel type, with 8 reported until a depth has been set.
            const OneValue one{TWTY_UINT16, g_script->bitDepth == 0xFFFF ? 8u : g_script->bitDepth};
            capability.conType = TWON_ONEVALUE;
            capability.container = Allocate(&one, sizeof one);
            return TWRC_SUCCESS;
        }
        default: return TWRC_FAILURE;
    }
}

/// The value that a container sets, as a source reads it.
bool ValueOf(const Capability& capability, uint32_t& value) {
    // Locking an invalid handle gives null, and then there is nothing to unlock either.
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(capability.container));
    if (!bytes) return false;
    bool found = true;
    if (capability.conType == TWON_ONEVALUE) {
        value = reinterpret_cast<const OneValue*>(bytes)->item;
    } else if (capability.conType == TWON_RANGE) {
        // Only the current value counts; the bounds and the step that the application sent are not
        // compared with what the source offers.
        value = reinterpret_cast<const Range*>(bytes)->currentValue;
    } else if (capability.conType == TWON_ENUMERATION) {
        const auto* head = reinterpret_cast<const Enumeration*>(bytes);
        // Each item is taken to be 4 bytes wide, so index 1 lies 4 bytes after the head. Copying
        // the bytes asks no alignment of the item.
        std::memcpy(&value, bytes + sizeof(Enumeration) + head->currentIndex * 4, 4);
    } else {
        found = false;
    }
    GlobalUnlock(capability.container);
    return found;
}

// Keeps the container type and the raw 32-bit value of a resolution in the script, so a test can
// see exactly how it was sent. Unknown capabilities and containers fail without changing anything.
uint16_t SetCapability(const Capability& capability) {
    uint32_t value = 0;
    if (!ValueOf(capability, value)) return TWRC_FAILURE;
    switch (capability.cap) {
        case ICAP_XRESOLUTION:
            g_script->xContainer = capability.conType;
            g_script->xItem = value;
            // The cast keeps the low half, which is the whole part: 200.5 arrives as 0x800000C8
            // and becomes 200.
            g_xResolution = static_cast<uint16_t>(value);
            return TWRC_SUCCESS;
        case ICAP_YRESOLUTION:
            g_script->yContainer = capability.conType;
            g_script->yItem = value;
            g_yResolution = static_cast<uint16_t>(value);
            return TWRC_SUCCESS;
        case ICAP_PIXELTYPE: g_script->pixelType = static_cast<uint16_t>(value); return TWRC_SUCCESS;
        case ICAP_BITDEPTH: g_script->bitDepth = static_cast<uint16_t>(value); return TWRC_SUCCESS;
        default: return TWRC_FAILURE;
    }
}

/// A white 24-bit bitmap with a black top row, behind a header of `headerBytes` (the part after the first 40 bytes
/// zero).
HGLOBAL MakeBitmap(int32_t width, int32_t height, uint32_t headerBytes) {
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16, a
    // width of 4 needs 12 and gets 12.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    const size_t size = headerBytes + stride * height;
    HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(memory));
    std::memset(bytes, 0xFF, size);
    std::memset(bytes, 0, headerBytes);
    // The pixels begin at `headerBytes`, so that must be at least the 40 bytes copied here.
    const BITMAPINFOHEADER header{headerBytes, width, height, 1, 24, BI_RGB};
    std::memcpy(bytes, &header, sizeof header);
    // A positive height means that rows are stored from the bottom up, so the top row is the last
    // in memory: with 150 rows it begins 149 strides after the header.
    std::memset(bytes + headerBytes + stride * (height - 1), 0, stride);
    GlobalUnlock(memory);
    return memory;
}

/// A header that claims more rows than the memory holds and a depth that nothing draws.
HGLOBAL MakeBrokenBitmap() {
    const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 100, 100, 1, 13, BI_RGB};
    return Allocate(&header, sizeof header);
}

uint16_t NativeTransfer(HGLOBAL* image) {
    using Outcome = StandInTwainScript::Outcome;
    // Counted before the outcome is looked at, so refused and cancelled attempts count too.
    // Enabling does not reset it, hence the second image below is the second since the script's
    // count began.
    ++g_script->transfers;
    switch (g_script->outcome) {
        case Outcome::CancelTransfer: return TWRC_CANCEL;
        case Outcome::FailTransfer: return TWRC_FAILURE;
        // A genuine TWAIN code, but one that belongs to listing sources and not to an image
        // transfer.
        case Outcome::UnknownCode: return TWRC_ENDOFLIST;
        case Outcome::GoodThenBad:
            if (g_script->transfers == 2) {
                *image = MakeBrokenBitmap();
                return TWRC_XFERDONE;
            }
            break;
        default: break;
    }
    *image = MakeBitmap(g_script->width, g_script->height, g_script->headerBytes);
    return TWRC_XFERDONE;
}

uint16_t EndTransfer(PendingTransfers& pending) {
    ++g_script->endTransfers;
    using Outcome = StandInTwainScript::Outcome;
    // Returns before the page count and g_transferring change, so the source cannot be disabled
    // until the application resets the transfers.
    if (g_script->outcome == Outcome::UnknownCode) {
        // Keeps claiming more, as a confused source would.
        pending.count = 1;
        return TWRC_SUCCESS;
    }
    // Cancelling gives up the remaining pages as well, so this one call makes disabling possible.
    if (g_script->outcome == Outcome::CancelTransfer) g_pendingPages = 0;
    // With two pages the first call reports 1 and the second reports 0 and ends the transferring
    // state. The test keeps the unsigned count from wrapping at zero.
    if (g_pendingPages > 0) --g_pendingPages;
    pending.count = static_cast<uint16_t>(g_pendingPages);
    g_transferring = g_pendingPages != 0;
    return TWRC_SUCCESS;
}

// Drops all remaining pages at once, whatever the outcome in the script.
uint16_t ResetTransfers(PendingTransfers& pending) {
    g_pendingPages = 0;
    g_transferring = false;
    pending.count = 0;
    return TWRC_SUCCESS;
}

uint16_t ProcessEvent(Event& event) {
    // Messages other than the source's own go back to the application, which still has to dispatch
    // them.
    if (!event.event || event.event->message != kSourceEvent) {
        event.message = 0;
        return TWRC_NOTDSEVENT;
    }
    event.message = g_cancelled ? MSG_CLOSEDSREQ : MSG_XFERREADY;
    // A close request offers no image, so the source can be disabled right away.
    g_transferring = !g_cancelled;
    return TWRC_DSEVENT;
}

// Group, data and message together decide what type the payload points to, so each cast is valid
// only under its own condition.
uint16_t ToSource(uint32_t group, uint16_t data, uint16_t message, void* payload) {
    if (group == DG_CONTROL && data == DAT_CAPABILITY && message == MSG_GET)
        return GetCapability(*static_cast<Capability*>(payload));
    if (group == DG_CONTROL && data == DAT_CAPABILITY && message == MSG_SET)
        return SetCapability(*static_cast<Capability*>(payload));
    if (group == DG_CONTROL && data == DAT_USERINTERFACE && message == MSG_ENABLEDS) {
        // Refuses before anything changes: no event is posted and the script does not show the
        // source as enabled.
        if (g_script->outcome == StandInTwainScript::Outcome::RefuseEnable) return TWRC_FAILURE;
        g_script->enabled = true;
        g_cancelled = g_script->outcome == StandInTwainScript::Outcome::CloseRequest;
        g_pendingPages = g_script->pages;
        // Readiness is not reported by this call. The application learns of it only when its
        // message loop fetches this message and passes it to ProcessEvent.
        PostMessageW(g_parent, kSourceEvent, 0, 0);
        return TWRC_SUCCESS;
    }
    if (group == DG_CONTROL && data == DAT_USERINTERFACE && message == MSG_DISABLEDS) {
        // Out of sequence while transfers are pending, as the protocol's states have it.
        if (g_transferring) return TWRC_FAILURE;
        g_script->enabled = false;
        return TWRC_SUCCESS;
    }
    if (group == DG_CONTROL && data == DAT_EVENT && message == MSG_PROCESSEVENT)
        return ProcessEvent(*static_cast<Event*>(payload));
    if (group == DG_IMAGE && data == DAT_IMAGEINFO && message == MSG_GET) {
        auto& info = *static_cast<ImageInfo*>(payload);
        info = {};
        // Comes from the script and not from the resolution that was negotiated, so a test can
        // make the two differ.
        info.xResolution = info.yResolution = {g_script->dpi, 0};
        info.imageWidth = g_script->width;
        info.imageLength = g_script->height;
        info.bitsPerPixel = 24;
        info.pixelType = TWPT_RGB;
        return TWRC_SUCCESS;
    }
    if (group == DG_IMAGE && data == DAT_IMAGENATIVEXFER && message == MSG_GET)
        return NativeTransfer(static_cast<HGLOBAL*>(payload));
    if (group == DG_CONTROL && data == DAT_PENDINGXFERS && message == MSG_ENDXFER)
        return EndTransfer(*static_cast<PendingTransfers*>(payload));
    if (group == DG_CONTROL && data == DAT_PENDINGXFERS && message == MSG_RESET)
        return ResetTransfers(*static_cast<PendingTransfers*>(payload));
    return TWRC_FAILURE;
}

uint16_t ToManager(uint16_t data, uint16_t message, void* payload) {
    if (data == DAT_PARENT && message == MSG_OPENDSM) {
        g_parent = *static_cast<HWND*>(payload);
        // The window must exist, because the source's event is posted to it later.
        g_script->managerOpen = IsWindow(g_parent);
        return g_script->managerOpen ? TWRC_SUCCESS : TWRC_FAILURE;
    }
    if (data == DAT_PARENT && message == MSG_CLOSEDSM) {
        g_script->managerOpen = false;
        return TWRC_SUCCESS;
    }
    if (data == DAT_IDENTITY && (message == MSG_GETFIRST || message == MSG_GETNEXT)) {
        // The position is kept between calls: the first request rewinds it, and each successful
        // one moves it on. After two sources the list ends and the identity stays as it was.
        if (message == MSG_GETFIRST) g_nextSource = 0;
        if (g_nextSource >= std::size(kSources)) return TWRC_ENDOFLIST;
        auto& identity = *static_cast<Identity*>(payload);
        identity = {};
        identity.id = kFirstSourceId + g_nextSource;
        identity.protocolMajor = kProtocolMajor;
        identity.supportedGroups = DG_CONTROL | DG_IMAGE;
        std::strcpy(identity.manufacturer, "Stand-in");
        std::strcpy(identity.productName, kSources[g_nextSource++]);
        return TWRC_SUCCESS;
    }
    if (data == DAT_IDENTITY && message == MSG_OPENDS) {
        auto& identity = *static_cast<Identity*>(payload);
        for (uint32_t index = 0; index < std::size(kSources); ++index) {
            // A source is found by its name alone. The identifier is written back into the
            // caller's identity, which later calls must pass as the destination.
            if (std::strcmp(identity.productName, kSources[index]) != 0) continue;
            identity.id = g_openSource = kFirstSourceId + index;
            g_script->sourceOpen = true;
            return TWRC_SUCCESS;
        }
        return TWRC_FAILURE;
    }
    if (data == DAT_IDENTITY && message == MSG_CLOSEDS) {
        g_script->sourceOpen = false;
        // From here on DSM_Entry refuses calls to a source until one is opened again.
        g_openSource = 0;
        return TWRC_SUCCESS;
    }
    return TWRC_FAILURE;
}

}  // namespace

extern "C" __declspec(dllexport) uint16_t WINAPI
    DSM_Entry(Identity* origin, Identity* destination, uint32_t group, uint16_t data, uint16_t message, void* payload) {
    if (!origin || !payload) return TWRC_FAILURE;
    // The braces give both results of the conditional the type uint16_t.
    if (!destination) return group == DG_CONTROL ? ToManager(data, message, payload) : uint16_t{TWRC_FAILURE};
    if (!g_openSource || destination->id != g_openSource) return TWRC_FAILURE;
    return ToSource(group, data, message, payload);
}

// The script is borrowed, so it must outlive its use; null brings back the default. Resolutions
// return to 100 and the transferring state ends, so an earlier session's leftovers do not block
// disabling.
extern "C" __declspec(dllexport) void StandInTwainUse(StandInTwainScript* script) {
    g_script = script ? script : &g_defaultScript;
    g_xResolution = g_yResolution = 100;
    g_transferring = false;
}
