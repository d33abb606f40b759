/*
 * Answers the engine's control interfaces by forwarding each call to the control behind the view,
 * converting types on the way. Text comes in as wchar_t pointers and leaves as BSTRs, colours
 * travel through pointers that may be null, and fields and icons are exchanged for their interface
 * objects. The views here cache no values, so a getter reports what the control answers at that
 * moment. Action calls first pick an owner by trigger, and ControlFromInterface leads back from an
 * interface to its control. The setters return nothing, so a change that a control refuses shows
 * only when the value is read again.
 */
#include "dom/controls/ControlViews.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "document/forms/FieldTree.h"
#include "dom/controls/Controls.h"
#include "objects/Objects.h"
#include "objects/StreamInterface.h"
#include "platform/Com.h"

namespace PDF::DOM::Controls {
namespace {

// Detach hands the string over to the caller, who has to free it as any BSTR. The view may point
// into a temporary, such as the wstring from GetCaption, because that lives until the whole return
// expression is done.
BSTR ToBstr(std::wstring_view text) {
    return Win::Bstr(text).Detach();
}

// A wstring_view must not be built from a null pointer, so null becomes an empty view here and
// setters using this treat null as empty text. The view borrows the caller's characters and is
// good only for the call.
std::wstring_view TextOf(const wchar_t* text) {
    return text ? std::wstring_view(text) : std::wstring_view();
}

}  // namespace

// Style.

int32_t StyleView::GetQuadding() {
    return m_control.GetQuadding();
}
void StyleView::SetQuadding(int32_t quadding) {
    m_control.SetQuadding(quadding);
}
int32_t StyleView::GetBorderStyle() {
    // Callers see the bare number of the enumerator, so renumbering BorderStyle would change what
    // they read and write.
    return static_cast<int32_t>(m_control.GetBorderStyle());
}
void StyleView::SetBorderStyle(int32_t style) {
    m_control.SetBorderStyle(static_cast<BorderStyle>(style));
}
double StyleView::GetBorderWidth() {
    return m_control.GetBorderWidth();
}
void StyleView::SetBorderWidth(double width) {
    m_control.SetBorderWidth(width);
}
int32_t StyleView::GetRotation() {
    return m_control.GetRotation();
}
void StyleView::SetRotation(int32_t degrees) {
    m_control.SetRotation(degrees);
}
BSTR StyleView::GetFontName() {
    return ToBstr(m_control.GetFontName());
}
void StyleView::SetFontName(const wchar_t* face) {
    m_control.SetFontName(TextOf(face));
}
double StyleView::GetFontSize() {
    return m_control.GetFontSize();
}
void StyleView::SetFontSize(double size) {
    m_control.SetFontSize(size);
}
int32_t StyleView::GetFontWeight() {
    return m_control.GetFontWeight();
}
void StyleView::SetFontWeight(int32_t weight) {
    m_control.SetFontWeight(weight);
}
bool StyleView::GetItalic() {
    return m_control.GetItalic();
}
void StyleView::SetItalic(bool italic) {
    m_control.SetItalic(italic);
}
bool StyleView::GetBackgroundColor(PDFQUORVEL::RGB* color) {
    RGB found;
    // The control is asked even when `color` is null, so a caller can test for presence alone.
    // With a pointer given, it is written whatever the answer, so go by the return value and not
    // by the colour.
    const bool has = m_control.GetBackgroundColor(found);
    if (color) *color = found;
    return has;
}
void StyleView::SetBackgroundColor(const PDFQUORVEL::RGB* color) {
    // Null is passed on for the control to interpret, unlike in SetTextColor, which ignores it.
    m_control.SetBackgroundColor(color);
}
bool StyleView::GetBorderColor(PDFQUORVEL::RGB* color) {
    RGB found;
    const bool has = m_control.GetBorderColor(found);
    if (color) *color = found;
    return has;
}
void StyleView::SetBorderColor(const PDFQUORVEL::RGB* color) {
    m_control.SetBorderColor(color);
}
void StyleView::GetTextColor(PDFQUORVEL::RGB* color) {
    if (color) *color = m_control.GetTextColor();
}
void StyleView::SetTextColor(const PDFQUORVEL::RGB* color) {
    if (color) m_control.SetTextColor(*color);
}

// Actions.

PDFQUORVEL::IActions* ActionsView::Target(uint32_t trigger) const {
    // The field events are listed by name. A new trigger that belongs to the field must be added
    // here, or it would go to the widget's actions.
    const bool fieldEvent = trigger == kKeystrokeEvent || trigger == kFormatEvent || trigger == kValidateEvent ||
                            trigger == kCalculateEvent;
    // This branch takes the address of a reference and so yields no null; only the field branch
    // below can, which is why the callers test the result.
    if (!fieldEvent) return &m_control.GetWidget().GetActionsInterface();
    return m_control.GetFieldActions();
}

uint32_t ActionsView::GetActionCount(uint32_t trigger) {
    PDFQUORVEL::IActions* target = Target(trigger);
    // A missing owner counts as having no actions, so a loop up to the count makes no call to
    // GetAction.
    return target ? target->GetActionCount(trigger) : 0;
}

PDFQUORVEL::IAction* ActionsView::GetAction(uint32_t trigger, uint32_t index) {
    PDFQUORVEL::IActions* target = Target(trigger);
    return target ? target->GetAction(trigger, index) : nullptr;
}

void ActionsView::SetAction(uint32_t trigger, PDFQUORVEL::IAction* action) {
    // Without an owner the action is dropped silently. A null `action` is not filtered and reaches
    // the owner.
    if (PDFQUORVEL::IActions* target = Target(trigger)) target->SetAction(trigger, action);
}

// What every control interface begins with.

int32_t ControlViewBase::Kind() const {
    return static_cast<int32_t>(m_control.GetKind());
}

PDFQUORVEL::IControlStyle* ControlViewBase::Style() const {
    return &m_control.GetStyleInterface();
}

PDFQUORVEL::IFormField* ControlViewBase::FormField() const {
    // A control without a field dictionary gives null, so callers have to check before using the
    // result.
    CPDFDictionary* field = m_control.GetField(false);
    return field ? &GetFieldInterface(*field) : nullptr;
}

void ControlViewBase::Update(bool remove) const {
    m_control.UpdateAppearance(remove);
}

CPDFControl* ControlFromInterface(PDFQUORVEL::IControl* control) {
    // This is a cast across the hierarchy: IControl and ControlViewBase are unrelated, and only
    // the complete view object derives from both. It therefore needs the run-time type, and gives
    // null for null and for an IControl implemented by some other class.
    auto* view = dynamic_cast<ControlViewBase*>(control);
    return view ? &view->GetEngineControl() : nullptr;
}

// Push buttons.

PushButtonView::PushButtonView(CPDFPushButton& button) : ControlView(button), m_appearance(button) {}

double PushButtonAppearanceView::GetHorizontalIconOffset() {
    // Each getter captures the whole layout and picks one member, so it shares CaptureLayout's
    // defaults and clamping: a stored offset of 1.4 reads as 1.
    return m_button.CaptureLayout().horizontalOffset;
}
double PushButtonAppearanceView::GetVerticalIconOffset() {
    return m_button.CaptureLayout().verticalOffset;
}
void PushButtonAppearanceView::SetIconOffset(double horizontal, double vertical) {
    // Both offsets are set together. To change one, read the other first and pass it back.
    m_button.SetIconOffset(horizontal, vertical);
}
bool PushButtonAppearanceView::GetFitBounds() {
    return m_button.CaptureLayout().fitBounds;
}
void PushButtonAppearanceView::SetFitBounds(bool fit) {
    m_button.SetFitBounds(fit);
}
int32_t PushButtonAppearanceView::GetCaptionLayout() {
    return m_button.CaptureLayout().captionLayout;
}
void PushButtonAppearanceView::SetCaptionLayout(int32_t layout) {
    m_button.SetCaptionLayout(layout);
}
int32_t PushButtonAppearanceView::GetScaleType() {
    return m_button.CaptureLayout().scaleType;
}
void PushButtonAppearanceView::SetScaleType(int32_t type) {
    m_button.SetScaleType(type);
}
int32_t PushButtonAppearanceView::GetScaleWhen() {
    return m_button.CaptureLayout().scaleWhen;
}
void PushButtonAppearanceView::SetScaleWhen(int32_t when) {
    m_button.SetScaleWhen(when);
}
BSTR PushButtonAppearanceView::GetCaption(int32_t state) {
    return ToBstr(m_button.GetCaption(state));
}
void PushButtonAppearanceView::SetCaption(int32_t state, const wchar_t* caption) {
    m_button.SetCaption(state, TextOf(caption));
}
PDFQUORVEL::IStream* PushButtonAppearanceView::GetIcon(int32_t state) {
    CPDFStream* icon = m_button.GetIcon(state);
    return icon ? StreamInterface::Of(icon) : nullptr;
}
void PushButtonAppearanceView::SetIcon(int32_t state, PDFQUORVEL::IStream* icon) {
    // A null interface is kept away from ToObject and becomes a null stream, which the button
    // takes as removing the icon.
    m_button.SetIcon(state, icon ? StreamInterface::ToObject(icon) : nullptr);
}

// Toggle buttons.

ToggleButtonView::ToggleButtonView(CPDFToggleButton& toggle) : ControlView(toggle), m_toggle(toggle) {}

bool ToggleButtonView::GetDefaultState() {
    return m_toggle.GetDefaultState();
}
void ToggleButtonView::SetDefaultState(bool on) {
    m_toggle.SetDefaultState(on);
}
BSTR ToggleButtonView::GetExportValue() {
    return ToBstr(m_toggle.GetExportValue());
}
void ToggleButtonView::SetExportValue(const wchar_t* value) {
    // Null leaves the export value alone instead of emptying it, since setting it can rename the
    // on state. An empty string is still passed on.
    if (value) m_toggle.SetExportValue(value);
}
wchar_t ToggleButtonView::GetCheckCaption() {
    const std::wstring caption = m_toggle.GetCaptionText();
    // Only the first character fits the interface: a caption "ab" gives L'a', and no caption gives
    // zero.
    return caption.empty() ? L'\0' : caption.front();
}
void ToggleButtonView::SetCheckCaption(wchar_t character) {
    // The view spans exactly the one parameter character, so no terminator is needed.
    m_toggle.SetCaptionText(std::wstring_view(&character, 1));
}
bool ToggleButtonView::IsChecked() {
    return m_toggle.IsChecked();
}
void ToggleButtonView::SetChecked(bool check) {
    // The state is set for the whole group, so other widgets' views can answer IsChecked
    // differently afterwards.
    m_toggle.SetChecked(check);
}

// Edit boxes.

EditBoxView::EditBoxView(CPDFEditBox& box) : ControlView(box), m_box(box) {}

uint32_t EditBoxView::GetMaxLen() {
    return m_box.GetMaxLen();
}
void EditBoxView::SetMaxLen(uint32_t length) {
    m_box.SetMaxLen(length);
}
BSTR EditBoxView::GetDefaultValue() {
    return ToBstr(m_box.GetDefaultValue());
}
void EditBoxView::SetDefaultValue(const wchar_t* value) {
    m_box.SetDefaultValue(TextOf(value));
}
BSTR EditBoxView::GetValue() {
    return ToBstr(m_box.GetValue());
}
void EditBoxView::SetValue(const wchar_t* value) {
    // The box runs its keystroke and validate events and cuts the text to the maximum length: with
    // a limit of 5, "abcdefg" is stored as "abcde" if no handler changes it. A refusal is not
    // reported, so call GetValue to learn the outcome.
    m_box.SetValue(TextOf(value));
}

// Choice fields.

uint32_t ChoiceItemsView::GetCount() {
    return m_choice.GetCount();
}
int32_t ChoiceItemsView::GetTopIndex() {
    return m_choice.GetTopIndex();
}
void ChoiceItemsView::SetTopIndex(int32_t index) {
    m_choice.SetTopIndex(index);
}
int32_t ChoiceItemsView::GetDefaultIndex() {
    return m_choice.GetDefaultIndex();
}
void ChoiceItemsView::SetDefaultIndex(int32_t index) {
    m_choice.SetDefaultIndex(index);
}
BSTR ChoiceItemsView::GetItemText(uint32_t index) {
    return ToBstr(m_choice.GetItemText(index));
}
BSTR ChoiceItemsView::GetItemExportValue(uint32_t index) {
    return ToBstr(m_choice.GetItemExportValue(index));
}
void ChoiceItemsView::SetItem(uint32_t index, const wchar_t* text, const wchar_t* exportValue) {
    // Both strings are required; if either is null the item stays untouched rather than being half
    // written.
    if (text && exportValue) m_choice.SetItem(index, text, exportValue);
}
void ChoiceItemsView::InsertItem(uint32_t index, const wchar_t* text, const wchar_t* exportValue) {
    // An index past the end appends: with 3 items, index 10 makes the new item number 3.
    if (text && exportValue) m_choice.InsertItem(index, text, exportValue);
}
void ChoiceItemsView::RemoveItem(uint32_t index) {
    m_choice.RemoveItem(index);
}
void ChoiceItemsView::Clear() {
    // Removes the items themselves; to drop only the choice made in a list box, use
    // ClearSelection.
    m_choice.ClearItems();
}

ListBoxView::ListBoxView(CPDFListBox& list) : ControlView(list), m_list(list), m_items(list) {}

bool ListBoxView::IsSelected(uint32_t index) {
    return m_list.IsSelected(index);
}
void ListBoxView::SetSelected(uint32_t index, bool selected) {
    // A handler may refuse the change, and the result is dropped here; IsSelected tells what
    // holds.
    m_list.SetSelected(index, selected);
}
void ListBoxView::ClearSelection() {
    m_list.ClearSelection();
}

ComboBoxView::ComboBoxView(CPDFComboBox& combo) : ControlView(combo), m_combo(combo), m_items(combo) {}

int32_t ComboBoxView::GetSelectedIndex() {
    return m_combo.GetSelectedIndex();
}
void ComboBoxView::SetSelectedIndex(int32_t index) {
    // Nothing reports a refusal or an index without an item, so compare with GetSelectedIndex
    // afterwards.
    m_combo.SetSelectedIndex(index);
}
BSTR ComboBoxView::GetValue() {
    return ToBstr(m_combo.GetValue());
}
void ComboBoxView::SetValue(const wchar_t* value) {
    // Takes effect only for an editable combo box. Null is offered as empty text.
    m_combo.SetValue(TextOf(value));
}

}  // namespace PDF::DOM::Controls
