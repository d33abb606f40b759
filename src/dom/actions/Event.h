#pragma once

#include <cstdint>
#include <string>

namespace PDFQUORVEL {
struct IAction;
struct IActions;
}  // namespace PDFQUORVEL

namespace PDF::DOM::Actions {

/// Bit 0 of an event's result: the handler accepts what the event proposes.
inline constexpr uint32_t kEventAccepted = 0x1;

/// Something that happened to an owner of actions, handed to the document's event handler. The firing code
/// builds it on its stack, fires it, reads the result and the value back, and lets it go.
class CPDFEvent {
public:
    /// `source` is the actions of the owner, or null; `actionIndex` the place of the action in the source's
    /// chain for the trigger, -1 for none.
    CPDFEvent(uint32_t type, PDFQUORVEL::IActions* source, int32_t pageIndex = -1, int32_t actionIndex = -1)
        : m_type(type), m_source(source), m_pageIndex(pageIndex), m_actionIndex(actionIndex) {}

    uint32_t GetType() const { return m_type; }
    int32_t GetPageIndex() const { return m_pageIndex; }
    PDFQUORVEL::IActions* GetSource() const { return m_source; }
    /// The action of the event: null without a source or with an index outside the source's chain.
    PDFQUORVEL::IAction* GetEngineAction() const;

    uint32_t GetResult() const { return m_result; }
    void SetResult(uint32_t result) { m_result = result; }
    const std::wstring& GetValue() const { return m_value; }
    void SetValue(const wchar_t* value) { m_value = value ? value : L""; }
    const std::wstring& GetChange() const { return m_change; }
    void SetChange(const wchar_t* change) { m_change = change ? change : L""; }

private:
    uint32_t m_type;
    PDFQUORVEL::IActions* m_source;
    int32_t m_pageIndex;
    int32_t m_actionIndex;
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

}  // namespace PDF::DOM::Actions
