#pragma once

#include <mvpdf/engine/Form.h>

#include <cstddef>
#include <vector>

namespace PDF::DOM::Controls {
class CPDFControl;
}

namespace PDF {

class CPDFDictionary;
class CPDFDocument;

/// The document's form as the engine's interface.
PDFQUORVEL::IForm& GetFormInterface(CPDFDocument& document);

/// Whether a change of a value recalculates the calculated fields; on after every open.
bool GetAutoRecalculateFields(CPDFDocument& document);
void SetAutoRecalculateFields(CPDFDocument& document, bool recalculate);

/// Runs the calculate event of each field of /AcroForm /CO, in that order, through the document's event handler,
/// and gives text and combo-box fields the value that the handler leaves in the event. Does nothing without a
/// handler, without `force` while automatic recalculation is off, and while a recalculation is running.
void RecalculateFields(CPDFDocument& document, bool force);

/// Takes the widgets of the field and of the fields below it off their pages, then the field out of the tree.
void RemoveFieldWithWidgets(CPDFDocument& document, CPDFDictionary* field);

/// Gives every field but push buttons its default value.
void ResetAllFields(CPDFDocument& document);

/// Draws the appearance of every widget of every page that carries a control again. With `contentOnly`, only the
/// text that edit, list and combo boxes show is written anew, into the appearance that each widget has.
void RegenerateAppearances(CPDFDocument& document, bool contentOnly);

/// The widgets of a node that carry a control: the node alone when it is such a widget, else those among its /Kids.
std::vector<CPDFDictionary*> GetControlWidgets(CPDFDictionary& node);
/// The control of the widget at `index` of GetControlWidgets; null past the end.
DOM::Controls::CPDFControl* GetFieldControl(CPDFDictionary& node, size_t index);

}  // namespace PDF
