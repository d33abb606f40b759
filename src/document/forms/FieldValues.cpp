/*
 * Reads and writes what form fields hold, and keeps a toggle's value in step with the state that
 * its widgets show. Toggle calls first find the node that holds /V for the whole group, then
 * compare on-state names across that node's widgets, setting /AS on each and /V last. Text and
 * choice values go straight into /V, after which NotifyValueChanged has to run so that old
 * appearances are dropped: ResetFieldValue does this itself, SetPlainTextValue leaves it to its
 * caller.
 */
#include "document/forms/FieldValues.h"

#include <algorithm>

#include "document/Document.h"
#include "document/forms/FieldIndex.h"
#include "document/forms/FieldTree.h"
#include "dom/annotations/Annotation.h"
#include "dom/controls/Control.h"
#include "objects/Objects.h"
#include "platform/Text.h"

namespace PDF {
namespace {

// The class code is tested first because the static_cast checks nothing; a dictionary that is no
// annotation object gets /AS written directly.
void SetAppearanceState(CPDFDictionary& widget, std::string_view state) {
    if (widget.GetClassCode() == ClassCode::Annotation)
        static_cast<DOM::Annotations::CPDFAnnotation&>(widget).SetAppearanceState(state);
    else
        widget.SetName("AS", state);
}

/// The node whose /V a toggle's widgets share: the field itself, or for a widget that is a kid, its parent.
CPDFDictionary& ValueHolder(CPDFDictionary& field) {
    // A kid with a partial name keeps its own /V. Only an unnamed widget defers to its parent, and
    // one without a parent holds the value itself.
    if (IsWidget(&field) && GetFieldPartialName(&field).empty()) {
        if (CPDFDictionary* parent = GetFieldParent(&field)) return *parent;
    }
    return field;
}

/// The first state of /AP /N that is not "Off"; empty when there is none.
std::string DrawnOnState(const CPDFDictionary& widget) {
    const CPDFDictionary* appearances = widget.GetDictionary("AP");
    const CPDFDictionary* normal = appearances ? appearances->GetDictionary("N") : nullptr;
    if (!normal) return {};
    for (const auto& [key, value] : *normal) {
        if (key != "Off") return std::string(key);
    }
    return {};
}

bool IsDrawnAs(const CPDFDictionary& widget, std::string_view state) {
    const CPDFDictionary* appearances = widget.GetDictionary("AP");
    const CPDFDictionary* normal = appearances ? appearances->GetDictionary("N") : nullptr;
    return normal && normal->HasKey(state);
}

}  // namespace

CPDFDictionary& GetButtonGroup(CPDFDictionary& widget) {
    return ValueHolder(GetTerminalField(widget));
}

std::string GetOnStateName(const CPDFDictionary* widget) {
    if (!widget) return "Yes";
    // The cast is needed because GetButtonGroup takes and returns mutable nodes; nothing is
    // written here.
    auto& target = const_cast<CPDFDictionary&>(*widget);
    const std::string drawn = DrawnOnState(target);
    const CPDFDictionary& group = GetButtonGroup(target);
    if (GetInheritedFieldValue(&group, "Opt")) {
        // With /Opt, the third widget of the group has index "2". That is returned when /AP /N has
        // no on-state or has a "2" among its states; a widget drawn only as "Blue" stays "Blue".
        const std::vector<CPDFDictionary*> widgets = GetFieldWidgets(&group);
        const auto found = std::ranges::find(widgets, &target);
        if (found != widgets.end()) {
            const std::string index = std::to_string(found - widgets.begin());
            // A widget drawn under another name keeps it, or checking it would select no appearance at all.
            if (drawn.empty() || IsDrawnAs(target, index)) return index;
        }
    }
    return drawn.empty() ? "Yes" : drawn;
}

void NotifyValueChanged(CPDFDocument&, CPDFDictionary& field) {
    if (IsToggle(&field)) return;
    const std::vector<DOM::Annotations::CPDFAnnotation*> widgets = DOM::Controls::WidgetsOf(field);
    if (widgets.empty()) return;
    if (DOM::Controls::CPDFControl* control = DOM::Controls::ControlOf(*widgets.front()))
        control->DropFieldAppearances();
}

std::wstring GetToggleExportValue(const CPDFDictionary& field, const CPDFDictionary& widget) {
    const CPDFDictionary* parent = GetFieldParent(&widget);
    const CPDFDictionary& owner = IsWidget(&field) && parent ? *parent : field;
    if (const auto* options = As<CPDFArray>(GetInheritedFieldValue(&field, "Opt"))) {
        const size_t index = GetFieldWidgetIndex(&owner, &widget);
        // An entry of /Opt that is no string falls through to the on-state name.
        if (const CPDFString* option = options->GetString(index)) return option->GetText();
    }
    return Win::FromAnsi(GetOnStateName(&widget));
}

// With on-states "A", "B" and "B", the state "B" turns on the last two widgets and writes "B" to
// /V. A state that no widget has, say "C", turns all of them off and writes "Off", so /V never
// names a state that was not matched. The view must stay valid until /V is written.
void SetToggleState(CPDFDictionary& field, std::string_view state) {
    CPDFDictionary& holder = ValueHolder(field);
    bool matched = false;
    for (CPDFDictionary* widget : GetFieldWidgets(&holder)) {
        const bool on = state != "Off" && GetOnStateName(widget) == state;
        matched = matched || on;
        SetAppearanceState(*widget, on ? state : std::string_view("Off"));
    }
    holder.SetName("V", matched ? state : std::string_view("Off"));
}

void SetToggleByExportValue(CPDFDictionary& field, std::wstring_view exportValue) {
    CPDFDictionary& holder = ValueHolder(field);
    std::string state = "Off";
    for (CPDFDictionary* widget : GetFieldWidgets(&holder)) {
        // The first match decides the state, but SetToggleState then turns on every widget of the
        // group with that on-state. Without a match the whole group goes off.
        if (GetToggleExportValue(holder, *widget) == exportValue) {
            state = GetOnStateName(widget);
            break;
        }
    }
    SetToggleState(holder, state);
}

void SetPlainTextValue(CPDFDictionary& field, std::wstring_view value) {
    field.SetText("V", value);
    if (field.HasKey("RV")) field.RemoveKey("RV");
}

size_t GetOptionCount(const CPDFDictionary& field) {
    const auto* options = As<CPDFArray>(GetInheritedFieldValue(&field, "Opt"));
    return options ? options->GetCount() : 0;
}

std::wstring GetOptionExportValue(const CPDFDictionary& field, size_t index) {
    const auto* options = As<CPDFArray>(GetInheritedFieldValue(&field, "Opt"));
    CPDFObject* option = options ? options->Get(index) : nullptr;
    if (const auto* pair = As<CPDFArray>(option)) option = pair->Get(0);
    return GetValueObjectText(option);
}

void ResetFieldValue(CPDFDictionary& field) {
    CPDFDocument& document = field.GetDocument();
    if (GetFieldType(&field) == "Btn") {
        if (IsPushButton(&field)) return;
        // A default that is missing or is no name counts as "Off".
        const auto* state = As<CPDFName>(GetFieldDefaultValue(&field));
        SetToggleState(field, state ? std::string_view(state->GetValue()) : std::string_view("Off"));
        NotifyValueChanged(document, field);
        return;
    }
    CPDFObject* fallback = GetFieldDefaultValue(&field);
    if (!fallback) {
        field.RemoveKey("V");
    } else if (const auto* text = As<CPDFString>(fallback)) {
        field.SetString("V", text->GetValue());
        // The default value is plain text, so a rich value typed since is no longer what the field holds.
        if (field.HasKey("RV")) field.RemoveKey("RV");
    } else if (const auto* name = As<CPDFName>(fallback)) {
        field.SetName("V", name->GetValue());
    } else if (const auto* array = As<CPDFArray>(fallback)) {
        // The array is rebuilt rather than shared, or a later change to the array in /V would
        // change the default too. Items that are neither strings nor names are left out.
        auto* copy = document.New<CPDFArray>();
        for (size_t index = 0; index < array->GetCount(); ++index) {
            if (const CPDFString* item = array->GetString(index))
                copy->AddString(item->GetValue());
            else if (const CPDFName* itemName = array->GetName(index))
                copy->AddName(itemName->GetValue());
        }
        field.SetKey("V", copy);
    } else {
        // A default of another type leaves /V as it was, so there is no change to report.
        return;
    }
    NotifyValueChanged(document, field);
}

}  // namespace PDF
