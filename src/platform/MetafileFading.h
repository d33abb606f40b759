#pragma once

#include "platform/GdiPlus.h"

namespace Win {

/// Draws the metafile into `target`, in the graphics' world units, with the alpha of everything it draws multiplied
/// by `opacity` (0 to 1) through a colour matrix. Not every GDI+ applies image attributes when it plays a metafile
/// back: where a trial drawing, made once, finds that it does not, the metafile is drawn into pixels of its own over
/// the part of the device that the target covers, and those pixels are drawn faded.
void DrawMetafileFaded(Gdiplus::Graphics& graphics, Gdiplus::Metafile& metafile, const Gdiplus::RectF& target,
                       double opacity);

}  // namespace Win
