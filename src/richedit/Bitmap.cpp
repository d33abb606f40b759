/*
 * Keeps a picture as a PDF image, as GDI+ pixels or as both, and places it in page content. Pixels
 * are decoded from the PDF image when asked for; setting new pixels drops that image, and writing
 * to a document turns pixels into an image and frees them. A placed picture shares its bitmap and
 * optional brush with its clones by reference count. With a brush, the black pixels act as a
 * stencil, in writing as in drawing. The setters save the old state for undo before they change
 * it, and drawing uses copies held by the draw state.
 */
#include "richedit/Bitmap.h"

#include <cmath>
#include <cstring>
#include <map>
#include <span>
#include <string>

#include "base/Checked.h"
#include "content/Graphics.h"
#include "document/Document.h"
#include "objects/Dictionary.h"
#include "objects/Scalars.h"
#include "pages/Drawable.h"
#include "pages/Image.h"
#include "platform/GdiPlus.h"
#include "platform/LockedBits.h"
#include "richedit/DrawState.h"
#include "richedit/ImportCache.h"
#include "richedit/PathDrawing.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

// The copy keeps the pixel format. A failed clone comes back as null, which the setter and Clone
// turn into an out-of-memory error and CopyGdiplusBitmap passes on.
std::unique_ptr<Gdiplus::Bitmap> CopyOf(Gdiplus::Bitmap& bitmap) {
    const Gdiplus::Rect area(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    std::unique_ptr<Gdiplus::Bitmap> copy(bitmap.Clone(area, bitmap.GetPixelFormat()));
    if (copy && copy->GetLastStatus() != Gdiplus::Ok) copy.reset();
    // Not every GDI+ carries the resolution over, and the size in points comes from it.
    if (copy) copy->SetResolution(bitmap.GetHorizontalResolution(), bitmap.GetVerticalResolution());
    return copy;
}

std::unique_ptr<Gdiplus::Bitmap> Decode(PDF::CPDFImage& image) {
    const std::shared_ptr<const PDF::DOM::Tools::CBitmapData> pixels = image.GetPixelSource();
    if (!pixels || !pixels->HasPixels()) return nullptr;
    return pixels->CreateBitmap();
}

/// A brush paints the black pixels of a bitmap, whatever their alpha.
bool PaintedThrough(uint32_t argb) {
    // The mask drops the alpha byte: 0xFF000000 and 0x00000000 both count as painted, 0xFF000001
    // does not.
    return (argb & 0xFFFFFF) == 0;
}

/// The painted pixels of a stencil as rectangles of the unit square, the last row at the bottom.
std::unique_ptr<Gdiplus::GraphicsPath> StencilPath(Gdiplus::Bitmap& bitmap) {
    auto path = std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeAlternate);
    const UINT width = bitmap.GetWidth();
    const UINT height = bitmap.GetHeight();
    Gdiplus::BitmapData data{};
    const Gdiplus::Rect area(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    // A failed lock gives an empty path instead of null, because the caller dereferences the
    // result without a test.
    if (bitmap.LockBits(&area, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return path;
    for (UINT row = 0; row < height; ++row) {
        // Row 0 of the path is the bitmap's last row, since y grows upwards in the unit square.
        // The index is made signed before the multiplication because a bottom-up bitmap has a
        // negative stride.
        const auto* pixels = static_cast<const uint32_t*>(static_cast<const void*>(
            static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(height - 1 - row) * data.Stride));
        UINT x = 0;
        while (x < width) {
            if (!PaintedThrough(pixels[x])) {
                ++x;
                continue;
            }
            // A run of painted pixels becomes one rectangle. In a row of 8 with pixels 2 to 4
            // painted, start is 2 and x ends at 5, which gives a left edge of 0.25 and a width of
            // 0.375.
            const UINT start = x;
            while (x < width && PaintedThrough(pixels[x]))
                ++x;
            path->AddRectangle(Gdiplus::RectF(static_cast<float>(start) / static_cast<float>(width),
                                              static_cast<float>(row) / static_cast<float>(height),
                                              static_cast<float>(x - start) / static_cast<float>(width),
                                              1.0f / static_cast<float>(height)));
        }
    }
    bitmap.UnlockBits(&data);
    return path;
}

/// The painted pixels of a stencil in `argb`, the others transparent; null when no bitmap can be made.
std::unique_ptr<Gdiplus::Bitmap> ColouredStencil(Gdiplus::Bitmap& pixels, uint32_t argb) {
    const UINT width = pixels.GetWidth();
    const UINT height = pixels.GetHeight();
    auto stencil =
        std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width), static_cast<INT>(height), PixelFormat32bppARGB);
    if (stencil->GetLastStatus() != Gdiplus::Ok) return nullptr;
    const Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    const Win::LockedBits from(pixels, all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    const Win::LockedBits to(*stencil, all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
    if (!from || !to) return nullptr;
    for (UINT y = 0; y < height; ++y) {
        const std::span<uint8_t> source = from.Row(y);
        const std::span<uint8_t> target = to.Row(y);
        for (size_t x = 0; x + 3 < source.size(); x += 4) {
            // The bytes lie as blue, green, red, alpha. With argb 0x80FF0000 a painted pixel gets
            // that value and the others get 0x00FF0000.
            const uint32_t color = uint32_t{source[x + 2]} << 16 | uint32_t{source[x + 1]} << 8 | source[x];
            // Transparent pixels keep the colour, so that no sampling between them and painted ones darkens.
            const uint32_t painted = PaintedThrough(color) ? argb : argb & 0xFFFFFF;
            std::memcpy(&target[x], &painted, sizeof painted);
        }
    }
    return stencil;
}

}  // namespace

// Null fails the cast too, so a caller that accepts null tests for it first, as GetBitmapCopy
// does.
CBitmap* AsBitmap(IBitmap* bitmap) {
    auto* own = dynamic_cast<CBitmap*>(bitmap);
    if (!own) throw IExceptionBadHandle();
    return own;
}

Gdiplus::Bitmap* DrawState::GetBitmapCopy(IBitmap* bitmap) {
    if (!bitmap) return nullptr;
    // The entry exists before the copy is made, so a bitmap that yields no pixels is remembered as
    // null and not decoded again for this state.
    const auto [found, isNew] = m_bitmapCopies.try_emplace(bitmap);
    if (isNew) found->second.reset(AsBitmap(bitmap)->CopyGdiplusBitmap());
    return found->second.get();
}

// A bitmap without a PDF image starts with interpolation on. For a PDF image the dictionary
// decides, and a missing or non-boolean entry means off.
CBitmap::CBitmap(PDF::CPDFImage* image) : m_image(image) {
    const auto* flag = image ? PDF::As<PDF::CPDFBoolean>(image->GetDictionary().Get("Interpolate")) : nullptr;
    m_interpolate = image ? (flag && flag->GetValue()) : true;
}

CBitmap::~CBitmap() = default;

// The result stays owned by this object and is lost when SetGdiplusBitmap or GetImageObject
// replaces or frees the pixels. The PDF image is kept beside the decoded pixels.
Gdiplus::Bitmap* CBitmap::GetGdiplusBitmap() {
    if (!m_bitmap && m_image) m_bitmap = Decode(*m_image);
    return m_bitmap.get();
}

void CBitmap::SetGdiplusBitmap(Gdiplus::Bitmap* bitmap) {
    if (!bitmap) throw IExceptionBadPtr();
    // Copying comes first, so that a failure leaves pixels, image and undo stack as they were.
    std::unique_ptr<Gdiplus::Bitmap> copy = CopyOf(*bitmap);
    if (!copy) throw IExceptionOutOfMemory();
    if (IUndoStackEx* stack = Recording()) {
        // The old pixels move into the snapshot without a copy. The snapshot is released only
        // after the push has succeeded, because from then on the undo item owns it.
        auto snapshot = std::make_unique<PixelsSnapshot>(PixelsSnapshot{m_image, std::move(m_bitmap)});
        try {
            stack->PushObjectItem(this, kUndoObjectState, kUndoPixels, snapshot.get());
        } catch (...) {
            m_bitmap = std::move(snapshot->bitmap);  // a stack that cannot take the item leaves the pixels
            throw;
        }
        snapshot.release();
    }
    m_image = nullptr;
    m_bitmap = std::move(copy);
    SetModified(true);
}

// The caller owns the result. An image that is not decoded yet is decoded for the caller alone,
// without filling m_bitmap, so drawing does not keep a second set of pixels here.
Gdiplus::Bitmap* CBitmap::CopyGdiplusBitmap() {
    if (m_bitmap) return CopyOf(*m_bitmap).release();
    return m_image ? Decode(*m_image).release() : nullptr;
}

// Reading the size does not decode the image. A negative size in the PDF image counts as 0.
uint32_t CBitmap::GetWidth() {
    if (m_bitmap) return m_bitmap->GetWidth();
    return m_image ? static_cast<uint32_t>(std::max(m_image->GetWidth(), 0)) : 0;
}

uint32_t CBitmap::GetHeight() {
    if (m_bitmap) return m_bitmap->GetHeight();
    return m_image ? static_cast<uint32_t>(std::max(m_image->GetHeight(), 0)) : 0;
}

int32_t CBitmap::GetPixelFormat() {
    if (m_bitmap) return static_cast<int32_t>(m_bitmap->GetPixelFormat());
    if (!m_image) return 0;
    const std::shared_ptr<const PDF::DOM::Tools::CBitmapData> pixels = m_image->GetPixelSource();
    return pixels ? static_cast<int32_t>(pixels->GetFormat()) : 0;
}

// The undo payload is the old flag itself, 1 or null, so there is nothing to free. Turning the
// flag off removes the key, which the constructor reads back as off; without a PDF image, the flag
// is written when one is made.
void CBitmap::SetInterpolate(bool interpolate) {
    if (interpolate == m_interpolate) return;
    if (IUndoStackEx* stack = Recording())
        stack->PushObjectItem(this, kUndoObjectState, kUndoInterpolate, reinterpret_cast<void*>(m_interpolate ? 1 : 0));
    m_interpolate = interpolate;
    if (m_image) {
        if (interpolate)
            m_image->GetDictionary().SetBoolean("Interpolate", true);
        else
            m_image->GetDictionary().RemoveKey("Interpolate");
    }
    SetModified(true);
}

// Only pixels that do not belong to a PDF image have a size of their own; otherwise the outputs
// stay untouched. A width of 300 pixels at 150 dpi gives 144 points, and a resolution of 1 or less
// counts as 72 dpi.
bool CBitmap::GetSizeInPoints(float* width, float* height) {
    if (!width || !height) throw IExceptionBadPtr();
    if (m_image || !m_bitmap) return false;
    auto resolution = [](float dpi) { return dpi <= 1 ? 72.0f : dpi; };
    *width = static_cast<float>(m_bitmap->GetWidth()) * 72.0f / resolution(m_bitmap->GetHorizontalResolution());
    *height = static_cast<float>(m_bitmap->GetHeight()) * 72.0f / resolution(m_bitmap->GetVerticalResolution());
    return true;
}

IBaseObject* CBitmap::Clone() {
    return MakeOrRaise([this] {
        auto clone = std::make_unique<CBitmap>();
        clone->m_image = m_image;
        if (m_bitmap) {
            clone->m_bitmap = CopyOf(*m_bitmap);
            // MakeOrRaise turns this into IExceptionOutOfMemory, and the half-made clone is freed
            // on the way.
            if (!clone->m_bitmap) throw std::bad_alloc();
        }
        clone->m_interpolate = m_interpolate;
        CopyBaseTo(*clone);
        return static_cast<IBitmap*>(clone.release());
    });
}

// Takes the payload out of the item in both cases. With discard set, a pixel snapshot is freed and
// nothing is restored; otherwise image and pixels go back together, since they describe one state.
void CBitmap::ApplyUndo(CUndoItem* item, bool discard) {
    if (item->code == kUndoPixels) {
        std::unique_ptr<PixelsSnapshot> snapshot(static_cast<PixelsSnapshot*>(item->payload));
        item->payload = nullptr;
        if (discard || !snapshot) return;
        m_image = snapshot->image;
        m_bitmap = std::move(snapshot->bitmap);
    } else if (item->code == kUndoInterpolate) {
        const bool previous = item->payload != nullptr;
        item->payload = nullptr;
        if (discard) return;
        m_interpolate = previous;
        if (m_image) {
            if (previous)
                m_image->GetDictionary().SetBoolean("Interpolate", true);
            else
                m_image->GetDictionary().RemoveKey("Interpolate");
        }
    }
}

// Gives the image as an object of the wanted document: made from the pixels, copied from another
// document, or the present one. Null means that there is nothing to write, and the bitmap is then
// unchanged.
PDF::CPDFImage* CBitmap::GetImageObject(PDF::CPDFDocument& document) {
    if (!m_image) {
        // An image XObject without a size or samples is no image a reader can show.
        if (!m_bitmap) return nullptr;
        auto* image = document.New<PDF::CPDFImage>();
        image->SetBitmap(*m_bitmap);
        if (m_interpolate) image->GetDictionary().SetBoolean("Interpolate", true);
        m_image = image;
    } else if (&m_image->GetDocument() != &document) {
        auto* copy = PDF::As<PDF::CPDFImage>(CloneIntoDocument(m_image, document));
        if (!copy) return nullptr;
        m_image = copy;
    }
    // The image can be decoded again, so the pixels are freed. Pointers that GetGdiplusBitmap gave
    // earlier end here.
    m_bitmap.reset();
    return m_image;
}

bool CBitmap::IsStencil() const {
    return m_image && m_image->IsImageMask();
}

// Builds a separate image and leaves m_image alone, so one bitmap can be written both as a picture
// and as a stencil.
PDF::CPDFImage* CBitmap::MakeStencil(PDF::CPDFDocument& document) {
    Gdiplus::Bitmap* pixels = GetGdiplusBitmap();
    if (!pixels || pixels->GetWidth() == 0 || pixels->GetHeight() == 0) return nullptr;
    const UINT width = pixels->GetWidth();
    const UINT height = pixels->GetHeight();
    const Win::LockedBits bits(*pixels, Gdiplus::Rect(0, 0, static_cast<INT>(width), static_cast<INT>(height)),
                               Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    if (!bits) return nullptr;
    // A stencil paints where its samples are 0; its rows are whole bytes, the first row at the top.
    const size_t rowBytes = (size_t{width} + 7) / 8;
    // The samples start at 0, which is painted, so bits are set just for the unpainted pixels. A
    // width of 10 needs 2 bytes a row, and pixel 9 is bit 0x40 of the second byte. The checked
    // product keeps a huge size from wrapping to a small buffer.
    PDF::Bytes samples(PDF::CheckedMul(rowBytes, size_t{height}), 0);
    for (UINT y = 0; y < height; ++y) {
        const std::span<uint8_t> row = bits.Row(y);
        for (UINT x = 0; x < width; ++x) {
            const uint8_t* bgra = &row[size_t{x} * 4];
            const uint32_t argb = uint32_t{bgra[2]} << 16 | uint32_t{bgra[1]} << 8 | bgra[0];
            if (!PaintedThrough(argb)) samples[size_t{y} * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    // The document gets its new object after the lock has succeeded, so a failure adds nothing to
    // it.
    auto* stencil = document.New<PDF::CPDFImage>();
    PDF::CPDFDictionary& entries = stencil->GetDictionary();
    entries.SetNumber("Width", width);
    entries.SetNumber("Height", height);
    entries.SetBoolean("ImageMask", true);
    entries.SetNumber("BitsPerComponent", 1);
    if (m_interpolate) entries.SetBoolean("Interpolate", true);
    stencil->SetData(std::move(samples));
    return stencil;
}

void CBitmapImage::SetBitmap(IBitmap* bitmap) {
    if (!bitmap) throw IExceptionBadPtr();
    float width = 0;
    float height = 0;
    const bool sized = AsBitmap(bitmap)->GetSizeInPoints(&width, &height);
    // Setting the same bitmap again still counts as a change when its pixels now have another
    // size, so that the rectangle follows. A bitmap without a size of its own leaves the rectangle
    // alone.
    if (bitmap == m_bitmap.Get() && (!sized || (width == m_rect.width && height == m_rect.height))) return;
    SaveUndoState();
    m_bitmap.Reset(bitmap);
    if (sized) {
        m_rect.width = width;
        m_rect.height = height;
    }
    SetModified(true);
}

void CBitmapImage::SetOpacity(double opacity) {
    if (opacity == m_opacity) return;
    SaveUndoState();
    m_opacity = opacity;
    SetModified(true);
}

// Null takes the brush away, and the picture is painted in its own colours again.
void CBitmapImage::SetBrush(IBrush* brush) {
    if (brush == m_brush.Get()) return;
    SaveUndoState();
    m_brush.Reset(brush);
    SetModified(true);
}

void CBitmapImage::SetRect(const RectF* rect) {
    if (!rect) throw IExceptionBadPtr();
    if (rect->x == m_rect.x && rect->y == m_rect.y && rect->width == m_rect.width && rect->height == m_rect.height)
        return;
    SaveUndoState();
    m_rect = *rect;
    SetModified(true);
}

// The bitmap and the brush may be shared, so a change to either shows in every picture that holds
// it.
bool CBitmapImage::IsModifiedDeep() {
    return CContentObject::IsModifiedDeep() || (m_bitmap && m_bitmap.Get()->IsModifiedDeep()) ||
           (m_brush && m_brush.Get()->IsModifiedDeep());
}

IBaseObject* CBitmapImage::Clone() {
    return MakeOrRaise([this] {
        auto clone = std::make_unique<CBitmapImage>(m_record);
        clone->m_bitmap = m_bitmap;
        clone->m_rect = m_rect;
        clone->m_opacity = m_opacity;
        clone->m_brush = m_brush;
        return static_cast<IBitmapImage*>(FinishClone(std::move(clone)));
    });
}

// The rectangle at 0, 0 with size 1 by 1 is the unit square itself, for which PlacementMatrix is
// the identity.
bool CBitmapImage::HasTransform() {
    return !m_matrix.IsIdentity() || m_rect.x != 0 || m_rect.y != 0 || m_rect.width != 1 || m_rect.height != 1;
}

// Maps the unit square to the rectangle: with x 10, y 20, width 100 and height 50, the corner (1,
// 1) lands on (110, 70).
PDF::Matrix CBitmapImage::PlacementMatrix() {
    return {m_rect.width, 0, 0, m_rect.height, m_rect.x, m_rect.y};
}

// The snapshot holds its own references, so the old bitmap and brush outlive their replacement. A
// new field belongs here, in RestoreOwn and in Clone.
void CBitmapImage::FillOwn(BitmapImageSnapshot& snapshot) {
    snapshot.bitmap = m_bitmap;
    snapshot.rect = m_rect;
    snapshot.opacity = m_opacity;
    snapshot.brush = m_brush;
}

void CBitmapImage::RestoreOwn(BitmapImageSnapshot& snapshot) {
    m_bitmap = snapshot.bitmap;
    m_rect = snapshot.rect;
    m_opacity = snapshot.opacity;
    m_brush = snapshot.brush;
}

void CBitmapImage::WriteOwnContent(Writer& writer, WriterState& state) {
    IBitmap* bitmap = m_bitmap.Get();
    if (!bitmap) return;
    IBrush* brush = m_brush.Get();
    if (brush) AsBrushTools(brush)->Write(writer, state, false);
    // Read after the brush has been written, because that call works on the same state.
    WrittenState& top = state.Top();
    // A stencil is painted with its brush's opacity under the image's own, as it is drawn.
    const double opacity = brush ? brush->GetOpacity() * m_opacity : m_opacity;
    // A graphics state is written only when the alpha differs from the last one written. A brush
    // at 0.5 under an image at 0.5 gives 0.25.
    if (opacity != top.fillAlpha) {
        auto* dictionary = writer.Document()->New<PDF::CPDFDictionary>();
        dictionary->SetNumber("ca", opacity);
        dictionary->SetName("Type", "ExtGState");
        writer.Sink().SetExtGState(writer.Register(dictionary, PDF::ResourceCategory::ExtGState));
        top.fillAlpha = opacity;
    }
    // Pixels that a brush paints are written as the stencil that they are drawn as.
    CBitmap& source = *AsBitmap(bitmap);
    // A PDF image that is already a mask takes the brush's colour by itself and is written as it
    // is. The two maps keep the names of a bitmap's picture and stencil forms apart.
    const bool stencil = brush && !source.IsStencil();
    std::map<IBaseObject*, std::string>& written = stencil ? state.stencils : state.bitmaps;
    auto [entry, first] = written.try_emplace(bitmap);
    if (first) {
        PDF::CPDFImage* image =
            stencil ? source.MakeStencil(*writer.Document()) : source.GetImageObject(*writer.Document());
        if (!image) {
            // Without this, the next use of the bitmap would find the entry and paint an empty
            // name.
            written.erase(entry);
            return;
        }
        entry->second = writer.Register(image, PDF::ResourceCategory::XObject);
    }
    writer.Sink().PaintXObject(entry->second);
}

void CBitmapImage::DrawOwnContent(Gdiplus::Graphics& graphics, DrawState& state) {
    if (!m_bitmap) return;
    CBitmap* bitmap = AsBitmap(m_bitmap.Get());
    Gdiplus::Bitmap* pixels = state.GetBitmapCopy(bitmap);
    if (!pixels || pixels->GetWidth() == 0 || pixels->GetHeight() == 0) return;
    const UINT width = pixels->GetWidth();
    const UINT height = pixels->GetHeight();
    IBrush* brush = m_brush.Get();
    if (brush && brush->GetType() != kBrushSolid) {
        const std::unique_ptr<Gdiplus::GraphicsPath> path = StencilPath(*pixels);
        const double opacity = state.opacity;
        // The state is shared with the other content, so the image's opacity is multiplied in for
        // this fill and taken out again.
        state.opacity = opacity * m_opacity;
        FillPathWithBrush(*path, *brush, graphics, state);
        state.opacity = opacity;
        return;
    }
    const double opacity = m_opacity * state.opacity;
    // A solid brush paints the stencil as a picture in its colour: one rectangle for each run of painted
    // pixels would take minutes for a scanned page.
    std::unique_ptr<Gdiplus::Bitmap> stencil;
    if (brush) {
        const uint32_t rgb = static_cast<ISolidBrush*>(brush)->GetColor() & 0xFFFFFF;
        // The alpha byte holds all opacities: brush 0.5, image 0.5 and state 1 give 63.75, cut to
        // 63.
        stencil = ColouredStencil(*pixels, static_cast<uint8_t>(brush->GetOpacity() * opacity * 255) << 24 | rgb);
        if (!stencil) return;
        pixels = stencil.get();
    }
    const Win::SavedGraphicsState saved(graphics);
    // Smoothing would blur a picture of so few pixels. A picture of 33 by 32 keeps the current
    // mode, as does a small one with interpolation on.
    if (width == 1 || height == 1 || (width <= 32 && height <= 32 && !bitmap->GetInterpolate())) {
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        // Without half-pixel offsets, nearest-neighbour sampling takes each pixel from half a pixel too early.
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    }
    Gdiplus::Matrix world;
    graphics.GetTransform(&world);
    float m[6] = {};
    world.GetElements(m);
    // An unrotated picture whose pixels match device pixels is moved onto whole pixels, which
    // avoids resampling. For 100 by 50 pixels, scales 99.7 and -50.3 with offsets 10.4 and 200.6
    // become 100, -50, 10 and 201. Another page unit or scale would make these numbers something
    // other than pixels.
    if (graphics.GetPageUnit() == Gdiplus::UnitPixel && graphics.GetPageScale() == 1 && m[1] == 0 && m[2] == 0 &&
        std::lround(std::fabs(m[0])) == static_cast<long>(width) &&
        std::lround(std::fabs(m[3])) == static_cast<long>(height)) {
        const Gdiplus::Matrix aligned(std::round(m[0]), 0, 0, std::round(m[3]), std::round(m[4]), std::round(m[5]));
        graphics.SetTransform(&aligned);
    }
    // The unit square, the image's first row at its top.
    const Gdiplus::PointF corners[3] = {{0, 1}, {1, 1}, {0, 0}};
    Gdiplus::ImageAttributes attributes;
    // A coloured stencil already carries the opacity in its alpha, so scaling it here would apply
    // it twice.
    const bool translucent = !brush && opacity < 1;
    if (translucent) {
        Gdiplus::ColorMatrix scale = {{{1, 0, 0, 0, 0},
                                       {0, 1, 0, 0, 0},
                                       {0, 0, 1, 0, 0},
                                       {0, 0, 0, static_cast<Gdiplus::REAL>(opacity), 0},
                                       {0, 0, 0, 0, 1}}};
        attributes.SetColorMatrix(&scale);
    }
    graphics.DrawImage(pixels, corners, 3, 0, 0, static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height),
                       Gdiplus::UnitPixel, translucent ? &attributes : nullptr);
}

}  // namespace MV_PDF_LIB::RichEdit
