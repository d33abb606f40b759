#pragma once

#include <mvpdf/RichEditText.h>

#include <algorithm>

#include "base/Geometry.h"
#include "base/Limits.h"
#include "base/NestingGuard.h"
#include "platform/GdiPlus.h"
#include "richedit/Collection.h"

namespace MV_PDF_LIB::RichEdit {

namespace detail {

template <class Visit>
bool WalkObjectsIn(IContentObjectCollection& objects, const PDF::Matrix& matrix, Visit& visit,
                   PDF::NestingStack& drawings) {
    for (uint32_t index = 0; index < objects.GetCount(); ++index) {
        IContentObject* object = objects.GetItem(index);
        Gdiplus::Matrix own;
        object->GetMatrix(&own);
        const PDF::Matrix placed = Win::FromGdiPlus(own) * matrix;
        if (!visit(*object, placed)) return false;
        if (auto* group = dynamic_cast<IGroup*>(object)) {
            if (!WalkObjectsIn(*group->GetObjects(), placed, visit, drawings)) return false;
        } else if (auto* image = dynamic_cast<IDrawingImage*>(object); image && image->GetDrawing()) {
            IDrawing& drawing = *image->GetDrawing();
            // A drawing that a host made to show itself is walked once.
            const PDF::NestingGuard nesting(drawings, &drawing, PDF::limits::kFormDepth);
            if (!nesting) continue;
            Gdiplus::Matrix inner;
            drawing.GetMatrix(&inner);
            if (!WalkObjectsIn(*drawing.GetObjects(), Win::FromGdiPlus(inner) * placed, visit, drawings)) return false;
        }
    }
    return true;
}

}  // namespace detail

/// Visits the objects of `objects` in drawing order, into groups and the drawings of drawing images, each
/// with its matrix applied before `matrix`. False from `visit` ends the walk; so does the return value.
template <class Visit>
bool WalkObjects(IContentObjectCollection& objects, const PDF::Matrix& matrix, Visit&& visit) {
    PDF::NestingStack drawings;
    return detail::WalkObjectsIn(objects, matrix, visit, drawings);
}

/// Calls `take` (block, first, end, matrix) for the characters from `start` to `end` (-1 for no end), counted
/// over the text blocks in drawing order.
template <class Take>
void WalkTextBlocks(IContentObjectCollection& objects, const PDF::Matrix& matrix, int32_t start, int32_t end,
                    Take&& take) {
    if (start < 0) start = 0;
    // An empty range stays empty: lowered block by block, its end could otherwise reach -1 and read as no end.
    if (end != -1 && end <= start) return;
    WalkObjects(objects, matrix, [&](IContentObject& object, const PDF::Matrix& placed) {
        auto* block = dynamic_cast<ITextEx*>(&object);
        if (!block) return true;
        const int32_t length = block->GetLength();
        if (start >= length) {
            start -= length;
            if (end != -1) end -= length;
            return true;
        }
        const int32_t last = end == -1 ? length : std::min(length, end);
        if (last > start) take(*block, start, last, placed);
        if (end != -1 && end <= length) return false;
        if (end != -1) end -= length;
        start = 0;
        return true;
    });
}

}  // namespace MV_PDF_LIB::RichEdit
