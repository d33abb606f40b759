#pragma once

#include <mvpdf/engine/Actions.h>

#include <cstdint>
#include <vector>

#include "objects/Dictionary.h"

namespace PDF::DOM::Actions {

/// Action type codes, one bit a type; the same codes are used by the public interfaces.
enum ActionType : uint32_t {
    kGoTo = 0x1,
    kGoToR = 0x2,
    kGoToE = 0x4,
    kLaunch = 0x8,
    kThread = 0x10,
    kURI = 0x20,
    kSound = 0x40,
    kMovie = 0x80,
    kHide = 0x100,
    kNamed = 0x200,
    kSubmitForm = 0x400,
    kResetForm = 0x800,
    kImportData = 0x1000,
    kJavaScript = 0x2000,
    kSetOCGState = 0x4000,
    kRendition = 0x8000,
    kTrans = 0x10000,
    kGoTo3DView = 0x20000,
    kRichMediaExecute = 0x40000,
    /// A dictionary whose /S names no type that the engine knows.
    kGenericAction = 0x80000000,
};

/// What a host hands to Execute. A launch reads `prefix`, which goes in front of the file name.
struct ActionContext {
    /// A kind other than kLaunchContextKind makes a launch refuse.
    uint32_t kind = 0;
    const wchar_t* prefix = nullptr;
};
inline constexpr uint32_t kLaunchContextKind = 8;

/// An action dictionary. Its /S need not be in memory: writing adds the name of its type when it is missing.
class CPDFAction : public CPDFDictionary, public PDFQUORVEL::IAction {
public:
    static constexpr ClassCode kClassCode = ClassCode::Action;

    explicit CPDFAction(ObjectStore& store) : CPDFDictionary(store) {}

    ClassCode GetClassCode() const final { return kClassCode; }
    virtual uint32_t GetTypeCode() const { return kGenericAction; }
    /// Carries the action out where the engine can; false where it did not.
    virtual bool Execute(const ActionContext* context);

    /// /Next when it is an action; null for an array or anything else.
    CPDFAction* GetNext() const;
    /// /Next, or the first element of a /Next array, when that is an action.
    CPDFAction* GetNextInChain() const;
    /// Null removes /Next.
    void SetNext(CPDFAction* next);
    /// Rewrites the /Next tree below this action as one chain of references, in the order a reader runs it:
    /// depth first, each dictionary once. Every link is marked modified.
    void LinearizeNextChain();

    static CPDFAction* FromInterface(PDFQUORVEL::IAction* action) { return static_cast<CPDFAction*>(action); }

protected:
    CPDFObject* NewCopy(ObjectStore& target) override;
    void WriteImpliedEntries(Output& output) override;
};

/// The action of one type code. The types that the engine carries out itself do so in Execute.
template <uint32_t Type>
class CPDFTypedAction final : public CPDFAction {
public:
    explicit CPDFTypedAction(ObjectStore& store) : CPDFAction(store) {}

    uint32_t GetTypeCode() const override { return Type; }
    bool Execute(const ActionContext* context) override;
};

using CPDFGoToAction = CPDFTypedAction<kGoTo>;
using CPDFGoToRAction = CPDFTypedAction<kGoToR>;
using CPDFGoToEAction = CPDFTypedAction<kGoToE>;
using CPDFLaunchAction = CPDFTypedAction<kLaunch>;
using CPDFThreadAction = CPDFTypedAction<kThread>;
using CPDFURIAction = CPDFTypedAction<kURI>;
using CPDFSoundAction = CPDFTypedAction<kSound>;
using CPDFMovieAction = CPDFTypedAction<kMovie>;
using CPDFHideAction = CPDFTypedAction<kHide>;
using CPDFNamedAction = CPDFTypedAction<kNamed>;
using CPDFSubmitFormAction = CPDFTypedAction<kSubmitForm>;
using CPDFResetFormAction = CPDFTypedAction<kResetForm>;
using CPDFImportDataAction = CPDFTypedAction<kImportData>;
using CPDFJavaScriptAction = CPDFTypedAction<kJavaScript>;
using CPDFSetOCGStateAction = CPDFTypedAction<kSetOCGState>;
using CPDFRenditionAction = CPDFTypedAction<kRendition>;
using CPDFTransAction = CPDFTypedAction<kTrans>;
using CPDFGoTo3DViewAction = CPDFTypedAction<kGoTo3DView>;
using CPDFRichMediaExecuteAction = CPDFTypedAction<kRichMediaExecute>;

/// A new, empty action of a known type code in `store`; null for any other code, kGenericAction included.
CPDFAction* NewAction(ObjectStore& store, uint32_t type);
/// A new, empty action of the type that `name` (an /S value) names, compared exactly; null for any other name.
CPDFAction* NewActionByName(ObjectStore& store, std::string_view name);

/// The annotations that a hide action shows or hides, each once: those it refers to, and the widgets of the fields
/// that it names by full name.
std::vector<CPDFDictionary*> CollectHideTargets(CPDFDictionary& action);

/// Whether a launch action may hand `file` to the shell with the verb `operation` (empty for the default) and the
/// working folder `directory` (empty for none): a path on this computer (no scheme, share of another computer,
/// device or raw namespace), of a type that runs no code and that a program is registered to open; a folder on this
/// computer; and a verb that is empty, "open" or "print".
bool MayLaunch(std::wstring_view file, std::wstring_view operation, std::wstring_view directory = {});

/// Carries out a Hide, Launch, SetOCGState, ResetForm or ImportData action; false for every other type. A submission
/// is never sent by the engine: its data is written for the caller (FormActions.h).
bool ExecuteAction(CPDFAction& action, const ActionContext* context);

template <uint32_t Type>
bool CPDFTypedAction<Type>::Execute(const ActionContext* context) {
    if constexpr (Type == kHide || Type == kLaunch || Type == kSetOCGState || Type == kResetForm || Type == kImportData)
        return ExecuteAction(*this, context);
    else
        return CPDFAction::Execute(context);
}

}  // namespace PDF::DOM::Actions
