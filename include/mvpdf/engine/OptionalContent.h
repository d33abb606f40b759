#pragma once

#include <stdint.h>
#include <wtypes.h>

// Layers: optional-content groups, shown or hidden by the document's default configuration.
// The caller frees every BSTR with SysFreeString.

namespace PDFQUORVEL {

/// What a group is meant for; a group may be both.
enum GroupIntent : uint32_t {
    kIntentDesign = 0x1,
    kIntentView = 0x2,
};

/// One group. Its state is that of the default configuration.
struct IOptionalContentGroup {
    /// The group's name, as a new BSTR that the caller frees, and a new name; and whether the group's intent is Design.
    virtual BSTR GetName() = 0;
    virtual void SetName(const wchar_t* name) = 0;
    virtual bool IsDesignIntent() = 0;
    /// Makes the intent Design, or else View.
    virtual void SetDesignIntent(bool design) = 0;
    /// Whether the group is on in the default configuration.
    virtual bool IsOn() = 0;
    virtual void SetOn(bool on) = 0;
    /// GroupIntent bits; 0 without an intent.
    virtual uint32_t GetIntent() = 0;
    /// 0 removes the intent; bits other than the two GroupIntent ones are ignored.
    virtual void SetIntent(uint32_t intent) = 0;
    /// The position among the document's groups, -1 when it is not listed.
    virtual int32_t GetIndex() = 0;

protected:
    ~IOptionalContentGroup() = default;
};

/// The groups of a document.
struct IOptionalContent {
    /// The number of entries of the document's list of groups.
    virtual uint32_t GetGroupCount() = 0;
    /// Null past the end, or where the list holds no group.
    virtual IOptionalContentGroup* GetGroup(uint32_t index) = 0;
    /// A new group that belongs to no list until AddGroup.
    virtual IOptionalContentGroup* CreateGroup() = 0;
    /// Lists `group` (of this document) and gives it its state. Raises IExceptionBadPtr for null.
    virtual void AddGroup(IOptionalContentGroup* group, bool on) = 0;
    /// Copies every group, with its state, into `target`.
    virtual void ImportGroups(IOptionalContent* target) = 0;

protected:
    ~IOptionalContent() = default;
};

}  // namespace PDFQUORVEL
