/*
 * Checks that form values survive leaving a document and coming back, and that the export formats
 * agree on which fields they carry. Most tests open the same fixture form, export, import, reset
 * or recalculate it in memory, and then compare the field dictionaries or the exact bytes written.
 * Values condenses the form into one string, so a single comparison also catches changes to fields
 * a test did not mean to touch. The object numbers used throughout are those of the fixture, whose
 * field objects are 6, 7, 8, 13, 14 and 15. Some tests also run qpdf, pdftotext and xmllint from a
 * scratch folder, to have the output read by other programs.
 */
#include <gtest/gtest.h>

#include <mvpdf/engine/Form.h>

#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Settings.h"
#include "document/forms/FieldEditing.h"
#include "document/forms/FieldTree.h"
#include "document/forms/FormData.h"
#include "document/forms/FormInterface.h"
#include "dom/actions/Action.h"
#include "dom/actions/Event.h"
#include "dom/actions/FormActions.h"
#include "objects/FileSpec.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "support/Documents.h"
#include "support/FormFixtures.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;
using DOM::Tools::CMemoryStream;

/// Every value of the fixture's form as text: /V of each field and /AS of each toggle widget.
std::string Values(CPDFDocument& document) {
    std::string values;
    // Objects 9 and 10 are the two widgets of radio group 8. They show a state but no value of
    // their own, so their entries look like 9=/Off, while 7=Yes/Yes is a checkbox's /V followed by
    // its /AS.
    for (uint32_t number : {6u, 7u, 8u, 9u, 10u, 13u, 14u, 15u}) {
        auto* node = LoadAs<CPDFDictionary>(document, number);
        CPDFObject* value = node->Get("V");
        std::wstring text;
        // Each array item is followed by a comma, so a list with several selections reads as
        // "en,fr," and cannot be mistaken for one string value.
        if (const auto* array = As<CPDFArray>(value)) {
            for (size_t index = 0; index < array->GetCount(); ++index)
                text += array->GetText(index) + L",";
        } else {
            text = GetValueObjectText(value);
        }
        // Each wide character is narrowed to a single char, which keeps only ASCII intact. Tests
        // with other characters in a value compare the field text or the exported bytes instead.
        values += std::to_string(number) + "=" + std::string(text.begin(), text.end());
        if (node->HasKey("AS")) values += "/" + std::string(node->GetNameOr("AS"));
        values += " ";
    }
    return values;
}

// Builds a new stream for each import, because the pointer is given away with the call. A test
// that imports the same data in two modes therefore calls this twice.
std::unique_ptr<Stream> Source(const std::string& bytes) {
    return std::make_unique<CMemoryStream>(ToBytes(bytes));
}

// The reset between export and import is what gives the last comparison its meaning: by then the
// fields hold other values, so the original ones can only come from the FDF.
TEST(FormData, ExportResetAndImportRestoreEveryValue) {
    auto document = OpenDocument(FormFixture());
    const std::string filled = Values(*document);
    EXPECT_EQ(filled, "6=Jane 7=Yes/Yes 8=B 9=/Off 10=/B 13=Oslo 14=en,fr, 15=M ");

    CMemoryStream fdf;
    ASSERT_TRUE(ExportFDF(*document, nullptr, L"", fdf, 0));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the data begins with the header.
    EXPECT_EQ(TextOf(fdf).rfind("%FDF-1.2", 0), 0u);
    GetFormInterface(*document).ResetFields();
    // Fields with a default go back to it and the others end up empty. The widget states must
    // follow the value: when group 8 goes from B to A, widget 9 turns from Off to A and widget 10
    // from B to Off.
    EXPECT_EQ(Values(*document), "6=Default 7=Off/Off 8=A 9=/A 10=/Off 13= 14= 15= ");

    EXPECT_EQ(ImportFDF(*document, Source(TextOf(fdf)), FdfImportMode::Values), PDFQUORVEL::kFormDataImported);
    EXPECT_EQ(Values(*document), filled);
}

TEST(FormData, FilesCarryTheDataAndTheFormSaysWhetherItNeedsAppearances) {
    auto document = OpenDocument(FormFixture());
    ScratchFolder folder;
    // The folder "missing" does not exist, so the target cannot be created and the export has to
    // report that by its return value.
    EXPECT_FALSE(ExportFDFFile(*document, folder.Path("missing/data.fdf").c_str(), 0, nullptr, L""));
    ASSERT_TRUE(ExportFDFFile(*document, folder.Path("data.fdf").c_str(), 0, nullptr, L""));
    // City has no default, so the reset empties it and the text checked after the import must have
    // been read from the file.
    ResetAllFields(*document);
    EXPECT_EQ(ImportFDFFile(*document, folder.Path("data.fdf").c_str(), FdfImportMode::Replace),
              PDFQUORVEL::kFormDataImported);
    EXPECT_EQ(LoadAs<CPDFDictionary>(*document, 13)->GetText("V"), L"Oslo");
    EXPECT_EQ(ImportFDFFile(*document, folder.Path("none.fdf").c_str(), FdfImportMode::Replace),
              PDFQUORVEL::kFormDataCannotOpenFile);
    // An empty path counts as having no source at all, which is a different result from a path
    // that cannot be opened.
    EXPECT_EQ(ImportFDFFile(*document, L"", FdfImportMode::Replace), PDFQUORVEL::kFormDataNoSource);

    EXPECT_FALSE(GetNeedAppearances(*document));
    CPDFDocument blank;
    // Asking must not change the document: the blank one still has no catalog afterwards. Setting
    // the flag is what creates the catalog and the form dictionary, and the form must be stored as
    // an indirect reference, which is why the raw entry is looked at.
    EXPECT_FALSE(GetNeedAppearances(blank));
    EXPECT_EQ(blank.GetCatalog(false), nullptr);
    SetNeedAppearances(blank, true);
    EXPECT_TRUE(GetNeedAppearances(blank));
    EXPECT_NE(As<CPDFIndirect>(blank.GetCatalog(false)->GetRaw("AcroForm")), nullptr);
}

TEST(FormData, ImportedTextIsShownOnceTheDocumentIsSaved) {
    auto document = OpenDocument(FormFixture("/DA (/Helv 0 Tf 0 g)"));
    auto* widget = LoadAs<CPDFDictionary>(*document, 6);
    // Gives the widget an existing appearance, so that the check after the import can tell whether
    // the outdated one was dropped.
    widget->SetNewDictionary("AP")->SetKey("N", LoadAs<CPDFStream>(*document, 20));
    const std::string data =
        "%FDF-1.2\n1 0 obj << /FDF << /Fields [<< /T (name) /V (Kari) >>] >> >> endobj\n"
        "trailer << /Root 1 0 R >>\n%%EOF\n";
    ASSERT_EQ(ImportFDF(*document, Source(data), FdfImportMode::Values), PDFQUORVEL::kFormDataImported);
    EXPECT_FALSE(widget->HasKey("AP"));  // the old text is not shown
    CMemoryStream saved;
    document->SaveDocument(saved, nullptr, FileKind::Pdf);
    // The import only removes the appearance; a new one is there once the document has been saved.
    // Code that needs the appearance right after an import will not find it.
    EXPECT_TRUE(widget->GetDictionary("AP"));
    ScratchFolder folder;
    folder.Write("filled.pdf", TextOf(saved));
    // Flattening moves the annotation's appearance into the page content, where pdftotext can find
    // it. The text found is thus what the new appearance draws, not merely what /V holds.
    EXPECT_NE(folder.Output("qpdf --flatten-annotations=all filled.pdf flat.pdf && pdftotext flat.pdf -").find("Kari"),
              std::string::npos);
}

TEST(FormData, PlainTextReplacesTheRichValueOfARichTextField) {
    auto document = OpenDocument(FormFixture("/DA (/Helv 0 Tf 0 g)"));
    auto* name = LoadAs<CPDFDictionary>(*document, 6);
    name->SetNumber("Ff", 0x2000000);  // rich text
    name->SetText("RV", L"<body><p>Old</p></body>");
    const std::string data =
        "%FDF-1.2\n1 0 obj << /FDF << /Fields [<< /T (name) /V (Kari) >>] >> >> endobj\n"
        "trailer << /Root 1 0 R >>\n%%EOF\n";
    ASSERT_EQ(ImportFDF(*document, Source(data), FdfImportMode::Values), PDFQUORVEL::kFormDataImported);
    // The rich value has to go along with the old plain one. If it stayed, the field would hold
    // two texts that disagree, and the appearance made on saving could still show the old one.
    EXPECT_FALSE(name->HasKey("RV"));
    CMemoryStream saved;
    document->SaveDocument(saved, nullptr, FileKind::Pdf);
    ScratchFolder folder;
    folder.Write("filled.pdf", TextOf(saved));
    const std::string shown =
        folder.Output("qpdf --flatten-annotations=all filled.pdf flat.pdf && pdftotext flat.pdf -");
    EXPECT_NE(shown.find("Kari"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Old"), std::string::npos) << shown;

    // A reset gives the plain default value, which a rich value typed since no longer overrides.
    name->SetText("RV", L"<body><p>Typed</p></body>");
    ResetAllFields(*document);
    EXPECT_EQ(name->GetText("V"), L"Default");
    EXPECT_FALSE(name->HasKey("RV"));
}

TEST(FormData, ImportTakesNamesStringsAndFlagsAsTheModeSays) {
    auto document = OpenDocument(FormFixture());
    // One entry for each case: a string that is no state of the box, a radio state given as a
    // name, a nested field with a flag, a list mixing a string, a name and an unknown option, free
    // text, a flag change that is refused, and a field the form does not have. The last two do not
    // make the import as a whole fail.
    const std::string data =
        "%FDF-1.2\n1 0 obj << /FDF << /Fields ["
        "<< /T (agree) /V (Nope) >> "
        "<< /T (color) /V /A >> "
        "<< /T (addr) /Kids [<< /T (city) /V (Bergen) /Ff 1 >>] >> "
        "<< /T (langs) /V [(de) /fr (xx)] >> "
        "<< /T (size) /V (XL) >> "
        "<< /T (name) /V (Kari) /SetFf 65536 >> "
        "<< /T (nobody) /V (x) >> ] >> >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
    EXPECT_EQ(ImportFDF(*document, Source(data), FdfImportMode::Values), PDFQUORVEL::kFormDataImported);
    // A string that is not the export value turns the box off; the pushbutton bit would change the kind of the
    // text field, so that field is skipped.
    EXPECT_EQ(Values(*document), "6=Jane 7=Off/Off 8=A 9=/A 10=/Off 13=Bergen 14=de,fr, 15=XL ");
    // In Values mode the /Ff sent along with the city is ignored although its /V is taken. The
    // same data in Replace mode, just below, sets the flag to 1.
    EXPECT_FALSE(LoadAs<CPDFDictionary>(*document, 13)->HasKey("Ff"));

    EXPECT_EQ(ImportFDF(*document, Source(data), FdfImportMode::Replace), PDFQUORVEL::kFormDataImported);
    EXPECT_EQ(LoadAs<CPDFDictionary>(*document, 13)->GetIntOr("Ff"), 1);

    // A file that parses but whose root has no /FDF dictionary gets the same result as bytes that
    // are no file at all.
    EXPECT_EQ(ImportFDF(*document, Source("%FDF-1.2\n1 0 obj << >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n"),
                        FdfImportMode::Values),
              PDFQUORVEL::kFormDataNotFdf);
    EXPECT_EQ(ImportFDF(*document, Source("not a file at all"), FdfImportMode::Values), PDFQUORVEL::kFormDataNotFdf);
    // FDF fields whose kids lead back to them are imported once.
    EXPECT_EQ(ImportFDF(*document,
                        Source("%FDF-1.2\n1 0 obj << /FDF << /Fields [2 0 R] >> >> endobj\n"
                               "2 0 obj << /T (addr) /Kids [3 0 R] >> endobj\n"
                               "3 0 obj << /T (city) /V (Oslo) /Kids [2 0 R 3 0 R] >> endobj\n"
                               "trailer << /Root 1 0 R >>\n%%EOF\n"),
                        FdfImportMode::Values),
              PDFQUORVEL::kFormDataImported);
    // The city held Bergen from the imports before, so Oslo shows that the looping data was really
    // applied and not just survived. The read-only flag set by the Replace import above does not
    // keep a later import from changing the value.
    EXPECT_EQ(LoadAs<CPDFDictionary>(*document, 13)->GetText("V"), L"Oslo");
    // A list takes one value as a name as well as a string, and selects nothing for one it does not offer.
    const auto importList = [&](std::string_view value) {
        return ImportFDF(*document,
                         Source("%FDF-1.2\n1 0 obj << /FDF << /Fields [<< /T (langs) /V " + std::string(value) +
                                " >>] >> >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n"),
                         FdfImportMode::Values);
    };
    ASSERT_EQ(importList("/fr"), PDFQUORVEL::kFormDataImported);
    EXPECT_EQ(LoadAs<CPDFDictionary>(*document, 14)->GetText("V"), L"fr");
    // /I holds zero-based positions in the option list, so 2 means that fr is the third option. It
    // has to be kept in step with /V.
    EXPECT_EQ(LoadAs<CPDFDictionary>(*document, 14)->GetArray("I")->GetIntOr(0), 2);
    ASSERT_EQ(importList("(xx)"), PDFQUORVEL::kFormDataImported);
    // The list had fr selected from the import before. An option it does not offer clears that
    // selection, and both keys are removed rather than left empty.
    EXPECT_FALSE(LoadAs<CPDFDictionary>(*document, 14)->HasKey("V"));
    EXPECT_FALSE(LoadAs<CPDFDictionary>(*document, 14)->HasKey("I"));
    EXPECT_EQ(ImportFDFStream(*document, nullptr, FdfImportMode::Values), PDFQUORVEL::kFormDataNoSource);
    EXPECT_EQ(GetFormInterface(*document).ImportFDF(nullptr), PDFQUORVEL::kFormDataNoSource);
}

TEST(FormData, ReplacingTakesAPushButtonsLookFromTheData) {
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [6 0 R]", "/AcroForm 5 0 R")
                                     .Object(5, "<< /Fields [6 0 R] >>")
                                     .Object(6,
                                             "<< /Type /Annot /Subtype /Widget /Rect [0 0 9 9] /FT /Btn /Ff 65536 "
                                             "/T (go) /MK << /CA (Go) >> >>"));
    const std::string data =
        "%FDF-1.2\n1 0 obj << /FDF << /Fields [<< /T (go) /AP << /N 2 0 R >> /IF << /SW /A >> >>] >> >> endobj\n"
        "2 0 obj << /Type /XObject /Subtype /Form /BBox [0 0 9 9] /Length 8 >> stream\n0 0 9 9 re\nendstream\n"
        "endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
    auto* button = LoadAs<CPDFDictionary>(*document, 6);
    ASSERT_EQ(ImportFDF(*document, Source(data), FdfImportMode::Values), PDFQUORVEL::kFormDataImported);
    // Values mode leaves a pushbutton's look alone, even when the data brings one. Only the
    // Replace import below takes it over.
    EXPECT_FALSE(button->HasKey("AP"));
    ASSERT_EQ(ImportFDF(*document, Source(data), FdfImportMode::Replace), PDFQUORVEL::kFormDataImported);
    const CPDFDictionary* appearances = button->GetDictionary("AP");
    ASSERT_NE(appearances, nullptr);
    auto* normal = As<CPDFStream>(appearances->Get("N"));
    ASSERT_NE(normal, nullptr);
    // The stream was object 2 of the FDF, a separate document. It must now belong to the form's
    // own document, since a reference into the imported data would not be valid there.
    EXPECT_EQ(&normal->GetDocument(), document.get());
    // The icon fit goes into the button's existing /MK dictionary, next to the caption, which must
    // still be there afterwards.
    EXPECT_EQ(button->GetDictionary("MK")->GetDictionary("IF")->GetNameOr("SW"), "A");
    EXPECT_EQ(button->GetDictionary("MK")->GetText("CA"), L"Go");
}

TEST(FormData, ExportedFilesAreReadByOtherTools) {
    auto document = OpenDocument(FormFixture().Trailer("/ID [<0102> <0a0B>]"));
    auto* name = LoadAs<CPDFDictionary>(*document, 6);
    // Mixes characters that XML must escape with a carriage return, a control character that XML
    // 1.0 does not allow, and Cyrillic letters that need two bytes each in UTF-8.
    name->SetText("V", L"<Tom & \"Jerry\">\r\x0001\x041F\x0440\x0438");
    ScratchFolder folder;

    CMemoryStream xfdf;
    ASSERT_TRUE(ExportXFDF(*document, nullptr, xfdf, 0));
    folder.Write("form.xfdf", TextOf(xfdf));
    EXPECT_EQ(folder.Run("xmllint --noout --nonet form.xfdf").exitCode, 0) << TextOf(xfdf);
    const std::string xml = TextOf(xfdf);
    // The carriage return is written as a character reference, because an XML reader would
    // otherwise turn it into a line feed. The forbidden control character becomes U+FFFD, the
    // three bytes EF BF BD.
    EXPECT_NE(xml.find("<field name=\"name\">\n\t<value>&lt;Tom &amp; &quot;Jerry&quot;&gt;&#13;\xEF\xBF\xBD"
                       "\xD0\x9F\xD1\x80\xD0\xB8</value>\n</field>\n"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<field name=\"langs\">\n\t<value>en</value>\n\t<value>fr</value>\n</field>\n"),
              std::string::npos);
    // The two parts of the trailer's /ID are written as upper-case hex, so 0a0B comes out as 0A0B.
    EXPECT_NE(xml.find("</fields><ids original=\"0102\" modified=\"0A0B\"/>\n</xfdf>"), std::string::npos);

    // After a round trip through FDF the saved form holds its values as qpdf reads them.
    CMemoryStream fdf;
    ASSERT_TRUE(ExportFDF(*document, nullptr, L"", fdf, 0));
    GetFormInterface(*document).ResetFields();
    ASSERT_EQ(ImportFDF(*document, Source(TextOf(fdf)), FdfImportMode::Values), PDFQUORVEL::kFormDataImported);
    ASSERT_TRUE(document->SaveToFile(folder.Path("filled.pdf").c_str(), nullptr));
    const std::string json = folder.Output("qpdf --json --json-key=acroform filled.pdf");
    // In qpdf's JSON, text strings start with "u:" and names with a slash. The check therefore
    // also shows that button values are still names after the round trip and text values still
    // strings.
    for (std::string_view value :
         {"\"value\": \"u:Oslo\"", "\"value\": \"/B\"", "\"value\": \"/Yes\"", "\"value\": \"u:M\""})
        EXPECT_NE(json.find(value), std::string::npos) << value << json;

    // A target that fails takes nothing for an export.
    for (uint32_t flags : {0u, 0x20u, 0x4u, 0x80000000u, 0x100u}) {
        FailingStream full(0);
        EXPECT_FALSE(ExportFormData(*document, flags, nullptr, full)) << flags;
    }
}

TEST(FormData, FdfCarriesMarkupAnnotationsByAuthorAndTheWholeDocumentWhenAsked) {
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R 7 0 R]")
            .Object(5, "<< /Type /Annot /Subtype /Text /T (Ann) /Contents (note) /P 3 0 R /Rect [0 0 9 9] >>")
            .Object(6, "<< /Type /Annot /Subtype /Square /T (Bob) /P 3 0 R /Rect [0 0 9 9] /Popup 8 0 R >>")
            .Object(7, "<< /Type /Annot /Subtype /Link /Dest [3 0 R /Fit] /Rect [0 0 9 9] >>")
            .Object(8, "<< /Type /Annot /Subtype /Popup /Parent 6 0 R /Rect [0 0 9 9] >>"));
    const auto exported = [&](uint32_t flags, const std::wstring& user) {
        CMemoryStream fdf;
        EXPECT_TRUE(ExportFDF(*document, nullptr, user, fdf, flags));
        return TextOf(fdf);
    };
    // Reads the exported data back and lists each annotation as its subtype and page index, such
    // as Text@0. "+page" is added if a page dictionary came along through /P. An export without
    // annotations gives an empty string.
    const auto annotationsOf = [](const std::string& fdf) {
        auto read = OpenDocument(fdf, OpenFlag::DataOnly | OpenFlag::OnDemand);
        const CPDFArray* annotations =
            read->GetTrailer().GetDictionary("Root")->GetDictionary("FDF")->GetArray("Annots");
        std::string found;
        for (size_t index = 0; annotations && index < annotations->GetCount(); ++index) {
            const CPDFDictionary* annotation = annotations->GetDictionary(index);
            found += std::string(annotation->GetNameOr("Subtype")) + "@" + std::to_string(annotation->GetIntOr("Page"));
            found += annotation->GetDictionary("P") ? "+page " : " ";
        }
        return found;
    };

    EXPECT_EQ(annotationsOf(exported(0, L"")), "");
    // A user name alone does not filter anything: the Square by another author is exported too. It
    // takes the only-user flag as well, and even then an empty name lets both annotations through.
    const std::string all = exported(PDFQUORVEL::kExportAnnotations, L"Ann");
    // Links and popups are no markup; the pages stay behind.
    EXPECT_EQ(annotationsOf(all), "Text@0 Square@0 ");
    EXPECT_EQ(all.find("/MediaBox"), std::string::npos);
    const uint32_t onlyUser = PDFQUORVEL::kExportAnnotations | PDFQUORVEL::kExportOnlyUserAnnotations;
    EXPECT_EQ(annotationsOf(exported(onlyUser, L"Ann")), "Text@0 ");
    EXPECT_EQ(annotationsOf(exported(onlyUser, L"")), "Text@0 Square@0 ");

    // With this flag the data's /F is a file specification that has the PDF itself embedded.
    // Opening those bytes as a document of their own proves that they are complete.
    auto embedded = OpenDocument(exported(PDFQUORVEL::kExportEmbedForm, L""), OpenFlag::DataOnly | OpenFlag::OnDemand);
    const CPDFDictionary* data = embedded->GetTrailer().GetDictionary("Root")->GetDictionary("FDF");
    const FileSpec whole = ReadFileSpec(data->Get("F"));
    ASSERT_TRUE(whole.embeddedFile);
    const ByteSpan bytes = whole.embeddedFile->GetData();
    auto reopened = OpenDocument(std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(reopened->GetPageCount(), 1u);
}

TEST(FormData, FlatFormatsWriteEachValueOnce) {
    auto document = OpenDocument(FormFixture());
    LoadAs<CPDFDictionary>(*document, 6)->SetText("V", L"Jo Ann-x.y\r\n");
    CMemoryStream url;
    ASSERT_TRUE(ExportFormDataURLEncoded(*document, nullptr, url, 0));
    // Fields in the order of the tree.
    EXPECT_EQ(TextOf(url), "name=Jo+Ann%2dx%2ey%0d%0a&agree=Yes&color=B&addr%2ecity=Oslo&langs=en&langs=fr&size=M");
    // Each line break becomes one carriage return and line feed, whether it had both or only the return.
    EXPECT_EQ(URLEncodeText(L"a\rb\nc\r\nd"), "a%0d%0ab%0ac%0d%0ad");

    // An unchecked box is written as off, not as its export value.
    LoadAs<CPDFDictionary>(*document, 7)->SetName("V", "Off");
    CMemoryStream text;
    ASSERT_TRUE(ExportFormDataText(*document, nullptr, text, 0));
    // One line of field names and one of values, both separated by tabs. Values containing a line
    // break are put in quotes, CR LF is written as a single line feed, and the selections of a
    // list share one cell, one to a line.
    EXPECT_EQ(TextOf(text),
              "name\tagree\tcolor\taddr.city\tlangs\tsize\n\"Jo Ann-x.y\n\"\tOff\tB\tOslo\t\"en\nfr\"\tM");

    // With a selection, the fields selected alone.
    FieldSelection selection;
    selection.Add(LoadAs<CPDFDictionary>(*document, 13));
    selection.Add(LoadAs<CPDFDictionary>(*document, 14));
    CMemoryStream some;
    ASSERT_TRUE(ExportFormData(*document, PDFQUORVEL::kExportUrlEncoded, &selection, some));
    EXPECT_EQ(TextOf(some), "addr%2ecity=Oslo&langs=en&langs=fr");
    const FieldSelection rest = SelectFormFields(*document, nullptr, 0, false);
    EXPECT_EQ(rest.Fields().size(), 6u);  // addr has no value of its own
}

TEST(FormData, ExcludedFieldsStayOutOfEveryFormat) {
    auto document = OpenDocument(
        FormFixture().Object(30, "<< /S /SubmitForm /Fields [(name) 8 0 R] /Flags 1 /F << /FS /URL /F (x) >> >>"));
    // The radio group lists its widgets as kids, which must not bring the group back.
    FieldSelection listed;
    listed.Add(LoadAs<CPDFDictionary>(*document, 6));
    listed.Add(LoadAs<CPDFDictionary>(*document, 8));
    const uint32_t exclude = PDFQUORVEL::kExportExclude | PDFQUORVEL::kExportNoValueFields;
    // Turns the list of excluded fields into its complement, the fields that are to be written.
    const FieldSelection rest = SelectExportedFields(*document, listed, exclude);
    for (uint32_t format : {0u, 0x20u, 0x4u, 0x80000000u}) {
        CMemoryStream data;
        // The exclude flag is passed again although the selection is already the complement.
        // ExportFormData must take it as it is; inverting it once more would bring back the two
        // listed fields and drop the city.
        ASSERT_TRUE(ExportFormData(*document, format | exclude, &rest, data)) << format;
        EXPECT_NE(TextOf(data).find("Oslo"), std::string::npos) << format << TextOf(data);
        EXPECT_EQ(TextOf(data).find("Jane"), std::string::npos) << format << TextOf(data);
        EXPECT_EQ(TextOf(data).find("color"), std::string::npos) << format << TextOf(data);
    }

    PDFQUORVEL::IForm& form = GetFormInterface(*document);
    PDFQUORVEL::IFormField* fields[] = {form.FindField(L"name"), form.FindField(L"color")};
    CMemoryStream xfdf;
    // Here the caller passes the fields to leave out, not the complement, so ExportData has to do
    // the inversion itself.
    ASSERT_TRUE(form.ExportData(&xfdf, 0x20 | exclude, fields, 2));
    EXPECT_NE(TextOf(xfdf).find("Oslo"), std::string::npos);
    EXPECT_EQ(TextOf(xfdf).find("Jane"), std::string::npos);

    // A submit action that leaves fields out, in its default format.
    CMemoryStream submitted;
    // The action names one field by its full name and the radio group by reference, and both ways
    // have to exclude. Its /Flags of 1 sets no format, so the data is written as FDF.
    ASSERT_TRUE(DOM::Actions::WriteSubmitData(*LoadAs<DOM::Actions::CPDFAction>(*document, 30), submitted));
    EXPECT_NE(TextOf(submitted).find("/T(city)"), std::string::npos) << TextOf(submitted);
    EXPECT_EQ(TextOf(submitted).find("/T(name)"), std::string::npos) << TextOf(submitted);
    EXPECT_EQ(TextOf(submitted).find("/T(color)"), std::string::npos) << TextOf(submitted);
}

/// Answers each calculate event with the field's name, except for fields named in `refuse`.
class Calculator final : public DOM::Actions::IPDFEventHandler {
public:
    // Counts the event first, so refused ones are included in the count. A refusal sets the result
    // to 0 and leaves the value alone; otherwise the fixed text "sum" becomes the new value. Both
    // cases return true.
    bool HandleEvent(DOM::Actions::CPDFEvent& event) override {
        ++calls;
        if (refuse) {
            event.SetResult(0);
            return true;
        }
        event.SetValue(L"sum");
        return true;
    }
    int calls = 0;
    bool refuse = false;
};

TEST(FormInterface, RecalculationRunsTheCalculationOrderThroughTheHandler) {
    auto document = OpenDocument(FormFixture());
    auto* name = LoadAs<CPDFDictionary>(*document, 6);
    PDFQUORVEL::IForm& form = GetFormInterface(*document);
    form.RecalculateFields();  // no handler: nothing happens
    EXPECT_EQ(name->GetText("V"), L"Jane");

    Calculator calculator;
    // The second argument selects which events reach the handler. With this mask calculations do;
    // after the switch to 0x1 further down, the field keeps its text.
    document->SetEventHandler(&calculator, 0x200000);
    form.SetAutoRecalculate(false);
    // With automatic recalculation off, this call does nothing and the count stays 0. The form's
    // own RecalculateFields below runs all the same.
    RecalculateFields(*document, false);
    EXPECT_EQ(calculator.calls, 0);
    calculator.refuse = true;
    form.RecalculateFields();
    EXPECT_EQ(calculator.calls, 1);
    // A refused calculation must leave the old value in place, even though the handler was asked.
    EXPECT_EQ(name->GetText("V"), L"Jane");
    calculator.refuse = false;
    form.RecalculateFields();
    EXPECT_EQ(name->GetText("V"), L"sum");

    document->SetEventHandler(&calculator, 0x1);
    name->SetText("V", L"kept");
    form.RecalculateFields();
    EXPECT_EQ(name->GetText("V"), L"kept");
}

TEST(FormInterface, FindsRemovesAndExportsFields) {
    auto document = OpenDocument(FormFixture());
    PDFQUORVEL::IForm& form = GetFormInterface(*document);
    EXPECT_EQ(form.GetFieldCount(), 6u);
    // The interface counts from addr.city, whereas the exports follow the field tree and begin
    // with name. An index here is therefore no position in exported data.
    EXPECT_EQ(form.GetField(0)->GetDictionary(), LoadAs<CPDFDictionary>(*document, 13));  // addr.city first
    EXPECT_EQ(form.GetField(6), nullptr);
    PDFQUORVEL::IFormField* color = form.FindField(L"color");
    ASSERT_NE(color, nullptr);

    form.RemoveField(color);
    EXPECT_EQ(form.FindField(L"color"), nullptr);
    // Removing the radio group takes both of its widgets off the page, which leaves one widget for
    // each of the other five fields.
    EXPECT_EQ(document->GetPageAt(0)->GetAnnotationCount(), 5u);
    EXPECT_EQ(form.GetFieldCount(), 5u);
    // A parent goes with the fields below it.
    form.RemoveField(form.FindField(L"addr"));
    EXPECT_EQ(form.FindField(L"addr.city"), nullptr);
    EXPECT_EQ(form.GetField(0)->GetDictionary(), LoadAs<CPDFDictionary>(*document, 7));  // agree is first now
    EXPECT_EQ(document->GetPageAt(0)->GetAnnotationCount(), 4u);

    PDFQUORVEL::IFormField* fields[] = {form.FindField(L"name")};
    CMemoryStream url;
    EXPECT_TRUE(form.ExportData(&url, PDFQUORVEL::kExportUrlEncoded, fields, 1));
    EXPECT_EQ(TextOf(url), "name=Jane");
    // Without a target stream the export reports failure.
    EXPECT_FALSE(form.ExportData(nullptr, 0, nullptr, 0));
}

TEST(FormActions, ResetSubmitAndImportDataWorkOnTheirFields) {
    auto document = OpenDocument(
        FormFixture()
            .Object(30, "<< /S /ResetForm /Fields [(name) 13 0 R] >>")
            .Object(31, "<< /S /SubmitForm /Fields [(name) (color)] /Flags 4 /F << /FS /URL /F (https://x.test/) >> >>")
            .Object(32, "<< /S /ImportData /F 33 0 R >>")
            .Object(33, "<< /Type /Filespec /F (data.fdf) /EF << /F 34 0 R >> >>")
            .Stream(34, "/Type /EmbeddedFile",
                    "%FDF-1.2\n1 0 obj << /FDF << /Fields [<< /T (name) /V (Imported) >>] >> >> endobj\n"
                    "trailer << /Root 1 0 R >>\n%%EOF\n"));
    auto* reset = LoadAs<DOM::Actions::CPDFAction>(*document, 30);
    auto* submit = LoadAs<DOM::Actions::CPDFAction>(*document, 31);
    auto* import = LoadAs<DOM::Actions::CPDFAction>(*document, 32);
    ASSERT_TRUE(reset && submit && import);

    EXPECT_TRUE(reset->Execute(nullptr));
    // Only the two listed fields change, one given by name and one by reference. Name gets its
    // default, the city has none and is emptied, and the rest stay as filled in.
    EXPECT_EQ(Values(*document), "6=Default 7=Yes/Yes 8=B 9=/Off 10=/B 13= 14=en,fr, 15=M ");

    EXPECT_EQ(DOM::Actions::GetSubmitURL(*submit), L"https://x.test/");
    // A new address keeps the other entries of the /F dictionary; a plain string /F becomes a dictionary of the URL
    // file system.
    submit->GetDictionary("F")->SetText("UF", L"kept");
    DOM::Actions::SetSubmitURL(*submit, L"https://y.test/f\u00fcr");
    EXPECT_EQ(DOM::Actions::GetSubmitURL(*submit), L"https://y.test/f\u00fcr");
    EXPECT_EQ(submit->GetDictionary("F")->GetText("UF"), L"kept");
    submit->SetString("F", "https://plain.test/");
    // A plain string /F names a file and not a URL, so no address is reported for it.
    EXPECT_EQ(DOM::Actions::GetSubmitURL(*submit), L"");
    DOM::Actions::SetSubmitURL(*submit, L"https://x.test/");
    EXPECT_EQ(submit->GetDictionary("F")->GetNameOr("FS"), "URL");
    EXPECT_EQ(DOM::Actions::GetSubmitURL(*submit), L"https://x.test/");
    EXPECT_FALSE(submit->Execute(nullptr));  // the engine sends nothing itself
    CMemoryStream data;
    EXPECT_TRUE(DOM::Actions::WriteSubmitData(*submit, data));
    // The action's /Flags of 4 selects the URL-encoded format, and only the two fields it lists
    // are written. Name has its default value because of the reset action run earlier.
    EXPECT_EQ(TextOf(data), "name=Default&color=B");
    DOM::Actions::SetSubmitFormat(*submit, static_cast<int32_t>(DOM::Actions::SubmitFormat::Xfdf));
    // Choosing XFDF leaves both 0x20 and 0x4 set. Choosing FDF must clear both again, as it is the
    // format that applies when neither is set.
    EXPECT_EQ(DOM::Actions::GetFormActionFlags(*submit), 0x24);
    DOM::Actions::SetSubmitFormat(*submit, static_cast<int32_t>(DOM::Actions::SubmitFormat::Fdf));
    EXPECT_EQ(DOM::Actions::GetFormActionFlags(*submit), 0);

    // The data comes from the stream embedded in the file specification, so no file of that name
    // has to exist on disk until /EF is removed below.
    EXPECT_TRUE(import->Execute(nullptr));
    EXPECT_EQ(LoadAs<CPDFDictionary>(*document, 6)->GetText("V"), L"Imported");
    LoadAs<CPDFDictionary>(*document, 33)->RemoveKey("EF");
    EXPECT_FALSE(import->Execute(nullptr));  // no such file
}

}  // namespace
}  // namespace Testing
