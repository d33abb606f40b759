#pragma once

#include <cstdint>
#include <optional>

#include "platform/Windows.h"

namespace Testing {

/// What the stand-in WIA 2 flatbed does, and what was asked of it.
struct WiaScript {
    /// Images of each download.
    uint32_t pages = 1;
    int32_t width = 300;
    int32_t height = 150;
    /// The flatbed item's resolution in both directions.
    LONG dpi = 150;
    /// When set, the flatbed gives its horizontal resolution as this real number instead.
    std::optional<double> realDpi;
    LONG dataType = 3;
    LONG depth = 24;
    /// Whether the flatbed item has a vertical resolution that can be set.
    bool hasVerticalResolution = true;
    /// The second image of each download is not an image file.
    bool secondImageBroken = false;
    /// The device reports a failure after the first image.
    bool failingStatus = false;

    uint32_t downloads = 0;
};

/// A WIA 2 device manager with one flatbed, "Stand-in Flatbed" with the identifier below, whose root has a
/// flatbed item and a folder without images. Registered as the system's device manager class on this thread
/// while the object lives; COM must be started.
class WiaDevices {
public:
    static constexpr const wchar_t* kDeviceId = L"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0042";
    static constexpr const wchar_t* kDeviceName = L"Stand-in Flatbed";

    explicit WiaDevices(WiaScript& script);
    ~WiaDevices();
    WiaDevices(const WiaDevices&) = delete;
    WiaDevices& operator=(const WiaDevices&) = delete;

private:
    DWORD m_cookie = 0;
    IUnknown* m_factory;
};

}  // namespace Testing
