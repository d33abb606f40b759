#pragma once

namespace MV_PDF_LIB {
struct ISelection;
}

namespace MV_PDF_LIB::QuickViewer {

/// Told as a search moves from page to page.
struct IFindCallback {
    /// Asked before each further page is searched; true stops the search, which then finds nothing.
    virtual bool OnSearchPage(unsigned page) = 0;

protected:
    ~IFindCallback() = default;
};

/// Searches the text of the shown document page by page from the current page, without wrapping around at
/// either end, and keeps the last match.
struct IFindManager {
    /// A null text raises IExceptionPDF with the generic code. A new text makes the next search start afresh.
    virtual void SetText(const wchar_t* text) = 0;
    virtual const wchar_t* GetText() = 0;
    /// Whether the search runs towards the first page (off), and whether case must match (off).
    virtual void SetBackward(bool backward) = 0;
    virtual bool GetBackward() = 0;
    virtual void SetMatchCase(bool matchCase) = 0;
    virtual bool GetMatchCase() = 0;
    /// Whether a match is shown as the selection and scrolled into view (on).
    virtual void SetHighlight(bool highlight) = 0;
    virtual bool GetHighlight() = 0;
    /// kNoPage while there is no match.
    virtual unsigned GetResultPage() = 0;
    /// The match's character index in its page's text. Raises IExceptionInvalidUse without a match.
    virtual unsigned GetResultIndex() = 0;
    /// Searches on from the last match with `continueSearch`, else from the current page's start (or end,
    /// backwards). `callback` may be null.
    virtual bool Find(bool continueSearch, IFindCallback* callback) = 0;
    /// Replaces the highlighted match: 0 replaced, 1 a character cannot be shown, 2 not found. Raises
    /// IExceptionInvalidUse without a highlighted match or for a document that cannot replace text.
    virtual int Replace(const wchar_t* text) = 0;
    /// Fills `selection` with the outlines of the match in the page's top-left coordinates. Raises
    /// IExceptionBadPtr for null and IExceptionInvalidUse without a match.
    virtual void GetResultQuads(ISelection* selection) = 0;
    /// Forgets the match and its highlight.
    virtual void Reset() = 0;

protected:
    ~IFindManager() = default;
};

}  // namespace MV_PDF_LIB::QuickViewer
