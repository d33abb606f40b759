#include "document/forms/FieldCreation.h"

#include <windows.h>

#include <mvpdf/engine/Form.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "base/Limits.h"
#include "document/Document.h"
#include "document/StandardStorage.h"
#include "document/forms/FieldEditing.h"
#include "document/forms/FormInterface.h"
#include "dom/annotations/Subtypes.h"
#include "dom/controls/Controls.h"
#include "objects/Objects.h"
#include "pages/Page.h"

namespace PDF {
namespace {

using DOM::Annotations::AnnotationFlag;
using DOM::Annotations::AnnotationType;
using DOM::Annotations::CPDFAnnotation;
using DOM::Controls::ControlKind;
using DOM::Controls::CPDFControl;
using DOM::Controls::CPDFToggleButton;

/// The field type and the kind bits of /Ff that give a control of one kind.
struct FieldKind {
    std::string_view type;
    uint32_t bits;
};

FieldKind FieldKindOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton: return {"Btn", PDFQUORVEL::kFieldPushbutton};
        case ControlKind::CheckBox: return {"Btn", 0};
        case ControlKind::RadioButton: return {"Btn", PDFQUORVEL::kFieldRadio};
        case ControlKind::EditBox: return {"Tx", 0};
        case ControlKind::ListBox: return {"Ch", 0};
        case ControlKind::ComboBox: return {"Ch", PDFQUORVEL::kFieldCombo};
        default: return {"Sig", 0};
    }
}

bool IsToggleKind(ControlKind kind) {
    return kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
}

/// Whether the field of `fullName` takes a further widget of `kind`: a new field always does; an existing one
/// only as a button of its own type and kind when it has widgets, and never as a signature.
bool TakesKind(const CPDFDictionary* existing, ControlKind kind) {
    if (!existing) return true;
    if (kind == ControlKind::Signature) return false;
    if (HasFieldWidgets(*existing) && kind > ControlKind::RadioButton) return false;
    const FieldKind wanted = FieldKindOf(kind);
    const std::string_view type = GetFieldType(existing);
    if (!type.empty() && type != wanted.type) return false;
    const uint32_t flags = GetFieldFlags(existing);
    return flags == 0 || (flags & PDFQUORVEL::kFieldKindMask) == wanted.bits;
}

CPDFAnnotation& CreateWidget(CPDFPage& page) {
    CPDFAnnotation& widget = *DOM::Annotations::CreateAnnotation(page.GetStore(), AnnotationType::Widget);
    widget.SetPage(&page);
    SYSTEMTIME now;
    GetLocalTime(&now);
    widget.SetModifiedDate(now);
    widget.SetFlags(static_cast<uint32_t>(AnnotationFlag::Print));
    return widget;
}

/// The buttons of a group are told apart by their place in /Opt, which holds their export values: a group without
/// /Opt gets one from the buttons it has, each of whose on state is renamed to its place. The new widget's value
/// follows them.
void AddToggleOption(CPDFDictionary& field) {
    auto* options = As<CPDFArray>(GetInheritedFieldValue(&field, "Opt"));
    if (!options) {
        options = field.GetDocument().New<CPDFArray>();
        size_t place = 0;
        for (CPDFDictionary* widget : GetControlWidgets(field)) {
            auto* toggle =
                dynamic_cast<CPDFToggleButton*>(DOM::Controls::ControlOf(*static_cast<CPDFAnnotation*>(widget)));
            if (!toggle) continue;
            options->Add(options->New<CPDFString>(toggle->GetExportValue()));
            toggle->RenameOnState(std::to_string(place++));
        }
        field.SetKey("Opt", options);
    }
    options->Add(options->New<CPDFString>("On" + std::to_string(options->GetCount() + 1)));
}

}  // namespace

CPDFControl* CreateFormField(CPDFPage& page, const std::wstring& fullName, ControlKind kind) {
    if (kind < ControlKind::PushButton || kind > ControlKind::Signature || fullName.empty()) return nullptr;
    // Every walk of the tree stops at this depth and this length, so a longer name could never be found again.
    if (static_cast<size_t>(std::ranges::count(fullName, L'.')) >= limits::kFieldDepth || !IsWalkedName(fullName))
        return nullptr;
    UpdateFormControls(page);
    CPDFDocument& document = page.CPDFObject::GetDocument();
    CPDFDictionary* existing = GetFieldIndex(document).FindByName(fullName);
    if (!TakesKind(existing, kind)) return nullptr;

    const FieldKind wanted = FieldKindOf(kind);
    CPDFAnnotation& widget = CreateWidget(page);
    if (kind == ControlKind::Signature) {
        widget.SetName("FT", wanted.type);
        widget.SetNumber("Ff", wanted.bits);
        page.AddAnnotation(&widget, nullptr);
        AddField(document, fullName, widget);
    } else {
        // A field that is its own widget becomes a field with that widget and the new one as kids.
        CPDFDictionary& field = existing ? *UnmergeField(document, *existing) : *GetOrCreateField(document, fullName);
        field.SetName("FT", wanted.type);
        uint32_t flags = GetFieldFlags(&field) | wanted.bits;
        // A radio button that is on stays on when clicked again.
        if (kind == ControlKind::RadioButton) flags |= static_cast<uint32_t>(DOM::Controls::FieldFlag::NoToggleToOff);
        field.SetNumber("Ff", flags);
        if (IsToggleKind(kind)) {
            widget.SetAppearanceState("Off");
            AddToggleOption(field);
        }
        page.AddAnnotation(&widget, nullptr);
        field.GetOrCreateArray("Kids")->AddReference(&widget);
        widget.SetReference("Parent", &field);
    }
    CPDFControl* control = DOM::Controls::ControlOf(widget);
    if (!control) return nullptr;
    // A new widget looks as the annotation pack's theme says: border, background, text and the check of its kind.
    GetStandardStorage(document).ApplyStandardAppearance(control);
    control->EnsureFont();
    return control;
}

}  // namespace PDF
