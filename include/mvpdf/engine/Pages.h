#pragma once

#include <mvpdf/PageLabel.h>
#include <mvpdf/engine/DrawableDocument.h>
#include <mvpdf/engine/Page.h>
#include <mvpdf/viewer/Document.h>
#include <wtypes.h>

namespace PDF {
class CPDFDocument;
}

namespace PDFQUORVEL {

/// Says where the pages of a source document went when its destinations, bookmarks or annotations
/// are imported into another.
struct IPageMap {
    /// Returns the index in the target document. `transform` starts as the identity and may be set
    /// to the mapping from the source page's user space into the target page's.
    virtual int MapPage(int sourcePage, Gdiplus::Matrix* transform) = 0;

protected:
    ~IPageMap() = default;
};

/// The pages of a document. Indices start at 0; an insertion index past the end appends.
struct IPages : MV_PDF_LIB::QuickViewer::IDocumentG4, IDrawableDocument {
    using IDocumentG4::DrawPage;
    using IDrawableDocument::DrawPage;

    /// Null past the end.
    virtual IPage* GetPage(unsigned index) = 0;

    /// -1 for a page that is not in this document's page list.
    virtual int GetPageIndex(IPage* page) = 0;

    /// A blank page of the given size in points, which is part of the file once it is inserted.
    virtual IPage* CreatePage(double width, double height) = 0;

    /// Inserts a page of the size of the metafile's frame that shows the metafile. With a resolution
    /// of 0 both are taken from its header. Null when the metafile is unusable.
    virtual IPage* InsertPageFromEMF(HENHMETAFILE metafile, unsigned index, double dpiX, double dpiY) = 0;

    /// Inserts a page that was created or removed; of a page that is in the list already, or that
    /// belongs to another document, a copy is inserted. Returns what was inserted: null for a null
    /// page, and while insertions are deferred.
    virtual IPage* InsertPage(IPage* page, unsigned index) = 0;

    /// Takes the page out of the list and returns it, so that it can be inserted again; null past
    /// the end. A label or thumbnail range that started at it starts at the next page.
    virtual IPage* RemovePage(unsigned index) = 0;

    /// Opens a batch, after closing any that is open. What the pages inserted from another document
    /// share is then copied once, and their links to pages copied earlier are kept. With `defer`
    /// the insertions wait for EndPageUpdate, which also keeps the links to later pages. The source
    /// document must stay open until the batch is closed.
    virtual bool BeginPageUpdate(bool defer) = 0;

    /// Closes the batch, if one is open, and carries the chosen parts of `source` over; outlines
    /// bring the named destinations with them. A null `source` stands for the document of the
    /// deferred pages. What pointed at a copied page points at its copy.
    virtual void EndPageUpdate(PDF::CPDFDocument* source, bool outlines, bool form, bool optionalContent,
                               bool destinations) = 0;

    /// Whether the pages `first` to `last` are saved with thumbnails of at most 106 by 106 pixels.
    virtual void EnableThumbnails(unsigned first, unsigned last) = 0;
    virtual void DisableThumbnails(unsigned first, unsigned last) = 0;

    /// The label of a page, to be freed with SysFreeString.
    virtual BSTR GetPageLabel(unsigned index) = 0;

    /// Makes the pages `first` to `last` one label range; the pages after it keep their labels.
    /// A null `label` raises IExceptionBadPtr.
    virtual void SetPageLabelRange(unsigned first, unsigned last, const MV_PDF_LIB::PDF_PageLabel* label) = 0;

protected:
    ~IPages() = default;
};

}  // namespace PDFQUORVEL
