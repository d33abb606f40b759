/*
 * Presents the engine's outline tree as public bookmark objects and translates destinations
 * between the two sides. A list wraps the children of one outline item and keeps one wrapper per
 * item, keyed by the item's address, so repeated lookups return the same pointer. Each wrapper
 * holds its own child list and a link over the same item's dictionary. The link leads either
 * through /Dest or through an /A action chain, and its setters switch to the form they need before
 * they write. Public exceptions are raised outside CallEngine, which would turn them into
 * IExceptionOutOfMemory.
 */
#include "api/Bookmarks.h"

#include <mvpdf/Actions.h>

#include <mvpdf/engine/Outlines.h>

#include <unordered_set>

#include "api/Actions.h"
#include "api/Boundary.h"
#include "document/Document.h"
#include "document/Outlines.h"
#include "dom/actions/Destination.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "platform/Com.h"

namespace MV_PDF_LIB {
namespace {

using PDF::DOM::Actions::Destination;

// Takes ownership of the BSTR: the local owner frees it on return, after its characters have been
// copied.
std::wstring TakeBstr(BSTR text) {
    Win::Bstr owner;
    *owner.Put() = text;
    return std::wstring(owner.View());
}

/// The URI actions along the item's /A chain, each once.
PDF::CPDFDictionary* FindUriAction(PDF::CPDFDictionary& item) {
    std::unordered_set<const PDF::CPDFDictionary*> seen;
    PDF::CPDFObject* next = item.Get("A");
    while (auto* action = PDF::As<PDF::CPDFDictionary>(next)) {
        // A /Next that leads back to a visited action ends the search, which would otherwise loop
        // forever.
        if (!seen.insert(action).second) return nullptr;
        if (action->GetNameOr("S") == "URI") return action;
        next = action->Get("Next");
        // Of an array of next actions only the first element is followed.
        if (const auto* array = PDF::As<PDF::CPDFArray>(next)) next = array->Get(0);
    }
    return nullptr;
}

}  // namespace

// The engine's zoom is a factor and the public one a percentage, so 1.5 becomes 150. Without a
// page there is no crop box to convert against, so the result is page 0 with an empty rectangle.
PDF_Destination DestinationFromEngine(const Destination& destination, PDF::CPDFDocument& document) {
    PDF_Destination result{
        .page = 0, .fitType = static_cast<int32_t>(destination.fit), .zoom = destination.zoom * 100, .rect = {}};
    const PDF::CPDFPage* page = PDF::DOM::Actions::GetDestinationPage(&document, destination);
    if (!page) return result;
    result.page = document.GetIndexOfPage(page);
    if (result.page < 0) result.page = 0;
    const PDF::Rect rect =
        page->UserToCropRect({destination.left, destination.bottom, destination.right, destination.top});
    result.rect = {rect.left, rect.top, rect.right, rect.bottom};
    return result;
}

Destination DestinationToEngine(const PDF_Destination& destination, PDF::CPDFDocument& document) {
    Destination result;
    result.fit = static_cast<PDF::DOM::Actions::Fit>(destination.fitType);
    result.zoom = destination.zoom / 100;
    // A negative page returns a destination with only fit and zoom set.
    if (destination.page < 0) return result;
    // Past the end, or a page that cannot be loaded.
    result.page = document.GetPageAt(static_cast<size_t>(destination.page));
    if (!result.page) throw IExceptionInvalidUse();
    const PDF::Rect rect = result.page->CropToUserRect(
        {destination.rect.left, destination.rect.bottom, destination.rect.right, destination.rect.top});
    result.left = rect.left;
    result.bottom = rect.bottom;
    result.right = rect.right;
    result.top = rect.top;
    return result;
}

// An item with neither /Dest nor /A also counts as using actions.
bool LinkDest::GetUseActions() {
    return !m_item.HasDest();
}

void LinkDest::SetUseActions(bool useActions) {
    if (useActions == GetUseActions()) return;
    CallEngine([&] {
        if (useActions) {
            m_item.RemoveKey("Dest");
            return;
        }
        // The default destination is what makes GetUseActions return false; SetDestination then
        // overwrites it.
        m_item.SetKey("Dest", PDF::DOM::Actions::MakeDestinationArray(m_item.GetDocument(), Destination{}));
        m_item.RemoveKey("A");
        // The cached list stood for the /A entry just removed, so pointers from earlier GetActions
        // calls end here.
        m_actions.reset();
    });
}

const wchar_t* LinkDest::GetURI() {
    // Keeping the text in m_uri lets the returned pointer outlive the call, until the next GetURI
    // replaces it.
    m_uri = CallEngine([&] { return TakeBstr(PDF::GetOutlineItem(m_item).GetURI()); });
    return m_uri.c_str();
}

void LinkDest::SetURI(const wchar_t* uri) {
    SetUseActions(true);
    CallEngine([&] {
        // A URI action already in the chain is changed in place, which keeps the actions around
        // it.
        if (PDF::CPDFDictionary* action = FindUriAction(m_item)) {
            action->SetString("URI", PDF::EncodeUri(uri ? uri : L""));
            return;
        }
        PDF::GetOutlineItem(m_item).SetURI(uri);
    });
}

PDF_Destination LinkDest::GetDestination() {
    if (GetUseActions()) throw IExceptionInvalidUse();
    return CallEngine([&] {
        Destination destination;
        PDF::GetOutlineItem(m_item).GetDestination(&destination, true);
        return DestinationFromEngine(destination, m_item.GetDocument());
    });
}

void LinkDest::SetDestination(PDF_Destination destination) {
    // Checked before anything changes, so that a refused destination leaves the actions in place.
    const Destination engine = DestinationToEngine(destination, m_item.GetDocument());
    SetUseActions(false);
    CallEngine([&] { PDF::GetOutlineItem(m_item).SetDestination(&engine); });
}

LinkDest::LinkDest(PDF::CPDFDictionary& item) : m_item(item) {}
LinkDest::~LinkDest() = default;

IActions* LinkDest::GetActions(uint32_t trigger) {
    if (trigger != kTriggerActivate) throw IExceptionInvalidUse();
    if (!m_actions) m_actions = MakeEntryActions(m_item, "A");
    return m_actions.get();
}

CPDFBookmarks::CPDFBookmarks(PDFQUORVEL::IOutlineItem& parent) : m_parent(parent) {}
CPDFBookmarks::~CPDFBookmarks() = default;

uint32_t CPDFBookmarks::GetCount() {
    return CallEngine([&] { return m_parent.GetChildCount(); });
}

PDFQUORVEL::IOutlineItem& CPDFBookmarks::ChildAt(uint32_t index) {
    if (index >= GetCount()) throw IExceptionOutOfRange();
    PDFQUORVEL::IOutlineItem* child = CallEngine([&] { return m_parent.GetChild(index); });
    if (!child) throw IExceptionOutOfRange();
    return *child;
}

// The new dictionary belongs to the parent's document but stays outside the outline until
// InsertChild links it.
PDFQUORVEL::IOutlineItem& CPDFBookmarks::NewItem() {
    return CallEngine([&]() -> PDFQUORVEL::IOutlineItem& {
        return PDF::GetOutlineItem(*m_parent.GetDocument().New<PDF::CPDFDictionary>());
    });
}

uint32_t CPDFBookmarks::Add() {
    PDFQUORVEL::IOutlineItem& item = NewItem();
    CallEngine([&] { m_parent.InsertChild(&item, static_cast<unsigned>(-1)); });
    return GetCount() - 1;
}

IBookmark* CPDFBookmarks::Get(uint32_t index) {
    return WrapperOf(ChildAt(index));
}

IBookmark* CPDFBookmarks::Wrap(PDFQUORVEL::IOutlineItem* item) {
    // Only a direct child is accepted; a deeper descendant raises IExceptionBadHandle.
    if (!item || CallEngine([&] { return m_parent.IndexOfChild(item); }) < 0) throw IExceptionBadHandle();
    return WrapperOf(*item);
}

IBookmark* CPDFBookmarks::WrapperOf(PDFQUORVEL::IOutlineItem& item) {
    // The reference is to the map's own slot, so filling it registers the wrapper. If construction
    // fails, the slot stays empty and the next call tries again.
    std::unique_ptr<CPDFBookmark>& wrapper = m_wrappers[&item];
    if (!wrapper) wrapper = CallEngine([&] { return std::make_unique<CPDFBookmark>(item); });
    return wrapper.get();
}

uint32_t CPDFBookmarks::IndexOf(IBookmark* bookmark) {
    // The pointer is only compared with the known wrappers, not dereferenced, so one from another
    // list is simply not found.
    const auto found =
        std::ranges::find_if(m_wrappers, [&](const auto& entry) { return entry.second.get() == bookmark; });
    if (!bookmark || found == m_wrappers.end()) throw IExceptionBadPtr();
    const int index = CallEngine([&] { return m_parent.IndexOfChild(found->first); });
    if (index < 0) throw IExceptionBadPtr();
    return static_cast<uint32_t>(index);
}

void CPDFBookmarks::Insert(uint32_t index) {
    // The index must name an existing bookmark, so an empty list refuses every index and appending
    // is left to Add.
    if (index >= GetCount()) throw IExceptionOutOfRange();
    PDFQUORVEL::IOutlineItem& item = NewItem();
    CallEngine([&] { m_parent.InsertChild(&item, index); });
}

uint32_t CPDFBookmarks::Move(uint32_t from, uint32_t to) {
    PDFQUORVEL::IOutlineItem& item = ChildAt(from);
    const uint32_t count = GetCount();
    // `to` names the bookmark to come before, counted before the move. Before itself or before the next one,
    // the bookmark already is where it is asked to be.
    if (to == from || to == from + 1) return from;
    const bool toEnd = to >= count;
    // Removal shifts later bookmarks down by one, so a forward move lands one lower. Among five,
    // moving 1 before 4 gives 3, while moving 3 before 1 gives 1.
    const uint32_t target = toEnd ? count - 1 : (to > from ? to - 1 : to);
    CallEngine([&] {
        m_parent.RemoveChild(&item);
        m_parent.InsertChild(&item, toEnd ? static_cast<unsigned>(-1) : target);
    });
    return target;
}

void CPDFBookmarks::Remove(uint32_t index) {
    PDFQUORVEL::IOutlineItem& item = ChildAt(index);
    // The wrapper refers to the item, so it goes first, with the wrappers below it; pointers to
    // them become invalid.
    m_wrappers.erase(&item);
    CallEngine([&] { m_parent.RemoveChild(&item); });
}

CPDFBookmark::CPDFBookmark(PDFQUORVEL::IOutlineItem& item)
    : m_item(item), m_children(item), m_link(*PDF::GetOutlineDictionary(&item)) {}

const wchar_t* CPDFBookmark::GetTitle() {
    m_title = CallEngine([&] { return TakeBstr(m_item.GetTitle()); });
    return m_title.c_str();
}

void CPDFBookmark::SetTitle(const wchar_t* title) {
    CallEngine([&] { m_item.SetTitle(title); });
}

}  // namespace MV_PDF_LIB
