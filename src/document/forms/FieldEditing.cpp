/*
 * Edits the tree of form fields below /AcroForm: places fields by full name, takes them out,
 * splits a field from its widget, merges two forms and picks the fields that an action or export
 * concerns. A free name gets the field hung below its parents, made where missing, while under a
 * taken name a button can still join the group there. All of it shares the document's field index:
 * single edits report to it once the tree is changed or just before a removal, while merges and
 * joined widgets mark it stale. Selections walk the tree afresh and collect named nodes before
 * filtering them. Loose widgets of a page become root fields after a check against one snapshot of
 * the tree.
 */
#include "document/forms/FieldEditing.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Limits.h"
#include "document/Document.h"
#include "document/xref/XRefTable.h"
#include "dom/annotations/Annotation.h"
#include "dom/annotations/DefaultAppearance.h"
#include "dom/controls/Signature.h"
#include "objects/Objects.h"
#include "pages/Page.h"

namespace PDF {
namespace {

// With `create`, each missing level down to /Fields is made; without it, a missing level gives
// null and no entry is added here, so a removal or a lookup does not leave an empty form behind.
CPDFArray* GetFormFields(CPDFDocument& document, bool create) {
    CPDFDictionary* catalog = document.GetCatalog(create);
    if (!catalog) return nullptr;
    CPDFDictionary* form = catalog->GetDictionary("AcroForm");
    if (!form && create) {
        form = document.New<CPDFDictionary>();
        catalog->SetReference("AcroForm", form);
    }
    if (!form) return nullptr;
    return create ? form->GetOrCreateArray("Fields") : form->GetArray("Fields");
}

// Only looks the form up. Reading or setting the calculation order of a document without /AcroForm
// therefore does not add one.
CPDFDictionary* GetAcroForm(CPDFDocument& document) {
    CPDFDictionary* catalog = document.GetCatalog(false);
    return catalog ? catalog->GetDictionary("AcroForm") : nullptr;
}

// Push buttons, check boxes and radio buttons all have the type /Btn; only the kind bits of /Ff
// tell them apart, and they are not looked at here.
bool IsButtonField(const CPDFDictionary& field) {
    return GetFieldType(&field) == "Btn";
}

// Writes both directions of the link, which must agree. It does not take the kid out of a list
// that held it before; that is up to the caller.
void Adopt(CPDFDictionary& parent, CPDFDictionary& kid) {
    parent.GetOrCreateArray("Kids")->AddReference(&kid);
    kid.SetReference("Parent", &parent);
}

/// Whether a kid of the field is a field of its own rather than one of its widgets.
bool HasFieldKids(const CPDFDictionary& field) {
    // A name decides: a nameless widget is just one appearance of this field, while a widget with
    // a name is a field merged with its widget and counts as a field kid.
    const CPDFArray* kids = field.GetArray("Kids");
    for (size_t index = 0; kids && index < kids->GetCount(); ++index) {
        const CPDFDictionary* kid = kids->GetDictionary(index);
        if (kid && (!IsWidget(kid) || !GetFieldPartialName(kid).empty())) return true;
    }
    return false;
}

/// A new dictionary, with neither name nor parent, is taken to be in no container yet: looking for it in /Fields
/// each time would make building a form quadratic.
void DetachIfPlaced(CPDFDocument& document, CPDFDictionary& field) {
    // A root field has a name but no /Parent, and a nameless kid has a /Parent but no name, so
    // either key is enough to call for the search.
    if (field.HasKey("Parent") || field.HasKey("T")) RemoveField(document, &field);
}

// Turns `existing` into a group and hangs the widgets of `field` below it. AddField has checked
// that both are button fields with widgets.
void JoinButtonField(CPDFDocument& document, CPDFDictionary& existing, CPDFDictionary& field) {
    // If `existing` is its own widget, the split makes it the first kid of a new field. From here
    // on the group is the field, and `existing` may be no more than a widget.
    CPDFDictionary* group = UnmergeField(document, existing);
    group->GetOrCreateArray("Kids");
    // Values and widgets are both appended. If the group has two widgets and two values and the
    // field brings one of each, the new widget and its value both stand third.
    if (const CPDFArray* options = field.GetArray("Opt")) {
        CPDFArray* target = group->GetOrCreateArray("Opt");
        for (CPDFObject* option : *options)
            target->Add(option);
    }
    if (IsWidget(&field)) {
        // Detaching comes first because it finds the old /Kids through /Parent, which Adopt
        // overwrites.
        DetachIfPlaced(document, field);
        Adopt(*group, field);
    } else if (const CPDFArray* kids = field.GetArray("Kids")) {
        for (size_t index = 0; index < kids->GetCount(); ++index) {
            if (CPDFDictionary* kid = kids->GetDictionary(index)) Adopt(*group, *kid);
        }
        RemoveField(document, &field);
    } else {
        RemoveField(document, &field);
    }
    // Reported last, when every widget already hangs from the group.
    GetFieldIndex(document).OnFieldPlaced(GetFieldFullName(group), *group, true);
}

/// The field entries of a merged field and the test that a value must pass to move.
enum class Moves { Name, String, Number, Any, AnyByReference, Array, DictionaryByReference };
struct FieldEntry {
    std::string_view key;
    Moves moves;
};
// Keys that are not listed, such as /Rect or /AP, stay on the widget. /Parent and /Kids are
// handled by SplitMergedField itself, and /AA is divided by trigger.
constexpr std::array<FieldEntry, 17> kFieldEntries = {{
    {"FT", Moves::Name},
    {"T", Moves::String},
    {"TU", Moves::String},
    {"TM", Moves::String},
    {"Ff", Moves::Number},
    {"V", Moves::Any},
    {"DV", Moves::Any},
    {"DA", Moves::String},
    {"Q", Moves::Number},
    {"DS", Moves::String},
    {"RV", Moves::AnyByReference},
    {"Opt", Moves::Array},
    {"MaxLen", Moves::Number},
    {"TI", Moves::Number},
    {"I", Moves::Array},
    {"Lock", Moves::DictionaryByReference},
    {"SV", Moves::DictionaryByReference},
}};
/// The triggers of /AA that belong to the field rather than to its widget.
constexpr std::array<std::string_view, 4> kFieldTriggers = {"K", "F", "V", "C"};

// The key leaves `from` whether or not its value passes the test. A /Q that holds a string, for
// example, is not copied to the field and is gone from the widget too.
void MoveEntry(CPDFDictionary& from, CPDFDictionary& to, const FieldEntry& entry) {
    CPDFObject* value = from.Get(entry.key);
    if (value) {
        switch (entry.moves) {
            case Moves::Name:
                if (As<CPDFName>(value)) to.SetKey(entry.key, value);
                break;
            case Moves::String:
                if (As<CPDFString>(value)) to.SetKey(entry.key, value);
                break;
            case Moves::Number:
                if (As<CPDFNumber>(value)) to.SetKey(entry.key, value);
                break;
            case Moves::Array:
                if (As<CPDFArray>(value)) to.SetKey(entry.key, value);
                break;
            case Moves::Any:
                // A PDF stream has to be an indirect object, so a stream as /V or /DV is linked by
                // reference instead of being placed in the dictionary.
                if (As<CPDFStream>(value))
                    to.SetReference(entry.key, value);
                else
                    to.SetKey(entry.key, value);
                break;
            case Moves::AnyByReference: to.SetReference(entry.key, value); break;
            case Moves::DictionaryByReference:
                if (As<CPDFDictionary>(value)) to.SetReference(entry.key, value);
                break;
        }
    }
    from.RemoveKey(entry.key);
}

// Divides /AA between the two: the four field triggers go to the field, and others, such as those
// for the mouse, stay with the widget.
void MoveFieldTriggers(CPDFDocument& document, CPDFDictionary& widget, CPDFDictionary& field) {
    CPDFDictionary* additional = widget.GetDictionary("AA");
    if (!additional) return;
    CPDFDictionary* moved = nullptr;
    for (std::string_view key : kFieldTriggers) {
        // The raw entry is what moves, so an action held by reference stays a reference; the test
        // looks at what it resolves to.
        CPDFObject* action = additional->GetRaw(key);
        if (!As<CPDFDictionary>(CPDFObject::Resolve(action))) continue;
        // Made at the first usable action, so a widget without field triggers does not give its
        // field an empty /AA.
        if (!moved) {
            moved = document.New<CPDFDictionary>();
            field.SetKey("AA", moved);
        }
        moved->SetKey(key, action);
    }
    // Clears all four keys, including those whose value was no dictionary and was not moved.
    for (std::string_view key : kFieldTriggers)
        additional->RemoveKey(key);
}

/// Partial names of one form, so that matching the kids of a field takes one look each.
std::unordered_map<std::wstring, CPDFDictionary*> FirstByPartialName(const CPDFArray& kids) {
    // emplace keeps the first entry of a key: of kids named a, b and a, the second a is not found
    // through the map. Nameless kids share the empty key.
    std::unordered_map<std::wstring, CPDFDictionary*> first;
    for (size_t index = 0; index < kids.GetCount(); ++index) {
        if (CPDFDictionary* kid = kids.GetDictionary(index)) first.emplace(GetFieldPartialName(kid), kid);
    }
    return first;
}

// Declared ahead because it and MergeFieldList call each other, one level of the tree deeper each
// time.
void MergeKids(CPDFDocument& document, CPDFDictionary& target, CPDFDictionary& source, FieldWalk& walk);

/// Merges each field of `from` into the field of `into` that has its partial name, or appends it to `into` with
/// `parent` as its /Parent (none for root fields).
void MergeFieldList(CPDFDocument& document, CPDFArray& into, const CPDFArray& from, CPDFDictionary* parent,
                    FieldWalk& walk) {
    std::unordered_map<std::wstring, CPDFDictionary*> existing = FirstByPartialName(into);
    for (size_t index = 0; index < from.GetCount(); ++index) {
        CPDFDictionary* field = from.GetDictionary(index);
        if (!field) continue;
        const std::wstring name = GetFieldPartialName(field);
        const auto match = existing.find(name);
        // Widgets have no name of their own; each one stays a widget of the merged field rather than being taken
        // for the target's widget, which would leave it on its page without a field.
        if (match != existing.end() && !(name.empty() && IsWidget(field))) {
            // Only the kids are carried over. The target's own entries stand, so the value and
            // flags of the source field are not copied.
            MergeKids(document, *match->second, *field, walk);
            continue;
        }
        into.AddReference(field);
        if (parent) field->SetReference("Parent", parent);
        // Lets later fields of `from` match this one: if `from` lists x twice and `into` has none,
        // the first x is appended and the second is merged into it.
        existing.emplace(name, field);
    }
}

void MergeKids(CPDFDocument& document, CPDFDictionary& target, CPDFDictionary& source, FieldWalk& walk) {
    const FieldWalk::Step step(walk, &source);
    // A field must not be merged with itself: its nameless widgets would be appended to the very
    // array being read, whose count is asked anew on each turn, so the loop might not end.
    if (!step || &target == &source) return;
    if (const CPDFArray* kids = source.GetArray("Kids"))
        MergeFieldList(document, *target.GetOrCreateArray("Kids"), *kids, &target, walk);
}

// The categories that map names to resources. /ProcSet is an array without names and so cannot be
// merged by name.
constexpr std::array<std::string_view, 7> kResourceCategories = {"Font",       "XObject",   "Pattern",   "Shading",
                                                                 "ColorSpace", "ExtGState", "Properties"};

void MergeDefaultResources(CPDFDictionary& target, CPDFDictionary& source) {
    CPDFDictionary* targetResources = target.GetDictionary("DR");
    const CPDFDictionary* sourceResources = source.GetDictionary("DR");
    if (!targetResources || !sourceResources) return;
    for (std::string_view category : kResourceCategories) {
        CPDFDictionary* into = targetResources->GetDictionary(category);
        const CPDFDictionary* from = sourceResources->GetDictionary(category);
        // Both forms can refer to one and the same dictionary, which then has nothing to gain and
        // is not merged into itself.
        if (into && from && into != from) into->MergeMissing(*from);
    }
}

/// Every named node by full name, the last one met winning a name, and the names in the order first met, so that a
/// selection follows the tree without sorting the names.
class NamedFields final : public IEnumFormFieldCallback {
public:
    bool Visit(CPDFDictionary& field, const std::wstring& name, CPDFDictionary*) override {
        // A nameless node, such as a widget below its field, adds no part to the full name.
        // Recording it could put the widget in the field's place under that name.
        if (GetFieldPartialName(&field).empty()) return true;
        const auto [entry, added] = m_byName.insert_or_assign(name, &field);
        if (added) m_order.push_back(&entry->first);
        return true;
    }

    CPDFDictionary* Find(const std::wstring& name) const {
        const auto found = m_byName.find(name);
        return found == m_byName.end() ? nullptr : found->second;
    }

    // Nothing is ever erased from the map, so each name in m_order is found.
    std::vector<CPDFDictionary*> InTreeOrder() const {
        std::vector<CPDFDictionary*> fields;
        fields.reserve(m_order.size());
        for (const std::wstring* name : m_order)
            fields.push_back(m_byName.at(*name));
        return fields;
    }

private:
    // m_order points into this map. A copied object would point into the map of the one it was
    // copied from, so pass it by reference.
    std::unordered_map<std::wstring, CPDFDictionary*> m_byName;
    /// Keys of m_byName, whose nodes keep their place while the map grows.
    std::vector<const std::wstring*> m_order;
};

// `all` overrides both tests. Otherwise the no-export flag comes first, so a field that has it is
// left out even when fields without a value are wanted.
bool FieldPasses(const CPDFDictionary* field, uint32_t flags, bool all) {
    if (all) return true;
    if (GetFieldFlags(field) & PDFQUORVEL::kFieldNoExport) return false;
    // Only the presence of a value counts here, not what it holds.
    return (flags & PDFQUORVEL::kExportNoValueFields) != 0 || GetFieldValue(field) != nullptr;
}

/// The listed fields that pass, or with kExportExclude every named field that passes but those listed; push buttons
/// are not left out in either case.
FieldSelection SelectListed(const NamedFields& named, const std::vector<CPDFDictionary*>& listed, uint32_t flags,
                            bool all) {
    FieldSelection selection;
    // With named fields a, b and c that all pass and b listed, the selection is a and c, in tree
    // order.
    if (flags & PDFQUORVEL::kExportExclude) {
        for (CPDFDictionary* field : named.InTreeOrder()) {
            if (FieldPasses(field, flags, all)) selection.Add(field);
        }
        for (const CPDFDictionary* field : listed)
            selection.Remove(field);
        return selection;
    }
    // Here the fields are added in the order of the list, not of the tree.
    for (CPDFDictionary* field : listed) {
        if (FieldPasses(field, flags, all)) selection.Add(field);
    }
    return selection;
}

/// Every node that a walk of the form's tree reaches.
class FormNodes final : public IEnumFormFieldCallback {
public:
    bool Visit(CPDFDictionary& field, const std::wstring&, CPDFDictionary*) override {
        // Unlike NamedFields, this keeps nameless nodes and each of several nodes that share a
        // name, since membership is asked by dictionary.
        nodes.insert(&field);
        return true;
    }

    std::unordered_set<const CPDFDictionary*> nodes;
};

// Tells only that a widget is a candidate. One that takes its type from the field above has no /FT
// here and is passed over without a search; IsInForm decides about the others.
bool IsLooseWidget(const CPDFDictionary& annotation) {
    return annotation.GetNameOr("Subtype") == "Widget" && As<CPDFName>(annotation.Get("FT"));
}

/// Whether the widget, or a field above it, is in the form's tree, or a field's /Kids list it.
bool IsInForm(const FormNodes& form, FieldIndex& index, const CPDFDictionary& widget) {
    const CPDFDictionary* node = &widget;
    // The depth limit also ends the climb when /Parent entries form a loop.
    for (size_t depth = 0; node && depth < limits::kFieldDepth; ++depth) {
        if (form.nodes.contains(node)) return true;
        node = GetFieldParent(node);
    }
    // Covers a widget that a field lists in /Kids although its own /Parent does not lead to the
    // form.
    return index.FindWidgetListing(&widget) != nullptr;
}

}  // namespace

CPDFDictionary* GetOrCreateField(CPDFDocument& document, const std::wstring& fullName) {
    if (CPDFDictionary* found = GetFieldIndex(document).FindByName(fullName)) return found;
    // The new dictionary has neither /T nor /Parent, so AddField places it without searching for
    // an old place. It has no type until the caller sets one.
    auto* field = document.New<CPDFDictionary>();
    AddField(document, fullName, *field);
    return field;
}

void AddField(CPDFDocument& document, const std::wstring& fullName, CPDFDictionary& field) {
    FieldIndex& index = GetFieldIndex(document);
    CPDFDictionary* existing = index.FindByName(fullName);
    if (!existing) {
        // The old place has to be left first: placing writes a new /T and can replace the /Parent
        // through which the old /Kids is found.
        DetachIfPlaced(document, field);
        PlaceFieldByName(document, fullName, field);
        index.OnFieldPlaced(fullName, field, true);
        return;
    }
    // Adding a field under the name it already has ends here, so a repeated call changes nothing.
    if (existing == &field || !HasFieldWidgets(*existing) || !HasFieldWidgets(field)) return;
    if (!IsButtonField(*existing) || !IsButtonField(field)) return;
    JoinButtonField(document, *existing, field);
}

void PlaceFieldByName(CPDFDocument& document, const std::wstring& fullName, CPDFDictionary& field) {
    // For a.b.c the partial name is c and the parent name a.b. If a.b is missing, the recursion
    // places b below a, and a in /Fields if that is missing too.
    const size_t dot = fullName.rfind(L'.');
    const std::wstring partial = dot == std::wstring::npos ? fullName : fullName.substr(dot + 1);
    const std::wstring parentName = dot == std::wstring::npos ? std::wstring() : fullName.substr(0, dot);
    field.SetText("T", partial);

    CPDFDictionary* parent = nullptr;
    if (!parentName.empty()) {
        FieldIndex& index = GetFieldIndex(document);
        parent = index.FindByName(parentName);
        // If a is a field with widgets and a.b is placed, a second field named a is made to hold
        // b, so that no field has both widgets and fields as kids.
        if (!parent || !GetFieldWidgets(parent).empty()) {
            parent = document.New<CPDFDictionary>();
            PlaceFieldByName(document, parentName, *parent);
            // The recursion has already reported the ancestors above, so the index learns of new
            // parents from the outermost inwards.
            index.OnFieldPlaced(parentName, *parent, false);
        }
    }
    if (parent) {
        Adopt(*parent, field);
    } else {
        GetFormFields(document, true)->AddReference(&field);
    }
}

void RemoveField(CPDFDocument& document, CPDFDictionary* field) {
    if (!field) return;
    FieldIndex& index = GetFieldIndex(document);
    // Told while the field still hangs in the tree. /Parent and /T stay on the dictionary after
    // the removal.
    index.OnFieldRemoved(*field);
    // The fields below leave the tree with it; the index finds them again only if it is built anew.
    if (HasFieldKids(*field)) index.MarkStale();
    if (CPDFDictionary* parent = GetFieldParent(field)) {
        if (CPDFArray* kids = parent->GetArray("Kids")) kids->Remove(field);
    }
    // Searched even when there is a parent, so a field listed in both places leaves both.
    if (CPDFArray* fields = GetFormFields(document, false)) fields->Remove(field);
}

CPDFDictionary* SplitMergedField(CPDFDocument& document, CPDFDictionary& widget) {
    auto* field = document.New<CPDFDictionary>();
    for (const FieldEntry& entry : kFieldEntries)
        MoveEntry(widget, *field, entry);
    MoveFieldTriggers(document, widget, *field);

    // Read before /Parent is pointed at the new field below, since the new field takes over this
    // parent.
    CPDFDictionary* parent = GetFieldParent(&widget);
    widget.RemoveKey("Kids");
    widget.SetReference("Parent", field);
    field->SetNewArray("Kids")->AddReference(&widget);

    CPDFArray* container = nullptr;
    if (parent) {
        field->SetReference("Parent", parent);
        container = parent->GetArray("Kids");
    } else {
        // Nothing is created here: a widget that is in no list leaves the new field in none.
        container = GetFormFields(document, false);
    }
    if (container) {
        // Keeps the order of the siblings: in [a, w, c] the field goes in at 1, giving [a, field,
        // w, c], and removing the widget leaves [a, field, c]. If the widget is not listed, the
        // field goes to the end.
        const auto place = container->IndexOf(&widget);
        auto* reference = document.New<CPDFIndirect>(field);
        container->Insert(place ? *place : container->GetCount(), reference);
        container->Remove(&widget);
    }
    GetFieldIndex(document).OnFieldReplaced(widget, *field);
    return field;
}

// After a split the argument is only a widget, so callers must go on with the returned dictionary.
CPDFDictionary* UnmergeField(CPDFDocument& document, CPDFDictionary& field) {
    return IsWidget(&field) ? SplitMergedField(document, field) : &field;
}

bool HasFieldWidgets(const CPDFDictionary& field) {
    return !GetFieldWidgets(&field).empty();
}

int32_t GetCalculationOrder(CPDFDocument& document, const CPDFDictionary& field) {
    const CPDFDictionary* form = GetAcroForm(document);
    const CPDFArray* order = form ? form->GetArray("CO") : nullptr;
    // Places count from 0. A missing form or /CO gives the same answer as a field that is not
    // listed.
    const auto place = order ? order->IndexOf(&field) : std::nullopt;
    return place ? static_cast<int32_t>(*place) : -1;
}

void SetCalculationOrder(CPDFDocument& document, int32_t index, CPDFDictionary& field) {
    CPDFDictionary* form = GetAcroForm(document);
    if (!form) return;
    CPDFArray* order = form->GetArray("CO");
    // The field is taken out before the index is applied, so the index counts places in the list
    // without it. Moving a to 2 in [a, b, c] first leaves [b, c] and then gives [b, c, a].
    if (order)
        order->Remove(&field);
    else
        order = form->SetNewArray("CO");
    // A negative index means the end, as does one past it: with two entries left, both -1 and 9
    // insert at 2.
    const size_t at = index < 0 ? order->GetCount() : std::min<size_t>(static_cast<size_t>(index), order->GetCount());
    order->Insert(at, document.New<CPDFIndirect>(&field));
}

void MergeAcroForm(CPDFDocument& document, CPDFDictionary& target, CPDFDictionary& source) {
    const CPDFArray* sourceFields = source.GetArray("Fields");
    if (!sourceFields) return;
    CPDFArray* targetFields = target.GetArray("Fields");
    if (!targetFields) targetFields = target.SetNewArray("Fields");
    // One walk serves the whole merge, so its limits apply across all root fields together.
    FieldWalk walk;
    MergeFieldList(document, *targetFields, *sourceFields, nullptr, walk);
    MergeDefaultResources(target, source);
    // The merge does not report the fields it moves one by one, so the index has to be built anew.
    GetFieldIndex(document).MarkStale();
}

void MergeFieldKids(CPDFDocument& document, CPDFDictionary& target, CPDFDictionary& source) {
    FieldWalk walk;
    // Only the kids move; the source field stays wherever it is listed, and its other entries are
    // not carried over.
    MergeKids(document, target, source, walk);
    GetFieldIndex(document).MarkStale();
}

FieldSelection SelectFormFields(CPDFDocument& document, const CPDFArray* fields, uint32_t flags, bool all) {
    NamedFields named;
    // Needed even with a list, because names in the list are looked up among these nodes.
    EnumFormFields(document, nullptr, named);
    // Without a list there is nothing to exclude, so kExportExclude has no effect here. Push
    // buttons are dropped even when `all` is set.
    if (!fields) {
        FieldSelection selection;
        for (CPDFDictionary* field : named.InTreeOrder()) {
            if (!IsPushButton(field) && FieldPasses(field, flags, all)) selection.Add(field);
        }
        return selection;
    }
    std::vector<CPDFDictionary*> listed;
    for (size_t index = 0; index < fields->GetCount(); ++index) {
        CPDFObject* element = fields->Get(index);
        CPDFDictionary* field = As<CPDFDictionary>(element);
        // A name that the form does not have, or an element that is neither string nor dictionary,
        // gives null and is skipped. A dictionary is taken as it is, without a look into the tree.
        if (const auto* name = As<CPDFString>(element)) field = named.Find(name->GetText());
        if (field) listed.push_back(field);
    }
    return SelectListed(named, listed, flags, all);
}

FieldSelection SelectExportedFields(CPDFDocument& document, const FieldSelection& listed, uint32_t flags) {
    // Without the exclude flag the host's choice stands, and neither the no-export flag nor a
    // missing value drops a field from it.
    if (!(flags & PDFQUORVEL::kExportExclude)) return listed;
    NamedFields named;
    EnumFormFields(document, nullptr, named);
    return SelectListed(named, listed.Fields(), flags, false);
}

namespace {

/// The widgets of the page that joined the form.
std::vector<CPDFDictionary*> JoinLooseWidgetsOf(CPDFDocument& document, const CPDFPage& page,
                                                std::optional<FormNodes>& form) {
    std::vector<CPDFDictionary*> joined;
    FieldIndex& index = GetFieldIndex(document);
    const CPDFArray* annotations = page.GetArray("Annots");
    for (size_t at = 0; annotations && at < annotations->GetCount(); ++at) {
        CPDFDictionary* widget = annotations->GetDictionary(at);
        if (!widget || !IsLooseWidget(*widget)) continue;
        // The tree is walked only when the first candidate turns up, and the caller's snapshot
        // then serves the later pages too.
        if (!form) {
            form.emplace();
            EnumFormFields(document, nullptr, *form);
        }
        if (IsInForm(*form, index, *widget)) continue;
        GetFormFields(document, true)->AddReference(widget);
        // The climb through /Parent did not reach the form, and a root field has no parent. If it
        // were kept, it would tie the widget to a field outside the tree.
        widget->RemoveKey("Parent");
        // Keeps the snapshot in step, so a widget listed twice, or a later one below this one,
        // counts as in the form.
        form->nodes.insert(widget);
        index.MarkStale();
        joined.push_back(widget);
    }
    return joined;
}

}  // namespace

void JoinLooseWidgets(CPDFDocument& document) {
    std::optional<FormNodes> form;
    for (size_t pageIndex = 0; pageIndex < document.GetPageCount(); ++pageIndex) {
        CPDFPage* page = document.GetPageAt(pageIndex);
        if (page && page->TakeControlsStale()) JoinLooseWidgetsOf(document, *page, form);
    }
}

void UpdateFormControls(CPDFPage& page) {
    // Leaves at once when the page is up to date, which keeps repeated calls cheap.
    if (!page.TakeControlsStale()) return;
    CPDFDocument& document = page.CPDFObject::GetDocument();
    std::optional<FormNodes> form;
    for (CPDFDictionary* widget : JoinLooseWidgetsOf(document, page, form)) {
        auto* annotation = As<DOM::Annotations::CPDFAnnotation>(widget);
        // A control made before keeps its state: the host may have made its signature ready for the next save.
        if (!annotation || DOM::Controls::HasControl(*annotation)) continue;
        auto* signature = dynamic_cast<DOM::Controls::CPDFSignature*>(DOM::Controls::ControlOf(*annotation));
        // Without a cross-reference table there is no source to check the signature against, so it
        // is left unverified.
        if (signature && document.GetXRefTable()) signature->Verify(document.GetXRefTable()->GetSource());
    }
}

}  // namespace PDF
