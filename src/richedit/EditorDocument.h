#pragma once

#include <mvpdf/RichEdit.h>

#include <vector>

#include "base/Geometry.h"

namespace MV_PDF_LIB::RichEdit {

/// The viewer's document interface and the content provider each answer a version of their own.
struct ViewerDocumentVersion : IDocument {
    int GetVersion() final { return QuickViewer::kDocumentG3; }
};
struct ContentProviderVersion : PDFQUORVEL::IContentProvider {
    static constexpr int kVersion = 1;
    int GetVersion() final { return kVersion; }
};

/// Editor pages in display order, shown by the viewer as a document of its own.
class CDocument final : public ViewerDocumentVersion, public ContentProviderVersion {
public:
    CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;
    ~CDocument() override;

    unsigned GetPageCount() override { return static_cast<unsigned>(m_pages.size()); }
    PDF_Size GetPageSize(unsigned page) override;
    void DrawPage(unsigned page, Gdiplus::Graphics* graphics) override { DrawPageEx(page, graphics, 0, 0); }
    PDFQUORVEL::IDocument* GetDocument() override { return nullptr; }
    PDFQUORVEL::IDrawableDocument* GetDrawableDocument() override { return nullptr; }
    /// `annotationMask` has no use: editor pages carry no annotations of their own.
    void DrawPageEx(unsigned page, Gdiplus::Graphics* graphics, uint32_t annotationMask,
                    uint32_t drawingFlags) override;
    PDFQUORVEL::IContentProvider* GetContentProvider() override { return this; }

    void InsertPage(uint32_t index, IPage* page) override;
    void RemovePage(uint32_t index) override;
    IPage* GetPage(uint32_t index) override { return &PageAt(index); }
    void ImportPages(PDFQUORVEL::IDocument* document, MV_PDF_LIB::IProgress* progress) override;
    void ImportPagesFromDocument(MV_PDF_LIB::IDocument* document, MV_PDF_LIB::IProgress* progress) override;
    void ExportPages(PDFQUORVEL::IDocument* document, bool asNewPages, MV_PDF_LIB::IProgress* progress) override;
    void ExportPagesToDocument(MV_PDF_LIB::IDocument* document, MV_PDF_LIB::IProgress* progress,
                               int32_t asNewPages) override;

    // The text, outlines, pictures and selections of the pages.
    wchar_t* GetPageText(uint32_t pageIndex, uint32_t first, uint32_t end, PDFQUORVEL::PageTextFlag flags) override;
    /// Editor text is edited through its blocks: NotFound.
    PDFQUORVEL::ReplaceTextResult ReplaceText(uint32_t, uint32_t, uint32_t, const wchar_t*) override {
        return PDFQUORVEL::ReplaceTextResult::NotFound;
    }
    void GetTextGeometry(uint32_t pageIndex, uint32_t first, uint32_t end, MV_PDF_LIB::ISelection* selection,
                         const Gdiplus::Matrix* matrix) override;
    void EnumPictures(uint32_t pageIndex, PDFQUORVEL::IEnumPicturesCallback* callback) override;
    Gdiplus::Bitmap* GetPictureBitmap(void* picture) override;
    MV_PDF_LIB::ISelection* GetPageSelection(uint32_t pageIndex) override;

    /// Maps the page's box onto its displayed size, y pointing down, as the viewer draws it.
    PDF::Matrix PageMatrix(uint32_t index);

private:
    IPageEx& PageAt(uint32_t index);

    std::vector<IPage*> m_pages;
};

}  // namespace MV_PDF_LIB::RichEdit
