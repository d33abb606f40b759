/*
 * Serves the public annotation interface of one page: callers pass interface pointers, which are
 * turned back into document objects, checked, and handed to CPDFPage, and the results go out as
 * interface pointers again. The view keeps only a reference to its page, so the list of
 * annotations stays with the page. Finding by position and copying to another page are worked out
 * here. Copying runs in two passes, cloning through a filter that holds back pages and remaps
 * destinations, then listing the clones on the target page.
 */
#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/Annotation.h>
#include <mvpdf/engine/Pages.h>

#include "document/Document.h"
#include "document/PageUpdateBatch.h"
#include "document/Settings.h"
#include "document/forms/FieldCreation.h"
#include "dom/actions/Action.h"
#include "dom/actions/Destination.h"
#include "dom/annotations/Subtypes.h"
#include "dom/controls/Control.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "platform/GdiPlus.h"

namespace PDF {
namespace {

using DOM::Annotations::AnnotationType;
using DOM::Annotations::AnnotRect;
using DOM::Annotations::CPDFAnnotation;

constexpr uint32_t kActivate = 0x1;

// Null in gives null out, so a lookup or creation that yields nothing reaches the caller as a null
// pointer.
PDFQUORVEL::IAnnotation* InterfaceOf(CPDFAnnotation* annotation) {
    return annotation ? &annotation->GetInterface() : nullptr;
}

/// An annotation of the page's document: one of another would be referred to across documents.
CPDFAnnotation& Require(PDFQUORVEL::IAnnotation* annotation, const CPDFPage& page) {
    // A null result and an annotation of another store raise the same exception, before the
    // calling method has changed anything.
    CPDFAnnotation* object = CPDFAnnotation::From(annotation);
    if (!object || &object->GetStore() != &page.GetStore()) throw MV_PDF_LIB::IExceptionBadPtr();
    return *object;
}

// Filter and OnClone share this test, so the links that Filter refuses without a page map are the
// ones that OnClone remaps when there is one.
bool IsLinkWithDestination(const CPDFAnnotation& annotation) {
    return annotation.IsType(AnnotationType::Link) && annotation.HasDest();
}

/// Copies annotations to another page. Pages are never copied with them: without a page map, a destination loses
/// its page, and a link met through a reference stays behind; with one, destinations lead to the page that it
/// answers.
class CPDFAnnotationCloneFilter final : public IPDFObjectFilter {
public:
    // Both documents and the page map are held by reference or pointer and must outlive the
    // cloning. The page map may be null.
    CPDFAnnotationCloneFilter(CPDFDocument& source, CPDFDocument& target, PDFQUORVEL::IPageMap* pageMap)
        : m_source(source), m_target(target), m_pageMap(pageMap) {}

    bool Filter(CPDFObject& object) override {
        if (auto* annotation = As<CPDFAnnotation>(&object)) return m_pageMap || !IsLinkWithDestination(*annotation);
        // An annotation's /P and a destination array refer to pages. Following them would pull in
        // the page and, through its /Parent, the rest of the page tree.
        const ClassCode code = object.GetClassCode();
        return code != ClassCode::Page && code != ClassCode::PageTreeNode;
    }

    // The destination is read from the source object, because Filter refuses the page it refers to
    // and the copy cannot be relied on to name it.
    void OnClone(CPDFObject& source, CPDFObject& copy) override {
        if (!m_pageMap) return;
        auto* annotation = As<CPDFAnnotation>(&source);
        auto* action = As<DOM::Actions::CPDFAction>(&source);
        // A link keeps its destination under /Dest and a GoTo action under /D. Actions of other
        // types, such as one that opens a URI, keep their cloned values.
        if (annotation && IsLinkWithDestination(*annotation)) {
            Remap(*annotation, static_cast<CPDFDictionary&>(copy), "Dest");
        } else if (action && action->GetTypeCode() == DOM::Actions::kGoTo) {
            Remap(*action, static_cast<CPDFDictionary&>(copy), "D");
        }
    }

private:
    void Remap(const CPDFDictionary& source, CPDFDictionary& copy, std::string_view key) {
        DOM::Actions::Destination destination = DestinationFromValue(source.Get(key));
        // When the destination cannot be mapped, the copy keeps whatever cloning gave it.
        if (!DOM::Actions::MapDestination(destination, m_source, m_target, *m_pageMap)) return;
        copy.SetKey(key, DOM::Actions::MakeDestinationArray(m_target, destination));
    }

    CPDFDocument& m_source;
    CPDFDocument& m_target;
    PDFQUORVEL::IPageMap* m_pageMap;
};

// Lets a callback interface be passed where the page expects a callable. The callback's bool goes
// back to the enumeration unchanged.
class EnumAdaptor {
public:
    explicit EnumAdaptor(PDFQUORVEL::IEnumCallback& callback) : m_callback(callback) {}
    bool operator()(CPDFAnnotation& annotation) const { return m_callback.OnAnnotation(&annotation.GetInterface()); }

private:
    PDFQUORVEL::IEnumCallback& m_callback;
};

class PageAnnotations final : public PDFQUORVEL::IMarkupRelations {
public:
    // The downcast is unchecked, so the view may only be made for a page, as
    // CPDFPage::GetAnnotationsInterface does.
    explicit PageAnnotations(CPDFDictionary& page) : m_page(static_cast<CPDFPage&>(page)) {}

    CPDFPage& GetPage() const { return m_page; }

    uint32_t GetCount() override { return static_cast<uint32_t>(m_page.GetAnnotationCount()); }
    // A null from the page is passed on as null, and FindAt and CopyAnnotationsTo skip such
    // entries.
    PDFQUORVEL::IAnnotation* Get(uint32_t index) override { return InterfaceOf(m_page.GetAnnotation(index)); }

    void Remove(PDFQUORVEL::IAnnotation* annotation, bool removeReplies) override {
        m_page.RemoveAnnotation(&Require(annotation, m_page), removeReplies);
    }

    PDFQUORVEL::IAnnotation* Create(uint32_t type) override {
        // Created in the page's own store, so the annotation later passes the check in Require.
        CPDFAnnotation* annotation = DOM::Annotations::CreateAnnotation(m_page.GetStore(), AnnotationType{type});
        m_page.AddAnnotation(annotation, nullptr);
        return InterfaceOf(annotation);
    }

    PDFQUORVEL::IAnnotation* CreateLink(int32_t highlightMode, const wchar_t* uri) override {
        CPDFAnnotation& link = *DOM::Annotations::CreateAnnotation(m_page.GetStore(), AnnotationType::Link);
        PDFQUORVEL::IAnnotation& view = link.GetInterface();
        // Without a URI the link is still created, and the caller can give it a target afterwards.
        if (uri) view.SetURI(uri);
        view.SetHighlightMode(highlightMode);
        // A link that states no border is drawn with one of width 1 by the PDF default, so zero
        // has to be set explicitly.
        link.SetBorderWidth(0);
        m_page.AddAnnotation(&link, nullptr);
        return &view;
    }

    PDFQUORVEL::IAnnotation* CreateFormField(const wchar_t* name, uint32_t kind, const AnnotRect* rect) override {
        // The kind is unsigned, so testing the upper end is enough to make the later cast yield a
        // ControlKind no higher than Signature. Bad arguments give null here, not an exception.
        if (!name || kind > static_cast<uint32_t>(DOM::Controls::ControlKind::Signature)) return nullptr;
        DOM::Controls::CPDFControl* control =
            PDF::CreateFormField(m_page, name, static_cast<DOM::Controls::ControlKind>(kind));
        if (!control) return nullptr;
        CPDFAnnotation& widget = control->GetWidget();
        // A null rectangle leaves the widget where its creation put it.
        if (rect) widget.SetAnnotRect(*rect);
        return &widget.GetInterface();
    }

    PDFQUORVEL::IAnnotation* FindAt(double x, double y, uint32_t types, int32_t rotation, double zoom,
                                    bool visibleOnly) override {
        // Runs from last to first, since later annotations are drawn over earlier ones and the
        // topmost hit should win. With three annotations the indexes are 2, 1, 0; comparing before
        // decrementing ends the loop without acting on a wrapped index.
        for (size_t index = m_page.GetAnnotationCount(); index-- > 0;) {
            CPDFAnnotation* annotation = m_page.GetAnnotation(index);
            if (annotation && IsHit(*annotation, x, y, types, rotation, zoom, visibleOnly)) {
                return &annotation->GetInterface();
            }
        }
        return nullptr;
    }

    void CopyAnnotationsTo(PDFQUORVEL::IAnnotations* target, uint32_t types, const Gdiplus::Matrix* matrix,
                           PDFQUORVEL::IPageMap* pageMap) override {
        // The target must be a view of this class, because the cast does not check it.
        CPDFPage* targetPage = target ? &static_cast<PageAnnotations*>(target)->GetPage() : nullptr;
        if (!targetPage || !targetPage->GetDocument() || !m_page.GetDocument() || !m_page.HasKey("Annots")) return;
        const std::optional<Matrix> transform = matrix ? std::optional(Win::FromGdiPlus(*matrix)) : std::nullopt;
        CPDFDocument& targetDocument = *targetPage->GetDocument();
        CPDFAnnotationCloneFilter filter(*m_page.GetDocument(), targetDocument, pageMap);
        // While the target imports pages, what they share is copied once; but an annotation already copied must be
        // copied again when a page map may lead its destination elsewhere.
        CloneMap* batch = targetDocument.GetPageUpdateBatch().GetCopyMap();
        CloneMap own;
        // Copies are collected first and listed afterwards. If the target were this same page,
        // adding inside the loop would raise the count that the loop tests, and it would go on
        // copying its own copies.
        std::vector<CPDFAnnotation*> copies;
        for (size_t index = 0; index < m_page.GetAnnotationCount(); ++index) {
            CPDFAnnotation* annotation = m_page.GetAnnotation(index);
            if (!annotation || !(annotation->GetTypeCode() & types)) continue;
            // Three cases: without a batch, the map of this call is used; with a batch but no page
            // map, the batch's map; with both, the batch's map unless it already holds this
            // annotation.
            const bool fresh = !batch || (pageMap && batch->Find(annotation));
            auto* copy = As<CPDFAnnotation>(annotation->Clone(targetDocument, &filter, fresh ? own : *batch));
            if (copy) copies.push_back(copy);
        }
        for (CPDFAnnotation* copy : copies) {
            // A popup or reply that came along with its parent is listed once.
            if (targetPage->IndexOfAnnotation(copy) >= 0) continue;
            // Comes after the check above, so a copy that is already listed on the target is not
            // moved a second time.
            if (transform && !transform->IsIdentity()) copy->Transform(*transform);
            // /P names the page that an annotation lies on, which for the copy is no longer the
            // source page.
            copy->RemoveKey("P");
            targetPage->AddAnnotation(copy, nullptr);
        }
    }

    void EnumReplies(PDFQUORVEL::IAnnotation* annotation, PDFQUORVEL::IEnumCallback* callback) override {
        if (!callback) throw MV_PDF_LIB::IExceptionBadPtr();
        m_page.EnumReplies(Require(annotation, m_page), EnumAdaptor(*callback));
    }

    PDFQUORVEL::IAnnotation* CreateNote(PDFQUORVEL::IAnnotation* annotation, const wchar_t* author,
                                        const wchar_t* subject, const wchar_t* contents) override {
        return InterfaceOf(m_page.CreateNote(Require(annotation, m_page), author, subject, contents));
    }

    void RemoveReplies(PDFQUORVEL::IAnnotation* annotation, const wchar_t* author, uint32_t stateMask) override {
        m_page.RemoveReplies(Require(annotation, m_page), author, stateMask);
    }

    uint32_t GetState(PDFQUORVEL::IAnnotation* annotation, const wchar_t* author, uint32_t modelMask) override {
        // Null is allowed here and in SetState, and is passed to the page as null; other
        // annotations must still belong to this document.
        return m_page.GetState(annotation ? &Require(annotation, m_page) : nullptr, author, modelMask);
    }

    void SetState(PDFQUORVEL::IAnnotation* annotation, const wchar_t* author, uint32_t state) override {
        m_page.SetState(annotation ? &Require(annotation, m_page) : nullptr, author, state);
    }

private:
    bool IsHit(CPDFAnnotation& annotation, double x, double y, uint32_t types, int32_t rotation, double zoom,
               bool visibleOnly) const {
        if (!(annotation.GetTypeCode() & types)) return false;
        if (visibleOnly && !annotation.IsVisible()) return false;
        // A closed popup shows no window on the page, so it cannot be hit.
        if (annotation.IsType(AnnotationType::Popup) && !annotation.GetBooleanOr("Open")) return false;
        const AnnotRect rect = annotation.GetDisplayRect(&m_page, zoom, rotation);
        // The edges count as inside, and y grows upwards: with left 10 and right 20, x = 20 hits
        // and x = 20.5 misses.
        if (x < rect.left || x > rect.right || y < rect.bottom || y > rect.top) return false;
        // A link with quadrilaterals is hit inside one of them only, unless the document says otherwise.
        if (!annotation.IsType(AnnotationType::Link) || annotation.GetQuadCount() == 0) return true;
        // Without a document there is no setting to consult, and the quadrilaterals are tested.
        const CPDFDocument* document = m_page.GetDocument();
        if (document && !document->GetSettings().testLinkQuadrilaterals) return true;
        return annotation.GetSelection().ContainsPoint(x, y);
    }

    CPDFPage& m_page;
};

}  // namespace

PDFQUORVEL::IMarkupRelations& CPDFPage::GetAnnotationsInterface() {
    return GetView<PageAnnotations>();
}

}  // namespace PDF
