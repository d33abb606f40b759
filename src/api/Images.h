#pragma once

#include <mvpdf/Images.h>

#include "api/EnumCollection.h"

namespace PDF {
class CPDFImage;
}

namespace MV_PDF_LIB {

/// The public view of an image object, also the image of a picture on a page.
class CPDFImage final : public IImageItem {
public:
    explicit CPDFImage(PDF::CPDFImage& image) : m_image(image) {}

    HBITMAP__* GetHBITMAP() override;
    void SetHBITMAP(HBITMAP__* bitmap) override;
    Gdiplus::Bitmap* GetBitmap() override;
    void SetBitmap(Gdiplus::Bitmap* bitmap) override;
    PDF_ImageCompression GetCompression() override;
    void SetCompression(PDF_ImageCompression compression) override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;

private:
    PDF::CPDFImage& m_image;
};

class CPDFImages final : public IImages {
public:
    CPDFImages();

    EnumCollection<PDF::CPDFImage, CPDFImage>& GetCollection() { return m_images; }

    uint32_t GetCount() override { return m_images.GetCount(); }
    PDF_ImageCompression GetDefaultCompression() override;
    void SetDefaultCompression(PDF_ImageCompression compression) override;
    IImageItem* GetImage(uint32_t index) override { return m_images.Get(index); }
    void Refresh() override { m_images.Refresh(); }

private:
    EnumCollection<PDF::CPDFImage, CPDFImage> m_images;
};

}  // namespace MV_PDF_LIB
