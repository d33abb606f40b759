#pragma once

#include <mvpdf/Pictures.h>

#include <memory>
#include <vector>

#include "api/Images.h"
#include "content/TextObject.h"
#include "pages/filters/PicturesFilter.h"

namespace PDF {
class CPDFPage;
}

namespace MV_PDF_LIB {

class CPDFPicture final : public IPicture {
public:
    /// `owner` holds `op` in its content: the page, or a form that the page shows. `quad` is in the page's user
    /// space.
    CPDFPicture(PDF::CPDFPage& page, PDF::IPDFDrawable& owner, PDF::Content::IOperator& op, PDF::CPDFImage& image,
                const PDF::Content::Quad& quad);

    IImageItem* GetImage() override { return &m_image; }
    void GetRect(PDF_Rect* rect) override;
    void SetRect(PDF_Rect rect) override;
    void GetQuad(PDF_Quad* quad) override;

    /// Takes the picture's operator out of the page's content.
    void RemoveFromPage();

private:
    /// Raises IExceptionInvalidUse for a picture of a form.
    void RequireOwnContent() const;

    PDF::CPDFPage& m_page;
    PDF::IPDFDrawable& m_owner;
    PDF::Content::IOperator& m_op;
    CPDFImage m_image;
    PDF_Rect m_rect;
    PDF::Content::Quad m_quad;
};

class CPDFPictures final : public IPictures, private PDF::DOM::Tools::IPDFEnumPicturesCallback {
public:
    /// Finds the pictures of the page.
    explicit CPDFPictures(PDF::CPDFPage& page);
    ~CPDFPictures();

    uint32_t GetCount() override { return static_cast<uint32_t>(m_pictures.size()); }
    uint32_t AddPicture(Gdiplus::Bitmap* bitmap) override;
    uint32_t AddPictureFromHBITMAP(HBITMAP__* bitmap) override;
    IPicture* GetPicture(uint32_t index) override;
    uint32_t IndexOf(IPicture* picture) override;
    void RemovePicture(uint32_t index) override;

private:
    bool OnPicture(PDF::IPDFDrawable& owner, PDF::Content::IOperator& op, PDF::CPDFImage& image,
                   const PDF::Content::Quad& quad) override;

    PDF::CPDFPage& m_page;
    std::vector<std::unique_ptr<CPDFPicture>> m_pictures;
};

}  // namespace MV_PDF_LIB
