#pragma once

#include <mvpdf/Geometry.h>
#include <stdint.h>

namespace PDFQUORVEL {
struct IOutlineItem;
}

namespace MV_PDF_LIB {

struct IActions;

/// How a destination brings its page into view; the numbers that count are named beside each.
enum PDF_FitType : int32_t {
    /// The rectangle's left and top at the window's corner, at `zoom` (0 keeps the present zoom).
    kFitXYZ = 0,
    kFitPage = 1,
    /// The page's width, from the rectangle's top.
    kFitWidth = 3,
    /// The page's height, from the rectangle's left.
    kFitHeight = 4,
    /// The whole rectangle.
    kFitRect = 5,
    /// As kFitPage, kFitWidth and kFitHeight, for the bounds of what the page draws.
    kFitContent = 6,
    kFitContentWidth = 7,
    kFitContentHeight = 8,
};

/// Where a link leads. The rectangle is measured from the top-left corner of the page's crop box.
struct PDF_Destination {
    /// -1 for none.
    int32_t page;
    /// A PDF_FitType.
    int32_t fitType;
    /// In percent.
    double zoom;
    PDF_Rect rect;
};

/// What a bookmark or a link does: show an explicit destination, or run its actions.
struct ILinkDest {
    /// True when there is no explicit destination.
    virtual bool GetUseActions() = 0;
    /// True removes the destination. False writes one to the first page and removes the actions, so that
    /// action lists handed out before are no longer valid.
    virtual void SetUseActions(bool useActions) = 0;
    /// The address of the first URI action; empty when there is none. Valid until the next call.
    virtual const wchar_t* GetURI() = 0;
    /// Removes the destination, and gives the first URI action the address or makes one.
    virtual void SetURI(const wchar_t* uri) = 0;
    /// Raises IExceptionInvalidUse when the link runs actions.
    virtual PDF_Destination GetDestination() = 0;
    /// Removes the actions. Raises IExceptionInvalidUse for a page that the document lacks, and then
    /// changes nothing.
    virtual void SetDestination(PDF_Destination destination) = 0;
    /// The actions that following the link runs: trigger kTriggerActivate; any other raises IExceptionInvalidUse.
    virtual IActions* GetActions(uint32_t trigger) = 0;

    virtual ~ILinkDest() = default;
};

struct IBookmark;

/// The children of the outline root or of a bookmark. A bookmark handed out lives as long as its list,
/// or until it is removed.
struct IBookmarks {
    /// The number of bookmarks in the list.
    virtual uint32_t GetCount() = 0;
    /// Appends an empty bookmark and returns its index.
    virtual uint32_t Add() = 0;
    /// Raises IExceptionOutOfRange past the end.
    virtual IBookmark* Get(uint32_t index) = 0;
    /// The bookmark of an engine outline item, the one that Get gives for it. Raises IExceptionBadHandle for
    /// null and for an item that is no child of this list's parent.
    virtual IBookmark* Wrap(PDFQUORVEL::IOutlineItem* item) = 0;
    /// Raises IExceptionBadPtr for a bookmark that this list did not hand out.
    virtual uint32_t IndexOf(IBookmark* bookmark) = 0;
    /// An empty bookmark before the one at `index`, which must exist.
    virtual void Insert(uint32_t index) = 0;
    /// Puts the bookmark at `from` before the one now at `to`, or last when `to` is past the end, and
    /// returns its new index.
    virtual uint32_t Move(uint32_t from, uint32_t to) = 0;
    /// Removes the bookmark with its children.
    virtual void Remove(uint32_t index) = 0;

    virtual ~IBookmarks() = default;
};

/// One entry of the outline.
struct IBookmark {
    /// The bookmarks below this one; the list belongs to the bookmark.
    virtual IBookmarks* GetChildren() = 0;
    /// Valid until the next call.
    virtual const wchar_t* GetTitle() = 0;
    virtual void SetTitle(const wchar_t* title) = 0;
    /// Where the bookmark leads; it belongs to the bookmark.
    virtual ILinkDest* GetLinkDest() = 0;
    /// As ILinkDest::GetActions.
    virtual IActions* GetActions(uint32_t trigger) = 0;

    virtual ~IBookmark() = default;
};

}  // namespace MV_PDF_LIB
