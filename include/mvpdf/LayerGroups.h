#pragma once

#include <stdint.h>

namespace PDFQUORVEL {
struct IOptionalContentGroup;
}

namespace MV_PDF_LIB {

/// One layer group: content bound to it shows or hides with it. Its visibility is that of the document's
/// default configuration.
struct ILayerGroup {
    /// Valid until the next call.
    virtual const wchar_t* GetName() = 0;
    virtual void SetName(const wchar_t* name) = 0;
    /// Whether the group is meant for design rather than for viewing.
    virtual bool IsDesign() = 0;
    virtual void SetDesign(bool design) = 0;
    /// Whether the group is on in the default configuration.
    virtual bool IsVisible() = 0;
    virtual void SetVisible(bool visible) = 0;
    /// The engine's group behind this one.
    virtual PDFQUORVEL::IOptionalContentGroup* GetEngineGroup() = 0;

    virtual ~ILayerGroup() = default;
};

/// The layer groups of a document, in the order of its list of groups.
struct ILayerGroups {
    /// The number of groups.
    virtual uint32_t GetCount() = 0;
    /// Adds a group last, and last in the order that readers show; returns its index.
    virtual uint32_t AddLayerGroup(const wchar_t* name, bool visible) = 0;
    /// Null where the list holds something else. Raises IExceptionOutOfRange past the end.
    virtual ILayerGroup* GetLayerGroup(uint32_t index) = 0;
    /// Raises IExceptionBadHandle for null.
    virtual ILayerGroup* GetLayerGroupOf(PDFQUORVEL::IOptionalContentGroup* group) = 0;
    /// Raises IExceptionBadPtr for a group that this list did not hand out or that is no longer listed.
    virtual uint32_t IndexOf(ILayerGroup* group) = 0;
    /// With `fromPages`, the page content, forms and annotations bound to the group go too.
    virtual void RemoveLayerGroup(uint32_t index, bool fromPages) = 0;
    /// As RemoveLayerGroup with `fromPages` false.
    virtual void Remove(uint32_t index) = 0;

    virtual ~ILayerGroups() = default;
};

}  // namespace MV_PDF_LIB
