#include "pages/PageDrawing.h"

#include <mvpdf/engine/DrawableDocument.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <unordered_set>
#include <vector>

#include "base/Checked.h"
#include "base/ScopeExit.h"
#include "document/Document.h"
#include "document/forms/FieldEditing.h"
#include "dom/annotations/Annotation.h"
#include "dom/controls/Control.h"
#include "pages/Image.h"
#include "pages/Page.h"
#include "pages/StreamDrawable.h"
#include "platform/GdiPlus.h"
#include "render/DeviceTransform.h"
#include "render/EMFGraphics.h"
#include "render/RenderContext.h"
#include "render/RenderStream.h"
#include "render/bitmap/BlendModes.h"
#include "render/bitmap/CoverageMask.h"
#include "render/d2d/D2DPage.h"
#include "text/Selection.h"

namespace PDF {
namespace {

/// A pixel of a thumbnail's ARGB bitmap before the page is drawn on it.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

/// The innermost cover told on this thread.
thread_local const ScopedWidgetCover* t_innermostCover = nullptr;

bool HasFlag(uint32_t flags, PageDrawFlag flag) {
    return (flags & static_cast<uint32_t>(flag)) != 0;
}

Gdiplus::REAL ToReal(double value) {
    return static_cast<Gdiplus::REAL>(value);
}

using DOM::Annotations::AnnotationType;
using DOM::Annotations::CPDFAnnotation;

bool IsWidget(CPDFAnnotation& annotation) {
    return annotation.GetTypeCode() == static_cast<uint32_t>(AnnotationType::Widget);
}

/// Annotations are drawn as the page is shown or printed; a caller's callback decides for widgets instead.
bool ShouldDraw(CPDFAnnotation& annotation, uint32_t annotationMask, uint32_t flags,
                PDFQUORVEL::IDrawAnnotationCallback* callback) {
    if (annotation.IsDrawingSuppressed() || !(annotation.GetTypeCode() & annotationMask)) return false;
    if (callback && IsWidget(annotation)) return !callback->SkipAnnotation(&annotation.GetInterface());
    return HasFlag(flags, PageDrawFlag::ForPrint) ? annotation.IsPrintable() : annotation.IsVisible();
}

/// The device pixels that lie wholly inside `cover` under the graphics' transform, less one on every side, so that
/// an opaque fill of `cover` paints every one of them however its edges fall; empty where the transform turns the
/// page by other than quarter turns.
Gdiplus::Rect CoveredPixels(Gdiplus::Graphics& graphics, const Rect& cover) {
    const Matrix toDevice = Content::GetDeviceTransform(graphics);
    const bool upright = (toDevice.b == 0 && toDevice.c == 0) || (toDevice.a == 0 && toDevice.d == 0);
    if (!upright) return {};
    const Rect device = toDevice.Apply(cover);
    constexpr double kMargin = 1;
    const double left = std::ceil(device.left) + kMargin;
    const double right = std::floor(device.right) - kMargin;
    const double top = std::ceil(device.bottom) + kMargin;
    const double bottom = std::floor(device.top) - kMargin;
    constexpr double kLargest = 1 << 24;
    if (!(left < right && top < bottom) || std::abs(left) > kLargest || std::abs(right) > kLargest ||
        std::abs(top) > kLargest || std::abs(bottom) > kLargest)
        return {};
    return {static_cast<INT>(left), static_cast<INT>(top), static_cast<INT>(right - left),
            static_cast<INT>(bottom - top)};
}

/// Draws the widget in the bands of the visible clip above, below, left and right of `hole` (device pixels), one
/// after the other: each pixel outside the hole lies in one band and is painted as one drawing would paint it, and
/// the glyphs inside the hole fall outside each band's clip, which passes them over.
void DrawAroundHole(CPDFAnnotation& annotation, Gdiplus::Graphics& graphics, CPDFPage& page, double zoom, int rotation,
                    const Gdiplus::Rect& hole) {
    // A pixel beyond the visible clip on every side, whichever way its bounds were rounded.
    Gdiplus::Rect visible = Content::GetDeviceClipBounds(graphics);
    visible.Inflate(1, 1);
    const INT left = visible.X;
    const INT top = visible.Y;
    const INT right = visible.GetRight();
    const INT bottom = visible.GetBottom();
    const Gdiplus::Rect bands[] = {
        {left, top, right - left, hole.Y - top},
        {left, hole.GetBottom(), right - left, bottom - hole.GetBottom()},
        {left, hole.Y, hole.X - left, hole.Height},
        {hole.GetRight(), hole.Y, right - hole.GetRight(), hole.Height},
    };
    for (const Gdiplus::Rect& band : bands) {
        if (band.Width <= 0 || band.Height <= 0) continue;
        const Win::SavedGraphicsState saved(graphics);
        // The clip is kept in device pixels: the band is given in them, and the drawing's transform comes back.
        Gdiplus::Matrix world;
        graphics.GetTransform(&world);
        const Gdiplus::Unit unit = graphics.GetPageUnit();
        const Gdiplus::REAL scale = graphics.GetPageScale();
        graphics.ResetTransform();
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        graphics.SetPageScale(1);
        graphics.IntersectClip(band);
        graphics.SetPageUnit(unit);
        graphics.SetPageScale(scale);
        graphics.SetTransform(&world);
        CPDFAnnotation::DrawAnnotation(annotation, &graphics, &page, zoom, rotation);
    }
}

/// A widget without an appearance gets one from its control first, and its control then draws over it.
void DrawAnnotations(CPDFPage& page, Gdiplus::Graphics& graphics, uint32_t annotationMask, uint32_t flags, int rotation,
                     double zoom, PDFQUORVEL::IDrawAnnotationCallback* callback) {
    const CPDFArray* annotations = page.GetArray("Annots");
    if (!annotations) return;
    IWidgetCover* const cover = ScopedWidgetCover::For(callback);
    for (CPDFObject* element : *annotations) {
        CPDFAnnotation* annotation = ResolveAs<CPDFAnnotation>(element);
        if (!annotation || !ShouldDraw(*annotation, annotationMask, flags, callback)) continue;
        const Win::SavedGraphicsState saved(graphics);
        // An appearance made now may move the rectangle: a file's rectangle can be far from the marks it frames.
        if (!annotation->GetAppearanceStream()) annotation->UpdateAppearance();
        // What the caller covers of the widget, where the page's clip to its crop box does not cut the cover.
        Rect covered;
        const bool hasCover =
            cover && IsWidget(*annotation) && cover->GetWidgetCover(&annotation->GetInterface(), covered);
        const Gdiplus::Rect hole =
            hasCover ? CoveredPixels(graphics, covered.Intersected(page.GetVisibleBox())) : Gdiplus::Rect();
        if (hole.Width > 0 && hole.Height > 0) {
            DrawAroundHole(*annotation, graphics, page, zoom, rotation, hole);
        } else {
            CPDFAnnotation::DrawAnnotation(*annotation, &graphics, &page, zoom, rotation);
        }
        if (IsWidget(*annotation))
            DOM::Controls::DrawControlOverlay(*annotation, graphics, HasFlag(flags, PageDrawFlag::SignatureControls));
        if (callback && IsWidget(*annotation)) callback->AfterDrawAnnotation(&graphics, &annotation->GetInterface());
    }
}

/// As the renderer reads /BM: a name, or the first name of an array.
bool BlendsSeparably(const CPDFDictionary& state) {
    if (const CPDFName* const name = state.GetName("BM")) return Content::FindSeparableBlend(name->GetValue());
    const CPDFArray* const modes = state.GetArray("BM");
    for (size_t i = 0; modes && i < modes->GetCount(); ++i) {
        if (const CPDFName* const name = modes->GetName(i)) return Content::FindSeparableBlend(name->GetValue());
    }
    return false;
}

bool StatesBlend(const CPDFDictionary* resources) {
    const CPDFDictionary* const states = resources ? resources->GetDictionary("ExtGState") : nullptr;
    if (!states) return false;
    for (const auto& [name, value] : *states) {
        const CPDFDictionary* const state = ResolveAs<CPDFDictionary>(value);
        if (state && BlendsSeparably(*state)) return true;
    }
    return false;
}

/// Whether the resources, or those of the forms that they name however deep, hold a graphics state with a blend mode
/// that mixes the paint with the backdrop. `seen` holds the forms already looked into, so that each is read once and
/// forms that draw one another end.
bool ResourcesBlend(const CPDFDictionary* resources, std::unordered_set<const CPDFStream*>& seen) {
    if (StatesBlend(resources)) return true;
    const CPDFDictionary* const xobjects = resources ? resources->GetDictionary("XObject") : nullptr;
    if (!xobjects) return false;
    for (const auto& [name, value] : *xobjects) {
        const CPDFStream* const form = ResolveAs<CPDFStream>(value);
        if (!form || form->GetDictionary().GetNameOr("Subtype") != "Form" || !seen.insert(form).second) continue;
        if (ResourcesBlend(form->GetDictionary().GetDictionary("Resources"), seen)) return true;
    }
    return false;
}

bool ResourcesBlend(const CPDFDictionary* resources) {
    std::unordered_set<const CPDFStream*> seen;
    return ResourcesBlend(resources, seen);
}

/// Whether the page or its annotations blend with what lies under them: text markup is multiplied with the page,
/// also when its appearance is made as it is drawn.
bool PageBlends(CPDFPage& page, uint32_t annotationMask) {
    if (ResourcesBlend(page.GetResources(false))) return true;
    const CPDFArray* const annotations = annotationMask ? page.GetArray("Annots") : nullptr;
    if (!annotations) return false;
    for (CPDFObject* element : *annotations) {
        const CPDFAnnotation* const annotation = ResolveAs<CPDFAnnotation>(element);
        if (!annotation || !(annotation->GetTypeCode() & annotationMask)) continue;
        const CPDFStream* const appearance = annotation->GetAppearanceStream();
        if (!appearance) {
            if (DOM::Annotations::IsTextMarkup(annotation->GetAnnotationType())) return true;
        } else if (ResourcesBlend(appearance->GetDictionary().GetDictionary("Resources"))) {
            return true;
        }
    }
    return false;
}

/// Draws the page on pixels of its own, which its blend modes can read, and lays them over the graphics; false,
/// with nothing drawn, where they cannot be had.
bool DrawOnOwnPixels(CPDFPage& page, Gdiplus::Graphics& graphics, uint32_t annotationMask, uint32_t flags, int rotation,
                     double zoom, PDFQUORVEL::IDrawAnnotationCallback* callback) {
    Gdiplus::Rect bounds;
    {
        const Win::SavedGraphicsState saved(graphics);
        if (HasFlag(flags, PageDrawFlag::ClipToCropBox)) graphics.IntersectClip(Win::ToGdiPlus(page.GetVisibleBox()));
        bounds = Content::GetDeviceClipBounds(graphics);
    }
    if (bounds.Width <= 0 || bounds.Height <= 0) return true;
    const auto width = static_cast<size_t>(bounds.Width);
    const auto height = static_cast<size_t>(bounds.Height);
    if (width > limits::kBlendedPagePixels / height) return false;
    std::vector<uint32_t> pixels;
    try {
        pixels.assign(width * height, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    Gdiplus::Bitmap layer(bounds.Width, bounds.Height, bounds.Width * static_cast<INT>(sizeof(uint32_t)),
                          PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
    if (layer.GetLastStatus() != Gdiplus::Ok) return false;
    Content::PixelSurface surface{pixels.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), width};
    {
        const std::unique_ptr<Gdiplus::Graphics> drawing =
            Content::CreateMatchingGraphics(layer, graphics, {bounds.X, bounds.Y});
        DrawPage(page, drawing.get(), annotationMask, flags, rotation, zoom, callback, &surface);
        drawing->Flush(Gdiplus::FlushIntentionSync);
    }
    // Laid over what the host drew, whatever the host's compositing: the pixels that the page left are transparent.
    const Win::SavedGraphicsState saved(graphics);
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    Content::DrawAtDevicePixels(graphics, layer, bounds);
    return true;
}

/// Fills the quadrilaterals of the page's named selections in their colours, in the order of their names.
void DrawSelections(const CPDFPage& page, Gdiplus::Graphics& graphics) {
    for (const auto& [name, selection] : page.GetSelections()) {
        const uint32_t count = selection->GetQuadCount();
        if (count == 0) continue;
        const Gdiplus::SolidBrush brush(Gdiplus::Color(selection->GetArgb()));
        for (uint32_t i = 0; i < count; ++i) {
            MV_PDF_LIB::PDF_Quad quad{};
            selection->GetQuad(i, &quad);
            Gdiplus::PointF corners[4];
            for (size_t corner = 0; corner < 4; ++corner)
                corners[corner] = {ToReal(quad.points[corner].x), ToReal(quad.points[corner].y)};
            graphics.FillPolygon(&brush, corners, 4, Gdiplus::FillModeAlternate);
        }
    }
}

/// A bitmap of its own with the surface's pixels.
std::unique_ptr<Gdiplus::Bitmap> CopyPixels(const Content::PixelSurface& surface) {
    const auto width = static_cast<INT>(surface.width);
    const auto height = static_cast<INT>(surface.height);
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (bitmap->GetLastStatus() != Gdiplus::Ok ||
        bitmap->LockBits(&whole, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
        return nullptr;
    }
    for (uint32_t y = 0; y < surface.height; ++y) {
        std::memcpy(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    surface.pixels + y * surface.stride, surface.width * sizeof(uint32_t));
    }
    return bitmap->UnlockBits(&data) == Gdiplus::Ok ? std::move(bitmap) : nullptr;
}

}  // namespace

ScopedWidgetCover::ScopedWidgetCover(PDFQUORVEL::IDrawAnnotationCallback* callback, IWidgetCover& cover)
    : m_callback(callback), m_cover(cover), m_outer(t_innermostCover) {
    t_innermostCover = this;
}

ScopedWidgetCover::~ScopedWidgetCover() {
    t_innermostCover = m_outer;
}

IWidgetCover* ScopedWidgetCover::For(const PDFQUORVEL::IDrawAnnotationCallback* callback) {
    if (!callback) return nullptr;
    for (const ScopedWidgetCover* told = t_innermostCover; told; told = told->m_outer)
        if (told->m_callback == callback) return &told->m_cover;
    return nullptr;
}

void DrawPage(CPDFPage& page, Gdiplus::Graphics* graphics, uint32_t annotationMask, uint32_t flags, int rotation,
              double zoom, PDFQUORVEL::IDrawAnnotationCallback* callback, Content::PixelSurface* surface) {
    UpdateFormControls(page);
    const bool content = !HasFlag(flags, PageDrawFlag::WithoutContent);
    if (content) page.LoadContent();
    if (!graphics || !page.GetContent()) return;
    Content::DeviceTraitsScope traits(*graphics);
    // Blend modes read the pixels under their paint, which a graphics over a bitmap of 32 bits may not show. Without
    // its content the page is drawn over what the caller kept of it, which a layer of its own would not see; and a
    // metafile or printer would get a picture of the page in place of its paths.
    if (!surface && !HasFlag(flags, PageDrawFlag::ForPrint) && content &&
        !Has(static_cast<Content::RenderOption>(flags), Content::RenderOption::Direct2D) &&
        PageBlends(page, annotationMask) && Content::HidesBitmapPixels(*graphics) &&
        DrawOnOwnPixels(page, *graphics, annotationMask, flags, rotation, zoom, callback)) {
        return;
    }
    const Win::SavedGraphicsState outer(*graphics);
    if (HasFlag(flags, PageDrawFlag::ClipToCropBox)) graphics->IntersectClip(Win::ToGdiPlus(page.GetVisibleBox()));
    if (content) {
        const Win::SavedGraphicsState inner(*graphics);
        Content::RenderContext context;
        if (surface) {
            context.surface = surface;
            context.surfaceGraphics = graphics;
        }
        const auto options = static_cast<Content::RenderOption>(flags);
        CPDFDictionary* const resources = page.GetResources(false);
        const bool direct2D = Has(options, Content::RenderOption::Direct2D) && resources &&
                              Content::DrawWithDirect2D(*graphics, *page.GetContent(), *resources, page.GetVisibleBox(),
                                                        options, context);
        if (!direct2D) Content::RenderContent(*graphics, *page.GetContent(), resources, options, nullptr, &context);
    }
    if (HasFlag(flags, PageDrawFlag::Selections)) DrawSelections(page, *graphics);
    if (annotationMask == 0) return;
    // Each annotation is drawn with a renderer of its own, which finds the pixels through the binding.
    std::optional<Content::SurfaceBinding> binding;
    if (surface) binding.emplace(*graphics, *surface);
    DrawAnnotations(page, *graphics, annotationMask, flags, rotation, zoom, callback);
}

void DrawPageInRect(Gdiplus::Graphics* graphics, CPDFPage& page, const Gdiplus::Rect& rect, int rotation,
                    uint32_t annotationMask, Content::PixelSurface* surface) {
    if (!graphics) return;
    const Rect box = page.GetBox("CropBox", rotation);
    const double dpiX = graphics->GetDpiX();
    const double dpiY = graphics->GetDpiY();
    const double width = box.Width();
    const double height = box.Height();
    if (!(width > 0) || !(height > 0) || !(dpiX > 0) || !(dpiY > 0)) return;

    const Win::SavedGraphicsState saved(*graphics);
    graphics->SetPageUnit(Gdiplus::UnitPoint);
    // Each step is applied before those already in place.
    Gdiplus::Matrix transform;
    transform.Translate(ToReal(rect.X * 72 / dpiX), ToReal(rect.Y * 72 / dpiY));
    transform.Scale(ToReal(rect.Width * 72 / dpiX / width), ToReal(rect.Height * 72 / dpiY / height));
    transform.Rotate(ToReal(rotation));
    switch (rotation) {
        case 0:
            transform.Scale(1, -1);
            transform.Translate(0, ToReal(-height));
            break;
        case 90:
            transform.Translate(0, ToReal(-width));
            transform.Scale(1, -1);
            transform.Translate(0, ToReal(-width));
            break;
        case 180:
            transform.Translate(ToReal(-width), ToReal(-height));
            transform.Scale(1, -1);
            transform.Translate(0, ToReal(-height));
            break;
        case 270:
            transform.Translate(ToReal(-height), 0);
            transform.Scale(1, -1);
            transform.Translate(0, ToReal(-width));
            break;
        default: break;
    }
    const Rect unrotated = page.GetVisibleBox();
    transform.Translate(ToReal(-unrotated.left), ToReal(-unrotated.bottom));
    graphics->MultiplyTransform(&transform, Gdiplus::MatrixOrderPrepend);
    DrawPage(page, graphics, annotationMask, static_cast<uint32_t>(PageDrawFlag::ClipToCropBox), rotation, 1.0, nullptr,
             surface);
}

ThumbnailCanvas::ThumbnailCanvas() = default;

ThumbnailCanvas::~ThumbnailCanvas() {
    Release();
}

void ThumbnailCanvas::Release() {
    // The scope refers to the Graphics, and the Graphics to the bitmap over the pixels.
    m_traits.reset();
    m_graphics.reset();
    m_bitmap.reset();
    m_width = 0;
    m_height = 0;
}

bool ThumbnailCanvas::Prepare(int width, int height) {
    if (m_graphics && width == m_width && height == m_height) return true;
    Release();
    // The page is drawn on pixels of our own, so that the renderer can also fill into them, and then copied. A size
    // that they cannot be had for gives no thumbnail, as a bitmap that GDI+ cannot make would.
    if (width > std::numeric_limits<INT>::max() / static_cast<INT>(sizeof(uint32_t))) return false;
    try {
        m_pixels.resize(CheckedMul(static_cast<size_t>(width), static_cast<size_t>(height)));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const DataError&) {
        return false;
    }
    m_bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, width * static_cast<INT>(sizeof(uint32_t)),
                                                 PixelFormat32bppARGB, reinterpret_cast<BYTE*>(m_pixels.data()));
    if (m_bitmap->GetLastStatus() != Gdiplus::Ok) return false;
    m_graphics = std::make_unique<Gdiplus::Graphics>(m_bitmap.get());
    if (m_graphics->GetLastStatus() != Gdiplus::Ok) {
        m_graphics.reset();
        return false;
    }
    m_graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    m_graphics->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    m_graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    m_graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    m_traits = std::make_unique<Content::DeviceTraitsScope>(*m_graphics);
    m_width = width;
    m_height = height;
    return true;
}

std::unique_ptr<Gdiplus::Bitmap> ThumbnailCanvas::Draw(CPDFPage& page, int width, int height) {
    if (!Prepare(width, height)) return nullptr;
    Content::PixelSurface surface{m_pixels.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                  static_cast<size_t>(width)};
    // A save draws the thumbnail of every page, and would otherwise keep the operators of the whole document: of
    // its pages, and of the forms, appearances, patterns and glyph procedures that they draw.
    CPDFDocument& document = *page.GetDocument();
    const ReadContentScope readStreams(document);
    const bool keepContent = page.HasContentObject();
    const ScopeExit dropContent([&] {
        if (!keepContent) page.DropReadContent();
    });
    // Each drawing leaves the Graphics in the state it found it in: DrawPageInRect saves and restores it. The
    // pixels are made white where they lie, which is what clearing through the Graphics gives, at a fraction of
    // its cost.
    std::ranges::fill(m_pixels, kOpaqueWhite);
    DrawPageInRect(m_graphics.get(), page, {0, 0, width, height}, page.GetRotate(), 0, &surface);
    m_graphics->Flush(Gdiplus::FlushIntentionSync);
    return CopyPixels(surface);
}

std::unique_ptr<Gdiplus::Bitmap> CreateThumbnail(CPDFPage& page, ThumbnailCanvas* canvas) {
    if (CPDFImage* const stored = As<CPDFImage>(page.Get("Thumb"))) {
        const std::shared_ptr<const DOM::Tools::CBitmapData> pixels = stored->GetPixelSource();
        if (std::unique_ptr<Gdiplus::Bitmap> bitmap = pixels ? pixels->CreateBitmap() : nullptr) return bitmap;
    }
    CPDFDocument& document = *page.GetDocument();
    const int index = page.GetIndex();
    ThumbnailSettings settings;
    if (index >= 0) settings = document.GetThumbnailSettingsForPage(static_cast<size_t>(index));
    int width = settings.width;
    int height = settings.height;
    if (width <= 0 || height <= 0) return nullptr;
    const Rect box = page.GetRotatedBox("CropBox");
    if (!(box.Width() > 0) || !(box.Height() > 0)) return nullptr;

    const auto kx = static_cast<float>(width / box.Width());
    const auto ky = static_cast<float>(height / box.Height());
    if (ky > kx) {
        height = std::min(height, static_cast<int>(box.Height() * kx + 0.5));
    } else {
        width = std::min(width, static_cast<int>(box.Width() * ky + 0.5));
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (canvas) return canvas->Draw(page, width, height);
    ThumbnailCanvas own;
    return own.Draw(page, width, height);
}

void CPDFPage::BitmapDeleter::operator()(Gdiplus::Bitmap* bitmap) const {
    delete bitmap;
}

Gdiplus::Bitmap* CPDFPage::GetThumbnail(bool refresh, ThumbnailCanvas* canvas) {
    if (refresh) {
        m_thumbnail.reset();
        RemoveKey("Thumb");
    }
    if (!m_thumbnail) m_thumbnail.reset(CreateThumbnail(*this, canvas).release());
    return m_thumbnail.get();
}

}  // namespace PDF
