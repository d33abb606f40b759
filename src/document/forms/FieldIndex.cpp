/*
 * Answers lookups of a form's fields by full name, by position and by widget out of hash maps that
 * two walks of the field tree fill. The first lookup that needs the maps builds them; after that
 * the On... functions patch them edit by edit, and do nothing while no build stands, since the
 * next build reads the edited tree anyway. The maps hold plain pointers into the tree, so lookups
 * by name and by listing check a hit against the tree and rebuild when it no longer fits.
 * Selections of fields are kept here too, apart from the index.
 */
#include "document/forms/FieldIndex.h"

#include <algorithm>

#include "base/Limits.h"
#include "document/Document.h"
#include "objects/Objects.h"

namespace PDF {
namespace {

/// Finds the nodes of one full name, the last one met winning, without descending below a match.
class FieldByNameCallback final : public IEnumFormFieldCallback {
public:
    // Keeps a reference, so the caller's string must outlive the callback.
    explicit FieldByNameCallback(const std::wstring& name) : m_name(name) {}

    bool Visit(CPDFDictionary& field, const std::wstring& name, CPDFDictionary*) override {
        if (name != m_name) return true;
        m_found = &field;
        // False only keeps the walk out of this node's /Kids; its siblings are still visited, so a
        // later match can replace this one.
        return false;
    }
    CPDFDictionary* GetFound() const { return m_found; }

private:
    const std::wstring& m_name;
    CPDFDictionary* m_found = nullptr;
};

/// Records, for every widget, the nearest named node above or at it along the walk.
class WidgetOwnerCallback final : public IEnumFormFieldCallback {
public:
    WidgetOwnerCallback(std::unordered_map<std::wstring, CPDFDictionary*>& named,
                        std::unordered_map<const CPDFDictionary*, CPDFDictionary*>& widgets,
                        std::unordered_map<const CPDFDictionary*, CPDFDictionary*>& listings)
        : m_named(named), m_widgets(widgets), m_listings(listings) {}

    // Relies on EnumFormFields visiting a node before its /Kids, so that the parent's owner is
    // already there to inherit. If field "a" lists a nameless node n and n lists a nameless widget
    // w, both get the owner a, while the listing of w is n.
    bool Visit(CPDFDictionary& field, const std::wstring& name, CPDFDictionary* parent) override {
        CPDFDictionary* owner = &field;
        if (GetFieldPartialName(&field).empty()) {
            // A root's parent is null and never a key here, so a nameless root has no owner and
            // its nameless kids inherit that null.
            const auto inherited = m_owners.find(parent);
            owner = inherited == m_owners.end() ? nullptr : inherited->second;
        } else {
            m_named[name] = &field;
        }
        m_owners[&field] = owner;
        if (IsWidget(&field)) {
            if (owner) m_widgets[&field] = owner;
            if (parent) m_listings[&field] = parent;
        }
        return true;
    }

private:
    std::unordered_map<std::wstring, CPDFDictionary*>& m_named;
    std::unordered_map<const CPDFDictionary*, CPDFDictionary*>& m_widgets;
    std::unordered_map<const CPDFDictionary*, CPDFDictionary*>& m_listings;
    std::unordered_map<const CPDFDictionary*, CPDFDictionary*> m_owners;
};

}  // namespace

FieldIndex& GetFieldIndex(CPDFDocument& document) {
    return document.GetState<FieldIndex>();
}

CPDFDictionary& GetTerminalField(CPDFDictionary& widget) {
    if (!GetFieldPartialName(&widget).empty()) return widget;
    CPDFDictionary* parent = GetFieldParent(&widget);
    const CPDFArray* kids = parent ? parent->GetArray("Kids") : nullptr;
    // A /Parent link alone does not settle it: the parent counts only when its /Kids list the
    // widget, else the index looks for a node that does.
    if (kids && kids->IndexOf(&widget)) return *parent;
    if (CPDFDictionary* listing = GetFieldIndex(widget.GetDocument()).FindWidgetListing(&widget)) return *listing;
    return widget;
}

// Walks the tree twice: whether a field is terminal is known only after its kids, while a widget's
// owner must be known before them. Everything is emptied first, because a lookup that meets a
// stale entry builds over full maps.
void FieldIndex::Build() {
    m_ordered.clear();
    m_orderedValid = false;
    m_terminals.clear();
    m_named.clear();
    m_widgetFields.clear();
    m_widgetListings.clear();
    m_namesOf.clear();
    FieldMap terminals;
    CollectFieldsByName(m_document, terminals, true);
    m_terminals.insert(terminals.begin(), terminals.end());
    WidgetOwnerCallback owners(m_named, m_widgetFields, m_widgetListings);
    EnumFormFields(m_document, nullptr, owners);
    for (const auto& [name, field] : m_named)
        m_namesOf.emplace(field, name);
    m_built = true;
}

size_t FieldIndex::GetNamedFieldCount() {
    if (!m_built) Build();
    return m_terminals.size();
}

CPDFDictionary* FieldIndex::GetNamedField(size_t index) {
    if (!m_built) Build();
    if (!m_orderedValid) {
        m_ordered.clear();
        m_ordered.reserve(m_terminals.size());
        // Points at the keys instead of copying them. An unordered_map keeps its elements in place
        // when it rehashes, and each change of m_terminals clears m_orderedValid, so a pointer to
        // an erased key is not read.
        for (const auto& [name, field] : m_terminals)
            m_ordered.emplace_back(&name, field);
        // Plain comparison of code units: "b", "a2" and "a10" come out as "a10", "a2", "b".
        std::ranges::sort(m_ordered, [](const auto& left, const auto& right) { return *left.first < *right.first; });
        m_orderedValid = true;
    }
    return index < m_ordered.size() ? m_ordered[index].second : nullptr;
}

CPDFDictionary* FieldIndex::FindByName(const std::wstring& fullName) {
    // Empty names are kept out of m_named, so a nameless node can only be found by walking.
    if (fullName.empty()) {
        FieldByNameCallback search(fullName);
        EnumFormFields(m_document, nullptr, search);
        return search.GetFound();
    }
    if (!m_built) Build();
    const auto found = m_named.find(fullName);
    if (found == m_named.end()) return nullptr;
    // A tree changed behind the index's back makes the entry stale; the tree is the truth.
    if (GetFieldFullName(found->second) == fullName) return found->second;
    // The second hit is not checked again: a node "b" that "a" lists but that has no /Parent is
    // entered as "a.b", though its name read upwards is just "b".
    Build();
    const auto again = m_named.find(fullName);
    return again == m_named.end() ? nullptr : again->second;
}

CPDFDictionary* FieldIndex::FindWidgetField(const CPDFDictionary* widget) {
    if (!widget) return nullptr;
    // Through /Parent when the widget has one: the index is for the widgets that only a field's /Kids name.
    const CPDFDictionary* node = widget;
    // The depth limit also ends the climb when the /Parent links of nameless nodes form a ring.
    for (size_t depth = 0; node && depth < limits::kFieldDepth; ++depth) {
        if (!GetFieldPartialName(node).empty()) return const_cast<CPDFDictionary*>(node);
        node = GetFieldParent(node);
    }
    if (!m_built) Build();
    const auto found = m_widgetFields.find(widget);
    return found == m_widgetFields.end() ? nullptr : found->second;
}

CPDFDictionary* FieldIndex::FindWidgetListing(const CPDFDictionary* widget) {
    if (!widget) return nullptr;
    if (!m_built) Build();
    const auto lists = [widget](const CPDFDictionary* node) {
        const CPDFArray* kids = node ? node->GetArray("Kids") : nullptr;
        return kids && kids->IndexOf(widget);
    };
    auto found = m_widgetListings.find(widget);
    // A tree changed behind the index's back makes the entry stale; the tree is the truth.
    if (found != m_widgetListings.end() && !lists(found->second)) {
        Build();
        found = m_widgetListings.find(widget);
    }
    return found == m_widgetListings.end() ? nullptr : found->second;
}

// Call it once the field's /Kids are in place, as the widgets are read from them.
void FieldIndex::OnFieldPlaced(const std::wstring& fullName, CPDFDictionary& field, bool terminal) {
    if (!m_built) return;
    if (!fullName.empty()) m_named[fullName] = &field;
    if (terminal) m_terminals[fullName] = &field;
    m_namesOf.emplace(&field, fullName);
    m_orderedValid = false;
    for (CPDFDictionary* widget : GetFieldWidgets(&field)) {
        m_widgetFields[widget] = &field;
        // A field merged with its widget owns that widget without listing it, so only separate
        // widgets get a listing.
        if (widget != &field) m_widgetListings[widget] = &field;
    }
}

// Must run while the field still lists its widgets, since their listings are found through its
// /Kids.
void FieldIndex::OnFieldRemoved(const CPDFDictionary& field) {
    if (!m_built) return;
    const auto [first, last] = m_namesOf.equal_range(&field);
    for (auto entry = first; entry != last; ++entry) {
        const auto terminal = m_terminals.find(entry->second);
        // The name may have passed to another field since; the entry is erased only if it still
        // points to this one.
        if (terminal != m_terminals.end() && terminal->second == &field) m_terminals.erase(terminal);
        const auto named = m_named.find(entry->second);
        if (named != m_named.end() && named->second == &field) m_named.erase(named);
    }
    m_namesOf.erase(&field);
    for (const CPDFDictionary* widget : GetFieldWidgets(&field)) {
        const auto listing = m_widgetListings.find(widget);
        if (listing != m_widgetListings.end() && listing->second == &field) m_widgetListings.erase(listing);
    }
    m_orderedValid = false;
}

// Uses the old node only as an address to look up, but reads the widgets of the replacement, whose
// /Kids must be filled by then.
void FieldIndex::OnFieldReplaced(const CPDFDictionary& old, CPDFDictionary& replacement) {
    if (!m_built) return;
    m_orderedValid = false;
    const auto [first, last] = m_namesOf.equal_range(&old);
    // Copied out first, because erasing the old node's entries destroys the strings that the loop
    // below needs.
    std::vector<std::wstring> names;
    for (auto entry = first; entry != last; ++entry)
        names.push_back(entry->second);
    m_namesOf.erase(&old);
    for (const std::wstring& name : names) {
        if (auto terminal = m_terminals.find(name); terminal != m_terminals.end() && terminal->second == &old)
            terminal->second = &replacement;
        if (auto named = m_named.find(name); named != m_named.end() && named->second == &old)
            named->second = &replacement;
        m_namesOf.emplace(&replacement, name);
    }
    for (CPDFDictionary* widget : GetFieldWidgets(&replacement)) {
        m_widgetFields[widget] = &replacement;
        if (widget != &replacement) m_widgetListings[widget] = &replacement;
    }
}

// A position counts gaps too, so it matches the slot in m_fields. After adding A, B, C and
// removing B, the list is A, null, C, and D gets position 3.
void FieldSelection::Add(CPDFDictionary* field) {
    if (!field || m_positions.contains(field)) return;
    m_positions.emplace(field, m_fields.size());
    m_fields.push_back(field);
}

void FieldSelection::Remove(const CPDFDictionary* field) {
    const auto found = m_positions.find(field);
    if (found == m_positions.end()) return;
    // Removed entries are left as gaps, so that excluding many fields stays linear.
    m_fields[found->second] = nullptr;
    m_positions.erase(found);
    m_hasGaps = true;
}

// Closes the gaps and renumbers: A, null, C, D becomes A, C, D at 0, 1, 2. The reference shows the
// live list, so a Remove while a caller iterates puts a null into it and an Add may move its
// storage.
const std::vector<CPDFDictionary*>& FieldSelection::Fields() const {
    if (m_hasGaps) {
        std::erase(m_fields, nullptr);
        m_positions.clear();
        for (size_t index = 0; index < m_fields.size(); ++index)
            m_positions.emplace(m_fields[index], index);
        m_hasGaps = false;
    }
    return m_fields;
}

bool FieldSelection::Contains(const CPDFDictionary* field) const {
    return m_positions.contains(field);
}

}  // namespace PDF
