#pragma once

#include <mvpdf/Drawing.h>
#include <mvpdf/viewer/Layout.h>
#include <mvpdf/viewer/Preferences.h>

#include <cstdint>
#include <string>

#include "dom/actions/Destination.h"

namespace PDF::DOM::Annotations {
class CPDFAnnotation;
}

namespace MV_PDF_LIB::QuickViewer {

/// Two zooms closer than this are the same zoom everywhere in the viewer.
inline constexpr double kZoomTolerance = 0.0001;
inline constexpr double kSmallestZoom = 0.001;
inline constexpr double kLargestZoom = 20;

/// Zooms above the smallest are capped at the largest; anything else, NaN included, is the smallest.
inline double ClampZoom(double zoom) {
    return zoom > kSmallestZoom ? (zoom < kLargestZoom ? zoom : kLargestZoom) : kSmallestZoom;
}

/// Whether a popup note mode draws open notes and lets them be found.
inline bool ShowsOpenPopups(int mode) {
    return mode == kPopupNotesReadOnly || mode == kPopupNotesEditable;
}

inline bool SameZoom(double a, double b) {
    return (a > b ? a - b : b - a) < kZoomTolerance;
}

/// Triggers and event type bits that the viewer fires.
enum EventType : uint32_t {
    kEventMouseUp = 0x1,
    kEventMouseDown = 0x2,
    kEventEnter = 0x4,
    kEventExit = 0x8,
    kEventFocus = 0x10,
    kEventBlur = 0x20,
    kEventPageOpen = 0x400,
    kEventPageClose = 0x800,
    kEventDocumentOpen = 0x1000,
    kEventDocumentClose = 0x2000,
    kEventWillPrint = 0x10000,
    kEventDidPrint = 0x20000,
};

/// What the document manager's focus holds.
enum class Focus : int {
    None = 0,
    Text = 1,
    Picture = 2,
    FindResult = 3,
    Annotation = 4,
};

/// Bits of the annotation mask and the drawing word that belong to the viewer.
inline constexpr uint32_t kMaskSelections = 0x80000000;
inline constexpr uint32_t kMaskFocusedControl = 0x40000000;
inline constexpr uint32_t kDrawFocusedControl = 0x80000000;
/// Annotations that show a note cursor and open their popup on a double click.
inline constexpr uint32_t kNoteAnnotations = 0x61FFE66;

/// The size and turn of a page as the document gives them.
struct PageGeometry {
    double width = 0;
    double height = 0;
    double userUnit = 1;
    int rotation = 0;
};

/// What the mouse found on a page.
struct HitRecord {
    uint32_t type = 0;
    /// The URI of a link that leads to no page.
    std::wstring uri;
    /// Where a link leads, in page space; page kNoPage for nowhere.
    ViewDestination destination{kNoPage, 0, 0, 0, 0, 0, 0};
    /// The coordinates of that destination that the document left null.
    PDF::DOM::Actions::NullCoordinates nulls;
    PDF::DOM::Annotations::CPDFAnnotation* annotation = nullptr;
};

/// Pixels of a size that is meant to be whole: the truncation forgives the last bits of a product, so that 0.57 times
/// 200 makes 114.
inline int TruncatePixels(double value) {
    constexpr double kRoundingSlack = 1e-7;
    return static_cast<int>(value + kRoundingSlack);
}

/// (degrees modulo 360), into 0 to 359.
inline int NormalizeDegrees(int degrees) {
    const int turned = degrees % 360;
    return turned < 0 ? turned + 360 : turned;
}

inline bool IsQuarterTurn(int degrees) {
    const int turned = NormalizeDegrees(degrees);
    return turned == 90 || turned == 270;
}

/// A colour reference, 0x00BBGGRR, as opaque ARGB.
inline uint32_t OpaqueArgb(uint32_t colorRef) {
    return 0xFF000000 | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

/// An ARGB value as a colour reference, 0x00BBGGRR; the alpha is dropped.
inline uint32_t ColorRefOf(uint32_t argb) {
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

struct ILayoutPreferences;
/// The drawing flags of pages on the screen: Direct2D when asked for, and the screen's text unless text rendering
/// is 10.
uint32_t ScreenFlags(ILayoutPreferences& preferences);

}  // namespace MV_PDF_LIB::QuickViewer
