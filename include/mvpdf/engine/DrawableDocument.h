#pragma once

#include <mvpdf/Drawing.h>
#include <mvpdf/Geometry.h>

namespace Gdiplus {
class Graphics;
}

namespace PDFQUORVEL {

struct IAnnotation;

/// Lets the caller of a page draw take part in the drawing of its widget annotations.
struct IDrawAnnotationCallback {
    /// Asked in place of the widget's own visibility test; true leaves the widget out.
    virtual bool SkipAnnotation(IAnnotation* annotation) = 0;

    /// Called once the widget and its control are drawn, with the graphics state still the widget's.
    virtual void AfterDrawAnnotation(Gdiplus::Graphics* graphics, IAnnotation* annotation) = 0;

protected:
    ~IDrawAnnotationCallback() = default;
};

/// Receives the pictures of a page.
struct IEnumPicturesCallback {
    /// Called for each picture of a page in content order, with its outline in page space.
    /// `picture` is a handle for IContentProvider::GetPictureBitmap. False ends the enumeration.
    virtual bool OnPicture(void* picture, const MV_PDF_LIB::PDF_Quad* outline) = 0;

protected:
    ~IEnumPicturesCallback() = default;
};

/// Page geometry and drawing for a caller that places the page itself.
/// A page index that is not below the page count raises IExceptionOutOfRange. A page that is listed but cannot be
/// loaded has a zero box, rotation 0 and user unit 1, and draws nothing.
struct IDrawableDocument {
    /// The crop box, cut to the media box, in PDF user space.
    virtual MV_PDF_LIB::PDF_Rect GetPageBox(unsigned page) = 0;

    /// 0, 90, 180 or 270 degrees clockwise.
    virtual int GetPageRotation(unsigned page) = 0;

    /// The length of one unit of the page's user space, in points.
    virtual double GetPageUserUnit(unsigned page) = 0;

    /// Draws the page in its own user space under the current world transform, for a view rotated
    /// by `rotation` degrees and scaled by `scale`. `annotationMask` combines AnnotationType bits
    /// and `drawingFlags` DrawingFlag bits; `callback` may be null. A null `graphics` raises
    /// IExceptionBadPtr.
    virtual void DrawPage(unsigned page, Gdiplus::Graphics* graphics, int rotation, double scale,
                          uint32_t annotationMask, uint32_t drawingFlags, IDrawAnnotationCallback* callback) = 0;

protected:
    ~IDrawableDocument() = default;
};

}  // namespace PDFQUORVEL
