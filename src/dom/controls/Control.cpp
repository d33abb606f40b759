/*
 * Ties widget annotations to control objects that fit the kind of their field, and carries what
 * the controls share: inherited field values, colours, font and appearance streams. A control
 * lives in a slot on its widget and is replaced when the field's kind changes, so callers should
 * ask ControlOf again and not hold on to a pointer. The slot also remembers that an appearance was
 * dropped, which lets BuildDroppedAppearances build it later. Building runs from UpdateAppearance
 * through BuildAppearanceState, which ensures a font, points the widget at one mode and state, and
 * lets the generator draw into that stream.
 */
#include "dom/controls/Control.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "base/Limits.h"
#include "document/Document.h"
#include "document/PageList.h"
#include "document/forms/FieldIndex.h"
#include "document/forms/FieldTree.h"
#include "dom/actions/Event.h"
#include "dom/annotations/DefaultAppearance.h"
#include "dom/controls/Controls.h"
#include "dom/tools/ControlAppearance.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "objects/Objects.h"
#include "pages/Page.h"

namespace PDF::DOM::Controls {
namespace {

using Annotations::AnnotationType;

/// Where a widget keeps its control, and whether the control dropped the appearance since it last built one.
struct ControlSlot {
    explicit ControlSlot(CPDFDictionary&) {}
    std::unique_ptr<CPDFControl> control;
    bool dropped = false;
};

ControlSlot& SlotOf(CPDFAnnotation& widget) {
    return widget.GetView<ControlSlot>();
}

/// Colours of /MK: none for an empty array, gray, RGB or CMYK by the count of components.
bool ReadMKColor(const CPDFArray* array, RGB& color) {
    if (!array) return false;
    switch (array->GetCount()) {
        case 1: {
            const double gray = array->GetNumberOr(0);
            color = {gray, gray, gray};
            return true;
        }
        case 3: color = {array->GetNumberOr(0), array->GetNumberOr(1), array->GetNumberOr(2)}; return true;
        case 4: {
            const double black = array->GetNumberOr(3);
            // CMYK becomes RGB by scaling with what black leaves over: 0, 1, 1, 0.5 gives 0.5, 0,
            // 0.
            color = {(1 - array->GetNumberOr(0)) * (1 - black), (1 - array->GetNumberOr(1)) * (1 - black),
                     (1 - array->GetNumberOr(2)) * (1 - black)};
            return true;
        }
        // An empty array and other counts leave `color` untouched, so the default that the caller
        // put there stands.
        default: return false;
    }
}

std::unique_ptr<CPDFControl> NewControl(ControlKind kind, CPDFAnnotation& widget) {
    switch (kind) {
        case ControlKind::PushButton: return std::make_unique<CPDFPushButton>(widget);
        case ControlKind::CheckBox: return std::make_unique<CPDFCheckBox>(widget);
        case ControlKind::RadioButton: return std::make_unique<CPDFRadioButton>(widget);
        case ControlKind::EditBox: return std::make_unique<CPDFEditBox>(widget);
        case ControlKind::ListBox: return std::make_unique<CPDFListBox>(widget);
        case ControlKind::ComboBox: return std::make_unique<CPDFComboBox>(widget);
        case ControlKind::Signature: return std::make_unique<CPDFSignature>(widget);
    }
    return nullptr;
}

CPDFDictionary& TerminalFieldOf(CPDFAnnotation& widget) {
    return GetTerminalField(widget);
}

}  // namespace

// An empty /T counts as no name. GetField relies on this to climb past widgets that merely belong
// to a named field.
bool HasOwnName(const CPDFDictionary& node) {
    const CPDFString* name = node.GetString("T");
    return name && !name->GetValue().empty();
}

// Type and flags may both come from a parent. `kind` is written only when the answer is true.
bool KindOfField(const CPDFDictionary& field, ControlKind& kind) {
    const CPDFName* type = As<CPDFName>(field.GetInheritable("FT"));
    if (!type) return false;
    const uint32_t flags = PDF::GetFieldFlags(&field);
    const std::string_view name = type->GetValue();
    if (name == "Btn") {
        // Pushbutton is tested before Radio, so a field with both flags is a push button; a button
        // with neither is a check box.
        kind = Has(flags, FieldFlag::Pushbutton) ? ControlKind::PushButton
               : Has(flags, FieldFlag::Radio)    ? ControlKind::RadioButton
                                                 : ControlKind::CheckBox;
    } else if (name == "Tx") {
        kind = ControlKind::EditBox;
    } else if (name == "Ch") {
        kind = Has(flags, FieldFlag::Combo) ? ControlKind::ComboBox : ControlKind::ListBox;
    } else if (name == "Sig") {
        kind = ControlKind::Signature;
    } else {
        return false;
    }
    return true;
}

// Replaces the widget's control even if one of the same kind exists, which ends the life of any
// pointer to the old one. The kind comes from the field passed in, whereas ControlOf looks up the
// widget's terminal field.
CPDFControl* CreateControl(CPDFDictionary& field, CPDFAnnotation& widget) {
    ControlKind kind{};
    if (!KindOfField(field, kind)) return nullptr;
    ControlSlot& slot = SlotOf(widget);
    slot.control = NewControl(kind, widget);
    return slot.control.get();
}

CPDFControl* ControlOf(CPDFAnnotation& widget) {
    if (!widget.IsType(AnnotationType::Widget)) return nullptr;
    ControlSlot& slot = SlotOf(widget);
    CPDFDictionary& field = TerminalFieldOf(widget);
    ControlKind kind{};
    if (!KindOfField(field, kind)) {
        // A field that lost its type, or has one not known here, must not keep a control made for
        // the former kind.
        slot.control.reset();
        return nullptr;
    }
    // An unchanged kind keeps the same object, and with it the state the control holds. A changed
    // kind, say a list box whose Combo flag was set, destroys the old control, so earlier pointers
    // to it end here.
    if (!slot.control || slot.control->GetKind() != kind) slot.control = NewControl(kind, widget);
    return slot.control.get();
}

std::vector<CPDFAnnotation*> WidgetsOf(CPDFDictionary& node) {
    std::vector<CPDFAnnotation*> widgets;
    for (CPDFDictionary* widget : GetFieldWidgets(&node))
        widgets.push_back(static_cast<CPDFAnnotation*>(widget));
    return widgets;
}

// Looks at the slot without making a control or checking that its kind still fits the field.
bool HasControl(CPDFAnnotation& widget) {
    return SlotOf(widget).control != nullptr;
}

bool HasDroppedAppearance(CPDFAnnotation& widget) {
    return SlotOf(widget).dropped;
}

// With `terminal`, the result is never null. Otherwise it is the nearest level upward that has its
// own name: for an unnamed kid of a field called "Size", the field and not the kid. It is null
// when no level has a name.
CPDFDictionary* CPDFControl::GetField(bool terminal) const {
    CPDFDictionary* level = &TerminalFieldOf(m_widget);
    if (terminal) return level;
    std::unordered_set<const CPDFDictionary*> seen;
    // The set ends the climb when /Parent links form a loop, and its size bounds the number of
    // levels visited.
    for (; level && seen.insert(level).second && seen.size() <= limits::kFieldDepth;
         level = level->GetDictionary("Parent")) {
        if (HasOwnName(*level)) return level;
    }
    return nullptr;
}

CPDFObject* CPDFControl::GetInherited(std::string_view key) const {
    return GetField(true)->GetInheritable(key);
}

uint32_t CPDFControl::GetFieldFlags() const {
    return PDF::GetFieldFlags(GetField(true));
}

void CPDFControl::SetFieldFlags(uint32_t flags) {
    // The bits that choose the kind stay as they are, so that the control keeps fitting its field.
    constexpr uint32_t kKindBits = static_cast<uint32_t>(FieldFlag::Radio) |
                                   static_cast<uint32_t>(FieldFlag::Pushbutton) |
                                   static_cast<uint32_t>(FieldFlag::Combo);
    CPDFDictionary* field = GetField(false);
    if (!field) return;
    // Read before /Ff is removed, since afterwards the lookup could miss the bits. Passing 0 to a
    // radio button thus still leaves Radio set.
    const uint32_t kept = GetFieldFlags() & kKindBits;
    field->RemoveKey("Ff");
    field->SetNumber("Ff", (flags & ~kKindBits) | kept);
}

std::wstring CPDFControl::GetFullName() const {
    return GetFieldFullName(GetField(true));
}

std::vector<CPDFAnnotation*> CPDFControl::GetFieldWidgets() const {
    CPDFDictionary* field = GetField(false);
    if (!field) field = GetField(true);
    std::vector<CPDFAnnotation*> widgets = WidgetsOf(*field);
    // A widget that its field does not list is added, so the result contains this widget and is
    // never empty.
    if (std::find(widgets.begin(), widgets.end(), &m_widget) == widgets.end()) widgets.push_back(&m_widget);
    return widgets;
}

bool CPDFControl::HasBorderColor() const {
    RGB color;
    return GetBorderColor(color);
}

bool CPDFControl::HasBackgroundColor() const {
    RGB color;
    return GetBackgroundColor(color);
}

bool CPDFControl::GetBorderColor(RGB& color) const {
    // Set before reading, so the caller has a defined colour even when the answer is false.
    color = {};
    const CPDFDictionary* look = m_widget.GetDictionary("MK");
    return look && ReadMKColor(look->GetArray("BC"), color);
}

bool CPDFControl::GetBackgroundColor(RGB& color) const {
    // White is what the caller is left with when there is no usable /BG.
    color = {1, 1, 1};
    const CPDFDictionary* look = m_widget.GetDictionary("MK");
    return look && ReadMKColor(look->GetArray("BG"), color);
}

double CPDFControl::GetBorderWidth() const {
    return m_widget.GetBorderWidth();
}

int CPDFControl::GetRotation() const {
    const CPDFDictionary* look = m_widget.GetDictionary("MK");
    const double turn = look ? look->GetNumberOr("R") : 0;
    // Infinity and NaN have no remainder that could be cast to int, so they count as no rotation.
    if (!std::isfinite(turn)) return 0;
    // The remainder is taken in double first so that a huge value fits an int. Adding 360 lifts
    // negative turns: -90 gives 270, and 450 gives 90.
    const int degrees = ((static_cast<int>(std::fmod(turn, 360)) % 360) + 360) % 360;
    // Integer division drops to the quarter turn below: 100 becomes 90.
    return degrees / 90 * 90;
}

const CPDFString* CPDFControl::GetDefaultAppearance() const {
    // The field and its parents come first, then the form's own /DA. The result may be null, and a
    // string found in a parent or in the form is shared with other fields.
    if (const CPDFString* own = As<CPDFString>(GetInherited("DA"))) return own;
    const CPDFDictionary* catalog = GetDocument().GetCatalog(false);
    const CPDFDictionary* form = catalog ? catalog->GetDictionary("AcroForm") : nullptr;
    return form ? form->GetString("DA") : nullptr;
}

RGB CPDFControl::GetTextColor() const {
    return Annotations::GetDAColor(GetDefaultAppearance());
}

double CPDFControl::GetFontSize() const {
    return Annotations::GetDAFontSize(GetDefaultAppearance());
}

int CPDFControl::GetQuadding() const {
    // Looked up like /DA: the field and its parents, then the form.
    const CPDFNumber* own = As<CPDFNumber>(GetInherited("Q"));
    if (!own) {
        const CPDFDictionary* catalog = GetDocument().GetCatalog(false);
        const CPDFDictionary* form = catalog ? catalog->GetDictionary("AcroForm") : nullptr;
        own = form ? form->GetNumber("Q") : nullptr;
    }
    const double quadding = own ? std::trunc(own->GetValue()) : 0;
    // Left (0) stands in for anything but 1 and 2: 3 gives 0, while 1.9 was truncated to 1.
    return quadding == 1 || quadding == 2 ? static_cast<int>(quadding) : 0;
}

CPDFDictionary* CPDFControl::GetDefaultResources(bool create) const {
    return Annotations::GetFormDefaultResources(GetDocument(), create);
}

CPDFFont* CPDFControl::GetFont() const {
    return Annotations::FindFontResource(GetDefaultResources(false), GetDefaultAppearance());
}

// Gives a font to draw or measure with even when /DA names none that can be found. Unlike
// EnsureFont it does not write the choice into the field.
CPDFFont* CPDFControl::GetShownFont() const {
    if (CPDFFont* font = GetFont()) return font;
    const ControlKind kind = GetKind();
    const bool symbol = kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
    return &DocumentFonts::Of(GetDocument()).GetStandardFont(symbol ? "ZapfDingbats" : "Helvetica");
}

void CPDFControl::EnsureFont() {
    if (GetFont()) return;
    const ControlKind kind = GetKind();
    const bool symbol = kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
    CPDFDocument& document = GetDocument();
    CPDFFont* font = CPDFFont::CreateStandardType1Font(document, symbol ? "ZapfDingbats" : "Helvetica");
    // The font is made before the resources, so a failure leaves neither new default resources nor
    // a changed /DA.
    if (!font) return;
    CPDFDictionary* resources = GetDefaultResources(true);
    // The string keeps its size and colour; one without any gains the size that follows the box.
    CPDFString* appearance = Annotations::EnterFontResource(resources, font, document, GetDefaultAppearance());
    if (Annotations::GetDAFontName(appearance).empty())
        appearance = Annotations::SetDAFont(m_widget.GetStore(), appearance, Annotations::GetDAFontName(appearance), 0);
    // Set on the terminal field, this string takes precedence over one inherited from a parent or
    // the form, which other fields may use. Later GetFont calls read it from here.
    GetField(true)->SetKey("DA", appearance);
}

// An event that nobody answered counts as accepted; once answered, the accepted bit in its result
// decides.
bool CPDFControl::Deliver(DOM::Actions::CPDFEvent& event) const {
    const bool answered = GetDocument().FireEvent(event);
    return !answered || (event.GetResult() & DOM::Actions::kEventAccepted) != 0;
}

// Covers the widgets of the whole named field, since they show the same value. The flag set here
// makes BuildDroppedAppearances pick them up.
void CPDFControl::DropFieldAppearances() {
    for (CPDFAnnotation* widget : GetFieldWidgets()) {
        if (widget->HasKey("AP")) widget->RemoveKey("AP");
        SlotOf(*widget).dropped = true;
    }
}

namespace {

/// Whether /AP holds a stream for some mode or state. Some writers leave an empty dictionary in place of a state's
/// stream: such an /AP shows nothing and is built anew like a missing one.
bool HoldsAppearanceStream(const CPDFAnnotation& widget) {
    const CPDFDictionary* appearances = widget.GetDictionary("AP");
    if (!appearances) return false;
    for (const std::string_view mode : {"N", "D", "R"}) {
        CPDFObject* entry = appearances->Get(mode);
        if (As<CPDFStream>(entry)) return true;
        const auto* states = As<CPDFDictionary>(entry);
        if (!states) continue;
        // A mode may hold a dictionary of states in place of one stream. Its values may be
        // references, so they are resolved before the test; one stream is enough.
        for (const auto& [state, value] : *states)
            if (ResolveAs<CPDFStream>(value)) return true;
    }
    return false;
}

/// Whether a button's appearances stand as they are; an /AP without any stream is dropped first.
bool KeepsButtonAppearance(CPDFAnnotation& widget) {
    if (!widget.HasKey("AP")) return false;
    if (HoldsAppearanceStream(widget)) return true;
    widget.RemoveKey("AP");
    return false;
}

}  // namespace

// With `remove`, the appearance is dropped and marked for a later build. Otherwise it is built
// now: buttons and signatures keep an appearance they already have, while text, list and combo
// boxes are drawn again on each call.
void CPDFControl::UpdateAppearance(bool remove, bool themed) {
    if (remove) {
        m_widget.RemoveKey("AP");
        SlotOf(m_widget).dropped = true;
        return;
    }
    // Cleared before the kinds are told apart, because several branches return early.
    SlotOf(m_widget).dropped = false;
    const ControlKind kind = GetKind();
    switch (kind) {
        case ControlKind::PushButton:
            if (KeepsButtonAppearance(m_widget)) return;
            // The last argument is the mode: 0 normal, 2 rollover, 1 down. A push button has no
            // states, hence the empty name.
            BuildAppearanceState({}, themed, 0);
            BuildAppearanceState({}, themed, 2);
            BuildAppearanceState({}, themed, 1);
            break;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton: {
            const auto& toggle = static_cast<const CPDFToggleButton&>(*this);
            // Taken before an /AP without streams is dropped, so that the state keeps the name that the file gave it.
            const std::string on = toggle.GetOnStateName();
            if (KeepsButtonAppearance(m_widget)) return;
            // Off and on each get a normal and a down stream; rollover is left out for toggles.
            BuildAppearanceState("Off", themed, 0);
            BuildAppearanceState("Off", themed, 1);
            BuildAppearanceState(on, themed, 0);
            BuildAppearanceState(on, themed, 1);
            // States without /AS show nothing in any reader; the field's value tells which one is meant.
            if (m_widget.GetAppearanceState().empty()) {
                const CPDFName* value = ResolveAs<CPDFName>(GetInherited("V"));
                // With an on state called "Yes", a field value of /Yes selects it; any other
                // value, or none, selects Off.
                m_widget.SetAppearanceState(value && value->GetValue() == on ? std::string_view(on) : "Off");
            }
            break;
        }
        case ControlKind::Signature: {
            // Any /AP is kept here, even one without a stream. Otherwise the signature gets an
            // empty form with a box of one unit by one, and the return skips the highlight entry
            // below.
            if (m_widget.HasKey("AP")) return;
            auto* form = m_widget.New<CPDFStream>();
            form->GetDictionary().SetName("Subtype", "Form");
            form->GetDictionary().SetRect("BBox", Rect{0, 0, 1, 1});
            m_widget.SetNewDictionary("AP")->SetReference("N", form);
            return;
        }
        default:
            // The generator writes the text content into the normal stream as it builds it.
            BuildAppearanceState({}, themed, 0);
            return;
    }
    // Reached by buttons whose appearance was just built; /H of P asks for the down appearance
    // while the mouse button is held.
    m_widget.SetName("H", "P");
}

void CPDFControl::RebuildAppearance() {
    // Asked before the drop, because the stream that tells whether the look is themed is gone
    // afterwards. The drop itself is needed since UpdateAppearance leaves a button that still has
    // a stream alone.
    const bool themed = Tools::IsThemedAppearance(m_widget.GetAppearanceStream());
    UpdateAppearance(true, false);
    UpdateAppearance(false, themed);
}

// Draws one mode and state by making it the widget's current one for the duration. An empty state
// means the mode holds a single stream, and the widget's state is then not touched.
void CPDFControl::BuildAppearanceState(std::string_view state, bool themed, int mode) {
    EnsureFont();
    const std::string_view modeName = mode == 1 ? "D" : mode == 2 ? "R" : "N";
    // Copied into strings, because the setters below change the values that the getters report.
    const std::string oldMode(m_widget.GetAppearanceMode());
    const std::string oldState(m_widget.GetAppearanceState());
    m_widget.SetAppearanceMode(modeName);
    if (!state.empty()) m_widget.SetAppearanceState(state);
    m_widget.CreateAppearanceStream(modeName, !state.empty());
    // GetAppearanceStream takes no arguments, so the mode and state must be selected above for it
    // to find the stream just created.
    if (CPDFStream* form = m_widget.GetAppearanceStream()) {
        // Controls without states are drawn as on; Off is the one state drawn as off.
        const bool on = state.empty() || state != "Off";
        Tools::CControlAppearance generator(GetKind(), GetRect(), mode, on, this, themed);
        generator.Build(form, nullptr);
    }
    // A widget that had no state is left without one, not with an empty name.
    if (!state.empty() && oldState.empty()) {
        m_widget.RemoveKey("AS");
    } else if (!state.empty()) {
        m_widget.SetAppearanceState(oldState);
    }
    m_widget.SetAppearanceMode(oldMode);
}

// Builds an appearance only where there is no current stream and the control wants one. The answer
// is whether the widget has a stream afterwards, wherever it came from.
bool UpdateWidgetAppearance(CPDFAnnotation& widget) {
    CPDFControl* control = ControlOf(widget);
    if (control && !widget.GetAppearanceStream() && control->NeedsAppearance()) control->UpdateAppearance(false, false);
    return widget.GetAppearanceStream() != nullptr;
}

void BuildDroppedAppearances(CPDFDocument& document) {
    for (CPDFPage* page : document.GetPageList()) {
        const CPDFArray* annotations = page->GetArray("Annots");
        if (!annotations) continue;
        for (CPDFObject* element : *annotations) {
            CPDFAnnotation* widget = ResolveAs<CPDFAnnotation>(element);
            // Widgets that lack an appearance but were not dropped here are passed over, so a
            // file's own gaps stay as they are. UpdateAppearance clears the mark, so a second run
            // skips what was built.
            if (!widget || !widget->IsType(AnnotationType::Widget) || !HasDroppedAppearance(*widget)) continue;
            CPDFControl* control = ControlOf(*widget);
            if (control && !widget->GetAppearanceStream() && control->NeedsAppearance())
                control->UpdateAppearance(false, false);
        }
    }
}

}  // namespace PDF::DOM::Controls
