/*
 * Offers a document's form to callers through the IForm interface and does the work that touches
 * fields and page widgets together: removal, reset, appearance rebuilding and calculation. The
 * interface object keeps only a reference to the document and passes its calls on to the free
 * functions and the field index. Two pieces of state hang on the document, that interface object
 * and the recalculation flags. Calculated values go from the event to the field and then through
 * NotifyValueChanged, so that the widgets drop their old text.
 */
#include "document/forms/FormInterface.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/Document.h"
#include "document/PageList.h"
#include "document/Settings.h"
#include "document/forms/FieldEditing.h"
#include "document/forms/FieldValues.h"
#include "document/forms/FormData.h"
#include "dom/actions/Event.h"
#include "dom/annotations/Annotation.h"
#include "dom/controls/Control.h"
#include "objects/Objects.h"
#include "objects/streams/ComStream.h"
#include "pages/Page.h"

namespace PDF {
namespace {

/// The event type bit of a field's calculation.
constexpr uint32_t kCalculateEvent = 0x200000;

// Kept once for each document. The first flag governs only calls that are not forced; the second
// is set while calculation events fire and turns away any nested call, forced or not.
struct RecalculationState {
    bool automatic = true;
    bool running = false;
};

/// The widgets of the field and of every field below it.
void CollectWidgets(CPDFDictionary& field, std::unordered_set<const CPDFDictionary*>& widgets, FieldWalk& walk) {
    // One walk is handed down the whole recursion, and a node whose step tests false is left out
    // together with its kids.
    const FieldWalk::Step step(walk, &field);
    if (!step) return;
    if (IsWidget(&field)) widgets.insert(&field);
    const CPDFArray* kids = field.GetArray("Kids");
    if (!kids) return;
    for (size_t index = 0; index < kids->GetCount(); ++index) {
        if (CPDFDictionary* kid = kids->GetDictionary(index)) CollectWidgets(*kid, widgets, walk);
    }
}

void TakeCalculatedValue(CPDFDictionary& field, const std::wstring& value) {
    const std::string_view type = GetFieldType(&field);
    const bool combo = type == "Ch" && (GetFieldFlags(&field) & PDFQUORVEL::kFieldCombo) != 0;
    // Calculation fills text fields and combo boxes only; list boxes, buttons and signatures are
    // left as they are.
    if (type != "Tx" && !combo) return;
    // A field shown by no control takes no calculated value.
    if (!GetFieldControl(field, 0)) return;
    // Text fields go through SetPlainTextValue because a rich value left in /RV would no longer
    // match the new text.
    if (type == "Tx")
        SetPlainTextValue(field, value);
    else
        field.SetText("V", value);
    NotifyValueChanged(field.GetDocument(), field);
}

class FormInterface final : public PDFQUORVEL::IForm {
public:
    explicit FormInterface(CPDFDocument& document) : m_document(document) {}

    uint32_t GetFieldCount() override { return static_cast<uint32_t>(GetFieldChildCount(m_document, nullptr)); }
    bool GetAutoRecalculate() override { return GetAutoRecalculateFields(m_document); }
    void SetAutoRecalculate(bool recalculate) override { SetAutoRecalculateFields(m_document, recalculate); }

    PDFQUORVEL::IFormField* GetField(uint32_t index) override {
        CPDFDictionary* field = GetFieldIndex(m_document).GetNamedField(index);
        return field ? &GetFieldInterface(*field) : nullptr;
    }

    PDFQUORVEL::IFormField* FindField(const wchar_t* fullName) override {
        // A null name is looked up as the empty string, since a string cannot be built from a null
        // pointer.
        CPDFDictionary* field = GetFieldIndex(m_document).FindByName(fullName ? fullName : L"");
        return field ? &GetFieldInterface(*field) : nullptr;
    }

    void RemoveField(PDFQUORVEL::IFormField* field) override {
        RemoveFieldWithWidgets(m_document, FromFieldInterface(field));
    }

    // The array pointer, not the count, tells "all fields" from "these fields". Null passes no
    // selection on, while an array with a count of zero still gives a selection, which is empty
    // unless the flags turn it round.
    bool ExportData(::IStream* target, uint32_t flags, PDFQUORVEL::IFormField* const* fields, uint32_t count) override {
        if (!target) return false;
        FieldSelection listed;
        for (uint32_t index = 0; fields && index < count; ++index)
            listed.Add(FromFieldInterface(fields[index]));
        const FieldSelection selection = SelectExportedFields(m_document, listed, flags);
        DOM::Tools::CComStream output(target);
        return ExportFormData(m_document, flags, fields ? &selection : nullptr, output);
    }

    void ResetFields() override { ResetAllFields(m_document); }
    // The qualified name is needed because this member hides the free function. A direct request
    // is forced, so it runs even with automatic recalculation off.
    void RecalculateFields() override { PDF::RecalculateFields(m_document, true); }
    int32_t ImportFDF(::IStream* source) override { return ImportFDFStream(m_document, source, FdfImportMode::Values); }

private:
    CPDFDocument& m_document;
};

/// Whether the control writes its field's text into its widget's normal stream.
bool ShowsText(const DOM::Controls::CPDFControl& control) {
    using DOM::Controls::ControlKind;
    const ControlKind kind = control.GetKind();
    return kind == ControlKind::EditBox || kind == ControlKind::ListBox || kind == ControlKind::ComboBox;
}

/// The text and choice widgets that get a whole appearance before their text is written. Some writers give the
/// widgets of many fields one normal stream, and a field's text written into it would show in all of them: a widget
/// whose stream an earlier field shows already loses it. For the content only, a widget without a normal stream is
/// among them too, as one whose value was reset or imported: its text alone would lose the box that /MK gives it.
std::vector<DOM::Controls::CPDFControl*> TakeWidgetsToBuildWhole(CPDFDocument& document, bool contentOnly) {
    // Remembers the first field found to show each stream. If fields A and B both use stream S, A
    // is recorded and keeps it, while B's widget loses /N and is listed for a whole appearance.
    std::unordered_map<const CPDFStream*, const CPDFDictionary*> shownBy;
    std::vector<DOM::Controls::CPDFControl*> whole;
    for (CPDFPage* page : document.GetPageList()) {
        for (size_t index = 0; index < page->GetAnnotationCount(); ++index) {
            DOM::Annotations::CPDFAnnotation* annotation = page->GetAnnotation(index);
            DOM::Controls::CPDFControl* control =
                annotation && IsWidget(annotation) ? DOM::Controls::ControlOf(*annotation) : nullptr;
            if (!control || !ShowsText(*control)) continue;
            const CPDFDictionary* field = control->GetField(true);
            // Goes through all widgets of the control's field rather than just the one on the
            // page, so those on no page are covered as well.
            for (DOM::Annotations::CPDFAnnotation* widget : control->GetFieldWidgets()) {
                DOM::Controls::CPDFControl* owner = DOM::Controls::ControlOf(*widget);
                if (!owner) continue;
                CPDFDictionary* appearances = widget->GetDictionary("AP");
                if (!appearances || !appearances->HasKey("N")) {
                    // A field with several widgets on pages comes by here once for each of them,
                    // so the search keeps a control from being listed twice. It also covers a
                    // widget whose /N was removed below on an earlier pass.
                    if (contentOnly && std::ranges::find(whole, owner) == whole.end()) whole.push_back(owner);
                    continue;
                }
                const CPDFStream* normal = appearances->GetStream("N");
                // An /N that is no stream, such as a dictionary of states, is left alone.
                if (!normal) continue;
                const auto [shown, first] = shownBy.emplace(normal, field);
                // Widgets of one field may share a stream, since they show the same text.
                if (first || shown->second == field) continue;
                appearances->RemoveKey("N");
                whole.push_back(owner);
            }
        }
    }
    return whole;
}

}  // namespace

PDFQUORVEL::IForm& GetFormInterface(CPDFDocument& document) {
    return document.GetState<FormInterface>();
}

bool GetAutoRecalculateFields(CPDFDocument& document) {
    return document.GetState<RecalculationState>().automatic;
}

void SetAutoRecalculateFields(CPDFDocument& document, bool recalculate) {
    // Only the setting changes; turning it on does not start a calculation.
    document.GetState<RecalculationState>().automatic = recalculate;
}

void RemoveFieldWithWidgets(CPDFDocument& document, CPDFDictionary* field) {
    if (!field) return;
    std::unordered_set<const CPDFDictionary*> widgets;
    FieldWalk walk;
    // The widgets are gathered first, while the field's /Kids can still be walked; the field
    // itself is removed last.
    CollectWidgets(*field, widgets, walk);
    for (CPDFPage* page : document.GetPageList()) {
        // Counting down keeps the remaining indexes right: after annotation 2 is removed, 1 and 0
        // are where they were, whereas counting up would skip the one that moved into its place.
        for (size_t index = page->GetAnnotationCount(); index-- > 0;) {
            DOM::Annotations::CPDFAnnotation* annotation = page->GetAnnotation(index);
            if (annotation && widgets.contains(annotation)) page->RemoveAnnotation(annotation, false);
        }
    }
    RemoveField(document, field);
}

void ResetAllFields(CPDFDocument& document) {
    const FieldSelection fields = SelectFormFields(document, nullptr, 0, true);
    for (CPDFDictionary* field : fields.Fields())
        ResetFieldValue(*field);
}

void RegenerateAppearances(CPDFDocument& document, bool contentOnly) {
    // Fonts of the default resources that no widget names any more are kept: text elsewhere in the file may still
    // be drawn with them, and dropping them lost text in real forms.
    for (CPDFPage* page : document.GetPageList())
        UpdateFormControls(*page);
    // This comes after the controls are updated, because widgets without a control are passed
    // over, and before the text is written, so that no field writes into a stream that another
    // field shows.
    for (DOM::Controls::CPDFControl* control : TakeWidgetsToBuildWhole(document, contentOnly))
        control->UpdateAppearance(false, false);
    // Used for the content-only pass: a field with three widgets is built when the first of them
    // is met and skipped for the other two. A widget without a field stands for itself.
    std::unordered_set<const CPDFDictionary*> fieldsDone;
    for (CPDFPage* page : document.GetPageList()) {
        for (size_t index = 0; index < page->GetAnnotationCount(); ++index) {
            DOM::Annotations::CPDFAnnotation* widget = page->GetAnnotation(index);
            if (!widget || !IsWidget(widget)) continue;
            DOM::Controls::CPDFControl* control = DOM::Controls::ControlOf(*widget);
            if (!control) continue;
            if (!contentOnly) {
                // A button or signature that has its own appearance keeps it.
                control->UpdateAppearance(false, false);
            } else if (const CPDFDictionary* field = control->GetField(true);
                       fieldsDone.insert(field ? field : widget).second) {
                // Every widget of the field, those on no page included, once.
                control->BuildContentAppearance(true);
            }
        }
    }
}

std::vector<CPDFDictionary*> GetControlWidgets(CPDFDictionary& node) {
    // The widget test has to come first, as the cast to an annotation relies on it.
    const auto carriesControl = [](CPDFDictionary* widget) {
        return IsWidget(widget) && DOM::Controls::ControlOf(*static_cast<DOM::Annotations::CPDFAnnotation*>(widget));
    };
    // A node that is its own widget is the whole answer. Otherwise only direct kids are looked at,
    // and a node listed among its own kids is ignored.
    if (carriesControl(&node)) return {&node};
    std::vector<CPDFDictionary*> widgets;
    const CPDFArray* kids = node.GetArray("Kids");
    for (size_t index = 0; kids && index < kids->GetCount(); ++index) {
        CPDFDictionary* kid = kids->GetDictionary(index);
        if (kid != &node && carriesControl(kid)) widgets.push_back(kid);
    }
    return widgets;
}

DOM::Controls::CPDFControl* GetFieldControl(CPDFDictionary& node, size_t index) {
    const std::vector<CPDFDictionary*> widgets = GetControlWidgets(node);
    // An index past the end gives null, so asking for index 0 tells whether the node has a control
    // at all. The list is built anew on each call.
    if (index >= widgets.size()) return nullptr;
    return DOM::Controls::ControlOf(*static_cast<DOM::Annotations::CPDFAnnotation*>(widgets[index]));
}

void RecalculateFields(CPDFDocument& document, bool force) {
    RecalculationState& state = document.GetState<RecalculationState>();
    // Comes before the test of force: a handler that changes a field during a calculation may lead
    // back here, and without this the calls could nest without end.
    if (state.running) return;
    if (!document.GetSettings().eventHandler || !(force || state.automatic)) return;
    CPDFDictionary* catalog = document.GetCatalog(false);
    const CPDFDictionary* form = catalog ? catalog->GetDictionary("AcroForm") : nullptr;
    const CPDFArray* order = form ? form->GetArray("CO") : nullptr;
    if (!order) return;
    state.running = true;
    try {
        const size_t count = order->GetCount();
        // The handler may change /CO while the loop runs. Entries added meanwhile wait for the
        // next calculation, as the count was taken at the start; if five entries shrink to three,
        // the second test stops the loop at index 3.
        for (size_t index = 0; index < count && index < order->GetCount(); ++index) {
            CPDFDictionary* field = order->GetDictionary(index);
            if (!field) continue;
            DOM::Actions::CPDFEvent event(kCalculateEvent, GetFieldInterface(*field).GetActions(), -1, -1, field);
            // The value is stored before the next field's event fires, so later fields in /CO can
            // build on earlier results. It is taken only when the event was fired successfully and
            // its result is not zero.
            if (document.FireEvent(event) && event.GetResult() != 0) TakeCalculatedValue(*field, event.GetValue());
        }
    } catch (...) {
        // Without this reset an exception would leave the flag set, and each later calculation in
        // the document would return at once.
        state.running = false;
        throw;
    }
    state.running = false;
}

}  // namespace PDF
