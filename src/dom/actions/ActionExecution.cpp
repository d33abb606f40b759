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
#include "dom/annotations/Annotation.h"
#include "objects/FileSpec.h"
#include "objects/Objects.h"

namespace PDF::DOM::Actions {
namespace {

/// The annotation flag that hides an annotation.
constexpr uint32_t kHiddenFlag = 0x2;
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

/// The flags go through the annotation's own accessors, which fix the bits that its subtype always has.
bool Hide(CPDFAction& action) {
    const bool hide = action.GetBooleanOr("H", true);
    for (CPDFDictionary* target : CollectHideTargets(action)) {
        auto& annotation = static_cast<Annotations::CPDFAnnotation&>(*target);
        const uint32_t flags = annotation.GetFlags();
        annotation.SetFlags(hide ? (flags | kHiddenFlag) : (flags & ~kHiddenFlag));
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

/// Whether `name`, without its extension, is one of the names by which DOS devices are reached in any folder.
bool IsDeviceName(std::wstring_view name) {
    const std::wstring_view stem = name.substr(0, name.find(L'.'));
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (CompareStringOrdinal(stem.data(), static_cast<int>(stem.size()), device, -1, TRUE) == CSTR_EQUAL)
            return true;
    }
    const bool numbered = stem.size() == 4 && stem[3] >= L'0' && stem[3] <= L'9';
    return numbered && (CompareStringOrdinal(stem.data(), 3, L"COM", 3, TRUE) == CSTR_EQUAL ||
                        CompareStringOrdinal(stem.data(), 3, L"LPT", 3, TRUE) == CSTR_EQUAL);
}

/// Whether the shell opens files of `extension` with a program of their own: the command of the verb's
/// registration exists, and it does not start the file itself, as the one of a program does.
bool IsRegisteredDocumentType(std::wstring_view extension, const wchar_t* verb) {
    const std::wstring type(extension);
    wchar_t command[2048] = {};
    DWORD length = static_cast<DWORD>(std::size(command));
    if (FAILED(AssocQueryStringW(ASSOCF_NOTRUNCATE | ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_COMMAND, type.c_str(),
                                 verb ? verb : L"open", command, &length)) ||
        command[0] == L'\0') {
        return false;
    }
    std::wstring_view program = command;
    while (!program.empty() && (program.front() == L' ' || program.front() == L'"'))
        program.remove_prefix(1);
    return !program.starts_with(L"%1") && !program.starts_with(L"%L") && !program.starts_with(L"%l");
}

/// Whether `path` is a path on this computer: no scheme, no share of another computer, no device and no path of
/// the raw namespaces (\\?\, \\.\).
bool IsLocalPath(const std::wstring& path) {
    const size_t colon = path.find(L':');
    if (path.find(L'\0') != std::wstring::npos || (colon != std::wstring::npos && colon != 1)) return false;
    return !path.starts_with(L"\\\\") && !path.starts_with(L"//") && !path.starts_with(L"\\/") &&
           !path.starts_with(L"/\\") && !PathIsUNCW(path.c_str()) && !IsDeviceName(PathFindFileNameW(path.c_str()));
}

}  // namespace

bool MayLaunch(std::wstring_view file, std::wstring_view operation, std::wstring_view directory) {
    if (!operation.empty() && operation != L"open" && operation != L"print") return false;
    const std::wstring path(file);
    // The folder too: the shell looks for a relative file there.
    if (path.empty() || !IsLocalPath(path) || (!directory.empty() && !IsLocalPath(std::wstring(directory))))
        return false;
    const std::wstring_view extension = PathFindExtensionW(path.c_str());
    if (extension.size() < 2) return false;
    wchar_t executable[1024] = {};
    const DWORD length = GetEnvironmentVariableW(L"PATHEXT", executable, static_cast<DWORD>(std::size(executable)));
    // Types that run code when opened, refused whatever PATHEXT and the shell say: under some systems the shell
    // counts none as dangerous.
    const std::wstring_view runsCode =
        L".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC;.PS1;.SCR;.PIF;.CPL;.HTA;.LNK;.URL;"
        L".MSI;.MSP;.MST;.CHM;.REG;.INF;.JAR;.WS;.WSC;.SCT;.VB;.SCF;.APPLICATION;.GADGET";
    const std::wstring_view list =
        length > 0 && length < std::size(executable) ? std::wstring_view(executable, length) : runsCode;
    if (HasExtensionIn(extension, list) || HasExtensionIn(extension, runsCode) || AssocIsDangerous(path.c_str()))
        return false;
    const std::wstring verb(operation);
    return IsRegisteredDocumentType(extension, verb.empty() ? nullptr : verb.c_str());
}

namespace {

/// Launching hands a file named by the document to the shell: only a document of a registered type, on this
/// computer, opened or printed by the program registered for it. The document's parameters are not passed on,
/// since a document takes none, and they would reach that program's command line.
bool Launch(CPDFAction& action, const ActionContext* context) {
    if (context && context->kind != kLaunchContextKind) return false;
    const CPDFDictionary* win = action.GetDictionary("Win");
    std::wstring file = context && context->prefix ? context->prefix : L"";
    file += win ? win->GetText("F") : ReadFileSpec(action.Get("F")).fileName;
    const std::wstring operation = GetWinText(win, "O");
    const std::wstring directory = GetWinText(win, "D");
    if (!MayLaunch(file, operation, directory)) return false;
    const HINSTANCE result = ShellExecuteW(nullptr, NullWhenEmpty(operation), file.c_str(), nullptr,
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
