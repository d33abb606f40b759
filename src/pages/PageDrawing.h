#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Geometry.h"

namespace Gdiplus {
class Bitmap;
class Graphics;
class Rect;
}  // namespace Gdiplus

namespace PDFQUORVEL {
struct IAnnotation;
struct IDrawAnnotationCallback;
}  // namespace PDFQUORVEL

namespace PDF {

class CPDFPage;

namespace Content {
class DeviceTraitsScope;
struct PixelSurface;
}  // namespace Content

/// The bits of the drawing word that the page reads; the rest pass on to the renderer.
enum class PageDrawFlag : uint32_t {
    ClipToCropBox = 0x1,
    ForPrint = 0x2,
    WithoutContent = 0x4,
    Selections = 0x8,
    SignatureControls = 0x10,
};

/// Implemented beside the drawing callback by a caller that paints over part of a widget once the page is drawn, as
/// the viewer's editor of a focused text field fills the field's box: the widget's appearance is not drawn where it
/// would be covered, so that the long text of a field that is being edited is not filled in vain. Each pixel that
/// shows around the cover is drawn as it would be without it.
struct IWidgetCover {
    /// The rectangle of page space that the caller fills with opaque paint over `widget`; false where it fills none.
    virtual bool GetWidgetCover(PDFQUORVEL::IAnnotation* widget, Rect& cover) = 0;

protected:
    ~IWidgetCover() = default;
};

/// While it lives, a drawing of a page on this thread whose callback is `callback` asks `cover` what it covers of
/// each widget. The callback may come from a host, so the cover is told beside it rather than found by a cast of it.
class ScopedWidgetCover {
public:
    ScopedWidgetCover(PDFQUORVEL::IDrawAnnotationCallback* callback, IWidgetCover& cover);
    ~ScopedWidgetCover();
    ScopedWidgetCover(const ScopedWidgetCover&) = delete;
    ScopedWidgetCover& operator=(const ScopedWidgetCover&) = delete;

    /// The cover told for `callback` on this thread; null when none is.
    static IWidgetCover* For(const PDFQUORVEL::IDrawAnnotationCallback* callback);

private:
    PDFQUORVEL::IDrawAnnotationCallback* m_callback;
    IWidgetCover& m_cover;
    const ScopedWidgetCover* m_outer;
};

/// Draws the page onto a Graphics that is already in the page's user space. `rotation` and `zoom` tell what the
/// caller applied, for the annotations; `callback` may be null; a ScopedWidgetCover may be told for it. `surface`, when
/// given, holds the pixels that the Graphics draws on, which lets small text be filled straight into them.
void DrawPage(CPDFPage& page, Gdiplus::Graphics* graphics, uint32_t annotationMask, uint32_t flags, int rotation,
              double zoom, PDFQUORVEL::IDrawAnnotationCallback* callback, Content::PixelSurface* surface = nullptr);

/// Fits the crop box, turned by `rotation` degrees, into `rect` of the Graphics' device pixels and draws the page
/// clipped to it.
void DrawPageInRect(Gdiplus::Graphics* graphics, CPDFPage& page, const Gdiplus::Rect& rect, int rotation,
                    uint32_t annotationMask, Content::PixelSurface* surface = nullptr);

/// What thumbnails drawn one after another share: the pixels, the bitmap over them with its Graphics, and what the
/// Graphics' device context told of it. They are made again only when the size changes, so that a save that draws
/// the thumbnail of every page makes them once for each run of pages of one size rather than once for each page.
/// The device's answers are held as a scope of the thread that made the canvas, and such scopes nest: a canvas is
/// used on that thread alone, and is resized or destroyed only while no scope made after it is open.
class ThumbnailCanvas {
public:
    ThumbnailCanvas();
    ~ThumbnailCanvas();
    ThumbnailCanvas(const ThumbnailCanvas&) = delete;
    ThumbnailCanvas& operator=(const ThumbnailCanvas&) = delete;

    /// The page drawn into `width` by `height` pixels on white, as a bitmap of its own; null when it cannot be had.
    std::unique_ptr<Gdiplus::Bitmap> Draw(CPDFPage& page, int width, int height);

private:
    /// False when the pixels or the Graphics cannot be had for the size.
    bool Prepare(int width, int height);
    void Release();

    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
    std::unique_ptr<Content::DeviceTraitsScope> m_traits;
};

/// The page's /Thumb image, else a drawing of the page in the thumbnail size of its range that keeps its
/// proportions, on `canvas` when one is given; null when neither can be had.
std::unique_ptr<Gdiplus::Bitmap> CreateThumbnail(CPDFPage& page, ThumbnailCanvas* canvas = nullptr);

}  // namespace PDF
