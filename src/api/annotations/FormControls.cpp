/*
 * Gives the form fields of a page their public interfaces: buttons, choices, text fields and
 * signatures. CreateFormControlWrapper picks the class by the kind of the widget's control, and
 * CFormControlT holds what the four share: names, actions, style and flag handling. Values and
 * flags are not copied into the wrappers; calls look the control up again through the widget and
 * read or change it there. A widget may have no control, and the classes differ in whether they
 * then answer with an empty value, do nothing or raise IExceptionInvalidUse. Returned strings live
 * in caches of the wrapper, so a later call that uses the same cache replaces them.
 */
#include "api/annotations/FormControls.h"

#include <mvpdf/Exceptions.h>
#include <mvpdf/Signatures.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "api/Actions.h"
#include "api/Boundary.h"
#include "api/Conversions.h"
#include "api/annotations/AnnotationBase.h"
#include "document/Document.h"
#include "dom/controls/Controls.h"
#include "fonts/Font.h"
#include "objects/Date.h"
#include "objects/Objects.h"
#include "platform/Com.h"
#include "platform/Handles.h"

namespace MV_PDF_LIB {
namespace {

namespace Engine = PDF::DOM::Annotations;
namespace Controls = PDF::DOM::Controls;
using Controls::ControlKind;
using Controls::CPDFControl;
using Controls::FieldFlag;

/// The field events, which a widget's control runs on its field.
constexpr uint32_t kFieldTriggers =
    kTriggerFieldKeystroke | kTriggerFieldFormat | kTriggerFieldValidate | kTriggerFieldCalculate;

/// Field flags that the infos show beyond those of Controls::FieldFlag.
enum class InfoFlag : uint32_t {
    DoNotSpellCheck = 0x400000,
    DoNotScroll = 0x800000,
    Sort = 0x80000,
    MultiSelect = 0x200000,
    CommitOnSelChange = 0x4000000,
};

constexpr uint32_t Bits(FieldFlag flag) {
    return static_cast<uint32_t>(flag);
}
constexpr uint32_t Bits(InfoFlag flag) {
    return static_cast<uint32_t>(flag);
}

/// The points of a font size, and back, through the screen's vertical resolution.
int ScreenPixelsPerInch() {
    // Without a screen context or a usable value the resolution is taken as 96, so the callers can
    // divide by it.
    const Win::WindowDC screen;
    const int pixels = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return pixels > 0 ? pixels : 96;
}

constexpr double kPointsPerInch = 72;

uint8_t ToByte(double channel) {
    // Values outside 0 to 1 are clamped first, so the result fits a byte. 0.5 gives 127.5, which
    // rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0, 1.0) * 255));
}

PDF_Color ToPublicColor(const Engine::RGB& color) {
    // Red sits in the low byte, as in a COLORREF: red 1, green 0.5 and blue 0 give 0x0080FF.
    return {kColorRGB, static_cast<uint32_t>(ToByte(color.red) | ToByte(color.green) << 8 | ToByte(color.blue) << 16)};
}

/// A colour of any kind but RGB is a CMYK colour.
Engine::RGB ToEngineColor(PDF_Color color) {
    const uint32_t reference = color.kind == kColorRGB ? color.value : CMYKColorToColorRef(color.value);
    // Dividing by 255 is undone exactly by the rounding in ToByte: 128 becomes about 0.502 and
    // comes back as 128.
    return {GetRValue(reference) / 255.0, GetGValue(reference) / 255.0, GetBValue(reference) / 255.0};
}

// The part common to the four infos. The derived classes reach the control through Control or
// ControlAs and adapt the style calls by overriding StyleWithoutControl and RefuseStyle.
template <class Interface>
class CFormControlT : public CPDFAnnotationT<Engine::CPDFAnnotation, Interface, kAnnotWidget> {
    using Base = CPDFAnnotationT<Engine::CPDFAnnotation, Interface, kAnnotWidget>;

public:
    using Base::Base;

    uint32_t GetKind() override {
        // A widget without a control counts as a push button, which matches the class that
        // CreateFormControlWrapper gives it.
        CPDFControl* control = Control();
        return control ? static_cast<uint32_t>(control->GetKind()) : kControlPushButton;
    }
    const wchar_t* GetFullName() override {
        CPDFControl* control = Control();
        return Keep(m_name, control ? CallEngine([&] { return control->GetFullName(); }) : std::wstring());
    }
    void UpdateAppearance(bool remove) override {
        CPDFControl* control = Control();
        if (!control) return;
        // Removing and rebuilding are two different engine calls; a widget without a control has
        // neither.
        CallEngine([&] {
            if (remove)
                control->UpdateAppearance(true, false);
            else
                control->RebuildAppearance();
        });
    }

    // Field events are looked up in the field's dictionary and the rest in the annotation itself.
    // The two sorts of list are cached apart, here and in the base.
    IActions* GetActions(uint32_t trigger) override {
        // A trigger code must have exactly one bit set. For 8, 8 & 7 is 0, so it is single; for 6,
        // 6 & 5 is 4, so it is a combination and goes to the base.
        const bool single = trigger != 0 && (trigger & (trigger - 1)) == 0;
        if (!single || (trigger & kFieldTriggers) == 0) return Base::GetActions(trigger);
        // The lookup inserts an empty slot for a new trigger, which is why the failing path below
        // erases it again.
        std::unique_ptr<CPDFActions>& list = m_fieldActions[trigger];
        if (!list) {
            CPDFControl* control = Control();
            PDF::CPDFDictionary* field = control ? control->GetField(false) : nullptr;
            if (!field) {
                m_fieldActions.erase(trigger);
                throw IExceptionInvalidUse();
            }
            list = MakeAdditionalActions(*field, trigger);
        }
        // The wrapper keeps the list, and a filled slot is not erased, so the pointer holds as
        // long as the wrapper does.
        return list.get();
    }

    // The checks run in a fixed order: the pointer, then the missing control, then a control whose
    // look is refused. The caller's structure is written only after the whole style has been read.
    void GetStyle(ControlStyleInfo* style) override {
        RequirePointer(style);
        CPDFControl* control = Control();
        if (!control) {
            StyleWithoutControl(*style);
            return;
        }
        RefuseStyle();
        *style = CallEngine([&] { return ReadStyle(*control); });
    }

    void SetStyle(const ControlStyleInfo* style) override {
        RequirePointer(style);
        CPDFControl* control = Control();
        if (!control) {
            StyleWithoutControl();
            return;
        }
        RefuseStyle();
        // The values are later cast straight to engine values, so they are checked here, before
        // WriteStyle has changed anything. The test relies on the first and last constants
        // bounding the valid ones.
        if (style->borderStyle < kControlBorderSolid || style->borderStyle > kControlBorderUnderline ||
            style->alignment < kControlAlignLeft || style->alignment > kControlAlignRight)
            throw IExceptionInvalidUse();
        CallEngine([&] { WriteStyle(*control, *style); });
    }

protected:
    // Looked up at each call and not kept; null when the widget has no control.
    CPDFControl* Control() { return Controls::ControlOf(this->Annotation()); }
    /// The control as the class that an operation needs; another kind raises IExceptionInvalidUse.
    template <class T>
    T& ControlAs() {
        // A dynamic_cast of null gives null, so a missing control raises just as a control of
        // another class does.
        T* control = dynamic_cast<T*>(Control());
        if (!control) throw IExceptionInvalidUse();
        return *control;
    }

    // With several bits in `bit`, one that is set is enough for true.
    bool HasFlag(CPDFControl& control, uint32_t bit) { return (control.GetFieldFlags() & bit) != 0; }
    /// Sets `on` and clears `off`, keeping the other bits.
    void ChangeFlags(CPDFControl& control, uint32_t on, uint32_t off) {
        // `off` is applied before `on`, so a bit given in both ends up set. The flags are written
        // once, with no state in between where just half the change is made.
        CallEngine([&] { control.SetFieldFlags((control.GetFieldFlags() & ~off) | on); });
    }
    void SetFlag(CPDFControl& control, uint32_t bit, bool on) { ChangeFlags(control, on ? bit : 0, on ? 0 : bit); }

    /// Without a control, a button gives an empty look and takes none; the other kinds raise.
    virtual void StyleWithoutControl(ControlStyleInfo& style) {
        (void)style;
        // Text, choice and signature infos keep this behaviour; the button info overrides both
        // forms.
        throw IExceptionInvalidUse();
    }
    virtual void StyleWithoutControl() { throw IExceptionInvalidUse(); }
    /// Raises for a control whose look this info does not show.
    virtual void RefuseStyle() {}

    // Shared by the text getters of the derived infos. A string returned from it holds until the
    // next getter that uses it: GetCaption, for one, replaces what GetExportValue returned.
    std::wstring m_text;

private:
    // Runs within CallEngine and fills a fresh structure, so members that are not set here stay
    // zero.
    static ControlStyleInfo ReadStyle(CPDFControl& control) {
        ControlStyleInfo style{};
        Engine::RGB color;
        // The flag beside each colour tells whether the colour counts; WriteStyle reads the pair
        // in the same way.
        style.hasBorderColor = control.GetBorderColor(color);
        style.borderColor = ToPublicColor(color);
        style.hasBackgroundColor = control.GetBackgroundColor(color);
        style.backgroundColor = ToPublicColor(color);
        style.borderStyle = static_cast<int32_t>(control.GetBorderStyle());
        style.borderWidth = control.GetBorderWidth();
        style.textColor = ToPublicColor(control.GetTextColor());
        // The font fills in the whole LOGFONT, so the height has to be set after this and not
        // before.
        if (PDF::CPDFFont* font = control.GetFont()) font->GetLogFont(style.font);
        const double size = control.GetFontSize();
        // A negative lfHeight means character height in GDI. 12 points at 96 pixels per inch give
        // 96 * 12 / -72 = -16.
        style.font.lfHeight = static_cast<LONG>(std::ceil(ScreenPixelsPerInch() * size / -kPointsPerInch));
        style.alignment = control.GetQuadding();
        // A font size of 0 stands for automatic size, here as in WriteStyle.
        style.autoSize = size == 0;
        if (auto* toggle = dynamic_cast<Controls::CPDFToggleButton*>(&control)) {
            const std::wstring caption = toggle->GetCaptionText();
            // Just the first character of the caption is shown; 0 means that there is none.
            // Controls that are no toggle also leave it at 0.
            style.checkCharacter = caption.empty() ? 0 : caption.front();
        }
        style.rotation = control.GetRotation();
        return style;
    }

    static void WriteStyle(CPDFControl& control, const ControlStyleInfo& style) {
        // Both colours are converted into locals because the setters take pointers, with null for
        // no colour.
        const Engine::RGB border = ToEngineColor(style.borderColor);
        const Engine::RGB background = ToEngineColor(style.backgroundColor);
        control.SetBorderColor(style.hasBorderColor ? &border : nullptr);
        control.SetBackgroundColor(style.hasBackgroundColor ? &background : nullptr);
        control.SetTextColor(ToEngineColor(style.textColor));
        control.SetBorderStyle(static_cast<Engine::BorderStyle>(style.borderStyle));
        control.SetBorderWidth(style.borderWidth);
        // An empty face name leaves the control's font as it is, so a style can be written without
        // choosing a font.
        if (style.font.lfFaceName[0]) control.SetFont(style.font);
        control.SetQuadding(style.alignment);
        // Whole points, as the pixels of the screen give them.
        const int size = style.autoSize ? 0 : static_cast<int>(style.font.lfHeight) * -72 / ScreenPixelsPerInch();
        // lfHeight may have either sign: at 96 pixels per inch -16 gives 12, while 16 gives -12,
        // whose sign is dropped here.
        control.SetFontSize(size < 0 ? -size : size);
        control.SetRotation(style.rotation);
        // A check character of 0 keeps the present caption, and controls that are no toggle ignore
        // the member.
        if (auto* toggle = dynamic_cast<Controls::CPDFToggleButton*>(&control); toggle && style.checkCharacter > 0)
            toggle->SetCaptionText(std::wstring(1, static_cast<wchar_t>(style.checkCharacter)));
        // Comes last, so that what the field's widgets show is drawn again with the complete new
        // style.
        control.DropFieldAppearances();
    }

    // Holds the full field name. The base has a private member of the same name for the
    // annotation's own name, so GetName and GetFullName do not overwrite each other's text.
    std::wstring m_name;
    // Lists by field trigger, made on first use in GetActions.
    std::map<uint32_t, std::unique_ptr<CPDFActions>> m_fieldActions;
};

// Serves push buttons, check boxes and radio buttons, and widgets without a control. Without a
// control the checked state, radio flags, caption and style give empty answers and ignore changes,
// while the export value raises.
class CPDFButtonInfo final : public CFormControlT<IButtonInfo> {
public:
    CPDFButtonInfo(PDF::CPDFPage& page, Engine::CPDFAnnotation& widget) : CFormControlT(page, widget) {
        CPDFControl* control = Control();
        // The kind is taken once, at construction, and decides which operations are allowed from
        // then on.
        m_kind = control ? control->GetKind() : ControlKind::PushButton;
    }

    // The control is tested first, so a widget without one is simply not checked; a push button
    // gets as far as Toggle and raises.
    bool GetChecked() override { return Control() && Toggle().IsChecked(); }
    void SetChecked(bool checked) override {
        if (!Control()) return;
        auto& toggle = Toggle();
        CallEngine([&] { toggle.SetChecked(checked); });
    }
    const wchar_t* GetExportValue() override {
        // The export value has no empty answer: a missing control raises here, unlike in
        // GetChecked.
        if (!Control()) throw IExceptionInvalidUse();
        auto& toggle = Toggle();
        return Keep(m_text, CallEngine([&] { return toggle.GetExportValue(); }));
    }
    void SetExportValue(const wchar_t* value) override {
        if (!Control()) throw IExceptionInvalidUse();
        // Null is refused, whereas SetCaption takes it as empty text.
        RequirePointer(value);
        auto& toggle = Toggle();
        CallEngine([&] { toggle.SetExportValue(value); });
    }
    // This flag and the next are meant for radio buttons alone; RadioFlag and SetRadioFlag raise
    // for check boxes and push buttons.
    bool GetNoToggleToOff() override { return RadioFlag(Bits(FieldFlag::NoToggleToOff)); }
    void SetNoToggleToOff(bool on) override { SetRadioFlag(Bits(FieldFlag::NoToggleToOff), on); }
    bool GetRadiosInUnison() override { return RadioFlag(Bits(FieldFlag::RadiosInUnison)); }
    void SetRadiosInUnison(bool on) override { SetRadioFlag(Bits(FieldFlag::RadiosInUnison), on); }
    const wchar_t* GetCaption() override {
        if (!Control()) return nullptr;
        // A check box or radio button has a control but is no push button, so it raises here.
        auto& button = ControlAs<Controls::CPDFPushButton>();
        return Keep(m_text, CallEngine([&] { return button.GetCaption(0); }));
    }
    void SetCaption(const wchar_t* caption) override {
        if (!Control()) return;
        auto& button = ControlAs<Controls::CPDFPushButton>();
        CallEngine([&] {
            button.SetCaption(0, caption ? caption : L"");
            // Setting the caption is followed by a rebuild, so that the button shows the new text.
            button.RebuildAppearance();
        });
    }

private:
    // A button without a control reads as an all-zero style.
    void StyleWithoutControl(ControlStyleInfo& style) override { style = {}; }
    void StyleWithoutControl() override {}

    bool IsToggleKind() const { return m_kind == ControlKind::CheckBox || m_kind == ControlKind::RadioButton; }
    Controls::CPDFToggleButton& Toggle() {
        // The kind remembered at construction and the class of the present control must both fit;
        // the cast below checks the second.
        if (!IsToggleKind()) throw IExceptionInvalidUse();
        return ControlAs<Controls::CPDFToggleButton>();
    }
    bool RadioFlag(uint32_t bit) {
        CPDFControl* control = Control();
        // The missing control is tested before the kind. Such a widget is remembered as a push
        // button, and in the other order it would raise instead of answering false.
        if (!control) return false;
        if (m_kind != ControlKind::RadioButton) throw IExceptionInvalidUse();
        return HasFlag(*control, bit);
    }
    void SetRadioFlag(uint32_t bit, bool on) {
        CPDFControl* control = Control();
        if (!control) return;
        if (m_kind != ControlKind::RadioButton) throw IExceptionInvalidUse();
        SetFlag(*control, bit, on);
    }

    ControlKind m_kind;
};

// Serves combo boxes and list boxes. Any gives the choice control, Of also demands one of the two
// kinds, and Checked tests an item index. The calls that read, remove or select a single item
// answer null or false, or do nothing, without a control; the others raise through Any.
class CPDFChoiceInfo final : public CFormControlT<IChoiceInfo> {
public:
    CPDFChoiceInfo(PDF::CPDFPage& page, Engine::CPDFAnnotation& widget) : CFormControlT(page, widget) {
        CPDFControl* control = Control();
        m_kind = control ? control->GetKind() : ControlKind::ComboBox;
    }

    // Edit and spell check belong to combo boxes and multiple selection to list boxes, so Of
    // raises for the other kind. Sort and commit on change hold for both.
    bool GetEditable() override { return HasFlag(Of(ControlKind::ComboBox), Bits(FieldFlag::Edit)); }
    void SetEditable(bool on) override { SetFlag(Of(ControlKind::ComboBox), Bits(FieldFlag::Edit), on); }
    bool GetMultiSelect() override { return HasFlag(Of(ControlKind::ListBox), Bits(InfoFlag::MultiSelect)); }
    void SetMultiSelect(bool on) override { SetFlag(Of(ControlKind::ListBox), Bits(InfoFlag::MultiSelect), on); }
    // The stored flag says the opposite of the property, so it is inverted on reading here and on
    // writing in the setter.
    bool GetSpellCheck() override { return !HasFlag(Of(ControlKind::ComboBox), Bits(InfoFlag::DoNotSpellCheck)); }
    void SetSpellCheck(bool on) override { SetFlag(Of(ControlKind::ComboBox), Bits(InfoFlag::DoNotSpellCheck), !on); }
    bool GetCommitOnSelChange() override { return HasFlag(Any(), Bits(InfoFlag::CommitOnSelChange)); }
    void SetCommitOnSelChange(bool on) override { SetFlag(Any(), Bits(InfoFlag::CommitOnSelChange), on); }
    bool GetSort() override { return HasFlag(Any(), Bits(InfoFlag::Sort)); }
    void SetSort(bool on) override { SetFlag(Any(), Bits(InfoFlag::Sort), on); }

    // A list box has a single index only when it is a single-selection list with a chosen item;
    // otherwise this raises. For a selection of false, false, true the result is 2.
    int32_t GetSelectedIndex() override {
        Controls::CPDFChoice& choice = Any();
        if (auto* combo = dynamic_cast<Controls::CPDFComboBox*>(&choice)) return combo->GetSelectedIndex();
        // A choice that is no combo box is taken as a list box without a further check, as in the
        // other methods here that tell the two apart.
        auto& list = static_cast<Controls::CPDFListBox&>(choice);
        if (HasFlag(list, Bits(InfoFlag::MultiSelect))) throw IExceptionInvalidUse();
        const std::vector<bool> selection = list.GetSelection();
        const auto chosen = std::ranges::find(selection, true);
        if (chosen == selection.end()) throw IExceptionInvalidUse();
        return static_cast<int32_t>(chosen - selection.begin());
    }

    bool SetSelectedIndex(int32_t index) override {
        Controls::CPDFChoice& choice = Any();
        // -1 clears the selection.
        if (index != -1) Checked(choice, index);
        if (auto* combo = dynamic_cast<Controls::CPDFComboBox*>(&choice)) {
            // A combo box has no index to clear, so -1 sets an empty value instead.
            return CallEngine([&] { return index == -1 ? combo->SetValue(L"") : combo->SetSelectedIndex(index); });
        }
        auto& list = static_cast<Controls::CPDFListBox&>(choice);
        // A multiple-selection list is left untouched and the answer is true; its items are chosen
        // one by one with SelectItem.
        if (HasFlag(list, Bits(InfoFlag::MultiSelect))) return true;
        return CallEngine([&] {
            // The other items are cleared before the wanted one is set, so two are not selected at
            // once. With -1 no item matches and the whole list is cleared. A refused item ends the
            // loop with false, and the items cleared before it stay cleared.
            for (uint32_t item = 0; item < list.GetCount(); ++item) {
                if (static_cast<int32_t>(item) != index && !list.SetSelected(item, false)) return false;
            }
            return index == -1 || list.SetSelected(static_cast<uint32_t>(index), true);
        });
    }

    int32_t GetItemCount() override { return static_cast<int32_t>(Any().GetCount()); }

    int32_t AddItem(const wchar_t* text, const wchar_t* exportValue) override {
        RequirePointer(text);
        Controls::CPDFChoice& choice = Any();
        return CallEngine([&] {
            // The index equal to the count appends: with three items the new one goes in at 3, and
            // the count of 4 less 1 gives 3 as the result.
            choice.InsertItem(choice.GetCount(), text, exportValue ? exportValue : L"");
            choice.DropFieldAppearances();
            return static_cast<int32_t>(choice.GetCount()) - 1;
        });
    }

    void RemoveItem(int32_t index) override {
        // Without a control there is nothing to remove and the call returns quietly; with one, a
        // bad index raises IExceptionOutOfRange.
        if (!Control()) return;
        Controls::CPDFChoice& choice = Checked(Any(), index);
        CallEngine([&] {
            choice.RemoveItem(static_cast<uint32_t>(index));
            choice.DropFieldAppearances();
        });
    }

    // `to` names a position in the list as it is before the move, and the item lands in front of
    // what stands there. A sorted list refuses, as its order is not set by hand.
    void MoveItem(int32_t from, int32_t to) override {
        Controls::CPDFChoice& choice = Any();
        if (HasFlag(choice, Bits(InfoFlag::Sort))) throw IExceptionInvalidUse();
        const auto count = static_cast<int32_t>(choice.GetCount());
        // `to` may equal the count, which moves the item to the end; `from` must name an existing
        // item.
        if (from < 0 || from >= count || to < 0 || to > count) throw IExceptionOutOfRange();
        if (from == to) return;
        CallEngine([&] {
            // Text and export value are copied out first, because the removal takes the item away.
            const std::wstring text = choice.GetItemText(static_cast<uint32_t>(from));
            const std::wstring exportValue = choice.GetItemExportValue(static_cast<uint32_t>(from));
            choice.RemoveItem(static_cast<uint32_t>(from));
            // Removing an item moves those behind it down by one. In A B C D, moving 0 to 3 leaves
            // B C D and inserts at 2, which gives B C A D; moving 3 to 1 inserts at 1 and gives A
            // D B C.
            choice.InsertItem(static_cast<uint32_t>(from < to ? to - 1 : to), text, exportValue);
            choice.DropFieldAppearances();
        });
    }

    const wchar_t* GetItemText(int32_t index) override {
        if (!Control()) return nullptr;
        Controls::CPDFChoice& choice = Checked(Any(), index);
        // The text stays in m_text and belongs to the wrapper, unlike the export value below.
        return Keep(m_text, CallEngine([&] { return choice.GetItemText(static_cast<uint32_t>(index)); }));
    }

    BSTR GetItemExportValue(int32_t index) override {
        if (!Control()) return nullptr;
        Controls::CPDFChoice& choice = Checked(Any(), index);
        Win::Bstr value(CallEngine([&] { return choice.GetItemExportValue(static_cast<uint32_t>(index)); }));
        if (!value.Get()) throw IExceptionOutOfMemory();
        // Ownership passes to the caller, who has to free the string.
        return value.Detach();
    }

    bool IsItemSelected(int32_t index) override {
        if (!Control()) return false;
        Controls::CPDFChoice& choice = Checked(Any(), index);
        // A combo box has one selected index to compare with, while a list box is asked about the
        // item itself.
        if (auto* combo = dynamic_cast<Controls::CPDFComboBox*>(&choice)) return combo->GetSelectedIndex() == index;
        return static_cast<Controls::CPDFListBox&>(choice).IsSelected(static_cast<uint32_t>(index));
    }

    bool SelectItem(int32_t index, bool selected) override {
        if (!Control()) return false;
        Controls::CPDFChoice& choice = Checked(Any(), index);
        if (auto* combo = dynamic_cast<Controls::CPDFComboBox*>(&choice)) {
            return CallEngine([&] { return combo->SetSelectedIndex(index); });
        }
        auto& list = static_cast<Controls::CPDFListBox&>(choice);
        // Selecting item by item needs a multiple-selection list; for a single-selection list
        // SetSelectedIndex is the way, as it clears the other items.
        if (!HasFlag(list, Bits(InfoFlag::MultiSelect))) throw IExceptionInvalidUse();
        return CallEngine([&] { return list.SetSelected(static_cast<uint32_t>(index), selected); });
    }

    bool SetValue(const wchar_t* value) override {
        // The cast needs no check of its own, since Of has just made sure that the control is a
        // combo box. Null sets an empty value.
        auto& combo = static_cast<Controls::CPDFComboBox&>(Of(ControlKind::ComboBox));
        return CallEngine([&] { return combo.SetValue(value ? value : L""); });
    }

private:
    /// The choice control; without one, IExceptionInvalidUse.
    Controls::CPDFChoice& Any() { return ControlAs<Controls::CPDFChoice>(); }
    /// The choice control when it is of `kind`; IExceptionInvalidUse otherwise.
    Controls::CPDFChoice& Of(ControlKind kind) {
        Controls::CPDFChoice& choice = Any();
        // The kind from construction and the kind of the present control must both match, so a
        // widget whose control has changed kind since then raises.
        if (m_kind != kind || choice.GetKind() != kind) throw IExceptionInvalidUse();
        return choice;
    }
    static Controls::CPDFChoice& Checked(Controls::CPDFChoice& choice, int32_t index) {
        // The sign is tested before the cast, as a negative index would turn into a large unsigned
        // one. The control is returned so that the check can wrap the lookup in one expression.
        if (index < 0 || static_cast<uint32_t>(index) >= choice.GetCount()) throw IExceptionOutOfRange();
        return choice;
    }

    // The kind at construction; a widget without a control counts as a combo box.
    ControlKind m_kind;
};

/// The four kinds of text field: turning one on turns the three others off.
constexpr uint32_t kTextKinds =
    Bits(FieldFlag::Multiline) | Bits(FieldFlag::Password) | Bits(FieldFlag::FileSelect) | Bits(FieldFlag::Comb);

// Serves text fields, among them those that show a barcode. Edit accepts both sorts and is used
// for values, styles, length and the barcode itself; Plain raises for a barcode field and guards
// the flags and the look.
class CPDFTextInfo final : public CFormControlT<ITextInfo> {
public:
    using CFormControlT::CFormControlT;

    const wchar_t* GetValue() override { return Keep(m_text, Edit().GetValue()); }
    bool SetValue(const wchar_t* value) override {
        auto& edit = Edit();
        return CallEngine([&] { return edit.SetValue(value ? value : L""); });
    }
    const wchar_t* GetRichValue() override {
        auto& edit = Edit();
        // Without the rich text flag the answer is null and the stored rich value is not read.
        if (!HasFlag(edit, Bits(FieldFlag::RichText))) return nullptr;
        return Keep(m_richValue, CallEngine([&] { return edit.GetRichValue(); }));
    }
    void SetRichValue(const wchar_t* xhtml) override {
        auto& edit = Edit();
        // Rich text also turns on multiline. Null clears just the rich text flag, so the field
        // stays multiline.
        if (xhtml)
            ChangeFlags(edit, Bits(FieldFlag::RichText) | Bits(FieldFlag::Multiline), 0);
        else
            SetFlag(edit, Bits(FieldFlag::RichText), false);
        CallEngine([&] {
            edit.SetRichValue(xhtml);
            // The value changed, so what the widgets show is drawn again.
            edit.DropFieldAppearances();
        });
    }
    const wchar_t* GetDefaultStyle() override {
        // Kept in a cache of its own, so reading the value or the rich value does not replace this
        // text.
        auto& edit = Edit();
        return Keep(m_defaultStyle, CallEngine([&] { return edit.GetDefaultStyle(); }));
    }
    void SetDefaultStyle(const wchar_t* style) override {
        auto& edit = Edit();
        CallEngine([&] { edit.SetDefaultStyle(style); });
    }

    bool GetMultiline() override { return HasFlag(Plain(), Bits(FieldFlag::Multiline)); }
    // Multiline, password, file select and comb exclude each other, so their setters go through
    // SetKind instead of SetFlag.
    void SetMultiline(bool on) override { SetKind(Bits(FieldFlag::Multiline), on); }
    bool GetPassword() override { return HasFlag(Plain(), Bits(FieldFlag::Password)); }
    void SetPassword(bool on) override { SetKind(Bits(FieldFlag::Password), on); }
    bool GetFileSelect() override { return HasFlag(Plain(), Bits(FieldFlag::FileSelect)); }
    void SetFileSelect(bool on) override { SetKind(Bits(FieldFlag::FileSelect), on); }
    // Spell check and scrolling are stored as their opposites, so reading and writing both invert
    // the flag.
    bool GetSpellCheck() override { return !HasFlag(Plain(), Bits(InfoFlag::DoNotSpellCheck)); }
    void SetSpellCheck(bool on) override { SetFlag(Plain(), Bits(InfoFlag::DoNotSpellCheck), !on); }
    bool GetScroll() override { return !HasFlag(Plain(), Bits(InfoFlag::DoNotScroll)); }
    void SetScroll(bool on) override { SetFlag(Plain(), Bits(InfoFlag::DoNotScroll), !on); }
    uint32_t GetMaxLength() override { return Edit().GetMaxLen(); }
    void SetMaxLength(uint32_t length) override {
        auto& edit = Edit();
        CallEngine([&] { edit.SetMaxLen(length); });
    }
    bool GetComb() override { return HasFlag(Plain(), Bits(FieldFlag::Comb)); }
    void SetComb(bool on) override { SetKind(Bits(FieldFlag::Comb), on); }
    bool GetRichText() override { return HasFlag(Plain(), Bits(FieldFlag::RichText)); }
    // Rich text is not among the exclusive kinds; switching it leaves the other flags and the
    // value alone.
    void SetRichText(bool on) override { SetFlag(Plain(), Bits(FieldFlag::RichText), on); }

    IBarcode* GetBarcode() override {
        auto& edit = Edit();
        // Null for a field that is no barcode field. The object belongs to the edit box and is not
        // the caller's to release.
        return edit.GetPaperMetaData() ? &edit.GetBarcode() : nullptr;
    }
    void CreateBarcode(bool create) override {
        auto& edit = Edit();
        CallEngine([&] {
            // The field changes between plain text and barcode here, so its appearances are
            // dropped afterwards to be drawn anew.
            edit.CreatePaperMetaData(create);
            edit.DropFieldAppearances();
        });
    }

private:
    // Called for its exception alone: the style of a barcode field can be neither read nor
    // written.
    void RefuseStyle() override { Plain(); }

    Controls::CPDFEditBox& Edit() { return ControlAs<Controls::CPDFEditBox>(); }
    /// The edit box of a field that is no barcode field.
    Controls::CPDFEditBox& Plain() {
        Controls::CPDFEditBox& edit = Edit();
        if (edit.GetPaperMetaData()) throw IExceptionInvalidUse();
        return edit;
    }
    void SetKind(uint32_t bit, bool on) {
        Controls::CPDFEditBox& edit = Plain();
        // Turning password on for a multiline field clears multiline, file select and comb and
        // sets password in one write. Turning a kind off clears its own bit and leaves the other
        // three as they are.
        ChangeFlags(edit, on ? bit : 0, on ? kTextKinds & ~bit : bit);
    }

    // Separate from m_text, so a rich value stays readable after a call of GetValue.
    std::wstring m_richValue;
    std::wstring m_defaultStyle;
};

/// A signature field, through its engine control.
class CPDFSignatureInfo final : public CFormControlT<ISignatureInfo> {
public:
    using CFormControlT::CFormControlT;

    // The text getters here go through Text and share m_text, so the signer's name is replaced as
    // soon as the reason, say, is read. Without a signature control they give an empty string.
    const wchar_t* GetSignerName() override {
        return Text([](Controls::CPDFSignature& s) { return s.GetName(); });
    }
    const wchar_t* GetReason() override {
        return Text([](Controls::CPDFSignature& s) { return s.GetReason(); });
    }
    void SetReason(const wchar_t* text) override {
        // Null becomes empty text. Change does nothing for a widget without a signature control.
        Change([&](Controls::CPDFSignature& s) { s.SetReason(text ? text : L""); });
    }
    const wchar_t* GetLocation() override {
        return Text([](Controls::CPDFSignature& s) { return s.GetLocation(); });
    }
    void SetLocation(const wchar_t* text) override {
        Change([&](Controls::CPDFSignature& s) { s.SetLocation(text ? text : L""); });
    }
    const wchar_t* GetContactInfo() override {
        return Text([](Controls::CPDFSignature& s) { return s.GetContactInfo(); });
    }
    void SetContactInfo(const wchar_t* text) override {
        Change([&](Controls::CPDFSignature& s) { s.SetContactInfo(text ? text : L""); });
    }
    int32_t GetSignatureStatus() override {
        Controls::CPDFSignature* signature = Signature();
        // The status getters have an answer for a missing control, here the invalid status, and do
        // not raise.
        return signature ? static_cast<int32_t>(signature->GetStatus()) : kSignatureInvalid;
    }
    SYSTEMTIME GetSigningTime() override {
        Controls::CPDFSignature* signature = Signature();
        return signature ? signature->GetSigningTime() : SYSTEMTIME{};
    }
    int32_t GetSignatureKind() override {
        Controls::CPDFSignature* signature = Signature();
        return signature ? static_cast<int32_t>(signature->GetSubFilterKind()) : kSignatureKindNone;
    }
    void SetSignatureKind(int32_t kind) override {
        // The range is tested before the control, so a bad kind raises even when there is no
        // control to set it on.
        if (kind < kSignatureKindX509Sha1 || kind > kSignatureKindPkcs7Detached) throw IExceptionOutOfRange();
        Controls::CPDFSignature* signature = Signature();
        if (!signature) return;
        // The kind is chosen only for a certificate of the user's own that is trusted.
        if (!signature->GetCertificate() || CertificateStatusOf(*signature) != Controls::CertificateStatus::OwnTrusted)
            throw IExceptionInvalidUse();
        // The control takes a reference of its own before it lets go of the one it holds, so it is handed that one.
        const auto wanted = static_cast<Controls::SignatureKind>(kind);
        // A refusal by the engine raises IExceptionInvalidUse here, while SetCertificate reports
        // the same refusal as IExceptionBadFormat.
        if (!CallEngine([&] { return signature->PrepareSignature(signature->GetCertificate(), wanted); }))
            throw IExceptionInvalidUse();
    }
    int32_t GetCertificateStatus() override {
        Controls::CPDFSignature* signature = Signature();
        return signature ? static_cast<int32_t>(CertificateStatusOf(*signature)) : kCertificateNone;
    }
    const _CERT_CONTEXT* GetCertificate() override {
        Controls::CPDFSignature* signature = Signature();
        // The context is passed on as the control gives it; this call adds no reference.
        return signature ? signature->GetCertificate() : nullptr;
    }
    void SetCertificate(const _CERT_CONTEXT* certificate) override {
        Controls::CPDFSignature* signature = Signature();
        if (!signature) return;
        Controls::SignatureKind kind = signature->GetSubFilterKind();
        // A field whose kind is None or Detached gets DigestMessage; another kind is kept, so that
        // a new certificate does not change it.
        if (kind == Controls::SignatureKind::None || kind == Controls::SignatureKind::Detached)
            kind = Controls::SignatureKind::DigestMessage;
        Prepare(*signature, certificate, kind);
    }
    int32_t GetTimeStampStatus() override {
        Controls::CPDFSignature* signature = Signature();
        return signature ? static_cast<int32_t>(StateOf(*signature).timeStampStatus) : kTimeStampNone;
    }
    SYSTEMTIME GetTimeStampTime() override {
        // Unlike GetSigningTime, this raises without a signature control instead of giving an
        // empty time.
        const Controls::SignatureState& state = StateOf(ControlAs<Controls::CPDFSignature>());
        const auto status = static_cast<int32_t>(state.timeStampStatus);
        // The time is handed out only for a time stamp that is valid or trusted; for another
        // status the caller gets an exception, so GetTimeStampStatus should be asked first.
        if (status != kTimeStampValid && status != kTimeStampTrusted) throw IExceptionInvalidUse();
        return state.timeStampTime;
    }
    void SetTimeStampServer(const wchar_t* address, const wchar_t* user, const wchar_t* password) override {
        Controls::CPDFSignature& signature = ControlAs<Controls::CPDFSignature>();
        CallEngine([&] { signature.SetTimeStampServer(address, user, password); });
    }

private:
    // Signature fields show no style, so GetStyle and SetStyle raise whether or not the widget has
    // a control.
    void RefuseStyle() override { throw IExceptionInvalidUse(); }

    // Gives null where ControlAs would raise, which lets the callers choose their own answer for a
    // missing control.
    Controls::CPDFSignature* Signature() { return dynamic_cast<Controls::CPDFSignature*>(Control()); }
    // Reading the trust or the time stamp's worth may make the checks that opening left for the first read.
    static Controls::CertificateStatus CertificateStatusOf(const Controls::CPDFSignature& signature) {
        return CallEngine([&] { return signature.GetCertificateStatus(); });
    }
    static const Controls::SignatureState& StateOf(Controls::CPDFSignature& signature) {
        // The return type is spelled out because a lambda without it would return a copy, and the
        // reference handed out would then point to a temporary.
        return CallEngine([&]() -> const Controls::SignatureState& { return signature.GetState(); });
    }

    // Runs `read` on the signature within CallEngine and keeps its result in m_text.
    template <class Read>
    const wchar_t* Text(Read read) {
        Controls::CPDFSignature* signature = Signature();
        return Keep(m_text, signature ? CallEngine([&] { return read(*signature); }) : std::wstring());
    }
    // The counterpart of Text for writing: `write` runs within CallEngine, and only when there is
    // a signature.
    template <class Write>
    void Change(Write write) {
        if (Controls::CPDFSignature* signature = Signature()) CallEngine([&] { write(*signature); });
    }
    static void Prepare(Controls::CPDFSignature& signature, PCCERT_CONTEXT certificate, Controls::SignatureKind kind) {
        // The engine reports a refused certificate by returning false, which becomes an exception
        // here so that the caller cannot miss it.
        if (!CallEngine([&] { return signature.PrepareSignature(certificate, kind); })) throw IExceptionBadFormat();
    }
};

}  // namespace

std::unique_ptr<IFormControl> CreateFormControlWrapper(PDF::CPDFPage& page, Engine::CPDFAnnotation& widget) {
    CPDFControl* control = Controls::ControlOf(widget);
    // The class is settled when the wrapper is made. A missing control is treated as a push button
    // and so falls to the default, together with check boxes and radio buttons.
    switch (control ? control->GetKind() : ControlKind::PushButton) {
        case ControlKind::EditBox: return std::make_unique<CPDFTextInfo>(page, widget);
        case ControlKind::ListBox:
        case ControlKind::ComboBox: return std::make_unique<CPDFChoiceInfo>(page, widget);
        case ControlKind::Signature: return std::make_unique<CPDFSignatureInfo>(page, widget);
        default: return std::make_unique<CPDFButtonInfo>(page, widget);
    }
}

}  // namespace MV_PDF_LIB
