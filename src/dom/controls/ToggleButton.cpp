/*
 * Switches check boxes and radio buttons on and off, and reads or changes their state names,
 * export values and captions. A button's state is held twice: as the appearance state of each
 * widget and as the name in /V of the button group. SetChecked and RenameState therefore update
 * both, and IsChecked reads only the widget. An export value is kept either in an /Opt entry or in
 * the state name itself, so setting it may end in RenameState.
 */
#include <windows.h>

#include <algorithm>

#include "document/Document.h"
#include "document/forms/FieldValues.h"
#include "dom/annotations/DefaultAppearance.h"
#include "dom/controls/Controls.h"
#include "fonts/Font.h"
#include "objects/Objects.h"

namespace PDF::DOM::Controls {
namespace {

std::string ToSystemCodePage(std::wstring_view text) {
    if (text.empty()) return {};
    // The first call only measures. The length is passed explicitly, so no terminator is counted
    // or written, and a failed conversion gives 0 and thus an empty string.
    const int size =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                            nullptr);
    return bytes;
}

// A widget missing from the list gives 0, the same as the first one, so callers need a further
// test before they trust the index.
size_t IndexIn(const std::vector<CPDFAnnotation*>& widgets, const CPDFAnnotation* widget) {
    const auto found = std::find(widgets.begin(), widgets.end(), widget);
    return found == widgets.end() ? 0 : static_cast<size_t>(found - widgets.begin());
}

/// The option group: the terminal field, or its parent when the field is a widget.
CPDFDictionary& OptionGroupOf(CPDFDictionary& field) {
    const CPDFAnnotation* widget = Annotations::AsAnnotation(&field);
    CPDFDictionary* parent = field.GetDictionary("Parent");
    return widget && widget->IsType(Annotations::AnnotationType::Widget) && parent ? *parent : field;
}

}  // namespace

CPDFDictionary* CPDFToggleButton::GetButtonGroup() const {
    return &PDF::GetButtonGroup(m_widget);
}

std::string CPDFToggleButton::GetOnStateName(CPDFAnnotation* widget) const {
    return PDF::GetOnStateName(widget ? widget : &m_widget);
}

bool CPDFToggleButton::IsChecked() const {
    return m_widget.GetAppearanceState() == GetOnStateName();
}

// The group's widgets are set first and /V afterwards, because the value is read back from this
// widget's new state.
void CPDFToggleButton::SetChecked(bool check) {
    const uint32_t flags = GetFieldFlags();
    const bool radio = Has(flags, FieldFlag::Radio);
    // A radio button that may not be toggled off keeps its state here; it goes off when another
    // button of the group is switched on.
    if (radio && Has(flags, FieldFlag::NoToggleToOff) && IsChecked() && !check) return;
    const std::string on = GetOnStateName();
    CPDFDictionary& group = *GetButtonGroup();
    const bool unison = !radio || Has(flags, FieldFlag::RadiosInUnison);
    for (CPDFAnnotation* widget : WidgetsOf(group)) {
        // With on states A, A and B, checking the first radio turns on only that one; in unison
        // both A widgets go on. B goes off either way, and unchecking turns all three off.
        const bool mayTurnOn = unison || !check || widget == &m_widget;
        const bool turnOn = mayTurnOn && check && GetOnStateName(widget) == on;
        widget->SetAppearanceState(turnOn ? std::string_view(on) : std::string_view("Off"));
    }
    const std::string value = IsChecked() ? on : std::string("Off");
    const CPDFName* old = group.GetName("V");
    // An equal value is not written again, so the group dictionary stays untouched.
    if (!old || old->GetValue() != value) group.SetKey("V", group.New<CPDFName>(value));
}

bool CPDFToggleButton::Toggle() {
    SetChecked(!IsChecked());
    return IsChecked();
}

bool CPDFToggleButton::GetDefaultState() const {
    const CPDFName* value = As<CPDFName>(GetInherited("DV"));
    return value && value->GetValue() == GetOnStateName();
}

void CPDFToggleButton::SetDefaultState(bool on) {
    CPDFDictionary* field = GetField(false);
    // The comparison uses the inherited value, so a field without /DV that is set to off gets no
    // entry.
    if (!field || GetDefaultState() == on) return;
    field->SetKey("DV", field->New<CPDFName>(on ? GetOnStateName() : std::string("Off")));
}

std::wstring CPDFToggleButton::GetExportValue() const {
    return GetToggleExportValue(*GetField(true), m_widget);
}

void CPDFToggleButton::SetExportValue(std::wstring_view text) {
    if (text == GetExportValue()) return;
    if (auto* options = As<CPDFArray>(GetInherited("Opt"))) {
        CPDFDictionary& group = OptionGroupOf(*GetField(true));
        const size_t index = IndexIn(WidgetsOf(group), &m_widget);
        // The /Opt entry is used only if the state is named after the widget's position: the
        // widget at index 2 must have the on state "2". The state name then stays as it is.
        if (index < options->GetCount() && std::to_string(index) == GetOnStateName()) {
            options->RemoveAt(index);
            options->Insert(index, options->New<CPDFString>(text));
            return;
        }
    }
    const std::wstring target = text.empty() ? std::wstring(L"Yes") : std::wstring(text);
    // Off names the unchecked state, so it cannot serve as an on state.
    if (target == L"Off") return;
    RenameState(ToSystemCodePage(GetExportValue()), ToSystemCodePage(target));
}

void CPDFToggleButton::RenameOnState(std::string_view name) {
    RenameState(GetOnStateName(), name);
}

void CPDFToggleButton::RenameState(std::string_view from, std::string_view to) {
    if (from == to || to.empty()) return;
    if (CPDFDictionary* appearances = m_widget.GetDictionary("AP")) {
        // RenameKey takes the new name first. Normal, down and rollover appearances must agree on
        // the name, or the widget would lose its look in one of them.
        for (const std::string_view mode : {"N", "D", "R"}) {
            if (CPDFDictionary* states = appearances->GetDictionary(mode)) states->RenameKey(to, from);
        }
    }
    // A widget that is off keeps Off; only the old on state is replaced.
    if (m_widget.GetAppearanceState() == from) m_widget.SetAppearanceState(to);
    // The field's value names a state: left at the old name, a checked box would read as unchecked.
    CPDFDictionary& group = *GetButtonGroup();
    for (const std::string_view key : {"V", "DV"}) {
        const CPDFName* value = group.GetName(key);
        if (value && value->GetValue() == from) group.SetKey(key, group.New<CPDFName>(to));
    }
}

std::wstring CPDFToggleButton::GetCaptionText() const {
    const CPDFDictionary* look = m_widget.GetDictionary("MK");
    const CPDFString* caption = look ? look->GetString("CA") : nullptr;
    CPDFFont* font = GetFont();
    if (!caption || !font) return {};
    return font->DecodeText(caption->GetValue());
}

void CPDFToggleButton::SetCaptionText(std::wstring_view text) {
    CPDFFont* font = GetFont();
    // The caption is stored in the font's encoding, so without a font nothing is changed.
    if (!font) return;
    m_widget.GetOrCreateDictionary("MK")->SetKey("CA", m_widget.New<CPDFString>(font->MakeTextString(text)));
}

}  // namespace PDF::DOM::Controls
