#pragma once

#include <memory>

#include "platform/Handles.h"
#include "richedit/DrawingObjects.h"
#include "text/Selection.h"

namespace MV_PDF_LIB::RichEdit {

/// Metafile records, and GDI+'s view of them for drawing. The records are kept apart, as GDI+ gives out the records
/// of a metafile that it holds only once.
class AnnotationPicture {
public:
    /// Takes over the records.
    explicit AnnotationPicture(HENHMETAFILE records);
    std::unique_ptr<AnnotationPicture> Copy() const;
    Gdiplus::Metafile& Image() { return *m_image; }

private:
    Win::UniqueMetafile m_records;
    std::unique_ptr<Gdiplus::Metafile> m_image;
};

/// A drawing that stands for an engine page.
class CPage final : public CDrawingBase<IPageEx> {
public:
    CPage() = default;
    CPage(double width, double height);
    ~CPage() override { m_objects.Clear(); }

    int32_t GetRotation() override { return m_geometry.rotation; }
    void SetRotation(int32_t degrees) override;
    double GetUserUnit() override { return m_geometry.userUnit; }
    void SetUserUnit(double unit) override;
    double GetPictureOpacity() override { return m_pictureOpacity; }
    void SetPictureOpacity(double opacity) override { m_pictureOpacity = opacity; }
    void SaveToPage(PDFQUORVEL::IDocument* document, uint32_t index) override;
    void SaveToPageOfDocument(MV_PDF_LIB::IDocument* document, uint32_t index) override;
    void LoadFromPage(PDFQUORVEL::IDocument* document, uint32_t index, uint32_t annotationTypes,
                      IImportCache* cache) override;
    void LoadFromPageOfDocument(MV_PDF_LIB::IDocument* document, uint32_t index, uint32_t annotationTypes,
                                IImportCache* cache) override;
    void LoadAnnotationPicture(PDFQUORVEL::IDocument* document, uint32_t index, uint32_t annotationTypes) override;
    void LoadAnnotationPictureOfDocument(MV_PDF_LIB::IDocument* document, uint32_t index,
                                         uint32_t annotationTypes) override;
    void InsertAsPage(PDF::CPDFDocument* document, uint32_t index) override;
    void InsertAsPageOfDocument(MV_PDF_LIB::IDocument* document, uint32_t index) override;
    void Scale(double horizontal, double vertical) override;
    BSTR GetText(int32_t start, int32_t end, int32_t unused) override;
    void GetTextQuads(int32_t start, int32_t end, MV_PDF_LIB::ISelection* selection,
                      const Gdiplus::Matrix* matrix) override;
    void EnumPictures(PDFQUORVEL::IEnumPicturesCallback* callback) override;
    Gdiplus::Bitmap* GetPictureBitmap(IBitmap* bitmap) override;
    MV_PDF_LIB::ISelection* GetSelection() override { return &m_selection; }
    void DrawEx(Gdiplus::Graphics* graphics, uint32_t flags) override;
    void Draw(Gdiplus::Graphics* graphics) override { DrawEx(graphics, 0); }

    IBaseObject* Clone() override;
    /// A page records its changes whenever the thread has an active stack.
    bool IsReferenced() override { return true; }

private:
    /// The page's matrix, after the caller's when one is given.
    PDF::Matrix PageMatrix(const Gdiplus::Matrix* caller) const;
    /// The annotations' picture over the box, faded by the picture opacity below 1.
    void DrawPicture(Gdiplus::Graphics& graphics);

    /// The engine page's annotations as they were drawn when last loaded, or null.
    std::unique_ptr<AnnotationPicture> m_picture;
    double m_pictureOpacity = 0;
    ::CSelection m_selection;
};

/// Fills each quadrilateral of the selection, in its colour and opacity.
void FillSelection(MV_PDF_LIB::ISelection& selection, Gdiplus::Graphics& graphics);

}  // namespace MV_PDF_LIB::RichEdit
