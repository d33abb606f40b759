/*
 * Reads the form's field tree in two directions. Upwards, AncestorChain follows /Parent to find
 * inherited attributes and full names; downwards, two recursive walks follow /Kids, with a
 * FieldWalk that keeps the entered nodes and the depth for the whole walk. The two can disagree: a
 * kid that names no /Parent is reached from above, yet inherits nothing when asked itself.
 * EnumFormFields reports a node before its kids, while CollectFieldsByName enters it after them.
 */
#include "document/forms/FieldTree.h"

#include <algorithm>
#include <cmath>

#include "base/Limits.h"
#include "document/Document.h"
#include "dom/annotations/Annotation.h"
#include "objects/Objects.h"
#include "platform/Text.h"

namespace PDF {
namespace {

using DOM::Annotations::AnnotationType;
using DOM::Annotations::CPDFAnnotation;

/// The node and its ancestors, nearest first, up to a node met before or the depth limit.
std::vector<const CPDFDictionary*> AncestorChain(const CPDFDictionary* node) {
    // If A and B name each other as /Parent, the chain from A is A, B and ends there. The search
    // through the chain is linear, which the depth limit keeps short.
    std::vector<const CPDFDictionary*> chain;
    while (node && chain.size() < limits::kFieldDepth && std::ranges::find(chain, node) == chain.end()) {
        chain.push_back(node);
        node = node->GetDictionary("Parent");
    }
    return chain;
}

// A nameless level adds no dot: "a" and "b" give "a.b", "a" and an empty partial give "a", and an
// empty prefix with "b" gives "b".
std::wstring JoinName(const std::wstring& prefix, const std::wstring& partial) {
    if (partial.empty()) return prefix;
    if (prefix.empty()) return partial;
    return prefix + L"." + partial;
}

void VisitFormField(CPDFDictionary& field, CPDFDictionary* parent, std::wstring name, IEnumFormFieldCallback& callback,
                    FieldWalk& walk) {
    // Held until the function returns, so that the depth covers the recursion into the kids.
    const FieldWalk::Step step(walk, &field);
    if (!step) return;
    // The name is this call's own copy, so extending it does not change what the siblings get as
    // their prefix.
    name = JoinName(name, GetFieldPartialName(&field));
    // The length is tested first, so the callback never hears of a node whose name is too long. A
    // false answer skips this node's /Kids only; the caller's loop goes on with the next sibling.
    if (!IsWalkedName(name) || !callback.Visit(field, name, parent)) return;
    const CPDFArray* kids = field.GetArray("Kids");
    if (!kids) return;
    for (size_t index = 0; index < kids->GetCount(); ++index) {
        if (CPDFDictionary* kid = kids->GetDictionary(index)) VisitFormField(*kid, &field, name, callback, walk);
    }
}

/// One step of CollectFieldsByName: whether the node or a descendant was entered.
bool CollectFieldsBelow(CPDFDictionary& node, const std::wstring& prefix, FieldMap& target, bool terminalOnly,
                        FieldWalk& walk) {
    const FieldWalk::Step step(walk, &node);
    if (!step) return false;
    const std::wstring partial = GetFieldPartialName(&node);
    const std::wstring name = JoinName(prefix, partial);
    if (!IsWalkedName(name)) return false;
    // Only a node with a partial name of its own can be entered; a nameless one still passes on
    // whether something below it was.
    bool candidate = !partial.empty();
    bool added = false;
    if (const CPDFArray* kids = node.GetArray("Kids")) {
        for (size_t index = 0; index < kids->GetCount(); ++index) {
            CPDFDictionary* kid = kids->GetDictionary(index);
            if (kid && CollectFieldsBelow(*kid, name, target, terminalOnly, walk)) added = true;
        }
    }
    // With terminalOnly, "a" with the kid "b" leaves only "a.b", while "a" with nothing but
    // nameless widgets below it is entered itself.
    if (added && terminalOnly) candidate = false;
    if (!candidate) return added;
    // Overwrites an earlier node of the same name, which makes the last one met win.
    target[name] = &node;
    return true;
}

CPDFArray* GetRootFields(CPDFDocument& document) {
    CPDFDictionary* catalog = document.GetCatalog(false);
    CPDFDictionary* form = catalog ? catalog->GetDictionary("AcroForm") : nullptr;
    return form ? form->GetArray("Fields") : nullptr;
}

}  // namespace

// The order of the tests matters: the depth is checked before the insertion, so a node refused for
// being too deep is not marked and can still be entered by a shorter way.
FieldWalk::Step::Step(FieldWalk& walk, const CPDFDictionary* node)
    : m_walk(walk), m_entered(node && walk.m_depth < limits::kFieldDepth && walk.m_entered.insert(node).second) {
    if (m_entered) ++m_walk.m_depth;
}

// Gives back the depth only if this step took it. The node stays in the set, so it cannot be
// entered again later in the same walk.
FieldWalk::Step::~Step() {
    if (m_entered) --m_walk.m_depth;
}

CPDFObject* GetInheritedFieldValue(const CPDFDictionary* node, std::string_view key) {
    // The nearest value wins even when it has the wrong type; it then hides a usable one further
    // up.
    for (const CPDFDictionary* level : AncestorChain(node)) {
        if (CPDFObject* value = level->Get(key)) return value;
    }
    return nullptr;
}

std::string_view GetFieldType(const CPDFDictionary* node) {
    const auto* type = As<CPDFName>(GetInheritedFieldValue(node, "FT"));
    return type ? std::string_view(type->GetValue()) : std::string_view();
}

uint32_t GetFieldFlags(const CPDFDictionary* node) {
    const auto* flags = As<CPDFNumber>(GetInheritedFieldValue(node, "Ff"));
    if (!flags) return 0;
    const double value = std::trunc(flags->GetValue());
    // Out of the range of 64 bits the low bits say nothing; such a number counts as no flags.
    if (!(std::fabs(value) < 9.2e18)) return 0;
    // Going through 64 bits keeps the low 32 bits of negative and large numbers: -1 gives
    // 0xFFFFFFFF, 4294967298 gives 2, and 2.9 was cut to 2 above.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

CPDFObject* GetFieldValue(const CPDFDictionary* node) {
    return GetInheritedFieldValue(node, "V");
}

CPDFObject* GetFieldDefaultValue(const CPDFDictionary* node) {
    return GetInheritedFieldValue(node, "DV");
}

std::wstring GetValueObjectText(CPDFObject* value) {
    // Unwraps one level only: an array whose first element is itself an array gives an empty text,
    // as does a number.
    if (const auto* array = As<CPDFArray>(value)) value = array->Get(0);
    if (const auto* text = As<CPDFString>(value)) return text->GetText();
    if (auto* stream = As<CPDFStream>(value)) return stream->GetText();
    if (const auto* name = As<CPDFName>(value)) return Win::FromAnsi(name->GetValue());
    return {};
}

std::wstring GetFieldValueText(const CPDFDictionary* node) {
    return GetValueObjectText(GetFieldValue(node));
}

std::wstring GetFieldDefaultValueText(const CPDFDictionary* node) {
    return GetValueObjectText(GetFieldDefaultValue(node));
}

std::wstring GetFieldPartialName(const CPDFDictionary* node) {
    const CPDFString* name = node ? node->GetString("T") : nullptr;
    return name ? name->GetText() : std::wstring();
}

std::wstring GetFieldMappingName(const CPDFDictionary* node) {
    const CPDFString* name = node ? node->GetString("TM") : nullptr;
    return name ? name->GetText() : std::wstring();
}

std::wstring GetFieldFullName(const CPDFDictionary* node) {
    const std::vector<const CPDFDictionary*> chain = AncestorChain(node);
    std::wstring name;
    // The length is tested before each level is added, so a name that is too long ends with the
    // partial name that took it over the limit. It still fails IsWalkedName, by which callers can
    // tell.
    for (auto level = chain.rbegin(); level != chain.rend() && IsWalkedName(name); ++level)
        name = JoinName(name, GetFieldPartialName(*level));
    return name;
}

bool IsWalkedName(const std::wstring& fullName) {
    // A name of exactly the limit still passes; the dots count too.
    return fullName.size() <= limits::kFieldNameLength;
}

// Does not check that the parent lists the node in its /Kids; a caller that depends on this must
// look.
CPDFDictionary* GetFieldParent(const CPDFDictionary* node) {
    return node ? node->GetDictionary("Parent") : nullptr;
}

bool IsWidget(const CPDFObject* object) {
    const auto* annotation = As<CPDFDictionary>(const_cast<CPDFObject*>(object));
    // The class code must be tested before the cast, which is unchecked.
    return annotation && annotation->GetClassCode() == ClassCode::Annotation &&
           static_cast<const CPDFAnnotation*>(annotation)->IsType(AnnotationType::Widget);
}

bool IsPushButton(const CPDFDictionary* field) {
    // Type and flags are both inherited, so a widget without its own /FT answers as the field it
    // names as /Parent.
    return GetFieldType(field) == "Btn" && (GetFieldFlags(field) & PDFQUORVEL::kFieldPushbutton) != 0;
}

bool IsToggle(const CPDFDictionary* field) {
    return GetFieldType(field) == "Btn" && (GetFieldFlags(field) & PDFQUORVEL::kFieldPushbutton) == 0;
}

std::vector<CPDFDictionary*> GetFieldWidgets(const CPDFDictionary* node) {
    std::vector<CPDFDictionary*> widgets;
    if (!node) return widgets;
    if (IsWidget(node)) widgets.push_back(const_cast<CPDFDictionary*>(node));
    if (const CPDFArray* kids = node->GetArray("Kids")) {
        for (size_t index = 0; index < kids->GetCount(); ++index) {
            CPDFDictionary* kid = kids->GetDictionary(index);
            // A node that lists itself among its /Kids is not added a second time. Deeper levels
            // are not searched.
            if (IsWidget(kid) && kid != node) widgets.push_back(kid);
        }
    }
    return widgets;
}

// Builds the whole list for each call, as do the two functions below.
size_t GetFieldWidgetCount(const CPDFDictionary* node) {
    return GetFieldWidgets(node).size();
}

CPDFDictionary* GetFieldWidget(const CPDFDictionary* node, size_t index) {
    const std::vector<CPDFDictionary*> widgets = GetFieldWidgets(node);
    return index < widgets.size() ? widgets[index] : nullptr;
}

size_t GetFieldWidgetIndex(const CPDFDictionary* node, const CPDFDictionary* widget) {
    if (!node || !widget) return 0;
    const std::vector<CPDFDictionary*> widgets = GetFieldWidgets(node);
    const auto found = std::ranges::find(widgets, widget);
    // 0 is also the index of the first widget, so the result does not tell whether the widget was
    // found.
    return found == widgets.end() ? 0 : static_cast<size_t>(found - widgets.begin());
}

// The start itself is not visited and its partial name is not part of the names, unlike in
// CollectFieldsByName.
void EnumFormFields(CPDFDocument& document, CPDFDictionary* start, IEnumFormFieldCallback& callback) {
    const CPDFArray* fields = start ? start->GetArray("Kids") : GetRootFields(document);
    if (!fields) return;
    // One walk for all the roots, so a node that two of them list is visited under the first only.
    FieldWalk walk;
    // Keeps a link back to the start from being visited as its own descendant. A null start does
    // no harm, since a step refuses null nodes anyway.
    walk.Exclude(start);
    for (size_t index = 0; index < fields->GetCount(); ++index) {
        if (CPDFDictionary* field = fields->GetDictionary(index))
            VisitFormField(*field, nullptr, std::wstring(), callback, walk);
    }
}

void CollectFieldsByName(CPDFDocument& document, FieldMap& target, bool terminalOnly, CPDFDictionary* start) {
    // Done before anything can return, so a document without a form gives an empty map and not the
    // caller's old entries.
    target.clear();
    const CPDFArray* fields = start ? start->GetArray("Kids") : GetRootFields(document);
    FieldWalk walk;
    if (start) {
        // The start's own name leads the names of the subtree.
        CollectFieldsBelow(*start, std::wstring(), target, terminalOnly, walk);
        return;
    }
    if (!fields) return;
    for (size_t index = 0; index < fields->GetCount(); ++index) {
        if (CPDFDictionary* field = fields->GetDictionary(index))
            CollectFieldsBelow(*field, std::wstring(), target, terminalOnly, walk);
    }
}

size_t GetFieldChildCount(CPDFDocument& document, const CPDFDictionary* node) {
    const CPDFArray* kids = node ? node->GetArray("Kids") : GetRootFields(document);
    return kids ? kids->GetCount() : 0;
}

CPDFDictionary* GetFieldChild(CPDFDocument& document, const CPDFDictionary* node, size_t index) {
    const CPDFArray* kids = node ? node->GetArray("Kids") : GetRootFields(document);
    CPDFDictionary* child = kids ? kids->GetDictionary(index) : nullptr;
    // Such a kid is still counted by GetFieldChildCount, so a loop over the indexes must expect
    // null in between. Root fields are exempt, as they have no parent to name.
    if (node && child && !GetFieldParent(child)) return nullptr;
    return child;
}

bool GetNeedAppearances(CPDFDocument& document) {
    CPDFDictionary* catalog = document.GetCatalog(false);
    const CPDFDictionary* form = catalog ? catalog->GetDictionary("AcroForm") : nullptr;
    return form && form->GetBooleanOr("NeedAppearances");
}

void SetNeedAppearances(CPDFDocument& document, bool need) {
    CPDFDictionary* catalog = document.GetCatalog(true);
    CPDFDictionary* form = catalog->GetDictionary("AcroForm");
    // Also taken when /AcroForm is there but is no dictionary; the new form then replaces it.
    if (!form) {
        form = document.New<CPDFDictionary>();
        catalog->SetReference("AcroForm", form);
    }
    form->SetBoolean("NeedAppearances", need);
}

}  // namespace PDF
