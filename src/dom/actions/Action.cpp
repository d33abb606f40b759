#include "dom/actions/Action.h"

#include <array>
#include <utility>

#include "dom/actions/ActionChain.h"
#include "objects/Objects.h"
#include "objects/Output.h"
#include "objects/SyntaxWriter.h"

namespace PDF::DOM::Actions {
namespace {

constexpr size_t kTypeCount = 19;
using ActionFactory = CPDFAction* (*)(ObjectStore&);

template <size_t... Bits>
constexpr std::array<ActionFactory, kTypeCount> MakeFactories(std::index_sequence<Bits...>) {
    return {[](ObjectStore& store) -> CPDFAction* { return store.New<CPDFTypedAction<uint32_t{1} << Bits>>(); }...};
}

/// By bit position of the type code.
constexpr std::array<ActionFactory, kTypeCount> kFactories = MakeFactories(std::make_index_sequence<kTypeCount>());

}  // namespace

bool CPDFAction::Execute(const ActionContext*) {
    return false;
}

CPDFAction* CPDFAction::GetNext() const {
    return As<CPDFAction>(Get("Next"));
}

CPDFAction* CPDFAction::GetNextInChain() const {
    return As<CPDFAction>(Actions::GetNextInChain(*this));
}

void CPDFAction::SetNext(CPDFAction* next) {
    if (next)
        SetReference("Next", next);
    else
        RemoveKey("Next");
}

void CPDFAction::LinearizeNextChain() {
    const std::vector<CPDFDictionary*> tree = CollectActionTree(this);
    RemoveKey("Next");
    CPDFDictionary* previous = this;
    for (size_t index = 1; index < tree.size(); ++index) {
        previous->SetReference("Next", tree[index]);
        tree[index]->RemoveKey("Next");
        previous = tree[index];
    }
}

void CPDFAction::WriteImpliedEntries(Output& output) {
    if (HasKey("S")) return;
    WriteName(output, "S");
    WriteName(output, GetActionTypeName(GetTypeCode()));
}

CPDFObject* CPDFAction::NewCopy(ObjectStore& target) {
    CPDFAction* copy = NewAction(target, GetTypeCode());
    return copy ? copy : target.New<CPDFAction>();
}

CPDFAction* NewAction(ObjectStore& store, uint32_t type) {
    for (size_t bit = 0; bit < kTypeCount; ++bit) {
        if (type == (uint32_t{1} << bit)) return kFactories[bit](store);
    }
    return nullptr;
}

CPDFAction* NewActionByName(ObjectStore& store, std::string_view name) {
    if (name.empty()) return nullptr;
    const uint32_t type = GetActionTypeByName(name);
    return type == kGenericAction ? nullptr : NewAction(store, type);
}

}  // namespace PDF::DOM::Actions
