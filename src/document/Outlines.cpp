/*
 * Reads, edits, repairs and imports the outline tree, whose items are dictionaries linked by
 * First, Last, Next, Prev and Parent. OutlineItem wraps one dictionary and caches the list of its
 * children. That cache is checked against an edit counter kept per document, so code that changes
 * First or Next links must call NoteEdit afterwards. An import clones the source's outline into
 * the target, redirects destinations through a page map if there is one, and then joins the copied
 * top level to the target's chain.
 */
#include "document/Outlines.h"

#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/Outlines.h>

#include <unordered_set>

#include "base/Bytes.h"
#include "document/Document.h"
#include "document/PageUpdateBatch.h"
#include "dom/actions/ActionChain.h"
#include "dom/actions/Destination.h"
#include "objects/Objects.h"
#include "objects/TextString.h"
#include "pages/CloneFilters.h"
#include "platform/Com.h"
#include "platform/Text.h"

namespace PDF {
namespace {

using DOM::Actions::Destination;

/// Counts the edits of the outline, so that an item's list of children is read again after any of them.
struct OutlineEdits {
    uint64_t count = 0;
};

// Makes the cached child lists of all items in the document stale at once. An item that has
// updated its own list must stamp it with the returned number, as KeepChildren does.
uint64_t NoteEdit(CPDFDocument& document) {
    return ++document.GetState<OutlineEdits>().count;
}

/// An item with children that is closed shows a negative /Count, whose size is what opening it would show.
void AdjustCount(CPDFDictionary& item, int change) {
    // Without a /Count, adding a child gives 1 and removing one gives 0.
    CPDFNumber* count = item.GetNumber("Count");
    if (!count) {
        item.SetNumber("Count", change > 0 ? 1 : 0);
        return;
    }
    const double value = count->GetValue();
    // Keeps the sign that marks a closed item and changes the size. Adding a child turns 3 into 4
    // but -3 into -4, and removing one turns -3 into -2.
    count->SetValue(value < 0 ? value - change : value + change);
}

/// The actions that the item starts, along /Next, each once.
template <class Visit>
void VisitActionChain(CPDFDictionary& item, Visit visit) {
    // A chain may lead back to an action already visited, and this set ends the walk there.
    std::unordered_set<const CPDFDictionary*> seen;
    CPDFObject* next = item.Get("A");
    while (auto* action = As<CPDFDictionary>(next)) {
        if (!seen.insert(action).second) return;
        // The visitor returns true to end the walk, so a search stops at its first match.
        if (visit(*action)) return;
        next = action->Get("Next");
        // When /Next is an array, the walk goes on with its first action alone.
        if (const auto* array = As<CPDFArray>(next)) next = array->Get(0);
    }
}

// The view of one outline dictionary. The links live in the dictionary, and the child list is a
// cache of the First and Next chain that makes access by index cheap.
class OutlineItem final : public PDFQUORVEL::IOutlineItem {
public:
    explicit OutlineItem(CPDFDictionary& item) : m_item(item) {}

    CPDFDictionary& GetDictionary() const { return m_item; }

    // Returns the cached list itself, so the reference sees later edits, and a reread or an
    // insertion invalidates iterators into it. Take a copy before editing children in a loop.
    const std::vector<CPDFDictionary*>& GetChildren() {
        const uint64_t edits = GetDocument().GetState<OutlineEdits>().count;
        // The edit number alone is not enough: both counters start at 0, so without m_childrenRead
        // a new view would pass off its empty list as current.
        if (edits == m_childrenEdit && m_childrenRead) return m_children;
        m_children.clear();
        std::unordered_set<const CPDFDictionary*> seen;
        // Ends at a missing Next or at a child seen before, so a chain that runs a, b, a gives the
        // list a, b.
        for (auto* child = m_item.GetDictionary("First"); child && seen.insert(child).second;
             child = child->GetDictionary("Next")) {
            m_children.push_back(child);
        }
        m_childrenEdit = edits;
        m_childrenRead = true;
        return m_children;
    }

    // Null means that there is no named destination, which a caller can tell apart from an empty
    // name.
    BSTR GetDestName() override {
        const std::optional<std::wstring> name = m_item.GetDestText();
        return name ? Win::Bstr(*name).Detach() : nullptr;
    }

    CPDFDocument& GetDocument() override { return m_item.GetDocument(); }

    BSTR GetTitle() override { return Win::Bstr(m_item.GetText("Title")).Detach(); }

    // A null title is stored as an empty one, so the key is present after each call.
    void SetTitle(const wchar_t* title) override {
        m_item.SetKey("Title", m_item.New<CPDFString>(EncodeTextString(title ? title : L"")));
    }

    PDFQUORVEL::IOutlineItem* GetFirst() override { return ItemAt("First"); }
    PDFQUORVEL::IOutlineItem* GetLast() override { return ItemAt("Last"); }
    PDFQUORVEL::IOutlineItem* GetNext() override { return ItemAt("Next"); }
    PDFQUORVEL::IOutlineItem* GetPrev() override { return ItemAt("Prev"); }

    // Cuts the links from this item only. The former children keep their own Parent, Prev and Next
    // entries.
    void ClearChildren() override {
        for (const std::string_view key : {"First", "Last", "Count"})
            m_item.RemoveKey(key);
        NoteEdit(GetDocument());
    }

    unsigned GetChildCount() override { return static_cast<unsigned>(GetChildren().size()); }

    // An index past the end gives null, so a caller may count up until null comes back.
    PDFQUORVEL::IOutlineItem* GetChild(unsigned index) override {
        const std::vector<CPDFDictionary*>& children = GetChildren();
        return index < children.size() ? &GetOutlineItem(*children[index]) : nullptr;
    }

    // A null child turns into a null dictionary, which the list never holds, so the result is -1.
    int IndexOfChild(PDFQUORVEL::IOutlineItem* child) override {
        const std::vector<CPDFDictionary*>& children = GetChildren();
        const auto found = std::ranges::find(children, GetOutlineDictionary(child));
        return found == children.end() ? -1 : static_cast<int>(found - children.begin());
    }

    // Unlinks the child and returns the same interface; the child's own Prev, Next and Parent
    // entries are not touched. The four branches cover a first child with a successor, an only
    // child, a middle child and the last one.
    PDFQUORVEL::IOutlineItem* RemoveChild(PDFQUORVEL::IOutlineItem* child) override {
        CPDFDictionary* item = GetOutlineDictionary(child);
        if (!item) return nullptr;
        const std::vector<CPDFDictionary*>& children = GetChildren();
        const auto found = std::ranges::find(children, item);
        // The predecessor is taken from the list and not from the child's Prev entry, so a wrong
        // Prev does not lead to the wrong neighbour. In a, b, c, removing b finds a here and c
        // through Next.
        CPDFDictionary* previous = found != children.end() && found != children.begin() ? *(found - 1) : nullptr;
        CPDFDictionary* next = item->GetDictionary("Next");
        if (!previous && next) {
            m_item.SetReference("First", next);
            next->RemoveKey("Prev");
        } else if (!previous) {
            m_item.RemoveKey("First");
            m_item.RemoveKey("Last");
        } else if (next) {
            previous->SetReference("Next", next);
            next->SetReference("Prev", previous);
        } else {
            previous->RemoveKey("Next");
            m_item.SetReference("Last", previous);
        }
        AdjustCount(m_item, -1);
        const bool listed = found != children.end();
        // The iterator is still good: children refers to m_children, and nothing since the search
        // has reread or changed that list.
        if (listed) m_children.erase(found);
        KeepChildren(listed);
        return child;
    }

    // Links the child in at the index and puts all later children one place back. The links are
    // set one at a time, so their order matters where an old value is still needed.
    void InsertChild(PDFQUORVEL::IOutlineItem* child, unsigned index) override {
        CPDFDictionary* item = GetOutlineDictionary(child);
        if (!item) return;
        // Links are references within one document, and an item that was its own child would make
        // the tree endless.
        if (&item->GetDocument() != &GetDocument() || item == &m_item) throw MV_PDF_LIB::IExceptionInvalidUse();
        const size_t count = GetChildren().size();
        // An index past the end appends, so a host can pass a large number to add at the end. This
        // also keeps the index valid for the list insertion below.
        if (index > count) index = static_cast<unsigned>(count);
        AdjustCount(m_item, 1);
        item->SetReference("Parent", &m_item);
        if (index > 0) {
            CPDFDictionary* previous = GetChildren()[index - 1];
            item->RemoveKey("Prev");
            item->SetReference("Prev", previous);
            // The old successor has to be read before previous is pointed at the new item further
            // down. Inserting x at 1 in a, b links x to a and b, then b back to x, and a forward
            // to x last.
            if (CPDFDictionary* next = previous->GetDictionary("Next")) {
                item->SetReference("Next", next);
                next->SetReference("Prev", item);
            } else {
                // The item may still carry a Next from an earlier place. As the new last child it
                // must not, or the chain would run on into that old place.
                item->RemoveKey("Next");
                m_item.SetReference("Last", item);
            }
            previous->SetReference("Next", item);
        } else {
            item->RemoveKey("Prev");
            if (CPDFDictionary* first = m_item.GetDictionary("First")) {
                first->SetReference("Prev", item);
                item->SetReference("Next", first);
            } else {
                item->RemoveKey("Next");
            }
            m_item.SetReference("First", item);
            // Last changes only when the list was empty. Otherwise the new first child stands
            // before the existing last one.
            if (!m_item.GetDictionary("Last")) m_item.SetReference("Last", item);
        }
        // GetChildren brought m_children up to date above and no edit has been noted since, so it
        // can be patched directly. An item that was already in the list makes the patch
        // unreliable, and KeepChildren then drops the cache.
        const bool unlisted = std::ranges::find(m_children, item) == m_children.end();
        if (unlisted) m_children.insert(m_children.begin() + index, item);
        KeepChildren(unlisted);
    }

    // Treats the First and Next links as right and rewrites Prev, and Last, to agree with them.
    // With a, b, c in the chain and b's Prev naming c, b is pointed back at a.
    void RepairLinks() override {
        // A loop over the whole subtree rather than recursion: the host's stack is small, and a damaged outline
        // may contain itself.
        std::vector<CPDFDictionary*> pending{&m_item};
        // Holds the items already queued, the root of the walk included, so each is repaired once
        // even when the outline contains itself.
        std::unordered_set<const CPDFDictionary*> repaired{&m_item};
        while (!pending.empty()) {
            CPDFDictionary& item = *pending.back();
            pending.pop_back();
            const std::vector<CPDFDictionary*> children = GetOutlineItemOf(item).GetChildren();
            CPDFDictionary* previous = nullptr;
            for (CPDFDictionary* child : children) {
                if (repaired.insert(child).second) pending.push_back(child);
                // Writes only where the entry differs, so a sound outline is left as it was. For
                // the first child previous is null, and a leftover Prev is removed.
                if (child->GetDictionary("Prev") != previous) {
                    if (previous) {
                        child->SetReference("Prev", previous);
                    } else {
                        child->RemoveKey("Prev");
                    }
                }
                previous = child;
            }
            // After the loop previous is the last child, or null when there are none, in which
            // case a leftover Last goes too.
            if (item.GetDictionary("Last") != previous) {
                if (previous) {
                    item.SetReference("Last", previous);
                } else {
                    item.RemoveKey("Last");
                }
            }
        }
        NoteEdit(GetDocument());
    }

    // The item's own Dest comes first. Only without one, and if the caller asks for it, is the
    // action chain searched for the first GoTo action that has a target.
    void GetDestination(Destination* destination, bool followActions) override {
        if (!destination) throw MV_PDF_LIB::IExceptionBadPtr();
        CPDFObject* target = m_item.Get("Dest");
        if (!target && followActions) {
            VisitActionChain(m_item, [&](CPDFDictionary& action) {
                if (action.GetNameOr("S") != "GoTo") return false;
                target = action.Get("D");
                return target != nullptr;
            });
        }
        *destination = DOM::Actions::ReadDestination(target);
    }

    void SetDestName(const wchar_t* name) override { m_item.SetDestText(name); }

    // Leaves the item's action in place, but GetDestination looks at Dest first and will therefore
    // return the new destination.
    void SetDestination(const Destination* destination) override {
        if (!destination) throw MV_PDF_LIB::IExceptionBadPtr();
        m_item.SetKey("Dest", DOM::Actions::MakeDestinationArray(m_item.GetDocument(), *destination));
    }

    bool HasDest() override { return m_item.HasDest(); }

    // Takes the first URI action of the chain and widens its bytes one to one, so percent escapes
    // come back as written and are not decoded. Without such an action the result is an empty
    // string.
    BSTR GetURI() override {
        std::wstring uri;
        VisitActionChain(m_item, [&](CPDFDictionary& action) {
            if (action.GetNameOr("S") != "URI") return false;
            const std::string_view bytes = action.GetStringOr("URI");
            uri.assign(bytes.begin(), bytes.end());
            return true;
        });
        return Win::Bstr(uri).Detach();
    }

    // Puts a new action in place of the item's /A, so a chain that began at the old one is no
    // longer reached from here. A Dest entry stays as it is.
    void SetURI(const wchar_t* uri) override {
        CPDFDocument& document = GetDocument();
        CPDFDictionary* action = DOM::Actions::CreateAction(document, DOM::Actions::kURI);
        action->SetString("URI", EncodeUri(uri ? uri : L""));
        m_item.SetReference("A", action);
    }

private:
    /// After an edit of this item's own chain, which `m_children` followed when `followed` is set, so that
    /// appending many children stays linear. Every other item reads its chain again.
    void KeepChildren(bool followed) {
        // Noted in either case, since other items may hold lists that this edit made stale.
        // Stamping this list with the new number is what exempts it.
        const uint64_t edits = NoteEdit(GetDocument());
        if (followed) m_childrenEdit = edits;
        m_childrenRead = followed;
    }

    // Gives the class itself rather than the host's interface, so that RepairLinks can reach
    // GetChildren.
    static OutlineItem& GetOutlineItemOf(CPDFDictionary& dictionary) { return dictionary.GetView<OutlineItem>(); }

    PDFQUORVEL::IOutlineItem* ItemAt(std::string_view key) {
        CPDFDictionary* item = m_item.GetDictionary(key);
        return item ? &GetOutlineItem(*item) : nullptr;
    }

    CPDFDictionary& m_item;
    std::vector<CPDFDictionary*> m_children;
    // The edit number at which m_children was last right; it means something only while
    // m_childrenRead is set.
    uint64_t m_childrenEdit = 0;
    bool m_childrenRead = false;
};

/// Copies an outline without the pages that it leads to; with a page map, the destinations are sent to the pages
/// that it names.
class COutlinesCloneFilter final : public CEndCopyFilter {
public:
    COutlinesCloneFilter(CPDFDocument& source, CPDFDocument& target, PDFQUORVEL::IPageMap* pageMap)
        : m_source(source), m_target(target), m_pageMap(pageMap) {}

    // Without a page map the copy keeps what cloning gave it. With one, both places that can hold
    // a target are handled: the D of a GoTo action and an item's own Dest.
    void OnClone(CPDFObject& source, CPDFObject& copy) override {
        if (!m_pageMap) return;
        auto* from = As<CPDFDictionary>(&source);
        auto* to = As<CPDFDictionary>(&copy);
        if (!from || !to) return;
        if (from->GetNameOr("S") == "GoTo" && from->HasKey("D")) {
            // Read from the source object, because the mapping starts from the source's pages.
            // When MapDestination returns false, the copy's entry is left alone.
            Destination destination = DOM::Actions::ReadDestination(from->Get("D"));
            if (DOM::Actions::MapDestination(destination, m_source, m_target, *m_pageMap))
                to->SetKey("D", DOM::Actions::MakeDestinationArray(m_target, destination));
        }
        if (from->HasDest()) {
            Destination destination = DOM::Actions::ReadDestination(from->Get("Dest"));
            if (DOM::Actions::MapDestination(destination, m_source, m_target, *m_pageMap))
                to->SetKey("Dest", DOM::Actions::MakeDestinationArray(m_target, destination));
        }
    }

private:
    CPDFDocument& m_source;
    CPDFDocument& m_target;
    // Null when the caller gave no page map.
    PDFQUORVEL::IPageMap* m_pageMap;
};

int CountOf(const CPDFDictionary& item) {
    return item.GetIntOr("Count");
}

// Moves the top-level items of a copied outline to the end of the root's chain. The copied root
// itself is not linked in; only its count and its children are taken over.
void AppendTopLevel(CPDFDictionary& root, CPDFDictionary& copy) {
    CPDFDictionary* first = copy.GetDictionary("First");
    CPDFDictionary* last = copy.GetDictionary("Last");
    // Both ends are needed for the joining, so a copy without them leaves the root unchanged, its
    // count included.
    if (!first || !last) return;
    const int count = CountOf(root) + CountOf(copy);
    if (count == 0) {
        root.RemoveKey("Count");
    } else {
        root.SetNumber("Count", count);
    }
    CPDFDictionary* rootFirst = root.GetDictionary("First");
    CPDFDictionary* rootLast = root.GetDictionary("Last");
    // Joins the two chains where the old one ends. If either end is missing, the copied chain
    // becomes the root's whole list.
    if (rootFirst && rootLast) {
        rootLast->SetReference("Next", first);
        first->SetReference("Prev", rootLast);
    } else {
        root.SetReference("First", first);
    }
    // The walk starts at the copy's own First, so it covers the moved items and not those that the
    // root had before.
    for (CPDFDictionary* item : GetOutlineChildren(copy))
        item->SetReference("Parent", &root);
    root.SetReference("Last", last);
}

class OutlinesInterface final : public PDFQUORVEL::IOutlines {
public:
    explicit OutlinesInterface(CPDFDocument& document) : m_document(document) {}

    // Creates the root when the document has none, so asking for it can change the document.
    PDFQUORVEL::IOutlineItem* GetRoot() override { return &GetOutlineItem(*m_document.GetOutlinesRoot(true)); }

    // The item belongs to the document but to no parent until InsertChild links it in.
    PDFQUORVEL::IOutlineItem* CreateItem() override { return &GetOutlineItem(*m_document.New<CPDFDictionary>()); }

    // Called on the source, with the target's interface as argument, which must be an
    // OutlinesInterface for the cast to hold. Importing into the same document does nothing.
    void ImportOutlines(PDFQUORVEL::IOutlines* target, PDFQUORVEL::IPageMap* pageMap) override {
        if (!target) throw MV_PDF_LIB::IExceptionBadPtr();
        CPDFDocument& other = static_cast<OutlinesInterface*>(target)->m_document;
        if (&other == &m_document) return;
        CPDFDictionary* targetCatalog = other.GetCatalog(true);
        // Looked up without creating, so a source that has no outline does not gain an empty one
        // by being read.
        CPDFDictionary* root = m_document.GetOutlinesRoot(false);
        if (!targetCatalog || !root) return;

        COutlinesCloneFilter filter(m_document, other, pageMap);
        auto* copy = As<CPDFDictionary>(
            CPDFObject::CloneToDocument(&filter, root, other, other.GetPageUpdateBatch().GetCopyMap()));
        if (!copy) return;
        // Has to precede AppendTopLevel, which asks for the copy's children and must not get a
        // list that was cached before the cloning.
        NoteEdit(other);
        if (CPDFDictionary* targetRoot = other.GetOutlinesRoot(false)) {
            AppendTopLevel(*targetRoot, *copy);
        } else {
            // A target without an outline takes the copied root as its own, so nothing has to be
            // joined.
            targetCatalog->SetReference("Outlines", copy);
        }
        // Noted once more because the joining has changed links since the first call.
        NoteEdit(other);
    }

private:
    CPDFDocument& m_document;
};

}  // namespace

// Leaves visible ASCII as it is and escapes the other bytes of the UTF-8 form. "a b" becomes
// "a%20b", and U+00E9 becomes two escapes, for the bytes C3 and A9. A percent sign passes through,
// so text that is already escaped is not escaped twice.
std::string EncodeUri(std::wstring_view text) {
    const std::string utf8 = Win::ToUtf8(text);
    std::string encoded;
    for (const char c : utf8) {
        // A plain char may be negative above 0x7F; the unsigned form gives the value from 0 to 255
        // that the hex digits need.
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F) {
            encoded += c;
        } else {
            encoded += '%';
            AppendHexByte(encoded, byte);
        }
    }
    return encoded;
}

PDFQUORVEL::IOutlineItem& GetOutlineItem(CPDFDictionary& dictionary) {
    return dictionary.GetView<OutlineItem>();
}

// The cast is unchecked, so the interface must come from GetOutlineItem. Null stays null, which
// the callers above use as their test for a missing argument.
CPDFDictionary* GetOutlineDictionary(PDFQUORVEL::IOutlineItem* item) {
    return item ? &static_cast<OutlineItem*>(item)->GetDictionary() : nullptr;
}

PDFQUORVEL::IOutlines& GetOutlinesInterface(CPDFDocument& document) {
    return document.GetState<OutlinesInterface>();
}

// Hands out the item's cached list, with the same limits on keeping the reference as GetChildren
// has.
const std::vector<CPDFDictionary*>& GetOutlineChildren(CPDFDictionary& item) {
    return item.GetView<OutlineItem>().GetChildren();
}

}  // namespace PDF
