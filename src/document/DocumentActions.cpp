#include "document/DocumentActions.h"

#include "document/Document.h"
#include "document/Settings.h"
#include "dom/actions/ActionChain.h"
#include "dom/actions/Event.h"
#include "objects/Objects.h"

namespace PDF {
namespace {

constexpr uint32_t kDocumentOpen = 0x1000;

/// Visits what decides the order of `tree` past its first action: the /Next of each action and, after it, the
/// elements of a /Next array, which can change in place, and a null.
template <class Visit>
void VisitLinks(const std::vector<CPDFDictionary*>& tree, Visit visit) {
    for (const CPDFDictionary* action : tree) {
        visit(action->GetRaw("Next"));
        if (const auto* array = As<CPDFArray>(action->Get("Next"))) {
            for (size_t index = 0; index < array->GetCount(); ++index)
                visit(array->GetRaw(index));
            visit(nullptr);
        }
    }
}

}  // namespace

CPDFDictionary* DocumentActions::GetFirstAction(uint32_t trigger) const {
    const CPDFDictionary* catalog = m_document.GetCatalog(false);
    if (!catalog) return nullptr;
    // An open action may also be an explicit destination, which is no action.
    if (trigger == kDocumentOpen) return catalog->GetAs<DOM::Actions::CPDFAction>("OpenAction");
    const CPDFDictionary* additional = catalog->GetDictionary("AA");
    return additional ? DOM::Actions::GetTriggerAction(*additional, trigger) : nullptr;
}

const std::vector<CPDFDictionary*>& DocumentActions::GetTree(uint32_t trigger) {
    CPDFDictionary* first = GetFirstAction(trigger);
    bool same = trigger == m_trigger && first == m_first && !m_tree.empty();
    // Walking the links on every call would make reading a long tree by index take the square of its length.
    const uint64_t changes = m_document.GetChangeCount();
    if (same && changes == m_changes) return m_tree;
    size_t link = 0;
    if (same) {
        VisitLinks(m_tree, [&](const CPDFObject* next) {
            same = same && link < m_links.size() && m_links[link] == next;
            ++link;
        });
    }
    if (!same || link != m_links.size()) {
        m_tree = DOM::Actions::CollectActionTree(first);
        m_trigger = trigger;
        m_first = first;
        m_links.clear();
        VisitLinks(m_tree, [&](const CPDFObject* next) { m_links.push_back(next); });
    }
    m_changes = m_document.GetChangeCount();
    return m_tree;
}

uint32_t DocumentActions::GetActionCount(uint32_t trigger) {
    return static_cast<uint32_t>(GetTree(trigger).size());
}

PDFQUORVEL::IAction* DocumentActions::GetAction(uint32_t trigger, uint32_t index) {
    const std::vector<CPDFDictionary*>& tree = GetTree(trigger);
    return index < tree.size() ? As<DOM::Actions::CPDFAction>(tree[index]) : nullptr;
}

void DocumentActions::SetAction(uint32_t trigger, PDFQUORVEL::IAction* action) {
    CPDFDictionary* target = action ? DOM::Actions::CPDFAction::FromInterface(action) : nullptr;
    if (trigger == kDocumentOpen) {
        if (!target && !m_document.GetCatalog(false)) return;
        m_document.GetCatalog(true)->SetReference("OpenAction", target);
        return;
    }
    if (DOM::Actions::GetTriggerKey(trigger).empty()) return;
    if (target) {
        DOM::Actions::SetTriggerAction(*m_document.GetCatalog(true)->GetOrCreateDictionary("AA"), trigger, target);
    } else if (CPDFDictionary* catalog = m_document.GetCatalog(false)) {
        if (CPDFDictionary* additional = catalog->GetDictionary("AA"))
            DOM::Actions::SetTriggerAction(*additional, trigger, nullptr);
    }
}

PDFQUORVEL::IActions& CPDFDocument::GetActions() {
    return GetState<DocumentActions>();
}

void CPDFDocument::SetEventHandler(DOM::Actions::IPDFEventHandler* handler, uint32_t mask) {
    m_settings->eventHandler = handler;
    m_settings->eventMask = mask;
}

bool CPDFDocument::FireEvent(DOM::Actions::CPDFEvent& event) {
    DOM::Actions::IPDFEventHandler* handler = m_settings->eventHandler;
    if (!handler || (event.GetType() & m_settings->eventMask) == 0) return false;
    event.SetDocument(this);
    return handler->HandleEvent(event);
}

}  // namespace PDF
