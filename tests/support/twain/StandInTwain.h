#pragma once

#include <cstdint>

/// What the stand-in TWAIN source manager does, set by a test before it opens a scanner, and what the scanner asked
/// of it. The manager offers two sources, "Stand-in Flatbed" and "Stand-in Camera".
struct StandInTwainScript {
    enum class Outcome : uint32_t {
        /// `pages` native transfers, then no more pending.
        Pages,
        /// The user cancels in the source's dialog: the source asks to be closed.
        CloseRequest,
        /// The first transfer is cancelled.
        CancelTransfer,
        /// The first transfer fails.
        FailTransfer,
        /// The first transfer answers a code that the protocol does not give there, again and again.
        UnknownCode,
        /// The source refuses to be enabled.
        RefuseEnable,
        /// The first transfer delivers a sound bitmap, the second one that no page can be made of.
        GoodThenBad,
    };
    /// How the source offers its resolutions.
    enum class Resolutions : uint32_t { Range50To600By50, EnumerationWithout300, RangeWithStep0 };

    Outcome outcome = Outcome::Pages;
    Resolutions resolutions = Resolutions::Range50To600By50;
    uint32_t pages = 1;
    int32_t width = 400;
    int32_t height = 100;
    /// The resolution that the image information reports.
    int16_t dpi = 200;
    /// The length that the bitmaps' headers give: 40, or 124 for a header of version 5.
    uint32_t headerBytes = 40;

    // What the scanner did.
    uint16_t xContainer = 0;
    uint32_t xItem = 0;
    uint16_t yContainer = 0;
    uint32_t yItem = 0;
    /// 0xFFFF while not set.
    uint16_t pixelType = 0xFFFF;
    uint16_t bitDepth = 0xFFFF;
    uint32_t transfers = 0;
    uint32_t endTransfers = 0;
    bool enabled = false;
    bool sourceOpen = false;
    bool managerOpen = false;
};

/// Exported by the stand-in: the script that it follows from now on, kept by the caller.
using StandInTwainUseScript = void (*)(StandInTwainScript* script);
