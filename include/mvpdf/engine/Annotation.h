#pragma once

#include <mvpdf/engine/Destination.h>
#include <stdint.h>
#include <wtypes.h>

// Annotations at the engine's level, as the viewer and the public wrappers handle them without knowing
// their subtype. Every annotation object carries these views. Rectangles are in PDF user space, top the
// larger y. The caller frees every BSTR with SysFreeString.

namespace Gdiplus {
class Graphics;
}

namespace PDF {
class CPDFObject;
}

namespace Gdiplus {
class Matrix;
}

namespace PDF::DOM::Annotations {

/// An annotation's rectangle in user space; top is the larger y.
struct AnnotRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    friend constexpr bool operator==(const AnnotRect&, const AnnotRect&) = default;
};

/// Red, green and blue in 0 to 1.
struct RGB {
    double red = 0;
    double green = 0;
    double blue = 0;
};

}  // namespace PDF::DOM::Annotations

namespace PDFQUORVEL {

using PDF::DOM::Annotations::AnnotRect;

struct IActions;
struct IControl;
struct IDocument;
struct IOptionalContentGroup;
struct IPageMap;
struct IStream;

/// How a link or widget shows that it is pressed.
enum HighlightMode : int32_t {
    kHighlightNone = 0,
    kHighlightInvert = 1,
    kHighlightOutline = 2,
    kHighlightPush = 3,
};

/// Which appearance of /AP is shown, as /AS names it.
enum StateMode : int32_t {
    kStateNormal = 0,
    kStateDown = 1,
    kStateRollover = 2,
};

/// One annotation of a page, of any subtype. Operations that do not apply to the subtype answer null,
/// 0 or false and change nothing.
struct IAnnotation {
    /// The document that the annotation belongs to.
    virtual IDocument* GetDocument() = 0;
    /// The actions per trigger: trigger 1 counts the /A chain first, then that of /AA.
    virtual IActions* GetActions() = 0;
    /// A widget's form control (mvpdf/engine/Controls.h), as the interface of its kind: IPushButton,
    /// IToggleButton, IEditBox, IListBox or IComboBox, each of which begins with IControl. Null for other
    /// annotations, for a widget whose field names no control, and for signature fields.
    virtual IControl* GetControl() = 0;
    /// The annotation type bit of the subtype; 0x20000000 for an unknown one.
    virtual uint32_t GetType() = 0;
    /// /Rect, in user space: copied into `rect`, which is returned, and written.
    virtual AnnotRect* GetRect(AnnotRect* rect) = 0;
    virtual void SetRect(const AnnotRect* rect) = 0;
    /// /F, with the bits that the subtype forces.
    virtual uint32_t GetFlags() = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    /// A HighlightMode for links and widgets; kHighlightNone for the rest, which ignore the setter.
    virtual int32_t GetHighlightMode() = 0;
    virtual void SetHighlightMode(int32_t mode) = 0;
    /// Empty when absent.
    virtual BSTR GetContents() = 0;
    /// Plain contents replace rich contents.
    virtual void SetContents(const wchar_t* text) = 0;
    /// Markup annotations only; null for the others.
    virtual BSTR GetSubject() = 0;
    virtual void SetSubject(const wchar_t* text) = 0;
    /// /T: the author of a markup annotation; empty when absent.
    virtual BSTR GetTitle() = 0;
    virtual void SetTitle(const wchar_t* text) = 0;
    /// A StateMode; kStateNormal for any other /AS.
    virtual int32_t GetStateMode() = 0;
    /// Values that are no StateMode change nothing.
    virtual void SetStateMode(int32_t mode) = 0;
    /// Null removes /OC.
    virtual void SetOptionalContent(IOptionalContentGroup* group) = 0;
    /// Shown on screen: not hidden by its flags or its layer, and no reply, which shows through what it
    /// answers.
    virtual bool IsVisible() = 0;
    /// Printed: as IsVisible, with the Print flag set; notes and popups never print.
    virtual bool IsPrintable() = 0;
    /// Neither ReadOnly nor Locked.
    virtual bool IsEditable() = 0;
    /// Opens or closes the popup of a markup annotation; false when there is none.
    virtual bool TogglePopup() = 0;
    /// `form` (null removes the entry) becomes the appearance of a StateMode; any other code gives the normal one.
    virtual void SetAppearance(IStream* form, int32_t mode) = 0;
    /// A new JavaScript action with `script` becomes the action of the event type bit `trigger`.
    virtual void SetJavaScriptAction(uint32_t trigger, const wchar_t* script) = 0;
    /// The annotation as the opaque handle that other operations of the engine take.
    virtual PDF::CPDFObject* GetObject() = 0;
    /// Draws the annotation alone on the page at `pageIndex` of its document, in that page's user space;
    /// false when there was nothing to draw.
    virtual bool DrawOnPage(Gdiplus::Graphics* graphics, uint32_t pageIndex, uint32_t flags) = 0;

    /// Whether the annotation leads to a destination of its own (/Dest).
    virtual bool HasDestination() = 0;
    /// /Dest; without it and with `followActions`, the destination of the first go-to action of trigger 1.
    /// A record that leads nowhere when there is none.
    virtual PDF::DOM::Actions::Destination* GetDestination(PDF::DOM::Actions::Destination* destination,
                                                           bool followActions) = 0;
    /// /Dest becomes a text naming a destination; null removes /Dest.
    virtual void SetNamedDestination(const wchar_t* name) = 0;
    /// Writes an explicit destination as /Dest.
    virtual void SetDestination(const PDF::DOM::Actions::Destination* destination) = 0;
    /// Null unless /Dest is a name or a string.
    virtual BSTR GetNamedDestination() = 0;
    /// The address of the first URI action of trigger 1; empty when there is none.
    virtual BSTR GetURI() = 0;
    /// A new URI action with the address becomes the action of trigger 1.
    virtual void SetURI(const wchar_t* uri) = 0;

protected:
    ~IAnnotation() = default;
};

/// Called for each annotation of an enumeration; false stops it.
struct IEnumCallback {
    /// Called with each annotation in turn; false stops the enumeration.
    virtual bool OnAnnotation(IAnnotation* annotation) = 0;

protected:
    ~IEnumCallback() = default;
};

/// The annotations of one page, the elements of its /Annots: an element that is no annotation still
/// takes a place, and answers null.
struct IAnnotations {
    /// The number of elements of /Annots.
    virtual uint32_t GetCount() = 0;
    /// Null past the end or where the element is no annotation.
    virtual IAnnotation* Get(uint32_t index) = 0;
    /// Takes the annotation, its popup and what replies to them off the page. Without `removeReplies`
    /// plain replies stay, no longer replying.
    virtual void Remove(IAnnotation* annotation, bool removeReplies) = 0;
    /// A new annotation of one annotation type bit, added last; null for a bit of no subtype.
    virtual IAnnotation* Create(uint32_t type) = 0;
    /// A new link without a rectangle, added last; with `uri` it goes to that address.
    virtual IAnnotation* CreateLink(int32_t highlightMode, const wchar_t* uri) = 0;
    /// The widget of a new form field; null, as in this version always, when no field is made.
    virtual IAnnotation* CreateFormField(const wchar_t* name, uint32_t kind, const AnnotRect* rect) = 0;
    /// The topmost annotation at the point whose type bit is in `types`, taking each one's display
    /// rectangle at that zoom and page rotation; null when none is there.
    virtual IAnnotation* FindAt(double x, double y, uint32_t types, int32_t rotation, double zoom,
                                bool visibleOnly) = 0;
    /// Copies the annotations whose type bit is in `types` to the page of `target`, the annotations of
    /// an engine page of this or another document, placed through
    /// `matrix` when it is given. Without `pageMap` links that lead to a page are left out, and
    /// destinations lose their page; with it, they lead to the page that it answers.
    virtual void CopyAnnotationsTo(IAnnotations* target, uint32_t types, const Gdiplus::Matrix* matrix,
                                   IPageMap* pageMap) = 0;

protected:
    ~IAnnotations() = default;
};

/// Replies and review states of the markup annotations of a page. A reply is a markup annotation whose
/// /IRT names the one it answers; a state reply is a note among them that carries a state.
struct IMarkupRelations : IAnnotations {
    /// The plain replies in page order.
    virtual void EnumReplies(IAnnotation* annotation, IEnumCallback* callback) = 0;
    /// A new note replying to `annotation`, with its own popup; null unless `annotation` is markup.
    /// A null author is the user of the calling thread.
    virtual IAnnotation* CreateNote(IAnnotation* annotation, const wchar_t* author, const wchar_t* subject,
                                    const wchar_t* contents) = 0;
    /// With `stateMask` 0 the plain replies of `author` (of anyone for null), else those state replies
    /// whose state is in the mask; what answered those now answers their parent.
    virtual void RemoveReplies(IAnnotation* annotation, const wchar_t* author, uint32_t stateMask) = 0;
    /// The latest state that `author` gave in the model of a mask of 0xF, 0xF0 or 0xFF00; 0 for none.
    /// Raises IExceptionInvalidUse for a null author or another mask.
    virtual uint32_t GetState(IAnnotation* annotation, const wchar_t* author, uint32_t modelMask) = 0;
    /// Raises IExceptionInvalidUse for a code that is no state.
    virtual void SetState(IAnnotation* annotation, const wchar_t* author, uint32_t state) = 0;

protected:
    ~IMarkupRelations() = default;
};

}  // namespace PDFQUORVEL
