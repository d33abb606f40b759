#pragma once

#include <mvpdf/engine/Destination.h>
#include <wtypes.h>

// What a document keeps by name. The caller frees every BSTR with SysFreeString, a null name counts
// as the empty one, and a stream that is passed in must belong to the same document.

namespace PDFQUORVEL {

struct IPageMap;
struct IStream;

/// Receives the names of a name tree, one by one.
struct INameCallback {
    /// `name` is valid during the call only. False ends the enumeration.
    virtual bool OnName(const wchar_t* name) = 0;

protected:
    ~INameCallback() = default;
};

/// The document's named destinations, in its /Dests name tree.
struct INamedDestinations {
    /// Adds or replaces the destination; null removes it.
    virtual void SetDestination(const wchar_t* name, const PDF::DOM::Actions::Destination* destination) = 0;

    /// False when there is none of that name. The /Dests dictionary of PDF 1.1 is not searched.
    virtual bool GetDestination(const wchar_t* name, PDF::DOM::Actions::Destination* destination) = 0;

    /// Copies every named destination into another document; those that it has already are kept
    /// unless `replace` is set. They lead to the pages that `pageMap` names or, without one, to the
    /// copies made in the target's open page-update batch; otherwise they lose their page.
    virtual void ImportDestinations(INamedDestinations* target, IPageMap* pageMap, bool replace) = 0;

protected:
    ~INamedDestinations() = default;
};

/// The scripts that a reader runs when it opens the document.
struct IJavaScripts {
    /// Hands the name of each script to `callback`, in the order of the name tree.
    virtual void GetNames(INameCallback* callback) = 0;

    /// Null when there is no script of that name.
    virtual BSTR Get(const wchar_t* name) = 0;

    /// Adds or replaces the script; null removes it.
    virtual void Set(const wchar_t* name, const wchar_t* script) = 0;

protected:
    ~IJavaScripts() = default;
};

/// Appearance streams that scripts refer to by name.
struct IAppearances {
    /// Hands the name of each appearance to `callback`, in the order of the name tree.
    virtual void GetNames(INameCallback* callback) = 0;

    /// Null when there is no appearance of that name.
    virtual IStream* Get(const wchar_t* name) = 0;

    /// Adds or replaces the appearance; null removes it.
    virtual void Set(const wchar_t* name, IStream* appearance) = 0;

protected:
    ~IAppearances() = default;
};

/// The files attached to the document as a whole. For a name without embedded data the text getters
/// return an empty string and the setters do nothing.
struct IEmbeddedFileStreams {
    /// Hands the name of each file to `callback`, in the order of the name tree.
    virtual void GetNames(INameCallback* callback) = 0;

    /// The file's data, or null.
    virtual IStream* GetStream(const wchar_t* name) = 0;

    /// Attaches `data` as a file called `name`, in place of any file of that name.
    virtual void Add(const wchar_t* name, IStream* data) = 0;

    /// The file's description, as a new BSTR that the caller frees, and a new description.
    virtual BSTR GetDescription(const wchar_t* name) = 0;
    virtual void SetDescription(const wchar_t* name, const wchar_t* text) = 0;

    /// The media type, such as "text/plain".
    virtual BSTR GetSubtype(const wchar_t* name) = 0;
    virtual void SetSubtype(const wchar_t* name, const wchar_t* text) = 0;

    /// The name under which a reader offers to save the file; null when it has none.
    virtual BSTR GetFileName(const wchar_t* name) = 0;
    virtual void SetFileName(const wchar_t* name, const wchar_t* text) = 0;

protected:
    ~IEmbeddedFileStreams() = default;
};

}  // namespace PDFQUORVEL
