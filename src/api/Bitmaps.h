#pragma once

#include "platform/GdiPlus.h"

namespace MV_PDF_LIB {

/// A new HBITMAP of the bitmap's pixels, which the caller deletes; null for null or on failure. A bitmap with alpha,
/// in its pixels or its palette, becomes a top-down 32-bit DIB section, another 1-bit one keeps its two colours, and
/// any other is put on white.
HBITMAP CreateHBITMAPFromBitmap(Gdiplus::Bitmap* bitmap);
/// A new GDI+ bitmap of the HBITMAP's pixels, which the caller deletes; null on failure. 32-bit pixels keep alpha.
Gdiplus::Bitmap* CreateBitmapFromHBITMAP(HBITMAP bitmap);

}  // namespace MV_PDF_LIB
