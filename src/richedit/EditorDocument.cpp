/*
 * Keeps an ordered list of counted editor pages and presents it to the viewer as a document. Page
 * queries go through PageAt, which checks the index, and are then answered by the page itself.
 * Drawing and text geometry share PageMatrix, which builds on GetPageSize, so both agree on where
 * content appears. Import appends the pages of an engine document to the list; export hands each
 * page over to be saved under its own index or added at the end.
 */
#include "richedit/EditorDocument.h"

#include <mvpdf/Callbacks.h>
#include <mvpdf/Document.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/Document.h>

#include <cmath>

#include "document/Document.h"
#include "platform/GdiPlus.h"
#include "richedit/BaseObject.h"
#include "richedit/DrawState.h"
#include "richedit/Library.h"
#include "richedit/Page.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

void Report(MV_PDF_LIB::IProgress* progress, int percent) {
    if (progress) progress->SetProgress(percent);
}

// Refuses a null document here; a null engine document is passed on and refused by ImportPages and
// ExportPages.
PDFQUORVEL::IDocument* EngineOf(MV_PDF_LIB::IDocument* document) {
    if (!document) throw IExceptionBadPtr();
    return document->GetEngineDocument(0);
}

uint32_t EnginePageCount(PDFQUORVEL::IDocument& document) {
    PDF::CPDFDocument* engine = document.GetEngineDocument();
    if (!engine) throw IExceptionBadHandle();
    return engine->GetPageCount();
}

// The provider's end marker becomes -1 for the page's text calls, while an index such as 5 passes
// unchanged.
int32_t Position(uint32_t index) {
    return index == PDFQUORVEL::IContentProvider::kEndOfPage ? -1 : static_cast<int32_t>(index);
}

}  // namespace

// Gives back the reference that InsertPage took for each page still in the list.
CDocument::~CDocument() {
    for (IPage* page : m_pages)
        AsBaseObjectEx(page)->Release();
}

// The list holds plain IPage pointers and InsertPage does not check their type, so a page without
// the IPageEx interface is refused here, on use.
IPageEx& CDocument::PageAt(uint32_t index) {
    if (index >= m_pages.size()) throw IExceptionOutOfRange();
    auto* page = dynamic_cast<IPageEx*>(m_pages[index]);
    if (!page) throw IExceptionBadHandle();
    return *page;
}

// A box of 200 by 100 with a user unit of 2 gives 400 by 200. Rotated by 90 or -90 it gives 200 by
// 400, as 450 % 180 and 270 % 180 are both 90; at 180 the remainder is 0 and the sides stay.
PDF_Size CDocument::GetPageSize(unsigned index) {
    IPageEx& page = PageAt(index);
    RectF box{};
    page.GetBounds(&box, nullptr);
    const double unit = page.GetUserUnit();
    PDF_Size size{box.width * unit, box.height * unit};
    if ((page.GetRotation() + 360) % 180 != 0) std::swap(size.width, size.height);
    return size;
}

PDF::Matrix CDocument::PageMatrix(uint32_t index) {
    IPageEx& page = PageAt(index);
    const PDF_Size size = GetPageSize(index);
    RectF box{};
    page.GetBounds(&box, nullptr);
    const auto unit = static_cast<float>(page.GetUserUnit());
    // GDI+ prepends by default, so the last call acts on a point first: box centre to the origin,
    // scale and flip y, rotate, then move to the centre of the displayed page. For a box of 200 by
    // 100 at the origin, unit 1 and rotation 90, the corner (0, 0) goes to (-100, -50), (-100,
    // 50), (-50, -100) and ends at (0, 0), the top left.
    Gdiplus::Matrix matrix;
    matrix.Translate(static_cast<float>(size.width / 2), static_cast<float>(size.height / 2));
    matrix.Rotate(static_cast<float>(page.GetRotation()));
    matrix.Scale(unit, -unit);
    matrix.Translate(-box.x - box.width / 2, -box.y - box.height / 2);
    return Win::FromGdiPlus(matrix);
}

void CDocument::DrawPageEx(unsigned index, Gdiplus::Graphics* graphics, uint32_t, uint32_t drawingFlags) {
    IPageEx& page = PageAt(index);
    if (!graphics) throw IExceptionBadPtr();
    const Win::SavedGraphicsState saved(*graphics);
    const PDF::Matrix pageMatrix = PageMatrix(index);
    const Gdiplus::Matrix matrix = Win::ToGdiPlus(pageMatrix);
    graphics->MultiplyTransform(&matrix, Gdiplus::MatrixOrderPrepend);
    // The selection flag is withheld from the page, because the selection is painted below, after
    // the content and so on top of it.
    page.DrawEx(graphics, drawingFlags & ~uint32_t{kDrawSelection});
    if (drawingFlags & kDrawSelection) {
        // The selection is in the viewer's coordinates: it is drawn under the page matrix undone.
        Gdiplus::Matrix inverse = Win::ToGdiPlus(pageMatrix);
        // A matrix without an inverse, as with a user unit of 0, leaves the selection undrawn.
        if (inverse.Invert() == Gdiplus::Ok) {
            graphics->MultiplyTransform(&inverse, Gdiplus::MatrixOrderPrepend);
            FillSelection(*page.GetSelection(), *graphics);
        }
    }
}

// An index equal to the page count appends. The list takes its own reference before it grows, and
// gives it back if there is no memory for the new entry, so a failed insert leaves the count as it
// was.
void CDocument::InsertPage(uint32_t index, IPage* page) {
    if (index > m_pages.size()) throw IExceptionOutOfRange();
    if (!page) throw IExceptionBadPtr();
    AsBaseObjectEx(page)->AddRef();
    try {
        m_pages.insert(m_pages.begin() + index, page);
    } catch (const std::bad_alloc&) {
        AsBaseObjectEx(page)->Release();
        throw IExceptionOutOfMemory();
    }
}

void CDocument::RemovePage(uint32_t index) {
    if (index >= m_pages.size()) throw IExceptionOutOfRange();
    IPage* page = m_pages[index];
    // The entry goes before the reference does, so the list never holds a page that the release
    // may have destroyed.
    m_pages.erase(m_pages.begin() + index);
    AsBaseObjectEx(page)->Release();
}

// Pages are appended one by one in their order; if one fails, those already inserted stay in the
// list.
void CDocument::ImportPages(PDFQUORVEL::IDocument* document, MV_PDF_LIB::IProgress* progress) {
    if (!document) throw IExceptionBadHandle();
    Report(progress, 0);
    const uint32_t count = EnginePageCount(*document);
    for (uint32_t index = 0; index < count; ++index) {
        IPage* page = CRELibrary::Get().LoadPage(document, index, 0);
        try {
            InsertPage(GetPageCount(), page);
        } catch (...) {
            // InsertPage has kept no reference when it throws, so the page just loaded must be
            // disposed of here.
            page->DeleteIfUnreferenced();
            throw;
        }
        // Widened to 64 bits because index * 100 would overflow 32 bits from index 42,949,673 on.
        Report(progress, static_cast<int>(uint64_t{index} * 100 / count));
    }
}

void CDocument::ImportPagesFromDocument(MV_PDF_LIB::IDocument* document, MV_PDF_LIB::IProgress* progress) {
    ImportPages(EngineOf(document), progress);
}

void CDocument::ExportPages(PDFQUORVEL::IDocument* document, bool asNewPages, MV_PDF_LIB::IProgress* progress) {
    if (!document) throw IExceptionBadHandle();
    Report(progress, 0);
    const auto count = static_cast<uint32_t>(m_pages.size());
    for (uint32_t index = 0; index < count; ++index) {
        IPageEx& page = PageAt(index);
        if (asNewPages) {
            PDF::CPDFDocument* engine = document->GetEngineDocument();
            if (!engine) throw IExceptionBadHandle();
            // The page count is read again for each page, so new pages follow one another at the
            // end in list order.
            page.InsertAsPage(engine, engine->GetPageCount());
        } else {
            page.SaveToPage(document, index);
        }
        Report(progress, static_cast<int>(uint64_t{index} * 100 / count));
    }
}

void CDocument::ExportPagesToDocument(MV_PDF_LIB::IDocument* document, MV_PDF_LIB::IProgress* progress,
                                      int32_t asNewPages) {
    ExportPages(EngineOf(document), asNewPages != 0, progress);
}

wchar_t* CDocument::GetPageText(uint32_t pageIndex, uint32_t first, uint32_t end, PDFQUORVEL::PageTextFlag) {
    return PageAt(pageIndex).GetText(Position(first), Position(end), 0);
}

// Without a matrix the quads are placed by the page matrix alone, the same one that DrawPageEx
// draws with.
void CDocument::GetTextGeometry(uint32_t pageIndex, uint32_t first, uint32_t end, MV_PDF_LIB::ISelection* selection,
                                const Gdiplus::Matrix* matrix) {
    IPageEx& page = PageAt(pageIndex);
    PDF::Matrix combined = PageMatrix(pageIndex);
    if (matrix) combined = Win::FromGdiPlus(*matrix) * combined;
    const Gdiplus::Matrix placed = Win::ToGdiPlus(combined);
    page.GetTextQuads(Position(first), Position(end), selection, &placed);
}

void CDocument::EnumPictures(uint32_t pageIndex, PDFQUORVEL::IEnumPicturesCallback* callback) {
    PageAt(pageIndex).EnumPictures(callback);
}

// The handle does not tell its page, so the first page answers for all of them and an empty
// document is refused. The cast from void* holds only if the pointer was an IBitmap* when it was
// handed over.
Gdiplus::Bitmap* CDocument::GetPictureBitmap(void* picture) {
    if (!picture || m_pages.empty()) throw IExceptionBadHandle();
    return PageAt(0).GetPictureBitmap(static_cast<IBitmap*>(picture));
}

MV_PDF_LIB::ISelection* CDocument::GetPageSelection(uint32_t pageIndex) {
    return PageAt(pageIndex).GetSelection();
}

}  // namespace MV_PDF_LIB::RichEdit
