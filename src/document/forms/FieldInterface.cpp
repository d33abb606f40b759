/*
 * Shows one node of the field tree, and the actions attached to it, through the engine's form
 * field interface. The objects hold only references to the node: reads go to the tree on each call
 * and writes change it at once, so nothing here can go stale, but the node must outlive its
 * interface. Names, flags and subtree walks are left to the field tree functions, and
 * GetFieldInterface and FromFieldInterface convert between a node and its interface.
 */
#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/Actions.h>

#include <algorithm>

#include "document/Document.h"
#include "document/forms/FieldEditing.h"
#include "document/forms/FieldTree.h"
#include "document/forms/FieldValues.h"
#include "document/forms/FormInterface.h"
#include "dom/actions/Action.h"
#include "dom/actions/ActionChain.h"
#include "dom/annotations/Annotation.h"
#include "dom/annotations/Popup.h"
#include "dom/annotations/Subtypes.h"
#include "dom/controls/Control.h"
#include "objects/Objects.h"
#include "platform/Com.h"

namespace PDF {
namespace {

/// The trigger bit under which a field's /A is read, as for a bookmark.
constexpr uint32_t kOwnActionTrigger = 0x8000000;

/// /A for the own-action bit and the trigger's key of /AA for the others; a chain is read as a plain chain, each
/// action once.
class FieldActions final : public PDFQUORVEL::IActions {
public:
    explicit FieldActions(CPDFDictionary& field) : m_field(field) {}

    // The chain is collected anew on each call, so a count holds for GetAction only until the
    // actions change. With three actions, indexes 0 to 2 are answered and 3 gives null.
    uint32_t GetActionCount(uint32_t trigger) override { return static_cast<uint32_t>(Collect(trigger).size()); }

    PDFQUORVEL::IAction* GetAction(uint32_t trigger, uint32_t index) override {
        const std::vector<CPDFDictionary*> chain = Collect(trigger);
        return index < chain.size() ? As<DOM::Actions::CPDFAction>(chain[index]) : nullptr;
    }

    void SetAction(uint32_t trigger, PDFQUORVEL::IAction* action) override {
        DOM::Actions::CPDFAction* target = action ? DOM::Actions::CPDFAction::FromInterface(action) : nullptr;
        // Compared as a whole value, not as a mask: the bit combined with others is looked up in
        // /AA.
        if (trigger == kOwnActionTrigger) {
            m_field.SetReference("A", target);
            return;
        }
        const std::string_view key = DOM::Actions::GetTriggerKey(trigger);
        // /AA is made only when there is an action to store; clearing a trigger on a field without
        // /AA leaves the field as it was.
        if (target)
            m_field.GetOrCreateDictionary("AA")->SetReference(key, target);
        else if (CPDFDictionary* additional = m_field.GetDictionary("AA"))
            additional->RemoveKey(key);
    }

private:
    std::vector<CPDFDictionary*> Collect(uint32_t trigger) const {
        CPDFDictionary* first = nullptr;
        if (trigger == kOwnActionTrigger) {
            first = m_field.GetDictionary("A");
        } else if (const CPDFDictionary* additional = m_field.GetDictionary("AA")) {
            first = additional->GetDictionary(DOM::Actions::GetTriggerKey(trigger));
        }
        // Still null here when the field has no entry for the trigger.
        return DOM::Actions::CollectLinearChain(first);
    }

    CPDFDictionary& m_field;
};

/// Hands each named field of a subtree to the caller's callback, in order of full names.
void EnumSubtree(CPDFDictionary& start, IEnumFormFieldCallback& callback, bool terminalOnly) {
    // The subtree is collected before the first call, so the order is that of the names and not of
    // /Kids, and only the last node met with a given name is handed over.
    FieldMap fields;
    CollectFieldsByName(start.GetDocument(), fields, terminalOnly, &start);
    // What Visit answers is not used, as the walk is already over. Names begin with the start's
    // own partial name: from "b" below "a", a kid "c" is reported as "b.c", not "a.b.c".
    for (const auto& [name, field] : fields)
        callback.Visit(*field, name, GetFieldParent(field));
}

BSTR TextOrNull(const CPDFDictionary& node, std::string_view key) {
    return CPDFString::GetTextBSTR(node.GetString(key));
}

class FieldInterface final : public PDFQUORVEL::IFormField {
public:
    explicit FieldInterface(CPDFDictionary& node) : m_node(node), m_actions(node) {}

    PDFQUORVEL::IActions* GetActions() override { return &m_actions; }

    BSTR GetFullName() override {
        Win::Bstr name(GetFieldFullName(&m_node));
        // A null string after a conversion means that the allocation failed, since an empty name
        // would still give a string.
        if (!name.Get()) throw MV_PDF_LIB::IExceptionOutOfMemory();
        // Detach passes ownership of the string to the caller.
        return name.Detach();
    }
    BSTR GetPartialName() override { return TextOrNull(m_node, "T"); }
    BSTR GetMappingName() override { return Win::Bstr(GetFieldMappingName(&m_node)).Detach(); }
    // Null is stored as an empty text; the key is not removed.
    void SetMappingName(const wchar_t* name) override { m_node.SetText("TM", name ? name : L""); }
    BSTR GetAlternateName() override { return TextOrNull(m_node, "TU"); }
    void SetAlternateName(const wchar_t* name) override { m_node.SetText("TU", name ? name : L""); }
    uint32_t GetFlags() override { return GetFieldFlags(&m_node); }
    // Writes the node's own /Ff, while GetFlags reads the inherited one. If the parent has 2 and
    // this node has none, setting 0 here gives 0 for this node and what inherits through it, and
    // leaves the parent at 2.
    void SetFlags(uint32_t flags) override { m_node.SetNumber("Ff", flags); }
    int32_t GetCalculationIndex() override { return GetCalculationOrder(m_node.GetDocument(), m_node); }
    void SetCalculationIndex(int32_t index) override { SetCalculationOrder(m_node.GetDocument(), index, m_node); }
    int32_t GetWidgetCount() override { return static_cast<int32_t>(Widgets().size()); }

    PDFQUORVEL::IFormField* GetParent() override {
        // A popup's parent is the markup annotation whose note it shows, or none.
        if (auto* popup = DOM::Annotations::AsSubtype<DOM::Annotations::CPDFPopupAnnotation>(&m_node)) {
            DOM::Annotations::CPDFMarkupAnnotation* owner = popup->GetParentAnnotation();
            return owner ? &GetFieldInterface(*owner) : nullptr;
        }
        CPDFDictionary* parent = GetFieldParent(&m_node);
        return parent ? &GetFieldInterface(*parent) : nullptr;
    }

    // The cast to an annotation is unchecked and rests on the list holding nothing but
    // annotations.
    PDFQUORVEL::IAnnotation* GetWidget(int32_t index) override {
        const std::vector<CPDFDictionary*> widgets = Widgets();
        if (index < 0 || static_cast<size_t>(index) >= widgets.size()) return nullptr;
        return &static_cast<DOM::Annotations::CPDFAnnotation*>(widgets[static_cast<size_t>(index)])->GetInterface();
    }

    void ResetValue(bool recursive) override {
        ResetFieldValue(m_node);
        if (!recursive) return;
        FieldMap below;
        // Takes in named nodes at every level below, not just terminal ones. Nameless nodes, such
        // as plain widgets, are not in the map.
        CollectFieldsByName(m_node.GetDocument(), below, false, &m_node);
        for (const auto& [name, field] : below) {
            // The map holds this node too when it has a name, and it was reset above.
            if (field != &m_node) ResetFieldValue(*field);
        }
    }

    void EnumFields(IEnumFormFieldCallback* callback, bool terminalOnly) override {
        if (callback) EnumSubtree(m_node, *callback, terminalOnly);
    }

    CPDFDictionary* GetDictionary() override { return &m_node; }

private:
    std::vector<CPDFDictionary*> Widgets() const { return GetControlWidgets(m_node); }

    CPDFDictionary& m_node;
    // GetActions hands out a pointer to this member, valid as long as the interface object itself.
    FieldActions m_actions;
};

}  // namespace

PDFQUORVEL::IFormField& GetFieldInterface(CPDFDictionary& node) {
    return node.GetView<FieldInterface>();
}

// Asks the interface for its node instead of casting to FieldInterface, so it does not depend on
// which class implements it.
CPDFDictionary* FromFieldInterface(PDFQUORVEL::IFormField* field) {
    return field ? field->GetDictionary() : nullptr;
}

}  // namespace PDF
