#include <shellapi.h>
#include <shlwapi.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

#include "document/Document.h"
#include "document/OptionalContent.h"
#include "document/forms/FieldIndex.h"
#include "dom/actions/Action.h"
#include "dom/actions/FormActions.h"
#include "objects/FileSpec.h"
#include "objects/Objects.h"

namespace PDF::DOM::Actions {
namespace {

/// The annotation flag that hides an annotation.
constexpr int kHiddenFlag = 0x2;
/// ShellExecuteW reports success with a value above this.
constexpr INT_PTR kShellErrorLimit = 32;

void AddHideTarget(CPDFObject* target, CPDFDocument& document, std::vector<CPDFDictionary*>& targets,
                   std::unordered_set<const CPDFDictionary*>& seen) {
    auto* annotation = As<CPDFDictionary>(target);
    if (const auto* name = As<CPDFString>(target)) {
        // A name stands for the widgets of the field of that full name.
        CPDFDictionary* field = GetFieldIndex(document).FindByName(name->GetText());
        for (CPDFDictionary* widget : GetFieldWidgets(field))
            AddHideTarget(widget, document, targets, seen);
        return;
    }
    if (!annotation || annotation->GetClassCode() != ClassCode::Annotation) return;
    if (seen.insert(annotation).second) targets.push_back(annotation);
}

bool Hide(CPDFAction& action) {
    const bool hide = action.GetBooleanOr("H", true);
    for (CPDFDictionary* annotation : CollectHideTargets(action)) {
        const int flags = annotation->GetIntOr("F");
        annotation->SetNumber("F", hide ? (flags | kHiddenFlag) : (flags & ~kHiddenFlag));
    }
    return true;
}

}  // namespace

std::vector<CPDFDictionary*> CollectHideTargets(CPDFDictionary& action) {
    std::vector<CPDFDictionary*> targets;
    std::unordered_set<const CPDFDictionary*> seen;
    CPDFObject* named = action.Get("T");
    if (const auto* array = As<CPDFArray>(named)) {
        for (size_t index = 0; index < array->GetCount(); ++index)
            AddHideTarget(array->Get(index), action.GetDocument(), targets, seen);
    } else {
        AddHideTarget(named, action.GetDocument(), targets, seen);
    }
    return targets;
}

namespace {

std::wstring GetWinText(const CPDFDictionary* win, std::string_view key) {
    return win ? win->GetText(key) : std::wstring();
}

const wchar_t* NullWhenEmpty(const std::wstring& text) {
    return text.empty() ? nullptr : text.c_str();
}

bool HasExtensionIn(std::wstring_view extension, std::wstring_view list) {
    while (!list.empty()) {
        const size_t end = std::min(list.find(L';'), list.size());
        const std::wstring_view item = list.substr(0, end);
        if (item.size() == extension.size() &&
            CompareStringOrdinal(item.data(), static_cast<int>(item.size()), extension.data(),
                                 static_cast<int>(extension.size()), TRUE) == CSTR_EQUAL)
            return true;
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return false;
}

/// Whether the shell may open `file` for a document: a path (no URL or other scheme) of a type that can not run
/// code. The system's own tests decide what runs code: the executable extensions of PATHEXT, and the types that
/// the shell counts as dangerous. A name without an extension would be looked up along the search path.
bool MayLaunch(const std::wstring& file) {
    const size_t colon = file.find(L':');
    if (file.empty() || (colon != std::wstring::npos && colon != 1)) return false;
    const std::wstring_view extension = PathFindExtensionW(file.c_str());
    if (extension.size() < 2) return false;
    wchar_t executable[1024] = {};
    const DWORD length = GetEnvironmentVariableW(L"PATHEXT", executable, static_cast<DWORD>(std::size(executable)));
    const std::wstring_view fallback = L".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC;.PS1";
    const std::wstring_view list =
        length > 0 && length < std::size(executable) ? std::wstring_view(executable, length) : fallback;
    return !HasExtensionIn(extension, list) && !HasExtensionIn(extension, fallback) && !AssocIsDangerous(file.c_str());
}

/// Launching hands a file named by the document to the shell; one that could run code is refused, so that
/// following a link never starts a program.
bool Launch(CPDFAction& action, const ActionContext* context) {
    if (context && context->kind != kLaunchContextKind) return false;
    const CPDFDictionary* win = action.GetDictionary("Win");
    std::wstring file = context && context->prefix ? context->prefix : L"";
    file += win ? win->GetText("F") : ReadFileSpec(action.Get("F")).fileName;
    if (!MayLaunch(file)) return false;
    const std::wstring operation = GetWinText(win, "O");
    const std::wstring parameters = GetWinText(win, "P");
    const std::wstring directory = GetWinText(win, "D");
    const HINSTANCE result = ShellExecuteW(nullptr, NullWhenEmpty(operation), file.c_str(), NullWhenEmpty(parameters),
                                           NullWhenEmpty(directory), SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > kShellErrorLimit;
}

}  // namespace

bool ExecuteAction(CPDFAction& action, const ActionContext* context) {
    switch (action.GetTypeCode()) {
        case kHide: return Hide(action);
        case kLaunch: return Launch(action, context);
        case kSetOCGState: return ApplyStateChanges(action);
        case kResetForm: return ExecuteResetForm(action);
        case kImportData: return ExecuteImportData(action);
        default: return false;
    }
}

}  // namespace PDF::DOM::Actions
