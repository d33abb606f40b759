/*
 * Fills form fields from NAME=VALUE arguments and saves the result under a second path. RunFill
 * opens the document and hands the assignments to FillField in the order given; the document is
 * saved once, after the last of them. FillField splits the argument, finds the field, and lets the
 * type of its first widget decide whether the value is set as text, by FillChoice or by
 * FillButtons.
 */
#include <mvpdf/Document.h>
#include <mvpdf/FormFields.h>

#include <string>
#include <string_view>

#include "Command.h"
#include "Console.h"
#include "OpenDocument.h"
#include "Tour.h"
#include "Verb.h"

namespace mvpdf {
namespace {

using MV_PDF_LIB::IButtonInfo;
using MV_PDF_LIB::IChoiceInfo;
using MV_PDF_LIB::IFieldItem;
using MV_PDF_LIB::IFormControl;
using MV_PDF_LIB::ITextInfo;

/// The most fields that one command fills.
constexpr size_t kMostFields = 1000;

/// Checks the widgets whose export value is `value`; "Off" or nothing turns every one off.
void FillButtons(IFieldItem& field, const std::wstring& name, const std::wstring& value) {
    // Turning everything off needs no widget that matches, so it counts as matched from the start.
    bool matched = value.empty() || value == L"Off";
    for (int32_t i = 0; i < field.GetControls()->Count(); ++i) {
        auto* button = dynamic_cast<IButtonInfo*>(field.GetControls()->Get(i));
        if (!button || button->GetKind() == MV_PDF_LIB::kControlPushButton) continue;
        const bool on = !value.empty() && value != L"Off" && value == button->GetExportValue();
        if (on) matched = true;
        // Touches only widgets whose state matters: with A checked and B asked for, A is cleared,
        // B is set, and an unchecked C is left alone.
        if (on || button->GetChecked()) button->SetChecked(on);
    }
    if (!matched) throw Refusal(name + L": no button of the field has the value " + value);
}

// Takes the first item whose export value or shown text equals the value; failing that, offers the
// value to the field as text of its own.
void FillChoice(IChoiceInfo& choice, const std::wstring& name, const std::wstring& value) {
    for (int32_t i = 0; i < choice.GetItemCount(); ++i) {
        BSTR exportValue = choice.GetItemExportValue(i);
        // The string belongs to this code and is freed on the next line, so the comparison has to
        // be finished first. A null one counts as empty.
        const bool matches = value == (exportValue ? exportValue : L"");
        SysFreeString(exportValue);
        if (matches || value == choice.GetItemText(i)) {
            if (!choice.SetSelectedIndex(i)) throw Refusal(name + L": the form refused " + value);
            return;
        }
    }
    // No item matched, so success depends on whether the field accepts a value outside its list.
    if (!choice.SetValue(value.c_str())) throw Refusal(name + L": the field has no item " + value);
}

void FillField(MV_PDF_LIB::IFormFields& fields, const std::wstring& assignment) {
    size_t equals = assignment.find(L'=');
    // An "=" in first place would leave an empty name.
    if (equals == std::wstring::npos || equals == 0) throw UsageError(L"fill: " + assignment + L" is not NAME=VALUE");
    // A field's name may hold "=" too: the name is the shortest part before an "=" that names a field.
    IFieldItem* field = nullptr;
    // For "a=b=c" this tries "a", then "a=b"; if the second names a field, the value is "c". If
    // neither does, the split stays at the first "=", and the refusal speaks of "a".
    for (size_t at = equals; at != std::wstring::npos && !field; at = assignment.find(L'=', at + 1)) {
        field = fields.Find(assignment.substr(0, at).c_str());
        if (field) equals = at;
    }
    const std::wstring name = assignment.substr(0, equals);
    // May be empty: "box=" turns the buttons of a field off.
    const std::wstring value = assignment.substr(equals + 1);
    if (!field) throw Refusal(name + L": the form has no such field");
    IFormControl* first = nullptr;
    // Skips null entries; the first widget found stands for the type of the whole field.
    for (int32_t i = 0; i < field->GetControls()->Count() && !first; ++i)
        first = field->GetControls()->Get(i);
    if (!first) throw Refusal(name + L": the field has no widget on a page");
    if (auto* text = dynamic_cast<ITextInfo*>(first)) {
        if (!text->SetValue(value.c_str())) throw Refusal(name + L": the form refused " + value);
    } else if (auto* choice = dynamic_cast<IChoiceInfo*>(first)) {
        FillChoice(*choice, name, value);
    } else if (dynamic_cast<IButtonInfo*>(first) && first->GetKind() != MV_PDF_LIB::kControlPushButton) {
        // Gets the field and not the widget, since each button has its own export value and all of
        // them must be looked at.
        FillButtons(*field, name, value);
    } else {
        throw Refusal(name + L": the field takes no value");
    }
}

void RunFill(Command& command) {
    const std::wstring target = command.Path(1);
    LibraryDocument document;
    document.Open(command, 0);
    MV_PDF_LIB::IFormFields* fields = nullptr;
    Attempt(command.Argument(0), [&] { fields = document->GetFormFields(); });
    // Arguments 0 and 1 are the input and output paths; the assignments start at 2.
    for (size_t index = 2; index < command.ArgumentCount(); ++index) {
        const std::wstring& assignment = command.Argument(index);
        Attempt(assignment, [&] { FillField(*fields, assignment); });
    }
    ProgressLine progress(L"saving");
    Attempt(command.Argument(1), [&] { document->SaveToFile(target.c_str(), &progress, nullptr); });
}

void ShowFill(Tour& tour) {
    tour.Run({L"fill", tour.Sample(L"form.pdf"), tour.Output(L"filled.pdf"), L"name=Ada Lovelace", L"catalogue=Yes"});
    tour.Made(L"filled.pdf", L"the sample form with its name filled in and its box checked");
    // Reads the file that the run above wrote, so the order of the two matters.
    tour.Run({L"render", tour.Output(L"filled.pdf"), tour.Output(L"filled.png"), L"--dpi", L"96"});
    tour.Made(L"filled.png", L"that form drawn with the appearances that the library made for the new values");
}

}  // namespace

// At least three arguments: both paths and one assignment. The upper limit adds the two paths to
// the 1000 fields, which makes 1002.
extern const Verb kFill{.name = L"fill",
                        .synopsis = L"IN OUT NAME=VALUE...",
                        .summary = L"gives form fields values by their full names, and saves their new look",
                        .reads = Reads::Pdf,
                        .fewestArguments = 3,
                        .mostArguments = 2 + kMostFields,
                        .run = RunFill,
                        .tour = ShowFill};

}  // namespace mvpdf
