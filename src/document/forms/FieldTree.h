#pragma once

#include <mvpdf/engine/Form.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace PDF {

class CPDFDictionary;
class CPDFDocument;
class CPDFObject;

// The interactive form's field tree, read: inherited attributes, names, widgets and the walk. Every walk follows
// /Parent and /Kids through at most limits::kFieldDepth levels and enters each node once, so that a tree whose links
// lead back into it is cut there, and a node that many parents list is not walked once for each way to it; nor does
// a walk go below a full name longer than limits::kFieldNameLength.

/// Told of each node of a walk; answers whether the walk goes into the node's /Kids.
class IEnumFormFieldCallback {
public:
    /// `name` is the full name relative to the walk's start; `parent` is null for the start's own kids.
    virtual bool Visit(CPDFDictionary& field, const std::wstring& name, CPDFDictionary* parent) = 0;

protected:
    ~IEnumFormFieldCallback() = default;
};

/// One walk down the tree's /Kids: each node is entered at most once, and no deeper than limits::kFieldDepth.
class FieldWalk {
public:
    /// Enters a node for its lifetime; false when the walk entered it before or is as deep as it may go.
    class Step {
    public:
        Step(FieldWalk& walk, const CPDFDictionary* node);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

        explicit operator bool() const { return m_entered; }

    private:
        FieldWalk& m_walk;
        bool m_entered;
    };

    /// Counts a node as entered without a step: the start of a walk below it.
    void Exclude(const CPDFDictionary* node) { m_entered.insert(node); }

private:
    std::unordered_set<const CPDFDictionary*> m_entered;
    size_t m_depth = 0;
};

/// Full names in the order of their UTF-16 code units, a prefix first.
using FieldMap = std::map<std::wstring, CPDFDictionary*>;

/// The value under `key` of the node or of its nearest ancestor that has the key, whatever its type.
CPDFObject* GetInheritedFieldValue(const CPDFDictionary* node, std::string_view key);
/// The inherited /FT; empty when the nearest /FT is not a name.
std::string_view GetFieldType(const CPDFDictionary* node);
/// The inherited /Ff as 32 bits; 0 when it is not a number.
uint32_t GetFieldFlags(const CPDFDictionary* node);
CPDFObject* GetFieldValue(const CPDFDictionary* node);
CPDFObject* GetFieldDefaultValue(const CPDFDictionary* node);
/// The first element of an array; a string or stream as text, a name through the ANSI code page; else empty.
std::wstring GetFieldValueText(const CPDFDictionary* node);
std::wstring GetFieldDefaultValueText(const CPDFDictionary* node);
/// A value object as GetFieldValueText reads it.
std::wstring GetValueObjectText(CPDFObject* value);
/// /T and /TM of the node itself; empty when they are not strings.
std::wstring GetFieldPartialName(const CPDFDictionary* node);
std::wstring GetFieldMappingName(const CPDFDictionary* node);
/// The non-empty partial names of the node and its ancestors, from the root down, joined with "."; no longer once
/// it is longer than limits::kFieldNameLength.
std::wstring GetFieldFullName(const CPDFDictionary* node);
/// Whether the walks follow a node of this full name; one longer than limits::kFieldNameLength is left out with
/// everything below it.
bool IsWalkedName(const std::wstring& fullName);
/// /Parent when it is a dictionary.
CPDFDictionary* GetFieldParent(const CPDFDictionary* node);

bool IsWidget(const CPDFObject* object);
bool IsPushButton(const CPDFDictionary* field);
/// A check box or radio button: a button that is no push button.
bool IsToggle(const CPDFDictionary* field);
/// The node itself when it is a widget, then the widgets among its /Kids.
std::vector<CPDFDictionary*> GetFieldWidgets(const CPDFDictionary* node);
size_t GetFieldWidgetCount(const CPDFDictionary* node);
CPDFDictionary* GetFieldWidget(const CPDFDictionary* node, size_t index);
/// 0 when the widget is not in the list.
size_t GetFieldWidgetIndex(const CPDFDictionary* node, const CPDFDictionary* widget);

/// Walks the form's /Fields, or the /Kids of `start`, visiting each node with its full name.
void EnumFormFields(CPDFDocument& document, CPDFDictionary* start, IEnumFormFieldCallback& callback);
/// Every named node (or, with `terminalOnly`, each named node with no named descendant) of the form, or of the
/// subtree below `start`, by full name; of several with one name the last one met.
void CollectFieldsByName(CPDFDocument& document, FieldMap& target, bool terminalOnly, CPDFDictionary* start = nullptr);

/// The form's root fields; 0 without /AcroForm /Fields. For a node, the number of its /Kids.
size_t GetFieldChildCount(CPDFDocument& document, const CPDFDictionary* node);
/// A root field, or a kid of `node` that names a parent; null otherwise.
CPDFDictionary* GetFieldChild(CPDFDocument& document, const CPDFDictionary* node, size_t index);

/// /AcroForm /NeedAppearances; false without the form, which is not made.
bool GetNeedAppearances(CPDFDocument& document);
/// Makes the form where it is missing.
void SetNeedAppearances(CPDFDocument& document, bool need);

/// The field tree seen through the engine's node interface.
PDFQUORVEL::IFormField& GetFieldInterface(CPDFDictionary& node);
/// Null for null.
CPDFDictionary* FromFieldInterface(PDFQUORVEL::IFormField* field);

}  // namespace PDF
