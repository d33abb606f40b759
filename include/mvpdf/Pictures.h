#pragma once

#include <mvpdf/Geometry.h>
#include <stdint.h>

struct HBITMAP__;

namespace Gdiplus {
class Bitmap;
}

namespace MV_PDF_LIB {

struct IImageItem;

/// An image placed on a page. Rectangles and quadrilaterals are measured from the top-left corner of the page's
/// visible box. A picture that a form XObject places can be read but neither moved nor removed: the form may be
/// shown elsewhere too, so those raise IExceptionInvalidUse.
struct IPicture {
    /// The image that the picture places; it belongs to the document's images.
    virtual IImageItem* GetImage() = 0;
    /// The upright rectangle around the placed image.
    virtual void GetRect(PDF_Rect* rect) = 0;
    /// Places the image in `rect`.
    virtual void SetRect(PDF_Rect rect) = 0;
    /// The corners of the placed image, which may be turned. Null raises IExceptionBadPtr.
    virtual void GetQuad(PDF_Quad* quad) = 0;

protected:
    ~IPicture() = default;
};

/// The pictures of a page as they were when the list was first asked for, with those added through it. An index
/// not below the count raises IExceptionOutOfRange.
struct IPictures {
    /// The number of pictures.
    virtual uint32_t GetCount() = 0;
    /// Places the bitmap at the page's top-left corner, at the size that its resolution gives, above the content;
    /// returns the new picture's index. Null raises IExceptionBadPtr.
    virtual uint32_t AddPicture(Gdiplus::Bitmap* bitmap) = 0;
    /// The same for an HBITMAP; null raises IExceptionBadHandle.
    virtual uint32_t AddPictureFromHBITMAP(HBITMAP__* bitmap) = 0;
    /// The picture at `index`; it belongs to the list.
    virtual IPicture* GetPicture(uint32_t index) = 0;
    /// A picture that is not in the list raises IExceptionBadPtr.
    virtual uint32_t IndexOf(IPicture* picture) = 0;
    /// Takes the picture off the page.
    virtual void RemovePicture(uint32_t index) = 0;

protected:
    ~IPictures() = default;
};

}  // namespace MV_PDF_LIB
