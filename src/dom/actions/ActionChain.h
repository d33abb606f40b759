#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "dom/actions/Action.h"

namespace PDF {
class CPDFDictionary;
class CPDFDocument;
}  // namespace PDF

namespace PDF::DOM::Actions {

struct Destination;

/// The `S` name of an action type code; empty for a code of no known type.
std::string_view GetActionTypeName(uint32_t type);
/// The type code of `name`, compared exactly; kGenericAction for any other name.
uint32_t GetActionTypeByName(std::string_view name);
/// The type code of a typed action, or that which a plain dictionary's `S` names; kGenericAction for anything else.
uint32_t GetActionType(const CPDFDictionary& action);

/// The key of an event type bit in an additional-actions dictionary; empty for the document's open, a bookmark's
/// action, and any other word.
std::string_view GetTriggerKey(uint32_t trigger);
/// The first action that `additional`, an additional-actions dictionary, keeps for `trigger`; null when none is
/// kept. The document's will-close action kept under DC, as this library once wrote it, is read when no WC is there.
CPDFDictionary* GetTriggerAction(const CPDFDictionary& additional, uint32_t trigger);
/// Keeps `action` in `additional` for `trigger`, or removes the trigger's entry when `action` is null. Writing the
/// will-close action also removes the DC that this library once wrote for it, so that it can't be read in its place.
void SetTriggerAction(CPDFDictionary& additional, uint32_t trigger, CPDFDictionary* action);

/// A new action of a known type, with its /S; null for any other code.
CPDFAction* CreateAction(CPDFDocument& document, uint32_t type);

/// The action after `action`: its /Next, or the first element of a /Next array, when that is a dictionary.
CPDFDictionary* GetNextInChain(const CPDFDictionary& action);
/// The chain that starts at `first`, each action once: a /Next that leads back ends it.
std::vector<CPDFDictionary*> CollectChain(CPDFDictionary* first);
/// The chain that the action `first` starts, for reading an owner's actions by index: a /Next array on the way is
/// made into a plain chain first, in the order a reader runs the actions, so that every action has an index.
/// Without an array nothing in the document changes. Empty when `first` is no action.
std::vector<CPDFDictionary*> CollectLinearChain(CPDFDictionary* first);

/// Every action that `first` leads to through /Next, array elements included, depth first and each once, as a
/// reader runs them. Nothing in the document changes.
std::vector<CPDFDictionary*> CollectActionTree(CPDFDictionary* first);

/// What opening the document shows: its explicit open destination, or that of the first go-to action of its open
/// actions; the whole first page otherwise.
Destination GetOpenDestination(CPDFDocument& document);

/// Where an object keeps the first action of one trigger.
class IActionOwner {
public:
    virtual ~IActionOwner() = default;

    virtual CPDFDocument& GetDocument() = 0;
    /// Null when the trigger has no action.
    virtual CPDFDictionary* GetFirstAction() = 0;
    /// Null removes the trigger's action.
    virtual void SetFirstAction(CPDFDictionary* action) = 0;
};

/// Appends `action` behind `last`, the last action of the owner's chain, or makes it the first when `last` is null.
/// A /Next array of `last` keeps its elements, behind the new action.
void AppendAction(IActionOwner& owner, CPDFDictionary* last, CPDFDictionary& action);
/// Unlinks the action at `index` of the owner's chain; what followed it takes its place. False past the end.
bool RemoveActionAt(IActionOwner& owner, size_t index);

}  // namespace PDF::DOM::Actions
