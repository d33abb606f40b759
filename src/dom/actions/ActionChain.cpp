#include "dom/actions/ActionChain.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "document/Document.h"
#include "dom/actions/Destination.h"
#include "objects/Objects.h"

namespace PDF::DOM::Actions {
namespace {

constexpr std::array<std::string_view, 19> kTypeNames{
    "GoTo",        "GoToR",     "GoToE", "Launch",     "Thread",           "URI",        "Sound",
    "Movie",       "Hide",      "Named", "SubmitForm", "ResetForm",        "ImportData", "JavaScript",
    "SetOCGState", "Rendition", "Trans", "GoTo3DView", "RichMediaExecute",
};

struct TriggerKey {
    uint32_t trigger;
    std::string_view key;
};

constexpr TriggerKey kTriggerKeys[] = {
    {0x1, "U"},     {0x2, "D"},      {0x4, "E"},      {0x8, "X"},     {0x10, "Fo"},   {0x20, "Bl"},    {0x40, "PO"},
    {0x80, "PC"},   {0x100, "PV"},   {0x200, "PI"},   {0x400, "O"},   {0x800, "C"},   {0x2000, "WC"},  {0x4000, "WS"},
    {0x8000, "DS"}, {0x10000, "WP"}, {0x20000, "DP"}, {0x40000, "K"}, {0x80000, "F"}, {0x100000, "V"}, {0x200000, "C"},
};

constexpr uint32_t kDocumentWillClose = 0x2000;
// Earlier versions of this library kept the will-close action under this key, which no other reader knows.
constexpr std::string_view kOldWillCloseKey = "DC";

/// The raw /Next of `action` with `removed` taken out of its place, for the predecessor of `removed`.
void Unlink(CPDFDictionary& previous, CPDFDictionary& removed) {
    CPDFObject* after = removed.GetRaw("Next");
    if (CPDFArray* array = previous.GetArray("Next"); array && array->Get(0) == &removed) {
        array->RemoveAt(0);
        if (const CPDFArray* spliced = removed.GetArray("Next")) {
            for (size_t index = spliced->GetCount(); index-- > 0;)
                array->Insert(0, spliced->GetRaw(index));
        } else if (after) {
            array->Insert(0, after);
        }
        return;
    }
    previous.SetKey("Next", after);
}

}  // namespace

std::string_view GetActionTypeName(uint32_t type) {
    for (size_t bit = 0; bit < kTypeNames.size(); ++bit) {
        if (type == (uint32_t{1} << bit)) return kTypeNames[bit];
    }
    return {};
}

uint32_t GetActionTypeByName(std::string_view name) {
    const auto found = std::ranges::find(kTypeNames, name);
    return found == kTypeNames.end() || name.empty() ? kGenericAction : uint32_t{1} << (found - kTypeNames.begin());
}

uint32_t GetActionType(const CPDFDictionary& action) {
    if (const auto* typed = As<CPDFAction>(const_cast<CPDFDictionary*>(&action))) {
        if (typed->GetTypeCode() != kGenericAction) return typed->GetTypeCode();
    }
    return GetActionTypeByName(action.GetNameOr("S"));
}

std::string_view GetTriggerKey(uint32_t trigger) {
    const auto* found = std::ranges::find(kTriggerKeys, trigger, &TriggerKey::trigger);
    return found == std::end(kTriggerKeys) ? std::string_view() : found->key;
}

CPDFDictionary* GetTriggerAction(const CPDFDictionary& additional, uint32_t trigger) {
    const std::string_view key = GetTriggerKey(trigger);
    if (key.empty()) return nullptr;
    CPDFDictionary* action = additional.GetDictionary(key);
    if (!action && trigger == kDocumentWillClose && !additional.HasKey(key))
        action = additional.GetDictionary(kOldWillCloseKey);
    return action;
}

void SetTriggerAction(CPDFDictionary& additional, uint32_t trigger, CPDFDictionary* action) {
    const std::string_view key = GetTriggerKey(trigger);
    if (key.empty()) return;
    if (trigger == kDocumentWillClose) additional.RemoveKey(kOldWillCloseKey);
    if (action) {
        additional.SetReference(key, action);
    } else {
        additional.RemoveKey(key);
    }
}

CPDFAction* CreateAction(CPDFDocument& document, uint32_t type) {
    CPDFAction* action = NewAction(document, type);
    if (action) action->SetName("S", GetActionTypeName(type));
    return action;
}

CPDFDictionary* GetNextInChain(const CPDFDictionary& action) {
    CPDFObject* next = action.Get("Next");
    if (const auto* array = As<CPDFArray>(next)) next = array->Get(0);
    return As<CPDFDictionary>(next);
}

std::vector<CPDFDictionary*> CollectChain(CPDFDictionary* first) {
    std::vector<CPDFDictionary*> chain;
    std::unordered_set<const CPDFDictionary*> seen;
    for (CPDFDictionary* action = first; action && seen.insert(action).second; action = GetNextInChain(*action))
        chain.push_back(action);
    return chain;
}

std::vector<CPDFDictionary*> CollectLinearChain(CPDFDictionary* first) {
    auto* action = As<CPDFAction>(first);
    if (!action) return {};
    std::vector<CPDFDictionary*> chain = CollectChain(action);
    if (CollectActionTree(action) == chain) return chain;
    action->LinearizeNextChain();
    return CollectChain(action);
}

std::vector<CPDFDictionary*> CollectActionTree(CPDFDictionary* first) {
    std::vector<CPDFDictionary*> actions;
    if (!first) return actions;
    std::unordered_set<const CPDFDictionary*> seen{first};
    // Depth first with a stack of our own: the elements of a /Next array in order, each after all that it leads to.
    std::vector<CPDFDictionary*> pending{first};
    while (!pending.empty()) {
        CPDFDictionary* action = pending.back();
        pending.pop_back();
        actions.push_back(action);
        CPDFObject* next = action->Get("Next");
        std::vector<CPDFDictionary*> following;
        if (auto* single = As<CPDFDictionary>(next)) following.push_back(single);
        if (const auto* array = As<CPDFArray>(next)) {
            for (size_t index = 0; index < array->GetCount(); ++index) {
                if (auto* element = array->GetDictionary(index)) following.push_back(element);
            }
        }
        for (auto it = following.rbegin(); it != following.rend(); ++it) {
            if (seen.insert(*it).second) pending.push_back(*it);
        }
    }
    return actions;
}

Destination GetOpenDestination(CPDFDocument& document) {
    const CPDFDictionary* catalog = document.GetCatalog(false);
    CPDFObject* open = catalog ? catalog->Get("OpenAction") : nullptr;
    if (const auto* explicitDestination = As<CPDFArray>(open)) return ParseExplicitDestination(explicitDestination);
    for (CPDFDictionary* action : CollectActionTree(As<CPDFDictionary>(open))) {
        if (GetActionType(*action) == kGoTo) return ReadDestination(action->Get("D"));
    }
    return {};
}

void AppendAction(IActionOwner& owner, CPDFDictionary* last, CPDFDictionary& action) {
    action.RemoveKey("Next");
    if (!last) {
        owner.SetFirstAction(&action);
        return;
    }
    // A /Next array that the chain does not follow keeps its elements behind the new action.
    if (CPDFArray* array = last->GetArray("Next")) {
        array->Insert(0, array->New<CPDFIndirect>(&action));
        return;
    }
    last->SetReference("Next", &action);
}

bool RemoveActionAt(IActionOwner& owner, size_t index) {
    const std::vector<CPDFDictionary*> chain = CollectChain(owner.GetFirstAction());
    if (index >= chain.size()) return false;
    CPDFDictionary& removed = *chain[index];
    if (index > 0) {
        Unlink(*chain[index - 1], removed);
        return true;
    }
    // The first action gives its place to what follows it, all of a /Next array included.
    CPDFDictionary* next = GetNextInChain(removed);
    if (next) {
        if (const CPDFArray* array = removed.GetArray("Next"); array && array->GetCount() > 1) {
            CPDFArray* rest = owner.GetDocument().New<CPDFArray>();
            if (const CPDFArray* own = next->GetArray("Next")) {
                for (size_t element = 0; element < own->GetCount(); ++element)
                    rest->Add(own->GetRaw(element));
            } else if (CPDFObject* single = next->GetRaw("Next")) {
                rest->Add(single);
            }
            for (size_t element = 1; element < array->GetCount(); ++element)
                rest->Add(array->GetRaw(element));
            next->SetKey("Next", rest);
        }
    }
    owner.SetFirstAction(next);
    return true;
}

}  // namespace PDF::DOM::Actions
