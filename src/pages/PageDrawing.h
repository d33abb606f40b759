#pragma once

#include <cstdint>
#include <memory>

namespace Gdiplus {
class Bitmap;
class Graphics;
class Rect;
}  // namespace Gdiplus

namespace PDFQUORVEL {
struct IDrawAnnotationCallback;
}

namespace PDF {

class CPDFPage;

namespace Content {
struct PixelSurface;
}

/// The bits of the drawing word that the page reads; the rest pass on to the renderer.
enum class PageDrawFlag : uint32_t {
    ClipToCropBox = 0x1,
    ForPrint = 0x2,
    WithoutContent = 0x4,
    Selections = 0x8,
    SignatureControls = 0x10,
};

/// Draws the page onto a Graphics that is already in the page's user space. `rotation` and `zoom` tell what the
/// caller applied, for the annotations; `callback` may be null. `surface`, when given, holds the pixels that the
/// Graphics draws on, which lets small text be filled straight into them.
void DrawPage(CPDFPage& page, Gdiplus::Graphics* graphics, uint32_t annotationMask, uint32_t flags, int rotation,
              double zoom, PDFQUORVEL::IDrawAnnotationCallback* callback, Content::PixelSurface* surface = nullptr);

/// Fits the crop box, turned by `rotation` degrees, into `rect` of the Graphics' device pixels and draws the page
/// clipped to it.
void DrawPageInRect(Gdiplus::Graphics* graphics, CPDFPage& page, const Gdiplus::Rect& rect, int rotation,
                    uint32_t annotationMask, Content::PixelSurface* surface = nullptr);

/// The page's /Thumb image, else a drawing of the page in the thumbnail size of its range that keeps its
/// proportions; null when neither can be had.
std::unique_ptr<Gdiplus::Bitmap> CreateThumbnail(CPDFPage& page);

}  // namespace PDF
