// The code of docs/guides/forms.md.
#include <windows.h>

#include <mvpdf/Document.h>
#include <mvpdf/FormFields.h>

#include <string>

using namespace MV_PDF_LIB;

// [fill]
/// Gives the field of that full name a value: text for a text field, an item for a list or combo box, the export
/// value of the button to turn on for check boxes and radio buttons. False when the form has no such field or
/// refuses the value.
bool Fill(IDocument& document, const wchar_t* name, const std::wstring& value) {
    IFieldItem* field = document.GetFormFields()->Find(name);
    if (!field || field->GetControls()->Count() == 0) return false;
    IFormControl* widget = field->GetControls()->Get(0);
    if (auto* text = dynamic_cast<ITextInfo*>(widget)) return text->SetValue(value.c_str());
    if (auto* choice = dynamic_cast<IChoiceInfo*>(widget)) {
        for (int32_t i = 0; i < choice->GetItemCount(); ++i) {
            const BSTR exported = choice->GetItemExportValue(i);
            const bool same = value == choice->GetItemText(i) || value == (exported ? exported : L"");
            SysFreeString(exported);
            if (!same) continue;
            if (choice->GetKind() == kControlListBox && choice->GetMultiSelect()) return choice->SelectItem(i, true);
            return choice->SetSelectedIndex(i);
        }
        // Text that is no item: only a combo box that takes typed text holds it.
        return choice->GetKind() == kControlComboBox && choice->GetEditable() && choice->SetValue(value.c_str());
    }
    bool found = false;
    for (int32_t i = 0; i < field->GetControls()->Count(); ++i) {
        auto* button = dynamic_cast<IButtonInfo*>(field->GetControls()->Get(i));
        if (!button || button->GetKind() == kControlPushButton) continue;
        const bool on = value == button->GetExportValue();
        button->SetChecked(on);
        found = found || on;
    }
    return found;
}
// [/fill]

void ExchangeData(IDocument& document) {
    // [data]
    IFormFields& fields = *document.GetFormFields();
    // The values of every field as FDF; ExportXFDFFile and ExportURLEncodedFile write the other forms.
    fields.ExportFDFFile(L"answers.fdf", 0, false);
    fields.ResetFields();
    fields.ImportFDFFile(L"answers.fdf", kFormDataImport);
    // [/data]
}
