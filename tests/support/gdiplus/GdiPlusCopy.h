#pragma once

#include <cstdint>

/// What the library asked of the stand-in copy of GDI+, which writes the EMF records of a metafile unchanged
/// where the real one would write EMF+ records.
struct GdiPlusCopyCalls {
    uint32_t startups = 0;
    uint32_t shutdowns = 0;
    int32_t smoothingMode = -1;
    int32_t interpolationMode = -1;
    int32_t textRenderingHint = -1;
    int32_t pixelOffsetMode = -1;
    int32_t emfType = -1;
    /// Metafile objects made and not yet disposed of.
    int32_t liveMetafiles = 0;
};

/// Exported by the stand-in: the calls that it counted since it was loaded.
using GdiPlusCopyCallsOf = const GdiPlusCopyCalls* (*)();
