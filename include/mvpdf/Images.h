#pragma once

#include <stdint.h>

struct HBITMAP__;

namespace Gdiplus {
class Bitmap;
}

namespace MV_PDF_LIB {

/// What PDF_ImageCompression::method holds.
enum ImageMethod : int32_t {
    /// As a default: each image keeps its own.
    kImageUnspecified = 0,
    kImageUncompressed = 1,
    kImageRunLength = 2,
    kImageFlate = 3,
    kImageJpeg = 5,
};

/// What PDF_ImageCompression::colorModel holds.
enum ImageColorModel : int32_t {
    kImageKeepColors = 0,
    kImageCMYK = 0x10000,
};

/// How an image is stored when the document is saved.
struct PDF_ImageCompression {
    /// An ImageMethod.
    int32_t method;
    /// An ImageColorModel.
    int32_t colorModel;
    /// Of JPEG, up to 100.
    int32_t quality;
};

/// One image of a document. Bitmaps and HBITMAPs returned are new, and the caller deletes them.
struct IImageItem {
    /// Null when the image cannot be decoded.
    virtual HBITMAP__* GetHBITMAP() = 0;
    /// Replaces the image's pixels. Null raises IExceptionBadHandle; a bitmap that cannot be read changes nothing.
    virtual void SetHBITMAP(HBITMAP__* bitmap) = 0;
    /// As GetHBITMAP, as a GDI+ bitmap.
    virtual Gdiplus::Bitmap* GetBitmap() = 0;
    /// Null raises IExceptionBadPtr.
    virtual void SetBitmap(Gdiplus::Bitmap* bitmap) = 0;
    /// What the image is to be saved as, else what it is stored as.
    virtual PDF_ImageCompression GetCompression() = 0;
    /// kImageUnspecified, a colour model that is not an ImageColorModel, or a method that is not one raises
    /// IExceptionInvalidUse.
    virtual void SetCompression(PDF_ImageCompression compression) = 0;
    /// The size of the image in pixels.
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;

protected:
    ~IImageItem() = default;
};

/// The images of a document, as found when the list was last filled. An index not below the count raises
/// IExceptionOutOfRange. Refresh, and opening other content, end the IImageItem objects handed out.
struct IImages {
    /// The number of images found.
    virtual uint32_t GetCount() = 0;
    /// How every image is saved; kImageUnspecified leaves each its own.
    virtual PDF_ImageCompression GetDefaultCompression() = 0;
    /// A colour model or a method that is not one raises IExceptionInvalidUse.
    virtual void SetDefaultCompression(PDF_ImageCompression compression) = 0;
    /// The image at `index`; it belongs to the list.
    virtual IImageItem* GetImage(uint32_t index) = 0;
    /// Looks for the document's images anew.
    virtual void Refresh() = 0;

protected:
    ~IImages() = default;
};

}  // namespace MV_PDF_LIB
