#include <gtest/gtest.h>
#include <mvpdf/FormFields.h>

#include <string>

#include "api/ApiFixtures.h"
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
    ASSERT_EQ(fields.Count(), 4);
    EXPECT_STREQ(fields.Get(0)->GetFullName(), L"person.name");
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

}  // namespace
