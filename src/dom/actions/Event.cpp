/*
 * Answers a host's questions about a fired event: which annotation, field, bookmark or action it
 * concerns. The event holds engine-side data (type, source actions, owner dictionary, page index),
 * and the lookups of wrappers find the host's object for it through the public document. GetAction
 * builds on the other lookups: it finds the owner's wrapper first, then has that owner's action
 * list wrap the engine action. GetSource and GetEngineAction return engine objects and go without
 * the public document. Except for GetEngineAction, the lookups give null until SetDocument has
 * supplied a document.
 */
#include "dom/actions/Event.h"

#include <mvpdf/Actions.h>
#include <mvpdf/Annotations.h>
#include <mvpdf/Bookmarks.h>
#include <mvpdf/Document.h>
#include <mvpdf/FormFields.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>
#include <mvpdf/engine/Actions.h>
#include <mvpdf/engine/Page.h>

#include <unordered_set>
#include <vector>

#include "document/Document.h"
#include "document/Outlines.h"
#include "document/forms/FieldTree.h"
#include "dom/annotations/Annotation.h"
#include "pages/Page.h"

namespace PDF::DOM::Actions {
namespace {

// True when the type shares at least one bit with the group. Bookmark events are told apart by
// equality with their group value instead, so they do not go through this test.
bool IsIn(uint32_t type, MV_PDF_LIB::PDF_EventGroup group) {
    return (type & group) != 0;
}

/// What `find()` answers; null when it throws, as a lookup for a host fails quietly.
template <class Find>
auto OrNull(Find find) -> decltype(find()) {
    try {
        return find();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

MV_PDF_LIB::IAnnotation* CPDFEvent::GetAnnotation() {
    if (!IsIn(m_type, MV_PDF_LIB::kEventGroupAnnotation) || !m_source || !m_document) return nullptr;
    auto* annotation = As<Annotations::CPDFAnnotation>(m_owner);
    MV_PDF_LIB::IDocument* document = m_document->GetPublicDocument();
    // The annotation is reached through its page, so an event built without a page index finds
    // none here, although GetSource can still return the engine's annotation.
    if (!annotation || !document || m_pageIndex < 0) return nullptr;
    // The return type is spelled out because the lambda returns both a bare nullptr and a pointer,
    // from which no single type could be deduced.
    return OrNull([&]() -> MV_PDF_LIB::IAnnotation* {
        MV_PDF_LIB::IPages* pages = document->GetPages();
        if (!pages || static_cast<uint32_t>(m_pageIndex) >= pages->GetCount()) return nullptr;
        MV_PDF_LIB::IPage* page = pages->GetPage(static_cast<uint32_t>(m_pageIndex));
        MV_PDF_LIB::IAnnotations* annotations = page ? page->GetAnnotations() : nullptr;
        return annotations ? annotations->WrapAnnotation(&annotation->GetInterface()) : nullptr;
    });
}

MV_PDF_LIB::IFieldItem* CPDFEvent::GetField() {
    if (!IsIn(m_type, MV_PDF_LIB::kEventGroupField) || !m_source || !m_owner || !m_document) return nullptr;
    MV_PDF_LIB::IDocument* document = m_document->GetPublicDocument();
    if (!document) return nullptr;
    return OrNull([&]() -> MV_PDF_LIB::IFieldItem* {
        MV_PDF_LIB::IFormFields* fields = document->GetFormFields();
        // The field is found by its full name, not by the identity of the dictionary.
        return fields ? fields->Find(GetFieldFullName(m_owner).c_str()) : nullptr;
    });
}

MV_PDF_LIB::IBookmark* CPDFEvent::GetBookmark() {
    if (m_type != MV_PDF_LIB::kEventGroupBookmark || !m_source || !m_owner || !m_document) return nullptr;
    MV_PDF_LIB::IDocument* document = m_document->GetPublicDocument();
    if (!document) return nullptr;
    return OrNull([&]() -> MV_PDF_LIB::IBookmark* {
        uint32_t index = 0;
        // The root and the document's bookmark list describe the same top level; the search relies
        // on the two being paired.
        MV_PDF_LIB::IBookmarks* list =
            FindBookmarkList(m_owner, m_document->GetOutlinesRoot(false), document->GetBookmarks(), &index);
        return list ? list->Get(index) : nullptr;
    });
}

MV_PDF_LIB::IAction* CPDFEvent::GetAction() {
    PDFQUORVEL::IAction* action = GetEngineAction();
    MV_PDF_LIB::IDocument* document = m_document ? m_document->GetPublicDocument() : nullptr;
    if (!action || !document) return nullptr;
    return OrNull([&]() -> MV_PDF_LIB::IAction* {
        MV_PDF_LIB::IActions* list = nullptr;
        if (IsIn(m_type, MV_PDF_LIB::kEventGroupDocument)) {
            list = document->GetActions(m_type);
        } else if (IsIn(m_type, MV_PDF_LIB::kEventGroupPage)) {
            MV_PDF_LIB::IPages* pages = document->GetPages();
            // The sign is tested before the cast, since -1 would turn into 4294967295.
            if (pages && m_pageIndex >= 0 && static_cast<uint32_t>(m_pageIndex) < pages->GetCount())
                list = pages->GetPage(static_cast<uint32_t>(m_pageIndex))->GetActions(m_type);
        } else if (IsIn(m_type, MV_PDF_LIB::kEventGroupAnnotation)) {
            if (MV_PDF_LIB::IAnnotation* annotation = GetAnnotation()) list = annotation->GetActions(m_type);
        } else if (IsIn(m_type, MV_PDF_LIB::kEventGroupField)) {
            if (MV_PDF_LIB::IFieldItem* field = GetField()) list = field->GetActions(m_type);
        } else if (m_type == MV_PDF_LIB::kEventGroupBookmark) {
            // A bookmark's list has the one trigger, being followed.
            if (MV_PDF_LIB::IBookmark* bookmark = GetBookmark())
                list = bookmark->GetActions(MV_PDF_LIB::kTriggerActivate);
        }
        // The list must be the one of the event's own owner and trigger, as it makes the wrapper
        // for the engine action.
        return list ? list->Wrap(action) : nullptr;
    });
}

void* CPDFEvent::GetSource() {
    if (!m_source || !m_document) return nullptr;
    // The casts fix which interface the untyped pointer addresses. A caller has to choose the type
    // to cast back to from the event's type, and a different base class could lie at another
    // address.
    if (IsIn(m_type, MV_PDF_LIB::kEventGroupDocument)) return static_cast<PDFQUORVEL::IDocument*>(m_document);
    if (IsIn(m_type, MV_PDF_LIB::kEventGroupPage)) {
        CPDFPage* page = m_pageIndex < 0 ? nullptr : m_document->GetPageAt(static_cast<size_t>(m_pageIndex));
        return page ? static_cast<PDFQUORVEL::IPage*>(&page->GetInterface()) : nullptr;
    }
    if (IsIn(m_type, MV_PDF_LIB::kEventGroupAnnotation)) {
        auto* annotation = As<Annotations::CPDFAnnotation>(m_owner);
        return annotation ? &annotation->GetInterface() : nullptr;
    }
    // Checked only here because document and page events are answered without an owner.
    if (!m_owner) return nullptr;
    if (IsIn(m_type, MV_PDF_LIB::kEventGroupField)) return &GetFieldInterface(*m_owner);
    if (m_type == MV_PDF_LIB::kEventGroupBookmark) return &GetOutlineItem(*m_owner);
    return nullptr;
}

PDFQUORVEL::IAction* CPDFEvent::GetEngineAction() {
    if (!m_source || m_actionIndex < 0) return nullptr;
    const auto index = static_cast<uint32_t>(m_actionIndex);
    return index < m_source->GetActionCount(m_type) ? m_source->GetAction(m_type, index) : nullptr;
}

MV_PDF_LIB::IBookmarks* FindBookmarkList(CPDFDictionary* sought, CPDFDictionary* parent,
                                         MV_PDF_LIB::IBookmarks* children, uint32_t* index) {
    if (!sought || !parent || !children) return nullptr;
    // Outlines nest as deep as a file makes them: the search keeps its own stack, and meets each item once.
    struct Level {
        CPDFDictionary* parent;
        MV_PDF_LIB::IBookmarks* children;
    };
    std::vector<Level> pending{{parent, children}};
    // The parent counts as met from the start, so an item that leads back to it is not searched
    // again.
    std::unordered_set<const CPDFDictionary*> seen{parent};
    while (!pending.empty()) {
        const Level level = pending.back();
        pending.pop_back();
        const std::vector<CPDFDictionary*> items = GetOutlineChildren(*level.parent);
        // A whole level is compared before the search goes deeper, so a match among the direct
        // children needs no public bookmark to be fetched. If A and B are at the top and C is the
        // only child of A, C is found on a later round, with index 0 in the children of A.
        for (uint32_t place = 0; place < items.size(); ++place) {
            if (items[place] == sought) {
                if (index) *index = place;
                return level.children;
            }
        }
        for (uint32_t place = 0; place < items.size(); ++place) {
            // The insertion comes first so that items without children are also recorded as met.
            // Those items are then skipped, which avoids fetching a bookmark for them.
            if (!seen.insert(items[place]).second || !items[place]->GetDictionary("First")) continue;
            // A place in the outline is used as the index in the public list. The count guards
            // against a public list that is shorter than the outline level.
            MV_PDF_LIB::IBookmark* bookmark = place < level.children->GetCount() ? level.children->Get(place) : nullptr;
            MV_PDF_LIB::IBookmarks* below = bookmark ? bookmark->GetChildren() : nullptr;
            if (below) pending.push_back({items[place], below});
        }
    }
    return nullptr;
}

}  // namespace PDF::DOM::Actions
