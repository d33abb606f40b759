/*
 * Keeps the page tree under the catalog and the flat list in m_pageList in step: InsertPageNow and
 * RemovePageAt change both, and RebuildPageList fills the list from the tree. Removing a page
 * hands its label and thumbnail records to the next page, and putting it back takes them away
 * again. While a deferring batch is open InsertPage only notes the page; EndPageUpdate places the
 * noted pages and then brings over what else is wanted from the source document.
 * CreateFormFromPage makes a form stream out of a page.
 */
#include <mvpdf/Drawing.h>
#include <mvpdf/engine/Outlines.h>

#include <algorithm>

#include "base/ScopeExit.h"
#include "content/Page.h"
#include "document/Document.h"
#include "document/OptionalContent.h"
#include "document/Outlines.h"
#include "document/PageList.h"
#include "document/PageUpdateBatch.h"
#include "document/Settings.h"
#include "document/forms/FieldEditing.h"
#include "objects/Objects.h"
#include "pages/CloneFilters.h"
#include "pages/Page.h"
#include "pages/PageTreeNode.h"
#include "pages/StreamDrawable.h"

namespace PDF {
namespace {

// Two missing records do not count as equal, so TakeRecordsBack clears nothing where `next` has no
// record.
template <class Record>
bool AreBothAndEqual(const Record* a, const Record* b) {
    return a && b && *a == *b;
}

/// Lets the ranges that start at `page` start at `next`, unless that starts ranges of its own.
void PassRecordsOn(const CPDFPage& page, CPDFPage& next) {
    if (page.GetPageLabel() && !next.GetPageLabel()) next.SetPageLabel(*page.GetPageLabel());
    if (page.GetThumbnailSettings() && !next.GetThumbnailSettings()) {
        next.SetThumbnailSettings(*page.GetThumbnailSettings());
    }
}

// Undoes PassRecordsOn when a removed page returns. A record of `next` that equals the page's own
// is taken for the one passed on; if it stayed, a page numbered 5 would be followed by another 5
// instead of 6.
void TakeRecordsBack(const CPDFPage& page, CPDFPage& next) {
    if (AreBothAndEqual(page.GetPageLabel(), next.GetPageLabel())) next.ClearPageLabel();
    if (AreBothAndEqual(page.GetThumbnailSettings(), next.GetThumbnailSettings())) next.ClearThumbnailSettings();
}

/// A dictionary of `page` for an object of `target`: with the same values there, else cloned.
CPDFObject* CopyForForm(CPDFDictionary* dictionary, CPDFPage& page, CPDFDocument& target) {
    if (!dictionary) return nullptr;
    if (page.GetDocument() == &target) {
        CPDFDictionary* copy = target.New<CPDFDictionary>();
        copy->Merge(*dictionary);
        return copy;
    }
    PageUpdateBatch& batch = target.GetPageUpdateBatch();
    CPDFPageCloneFilter filter(MV_PDF_LIB::kNoAnnotations, page, batch);
    return CPDFObject::CloneToDocument(&filter, dictionary, target, batch.GetCopyMap());
}

// Clones through the copy map of the batch, so it has to run before the batch is closed. A source
// without an AcroForm changes nothing. The field index is marked stale because the target's form
// has changed under it.
void ImportForm(CPDFDocument& source, CPDFDocument& target) {
    CPDFDictionary* sourceCatalog = source.GetCatalog(false);
    CPDFDictionary* form = sourceCatalog ? sourceCatalog->GetDictionary("AcroForm") : nullptr;
    if (!form) return;
    CPDFDictionary* catalog = target.GetCatalog(true);
    CEndCopyFilter filter;
    auto* copy = As<CPDFDictionary>(
        CPDFObject::CloneToDocument(&filter, form, target, target.GetPageUpdateBatch().GetCopyMap()));
    if (!copy) return;
    if (CPDFDictionary* existing = catalog->GetDictionary("AcroForm"))
        MergeAcroForm(target, *existing, *copy);
    else
        catalog->SetReference("AcroForm", copy);
    GetFieldIndex(target).MarkStale();
}

}  // namespace

// Never returns null. If Pages is a plain dictionary with Kids, its entries are merged into a new
// typed node that takes its place; otherwise an empty root is made.
CPDFPageTreeNode* CPDFDocument::GetPageTreeRoot() {
    CPDFDictionary* catalog = GetCatalog(true);
    if (auto* root = catalog->GetAs<CPDFPageTreeNode>("Pages")) return root;

    auto* root = New<CPDFPageTreeNode>();
    const CPDFDictionary* untyped = catalog->GetDictionary("Pages");
    if (untyped && untyped->GetArray("Kids")) {
        root->Merge(*untyped);
    } else {
        root->SetNewArray("Kids");
        root->SetNumber("Count", 0);
    }
    // Set after the merge, so that it holds whatever Type the plain dictionary had or lacked.
    root->SetKey("Type", New<CPDFName>("Pages"));
    catalog->SetReference("Pages", root);
    return root;
}

void CPDFDocument::RebuildPageList() {
    CPDFPageTreeNode* root = GetPageTreeRoot();
    std::vector<CPDFObject*> pages;
    // Only a hint for the allocation: the list gets as many pages as ListPages finds, whatever
    // Count says.
    pages.reserve(root->GetCount());
    root->ListPages(pages);
    m_pageList->Assign(std::move(pages));
}

size_t CPDFDocument::GetPageCount() const {
    return m_pageList->GetCount();
}

CPDFPage* CPDFDocument::GetPageAt(size_t index) const {
    return m_pageList->GetAt(index);
}

int CPDFDocument::GetIndexOfPage(const CPDFPage* page) const {
    return m_pageList->IndexOf(page);
}

// Returns null for a page that was deferred, so while a batch defers, null does not mean that the
// insertion failed.
CPDFPage* CPDFDocument::InsertPage(CPDFPage* page, size_t index, uint32_t annotationMask) {
    PageUpdateBatch& batch = GetPageUpdateBatch();
    if (!batch.IsDeferring()) return InsertPageNow(page, index, annotationMask);
    if (page) batch.Defer({page, index, annotationMask});
    return nullptr;
}

CPDFPage* CPDFDocument::InsertPageNow(CPDFPage* page, size_t index, uint32_t annotationMask) {
    CPDFPage* inserted = GetPageTreeRoot()->InsertPage(page, index, annotationMask);
    if (!inserted) return nullptr;
    // Looks behind the position that Insert reports rather than behind `index`, which may lie past
    // the end.
    CPDFPage* next = GetPageAt(m_pageList->Insert(index, *inserted) + 1);
    // Only a page removed earlier can have passed its records on, so the flag must be read before
    // it is reset below.
    if (inserted->IsRemoved() && next) TakeRecordsBack(*inserted, *next);
    inserted->SetRemoved(false);
    m_settings->pagesChanged = true;
    return inserted;
}

CPDFPage* CPDFDocument::RemovePageAt(size_t index) {
    CPDFPage* page = GetPageAt(index);
    if (!page) return nullptr;
    // Done while the next page is still at `index + 1`. The removed page keeps its own records and
    // is flagged as removed, which InsertPageNow relies on to take the passed ones back.
    if (CPDFPage* next = GetPageAt(index + 1)) PassRecordsOn(*page, *next);
    GetPageTreeRoot()->RemovePage(index);
    m_pageList->Erase(index);
    page->SetRemoved(true);
    m_settings->pagesChanged = true;
    return page;
}

// `newIndex` counts the pages that remain once the range is taken out. With A B C D E, moving 1 to
// 2 to index 3 leaves A D E and gives A D E B C.
void CPDFDocument::MovePages(size_t first, size_t last, size_t newIndex) {
    if (first == newIndex || last < first || last >= GetPageCount()) return;
    // A page that cannot be loaded cannot be moved, and the others are not moved without it.
    for (size_t index = first; index <= last; ++index) {
        if (!GetPageAt(index)) return;
    }
    // A removed page passes its records on, so the last of them reach the page after `last`.
    std::vector<CPDFPage*> moved;
    // Each removal shifts the rest down, so the next page to take is at `first` again. The moved
    // pages lose their records, which stay behind with the remaining pages, and fall into the
    // ranges where they land.
    while (moved.size() <= last - first) {
        CPDFPage* page = RemovePageAt(first);
        page->ClearPageLabel();
        page->ClearThumbnailSettings();
        moved.push_back(page);
    }
    newIndex = std::min(newIndex, GetPageCount());
    for (CPDFPage* page : moved)
        InsertPageNow(page, newIndex++, MV_PDF_LIB::kAllAnnotations);
}

PageUpdateBatch& CPDFDocument::GetPageUpdateBatch() {
    return GetState<PageUpdateBatch>();
}

void CPDFDocument::BeginPageUpdate(bool defer) {
    // A batch that is still open is finished first, and its deferred pages are placed; with none
    // open this does nothing.
    EndPageUpdate(nullptr, {});
    GetPageUpdateBatch().Open(defer);
}

void CPDFDocument::EndPageUpdate(CPDFDocument* source, PageImports imports) {
    PageUpdateBatch& batch = GetPageUpdateBatch();
    if (!batch.IsOpen()) return;
    // Closes the batch on every way out, including the early return below and an exception from an
    // import.
    const ScopeExit close([&] { batch.Close(); });

    // Every index of the batch counts the pages as they were when it began, and pages given one index keep the
    // order in which they came: each goes in behind those of lower or the same index already placed.
    std::vector<PageUpdateBatch::Insertion> deferred(batch.GetDeferred().begin(), batch.GetDeferred().end());
    std::ranges::stable_sort(deferred, {}, &PageUpdateBatch::Insertion::index);
    for (size_t placed = 0; placed < deferred.size(); ++placed) {
        const auto& [page, index, annotationMask] = deferred[placed];
        // Indexes 3, 1, 3 are sorted to 1, 3, 3 and placed at 1, 4, 5: each page already placed
        // shifts the later ones by one.
        InsertPageNow(page, index + placed, annotationMask);
        if (page->GetDocument() == this) continue;
        // If the caller names no source, the document of the first foreign page placed stands in
        // for it. The imports below draw on that one document only.
        if (!source) source = page->GetDocument();
        // Links may lead to named destinations of their own document, so these come along even if
        // the caller did not ask for them.
        if (annotationMask & MV_PDF_LIB::kAnnotationLink) imports.destinations = true;
    }
    if (!source || source == this || !source->GetCatalog(false)) return;
    if (imports.destinations || imports.outlines) source->ImportDestinationsInto(*this, nullptr, false);
    if (imports.outlines) GetOutlinesInterface(*source).ImportOutlines(&GetOutlinesInterface(*this), nullptr);
    if (imports.optionalContent) ImportOCGs(*source, *this);
    if (imports.form) ImportForm(*source, *this);
}

CPDFStream* CPDFDocument::CreateFormFromPage(CPDFPage& page) {
    auto* form = New<CPDFStream>();
    CPDFDictionary& entries = form->GetDictionary();
    entries.SetName("Subtype", "Form");
    entries.SetKey("Resources", CopyForForm(page.GetResources(false), page, *this));
    entries.SetKey("Group", CopyForForm(page.GetDictionary("Group"), page, *this));
    entries.SetRect("BBox", page.GetVisibleBox());

    Content::Page& content = StreamDrawable::Of(*form).GetLoadedContent();
    page.GetLoadedContent().CopyTo(content);
    // The content was copied as loaded objects and not as stream data, so it is marked as edited
    // to have it written out to the new stream.
    content.MarkEdited();
    return form;
}

}  // namespace PDF
