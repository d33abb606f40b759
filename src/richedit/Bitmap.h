#pragma once

#include <mvpdf/RichEditPaint.h>

#include <memory>

#include "richedit/ContentObject.h"

namespace PDF {
class CPDFDocument;
class CPDFImage;
}  // namespace PDF

namespace MV_PDF_LIB::RichEdit {

/// A picture that an image of a document, pixels of the host's, or both give.
class CBitmap final : public CBaseObject<IBitmapEx> {
public:
    CBitmap() = default;
    /// Linked to an image of a document, which is not owned.
    explicit CBitmap(PDF::CPDFImage* image);
    ~CBitmap() override;

    Gdiplus::Bitmap* GetGdiplusBitmap() override;
    void SetGdiplusBitmap(Gdiplus::Bitmap* bitmap) override;
    Gdiplus::Bitmap* CopyGdiplusBitmap() override;
    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    int32_t GetPixelFormat() override;
    bool GetInterpolate() override { return m_interpolate; }
    void SetInterpolate(bool interpolate) override;
    bool GetSizeInPoints(float* width, float* height) override;
    IBaseObject* Clone() override;
    void ApplyUndo(CUndoItem* item, bool discard) override;

    PDF::CPDFImage* GetImage() const { return m_image; }
    /// The image to write into `document`: the linked one, one copied from another document, or one made
    /// from the pixels; it becomes the link.
    PDF::CPDFImage* GetImageObject(PDF::CPDFDocument& document);
    /// Whether the linked image is a stencil mask, which a brush paints.
    bool IsStencil() const;
    /// A new stencil mask in `document` that paints where the pixels are black, as a brush draws them; null
    /// without pixels.
    PDF::CPDFImage* MakeStencil(PDF::CPDFDocument& document);

private:
    struct PixelsSnapshot {
        PDF::CPDFImage* image;
        std::unique_ptr<Gdiplus::Bitmap> bitmap;
    };
    enum UndoCode : int32_t { kUndoPixels = 0, kUndoInterpolate = 1 };

    PDF::CPDFImage* m_image = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    bool m_interpolate = true;
};

struct BitmapImageSnapshot : ContentSnapshot {
    Counted<IBitmap> bitmap;
    RectF rect{};
    double opacity = 1.0;
    Counted<IBrush> brush;
};

/// A bitmap placed in a rectangle, written as an image XObject and "Do".
class CBitmapImage final : public CContentObject<IBitmapImage, BitmapImageSnapshot> {
public:
    CBitmapImage() = default;
    explicit CBitmapImage(const GraphicsStateRecord& record) : CContentObject(record) {}

    IBitmap* GetBitmap() override { return m_bitmap.Get(); }
    void SetBitmap(IBitmap* bitmap) override;
    double GetOpacity() override { return m_opacity; }
    void SetOpacity(double opacity) override;
    IBrush* GetBrush() override { return m_brush.Get(); }
    void SetBrush(IBrush* brush) override;
    void SetRect(const RectF* rect) override;

    bool IsModifiedDeep() override;
    IBaseObject* Clone() override;

protected:
    ContentKind Kind() override { return kContentBitmapImage; }
    bool HasTransform() override;
    PDF::Matrix PlacementMatrix() override;
    PDF::Rect ContentBounds() override { return FromRectF(m_rect); }
    void WriteOwnContent(Writer& writer, WriterState& state) override;
    void DrawOwnContent(Gdiplus::Graphics& graphics, DrawState& state) override;
    void FillOwn(BitmapImageSnapshot& snapshot) override;
    void RestoreOwn(BitmapImageSnapshot& snapshot) override;

private:
    Counted<IBitmap> m_bitmap;
    RectF m_rect{0, 0, 1, 1};
    double m_opacity = 1.0;
    Counted<IBrush> m_brush;
};

/// The bitmap behind a host's handle; one that this library did not make raises IExceptionBadHandle.
CBitmap* AsBitmap(IBitmap* bitmap);

}  // namespace MV_PDF_LIB::RichEdit
