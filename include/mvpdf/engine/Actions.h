#pragma once

#include <stdint.h>

namespace PDFQUORVEL {

/// An action of a document, as the action lists of the engine hand it out and take it back. It has no
/// operations of its own.
struct IAction {
protected:
    ~IAction() = default;
};

/// The actions that one owner runs for each trigger, an event type bit.
struct IActions {
    /// The number of actions that the trigger runs, its chain followed each action once.
    virtual uint32_t GetActionCount(uint32_t trigger) = 0;
    /// The action at `index` of the trigger's chain; null past its end. Reading changes nothing.
    virtual IAction* GetAction(uint32_t trigger, uint32_t index) = 0;
    /// Makes `action`, with its chain, the trigger's action; null removes the trigger's action.
    virtual void SetAction(uint32_t trigger, IAction* action) = 0;

protected:
    ~IActions() = default;
};

}  // namespace PDFQUORVEL
