#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "base/Geometry.h"
#include "base/NestingGuard.h"
#include "platform/GdiPlus.h"

namespace MV_PDF_LIB::RichEdit {

struct IBitmap;

/// Bits of the flags of one drawing call.
enum DrawFlag : uint32_t {
    kDrawNoObjects = 0x4,  ///< the objects are not drawn
    kDrawSelection = 0x8,  ///< the selection is drawn
};

/// The state of one GDI+ drawing call.
class DrawState {
public:
    DrawState(const PDF::Matrix& matrix, uint32_t flags) : matrix(matrix), flags(flags) {}

    /// This call's own copy of the bitmap's pixels, made the first time it is asked for and kept until the state
    /// ends; null for a null bitmap or one without pixels.
    Gdiplus::Bitmap* GetBitmapCopy(IBitmap* bitmap);

    PDF::Matrix matrix;
    double opacity = 1.0;
    uint32_t flags;
    /// The drawings (forms, masks, pattern cells) being drawn, outermost first, and how many were entered in
    /// all: a drawing that contains itself stops, and so do drawings shared so as to explode.
    PDF::NestingStack drawings;
    size_t drawingsEntered = 0;

private:
    std::map<IBitmap*, std::unique_ptr<Gdiplus::Bitmap>> m_bitmapCopies;
};

/// Enters `drawing` (the whole object, as `dynamic_cast<const void*>` gives it) for the draw state while it lives;
/// false when it may not be drawn.
class DrawingEntry {
public:
    DrawingEntry(DrawState& state, const void* drawing);

    explicit operator bool() const { return m_allowed; }

private:
    PDF::NestingGuard m_nesting;
    bool m_allowed;
};

}  // namespace MV_PDF_LIB::RichEdit
