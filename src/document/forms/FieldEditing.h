#pragma once

#include <cstdint>
#include <string>

#include "document/forms/FieldIndex.h"

namespace PDF {

class CPDFArray;
class CPDFPage;

// Changes to the field tree. Each keeps the document's field index in step; new /Parent entries and elements of
// /Kids and /Fields are references.

/// The field of that full name, or a new empty one placed under it.
CPDFDictionary* GetOrCreateField(CPDFDocument& document, const std::wstring& fullName);
/// Places `field` under `fullName`. When a button field with widgets already has the name, a button `field`
/// with widgets joins it as further widgets (a radio group grows); any other clash leaves the tree as it was.
void AddField(CPDFDocument& document, const std::wstring& fullName, CPDFDictionary& field);
/// Sets /T to the last part of the name and hangs the field below the parent that the rest names, making each
/// missing ancestor. A terminal field that has widgets is never made a parent.
void PlaceFieldByName(CPDFDocument& document, const std::wstring& fullName, CPDFDictionary& field);
/// Takes the field out of its parent's /Kids, the form's /Fields and the index. Nothing is deleted.
void RemoveField(CPDFDocument& document, CPDFDictionary* field);
/// Moves the field entries of a field that is its own widget into a new field, which takes its place.
CPDFDictionary* SplitMergedField(CPDFDocument& document, CPDFDictionary& widget);
/// SplitMergedField for a widget; the dictionary itself otherwise.
CPDFDictionary* UnmergeField(CPDFDocument& document, CPDFDictionary& field);
/// Whether the dictionary is a widget or holds one in /Kids.
bool HasFieldWidgets(const CPDFDictionary& field);
/// Lists as root fields of the form the widgets of the pages that carry a field type of their own but that no field
/// of the form holds, so that the form shows and fills them as the pages do. Each page is brought up to date once.
void JoinLooseWidgets(CPDFDocument& document);
/// JoinLooseWidgets for one page, the first time that it is drawn, given a field or has its appearances made again;
/// a signature among the widgets that join the form is verified against the document's source.
void UpdateFormControls(CPDFPage& page);

/// The position of the field in /AcroForm /CO; -1 when it is not there.
int32_t GetCalculationOrder(CPDFDocument& document, const CPDFDictionary& field);
/// Moves or inserts the field at `index` of /CO, clamped to its end.
void SetCalculationOrder(CPDFDocument& document, int32_t index, CPDFDictionary& field);

/// Joins the fields of a form copied into this document with those of `target`: fields of one partial name become
/// one, and the default resources that `target` lacks are added.
void MergeAcroForm(CPDFDocument& document, CPDFDictionary& target, CPDFDictionary& source);
/// Joins the kids of two fields of one name.
void MergeFieldKids(CPDFDocument& document, CPDFDictionary& target, CPDFDictionary& source);

/// The fields that an action or an export concerns: the named nodes of the form, or those that `fields` (names or
/// dictionaries) lists, or all but those with kExportExclude. Without `all`, fields with the no-export flag, and
/// without kExportNoValueFields those without a value, are left out. Push buttons are left out unless listed.
FieldSelection SelectFormFields(CPDFDocument& document, const CPDFArray* fields, uint32_t flags, bool all);
/// The fields that an export of a host's `listed` fields writes: those fields as they are, or with kExportExclude
/// every field that SelectFormFields would take but those.
FieldSelection SelectExportedFields(CPDFDocument& document, const FieldSelection& listed, uint32_t flags);

}  // namespace PDF
