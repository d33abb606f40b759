/*
 * Answers a host's requests for the text, outlines and pictures of a page by running the page's
 * own enumerations with small callbacks that collect or forward what is found. Methods that take a
 * pointer from the host check it before FindPage checks the index. EnumPictures records the
 * pictures it hands out, and GetPictureBitmap accepts only those, so the enumeration has to come
 * first. The document creates the provider on first request and keeps it.
 */
#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/ContentProvider.h>
#include <mvpdf/engine/DrawableDocument.h>

#include <optional>
#include <unordered_set>

#include "content/TextObject.h"
#include "document/Document.h"
#include "pages/Image.h"
#include "pages/Page.h"
#include "pages/filters/PicturesFilter.h"
#include "platform/Com.h"
#include "platform/GdiPlus.h"
#include "text/EnumTextCallback.h"
#include "text/Selection.h"

namespace PDF {
namespace {

using namespace MV_PDF_LIB;
using PDFQUORVEL::PageTextFlag;
using PDFQUORVEL::ReplaceTextResult;

constexpr int kProviderVersion = 1;

template <class Pointer>
Pointer* RequirePointer(Pointer* pointer) {
    if (!pointer) throw IExceptionBadPtr();
    return pointer;
}

PDF_Quad ToInterface(const Content::Quad& quad) {
    return {{{quad.p0.x, quad.p0.y}, {quad.p1.x, quad.p1.y}, {quad.p2.x, quad.p2.y}, {quad.p3.x, quad.p3.y}}};
}

/// Hands the pictures of a page on to the host, and remembers them as the handles it may ask bitmaps for.
class PictureForwarder final : public DOM::Tools::IPDFEnumPicturesCallback {
public:
    PictureForwarder(PDFQUORVEL::IEnumPicturesCallback& host, std::unordered_set<const CPDFImage*>& handedOut)
        : m_host(host), m_handedOut(handedOut) {}

    // The picture is recorded before the host hears of it, so the host may ask for its bitmap from
    // within the callback. `outline` lives only for the duration of that call, and the host's
    // answer goes back to the enumeration.
    bool OnPicture(IPDFDrawable&, Content::IOperator&, CPDFImage& image, const Content::Quad& quad) override {
        m_handedOut.insert(&image);
        const PDF_Quad outline = ToInterface(quad);
        return m_host.OnPicture(&image, &outline);
    }

private:
    PDFQUORVEL::IEnumPicturesCallback& m_host;
    std::unordered_set<const CPDFImage*>& m_handedOut;
};

/// Appends the outline of each run of text to the host's selection.
class CTextGeometryCallback final : public DOM::Tools::IPDFEnumTextCallback {
public:
    explicit CTextGeometryCallback(ISelection& selection) : m_selection(selection) {}

    // Inserting at the present count appends, which keeps the outlines in the order of the
    // enumeration and behind those the selection already held. A call without an outline adds
    // nothing.
    bool OnText(const wchar_t*, size_t, const Content::Quad* quad, DOM::Tools::TextBreak) override {
        if (quad) {
            const PDF_Quad outline = ToInterface(*quad);
            m_selection.InsertQuad(m_selection.GetQuadCount(), &outline);
        }
        return true;
    }

private:
    ISelection& m_selection;
};

/// The text and the pictures of the document's pages, through the drawable operations of each page.
class ContentProviderInterface final : public PDFQUORVEL::IContentProvider {
public:
    explicit ContentProviderInterface(CPDFDocument& document) : m_document(document) {}

    int GetVersion() override { return kProviderVersion; }

    // Returns a BSTR that the caller owns and must free, or null when there is no page object.
    // Without the Separators flag both separators are empty and the pieces of text follow each
    // other directly.
    wchar_t* GetPageText(uint32_t pageIndex, uint32_t first, uint32_t end, PageTextFlag flags) override {
        CPDFPage* page = FindPage(pageIndex);
        if (!page) return nullptr;
        const bool separated = Has(flags, PageTextFlag::Separators);
        m_pageText.Reset(separated ? L"\r\n" : L"", separated ? L" " : L"");
        page->EnumTextWithMatrix(m_pageText, first, end, false, false, nullptr);
        return Win::Bstr(m_pageText.GetText()).Detach();
    }

    ReplaceTextResult ReplaceText(uint32_t pageIndex, uint32_t first, uint32_t end, const wchar_t* text) override {
        RequirePointer(text);
        CPDFPage* page = FindPage(pageIndex);
        if (!page) return ReplaceTextResult::NotFound;
        // The cast carries the number over unchanged, so the results of ReplaceGlyphs and the
        // values of ReplaceTextResult must be kept in step.
        return static_cast<ReplaceTextResult>(page->ReplaceGlyphs(first, end, text));
    }

    void GetTextGeometry(uint32_t pageIndex, uint32_t first, uint32_t end, ISelection* selection,
                         const Gdiplus::Matrix* matrix) override {
        RequirePointer(selection);
        CPDFPage* page = FindPage(pageIndex);
        if (!page) return;
        CTextGeometryCallback outlines(*selection);
        // The converted matrix needs a place that outlasts the enumeration, because only its
        // address is passed on. Without a matrix from the host that address is null.
        const std::optional<Matrix> transform = matrix ? std::optional(Win::FromGdiPlus(*matrix)) : std::nullopt;
        page->EnumTextWithMatrix(outlines, first, end, true, false, transform ? &*transform : nullptr);
    }

    void EnumPictures(uint32_t pageIndex, PDFQUORVEL::IEnumPicturesCallback* callback) override {
        RequirePointer(callback);
        CPDFPage* page = FindPage(pageIndex);
        if (!page) return;
        PictureForwarder forwarder(*callback, m_handedOut);
        page->EnumPictures(forwarder, nullptr);
    }

    // The handle is looked up by its address alone, before anything behind it is read, so an
    // unknown value raises IExceptionBadHandle without being dereferenced. The bitmap is released
    // from its smart pointer and belongs to the caller, who must delete it.
    Gdiplus::Bitmap* GetPictureBitmap(void* picture) override {
        const auto* image = static_cast<const CPDFImage*>(picture);
        // Only what EnumPictures handed out is taken for an image: the handle is the host's word.
        if (!image || !m_handedOut.contains(image)) throw IExceptionBadHandle();
        return const_cast<CPDFImage*>(image)->GetPixelSource()->CreateBitmap().release();
    }

    // Hands out the address of an object that the page returns by reference, so ownership does not
    // pass to the caller.
    ISelection* GetPageSelection(uint32_t pageIndex) override {
        CPDFPage* page = FindPage(pageIndex);
        return page ? &page->GetSelection(L"") : nullptr;
    }

private:
    // Tells two cases apart: in a document of three pages, index 3 raises IExceptionOutOfRange,
    // while a valid index without a page object gives null. Each caller must therefore still test
    // the result.
    CPDFPage* FindPage(uint32_t pageIndex) {
        if (pageIndex >= m_document.GetPageCount()) throw IExceptionOutOfRange();
        return m_document.GetPageAt(pageIndex);
    }

    CPDFDocument& m_document;
    std::unordered_set<const CPDFImage*> m_handedOut;
    /// Used for each page in turn, so that reading the text of a long document does not grow a new string each time.
    CEnumTextCallback m_pageText{L"", L"", false};
};

}  // namespace

// The provider holds a plain reference to this document. The document keeps the provider in
// m_contentProvider, and a pointer obtained here must not be used once the document is gone.
PDFQUORVEL::IContentProvider* CPDFDocument::GetContentProvider() {
    return GetInterface<ContentProviderInterface>(m_contentProvider);
}

}  // namespace PDF
