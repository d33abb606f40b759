#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "document/forms/FieldValues.h"
#include "dom/actions/Event.h"
#include "dom/annotations/Subtypes.h"
#include "dom/controls/Controls.h"
#include "objects/Objects.h"
#include "objects/streams/MemoryStream.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "pages/StreamDrawable.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"
#include "support/WrittenContent.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Controls;
using PDF::DOM::Annotations::AsAnnotation;

size_t Count(const std::string& content, std::string_view part) {
    size_t count = 0;
    for (size_t at = content.find(part); at != std::string::npos; at = content.find(part, at + 1))
        ++count;
    return count;
}

std::string SavedText(CPDFDocument& document) {
    DOM::Tools::CMemoryStream output;
    document.SaveDocument(output, nullptr, FileKind::Pdf);
    const ByteSpan bytes = output.GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

/// A page 200 points square with a text field of two widgets (6 and 7; 7 still shows an old value), a comb field
/// merged with its widget (8), a radio group whose widgets are drawn as L and R (10: 11 and 12), a list box (13), a
/// combo box (14) and a field whose widget is turned a quarter (15).
PdfBuilder FormFile() {
    return PdfBuilder::OnePage("", "", "/Annots [6 0 R 7 0 R 8 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R]",
                               "/AcroForm << /Fields [5 0 R 8 0 R 10 0 R 13 0 R 14 0 R 15 0 R] "
                               "/DR << /Font << /Helv 20 0 R /ZaDb 21 0 R >> >> /DA (/Helv 0 Tf 0 g) >>")
        .Object(5, "<< /FT /Tx /T (name) /Kids [6 0 R 7 0 R] /DA (/Helv 10 Tf 0 g) /V (Old) >>")
        .Object(6, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [10 150 110 170] /MK << /BC [0] >> >>")
        .Object(7, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [10 120 110 140] /AP << /N 30 0 R >> >>")
        .Object(8,
                "<< /Type /Annot /Subtype /Widget /FT /Tx /T (code) /Ff 16777216 /MaxLen 5 /Rect [10 90 114 110] "
                "/MK << /BC [0] >> >>")
        .Object(10, "<< /FT /Btn /Ff 49152 /T (side) /Kids [11 0 R 12 0 R] /Opt [(left) (right)] >>")
        .Object(11,
                "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /Rect [10 60 30 80] /AS /Off "
                "/AP << /N << /L 30 0 R /Off 30 0 R >> >> >>")
        .Object(12,
                "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /Rect [40 60 60 80] /AS /Off "
                "/AP << /N << /R 30 0 R /Off 30 0 R >> >> >>")
        .Object(13,
                "<< /Type /Annot /Subtype /Widget /FT /Ch /T (list) /Rect [120 100 190 190] /Opt [(a) (b) (c) (d) "
                "(e)] /I [1 4] /V [(b) (e)] >>")
        .Object(14,
                "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (pick) /Rect [120 60 190 80] "
                "/Opt [(A) [(b) (Beta)]] /V (b) >>")
        .Object(15, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (turned) /Rect [70 10 170 30] /MK << /R 90 >> >>")
        .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
        .Object(21, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>")
        .Stream(30, "/Subtype /Form /BBox [0 0 100 20]", "BT /Helv 10 Tf 2 5 Td (Old) Tj ET");
}

struct FormFixture {
    FormFixture() : document(OpenDocument(FormFile())) {}

    CPDFAnnotation& Widget(uint32_t number) { return *AsAnnotation(LoadObject(*document, number)); }
    template <class T>
    T& Control(uint32_t number) {
        CPDFControl* control = ControlOf(Widget(number));
        EXPECT_NE(control, nullptr);
        return dynamic_cast<T&>(*control);
    }
    std::string Normal(uint32_t number) {
        CPDFStream* form = Widget(number).GetAppearanceStream();
        return form ? ContentOf(*form) : std::string();
    }

    std::unique_ptr<CPDFDocument> document;
};

TEST(FormControls, TheFieldTypeAndFlagsChooseTheControl) {
    const struct {
        std::string_view entries;
        int kind;
    } cases[] = {
        {"/FT /Btn", 1},
        {"/FT /Btn /Ff 32768", 2},
        {"/FT /Btn /Ff 65536", 0},
        {"/FT /Btn /Ff 98304", 0},
        {"/FT /Tx", 3},
        {"/FT /Ch", 4},
        {"/FT /Ch /Ff 131072", 5},
        {"/FT /Sig", 6},
        {"/FT /Xx", -1},
        {"", -1},
    };
    for (const auto& entry : cases) {
        auto document = OpenDocument(PdfBuilder::OnePage().Object(
            5, "<< /Type /Annot /Subtype /Widget /T (f) " + std::string(entry.entries) + " >>"));
        CPDFControl* control = ControlOf(*AsAnnotation(LoadObject(*document, 5)));
        EXPECT_EQ(control ? static_cast<int>(control->GetKind()) : -1, entry.kind) << entry.entries;
    }
}

TEST(FormControls, AValueReachesEveryWidgetOfTheFieldAndASaveDrawsIt) {
    FormFixture fixture;
    auto& edit = fixture.Control<CPDFEditBox>(6);
    EXPECT_EQ(edit.GetValue(), L"Old");
    EXPECT_EQ(edit.GetFullName(), L"name");
    ASSERT_TRUE(edit.SetValue(L"Hello"));
    EXPECT_EQ(LoadAs<CPDFDictionary>(*fixture.document, 5)->GetText("V"), L"Hello");
    // The sibling that showed the old value shows nothing old any more.
    EXPECT_FALSE(fixture.Widget(7).HasKey("AP"));

    const std::string saved = SavedText(*fixture.document);
    auto reread = OpenDocument(saved);
    for (const size_t number : {0u, 1u}) {
        CPDFStream* form = reread->GetPageAt(0)->GetAnnotation(number)->GetAppearanceStream();
        ASSERT_NE(form, nullptr) << number;
        const ByteSpan data = form->GetData();
        EXPECT_NE(std::string(data.begin(), data.end()).find("(Hello)Tj"), std::string::npos) << number;
    }
}

TEST(FormControls, AHandlerThatRefusesAKeystrokeKeepsTheValueAndItsLook) {
    struct Refusing : DOM::Actions::IPDFEventHandler {
        bool HandleEvent(DOM::Actions::CPDFEvent& event) override {
            event.SetResult(0);
            return true;
        }
    } handler;
    FormFixture fixture;
    fixture.document->SetEventHandler(&handler, kKeystrokeEvent);
    auto& edit = fixture.Control<CPDFEditBox>(7);
    EXPECT_FALSE(edit.SetValue(L"New"));
    EXPECT_EQ(edit.GetValue(), L"Old");
    EXPECT_TRUE(fixture.Widget(7).HasKey("AP"));
}

TEST(FormControls, ACombFieldCutsItsValueAndCentresEachCharacterInItsCell) {
    FormFixture fixture;
    auto& comb = fixture.Control<CPDFEditBox>(8);
    ASSERT_TRUE(comb.SetValue(L"1234567"));
    EXPECT_EQ(comb.GetValue(), L"12345");
    comb.RebuildAppearance();
    const std::string content = fixture.Normal(8);
    // Four dividers between five cells, and one string for each character.
    EXPECT_EQ(Count(content, " l "), 4u) << content;
    EXPECT_EQ(Count(content, "Tj"), 5u) << content;
    // The box is 104 wide with a border of 1: cells of 20 from 2 units in, so the first digit starts at
    // 2 + (20 - 0.556 x 12) / 2 at the largest automatic size, 6.685 above the bottom.
    EXPECT_NE(content.find(" 2 6.685405 Td 6.664 0 Td"), std::string::npos) << content;

    // Cells too narrow to see get no dividers, and the count that a file gives costs no time.
    fixture.Widget(8).SetNumber("MaxLen", 4294967295.0);
    comb.RebuildAppearance();
    EXPECT_EQ(Count(fixture.Normal(8), " l "), 0u);
}

TEST(FormControls, TheLengthLimitNeverSplitsACharacter) {
    FormFixture fixture;
    auto& field = fixture.Control<CPDFEditBox>(8);
    // A character beyond the basic plane takes two code units; a cut between them would store half of it.
    ASSERT_TRUE(field.SetValue(L"abcd\U0001F600"));
    EXPECT_EQ(field.GetValue(), L"abcd");
    ASSERT_TRUE(field.SetValue(L"abc\U0001F600"));
    EXPECT_EQ(field.GetValue(), L"abc\U0001F600");
    field.SetMaxLen(4);
    EXPECT_EQ(field.GetValue(), L"abc");
}

TEST(FormControls, TheSizeFollowsTheBoxAndLongLinesWrapAtAFixedSize) {
    FormFixture fixture;
    auto& name = fixture.Control<CPDFEditBox>(6);
    CPDFDictionary& field = *LoadAs<CPDFDictionary>(*fixture.document, 5);
    field.SetString("DA", "/Helv 0 Tf 0 g");
    name.SetValue(L"ab");
    name.RebuildAppearance();
    // (20 - 2) / 1.35 for one short line in a box 20 high.
    EXPECT_NE(fixture.Normal(6).find("13.333333 Tf"), std::string::npos) << fixture.Normal(6);

    field.SetString("DA", "/Helv 10 Tf 0 g");
    field.SetNumber("Ff", 0x1000);
    fixture.Widget(6).SetRect("Rect", {10, 150, 40, 170});
    name.SetValue(L"aaa bbb");
    name.RebuildAppearance();
    const std::string wrapped = fixture.Normal(6);
    EXPECT_NE(wrapped.find("(aaa)Tj 0 -13.5 Td(bbb)Tj"), std::string::npos) << wrapped;

    // At 10 points in Helvetica "aaa" is 16.68 wide and a space 2.78. A word that begins a new line is counted with
    // the space before it, so a second line of two words needs 2.78 + 16.68 + 2.78 + 16.68 = 38.92.
    fixture.Widget(6).GetOrCreateDictionary("BS")->SetNumber("W", 0);
    const struct {
        double width;
        std::string_view lines;
    } breaks[] = {
        {38.93, "(aaa aaa)Tj 0 -13.5 Td(aaa aaa)Tj ET"},
        {38.91, "(aaa aaa)Tj 0 -13.5 Td(aaa)Tj 0 -13.5 Td(aaa)Tj ET"},
    };
    name.SetValue(L"aaa aaa aaa aaa");
    for (const auto& line : breaks) {
        fixture.Widget(6).SetRect("Rect", {10, 150, 10 + line.width, 190});
        name.RebuildAppearance();
        EXPECT_NE(fixture.Normal(6).find(line.lines), std::string::npos) << line.width << ": " << fixture.Normal(6);
    }
}

TEST(FormControls, ATurnedWidgetDrawsInItsTurnedBox) {
    FormFixture fixture;
    fixture.Control<CPDFEditBox>(15).RebuildAppearance();
    const CPDFDictionary& form = fixture.Widget(15).GetAppearanceStream()->GetDictionary();
    EXPECT_EQ(form.GetNumbers("Matrix"), (std::vector<double>{0, 1, -1, 0, 100, 0}));
    EXPECT_EQ(form.GetNumbers("BBox"), (std::vector<double>{0, 0, 20, 100}));
}

TEST(FormControls, ARadioButtonDrawnUnderItsOwnNameIsShownWhenChecked) {
    FormFixture fixture;
    auto& right = fixture.Control<CPDFToggleButton>(12);
    // /Opt numbers the buttons, but their appearances are named L and R: checking must select a drawn state.
    EXPECT_EQ(right.GetOnStateName(), "R");
    EXPECT_EQ(right.GetExportValue(), L"right");
    right.SetChecked(true);
    EXPECT_TRUE(right.IsChecked());
    EXPECT_NE(fixture.Widget(12).GetAppearanceStream(), nullptr);
    EXPECT_EQ(fixture.Widget(11).GetAppearanceState(), "Off");
    EXPECT_EQ(LoadAs<CPDFDictionary>(*fixture.document, 10)->GetNameOr("V"), "R");

    // No toggle to off: the checked button stays on; another one takes over.
    right.SetChecked(false);
    EXPECT_TRUE(right.IsChecked());
    fixture.Control<CPDFToggleButton>(11).SetChecked(true);
    EXPECT_FALSE(right.IsChecked());
    EXPECT_EQ(LoadAs<CPDFDictionary>(*fixture.document, 10)->GetNameOr("V"), "L");
}

TEST(FormControls, TheControlAndTheFieldTreeNameTheSameOnState) {
    // 5 is a radio group with /Opt whose widgets 6 and 7 are not drawn yet; 8 is a check box whose normal appearances
    // hold only "Off" (its down ones hold "On"); 9 is an /Opt group whose widget 10 names no parent.
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [6 0 R 7 0 R 8 0 R 10 0 R]", "/AcroForm << /Fields [5 0 R 8 0 R 9 0 R] >>")
            .Object(5, "<< /FT /Btn /Ff 49152 /T (side) /Kids [6 0 R 7 0 R] /Opt [(left) (right)] >>")
            .Object(6, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [0 0 20 20] >>")
            .Object(7, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [30 0 50 20] >>")
            .Object(8,
                    "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /Rect [60 0 80 20] "
                    "/AP << /N << /Off 11 0 R >> /D << /On 11 0 R /Off 11 0 R >> >> >>")
            .Object(9, "<< /FT /Btn /T (only) /Kids [10 0 R] /Opt [(one)] >>")
            .Object(10, "<< /Type /Annot /Subtype /Widget /Rect [90 0 110 20] /AP << /N << /One 11 0 R >> >> >>")
            .Stream(11, "/Subtype /Form /BBox [0 0 20 20]", ""));
    const std::pair<uint32_t, std::string_view> cases[] = {{6, "0"}, {7, "1"}, {8, "Yes"}, {10, "One"}};
    for (const auto& [number, state] : cases) {
        CPDFAnnotation& widget = *AsAnnotation(LoadObject(*document, number));
        auto& toggle = dynamic_cast<CPDFToggleButton&>(*ControlOf(widget));
        EXPECT_EQ(toggle.GetOnStateName(), state) << number;
        EXPECT_EQ(GetOnStateName(&widget), state) << number;
    }
    // Data brought in by export value turns on the state that the control then reads as checked.
    CPDFDictionary& side = *LoadAs<CPDFDictionary>(*document, 5);
    SetToggleByExportValue(side, L"right");
    EXPECT_EQ(side.GetNameOr("V"), "1");
    EXPECT_TRUE(dynamic_cast<CPDFToggleButton&>(*ControlOf(*AsAnnotation(LoadObject(*document, 7)))).IsChecked());
    EXPECT_EQ(AsAnnotation(LoadObject(*document, 6))->GetAppearanceState(), "Off");
}

TEST(FormControls, WidgetsThatNameNoParentBelongToTheFieldWhoseKidsHoldThem) {
    // The field 5 lists its widget 6 through the indirect array 7; the text field 8, merged with its widget, has
    // the further widget 9 among its kids; the signature field 10 lists 11 alike. None of 6, 9 and 11 names a parent.
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [6 0 R 8 0 R 9 0 R 11 0 R]",
                            "/AcroForm << /Fields [5 0 R 8 0 R 10 0 R] /DR << /Font << /Helv 20 0 R >> >> "
                            "/DA (/Helv 10 Tf 0 g) >>")
            .Object(5, "<< /FT /Tx /T (name) /Kids 7 0 R >>")
            .Object(6, "<< /Type /Annot /Subtype /Widget /Rect [10 150 110 170] >>")
            .Object(7, "[6 0 R]")
            .Object(8, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (city) /Rect [10 120 110 140] /Kids [9 0 R] >>")
            .Object(9, "<< /Type /Annot /Subtype /Widget /Rect [10 90 110 110] >>")
            .Object(10, "<< /FT /Sig /T (sig) /Kids [11 0 R] >>")
            .Object(11, "<< /Type /Annot /Subtype /Widget /Rect [10 50 110 70] >>")
            .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    auto& name = dynamic_cast<CPDFEditBox&>(*ControlOf(*AsAnnotation(LoadObject(*document, 6))));
    auto& city = dynamic_cast<CPDFEditBox&>(*ControlOf(*AsAnnotation(LoadObject(*document, 9))));
    EXPECT_EQ(name.GetFullName(), L"name");
    EXPECT_EQ(city.GetFullName(), L"city");
    EXPECT_EQ(SignatureControlsOf(*document).size(), 1u);
    ASSERT_TRUE(name.SetValue(L"Hello"));
    ASSERT_TRUE(city.SetValue(L"Oslo"));
    EXPECT_EQ(LoadAs<CPDFDictionary>(*document, 5)->GetText("V"), L"Hello");
    EXPECT_EQ(LoadAs<CPDFDictionary>(*document, 8)->GetText("V"), L"Oslo");

    ScratchFolder folder;
    folder.Write("filled.pdf", SavedText(*document));
    // qpdf warns (exit code 3) that a field with kids is no widget of the form, and flattens it all the same.
    const int flattened = folder.Run("qpdf --flatten-annotations=all filled.pdf flat.pdf").exitCode;
    ASSERT_TRUE(flattened == 0 || flattened == 3) << flattened;
    const std::pair<int, std::string_view> regions[] = {{30, "Hello"}, {60, "Oslo"}, {90, "Oslo"}};
    for (const auto& [top, text] : regions) {
        const std::string found =
            folder.Output("pdftotext -x 10 -y " + std::to_string(top) + " -W 100 -H 20 flat.pdf -");
        EXPECT_NE(found.find(text), std::string::npos) << top << ": " << found;
    }
}

/// The colour at (x, y), in points from the lower left, of the first page drawn with its widgets at one pixel a point.
uint32_t DrawnColorAt(CPDFDocument& document, int x, int y) {
    const Win::GdiPlusSession gdiPlus;
    Gdiplus::Bitmap bitmap(200, 200, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFF00FF00));
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, 200);
        graphics.SetTransform(&flip);
        DrawPage(*document.GetPageAt(0), &graphics, 0xFFFFFFFF, 0, 0, 1, nullptr);
    }
    Gdiplus::Color color;
    bitmap.GetPixel(x, 200 - y, &color);
    return color.GetValue() & 0xFFFFFF;
}

TEST(FormControls, APressedButtonShowsItsDownLookInEveryHighlightMode) {
    // A white button is drawn a quarter darker while it is held down, also when /H asks to toggle the highlight.
    const std::string_view kinds[] = {"/Ff 65536", "", "/Ff 49152"};
    const std::string_view modes[] = {"/H /T", "/H /P", "/H /I", ""};
    for (const std::string_view kind : kinds) {
        for (const std::string_view mode : modes) {
            auto document = OpenDocument(
                PdfBuilder::OnePage("", "", "/Annots [5 0 R]")
                    .Object(
                        5, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [50 50 150 150] /MK << /BG [1] >> " +
                               std::string(kind) + " " + std::string(mode) + " >>"));
            CPDFControl& control = *ControlOf(*AsAnnotation(LoadObject(*document, 5)));
            EXPECT_EQ(DrawnColorAt(*document, 100, 100), 0xFFFFFFu) << kind << mode;
            control.SetAppearanceMode(1);
            EXPECT_EQ(DrawnColorAt(*document, 100, 100), 0xBFBFBFu) << kind << mode;
            control.SetAppearanceMode(0);
            EXPECT_EQ(DrawnColorAt(*document, 100, 100), 0xFFFFFFu) << kind << mode;
        }
    }

    // A button drawn by its file shows the down appearance that the file gives it.
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R]")
            .Object(5,
                    "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (b) /H /T /Rect [50 50 150 150] "
                    "/AP << /N 6 0 R /D 7 0 R >> >>")
            .Stream(6, "/Subtype /Form /BBox [0 0 100 100]", "0 0 1 rg 0 0 100 100 re f")
            .Stream(7, "/Subtype /Form /BBox [0 0 100 100]", "1 0 0 rg 0 0 100 100 re f"));
    ControlOf(*AsAnnotation(LoadObject(*document, 5)))->SetAppearanceMode(1);
    EXPECT_EQ(DrawnColorAt(*document, 100, 100), 0xFF0000u);
}

TEST(FormControls, ANewExportValueRenamesTheStateAndTheValueThatNamesIt) {
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R]")
            .Object(5,
                    "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Yes /AS /Yes /Rect [0 0 20 20] "
                    "/AP << /N << /Yes 6 0 R /Off 6 0 R >> /D << /Yes 6 0 R /Off 6 0 R >> >> >>")
            .Stream(6, "/Subtype /Form /BBox [0 0 20 20]", ""));
    auto& box = dynamic_cast<CPDFToggleButton&>(*ControlOf(*AsAnnotation(LoadObject(*document, 5))));
    ASSERT_TRUE(box.IsChecked());
    box.SetExportValue(L"Agreed");
    CPDFAnnotation& widget = *AsAnnotation(LoadObject(*document, 5));
    EXPECT_TRUE(widget.GetDictionary("AP")->GetDictionary("N")->HasKey("Agreed"));
    EXPECT_TRUE(widget.GetDictionary("AP")->GetDictionary("D")->HasKey("Agreed"));
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(widget.GetNameOr("V"), "Agreed");
    box.SetChecked(false);
    EXPECT_EQ(widget.GetNameOr("V"), "Off");
    EXPECT_EQ(widget.GetAppearanceState(), "Off");
}

TEST(FormControls, ListSelectionsKeepValuesAndIndexesInStep) {
    FormFixture fixture;
    auto& list = fixture.Control<CPDFListBox>(13);
    CPDFDictionary& field = fixture.Widget(13);
    const auto values = [&] {
        std::wstring text;
        for (size_t i = 0; i < field.GetArray("V")->GetCount(); ++i)
            text += field.GetArray("V")->GetText(i);
        return text;
    };
    EXPECT_TRUE(list.SetSelected(3, true));
    EXPECT_EQ(values(), L"bde");
    EXPECT_EQ(field.GetNumbers("I"), (std::vector<double>{1, 3, 4}));
    EXPECT_TRUE(list.SetSelected(4, false));
    EXPECT_EQ(values(), L"bd");
    EXPECT_EQ(field.GetNumbers("I"), (std::vector<double>{1, 3}));
    list.ClearSelection();
    EXPECT_EQ(values(), L"");
    EXPECT_FALSE(list.IsSelected(1));

    // A single value with no indexes can be deselected too.
    field.SetString("V", "c");
    field.RemoveKey("I");
    ASSERT_TRUE(list.IsSelected(2));
    EXPECT_TRUE(list.SetSelected(2, false));
    EXPECT_FALSE(list.IsSelected(2));

    list.SetSelected(1, true);
    list.RebuildAppearance();
    // The selected row is filled behind its text.
    EXPECT_EQ(Count(fixture.Normal(13), " f "), 1u) << fixture.Normal(13);
}

TEST(FormControls, AComboBoxShowsTheDisplayTextOfItsExportValue) {
    FormFixture fixture;
    auto& combo = fixture.Control<CPDFComboBox>(14);
    EXPECT_EQ(combo.GetSelectedIndex(), 1);
    EXPECT_EQ(combo.GetValue(), L"Beta");
    EXPECT_FALSE(combo.SetValue(L"free text"));
    ASSERT_TRUE(combo.SetSelectedIndex(0));
    EXPECT_EQ(fixture.Widget(14).GetText("V"), L"A");
    EXPECT_EQ(fixture.Widget(14).GetNumbers("I"), (std::vector<double>{0}));
}

TEST(FormControls, FilledFieldsSavedWithoutDrawingShowTheirValuesInTheirRectangles) {
    FormFixture fixture;
    fixture.Control<CPDFEditBox>(6).SetValue(L"Hello");
    fixture.Control<CPDFEditBox>(8).SetValue(L"98765");
    fixture.Control<CPDFComboBox>(14).SetSelectedIndex(0);
    // Cyrillic, which the form's WinAnsi Helvetica cannot encode, is shown in a system font for it.
    fixture.Control<CPDFEditBox>(15).SetValue(L"\x041C\x0438\x0440");
    ScratchFolder folder;
    folder.Write("filled.pdf", SavedText(*fixture.document));
    ASSERT_EQ(folder.Run("qpdf --flatten-annotations=all filled.pdf flat.pdf").exitCode, 0);
    const struct {
        int left, top, width, height;
        std::string_view text;
    } regions[] = {
        {10, 30, 100, 20, "Hello"},                      // the widget that had no appearance
        {10, 60, 100, 20, "Hello"},                      // its sibling, which showed the old value
        {120, 120, 70, 20, "A"},                         // the combo box
        {70, 170, 100, 20, "\xD0\x9C\xD0\xB8\xD1\x80"},  // the turned field, in Cyrillic
    };
    for (const auto& region : regions) {
        const std::string found =
            folder.Output("pdftotext -x " + std::to_string(region.left) + " -y " + std::to_string(region.top) + " -W " +
                          std::to_string(region.width) + " -H " + std::to_string(region.height) + " flat.pdf -");
        EXPECT_NE(found.find(region.text), std::string::npos) << region.text << ": " << found;
    }
    const std::string comb = folder.Output("pdftotext -x 10 -y 90 -W 104 -H 20 flat.pdf -");
    std::string digits;
    std::copy_if(comb.begin(), comb.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
    EXPECT_EQ(digits, "98765") << comb;
}

TEST(FormControls, APushButtonPutsItsCaptionBelowItsScaledIcon) {
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R]",
                            "/AcroForm << /Fields [5 0 R] /DR << /Font << /Helv 20 0 R >> >> >>")
            .Object(5,
                    "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (go) /Rect [0 0 60 40] "
                    "/DA (/Helv 10 Tf 0 g) /MK << /CA (Go) /TP 2 /I 6 0 R >> >>")
            .Stream(6, "/Subtype /Form /BBox [0 0 10 10]", "0 0 10 10 re f")
            .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    CPDFAnnotation& widget = *AsAnnotation(LoadObject(*document, 5));
    ControlOf(widget)->RebuildAppearance();
    for (const std::string_view mode : {"N", "R", "D"})
        EXPECT_NE(widget.GetDictionary("AP")->GetStream(mode), nullptr) << mode;
    EXPECT_EQ(widget.GetNameOr("H"), "P");
    const std::string content = ContentOf(*widget.GetAppearanceStream());
    // The box inside a border of 1 is [2 2 58 38]; the caption takes a line of 13.5 at the bottom, and the icon,
    // scaled alike in both directions to fit the 56 x 22.5 left above it, is centred there.
    EXPECT_NE(content.find("2.25 0 0 2.25 18.75 15.5 cm"), std::string::npos) << content;
    EXPECT_NE(content.find("(Go)Tj"), std::string::npos) << content;
}

TEST(FormControls, ParentsAndKidsThatLoopEnd) {
    // 5 and 6 are each other's parent and kid; the widget 7 hangs below them.
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [7 0 R]", "/AcroForm << /Fields [5 0 R] >>")
                                     .Object(5, "<< /FT /Tx /T (a) /Parent 6 0 R /Kids [6 0 R 7 0 R] >>")
                                     .Object(6, "<< /T (b) /Parent 5 0 R /Kids [5 0 R] >>")
                                     .Object(7, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [0 0 50 20] >>"));
    auto& edit = dynamic_cast<CPDFEditBox&>(*ControlOf(*AsAnnotation(LoadObject(*document, 7))));
    EXPECT_EQ(edit.GetFullName(), L"b.a");
    EXPECT_EQ(edit.GetFieldWidgets().size(), 1u);
    EXPECT_TRUE(edit.SetValue(L"x"));
    EXPECT_EQ(edit.GetValue(), L"x");
}

TEST(FormControls, AValueArrayThatHoldsItselfReadsAsNoText) {
    // The value 9 is an array whose first element is the array again.
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R]", "/AcroForm << /Fields [5 0 R 6 0 R] >>")
            .Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (a) /V 9 0 R /Rect [0 0 50 20] >>")
            .Object(6, "<< /Type /Annot /Subtype /Widget /FT /Ch /T (b) /V 9 0 R /Opt [(x)] /Rect [0 30 50 50] >>")
            .Object(9, "[9 0 R (x)]"));
    auto& edit = dynamic_cast<CPDFEditBox&>(*ControlOf(*AsAnnotation(LoadObject(*document, 5))));
    EXPECT_EQ(edit.GetValue(), L"");
    EXPECT_TRUE(UpdateWidgetAppearance(*AsAnnotation(LoadObject(*document, 6))));
}

TEST(FormControls, AListOfManyChosenItemsDrawsEveryChoice) {
    // Each item is chosen twice over, by /V and /I; drawing must not compare every item with every value.
    std::string options, values, indexes;
    constexpr int kItems = 6000;
    for (int i = 0; i < kItems; ++i) {
        options += "(i" + std::to_string(i) + ") ";
        values += "(i" + std::to_string(i) + ") ";
        indexes += std::to_string(i) + " ";
    }
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R]", "/AcroForm << /Fields [5 0 R] >>")
                                     .Object(5,
                                             "<< /Type /Annot /Subtype /Widget /FT /Ch /T (many) /Ff 2097152 "
                                             "/Rect [0 0 100 50] /Opt [" +
                                                 options + "] /V [" + values + "] /I [" + indexes + "] >>"));
    CPDFAnnotation& widget = *AsAnnotation(LoadObject(*document, 5));
    auto& list = dynamic_cast<CPDFListBox&>(*ControlOf(widget));
    EXPECT_TRUE(list.SetSelected(5995, false));
    EXPECT_TRUE(UpdateWidgetAppearance(widget));
    EXPECT_TRUE(list.IsSelected(5994));
    EXPECT_FALSE(list.IsSelected(5995));
    EXPECT_EQ(LoadAs<CPDFDictionary>(*document, 5)->GetArray("V")->GetCount(), kItems - 1u);
    // Every item is highlighted but the one let go.
    EXPECT_EQ(Count(ContentOf(*widget.GetAppearanceStream()), " re f"), kItems - 1u);
}

}  // namespace
}  // namespace Testing
