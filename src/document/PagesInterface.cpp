#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/Annotation.h>
#include <mvpdf/engine/Pages.h>

#include <cwchar>

#include "document/Document.h"
#include "document/PageUpdateBatch.h"
#include "objects/Objects.h"
#include "objects/StreamInterface.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/Com.h"
#include "platform/GdiPlus.h"

namespace PDF {
namespace {

using namespace MV_PDF_LIB;

PDFQUORVEL::IPage* ToInterface(CPDFPage* page) {
    return page ? &page->GetInterface() : nullptr;
}

class PagesInterface final : public PDFQUORVEL::IPages {
public:
    explicit PagesInterface(CPDFDocument& document) : m_document(document) {}

    int GetVersion() override { return QuickViewer::kDocumentG4; }
    PDFQUORVEL::IDocument* GetDocument() override { return &m_document; }
    PDFQUORVEL::IDrawableDocument* GetDrawableDocument() override { return this; }
    PDFQUORVEL::IContentProvider* GetContentProvider() override { return m_document.GetContentProvider(); }

    unsigned GetPageCount() override { return static_cast<unsigned>(m_document.GetPageCount()); }
    PDFQUORVEL::IPage* GetPage(unsigned index) override { return ToInterface(m_document.GetPageAt(index)); }
    int GetPageIndex(PDFQUORVEL::IPage* page) override { return m_document.GetIndexOfPage(CPDFPage::From(page)); }
    int GetPageRotation(unsigned index) override {
        CPDFPage* page = PageInRange(index);
        return page ? page->GetRotate() : 0;
    }

    double GetPageUserUnit(unsigned index) override {
        CPDFPage* page = PageInRange(index);
        return page ? page->GetUserUnit() : 1;
    }

    PDF_Size GetPageSize(unsigned index) override {
        CPDFPage* page = PageInRange(index);
        if (!page) return {0, 0};
        const Rect box = page->GetRotatedBBox();
        return {box.Width() * page->GetUserUnit(), box.Height() * page->GetUserUnit()};
    }

    PDF_Rect GetPageBox(unsigned index) override {
        CPDFPage* page = PageInRange(index);
        if (!page) return {0, 0, 0, 0};
        const Rect box = page->GetVisibleBox();
        return {box.left, box.top, box.right, box.bottom};
    }

    PDFQUORVEL::IAnnotations* GetPageAnnotations(unsigned index) override {
        CPDFPage* page = PageInRange(index);
        return page ? &page->GetAnnotationsInterface() : nullptr;
    }

    void DrawPage(unsigned index, Gdiplus::Graphics* graphics) override {
        DrawPageEx(index, graphics, kNoAnnotations, kDrawClipToCropBox);
    }

    void DrawPageEx(unsigned index, Gdiplus::Graphics* graphics, uint32_t annotationMask, uint32_t flags) override {
        if (!graphics) throw IExceptionBadPtr();
        CPDFPage* page = PageInRange(index);
        if (!page) return;
        const Gdiplus::Matrix upright = Win::ToGdiPlus(page->GetUprightMatrix());
        const Win::SavedGraphicsState saved(*graphics);
        graphics->MultiplyTransform(&upright);
        PDF::DrawPage(*page, graphics, annotationMask, flags, 0, 1, nullptr);
    }

    void DrawPage(unsigned index, Gdiplus::Graphics* graphics, int rotation, double scale, uint32_t annotationMask,
                  uint32_t flags, PDFQUORVEL::IDrawAnnotationCallback* callback) override {
        if (!graphics) throw IExceptionBadPtr();
        if (CPDFPage* page = PageInRange(index)) {
            PDF::DrawPage(*page, graphics, annotationMask, flags, rotation, scale, callback);
        }
    }

    PDFQUORVEL::IPage* CreatePage(double width, double height) override {
        auto* page = m_document.New<CPDFPage>(true);
        const PDF_Rect box{0, height, width, 0};
        page->GetInterface().SetBox(&box, PDFQUORVEL::kVisibleBox);
        return ToInterface(page);
    }

    PDFQUORVEL::IPage* InsertPageFromEMF(HENHMETAFILE metafile, unsigned index, double dpiX, double dpiY) override {
        return ToInterface(m_document.InsertPageFromEMF(index, nullptr, {}, dpiX, dpiY, metafile));
    }

    PDFQUORVEL::IPage* InsertPage(PDFQUORVEL::IPage* page, unsigned index) override {
        return ToInterface(m_document.InsertPage(CPDFPage::From(page), index, kAllAnnotations));
    }

    PDFQUORVEL::IPage* RemovePage(unsigned index) override { return ToInterface(m_document.RemovePageAt(index)); }

    bool BeginPageUpdate(bool defer) override {
        m_document.BeginPageUpdate(defer);
        return true;
    }

    void EndPageUpdate(CPDFDocument* source, bool outlines, bool form, bool optionalContent,
                       bool destinations) override {
        m_document.EndPageUpdate(source, {outlines, form, optionalContent, destinations});
    }

    void EnableThumbnails(unsigned first, unsigned last) override {
        m_document.SetThumbnailRange(first, last, {.enabled = true});
    }

    void DisableThumbnails(unsigned first, unsigned last) override {
        m_document.SetThumbnailRange(first, last, {.enabled = false});
    }

    BSTR GetPageLabel(unsigned index) override { return Win::Bstr(m_document.GetPageLabelText(index)).Detach(); }

    void SetPageLabelRange(unsigned first, unsigned last, const PDF_PageLabel* label) override {
        if (!label) throw IExceptionBadPtr();
        const std::wstring prefix(label->prefix, wcsnlen(label->prefix, kPageLabelPrefixSize - 1));
        m_document.SetPageLabelRange(first, last,
                                     {static_cast<PageNumberStyle>(label->style), prefix, label->firstNumber});
    }

private:
    /// The page at an index below the page count, or null for an entry whose page object is missing.
    CPDFPage* PageInRange(unsigned index) const {
        if (index >= m_document.GetPageCount()) throw IExceptionOutOfRange();
        return m_document.GetPageAt(index);
    }

    CPDFDocument& m_document;
};

}  // namespace

PDFQUORVEL::IPages* CPDFDocument::GetPages() {
    return GetInterface<PagesInterface>(m_pagesInterface);
}

PDFQUORVEL::IStream* CPDFDocument::CreateFormFromPage(PDFQUORVEL::IPage* page) {
    CPDFPage* source = CPDFPage::From(page);
    return source ? StreamInterface::Of(CreateFormFromPage(*source)) : nullptr;
}

}  // namespace PDF
