#pragma once

#include <string>
#include <string_view>

namespace PDF {

class CPDFDictionary;
class CPDFDocument;
class CPDFObject;

/// After a change of a text or choice value: the field's widgets drop what they showed, and their controls draw the
/// new value when the page is next drawn or the document saved. Toggles show their new state through /AS.
void NotifyValueChanged(CPDFDocument& document, CPDFDictionary& field);

/// The node whose widgets form a toggle widget's button group and share its /V: the widget's terminal field, or the
/// parent of a terminal field that is an unnamed widget.
CPDFDictionary& GetButtonGroup(CPDFDictionary& widget);
/// The name of the state in which a toggle widget is on. In a group with /Opt it is the widget's index among the
/// group's widgets, in decimal, unless the widget is drawn under another name and not under its index; else the
/// first state of its normal appearances that is not "Off"; else "Yes".
std::string GetOnStateName(const CPDFDictionary* widget);

/// The export value of a toggle widget: when `field` (its terminal field, or a node above it) has /Opt, the entry
/// at the widget's index among the widgets of its option group (the field, or the parent of a field that is a
/// widget); else its on-state name.
std::wstring GetToggleExportValue(const CPDFDictionary& field, const CPDFDictionary& widget);
/// Turns on the widgets of a check box or radio field whose on-state is `state`, the others off, and writes the
/// same state as the field's /V, so that the value and what the widgets show agree. "Off" turns all off.
void SetToggleState(CPDFDictionary& field, std::string_view state);
/// As SetToggleState, choosing the widget by export value.
void SetToggleByExportValue(CPDFDictionary& field, std::wstring_view exportValue);

/// The export values of a choice field's options, in order: the first element of a pair, or the text itself.
std::wstring GetOptionExportValue(const CPDFDictionary& field, size_t index);
size_t GetOptionCount(const CPDFDictionary& field);

/// Gives a text field `value` as plain text. A rich value goes with the text that it held, as when the text is
/// typed, so that the widgets show the new text.
void SetPlainTextValue(CPDFDictionary& field, std::wstring_view value);

/// Gives a field its default value: /DV as /V, or, for check boxes and radio buttons, the default state. Push
/// buttons are left alone.
void ResetFieldValue(CPDFDictionary& field);

}  // namespace PDF
