#pragma once

#include <mvpdf/Event.h>

#include <cstdint>
#include <string>

namespace PDFQUORVEL {
struct IAction;
struct IActions;
}  // namespace PDFQUORVEL

namespace MV_PDF_LIB {
struct IBookmarks;
}

namespace PDF {
class CPDFDictionary;
class CPDFDocument;
}  // namespace PDF

namespace PDF::DOM::Actions {

/// Bit 0 of an event's result: the handler accepts what the event proposes.
inline constexpr uint32_t kEventAccepted = MV_PDF_LIB::kEventResultAccepted;

/// Something that happened to an owner of actions, handed to the document's event handler. The firing code
/// builds it on its stack, fires it, reads the result and the value back, and lets it go.
///
/// The lookups of the host's wrappers go through the public document of the document that fired the event;
/// each answers null where a step finds nothing, and where a step fails.
class CPDFEvent final : public MV_PDF_LIB::IEvent {
public:
    /// `source` is the actions of the owner, or null; `actionIndex` the place of the action in the source's
    /// chain for the trigger, -1 for none. `owner` is the annotation, field dictionary or outline item whose
    /// actions these are; a page is found by `pageIndex`, and the document is the one that fires the event.
    CPDFEvent(uint32_t type, PDFQUORVEL::IActions* source, int32_t pageIndex = -1, int32_t actionIndex = -1,
              CPDFDictionary* owner = nullptr)
        : m_type(type), m_source(source), m_pageIndex(pageIndex), m_actionIndex(actionIndex), m_owner(owner) {}

    uint32_t GetType() override { return m_type; }
    int32_t GetPageIndex() override { return m_pageIndex; }
    MV_PDF_LIB::IAnnotation* GetAnnotation() override;
    MV_PDF_LIB::IFieldItem* GetField() override;
    MV_PDF_LIB::IBookmark* GetBookmark() override;
    MV_PDF_LIB::IAction* GetAction() override;
    void* GetSource() override;
    /// Null without a source or with an index outside the source's chain.
    PDFQUORVEL::IAction* GetEngineAction() override;
    uint32_t GetResult() override { return m_result; }
    void SetResult(uint32_t result) override { m_result = result; }
    const wchar_t* GetValue() override { return m_value.c_str(); }
    void SetValue(const wchar_t* value) override { m_value = value ? value : L""; }
    const wchar_t* GetChange() override { return m_change.c_str(); }
    void SetChange(const wchar_t* change) override { m_change = change ? change : L""; }

    /// The actions of the owner.
    PDFQUORVEL::IActions* GetSourceActions() const { return m_source; }
    /// The action being offered to the host: a place in the source's chain, or -1.
    void SetActionIndex(int32_t index) { m_actionIndex = index; }
    /// The document firing the event; CPDFDocument::FireEvent sets it.
    void SetDocument(CPDFDocument* document) { m_document = document; }

private:
    uint32_t m_type;
    PDFQUORVEL::IActions* m_source;
    int32_t m_pageIndex;
    int32_t m_actionIndex;
    CPDFDictionary* m_owner;
    CPDFDocument* m_document = nullptr;
    uint32_t m_result = kEventAccepted;
    std::wstring m_value;
    std::wstring m_change;
};

/// Receives the events whose type bits are in the document's event mask.
class IPDFEventHandler {
public:
    /// True when the handler dealt with the event; it may change the result and the texts, and must not keep
    /// the event.
    virtual bool HandleEvent(CPDFEvent& event) = 0;

protected:
    ~IPDFEventHandler() = default;
};

/// Where the public bookmarks hold `sought`, one of the items below `parent`, whose children `children` lists:
/// that list, with the item's place in it through `index`. Null when an argument is null or no item matches.
MV_PDF_LIB::IBookmarks* FindBookmarkList(CPDFDictionary* sought, CPDFDictionary* parent,
                                         MV_PDF_LIB::IBookmarks* children, uint32_t* index);

}  // namespace PDF::DOM::Actions
