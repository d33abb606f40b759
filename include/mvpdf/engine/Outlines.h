#pragma once

#include <mvpdf/engine/Destination.h>
#include <wtypes.h>

// The outline (bookmark) tree. Every dictionary of a document can be seen as an outline item; the
// caller frees every BSTR with SysFreeString.

namespace PDF {
class CPDFDocument;
}

namespace PDFQUORVEL {

struct IPageMap;

/// One item of the outline and its children. The walks stop at an item that they meet a second time,
/// so that a damaged outline that leads back into itself cannot make them run forever.
struct IOutlineItem {
    /// /Dest as text when it names a destination; null otherwise.
    virtual BSTR GetDestName() = 0;
    /// The document that the item belongs to, as the handle that other engine operations take.
    virtual PDF::CPDFDocument& GetDocument() = 0;

    /// Empty when there is no title.
    virtual BSTR GetTitle() = 0;
    virtual void SetTitle(const wchar_t* title) = 0;

    /// These answer null where the outline has no item.
    virtual IOutlineItem* GetFirst() = 0;
    virtual IOutlineItem* GetLast() = 0;
    virtual IOutlineItem* GetNext() = 0;
    virtual IOutlineItem* GetPrev() = 0;

    /// Forgets the children, which keep their own links.
    virtual void ClearChildren() = 0;
    /// The number of children.
    virtual unsigned GetChildCount() = 0;
    /// Null past the end.
    virtual IOutlineItem* GetChild(unsigned index) = 0;
    /// -1 when `child` is not a child of this item.
    virtual int IndexOfChild(IOutlineItem* child) = 0;
    /// Unlinks a child and returns it; null for null.
    virtual IOutlineItem* RemoveChild(IOutlineItem* child) = 0;
    /// Links an item that is on no chain in before the child at `index`; an index past the end appends.
    virtual void InsertChild(IOutlineItem* child, unsigned index) = 0;
    /// Mends /Prev and /Last from the /First and /Next chains, in the whole subtree.
    virtual void RepairLinks() = 0;

    /// /Dest, or with `followActions` the destination of the first go-to action of the item's chain.
    /// A record that leads nowhere when there is neither.
    virtual void GetDestination(PDF::DOM::Actions::Destination* destination, bool followActions) = 0;
    /// Null removes /Dest.
    virtual void SetDestName(const wchar_t* name) = 0;
    /// Writes an explicit destination as /Dest.
    virtual void SetDestination(const PDF::DOM::Actions::Destination* destination) = 0;
    /// Whether the item has /Dest.
    virtual bool HasDest() = 0;
    /// The address of the first URI action of the item's chain; empty when there is none.
    virtual BSTR GetURI() = 0;
    /// Makes a new URI action the item's action.
    virtual void SetURI(const wchar_t* uri) = 0;

protected:
    ~IOutlineItem() = default;
};

/// A document's outline.
struct IOutlines {
    /// The root, made when the document has none.
    virtual IOutlineItem* GetRoot() = 0;
    /// A new item, linked nowhere until it is inserted.
    virtual IOutlineItem* CreateItem() = 0;
    /// Appends a copy of this document's outline to that of `target`. With `pageMap`, the copied
    /// destinations lead to the pages that it names; without one, to the pages copied in the target's
    /// open page-update batch, and otherwise nowhere.
    virtual void ImportOutlines(IOutlines* target, IPageMap* pageMap) = 0;

protected:
    ~IOutlines() = default;
};

}  // namespace PDFQUORVEL
