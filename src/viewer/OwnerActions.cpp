/*
 * Gathers the actions that one dictionary holds for a trigger and hands them out by index.
 * GetActionCount and GetAction both go through Collect, which keeps the list for the last trigger
 * asked for. A count followed by indexed reads therefore walks the action tree once.
 */
#include "viewer/OwnerActions.h"

#include <mvpdf/Exceptions.h>

#include "dom/actions/ActionChain.h"
#include "objects/Dictionary.h"
#include "viewer/ViewerTypes.h"

namespace MV_PDF_LIB::QuickViewer {

const std::vector<PDF::CPDFDictionary*>& OwnerActions::Collect(uint32_t trigger) {
    if (m_collected && m_trigger == trigger) return m_actions;
    PDF::CPDFDictionary* first = nullptr;
    // For an annotation's mouse-up /A wins, and /AA is read only when /A is missing.
    if (m_isAnnotation && trigger == kEventMouseUp) first = m_owner.GetDictionary("A");
    if (!first) {
        const std::string_view key = PDF::DOM::Actions::GetTriggerKey(trigger);
        PDF::CPDFDictionary* additional = m_owner.GetDictionary("AA");
        if (additional && !key.empty()) first = additional->GetDictionary(key);
    }
    m_actions.clear();
    // Entries that fail this type check are dropped, which lets GetAction cast without one.
    for (PDF::CPDFDictionary* action : PDF::DOM::Actions::CollectActionTree(first))
        if (PDF::As<PDF::DOM::Actions::CPDFAction>(action)) m_actions.push_back(action);
    m_trigger = trigger;
    m_collected = true;
    return m_actions;
}

uint32_t OwnerActions::GetActionCount(uint32_t trigger) {
    return static_cast<uint32_t>(Collect(trigger).size());
}

PDFQUORVEL::IAction* OwnerActions::GetAction(uint32_t trigger, uint32_t index) {
    const std::vector<PDF::CPDFDictionary*>& actions = Collect(trigger);
    if (index >= actions.size()) return nullptr;
    return static_cast<PDF::DOM::Actions::CPDFAction*>(actions[index]);
}

void OwnerActions::SetAction(uint32_t, PDFQUORVEL::IAction*) {
    throw IExceptionInvalidUse();
}

}  // namespace MV_PDF_LIB::QuickViewer
