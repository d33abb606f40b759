#include <gtest/gtest.h>
#include <mvpdf/FormFields.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>

#include <cwchar>
#include <string>
#include <vector>

#include "api/ApiFixtures.h"
#include "support/FormFixtures.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

/// A name field of two widgets under a parent "person", a check box, a list box and a push button.
std::string FormFile() {
    return PdfBuilder::OnePage("", "", "/Annots [6 0 R 7 0 R 8 0 R 9 0 R 10 0 R]",
                               "/AcroForm << /Fields [11 0 R 8 0 R 9 0 R 10 0 R] /DR << /Font << /Helv 20 0 R >> >> "
                               "/DA (/Helv 0 Tf 0 g) >>")
        .Object(11, "<< /T (person) /Kids [5 0 R] >>")
        .Object(5, "<< /FT /Tx /T (name) /Parent 11 0 R /Kids [6 0 R 7 0 R] /Ff 2 >>")
        .Object(6, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [10 150 110 170] >>")
        .Object(7, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [10 120 110 140] >>")
        .Object(8,
                "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /Rect [10 90 30 110] /MK << /CA (4) >> "
                "/DA (/ZaDb 0 Tf 0 g) >>")
        .Object(9,
                "<< /Type /Annot /Subtype /Widget /FT /Ch /T (size) /Rect [120 100 190 190] "
                "/Opt [[(s) (Small)] [(m) (Medium)] [(l) (Large)]] >>")
        .Object(10, "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (go) /Rect [10 10 60 30] >>")
        .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
        .Build();
}

TEST(FormFields, FieldsAreFoundByTheirFullNamesWithTheirFlagsAndControls) {
    LibraryDocument document;
    document.Open(FormFile());
    IFormFields& fields = *document->GetFormFields();
    // In the order of the full names.
    ASSERT_EQ(fields.Count(), 4);
    EXPECT_STREQ(fields.Get(0)->GetFullName(), L"agree");
    EXPECT_STREQ(fields.Get(2)->GetFullName(), L"person.name");
    EXPECT_EQ(fields.IndexOf(fields.Get(2)), 2);
    EXPECT_EQ(CodeOf([&] { fields.Get(4); }), IExceptionOutOfRange().GetCode());
    EXPECT_EQ(fields.Find(L"name"), nullptr);

    IFieldItem& name = *fields.Find(L"person.name");
    EXPECT_TRUE(name.GetRequired());
    name.SetReadOnly(true);
    EXPECT_TRUE(name.GetReadOnly());
    EXPECT_TRUE(name.GetRequired());
    ASSERT_EQ(name.GetControls()->Count(), 2);
    IFormControl& widget = *name.GetControls()->Get(1);
    EXPECT_EQ(widget.GetKind(), kControlEditBox);
    EXPECT_EQ(widget.GetType(), kAnnotWidget);
    EXPECT_STREQ(widget.GetFullName(), L"person.name");

    auto& button = dynamic_cast<IButtonInfo&>(*fields.Find(L"go")->GetControls()->Get(0));
    EXPECT_EQ(button.GetKind(), kControlPushButton);
    EXPECT_EQ(CodeOf([&] { button.GetChecked(); }), IExceptionInvalidUse().GetCode());
}

TEST(FormFields, FilledValuesAreSavedAndShownByAnotherReader) {
    LibraryDocument document;
    document.Open(FormFile());
    IFormFields& fields = *document->GetFormFields();
    auto& name = dynamic_cast<ITextInfo&>(*fields.Find(L"person.name")->GetControls()->Get(0));
    EXPECT_TRUE(name.SetValue(L"Ada"));
    EXPECT_STREQ(dynamic_cast<ITextInfo&>(*fields.Find(L"person.name")->GetControls()->Get(1)).GetValue(), L"Ada");
    auto& agree = dynamic_cast<IButtonInfo&>(*fields.Find(L"agree")->GetControls()->Get(0));
    agree.SetChecked(true);
    EXPECT_TRUE(agree.GetChecked());
    EXPECT_STREQ(agree.GetExportValue(), L"Yes");
    auto& size = dynamic_cast<IChoiceInfo&>(*fields.Find(L"size")->GetControls()->Get(0));
    EXPECT_STREQ(size.GetItemText(1), L"Medium");
    EXPECT_EQ(CodeOf([&] { size.GetItemText(3); }), IExceptionOutOfRange().GetCode());
    EXPECT_TRUE(size.SetSelectedIndex(2));
    EXPECT_EQ(size.GetSelectedIndex(), 2);
    // A list box takes no typed text.
    EXPECT_EQ(CodeOf([&] { size.SetValue(L"Huge"); }), IExceptionInvalidUse().GetCode());

    Testing::ScratchFolder folder;
    document->SaveToFile(folder.Path("filled.pdf").c_str(), nullptr, nullptr);
    ASSERT_EQ(folder.Run("qpdf --flatten-annotations=all filled.pdf flat.pdf").exitCode, 0);
    // Both widgets of the name, 30 and 60 points from the top; the list box shows its items.
    EXPECT_NE(folder.Output("pdftotext -x 10 -y 30 -W 100 -H 20 flat.pdf -").find("Ada"), std::string::npos);
    EXPECT_NE(folder.Output("pdftotext -x 10 -y 60 -W 100 -H 20 flat.pdf -").find("Ada"), std::string::npos);
    EXPECT_NE(folder.Output("pdftotext -x 120 -y 10 -W 70 -H 90 flat.pdf -").find("Large"), std::string::npos);
}

/// The text of the form data that an export writes into memory.
template <class Export>
std::string Exported(Export&& write) {
    IStream* stream = Testing::MemoryStream();
    write(stream);
    std::string data = Testing::ContentOf(stream);
    stream->Release();
    return data;
}

bool Mentions(const std::string& data, const std::string& text) {
    return data.find(text) != std::string::npos;
}

TEST(FormFields, ExportsTakeTheSelectionAndTheOptions) {
    LibraryDocument document;
    document.Open(Testing::FormFixture().Build());
    IFormFields& fields = *document->GetFormFields();
    IFieldsList& selection = *fields.GetFieldsList();
    selection.Add(fields.Find(L"name"));
    selection.Add(fields.Find(L"size"));
    selection.Add(fields.Find(L"color"));
    EXPECT_TRUE(selection.Contains(fields.Find(L"name")));
    EXPECT_FALSE(selection.Contains(fields.Find(L"agree")));

    const std::string chosen = Exported([&](IStream* s) { fields.ExportFDFStream(s, 0, true); });
    EXPECT_TRUE(Mentions(chosen, "/T(name)"));
    EXPECT_TRUE(Mentions(chosen, "/T(size)"));
    EXPECT_FALSE(Mentions(chosen, "/T(agree)"));
    const std::string others = Exported([&](IStream* s) { fields.ExportFDFStream(s, kFormDataExcludeSelected, true); });
    EXPECT_FALSE(Mentions(others, "/T(name)"));
    EXPECT_FALSE(Mentions(others, "/T(color)"));
    EXPECT_TRUE(Mentions(others, "/T(agree)"));
    EXPECT_TRUE(Mentions(others, "/T(city)"));
    // The flat formats leave the selected fields out too.
    for (const std::string& flat :
         {Exported([&](IStream* s) { fields.ExportXFDFStream(s, kFormDataExcludeSelected, true); }),
          Exported([&](IStream* s) { fields.ExportURLEncodedStream(s, kFormDataExcludeSelected, true); })}) {
        EXPECT_FALSE(Mentions(flat, "Jane")) << flat;
        EXPECT_FALSE(Mentions(flat, "color")) << flat;
        EXPECT_TRUE(Mentions(flat, "Oslo")) << flat;
    }

    // Each option reaches the engine's flags: the whole document rides along only when asked for.
    EXPECT_FALSE(Mentions(chosen, "/EF"));
    EXPECT_TRUE(
        Mentions(Exported([&](IStream* s) { fields.ExportFDFStream(s, kFormDataEmbedDocument, false); }), "/EF"));
    EXPECT_FALSE(
        Mentions(Exported([&](IStream* s) { fields.ExportFDFStream(s, kFormDataAnnotations, false); }), "/Annots"));

    // Fields without a value go out too, and a field item dropped from the collection loses its mark.
    fields.Find(L"addr.city")->GetControls()->Get(0);
    dynamic_cast<ITextInfo&>(*fields.Find(L"addr.city")->GetControls()->Get(0)).SetValue(L"");
    EXPECT_TRUE(Mentions(Exported([&](IStream* s) { fields.ExportXFDFStream(s, 0, false); }), "name=\"addr.city\""));
    fields.Remove(fields.IndexOf(fields.Find(L"name")));
    EXPECT_FALSE(selection.Contains(fields.Find(L"name")));

    EXPECT_EQ(CodeOf([&] { fields.ExportFDFStream(nullptr, 0, false); }), IExceptionBadPtr().GetCode());
    EXPECT_EQ(CodeOf([&] { Exported([&](IStream* s) { fields.ExportXFDFStream(s, kFormDataImport, false); }); }),
              IExceptionInvalidUse().GetCode());
    Testing::FailingStream failing;
    EXPECT_EQ(CodeOf([&] { fields.ExportURLEncodedStream(&failing, 0, false); }), IExceptionBadPtr().GetCode());

    LibraryDocument other;
    other.Open(Testing::FormFixture().Build());
    EXPECT_EQ(CodeOf([&] { selection.Add(other->GetFormFields()->Find(L"name")); }), IExceptionBadPtr().GetCode());
    EXPECT_EQ(CodeOf([&] { fields.Wrap(nullptr); }), IExceptionBadHandle().GetCode());
}

TEST(FormFields, ExportResetAndImportRestoreEveryValue) {
    LibraryDocument document;
    document.Open(Testing::FormFixture().Build());
    IFormFields& fields = *document->GetFormFields();
    const std::wstring before = fields.GetURLEncodedData();
    EXPECT_EQ(before, L"name=Jane&agree=Yes&color=B&addr%2ecity=Oslo&langs=en&langs=fr&size=M");
    const std::string fdf = Exported([&](IStream* s) { fields.ExportFDFStream(s, 0, false); });

    fields.ResetFields();
    EXPECT_EQ(std::wstring(fields.GetURLEncodedData()), L"name=Default&agree=Off&color=A");
    IStream* source = Testing::MemoryStream(fdf);
    EXPECT_EQ(CodeOf([&] { fields.ImportFDFStream(source, 0); }), IExceptionInvalidUse().GetCode());
    fields.ImportFDFStream(source, kFormDataImport);
    source->Release();
    EXPECT_EQ(std::wstring(fields.GetURLEncodedData()), before);

    // Data that is no FDF is refused, not taken for an import.
    IStream* garbage = Testing::MemoryStream("not form data at all");
    EXPECT_EQ(CodeOf([&] { fields.ImportFDFStream(garbage, kFormDataImport); }), IExceptionInvalidUse().GetCode());
    garbage->Release();

    Testing::ScratchFolder folder;
    fields.ExportXFDFFile(folder.Path("data.xfdf").c_str(), 0, false);
    EXPECT_EQ(folder.Run("xmllint --noout --nonet data.xfdf").exitCode, 0);
    fields.ExportFDFFile(folder.Path("data.fdf").c_str(), 0, false);
    fields.ResetFields();
    fields.ImportFDFFile(folder.Path("data.fdf").c_str(), kFormDataImport);
    EXPECT_EQ(std::wstring(fields.GetURLEncodedData()), before);

    const std::wstring missing = folder.Path("no such folder\\data");
    EXPECT_EQ(CodeOf([&] { fields.ExportXFDFFile(missing.c_str(), 0, false); }), IExceptionBadPath().GetCode());
    EXPECT_EQ(CodeOf([&] { fields.ExportURLEncodedFile(missing.c_str(), 0, false); }), IExceptionBadPath().GetCode());
    // A form-data file that cannot be written is reported rather than taken for an export.
    EXPECT_EQ(CodeOf([&] { fields.ExportFDFFile(missing.c_str(), 0, false); }), IExceptionBadPath().GetCode());
    EXPECT_EQ(CodeOf([&] { fields.ImportFDFFile(missing.c_str(), kFormDataImport); }), IExceptionBadPath().GetCode());
    EXPECT_EQ(CodeOf([&] { fields.ImportFDFFile(folder.Path("data.xfdf").c_str(), kFormDataImport); }),
              IExceptionInvalidUse().GetCode());
}

TEST(FormFields, ControlInfosReadAndWriteTheirKindsFlagsAndItems) {
    LibraryDocument document;
    document.Open(Testing::FormFixture().Build());
    IFormFields& fields = *document->GetFormFields();
    auto& size = dynamic_cast<IChoiceInfo&>(*fields.Find(L"size")->GetControls()->Get(0));
    auto& langs = dynamic_cast<IChoiceInfo&>(*fields.Find(L"langs")->GetControls()->Get(0));
    EXPECT_EQ(CodeOf([&] { size.GetMultiSelect(); }), IExceptionInvalidUse().GetCode());
    EXPECT_EQ(CodeOf([&] { langs.GetEditable(); }), IExceptionInvalidUse().GetCode());
    EXPECT_TRUE(langs.GetMultiSelect());
    EXPECT_EQ(CodeOf([&] { langs.GetSelectedIndex(); }), IExceptionInvalidUse().GetCode());
    EXPECT_TRUE(langs.IsItemSelected(2));
    EXPECT_TRUE(langs.SelectItem(2, false));
    EXPECT_FALSE(langs.IsItemSelected(2));

    const auto items = [&] {
        std::wstring texts;
        for (int32_t i = 0; i < size.GetItemCount(); ++i)
            texts += size.GetItemText(i);
        return texts;
    };
    struct Move {
        int32_t from, to;
        const wchar_t* result;
    };
    for (const Move move : {Move{0, 3, L"MLS"}, Move{2, 0, L"SML"}, Move{1, 1, L"SML"}}) {
        size.MoveItem(move.from, move.to);
        EXPECT_EQ(items(), move.result) << move.from << " to " << move.to;
    }
    EXPECT_EQ(CodeOf([&] { size.MoveItem(3, 0); }), IExceptionOutOfRange().GetCode());
    BSTR exportValue = size.GetItemExportValue(1);
    EXPECT_STREQ(exportValue, L"M");
    SysFreeString(exportValue);
    size.SetSort(true);
    EXPECT_EQ(CodeOf([&] { size.MoveItem(0, 1); }), IExceptionInvalidUse().GetCode());

    auto& name = dynamic_cast<ITextInfo&>(*fields.Find(L"name")->GetControls()->Get(0));
    name.SetMultiline(true);
    name.SetComb(true);
    EXPECT_FALSE(name.GetMultiline());
    name.SetMultiline(true);
    name.SetPassword(true);
    EXPECT_TRUE(name.GetPassword());
    EXPECT_FALSE(name.GetMultiline() || name.GetComb() || name.GetFileSelect());
    name.SetPassword(false);
    name.SetMultiline(true);
    IFieldItem& item = *fields.Find(L"name");
    item.SetReadOnly(true);
    EXPECT_TRUE(item.GetReadOnly());
    EXPECT_TRUE(name.GetMultiline());

    auto& color = dynamic_cast<IButtonInfo&>(*fields.Find(L"color")->GetControls()->Get(0));
    EXPECT_TRUE(color.GetNoToggleToOff());
    EXPECT_EQ(CodeOf([&] { color.GetCaption(); }), IExceptionInvalidUse().GetCode());
    auto& agree = dynamic_cast<IButtonInfo&>(*fields.Find(L"agree")->GetControls()->Get(0));
    EXPECT_EQ(CodeOf([&] { agree.GetRadiosInUnison(); }), IExceptionInvalidUse().GetCode());

    // A look written is read back; 13 pixels of a 96 dpi screen are 9 points, which read back as 12 pixels.
    ControlStyleInfo style{};
    name.GetStyle(&style);
    EXPECT_EQ(style.alignment, kControlAlignLeft);
    style.hasBorderColor = TRUE;
    style.borderColor = {kColorRGB, 0x0000FF};
    style.hasBackgroundColor = FALSE;
    style.textColor = {kColorRGB, 0x008000};
    style.borderStyle = kControlBorderDashed;
    style.borderWidth = 2;
    wcscpy(style.font.lfFaceName, L"Courier New");
    style.font.lfHeight = -13;
    style.alignment = kControlAlignRight;
    style.autoSize = FALSE;
    style.rotation = 90;
    name.SetStyle(&style);
    ControlStyleInfo read{};
    name.GetStyle(&read);
    EXPECT_TRUE(read.hasBorderColor);
    EXPECT_EQ(read.borderColor.value, 0x0000FFu);
    EXPECT_FALSE(read.hasBackgroundColor);
    EXPECT_EQ(read.textColor.value, 0x008000u);
    EXPECT_EQ(read.borderStyle, kControlBorderDashed);
    EXPECT_EQ(read.borderWidth, 2);
    EXPECT_EQ(read.font.lfHeight, -12);
    EXPECT_NE(read.font.lfFaceName[0], L'\0');
    EXPECT_EQ(read.alignment, kControlAlignRight);
    EXPECT_EQ(read.rotation, 90);
    style.borderStyle = 7;
    EXPECT_EQ(CodeOf([&] { name.SetStyle(&style); }), IExceptionInvalidUse().GetCode());

    // A rich value makes the field multi-line rich text whose value is the plain text.
    EXPECT_EQ(name.GetRichValue(), nullptr);
    name.SetRichValue(L"<body><p>Hi <b>there</b></p></body>");
    EXPECT_TRUE(name.GetRichText());
    EXPECT_NE(std::wstring(name.GetRichValue()).find(L"<b>there</b>"), std::wstring::npos);
    EXPECT_NE(std::wstring(name.GetValue()).find(L"there"), std::wstring::npos);
    name.SetRichValue(nullptr);
    EXPECT_FALSE(name.GetRichText());
    EXPECT_EQ(name.GetBarcode(), nullptr);
    name.CreateBarcode(true);
    EXPECT_NE(name.GetBarcode(), nullptr);
    // The flags of a barcode field are not a text field's.
    EXPECT_EQ(CodeOf([&] { name.GetMultiline(); }), IExceptionInvalidUse().GetCode());
    name.CreateBarcode(false);
    EXPECT_EQ(name.GetBarcode(), nullptr);
    EXPECT_EQ(CodeOf([&] { fields.Find(L"name")->GetControls()->Wrap(nullptr); }), IExceptionBadHandle().GetCode());

    IActions& calculate = *item.GetActions(kTriggerFieldCalculate);
    calculate.Add(kActionJavaScript);
    EXPECT_EQ(name.GetActions(kTriggerFieldCalculate)->GetCount(), 1u);
    EXPECT_EQ(CodeOf([&] { item.GetActions(kTriggerActivate); }), IExceptionInvalidUse().GetCode());
}

TEST(FormFields, NewFieldsHaveWidgetsOnThePageAndJoinButtonGroups) {
    LibraryDocument document;
    document.Open(Testing::PdfBuilder::OnePage("", "").Build());
    IAnnotations& annotations = *document->GetPages()->GetPage(0)->GetAnnotations();
    EXPECT_EQ(annotations.CreateFormField(L"person.name", kControlEditBox), 0);
    EXPECT_EQ(annotations.CreateFormField(L"agree", kControlCheckBox), 1);
    EXPECT_EQ(annotations.CreateFormField(L"pick", kControlRadioButton), 2);
    EXPECT_EQ(annotations.CreateFormField(L"pick", kControlRadioButton), 3);
    // A taken name of another kind, or a second text widget, is refused.
    EXPECT_EQ(CodeOf([&] { annotations.CreateFormField(L"agree", kControlEditBox); }),
              IExceptionInvalidUse().GetCode());
    EXPECT_EQ(CodeOf([&] { annotations.CreateFormField(L"person.name", kControlEditBox); }),
              IExceptionInvalidUse().GetCode());
    EXPECT_EQ(annotations.GetCount(), 4);
    IControls& controls = *document->GetPages()->GetPage(0)->GetFormControls();
    ASSERT_EQ(controls.Count(), 4);
    EXPECT_EQ(controls.IndexOf(controls.Get(3)), 3);
    EXPECT_EQ(controls.Get(1)->GetKind(), kControlCheckBox);
    EXPECT_EQ(controls.AddField(L"more", kControlComboBox), 4);
    EXPECT_EQ(CodeOf([&] { controls.Add(); }), IExceptionInvalidUse().GetCode());

    auto& agree = dynamic_cast<IButtonInfo&>(*annotations.GetAnnotation(1));
    EXPECT_FALSE(agree.GetChecked());
    ControlStyleInfo style{};
    agree.GetStyle(&style);
    EXPECT_EQ(style.checkCharacter, 0x2714);
    IFormFields& fields = *document->GetFormFields();
    ASSERT_NE(fields.Find(L"pick"), nullptr);
    ASSERT_EQ(fields.Find(L"pick")->GetControls()->Count(), 2);
    auto& first = dynamic_cast<IButtonInfo&>(*annotations.GetAnnotation(2));
    auto& second = dynamic_cast<IButtonInfo&>(*annotations.GetAnnotation(3));
    EXPECT_STRNE(first.GetExportValue(), second.GetExportValue());
    second.SetChecked(true);
    first.SetChecked(true);
    EXPECT_FALSE(second.GetChecked());

    auto& name = dynamic_cast<ITextInfo&>(*fields.Find(L"person.name")->GetControls()->Get(0));
    name.SetRect({20, 20, 180, 40});
    EXPECT_TRUE(name.SetValue(L"Grace"));
    Testing::ScratchFolder folder;
    document->SaveToFile(folder.Path("made.pdf").c_str(), nullptr, nullptr);
    EXPECT_EQ(folder.Run("qpdf --check made.pdf").exitCode, 0);
    ASSERT_EQ(folder.Run("qpdf --flatten-annotations=all made.pdf flat.pdf").exitCode, 0);
    EXPECT_TRUE(Mentions(folder.Output("pdftotext -x 20 -y 20 -W 160 -H 20 flat.pdf -"), "Grace"));
}

TEST(FormFields, DamagedFieldsReadAsAbsentAndAreWrittenOver) {
    // Entries of the wrong kind, a field that holds itself as a kid, and a parent that the file lacks.
    const char* const widgets[] = {
        "/FT /Btn /Ff 32768 /T (r) /V 5 /Kids [11 0 R 10 0 R]",
        "/Parent 10 0 R /AS 3 /MK 4 /AP << /N << /On 7 >> >>",
        "/FT /Ch /Ff 131072 /T (c) /Opt 5 /V [1 2] /I (x)",
        "/FT /Ch /T (l) /Opt [[(a)] [1 2 3] null (b)] /I [99 -1] /V (zz) /Ff 2097152",
        "/FT /Tx /T (t) /MaxLen -5 /DA 7 /V 3 /RV 9 /Q 9 /Ff 4096",
        "/FT /Sig /T (s) /V << /Type /Sig /Contents 5 /ByteRange [1] /M 3 /Name 7 >>",
        "/FT /Btn /T (b) /Ff 65536 /MK << /CA 5 /BG (x) /BC [1 2] >>",
        "/FT /Tx /T 5 /Parent 99 0 R /DA (/Nope -3 Tf)",
    };
    std::string annots;
    std::string fields;
    for (int i = 0; i < static_cast<int>(std::size(widgets)); ++i) {
        annots += std::to_string(10 + i) + " 0 R ";
        if (i != 1) fields += std::to_string(10 + i) + " 0 R ";
    }
    PdfBuilder builder =
        PdfBuilder::OnePage("", "", "/Annots [" + annots + "]", "/AcroForm << /Fields [" + fields + "] /DR 5 /DA 3 >>");
    for (int i = 0; i < static_cast<int>(std::size(widgets)); ++i) {
        builder.Object(
            10 + i, "<< /Type /Annot /Subtype /Widget /Rect [0 0 20 20] /P 3 0 R " + std::string(widgets[i]) + " >>");
    }
    LibraryDocument document;
    document.Open(builder.Build());
    IControls& controls = *document->GetPages()->GetPage(0)->GetFormControls();
    const auto swallow = [](auto call) {
        try {
            call();
        } catch (const IExceptionPDF&) {
        }
    };
    for (int32_t index = 0; index < controls.Count(); ++index) {
        IFormControl& control = *controls.Get(index);
        control.GetKind(), control.GetFullName();
        ControlStyleInfo style{};
        // A signature field has no look of this kind.
        swallow([&] {
            control.GetStyle(&style);
            control.SetStyle(&style);
        });
        if (auto* button = dynamic_cast<IButtonInfo*>(&control)) {
            swallow([&] { button->GetChecked(), button->GetExportValue(), button->GetCaption(); });
            swallow([&] { button->SetChecked(true); });
        }
        if (auto* choice = dynamic_cast<IChoiceInfo*>(&control)) {
            // A list that selects many answers no single index.
            swallow([&] { choice->GetSelectedIndex(); });
            for (int32_t item = 0; item < choice->GetItemCount(); ++item)
                choice->GetItemText(item), SysFreeString(choice->GetItemExportValue(item));
            swallow([&] { choice->SetSelectedIndex(0); });
        }
        if (auto* text = dynamic_cast<ITextInfo*>(&control)) {
            text->GetValue(), text->GetRichValue(), text->GetDefaultStyle(), text->GetMaxLength();
            text->SetValue(L"value");
        }
        if (auto* signature = dynamic_cast<ISignatureInfo*>(&control)) {
            signature->GetSignerName(), signature->GetReason(), signature->GetSignatureStatus();
            signature->GetSigningTime(), signature->GetCertificate(), signature->GetTimeStampStatus();
        }
        control.UpdateAppearance(false);
    }
    IFormFields& form = *document->GetFormFields();
    for (int32_t index = 0; index < form.Count(); ++index) {
        IFieldItem& field = *form.Get(index);
        field.GetFullName(), field.GetAlternateName(), field.GetReadOnly();
        IFieldControls& own = *field.GetControls();
        for (int32_t control = 0; control < own.Count(); ++control)
            own.Get(control);
    }
    form.GetURLEncodedData();
    IStream* data = Testing::MemoryStream();
    form.ExportFDFStream(data, 0, false);
    form.ExportXFDFStream(data, 0, false);
    data->Release();
    const Testing::ScratchFolder folder;
    folder.Write("fields.pdf", document.Save());
    EXPECT_EQ(folder.Run("qpdf --check fields.pdf").exitCode, 0) << folder.Run("qpdf --check fields.pdf").out;
}

}  // namespace
