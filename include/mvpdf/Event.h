#pragma once

#include <stdint.h>

namespace PDFQUORVEL {
struct IAction;
}

namespace MV_PDF_LIB {

struct IAction;
struct IAnnotation;
struct IBookmark;
struct IFieldItem;

/// The groups of event type bits: what an event happened to.
enum PDF_EventGroup : uint32_t {
    /// 0x1 mouse up to 0x200 page invisible: an annotation.
    kEventGroupAnnotation = 0x3FF,
    /// 0x400 page opened, 0x800 page closed.
    kEventGroupPage = 0xC00,
    /// 0x1000 opened to 0x20000 printed: the document.
    kEventGroupDocument = 0x3F000,
    /// 0x40000 keystroke, 0x80000 format, 0x100000 validate, 0x200000 calculate: a form field.
    kEventGroupField = 0x3C0000,
    /// A bookmark being followed.
    kEventGroupBookmark = 0x8000000,
};

/// Bit 0 of an event's result: the handler accepts what the event proposes.
inline constexpr uint32_t kEventResultAccepted = 0x1;

/// Something that happened to the document, a page, an annotation, a form field or a bookmark, as a handler
/// sees it. It lives for the call that hands it over: do not keep it, nor what its getters return past that
/// call. The lookups answer null when the event has no such object or the document has no wrapper for it.
struct IEvent {
    /// The event type bit: a trigger such as 0x1 (mouse up) or 0x400 (page opened), in one PDF_EventGroup.
    virtual uint32_t GetType() = 0;
    /// The page the event concerns; -1 when it concerns none.
    virtual int32_t GetPageIndex() = 0;
    /// For an annotation event, the annotation.
    virtual IAnnotation* GetAnnotation() = 0;
    /// For a form-field event, the field.
    virtual IFieldItem* GetField() = 0;
    /// For a bookmark event, the bookmark.
    virtual IBookmark* GetBookmark() = 0;
    /// The action that the event offers, from the action list of its owner.
    virtual IAction* GetAction() = 0;
    /// What the event happened to, as the engine sees it: by the event's group a PDFQUORVEL::IDocument,
    /// IPage, IAnnotation, IFormField or IOutlineItem.
    virtual void* GetSource() = 0;
    /// The engine's action that the event offers.
    virtual PDFQUORVEL::IAction* GetEngineAction() = 0;
    /// kEventResultAccepted and what the firing code adds; accepted unless a handler says otherwise.
    virtual uint32_t GetResult() = 0;
    virtual void SetResult(uint32_t result) = 0;
    /// The value of a form-field event; empty, never null, when it has none.
    virtual const wchar_t* GetValue() = 0;
    /// Null is taken as empty.
    virtual void SetValue(const wchar_t* value) = 0;
    /// The text that a keystroke changes; empty, never null, when there is none.
    virtual const wchar_t* GetChange() = 0;
    virtual void SetChange(const wchar_t* change) = 0;

protected:
    ~IEvent() = default;
};

}  // namespace MV_PDF_LIB
