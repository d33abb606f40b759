#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "document/forms/FieldTree.h"

namespace PDF {

/// The document's indexes of its form: the terminal fields by full name, every named node by full name, and the
/// named field that each widget belongs to. They are built from the tree when first asked for after a change
/// that the engine did not make through the editing operations below (MarkStale), and kept up to date by those.
class FieldIndex {
public:
    explicit FieldIndex(CPDFDocument& document) : m_document(document) {}

    /// The number of terminal named fields.
    size_t GetNamedFieldCount();
    /// The terminal named field at `index` in the order of full names by their UTF-16 code units, a prefix first;
    /// null past the end.
    CPDFDictionary* GetNamedField(size_t index);
    /// The last named node met in tree order with this full name; for an empty name, the walk decides.
    CPDFDictionary* FindByName(const std::wstring& fullName);
    /// The nearest named node at or above the widget, through the tree or, for a widget without /Parent, the
    /// field whose /Kids hold it; null when the widget is in no field.
    CPDFDictionary* FindWidgetField(const CPDFDictionary* widget);
    /// The node whose /Kids hold the widget, for a widget that names no parent which lists it; null when no node of
    /// the tree does.
    CPDFDictionary* FindWidgetListing(const CPDFDictionary* widget);

    /// Drops what was built, so that the next question builds it again from the tree.
    void MarkStale() { m_built = false; }
    /// Keeps the index in step with an edit of the tree.
    void OnFieldPlaced(const std::wstring& fullName, CPDFDictionary& field, bool terminal);
    void OnFieldRemoved(const CPDFDictionary& field);
    void OnFieldReplaced(const CPDFDictionary& old, CPDFDictionary& replacement);

private:
    void Build();

    CPDFDocument& m_document;
    bool m_built = false;
    std::unordered_map<std::wstring, CPDFDictionary*> m_terminals;
    /// The entries of m_terminals in key order, for access by position: sorted when first asked for after a change,
    /// so that building and filling a form never sorts.
    std::vector<std::pair<const std::wstring*, CPDFDictionary*>> m_ordered;
    bool m_orderedValid = false;
    std::unordered_map<std::wstring, CPDFDictionary*> m_named;
    std::unordered_map<const CPDFDictionary*, CPDFDictionary*> m_widgetFields;
    std::unordered_map<const CPDFDictionary*, CPDFDictionary*> m_widgetListings;
    /// The names under which each field was entered, so that taking a field out is one look.
    std::unordered_multimap<const CPDFDictionary*, std::wstring> m_namesOf;
};

FieldIndex& GetFieldIndex(CPDFDocument& document);

/// The terminal field of a widget: the widget itself when it has a name of its own (a field merged with its widget),
/// else the parent that lists it among its kids, else the node of the form's tree whose kids hold it (some writers
/// leave /Parent out), else the widget alone.
CPDFDictionary& GetTerminalField(CPDFDictionary& widget);

/// The fields of a selection, each once, in the order that they were added.
class FieldSelection {
public:
    void Add(CPDFDictionary* field);
    void Remove(const CPDFDictionary* field);
    bool Contains(const CPDFDictionary* field) const;
    const std::vector<CPDFDictionary*>& Fields() const;
    bool IsEmpty() const { return m_positions.empty(); }

private:
    mutable std::vector<CPDFDictionary*> m_fields;
    mutable std::unordered_map<const CPDFDictionary*, size_t> m_positions;
    mutable bool m_hasGaps = false;
};

}  // namespace PDF
