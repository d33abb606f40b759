#include "api/FormFields.h"

#include <mvpdf/Exceptions.h>

#include <unordered_set>

#include "api/Boundary.h"
#include "api/annotations/AnnotationBase.h"
#include "base/Limits.h"
#include "document/Document.h"
#include "document/PageList.h"
#include "dom/controls/Controls.h"
#include "objects/Objects.h"
#include "pages/Page.h"

namespace MV_PDF_LIB {
namespace {

using PDF::CPDFArray;
using PDF::CPDFDictionary;
using PDF::DOM::Annotations::AnnotationType;
using PDF::DOM::Annotations::CPDFAnnotation;
using PDF::DOM::Controls::ControlKind;
using PDF::DOM::Controls::ControlOf;
using PDF::DOM::Controls::CPDFControl;
using PDF::DOM::Controls::HasOwnName;

/// Bits of /Ff that the field items show.
enum class ItemFlag : uint32_t { ReadOnly = 0x1, Required = 0x2, NoExport = 0x4 };

bool IsWidget(CPDFDictionary& node) {
    CPDFAnnotation* annotation = PDF::DOM::Annotations::AsAnnotation(&node);
    return annotation && annotation->IsType(AnnotationType::Widget);
}

/// A field whose kids are its widgets, or that has none, holds a value; the others are only names on the way.
bool HoldsValue(CPDFDictionary& node) {
    const CPDFArray* kids = node.GetArray("Kids");
    if (!kids) return true;
    for (size_t i = 0; i < kids->GetCount(); ++i) {
        CPDFDictionary* kid = kids->GetDictionary(i);
        if (kid && (!IsWidget(*kid) || HasOwnName(*kid))) return false;
    }
    return true;
}

template <class Interface>
class CFormControlT : public CPDFAnnotationT<CPDFAnnotation, Interface, kAnnotWidget> {
    using Base = CPDFAnnotationT<CPDFAnnotation, Interface, kAnnotWidget>;

public:
    using Base::Base;

    uint32_t GetKind() override {
        CPDFControl* control = Control();
        return control ? static_cast<uint32_t>(control->GetKind()) : kControlPushButton;
    }
    const wchar_t* GetFullName() override {
        CPDFControl* control = Control();
        return Keep(m_name, control ? control->GetFullName() : std::wstring());
    }
    void UpdateAppearance(bool rebuild) override {
        CallEngine([&] {
            CPDFControl* control = Control();
            if (!control) return;
            if (rebuild)
                control->RebuildAppearance();
            else
                control->UpdateAppearance(true, false);
        });
    }

protected:
    CPDFControl* Control() { return ControlOf(this->Annotation()); }
    /// The control as the class that an operation needs; another kind raises IExceptionInvalidUse.
    template <class T>
    T& ControlAs() {
        T* control = dynamic_cast<T*>(Control());
        if (!control) throw IExceptionInvalidUse();
        return *control;
    }

    std::wstring m_text;

private:
    std::wstring m_name;
};

class CPDFButtonInfo final : public CFormControlT<IButtonInfo> {
public:
    using CFormControlT::CFormControlT;

    bool GetChecked() override { return ControlAs<PDF::DOM::Controls::CPDFToggleButton>().IsChecked(); }
    void SetChecked(bool checked) override {
        auto& toggle = ControlAs<PDF::DOM::Controls::CPDFToggleButton>();
        CallEngine([&] { toggle.SetChecked(checked); });
    }
    const wchar_t* GetExportValue() override {
        return Keep(m_text, ControlAs<PDF::DOM::Controls::CPDFToggleButton>().GetExportValue());
    }
    void SetExportValue(const wchar_t* value) override {
        if (!value) throw IExceptionBadPtr();
        auto& toggle = ControlAs<PDF::DOM::Controls::CPDFToggleButton>();
        CallEngine([&] { toggle.SetExportValue(value); });
    }
    const wchar_t* GetCaption() override {
        return Keep(m_text, ControlAs<PDF::DOM::Controls::CPDFPushButton>().GetCaption(0));
    }
    void SetCaption(const wchar_t* caption) override {
        auto& button = ControlAs<PDF::DOM::Controls::CPDFPushButton>();
        CallEngine([&] {
            button.SetCaption(0, caption ? caption : L"");
            button.UpdateAppearance(true, false);
        });
    }
};

class CPDFTextInfo final : public CFormControlT<ITextInfo> {
public:
    using CFormControlT::CFormControlT;

    const wchar_t* GetValue() override { return Keep(m_text, ControlAs<PDF::DOM::Controls::CPDFEditBox>().GetValue()); }
    bool SetValue(const wchar_t* value) override {
        auto& edit = ControlAs<PDF::DOM::Controls::CPDFEditBox>();
        return CallEngine([&] { return edit.SetValue(value ? value : L""); });
    }
    uint32_t GetMaxLength() override { return ControlAs<PDF::DOM::Controls::CPDFEditBox>().GetMaxLen(); }
    void SetMaxLength(uint32_t length) override {
        auto& edit = ControlAs<PDF::DOM::Controls::CPDFEditBox>();
        CallEngine([&] { edit.SetMaxLen(length); });
    }
};

class CPDFChoiceInfo final : public CFormControlT<IChoiceInfo> {
public:
    using CFormControlT::CFormControlT;

    int32_t GetItemCount() override {
        return static_cast<int32_t>(ControlAs<PDF::DOM::Controls::CPDFChoice>().GetCount());
    }
    const wchar_t* GetItemText(int32_t index) override {
        return Keep(m_text, Choice(index).GetItemText(static_cast<uint32_t>(index)));
    }
    const wchar_t* GetItemExportValue(int32_t index) override {
        return Keep(m_text, Choice(index).GetItemExportValue(static_cast<uint32_t>(index)));
    }
    int32_t AddItem(const wchar_t* text, const wchar_t* exportValue) override {
        if (!text) throw IExceptionBadPtr();
        auto& choice = ControlAs<PDF::DOM::Controls::CPDFChoice>();
        return CallEngine([&] {
            choice.InsertItem(choice.GetCount(), text, exportValue ? exportValue : L"");
            choice.UpdateAppearance(true, false);
            return static_cast<int32_t>(choice.GetCount()) - 1;
        });
    }
    int32_t GetSelectedIndex() override {
        CPDFControl* control = Control();
        if (auto* combo = dynamic_cast<PDF::DOM::Controls::CPDFComboBox*>(control)) return combo->GetSelectedIndex();
        auto& list = ControlAs<PDF::DOM::Controls::CPDFListBox>();
        for (uint32_t i = 0; i < list.GetCount(); ++i) {
            if (list.IsSelected(i)) return static_cast<int32_t>(i);
        }
        return -1;
    }
    bool SetSelectedIndex(int32_t index) override {
        CPDFControl* control = Control();
        if (auto* combo = dynamic_cast<PDF::DOM::Controls::CPDFComboBox*>(control)) {
            if (index == -1) return CallEngine([&] { return combo->SetValue(L""); });
            Choice(index);
            return CallEngine([&] { return combo->SetSelectedIndex(index); });
        }
        auto& list = ControlAs<PDF::DOM::Controls::CPDFListBox>();
        if (index != -1) Choice(index);
        return CallEngine([&] {
            for (uint32_t i = 0; i < list.GetCount(); ++i) {
                if (static_cast<int32_t>(i) != index && !list.SetSelected(i, false)) return false;
            }
            return index == -1 || list.SetSelected(static_cast<uint32_t>(index), true);
        });
    }
    bool IsSelected(int32_t index) override {
        Choice(index);
        return ControlAs<PDF::DOM::Controls::CPDFListBox>().IsSelected(static_cast<uint32_t>(index));
    }
    bool SetSelected(int32_t index, bool selected) override {
        Choice(index);
        auto& list = ControlAs<PDF::DOM::Controls::CPDFListBox>();
        return CallEngine([&] { return list.SetSelected(static_cast<uint32_t>(index), selected); });
    }
    bool SetValue(const wchar_t* value) override {
        auto& combo = ControlAs<PDF::DOM::Controls::CPDFComboBox>();
        return CallEngine([&] { return combo.SetValue(value ? value : L""); });
    }

private:
    /// The choice control, with `index` checked against its items.
    PDF::DOM::Controls::CPDFChoice& Choice(int32_t index) {
        auto& choice = ControlAs<PDF::DOM::Controls::CPDFChoice>();
        if (index < 0 || static_cast<uint32_t>(index) >= choice.GetCount()) throw IExceptionOutOfRange();
        return choice;
    }
};

class CPDFSignatureInfo final : public CFormControlT<IFormControl> {
public:
    using CFormControlT::CFormControlT;
};

std::unique_ptr<IFormControl> MakeControlInfo(PDF::CPDFPage& page, CPDFAnnotation& widget) {
    CPDFControl* control = ControlOf(widget);
    const ControlKind kind = control ? control->GetKind() : ControlKind::PushButton;
    switch (kind) {
        case ControlKind::EditBox: return std::make_unique<CPDFTextInfo>(page, widget);
        case ControlKind::ListBox:
        case ControlKind::ComboBox: return std::make_unique<CPDFChoiceInfo>(page, widget);
        case ControlKind::Signature: return std::make_unique<CPDFSignatureInfo>(page, widget);
        default: return std::make_unique<CPDFButtonInfo>(page, widget);
    }
}

}  // namespace

class CPDFFieldItem final : public IFieldItem, private IFieldControls {
public:
    CPDFFieldItem(CPDFFormFields& form, CPDFDictionary& field) : m_form(form), m_field(field) {}

    const wchar_t* GetFullName() override {
        return Keep(m_fullName, CallEngine([&] { return PDF::DOM::Controls::FieldFullName(m_field); }));
    }
    const wchar_t* GetAlternateName() override { return Keep(m_alternateName, m_field.GetText("TU")); }
    void SetAlternateName(const wchar_t* name) override {
        CallEngine([&] {
            m_field.RemoveKey("TU");
            if (name) m_field.SetText("TU", name);
        });
    }
    bool GetReadOnly() override { return HasFlag(ItemFlag::ReadOnly); }
    void SetReadOnly(bool on) override { SetFlag(ItemFlag::ReadOnly, on); }
    bool GetRequired() override { return HasFlag(ItemFlag::Required); }
    void SetRequired(bool on) override { SetFlag(ItemFlag::Required, on); }
    bool GetNoExport() override { return HasFlag(ItemFlag::NoExport); }
    void SetNoExport(bool on) override { SetFlag(ItemFlag::NoExport, on); }
    IFieldControls* GetControls() override { return this; }

    PDF::CPDFDictionary& GetField() const { return m_field; }

private:
    int32_t Count() override { return static_cast<int32_t>(Widgets().size()); }
    IFormControl* Get(int32_t index) override {
        const std::vector<CPDFAnnotation*> widgets = Widgets();
        if (index < 0 || static_cast<size_t>(index) >= widgets.size()) throw IExceptionOutOfRange();
        CPDFAnnotation& widget = *widgets[static_cast<size_t>(index)];
        std::unique_ptr<IFormControl>& info = m_controls[&widget];
        if (!info) {
            PDF::CPDFPage* page = m_form.FindPageOf(widget);
            if (!page) return nullptr;
            info = CallEngine([&] { return MakeControlInfo(*page, widget); });
        }
        return info.get();
    }

    std::vector<CPDFAnnotation*> Widgets() const {
        return CallEngine([&] { return PDF::DOM::Controls::WidgetsOf(m_field); });
    }
    uint32_t Flags() const {
        const auto* flags = PDF::As<PDF::CPDFNumber>(m_field.GetInheritable("Ff"));
        return flags ? static_cast<uint32_t>(static_cast<int64_t>(flags->GetValue())) : 0;
    }
    bool HasFlag(ItemFlag flag) const { return (Flags() & static_cast<uint32_t>(flag)) != 0; }
    void SetFlag(ItemFlag flag, bool on) {
        const uint32_t bit = static_cast<uint32_t>(flag);
        const uint32_t flags = on ? Flags() | bit : Flags() & ~bit;
        CallEngine([&] {
            m_field.RemoveKey("Ff");
            m_field.SetNumber("Ff", flags);
        });
    }

    CPDFFormFields& m_form;
    CPDFDictionary& m_field;
    std::map<const CPDFAnnotation*, std::unique_ptr<IFormControl>> m_controls;
    std::wstring m_fullName;
    std::wstring m_alternateName;
};

PDF::CPDFDictionary* EngineFieldOf(IFieldItem* item) {
    auto* known = dynamic_cast<CPDFFieldItem*>(item);
    return known ? &known->GetField() : nullptr;
}

CPDFFormFields::CPDFFormFields(PDF::CPDFDocument& document) : m_document(document) {}

CPDFFormFields::~CPDFFormFields() = default;

void CPDFFormFields::Collect() {
    if (m_collected) return;
    m_collected = true;
    m_fields.clear();
    CallEngine([&] {
        const CPDFDictionary* catalog = m_document.GetCatalog(false);
        const CPDFDictionary* form = catalog ? catalog->GetDictionary("AcroForm") : nullptr;
        const CPDFArray* roots = form ? form->GetArray("Fields") : nullptr;
        if (!roots) return;
        // Walked with a stack of its own, in the order of the tree; a node met again is not walked twice.
        std::unordered_set<const CPDFDictionary*> seen;
        std::vector<std::pair<const CPDFArray*, size_t>> pending{{roots, 0}};
        while (!pending.empty() && pending.size() <= PDF::limits::kInheritanceDepth) {
            auto& [kids, next] = pending.back();
            if (next >= kids->GetCount()) {
                pending.pop_back();
                continue;
            }
            CPDFDictionary* node = kids->GetDictionary(next++);
            if (!node || !seen.insert(node).second) continue;
            if (HoldsValue(*node)) {
                m_fields.push_back(node);
            } else {
                pending.emplace_back(node->GetArray("Kids"), 0);
            }
        }
    });
}

CPDFFieldItem& CPDFFormFields::Wrap(CPDFDictionary& field) {
    std::unique_ptr<CPDFFieldItem>& item = m_items[&field];
    if (!item) item = std::make_unique<CPDFFieldItem>(*this, field);
    return *item;
}

int32_t CPDFFormFields::Count() {
    Collect();
    return static_cast<int32_t>(m_fields.size());
}

bool CPDFFormFields::GetNeedAppearances() {
    const CPDFDictionary* catalog = m_document.GetCatalog(false);
    const CPDFDictionary* form = catalog ? catalog->GetDictionary("AcroForm") : nullptr;
    return form && form->GetBooleanOr("NeedAppearances");
}

void CPDFFormFields::SetNeedAppearances(bool need) {
    CallEngine([&] {
        CPDFDictionary* form = m_document.GetCatalog(true)->GetOrCreateDictionary("AcroForm");
        form->RemoveKey("NeedAppearances");
        form->SetBoolean("NeedAppearances", need);
    });
}

IFieldItem* CPDFFormFields::Get(int32_t index) {
    Collect();
    if (index < 0 || static_cast<size_t>(index) >= m_fields.size()) throw IExceptionOutOfRange();
    return &Wrap(*m_fields[static_cast<size_t>(index)]);
}

IFieldItem* CPDFFormFields::Find(const wchar_t* fullName) {
    if (!fullName) throw IExceptionBadPtr();
    Collect();
    for (CPDFDictionary* field : m_fields) {
        CPDFFieldItem& item = Wrap(*field);
        if (item.GetFullName() == std::wstring_view(fullName)) return &item;
    }
    return nullptr;
}

void CPDFFormFields::RegenerateAppearances() {
    CallEngine([&] {
        for (PDF::CPDFPage* page : m_document.GetPageList()) {
            for (size_t i = 0; i < page->GetAnnotationCount(); ++i) {
                CPDFAnnotation* annotation = page->GetAnnotation(i);
                if (!annotation || !annotation->IsType(AnnotationType::Widget)) continue;
                if (CPDFControl* control = ControlOf(*annotation)) control->RebuildAppearance();
            }
        }
    });
    m_collected = false;
    m_pagesIndexed = false;
}

PDF::CPDFPage* CPDFFormFields::FindPageOf(const CPDFDictionary& widget) {
    if (!m_pagesIndexed) {
        m_pagesIndexed = true;
        m_pagesOfWidgets.clear();
        CallEngine([&] {
            for (PDF::CPDFPage* page : m_document.GetPageList()) {
                for (size_t i = 0; i < page->GetAnnotationCount(); ++i) {
                    if (CPDFAnnotation* annotation = page->GetAnnotation(i)) m_pagesOfWidgets.emplace(annotation, page);
                }
            }
        });
    }
    const auto found = m_pagesOfWidgets.find(&widget);
    return found == m_pagesOfWidgets.end() ? nullptr : found->second;
}

}  // namespace MV_PDF_LIB
