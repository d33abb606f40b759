#pragma once

#include <mvpdf/Geometry.h>
#include <stdint.h>

// GetObject is a macro there: the operation below has to be renamed as its callers are.
#include <windows.h>

namespace Gdiplus {
class Matrix;
}

namespace PDF {
class CPDFObject;
}

namespace PDF::Content {
struct IOperator;
}

namespace PDFQUORVEL {

struct IDocument;
struct IMarkupRelations;
struct IOptionalContentGroup;
struct IStream;

/// The boundaries of a page; the bits combine freely.
enum PageBox : uint32_t {
    kMediaBox = 0x1,
    kCropBox = 0x2,
    kBleedBox = 0x4,
    kTrimBox = 0x8,
    kArtBox = 0x10,
    /// What a viewer shows of the page.
    kVisibleBox = kMediaBox | kCropBox,
};

/// Receives the optional content groups that a page uses.
struct IOptionalContentGroupCallback {
    /// Called with each group in turn.
    virtual void OnGroup(IOptionalContentGroup* group) = 0;

protected:
    ~IOptionalContentGroupCallback() = default;
};

/// A page at the engine's level. It belongs to its document and stays valid, even when it is removed
/// from the page list, until the document is next opened or released.
/// Rectangles are in PDF user space.
struct IPage {
    /// The document that the page belongs to.
    virtual IDocument* GetDocument() = 0;

    /// The page's annotations, and the relations between them: popups, replies and groups.
    virtual IMarkupRelations* GetAnnotations() = 0;

    /// The area common to the PageBox values in `boxes`, before rotation; all zeros for none. A
    /// missing bleed, trim or art box counts as the crop box, a missing crop box as the media box.
    virtual void GetBox(MV_PDF_LIB::PDF_Rect* box, uint32_t boxes) = 0;

    /// Sets each PageBox in `boxes`; a null `box` removes the page's own entries instead.
    virtual void SetBox(const MV_PDF_LIB::PDF_Rect* box, uint32_t boxes) = 0;

    /// The page as the opaque handle that other operations of the engine take.
    virtual PDF::CPDFObject* GetObject() = 0;

    /// Paints `xobject`, a form or image of the same document, through `matrix` above or underneath
    /// the page's content, clipped to `clip` when that is not null. Returns the painting operator.
    /// A null `xobject` or `matrix` raises IExceptionBadPtr.
    virtual PDF::Content::IOperator* PlaceXObject(IStream* xobject, const Gdiplus::Matrix* matrix, bool underneath,
                                                  const MV_PDF_LIB::PDF_Rect* clip) = 0;

    /// Makes `script` the page's action for `trigger`, the event type bit of page open or page close.
    virtual void SetJavaScriptAction(uint32_t trigger, const wchar_t* script) = 0;

    /// Reports each optional-content group that the page uses.
    virtual void GetOptionalContentGroups(IOptionalContentGroupCallback* callback) = 0;

    /// The length of one unit of the page's user space, in points.
    virtual double GetUserUnit() = 0;
    virtual void SetUserUnit(double unit) = 0;

protected:
    ~IPage() = default;
};

/// Every IPage that the engine hands out is an IPage2.
struct IPage2 : IPage {
    /// 0, 90, 180 or 270 degrees clockwise.
    virtual int GetRotate() = 0;

    /// `degrees` is stored as given and should be a multiple of 90.
    virtual void SetRotate(int degrees) = 0;

protected:
    ~IPage2() = default;
};

}  // namespace PDFQUORVEL
