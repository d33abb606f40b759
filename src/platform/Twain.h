#pragma once

#include <cstdint>

#include "platform/Windows.h"

/// The part of the published TWAIN protocol that the scanner speaks, in the layout that the protocol fixes: records
/// packed on two bytes, handles as Windows global memory.
namespace Win::Twain {

#pragma pack(push, 2)

struct Fix32 {
    int16_t whole;
    uint16_t frac;
};

struct Version {
    uint16_t majorNum;
    uint16_t minorNum;
    uint16_t language;
    uint16_t country;
    char info[34];
};

struct Identity {
    uint32_t id;
    Version version;
    uint16_t protocolMajor;
    uint16_t protocolMinor;
    uint32_t supportedGroups;
    char manufacturer[34];
    char productFamily[34];
    char productName[34];
};

struct Capability {
    uint16_t cap;
    uint16_t conType;
    HGLOBAL container;
};

struct OneValue {
    uint16_t itemType;
    uint32_t item;
};

/// Followed by `numItems` items of the item type's size.
struct Enumeration {
    uint16_t itemType;
    uint32_t numItems;
    uint32_t currentIndex;
    uint32_t defaultIndex;
};

struct Range {
    uint16_t itemType;
    uint32_t minValue;
    uint32_t maxValue;
    uint32_t stepSize;
    uint32_t defaultValue;
    uint32_t currentValue;
};

struct UserInterface {
    uint16_t showUI;
    uint16_t modalUI;
    HWND parent;
};

struct Event {
    MSG* event;
    uint16_t message;
};

struct PendingTransfers {
    uint16_t count;
    uint32_t reserved;
};

struct ImageInfo {
    Fix32 xResolution;
    Fix32 yResolution;
    int32_t imageWidth;
    int32_t imageLength;
    int16_t samplesPerPixel;
    int16_t bitsPerSample[8];
    int16_t bitsPerPixel;
    uint16_t planar;
    int16_t pixelType;
    uint16_t compression;
};

#pragma pack(pop)

static_assert(sizeof(Identity) == 156);
static_assert(sizeof(OneValue) == 6);
static_assert(sizeof(Enumeration) == 14);

using Entry = uint16_t(WINAPI*)(Identity* origin, Identity* destination, uint32_t group, uint16_t data,
                                uint16_t message, void* payload);

enum Group : uint32_t { DG_CONTROL = 0x1, DG_IMAGE = 0x2 };

enum Data : uint16_t {
    DAT_CAPABILITY = 0x0001,
    DAT_EVENT = 0x0002,
    DAT_IDENTITY = 0x0003,
    DAT_PARENT = 0x0004,
    DAT_PENDINGXFERS = 0x0005,
    DAT_USERINTERFACE = 0x0009,
    DAT_IMAGEINFO = 0x0101,
    DAT_IMAGENATIVEXFER = 0x0104,
};

enum Message : uint16_t {
    MSG_GET = 0x0001,
    MSG_GETFIRST = 0x0004,
    MSG_GETNEXT = 0x0005,
    MSG_SET = 0x0006,
    MSG_RESET = 0x0007,
    MSG_XFERREADY = 0x0101,
    MSG_CLOSEDSREQ = 0x0102,
    MSG_CLOSEDSOK = 0x0103,
    MSG_OPENDSM = 0x0301,
    MSG_CLOSEDSM = 0x0302,
    MSG_OPENDS = 0x0401,
    MSG_CLOSEDS = 0x0402,
    MSG_DISABLEDS = 0x0501,
    MSG_ENABLEDS = 0x0502,
    MSG_PROCESSEVENT = 0x0601,
    MSG_ENDXFER = 0x0701,
};

enum ReturnCode : uint16_t {
    TWRC_SUCCESS = 0,
    TWRC_FAILURE = 1,
    TWRC_CHECKSTATUS = 2,
    TWRC_CANCEL = 3,
    TWRC_DSEVENT = 4,
    TWRC_NOTDSEVENT = 5,
    TWRC_XFERDONE = 6,
    TWRC_ENDOFLIST = 7,
};

enum Container : uint16_t {
    TWON_ENUMERATION = 4,
    TWON_ONEVALUE = 5,
    TWON_RANGE = 6,
    TWON_DONTCARE16 = 0xFFFF,
};

enum ItemType : uint16_t { TWTY_UINT16 = 4, TWTY_FIX32 = 7 };

enum CapabilityCode : uint16_t {
    ICAP_PIXELTYPE = 0x0101,
    ICAP_XRESOLUTION = 0x1118,
    ICAP_YRESOLUTION = 0x1119,
    ICAP_BITDEPTH = 0x112B,
};

enum PixelType : uint16_t { TWPT_BW = 0, TWPT_GRAY = 1, TWPT_RGB = 2, TWPT_PALETTE = 3 };

inline constexpr uint16_t TWLG_USERLOCALE = 0xFFFF;
inline constexpr uint16_t kProtocolMajor = 2;
inline constexpr uint16_t kProtocolMinor = 1;

}  // namespace Win::Twain
