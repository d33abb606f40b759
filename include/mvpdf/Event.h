#pragma once

#include <stdint.h>

namespace MV_PDF_LIB {

/// Something that happened to a document, a page or an annotation, as a host's handler sees it. It lives
/// for the call that hands it over; do not keep it.
struct IEvent {
    /// The event type bit: a trigger such as 0x1 (mouse up) or 0x400 (page opened).
    virtual uint32_t GetType() = 0;
    /// The page the event concerns; -1 for events of the document.
    virtual int32_t GetPageIndex() = 0;
    /// The number of actions that the event runs.
    virtual uint32_t GetActionCount() = 0;
    /// The place, in the event's chain of actions, of the action being offered; -1 when none is.
    virtual int32_t GetActionIndex() = 0;
    /// The action type bit of the action being offered (0x1 GoTo, 0x20 URI and so on); 0 when none is.
    virtual uint32_t GetActionType() = 0;

protected:
    ~IEvent() = default;
};

}  // namespace MV_PDF_LIB
