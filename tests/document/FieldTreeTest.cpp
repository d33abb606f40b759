/*
 * Builds small PDF files object by object and checks how the form code walks, indexes, edits,
 * merges and draws the field tree. A test usually opens such a file, calls the form functions on
 * the document and then loads objects by the numbers it gave them, so results can be compared by
 * pointer. Names come from joining partial names along the tree, and the index, the walks, FDF
 * data and field creation all have to agree on them. Several files are malformed on purpose, with
 * cycles, shared kids or huge names, and there the test is also that the calls return.
 */
#include <gtest/gtest.h>

#include <mvpdf/engine/Form.h>

#include <string>
#include <vector>

#include "document/Document.h"
#include "document/forms/FieldCreation.h"
#include "document/forms/FieldEditing.h"
#include "document/forms/FieldTree.h"
#include "document/forms/FormData.h"
#include "document/forms/FormInterface.h"
#include "dom/actions/Action.h"
#include "dom/annotations/Annotation.h"
#include "dom/controls/Controls.h"
#include "objects/Objects.h"
#include "objects/streams/MemoryStream.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "pages/StreamDrawable.h"
#include "support/Documents.h"
#include "support/FormFixtures.h"

namespace Testing {
namespace {

using namespace PDF;
using DOM::Tools::CMemoryStream;

// Returns the names in the order of the map, so the expected lists below are in name order and not
// in file order.
std::vector<std::wstring> Keys(const FieldMap& map) {
    std::vector<std::wstring> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

/// The names that a walk visits, in order.
class NameRecorder final : public IEnumFormFieldCallback {
public:
    // Returning true lets the walk continue to the next field.
    bool Visit(CPDFDictionary&, const std::wstring& name, CPDFDictionary*) override {
        names.push_back(name);
        return true;
    }
    std::vector<std::wstring> names;
};

// The tree has three roots: a (6) with an unnamed level (7) above b (8), an unnamed root (9) above
// c (11), and x (10).
TEST(FieldTree, NamesJoinThePartialNamesAndValuesAreInherited) {
    auto document =
        OpenDocument(PdfBuilder::OnePage("", "", "", "/AcroForm 5 0 R")
                         .Object(5, "<< /Fields [6 0 R 9 0 R 10 0 R] >>")
                         .Object(6, "<< /T (a) /FT /Tx /Ff 4294967295 /V [(first) (second)] /Kids [7 0 R] >>")
                         .Object(7, "<< /Parent 6 0 R /Kids [8 0 R] >>")
                         .Object(8, "<< /Parent 7 0 R /T (b) /FT (not a name) /Ff -1.5 >>")
                         .Object(9, "<< /Kids [11 0 R] >>")
                         .Object(10, "<< /T (x) >>")
                         .Object(11, "<< /Parent 9 0 R /T (c) /V /Yes >>"));
    auto* b = LoadAs<CPDFDictionary>(*document, 8);
    EXPECT_EQ(GetFieldFullName(b), L"a.b");  // the unnamed level adds no dot
    EXPECT_EQ(GetFieldType(b), "");          // a string /FT hides the parent's name
    EXPECT_EQ(GetFieldType(LoadAs<CPDFDictionary>(*document, 7)), "Tx");
    // The field's own /Ff of -1.5 is cut to -1 and read as unsigned, which sets all 32 bits.
    EXPECT_EQ(GetFieldFlags(b), static_cast<uint32_t>(-1));
    // Inherited from object 6, whose 4294967295 does not fit a signed 32-bit integer and must not
    // be clamped to its maximum.
    EXPECT_EQ(GetFieldFlags(LoadAs<CPDFDictionary>(*document, 7)), 0xFFFFFFFFu);
    // The inherited value is an array, and its first text stands for it.
    EXPECT_EQ(GetFieldValueText(b), L"first");
    // A value written as a name reads as text too.
    EXPECT_EQ(GetFieldValueText(LoadAs<CPDFDictionary>(*document, 11)), L"Yes");

    FieldMap terminal;
    // With true, fields that have fields below them are left out, so a is missing here and appears
    // in the second map.
    CollectFieldsByName(*document, terminal, true);
    EXPECT_EQ(Keys(terminal), (std::vector<std::wstring>{L"a.b", L"c", L"x"}));
    FieldMap all;
    CollectFieldsByName(*document, all, false);
    EXPECT_EQ(Keys(all), (std::vector<std::wstring>{L"a", L"a.b", L"c", L"x"}));

    NameRecorder walk;
    EnumFormFields(*document, nullptr, walk);
    // Unlike the maps, the walk reports every dictionary in file order, unnamed ones included: 7
    // repeats its parent's name and 9 has an empty one.
    EXPECT_EQ(walk.names, (std::vector<std::wstring>{L"a", L"a", L"a.b", L"", L"c", L"x"}));
    EXPECT_EQ(GetFieldIndex(*document).FindByName(L"a.b"), b);
    EXPECT_EQ(GetFieldIndex(*document).FindByName(L"a.c"), nullptr);
}

// Objects 6 and 7 are each other's parent and kid at once, so a loop exists in both directions and
// each kind of walk needs its own stop.
TEST(FieldTree, CyclesOfKidsAndParentsEndTheWalks) {
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "", "/AcroForm 5 0 R")
                                     .Object(5, "<< /Fields [6 0 R] >>")
                                     .Object(6, "<< /T (a) /Parent 7 0 R /Kids [7 0 R] >>")
                                     .Object(7, "<< /T (b) /Parent 6 0 R /Kids [6 0 R] >>"));
    auto* a = LoadAs<CPDFDictionary>(*document, 6);
    // Climbing from a finds b and then a again, where it ends. The name is therefore b.a, while
    // the walk downwards from /Fields below calls the same pair a and a.b.
    EXPECT_EQ(GetFieldFullName(a), L"b.a");
    // A key that no level holds makes the search climb the whole loop before it gives up.
    EXPECT_EQ(GetInheritedFieldValue(a, "FT"), nullptr);
    FieldMap all;
    CollectFieldsByName(*document, all, false);
    EXPECT_EQ(Keys(all), (std::vector<std::wstring>{L"a", L"a.b"}));
    NameRecorder walk;
    EnumFormFields(*document, nullptr, walk);
    EXPECT_EQ(walk.names.size(), 2u);
    // The exports go through the same tree, so they have to end as well; their contents are not
    // looked at.
    DOM::Tools::CMemoryStream fdf;
    EXPECT_TRUE(ExportFDF(*document, nullptr, L"", fdf, 0));
    DOM::Tools::CMemoryStream xfdf;
    EXPECT_TRUE(ExportXFDF(*document, nullptr, xfdf, 0));
}

TEST(FieldTree, AKidSharedByManyParentsIsWalkedOnce) {
    // Forty levels, each listing the next one twice: followed every time, the tree has 2^40 paths.
    constexpr int kLevels = 40;
    PdfBuilder builder = PdfBuilder::OnePage("", "", "", "/AcroForm 5 0 R");
    builder.Object(5, "<< /Fields [10 0 R] >>");
    for (int level = 0; level < kLevels; ++level) {
        // Level 0 is object 10 and lists object 11, and so on, up to level 39, which lists object
        // 50.
        const std::string next = std::to_string(11 + level) + " 0 R";
        builder.Object(10 + level, "<< /T (f) /FT /Tx /V (v) /Kids [" + next + " " + next + "] >>");
    }
    // The last level, object 50, has no kids, which makes 41 fields in all.
    builder.Object(10 + kLevels, "<< /T (f) /FT /Tx /V (v) >>");
    auto document = OpenDocument(builder);

    NameRecorder walk;
    EnumFormFields(*document, nullptr, walk);
    // Each of the 41 dictionaries is reported once although 40 of them are listed twice.
    EXPECT_EQ(walk.names.size(), static_cast<size_t>(kLevels + 1));
    // The fields carry the same partial name and no /Parent, and the index is expected to hold a
    // single name for them.
    EXPECT_EQ(GetFieldIndex(*document).GetNamedFieldCount(), 1u);
    EXPECT_EQ(SelectFormFields(*document, nullptr, 0, true).Fields().size(), static_cast<size_t>(kLevels + 1));
    CMemoryStream fdf;
    EXPECT_TRUE(ExportFDF(*document, nullptr, L"", fdf, 0));
    // Feeds the export back in, so the import has to match its data against the same shared kids.
    EXPECT_EQ(ImportFDF(*document, std::make_unique<CMemoryStream>(fdf.GetBytes()), FdfImportMode::Values),
              PDFQUORVEL::kFormDataImported);
    // Nothing is expected of the result; the test passes by the removal coming to an end.
    RemoveFieldWithWidgets(*document, LoadAs<CPDFDictionary>(*document, 10));
}

TEST(FieldTree, ANameTooLongToKeepEndsTheWalk) {
    // A hundred levels below "a" that each add one shared partial name of 50,000 characters: followed to the end,
    // the names of the path would take half a gigabyte, and each index of names as much again.
    constexpr int kLevels = 100;
    PdfBuilder builder = PdfBuilder::OnePage("", "", "", "/AcroForm 5 0 R");
    // All the long levels refer to this one string object, so the file stays small while the
    // joined names grow by 50,001 characters a level.
    builder.Object(5, "<< /Fields [10 0 R] >>").Object(9, "(" + std::string(50000, 'n') + ")");
    builder.Object(10, "<< /T (a) /FT /Tx /Kids [11 0 R] >>");
    for (int level = 1; level <= kLevels; ++level) {
        const std::string kids = level < kLevels ? " /Kids [" + std::to_string(11 + level) + " 0 R]" : "";
        // Levels 1 to 100 are objects 11 to 110; the last one gets no /Kids.
        builder.Object(10 + level, "<< /T 9 0 R /Parent " + std::to_string(9 + level) + " 0 R /V (v)" + kids + " >>");
    }
    auto document = OpenDocument(builder);

    NameRecorder walk;
    EnumFormFields(*document, nullptr, walk);
    // Already the first long level would be called "a." and 50,000 characters, which is beyond
    // what is kept, so only a is visited.
    EXPECT_EQ(walk.names, std::vector<std::wstring>{L"a"});
    EXPECT_EQ(GetFieldIndex(*document).GetNamedFieldCount(), 1u);
    // The climb from the deepest field stops as well: 50,002 is the length of "a." with one long
    // partial name, where the full path would have about five million characters.
    EXPECT_LE(GetFieldFullName(LoadAs<CPDFDictionary>(*document, 10 + kLevels)).size(), 50002u);
    CMemoryStream xfdf;
    EXPECT_TRUE(ExportXFDF(*document, nullptr, xfdf, 0));

    // FDF data built the same way.
    std::string data = "%FDF-1.2\n1 0 obj << /FDF << /Fields [10 0 R] >> >> endobj\n9 0 obj (" +
                       std::string(50000, 'n') + ") endobj\n10 0 obj << /T (a) /Kids [11 0 R] >> endobj\n";
    for (int level = 1; level <= kLevels; ++level) {
        data += std::to_string(10 + level) + " 0 obj << /T 9 0 R /V (v) /Kids [" + std::to_string(11 + level) +
                " 0 R] >> endobj\n";
    }
    data += "trailer << /Root 1 0 R >>\n%%EOF\n";
    // The import counts as done although the long names in the data are not followed.
    EXPECT_EQ(ImportFDF(*document, std::make_unique<CMemoryStream>(ToBytes(data)), FdfImportMode::Values),
              PDFQUORVEL::kFormDataImported);
    // A new field of such a name is refused, as it could not be found again.
    EXPECT_EQ(CreateFormField(*document->GetPageAt(0), std::wstring(40000, L'x'), DOM::Controls::ControlKind::EditBox),
              nullptr);
}

TEST(FieldTree, WidgetsFindTheirFieldsThroughTheIndex) {
    auto document = OpenDocument(FormFixture());
    FieldIndex& index = GetFieldIndex(*document);
    // In the fixture 9 and 10 are widgets of field 8, while 6 is field and widget in one
    // dictionary and so is its own field.
    EXPECT_EQ(index.FindWidgetField(LoadAs<CPDFDictionary>(*document, 9)), LoadAs<CPDFDictionary>(*document, 8));
    EXPECT_EQ(index.FindWidgetField(LoadAs<CPDFDictionary>(*document, 6)), LoadAs<CPDFDictionary>(*document, 6));
    EXPECT_EQ(GetFieldWidgetCount(LoadAs<CPDFDictionary>(*document, 8)), 2u);
    // Positions count from 0 among the field's widgets.
    EXPECT_EQ(GetFieldWidgetIndex(LoadAs<CPDFDictionary>(*document, 8), LoadAs<CPDFDictionary>(*document, 10)), 1u);

    // A widget that only its field's /Kids names is found too.
    auto orphan = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [7 0 R]", "/AcroForm 5 0 R")
                                   .Object(5, "<< /Fields [6 0 R] >>")
                                   .Object(6, "<< /T (f) /FT /Tx /Kids [7 0 R] >>")
                                   .Object(7, "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] >>"));
    // The widget has no /Parent, so the link can come only from reading the kids of field 6.
    EXPECT_EQ(GetFieldIndex(*orphan).FindWidgetField(LoadAs<CPDFDictionary>(*orphan, 7)),
              LoadAs<CPDFDictionary>(*orphan, 6));

    // The field's interface counts the widgets that carry a control, not kids that are fields; a widget that names
    // no parent belongs to the field whose kids hold it.
    auto mixed = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [7 0 R 8 0 R 9 0 R]", "/AcroForm 5 0 R")
                                  .Object(5, "<< /Fields [6 0 R] >>")
                                  .Object(6, "<< /T (f) /FT /Tx /Kids [10 0 R 7 0 R 8 0 R 9 0 R] >>")
                                  .Object(7, "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [0 0 1 1] >>")
                                  .Object(8, "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] >>")
                                  .Object(9, "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [0 0 1 1] >>")
                                  .Object(10, "<< /T (g) /Parent 6 0 R >>"));
    // The kids are 10, 7, 8 and 9. Object 10 is a field and is not counted, which leaves 7, 8 and
    // 9 at the positions 0, 1 and 2.
    PDFQUORVEL::IFormField& mixedField = GetFieldInterface(*LoadAs<CPDFDictionary>(*mixed, 6));
    EXPECT_EQ(mixedField.GetWidgetCount(), 3);
    EXPECT_EQ(mixedField.GetWidget(2),
              &static_cast<DOM::Annotations::CPDFAnnotation*>(LoadAs<CPDFDictionary>(*mixed, 9))->GetInterface());

    PDFQUORVEL::IFormField& color = GetFieldInterface(*LoadAs<CPDFDictionary>(*document, 8));
    EXPECT_EQ(color.GetWidgetCount(), 2);
    // A position past the last widget gives null, not an error.
    EXPECT_EQ(color.GetWidget(2), nullptr);
    // Asked through a widget's own dictionary, the count is that widget alone and not the two of
    // its field.
    EXPECT_EQ(GetFieldInterface(*LoadAs<CPDFDictionary>(*document, 9)).GetWidgetCount(), 1);
    // Pointers are compared, so asking twice for the interface of one dictionary must give the
    // same object.
    EXPECT_EQ(GetFieldInterface(*LoadAs<CPDFDictionary>(*document, 13)).GetParent(),
              &GetFieldInterface(*LoadAs<CPDFDictionary>(*document, 12)));
}

TEST(FieldTree, AFieldsInterfaceReadsItsActionsResetsItsValueAndWalksItsNamedKids) {
    // a has kids b and an unnamed c, whose kid is d; its keystroke action runs a /Next array of two more.
    auto document =
        OpenDocument(PdfBuilder::OnePage("", "", "", "/AcroForm << /Fields [6 0 R 10 0 R 11 0 R] >>")
                         .Object(6, "<< /T (a) /FT /Tx /DV (Hello) /Kids [7 0 R 8 0 R] /AA << /K 20 0 R >> >>")
                         .Object(7, "<< /T (b) /Parent 6 0 R /V (World) >>")
                         .Object(8, "<< /Parent 6 0 R /Kids [9 0 R] >>")
                         .Object(9, "<< /T (d) /Parent 8 0 R /V (x) /DV 5 >>")
                         .Object(10, "<< /T (choice) /FT /Ch /DV [(a) 7 /b] /V (z) >>")
                         .Object(11, "<< /T (plain) /FT /Tx /V (gone) >>")
                         .Object(20, "<< /S /JavaScript /JS (1) /Next [21 0 R 22 0 R] >>")
                         .Object(21, "<< /S /JavaScript /JS (2) >>")
                         .Object(22, "<< /S /JavaScript /JS (3) >>"));
    // Goes through the interface that a host uses; the lambda below gives the raw dictionary, to
    // see what a call did to the file's objects.
    const auto field = [&](uint32_t number) -> PDFQUORVEL::IFormField& {
        return GetFieldInterface(*LoadAs<CPDFDictionary>(*document, number));
    };
    const auto dictionary = [&](uint32_t number) { return LoadAs<CPDFDictionary>(*document, number); };
    // Selects the entry /K of a field's /AA.
    constexpr uint32_t kKeystroke = 0x40000;

    // Every action of the array has its index; the array is read as the chain it runs as.
    PDFQUORVEL::IActions& actions = *field(6).GetActions();
    // The three are object 20 and the two of its /Next array, so the last valid index is 2 and
    // index 3 gives null.
    EXPECT_EQ(actions.GetActionCount(kKeystroke), 3u);
    EXPECT_EQ(static_cast<DOM::Actions::CPDFAction*>(actions.GetAction(kKeystroke, 2))->GetStringOr("JS"), "3");
    EXPECT_EQ(actions.GetAction(kKeystroke, 3), nullptr);
    // Reading has rewritten the array [21 22] into single links, 20 to 21 and 21 to 22. The entry
    // is now a reference instead of an array, and it is checked raw because GetDictionary would
    // resolve it.
    EXPECT_EQ(dictionary(20)->GetRaw("Next")->GetType(), ObjectType::Indirect);
    EXPECT_EQ(dictionary(20)->GetDictionary("Next"), dictionary(21));
    EXPECT_EQ(dictionary(21)->GetDictionary("Next"), dictionary(22));
    EXPECT_EQ(actions.GetActionCount(0x80000), 0u);
    // Clearing an action that was never there must not leave an empty /AA behind.
    field(7).GetActions()->SetAction(kKeystroke, nullptr);
    EXPECT_FALSE(dictionary(7)->HasKey("AA"));
    // This event is stored under /A and not in /AA, and it takes the very dictionary passed in,
    // object 21, rather than a copy.
    field(7).GetActions()->SetAction(0x8000000, actions.GetAction(kKeystroke, 1));
    EXPECT_EQ(dictionary(7)->GetDictionary("A"), dictionary(21));

    // The default value is inherited and copied; a number is no value; without one, the value goes.
    field(7).ResetValue(false);
    EXPECT_EQ(dictionary(7)->GetText("V"), L"Hello");
    field(9).ResetValue(false);
    // Its own /DV is the number 5, which is unusable, and the old value stays; the text Hello
    // further up the tree is not taken instead.
    EXPECT_EQ(dictionary(9)->GetText("V"), L"x");
    field(11).ResetValue(false);
    // No level gives a default, so the key itself is removed rather than set to an empty text.
    EXPECT_FALSE(dictionary(11)->HasKey("V"));
    field(10).ResetValue(false);
    const CPDFArray* chosen = dictionary(10)->GetArray("V");
    ASSERT_NE(chosen, nullptr);
    // Of (a), 7 and /b the number is left out, so the copy has two entries and the name moves to
    // position 1.
    ASSERT_EQ(chosen->GetCount(), 2u);
    EXPECT_EQ(chosen->GetText(0), L"a");
    EXPECT_EQ(chosen->GetNameOr(1), "b");
    dictionary(7)->SetText("V", L"again");
    // With true the reset goes on to the fields below, which is why the value just typed into 7 is
    // replaced too.
    field(6).ResetValue(true);
    EXPECT_EQ(dictionary(6)->GetText("V"), L"Hello");
    EXPECT_EQ(dictionary(7)->GetText("V"), L"Hello");

    NameRecorder terminal;
    field(6).EnumFields(&terminal, true);
    // The unnamed level 8 adds no part to the name of d, and a is left out as it has fields below
    // it.
    EXPECT_EQ(terminal.names, (std::vector<std::wstring>{L"a.b", L"a.d"}));
    NameRecorder all;
    field(6).EnumFields(&all, false);
    // The unnamed level itself is not reported, whereas EnumFormFields in the first test does
    // report such levels.
    EXPECT_EQ(all.names, (std::vector<std::wstring>{L"a", L"a.b", L"a.d"}));
}

TEST(FieldTree, WidgetsWithATypeOfTheirOwnJoinTheFormWhenNoFieldHoldsThem) {
    // Four widgets, of which one should join. 7 and 10 are kids of field 6, though 10 does not
    // name it as parent; 9 has no /FT. Only 8 has a type and no field in the form, since its
    // parent 11 is not reachable from /Fields.
    const PdfBuilder file =
        PdfBuilder::OnePage("", "", "/Annots [7 0 R 8 0 R 9 0 R 10 0 R]", "/AcroForm 5 0 R")
            .Object(5, "<< /Fields [6 0 R] >>")
            .Object(6, "<< /T (f) /FT /Tx /Kids [7 0 R 10 0 R] >>")
            .Object(7, "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /FT /Tx /Rect [0 0 1 1] >>")
            .Object(8, "<< /Type /Annot /Subtype /Widget /T (loose) /FT /Tx /Parent 11 0 R /Rect [0 0 1 1] >>")
            .Object(9, "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] >>")
            .Object(10, "<< /Type /Annot /Subtype /Widget /FT /Tx /Rect [0 0 1 1] >>")
            .Object(11, "<< /Kids [8 0 R] >>");
    auto document = OpenDocument(file, OpenFlag::None);
    const CPDFArray& fields = *LoadAs<CPDFDictionary>(*document, 5)->GetArray("Fields");
    ASSERT_EQ(fields.GetCount(), 2u);
    EXPECT_EQ(fields.GetDictionary(1), LoadObject(*document, 8));
    // As a root field it may not keep its link to object 11, or its name and inherited values
    // would still come from outside the form.
    EXPECT_FALSE(LoadAs<CPDFDictionary>(*document, 8)->HasKey("Parent"));
    EXPECT_EQ(GetFieldIndex(*document).FindByName(L"loose"), LoadObject(*document, 8));

    // Without a form, one is made; loading on demand leaves the pages unread.
    auto formless = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R]")
                                     .Object(5, "<< /Type /Annot /Subtype /Widget /T (w) /FT /Btn /Rect [0 0 1 1] >>"),
                                 OpenFlag::None);
    // The file had no /AcroForm, so both the dictionary and its /Fields must have been made while
    // opening.
    const CPDFDictionary* form = formless->GetCatalog(false)->GetDictionary("AcroForm");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->GetArray("Fields")->GetDictionary(0), LoadObject(*formless, 5));
    auto onDemand = OpenDocument(file, OpenFlag::OnDemand);
    // Only object 6 is listed, as the page has not been read yet.
    EXPECT_EQ(LoadAs<CPDFDictionary>(*onDemand, 5)->GetArray("Fields")->GetCount(), 1u);

    // There, a page brings its widgets into the form when it is first drawn or given a field, and once only.
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn);
        auto document = OpenDocument(file, OpenFlag::OnDemand);
        CPDFPage& page = *document->GetPageAt(0);
        // The second round must not append widget 8 again.
        for (int time = 0; time < 2; ++time) {
            if (drawn) DrawPage(page, nullptr, 0, 0, 0, 1, nullptr);
            if (!drawn) CreateFormField(page, L"new" + std::to_wstring(time), DOM::Controls::ControlKind::EditBox);
        }
        const CPDFArray& joined = *LoadAs<CPDFDictionary>(*document, 5)->GetArray("Fields");
        // Drawing leaves field 6 and the joined widget 8. Creating adds new0 and new1 to these
        // two, which makes 4.
        ASSERT_EQ(joined.GetCount(), drawn ? 2u : 4u);
        // Widget 8 comes right after field 6 in both cases, so it joined before the first new
        // field was appended.
        EXPECT_EQ(joined.GetDictionary(1), LoadObject(*document, 8));
    }
}

// The two popups differ in what their /Parent is: a text annotation, which is markup, or a link,
// which is not and so gives null.
TEST(FieldTree, APopupsParentIsTheMarkupAnnotationItShows) {
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R 7 0 R 8 0 R]")
                                     .Object(5, "<< /Type /Annot /Subtype /Text /Rect [0 0 9 9] /Popup 6 0 R >>")
                                     .Object(6, "<< /Type /Annot /Subtype /Popup /Rect [0 0 9 9] /Parent 5 0 R >>")
                                     .Object(7, "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] >>")
                                     .Object(8, "<< /Type /Annot /Subtype /Popup /Rect [0 0 9 9] /Parent 7 0 R >>"));
    PDFQUORVEL::IFormField* parent = GetFieldInterface(*LoadAs<CPDFDictionary>(*document, 6)).GetParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetDictionary(), LoadAs<CPDFDictionary>(*document, 5));
    EXPECT_EQ(GetFieldInterface(*LoadAs<CPDFDictionary>(*document, 8)).GetParent(), nullptr);
}

TEST(FieldEditing, PlacingANameMakesTheMissingAncestors) {
    // Starts from an empty document, so the form dictionary and its /Fields have to be made as
    // well.
    CPDFDocument document;
    auto* field = document.New<CPDFDictionary>();
    AddField(document, L"x.y.z", *field);
    const CPDFArray* roots = document.GetCatalog(false)->GetDictionary("AcroForm")->GetArray("Fields");
    ASSERT_EQ(roots->GetCount(), 1u);
    const CPDFDictionary* x = roots->GetDictionary(0);
    EXPECT_EQ(x->GetText("T"), L"x");
    // Root fields have no /Parent; the level below x is the first to get one.
    EXPECT_EQ(x->Get("Parent"), nullptr);
    const CPDFDictionary* y = x->GetArray("Kids")->GetDictionary(0);
    EXPECT_EQ(y->GetText("T"), L"y");
    EXPECT_EQ(y->GetArray("Kids")->GetDictionary(0), field);
    EXPECT_EQ(field->GetDictionary("Parent"), y);
    EXPECT_EQ(GetFieldIndex(document).FindByName(L"x.y.z"), field);
    // Finds the field just placed instead of making a second one of that name.
    EXPECT_EQ(GetOrCreateField(document, L"x.y.z"), field);

    RemoveField(document, field);
    EXPECT_EQ(GetFieldIndex(document).FindByName(L"x.y.z"), nullptr);
    // Only the field itself goes; its ancestors x and y stay, y with an empty /Kids. The index
    // lookup above shows that the index follows a removal.
    EXPECT_TRUE(y->GetArray("Kids")->IsEmpty());
}

// Object 6 is field and widget in one. A second widget needs a field above both, so the keys of 6
// have to be divided between a new parent and the remaining widget.
TEST(FieldEditing, ANewRadioWidgetSplitsTheMergedFieldAndJoinsIt) {
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [6 0 R 7 0 R]", "/AcroForm 5 0 R")
                                     .Object(5, "<< /Fields [6 0 R] /CO [6 0 R] >>")
                                     .Object(6,
                                             "<< /Type /Annot /Subtype /Widget /Rect [0 0 9 9] /FT /Btn "
                                             "/Ff 32768 /T (r) /V /One /AA << /K 8 0 R /E 8 0 R >> >>")
                                     .Object(7,
                                             "<< /Type /Annot /Subtype /Widget /Rect [9 0 19 9] /FT /Btn "
                                             "/Ff 32768 >>")
                                     .Object(8, "<< /S /JavaScript /JS (1) >>"));
    auto* old = LoadAs<CPDFDictionary>(*document, 6);
    auto* added = LoadAs<CPDFDictionary>(*document, 7);
    AddField(*document, L"r", *added);

    CPDFDictionary* field = GetFieldParent(old);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetText("T"), L"r");
    EXPECT_EQ(field->GetNameOr("V"), "One");
    EXPECT_EQ(field->GetIntOr("Ff"), 32768);
    // The name and type must leave the old dictionary, or it would count as a field of its own
    // below the new one and be called r.r.
    EXPECT_FALSE(old->HasKey("T"));
    EXPECT_FALSE(old->HasKey("FT"));
    // The actions are divided too: /E reacts to the pointer over one widget and stays with it,
    // while /K concerns the value and moves to the field.
    EXPECT_TRUE(old->GetDictionary("AA")->HasKey("E"));
    EXPECT_FALSE(old->GetDictionary("AA")->HasKey("K"));
    EXPECT_TRUE(field->GetDictionary("AA")->HasKey("K"));
    // The old widget keeps the first place, since the order of the kids is the order of the
    // buttons.
    EXPECT_EQ(GetFieldWidgets(field), (std::vector<CPDFDictionary*>{old, added}));
    EXPECT_EQ(GetFieldParent(added), field);
    const CPDFArray* roots = document->GetCatalog(false)->GetDictionary("AcroForm")->GetArray("Fields");
    // The new parent takes the place of object 6 in /Fields. Were it appended instead, the old
    // widget would stay listed as a root.
    ASSERT_EQ(roots->GetCount(), 1u);
    EXPECT_EQ(roots->GetDictionary(0), field);
    EXPECT_EQ(GetFieldIndex(*document).FindByName(L"r"), field);

    // A text field under a name that is taken changes nothing.
    auto* text = document->New<CPDFDictionary>();
    // Its type differs from the /Btn of the field r, so it can neither join that field nor stand
    // beside it under the same name.
    text->SetName("FT", "Tx");
    AddField(*document, L"r", *text);
    EXPECT_EQ(roots->GetCount(), 1u);
    EXPECT_EQ(GetFieldParent(text), nullptr);
}

TEST(FieldCreation, NewFieldsTakeTheLookThatThePackGivesTheirKind) {
    auto document = OpenDocument(PdfBuilder::OnePage("", ""));
    CPDFPage& page = *document->GetPageAt(0);
    using DOM::Controls::ControlKind;
    // The pack's theme: a border of #8A94A6 on every kind, a background of #F4F6FA on buttons and white on boxes.
    const DOM::Controls::RGB border{0x8A / 255.0, 0x94 / 255.0, 0xA6 / 255.0};
    // The caption is compared just for check boxes and radio buttons; for the other kinds the
    // column is not read.
    const struct {
        const wchar_t* name;
        ControlKind kind;
        DOM::Controls::RGB background;
        std::wstring caption;
    } cases[] = {
        {L"push", ControlKind::PushButton, {0xF4 / 255.0, 0xF6 / 255.0, 0xFA / 255.0}, L""},
        {L"check", ControlKind::CheckBox, {0xF4 / 255.0, 0xF6 / 255.0, 0xFA / 255.0}, L"\u2714"},
        {L"radio", ControlKind::RadioButton, {0xF4 / 255.0, 0xF6 / 255.0, 0xFA / 255.0}, L"\u25CF"},
        {L"text", ControlKind::EditBox, {1, 1, 1}, L""},
        {L"list", ControlKind::ListBox, {1, 1, 1}, L""},
        {L"combo", ControlKind::ComboBox, {1, 1, 1}, L""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(each.kind));
        DOM::Controls::CPDFControl* control = CreateFormField(page, each.name, each.kind);
        ASSERT_NE(control, nullptr);
        DOM::Controls::RGB color{};
        ASSERT_TRUE(control->GetBorderColor(color));
        // Leaves room for rounding when colours are stored as decimals, yet is finer than one step
        // of 1/255, about 0.004, so a colour that is off by one step fails.
        EXPECT_NEAR(color.red, border.red, 1e-3);
        EXPECT_NEAR(color.green, border.green, 1e-3);
        EXPECT_NEAR(color.blue, border.blue, 1e-3);
        ASSERT_TRUE(control->GetBackgroundColor(color));
        EXPECT_NEAR(color.red, each.background.red, 1e-3);
        EXPECT_NEAR(color.green, each.background.green, 1e-3);
        EXPECT_NEAR(color.blue, each.background.blue, 1e-3);
        EXPECT_NE(control->GetFont(), nullptr);
        // The cast gives null for kinds that are no toggle buttons, which skips the caption check
        // for them.
        if (auto* toggle = dynamic_cast<DOM::Controls::CPDFToggleButton*>(control)) {
            EXPECT_EQ(toggle->GetCaptionText(), each.caption);
        }
    }
    // A signature field shows the pack's picture as its appearance.
    DOM::Controls::CPDFControl* signature = CreateFormField(page, L"sign", ControlKind::Signature);
    // Tested apart from the table because its look is a picture and not colours, a font or a
    // caption.
    ASSERT_NE(signature, nullptr);
    EXPECT_NE(signature->GetWidget().GetAppearanceStream(), nullptr);
}

// The existing button calls its state First. Once a second one joins, states become positions in
// /Opt, 0 and 1, and the old names live on as the texts of that array.
TEST(FieldCreation, ANewRadioButtonNumbersTheGroupsStatesThroughOpt) {
    auto document =
        OpenDocument(PdfBuilder::OnePage("", "", "/Annots [6 0 R]", "/AcroForm 5 0 R")
                         .Object(5, "<< /Fields [6 0 R] >>")
                         .Object(6,
                                 "<< /Type /Annot /Subtype /Widget /Rect [0 0 9 9] /FT /Btn /Ff 32768 "
                                 "/T (r) /V /First /AS /First /AP << /N << /First 7 0 R /Off 7 0 R >> >> >>")
                         .Stream(7, "/Type /XObject /Subtype /Form /BBox [0 0 9 9]", ""));
    CPDFPage& page = *document->GetPageAt(0);
    using DOM::Controls::ControlKind;
    // A cast of null gives null, so the assertion below covers both a refused creation and a
    // control of the wrong kind.
    auto* added = dynamic_cast<DOM::Controls::CPDFRadioButton*>(CreateFormField(page, L"r", ControlKind::RadioButton));
    ASSERT_NE(added, nullptr);
    CPDFDictionary* field = GetFieldIndex(*document).FindByName(L"r");
    ASSERT_NE(field, nullptr);
    // The old button keeps its value under its place in /Opt; the new one follows it.
    const CPDFArray* options = field->GetArray("Opt");
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->GetCount(), 2u);
    EXPECT_EQ(options->GetString(0)->GetText(), L"First");
    EXPECT_EQ(options->GetString(1)->GetText(), L"On2");
    auto* old = LoadAs<CPDFDictionary>(*document, 6);
    // First is entry 0 of /Opt, so the state, the key in /AP and the field's value must all change
    // to 0 together. If one kept the old name, the selected button would appear off.
    EXPECT_EQ(old->GetNameOr("AS"), "0");
    EXPECT_TRUE(old->GetDictionary("AP")->GetDictionary("N")->HasKey("0"));
    EXPECT_EQ(field->GetNameOr("V"), "0");
    // The new button starts switched off, so joining the group does not change the selection.
    EXPECT_EQ(added->GetWidget().GetNameOr("AS"), "Off");
    // The export value is the text at the button's place in /Opt and not its state name.
    EXPECT_EQ(added->GetExportValue(), L"On2");
    // The old field had 32768, which is 0x8000 alone, so this bit was set when the new button
    // joined.
    EXPECT_EQ(field->GetIntOr("Ff") & 0x4000, 0x4000);
    EXPECT_EQ(page.GetAnnotationCount(), 2u);

    // A name taken by a button cannot be a text field, nor can any name take a second signature.
    EXPECT_EQ(CreateFormField(page, L"r", ControlKind::EditBox), nullptr);
    EXPECT_NE(CreateFormField(page, L"s", ControlKind::Signature), nullptr);
    EXPECT_EQ(CreateFormField(page, L"s", ControlKind::Signature), nullptr);
    // Two buttons and the one signature; the refused calls must not leave an annotation on the
    // page.
    EXPECT_EQ(page.GetAnnotationCount(), 3u);
    // A name deeper than the walks of the tree go is refused rather than made level by level.
    std::wstring deep = L"x";
    // Makes 5001 partial names in 10,001 characters. That is well below the 40,000 refused in
    // ANameTooLongToKeepEndsTheWalk, so here the depth is what counts.
    for (int level = 0; level < 5000; ++level)
        deep += L".x";
    EXPECT_EQ(CreateFormField(page, deep, ControlKind::EditBox), nullptr);
    EXPECT_EQ(page.GetAnnotationCount(), 3u);

    // Regenerating draws every widget that carries a control.
    for (size_t index = 0; index < page.GetAnnotationCount(); ++index)
        page.GetAnnotation(index)->RemoveKey("AP");
    // The appearances were removed first, so an /AP found afterwards must come from this call.
    RegenerateAppearances(*document, false);
    for (size_t index = 0; index < page.GetAnnotationCount(); ++index)
        EXPECT_TRUE(page.GetAnnotation(index)->HasKey("AP")) << index;
}

// In the fixture the order holds field 6 at position 0 and does not hold field 13, for which the
// answer is -1.
TEST(FieldEditing, CalculationOrderMovesAFieldOrAppendsIt) {
    auto document = OpenDocument(FormFixture());
    auto* name = LoadAs<CPDFDictionary>(*document, 6);
    auto* city = LoadAs<CPDFDictionary>(*document, 13);
    EXPECT_EQ(GetCalculationOrder(*document, *name), 0);
    EXPECT_EQ(GetCalculationOrder(*document, *city), -1);
    // Position 7 lies past the end of a list of one, so the field is appended and lands at 1.
    SetCalculationOrder(*document, 7, *city);
    EXPECT_EQ(GetCalculationOrder(*document, *city), 1);
    // The field is taken out and put in front, which pushes the other to 1. The count of 2 at the
    // end shows that it was moved and not listed twice.
    SetCalculationOrder(*document, 0, *city);
    EXPECT_EQ(GetCalculationOrder(*document, *city), 0);
    EXPECT_EQ(GetCalculationOrder(*document, *name), 1);
    EXPECT_EQ(document->GetCatalog(false)->GetDictionary("AcroForm")->GetArray("CO")->GetCount(), 2u);
}

// The two forms share the field A and its kid x. The source adds z below x, y below A, a second
// widget for A and the new root B.
TEST(FormMerge, FieldsOfOneNameBecomeOneAndNoWidgetIsLost) {
    auto document =
        OpenDocument(PdfBuilder::OnePage("", "", "", "/AcroForm 5 0 R")
                         .Object(5, "<< /Fields [6 0 R] /DR << /Font << /F1 20 0 R >> >> >>")
                         .Object(6, "<< /T (A) /Kids [7 0 R 8 0 R] >>")
                         .Object(7, "<< /T (x) /Parent 6 0 R >>")
                         .Object(8, "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [0 0 1 1] >>")
                         .Object(10, "<< /Fields [11 0 R 15 0 R] /DR << /Font << /F1 21 0 R /F2 21 0 R >> >> >>")
                         .Object(11, "<< /T (A) /Kids [12 0 R 13 0 R 14 0 R] >>")
                         .Object(12, "<< /T (x) /Parent 11 0 R /Kids [16 0 R] >>")
                         .Object(13, "<< /T (y) /Parent 11 0 R >>")
                         .Object(14, "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [0 0 1 1] >>")
                         .Object(15, "<< /T (B) >>")
                         .Object(16, "<< /T (z) /Parent 12 0 R >>")
                         .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
                         .Object(21, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"));
    auto* target = LoadAs<CPDFDictionary>(*document, 5);
    // Both forms live in one document, so fields are moved by relinking and keep their object
    // numbers, by which they are checked below.
    MergeAcroForm(*document, *target, *LoadAs<CPDFDictionary>(*document, 10));

    FieldMap all;
    CollectFieldsByName(*document, all, false);
    EXPECT_EQ(Keys(all), (std::vector<std::wstring>{L"A", L"A.x", L"A.x.z", L"A.y", L"B"}));
    auto* a = LoadAs<CPDFDictionary>(*document, 6);
    // Widgets have no name to merge by, so the source's widget is added behind the target's own.
    EXPECT_EQ(GetFieldWidgets(a), (std::vector<CPDFDictionary*>{LoadAs<CPDFDictionary>(*document, 8),
                                                                LoadAs<CPDFDictionary>(*document, 14)}));
    // Moving a kid has to change its /Parent as well; left at object 11 it would inherit from a
    // field that is no longer in the form.
    EXPECT_EQ(GetFieldParent(LoadAs<CPDFDictionary>(*document, 14)), a);
    EXPECT_EQ(GetFieldParent(LoadAs<CPDFDictionary>(*document, 13)), a);
    const CPDFDictionary* fonts = target->GetDictionary("DR")->GetDictionary("Font");
    // For a name that both forms use, the target's font wins, because its fields already draw with
    // it; F2 is free and is taken over.
    EXPECT_EQ(fonts->GetDictionary("F1"), LoadAs<CPDFDictionary>(*document, 20));
    EXPECT_EQ(fonts->GetDictionary("F2"), LoadAs<CPDFDictionary>(*document, 21));

    // A source without /Fields merges nothing, not even its resources.
    auto* bare = document->New<CPDFDictionary>();
    // F3 is a name the target lacks, so it would show up there if the resources were merged.
    bare->SetNewDictionary("DR")->SetNewDictionary("Font")->SetKey("F3", LoadAs<CPDFDictionary>(*document, 20));
    MergeAcroForm(*document, *target, *bare);
    EXPECT_FALSE(fonts->HasKey("F3"));
}

TEST(FormFonts, ASaveKeepsEveryDefaultFont) {
    // Appearance streams of real forms draw with fonts of /DR that no default appearance names, so none is dropped.
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [6 0 R]", "/AcroForm 5 0 R")
                                     .Object(5, "<< /Fields [6 0 R] /DR << /Font << /Helv 20 0 R /F1 20 0 R >> >> >>")
                                     .Object(6,
                                             "<< /Type /Annot /Subtype /Widget /Rect [0 0 9 9] /T (f) /FT /Tx "
                                             "/DA (/Helv 9 Tf 0 g) >>")
                                     .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    CMemoryStream saved;
    document->SaveDocument(saved, nullptr, FileKind::Pdf);
    // Looks at the document in memory after the save: the point is that saving does not strip /F1,
    // which no /DA mentions, from the form itself.
    const CPDFDictionary* form = document->GetCatalog(false)->GetDictionary("AcroForm");
    EXPECT_EQ(form->GetDictionary("DR")->GetDictionary("Font")->GetCount(), 2u);
}

// Gives the stream's content as text. The two texts in parentheses keep a missing or unreadable
// stream apart from an empty one, a difference that the signature check below depends on.
std::string DecodedText(CPDFStream* stream) {
    if (!stream) return "(none)";
    // Operators that were built are held apart from the data until asked for.
    if (StreamDrawable* form = StreamDrawable::OfForm(stream)) form->GetPlainContentStream();
    const std::optional<DecodedData> data = stream->GetDecodedData();
    if (!data) return "(undecodable)";
    const ByteSpan bytes = data->GetBytes();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(FieldEditing, RegeneratingKeepsOwnPicturesAndReachesEveryWidgetOfAField) {
    // A push button, a check box and a signature with pictures of their own, a text field with one widget on the
    // page and one on no page, and a signature field without any.
    const auto open = [] {
        // Each mode gets a freshly opened document, as the first rebuild would otherwise change
        // what the second one starts from.
        return OpenDocument(
            PdfBuilder::OnePage("", "", "/Annots [6 0 R 8 0 R 11 0 R 15 0 R 17 0 R]", "/AcroForm 5 0 R")
                .Object(5,
                        "<< /Fields [6 0 R 8 0 R 10 0 R 15 0 R 17 0 R] /DA (/Helv 10 Tf 0 g) "
                        "/DR << /Font << /Helv 14 0 R >> >> >>")
                .Object(6,
                        "<< /Type /Annot /Subtype /Widget /Rect [0 0 9 9] /FT /Btn /Ff 65536 /T (b) "
                        "/AP << /N 7 0 R >> >>")
                .Stream(7, "/Type /XObject /Subtype /Form /BBox [0 0 9 9]", "0 0 1 rg 0 0 9 9 re f")
                .Object(8,
                        "<< /Type /Annot /Subtype /Widget /Rect [10 0 19 9] /FT /Sig /T (s) /V 13 0 R "
                        "/AP << /N 9 0 R >> >>")
                .Stream(9, "/Type /XObject /Subtype /Form /BBox [0 0 9 9]", "0 1 0 rg 0 0 9 9 re f")
                .Object(10, "<< /FT /Tx /T (t) /V (Hello) /Kids [11 0 R 12 0 R] >>")
                .Object(11, "<< /Type /Annot /Subtype /Widget /Rect [20 0 80 20] /Parent 10 0 R >>")
                .Object(12, "<< /Type /Annot /Subtype /Widget /Rect [20 30 80 50] /Parent 10 0 R >>")
                .Object(13, "<< /Type /Sig /Filter /Adobe.PPKLite /Contents <00> /ByteRange [0 0 0 0] >>")
                .Object(14, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
                .Object(15,
                        "<< /Type /Annot /Subtype /Widget /Rect [90 0 99 9] /FT /Btn /T (c) /V /Yes /AS /Yes "
                        "/AP << /N << /Yes 16 0 R /Off 7 0 R >> >> >>")
                .Stream(16, "/Type /XObject /Subtype /Form /BBox [0 0 9 9]", "1 0 0 rg 0 0 9 9 re f")
                .Object(17, "<< /Type /Annot /Subtype /Widget /Rect [100 0 150 20] /FT /Sig /T (u) >>"));
    };
    // For the check box, whose /N holds one stream per state, this is the stream of the current
    // state Yes, object 16.
    const auto normalStream = [](CPDFDocument& document, uint32_t number) {
        return LoadAs<DOM::Annotations::CPDFAnnotation>(document, number)->GetAppearanceStream();
    };

    for (const bool contentOnly : {false, true}) {
        SCOPED_TRACE(contentOnly ? "content only" : "whole appearances");
        auto document = open();
        // False rebuilds whole appearances and true just their content; the test runs both over
        // the same six widgets.
        RegenerateAppearances(*document, contentOnly);
        // The three pictures use different colours, so a match proves that the widget kept its own
        // stream and was not given that of another.
        EXPECT_EQ(DecodedText(normalStream(*document, 6)), "0 0 1 rg 0 0 9 9 re f");
        EXPECT_EQ(DecodedText(normalStream(*document, 8)), "0 1 0 rg 0 0 9 9 re f");
        EXPECT_EQ(DecodedText(normalStream(*document, 15)), "1 0 0 rg 0 0 9 9 re f");
        // The text field had no appearance at all, so finding its value as a string operand means
        // that one was built.
        EXPECT_NE(DecodedText(normalStream(*document, 11)).find("(Hello)"), std::string::npos);
        // A signature without an appearance gets an empty one of its own only from the whole rebuild.
        EXPECT_EQ(DecodedText(normalStream(*document, 17)), contentOnly ? "(none)" : "");
        // Only the content is rebuilt field by field, and so for the widget that no page holds too.
        if (contentOnly) {
            // Widget 12 is missing from the page's /Annots and can be reached only through the
            // /Kids of field 10.
            EXPECT_NE(DecodedText(normalStream(*document, 12)).find("(Hello)"), std::string::npos);
        }
    }
}

// If the rebuild wrote into stream 8 itself, the field drawn last would win and both widgets would
// show the same text. Each widget therefore needs a stream of its own.
TEST(FieldEditing, RegeneratingGivesFieldsThatShareAnAppearanceStreamTheirOwnText) {
    // Some writers give every empty field one shared appearance stream.
    const auto open = [] {
        return OpenDocument(
            PdfBuilder::OnePage("", "", "/Annots [6 0 R 7 0 R]", "/AcroForm 5 0 R")
                .Object(5, "<< /Fields [6 0 R 7 0 R] /DA (/Helv 10 Tf 0 g) /DR << /Font << /Helv 9 0 R >> >> >>")
                .Object(6,
                        "<< /Type /Annot /Subtype /Widget /Rect [0 0 60 20] /FT /Tx /T (a) /V (Alpha) "
                        "/AP << /N 8 0 R >> >>")
                .Object(7,
                        "<< /Type /Annot /Subtype /Widget /Rect [0 30 60 50] /FT /Tx /T (b) /V (Beta) "
                        "/AP << /N 8 0 R >> >>")
                .Stream(8, "/Type /XObject /Subtype /Form /BBox [0 0 60 20]", "")
                .Object(9, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    };
    for (const bool contentOnly : {false, true}) {
        SCOPED_TRACE(contentOnly ? "content only" : "whole appearances");
        auto document = open();
        RegenerateAppearances(*document, contentOnly);
        // Reads the stream through the widget and not by number 8, since the widget may point to
        // another stream by now.
        const auto text = [&](uint32_t number) {
            return DecodedText(LoadAs<DOM::Annotations::CPDFAnnotation>(*document, number)->GetAppearanceStream());
        };
        EXPECT_NE(text(6).find("(Alpha)"), std::string::npos) << text(6);
        EXPECT_NE(text(7).find("(Beta)"), std::string::npos) << text(7);
    }
}

TEST(FieldEditing, RebuildingTheContentOfAWidgetWithoutAnAppearanceDrawsItsBoxToo) {
    // A reset drops the field's appearances; what the content-only rebuild makes then must still show the
    // background and border that /MK gives.
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [6 0 R]", "/AcroForm 5 0 R")
            .Object(5, "<< /Fields [6 0 R] /DA (/Helv 10 Tf 0 g) /DR << /Font << /Helv 8 0 R >> >> >>")
            .Object(6,
                    "<< /Type /Annot /Subtype /Widget /Rect [0 0 60 20] /FT /Tx /T (a) /V (Typed) /DV (Reset) "
                    "/MK << /BC [0 0 1] /BG [1 1 0] >> /AP << /N 7 0 R >> >>")
            .Stream(7, "/Type /XObject /Subtype /Form /BBox [0 0 60 20]", "1 1 0 rg 0 0 60 20 re f")
            .Object(8, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    // Sets the value from Typed to the default Reset and drops the appearance, so the rebuild
    // starts without stream 7.
    ResetAllFields(*document);
    RegenerateAppearances(*document, true);
    const std::string shown =
        DecodedText(LoadAs<DOM::Annotations::CPDFAnnotation>(*document, 6)->GetAppearanceStream());
    // Shows that the text was drawn from the value after the reset.
    EXPECT_NE(shown.find("(Reset)"), std::string::npos) << shown;
    // The fill colour of /BG [1 1 0]. The old stream 7 had the same operator, so it is the border
    // below, absent there, that proves a newly drawn box.
    EXPECT_NE(shown.find("1 1 0 rg"), std::string::npos) << shown;
    // The capital RG sets the stroke colour, here from /BC [0 0 1].
    EXPECT_NE(shown.find("0 0 1 RG"), std::string::npos) << shown;
}

}  // namespace
}  // namespace Testing
