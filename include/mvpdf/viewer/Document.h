#pragma once

#include <mvpdf/Drawing.h>
#include <mvpdf/Geometry.h>

namespace Gdiplus {
class Graphics;
}

namespace PDFQUORVEL {
struct IAnnotations;
struct IContentProvider;
struct IDocument;
struct IDrawableDocument;
}  // namespace PDFQUORVEL

namespace MV_PDF_LIB::QuickViewer {

/// What IDocument::GetVersion answers: the last interface of the family that a document implements.
enum DocumentGeneration : int {
    kDocumentG1 = 1,
    kDocumentG2 = 2,
    kDocumentG3 = 3,
    kDocumentG4 = 4,
};

/// A document that the viewer can show. The viewer only borrows it: keep it alive while it is shown.
///
/// Page indices start at 0; one that is not below the page count raises IExceptionOutOfRange. A
/// null `graphics` raises IExceptionBadPtr. Drawing leaves the graphics state as it was given. A page that is listed
/// but whose page object is missing has the size 0 by 0 and draws nothing.
struct IDocument {
    /// A DocumentGeneration. Cast to a later interface only when the answer allows it.
    virtual int GetVersion() = 0;

    /// The number of pages.
    virtual unsigned GetPageCount() = 0;

    /// The size of the page as it is displayed (cropped and rotated), in points times its user unit.
    virtual PDF_Size GetPageSize(unsigned page) = 0;

    /// Draws the page's content, without annotations, as IDocumentG2::DrawPageEx does.
    virtual void DrawPage(unsigned page, Gdiplus::Graphics* graphics) = 0;

protected:
    ~IDocument() = default;
};

/// What the viewer asks of a document that it shows besides pages: the engine's document and its drawing.
struct IDocumentG2 : IDocument {
    /// The PDF document behind this one, or null. Without one there are no events or permissions.
    virtual PDFQUORVEL::IDocument* GetDocument() = 0;

    /// When not null, the viewer measures and draws pages through it.
    virtual PDFQUORVEL::IDrawableDocument* GetDrawableDocument() = 0;

    /// Draws the page upright under the current world transform: the origin is its top-left corner,
    /// y runs downwards, and the page covers GetPageSize units. `annotationMask` combines
    /// AnnotationType bits and `drawingFlags` DrawingFlag bits.
    virtual void DrawPageEx(unsigned page, Gdiplus::Graphics* graphics, uint32_t annotationMask,
                            uint32_t drawingFlags) = 0;

protected:
    ~IDocumentG2() = default;
};

/// A shown document with text and pictures.
struct IDocumentG3 : IDocumentG2 {
    /// The source of page text, pictures and selections.
    virtual PDFQUORVEL::IContentProvider* GetContentProvider() = 0;

protected:
    ~IDocumentG3() = default;
};

/// A shown document with annotations.
struct IDocumentG4 : IDocumentG3 {
    /// The annotations of the page, owned by the document; null when the page object is missing.
    virtual PDFQUORVEL::IAnnotations* GetPageAnnotations(unsigned page) = 0;

protected:
    ~IDocumentG4() = default;
};

}  // namespace MV_PDF_LIB::QuickViewer
