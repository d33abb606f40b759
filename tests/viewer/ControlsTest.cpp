/*
 * Builds small PDF documents in memory, opens interactive controls on their form fields and popup
 * notes, and checks how these react to keys, mouse presses and inserted text. FieldPage writes the
 * document and FocusedField opens it, creates the control and closes it again; the note test does
 * these steps by hand. Many tests look at two sides: the control's own state, and the PDF object
 * that it writes to. A recurring rule is that moving the caret alone must leave the stored value
 * untouched, while typing changes it at once in a field and is checked after Close in a note.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dom/annotations/Annotation.h"
#include "dom/controls/Controls.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"
#include "viewer/controls/FontInfo.h"
#include "viewer/controls/FormControls.h"

namespace {

using PDF::Controls::CreateInteractiveControl;
using PDF::Controls::IInteractiveControl;
using PDF::DOM::Annotations::AsAnnotation;
using PDF::DOM::Controls::ControlOf;
using PDF::DOM::Controls::CPDFListBox;
using Testing::PdfBuilder;

// Serves to flip y between page and device: page y 107 lies at device y 200 - 107 = 93.
constexpr double kPageHeight = 200;

/// A page with one field (5) of the entries `field`, whose DA names the form's Helvetica.
std::string FieldPage(const std::string& field) {
    // The entries go into the widget's dictionary as they stand, so they must be valid PDF syntax
    // and bring their own Rect and FT. Object 20 is the one font in the form's default resources.
    return PdfBuilder::OnePage("", "", "/Annots [5 0 R]",
                               "/AcroForm << /Fields [5 0 R] /DR << /Font << /Helv 20 0 R >> >> >>")
        .Object(5, "<< /Type /Annot /Subtype /Widget /T (f) " + field + " >>")
        .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
        .Build();
}

/// The control of the page's field, on a device one pixel a point with y downwards.
class FocusedField {
public:
    // The control may come back null, so tests assert it before use. The transform is set here
    // because the presses depend on it.
    explicit FocusedField(const std::string& field, HWND window = nullptr)
        : m_document(Testing::OpenDocument(FieldPage(field))) {
        widget = AsAnnotation(Testing::LoadObject(*m_document, 5));
        const uint32_t white = 0xFFFFFFFF;
        control = CreateInteractiveControl(widget, window, m_document->GetPageAt(0), &white, 0);
        if (control) control->SetTransform(Gdiplus::Matrix(1, 0, 0, -1, 0, kPageHeight), 1, 0);
    }
    // Runs before the members are destroyed, so the control closes while its document and GDI+
    // still exist.
    ~FocusedField() {
        if (control) control->Close();
    }
    FocusedField(const FocusedField&) = delete;
    FocusedField& operator=(const FocusedField&) = delete;

    PDF::CPDFDocument& Document() { return *m_document; }
    // Valid only for a control that derives from ScrollableControl; for another kind the cast
    // gives null, which is then dereferenced.
    PDF::Controls::ScrollableControl& Scrolled() { return *dynamic_cast<PDF::Controls::ScrollableControl*>(control); }
    /// A press of the left button at the page point (x, y).
    int Press(double x, double y, unsigned keyFlags = 0) {
        // Mouse messages take device points, so y is flipped here. HitTest, in contrast, is given
        // page points directly by the tests.
        return control->HandleMouse(WM_LBUTTONDOWN, keyFlags | MK_LBUTTON, {x, kPageHeight - y});
    }

    // Declared first so that it is destroyed last, after the document.
    Win::GdiPlusSession gdiPlus;
    PDF::DOM::Annotations::CPDFAnnotation* widget = nullptr;
    IInteractiveControl* control = nullptr;

private:
    std::unique_ptr<PDF::CPDFDocument> m_document;
};

TEST(Controls, AnEditBoxSizesItsAutomaticFontByItsLinesAndCapsItWhereTextWrapsOrCombs) {
    // The field is 30 points high inside its border; a line is 1.35 times the font size.
    const struct {
        const char* entries;
        double lineHeight;
        unsigned lines;
        bool scrollBar;
    } cases[] = {
        // CR LF and a lone CR each end a line: three lines of 10.
        {"/V (a\\r\\nb\\rc)", 10, 3, false},
        {"/V (abc)", 30, 1, false},
        {"/Ff 4096 /V (abc)", 12 * 1.35, 1, true},
        {"/Ff 16777216 /MaxLen 4 /V (ab)", 12 * 1.35, 1, false},
        // A password is one line, even when the field says Multiline.
        {"/Ff 12288 /V (abc)", 30, 1, false},
    };
    for (const auto& each : cases) {
        FocusedField field("/FT /Tx /DA (/Helv 0 Tf 0 g) /Rect [10 10 110 42] " + std::string(each.entries));
        ASSERT_NE(field.control, nullptr) << each.entries;
        EXPECT_NEAR(field.Scrolled().lineHeight, each.lineHeight, 1e-4) << each.entries;
        EXPECT_EQ(field.Scrolled().lineCount, each.lines) << each.entries;
        EXPECT_EQ(field.control->HasScrollBar(), each.scrollBar) << each.entries;
    }
}

TEST(Controls, FocusingAFieldWhoseAppearanceNamesNoFontLeavesTheFileAsItIs) {
    // The text is shown in Helvetica all the same; only building an appearance enters a font.
    for (const char* entries : {"/FT /Tx /DA (0 g) /V (abc)", "/FT /Tx /DA (/F 10 Tf 0 g) /V (abc)",
                                "/FT /Ch /DA (0 g) /Opt [(a) (b)]", "/FT /Ch /Ff 131072 /DA (0 g) /Opt [(a) (b)]"}) {
        FocusedField field(std::string(entries) + " /Rect [10 10 110 42]");
        ASSERT_NE(field.control, nullptr) << entries;
        const PDF::CPDFString* appearance = ControlOf(*field.widget)->GetDefaultAppearance();
        ASSERT_NE(appearance, nullptr) << entries;
        // The DA string must still stand between parentheses in the entries it was built from,
        // which shows that no font name was written into it.
        EXPECT_NE(std::string(entries).find("(" + appearance->GetValue() + ")"), std::string::npos)
            << appearance->GetValue();
        const PDF::CPDFDictionary* fonts = ControlOf(*field.widget)->GetDefaultResources(false)->GetDictionary("Font");
        ASSERT_NE(fonts, nullptr);
        // Helv is the only font the form started with; a second one would mean that focusing had
        // added its substitute.
        EXPECT_EQ(fonts->GetCount(), 1u) << entries;
        EXPECT_FALSE(field.Document().IsModified()) << entries;
    }
}

TEST(Controls, TextInsertedIntoASingleLineFieldKeepsItsLineBreaks) {
    // Only a typed Enter is refused on one line; inserted text is taken as it stands, with or without a maximum length.
    for (const char* entries : {"", "/MaxLen 20"}) {
        FocusedField field(std::string("/FT /Tx /DA (/Helv 10 Tf 0 g) /Rect [10 10 110 42] /V (ab) ") + entries);
        ASSERT_NE(field.control, nullptr);
        // The caret starts before the a, so End is needed to insert after ab.
        field.control->HandleKey(WM_KEYDOWN, VK_END, 0);
        field.control->InsertText(L"1\n2");
        EXPECT_EQ(dynamic_cast<PDF::Controls::CEditBox&>(*field.control).GetText(), L"ab1\n2") << entries;
        EXPECT_EQ(static_cast<PDF::DOM::Controls::CPDFEditBox&>(*ControlOf(*field.widget)).GetValue(), L"ab1\n2")
            << entries;
    }
}

TEST(Controls, AComboBoxDropsFiveRowsAtMostFittedToItsHeight) {
    // 12 points high inside the border: the automatic font makes rows of 12, and the list hangs below the field, a
    // point wider than the field's border on every side.
    for (const int options : {8, 2}) {
        std::string list;
        for (int i = 0; i < options; ++i)
            list += "(" + std::to_string(i) + ")";
        // With eight options five rows show, and the list ends at 101 - 60 - 2 = 39; with two it
        // ends at 101 - 24 - 2 = 75.
        FocusedField field("/FT /Ch /Ff 131072 /DA (/Helv 0 Tf 0 g) /Rect [10 100 110 114] /Opt [" + list + "]");
        ASSERT_NE(field.control, nullptr);
        EXPECT_NEAR(field.Scrolled().lineHeight, 12, 1e-4);
        const double rows = std::min(options, 5);
        const double bottom = 101 - rows * 12 - 2;
        // Before the press the list is closed, so the same point that hits afterwards must miss
        // here.
        EXPECT_FALSE(field.control->HitTest({50, bottom + 0.5}));
        EXPECT_EQ(field.Press(105, 107), PDF::Controls::kRepaintWindow);  // the drop-down button
        EXPECT_TRUE(field.control->HitTest({50, bottom + 0.5})) << options;
        EXPECT_FALSE(field.control->HitTest({50, bottom - 0.5})) << options;
        // The field starts at x 10 and the list one point further left, at 9, so 9.5 is inside and
        // 8.5 outside.
        EXPECT_TRUE(field.control->HitTest({9.5, 100})) << options;
        EXPECT_FALSE(field.control->HitTest({8.5, 100})) << options;
    }
}

TEST(Controls, AComboBoxOpensAboveTheFieldWhereTheWindowEndsBelowIt) {
    // A window 110 pixels high: the list of two rows, from 75 to 101 on the page, would end at pixel 125.
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 110, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        // The inner scope closes the control before its window is destroyed.
        FocusedField field("/FT /Ch /Ff 131072 /DA (/Helv 0 Tf 0 g) /Rect [10 100 110 114] /Opt [(a) (b)]", window);
        ASSERT_NE(field.control, nullptr);
        field.Press(105, 107);
        Gdiplus::Bitmap bitmap(200, 200, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        field.control->Draw(graphics);
        // Page y 120 is above the field's top at 114, and 80 is where the list would have hung
        // below it.
        EXPECT_TRUE(field.control->HitTest({50, 120}));
        EXPECT_FALSE(field.control->HitTest({50, 80}));
        // Scrolled up by 50 pixels, the list fits below the field again.
        field.control->SetTransform(Gdiplus::Matrix(1, 0, 0, -1, 0, kPageHeight - 50), 1, 0);
        // Device y is now 150 less page y, so the list's lower end at 75 falls on pixel 75, well
        // within the 110 of the window.
        field.control->Draw(graphics);
        EXPECT_FALSE(field.control->HitTest({50, 120}));
        EXPECT_TRUE(field.control->HitTest({50, 80}));
    }
    DestroyWindow(window);
}

TEST(Controls, AMultipleChoiceListTogglesWithControlAndMarksRangesWithShift) {
    // Rows of 13.5 points from the top of the field inside its border, at 151.
    FocusedField field(
        "/FT /Ch /Ff 2097152 /DA (/Helv 10 Tf 0 g) /Rect [10 50 110 152] /Opt [(a) (b) (c) (d) (e) (f)]");
    ASSERT_NE(field.control, nullptr);
    auto& list = static_cast<CPDFListBox&>(*ControlOf(*field.widget));
    // Aims at the middle of a row: row 3 is at 151 - 13.5 * 3.5 = 103.75.
    const auto press = [&](int row, unsigned keyFlags) { return field.Press(50, 151 - 13.5 * (row + 0.5), keyFlags); };
    // Reads the selection from the PDF field and not from the control, so it also shows that
    // presses are written through.
    const auto marked = [&] {
        std::string rows;
        for (uint32_t i = 0; i < 6; ++i)
            if (list.IsSelected(i)) rows += static_cast<char>('a' + i);
        return rows;
    };
    // The steps build on each other. Control on row 1 takes b away again but still leaves that row
    // as the anchor, so Shift on row 4 marks rows 1 to 4.
    const struct {
        int row;
        unsigned keyFlags;
        const char* marked;
    } steps[] = {
        {1, 0, "b"}, {3, MK_CONTROL, "bd"}, {1, MK_CONTROL, "d"}, {4, MK_SHIFT, "bcde"}, {0, 0, "a"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(press(step.row, step.keyFlags), PDF::Controls::kRepaintWindow);
        EXPECT_EQ(marked(), step.marked) << step.row;
    }
    // Up at the first row is taken and changes nothing.
    EXPECT_EQ(field.control->HandleKey(WM_KEYDOWN, VK_UP, 0), PDF::Controls::kHandled);
    EXPECT_EQ(marked(), "a");
}

TEST(Controls, APasswordMeasuresEveryCharacterAsAnAsterisk) {
    FocusedField field("/FT /Tx /Ff 8192 /DA (/Helv 10 Tf 0 g) /Rect [10 10 110 42] /V (i)");
    // One font object serves both wrappers, which differ only in the last argument, the password
    // flag.
    PDF::CPDFFont* font = ControlOf(*field.widget)->GetFont();
    ASSERT_NE(font, nullptr);
    PDF::Controls::CFontInfo plain(font, 0, false);
    PDF::Controls::CFontInfo password(font, 0, true);
    // Helvetica's i is 222 units wide, its asterisk 389.
    EXPECT_NEAR(plain.GetCharWidth('i') / plain.GetCharWidth('*'), 222.0 / 389, 1e-3);
    // A narrow and a wide letter both measure as the asterisk, so the width of the text does not
    // depend on which letters were typed.
    EXPECT_DOUBLE_EQ(password.GetCharWidth('i'), plain.GetCharWidth('*'));
    EXPECT_DOUBLE_EQ(password.GetCharWidth('W'), plain.GetCharWidth('*'));
    EXPECT_EQ(password.MapChar('i'), L'*');
}

TEST(Controls, AMaximumLengthBeyondWhatAnIntHoldsLeavesRoomToType) {
    // Cut to a signed 32-bit int, these limits would turn negative, -1 and -1294967296, and leave
    // no room for the c. The second also sets Comb, the mode that relies on the maximum length.
    for (const char* entries : {"/MaxLen 4294967295", "/MaxLen 3000000000 /Ff 16777216"}) {
        FocusedField field(std::string("/FT /Tx /DA (/Helv 10 Tf 0 g) /Rect [10 10 110 60] /V (ab) ") + entries);
        ASSERT_NE(field.control, nullptr);
        auto& box = dynamic_cast<PDF::Controls::CEditBox&>(*field.control);
        field.control->HandleKey(WM_KEYDOWN, VK_END, 0);
        field.control->HandleKey(WM_CHAR, L'c', 0);
        EXPECT_EQ(box.GetText(), L"abc") << entries;
        EXPECT_EQ(static_cast<PDF::DOM::Controls::CPDFEditBox&>(*ControlOf(*field.widget)).GetValue(), L"abc")
            << entries;
    }
}

TEST(Controls, AFullMultilineFieldTakesNoLineBreak) {
    FocusedField field("/FT /Tx /Ff 4096 /MaxLen 5 /DA (/Helv 10 Tf 0 g) /Rect [10 10 110 60] /V (abcde)");
    ASSERT_NE(field.control, nullptr);
    auto& box = dynamic_cast<PDF::Controls::CEditBox&>(*field.control);
    auto& value = static_cast<PDF::DOM::Controls::CPDFEditBox&>(*ControlOf(*field.widget));
    // Moves the caret between a and b, so that a break let through would show up as a, break,
    // bcde.
    field.control->HandleKey(WM_KEYDOWN, VK_RIGHT, 0);
    field.control->HandleKey(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(box.GetText(), L"abcde");
    EXPECT_EQ(value.GetValue(), L"abcde");
    // With room, Enter breaks the line.
    field.control->HandleKey(WM_KEYDOWN, VK_BACK, 0);
    // Backspace took the a and left four characters, so the break brings the text back to its
    // limit of five.
    field.control->HandleKey(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(box.GetText(), L"\nbcde");
    EXPECT_EQ(value.GetValue(), L"\nbcde");
}

TEST(Controls, ARichTextFieldWritesNothingBackUntilItsTextChanges) {
    // Ff 33558528 is RichText, 33554432, plus Multiline, 4096.
    FocusedField field(
        "/FT /Tx /Ff 33558528 /DA (/Helv 10 Tf 0 g) /Rect [10 10 110 60] /V (Hello) "
        "/RV (<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\"><p>Hello</p></body>)");
    ASSERT_NE(field.control, nullptr);
    auto& value = static_cast<PDF::DOM::Controls::CPDFEditBox&>(*ControlOf(*field.widget));
    const std::wstring rich = value.GetRichValue();
    // Neither caret movement nor collapsing the selection is an edit, so the rich value must stay
    // identical, markup included.
    field.control->HandleKey(WM_KEYDOWN, VK_RIGHT, 0);
    field.control->CollapseSelection();
    EXPECT_EQ(value.GetRichValue(), rich);
    EXPECT_FALSE(field.control->HasChanged());
    field.control->HandleKey(WM_CHAR, L'!', 0);
    EXPECT_NE(value.GetRichValue(), rich);
    // Compares the first six characters only; what may follow them is left open.
    EXPECT_EQ(value.GetValue().substr(0, 6), L"H!ello");
    // Typed back as it was, the field holds its own value again.
    field.control->HandleKey(WM_KEYDOWN, VK_BACK, 0);
    EXPECT_EQ(value.GetRichValue(), rich);
}

TEST(Controls, AnEditableNoteClosedWithItsTextAsItWasKeepsItsTextAndDate) {
    // A note of rich text (5, 6), and one of plain text whose lines end in CR LF (7, 8).
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R 7 0 R 8 0 R]")
            .Object(5,
                    "<< /Type /Annot /Subtype /Text /Rect [10 170 30 190] /Contents (Hi) /M (D:20200101000000Z) "
                    "/RC (<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\"><p>Hi</p></body>) "
                    "/Popup 6 0 R >>")
            .Object(6, "<< /Type /Annot /Subtype /Popup /Parent 5 0 R /Rect [40 20 190 160] /Open true >>")
            .Object(7, "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (a\\r\\nb) /Popup 8 0 R >>")
            .Object(8, "<< /Type /Annot /Subtype /Popup /Parent 7 0 R /Rect [40 20 190 160] /Open true >>"));
    Win::GdiPlusSession gdiPlus;
    // The text and date belong to the note, object 5, while the control is opened on its popup,
    // object 6, so edits in one annotation are checked in the other.
    auto* note = AsAnnotation(Testing::LoadObject(*document, 5));
    const std::wstring rich = static_cast<PDF::DOM::Annotations::CPDFMarkupAnnotation&>(*note).GetRichText();
    IInteractiveControl* control = CreateInteractiveControl(AsAnnotation(Testing::LoadObject(*document, 6)), nullptr,
                                                            document->GetPageAt(0), nullptr, 2);
    ASSERT_NE(control, nullptr);
    control->HandleKey(WM_KEYDOWN, VK_RIGHT, 0);
    // Close ends this control, so the next phase creates a new one on the same popup.
    control->Close();
    EXPECT_EQ(static_cast<PDF::DOM::Annotations::CPDFMarkupAnnotation&>(*note).GetRichText(), rich);
    EXPECT_EQ(note->GetContents(), L"Hi");
    EXPECT_EQ(note->GetStringOr("M"), "D:20200101000000Z");
    // Typed into, it writes its text and date.
    control = CreateInteractiveControl(AsAnnotation(Testing::LoadObject(*document, 6)), nullptr, document->GetPageAt(0),
                                       nullptr, 2);
    ASSERT_NE(control, nullptr);
    control->HandleKey(WM_KEYDOWN, VK_RIGHT, 0);
    control->HandleKey(WM_CHAR, L'!', 0);
    control->Close();
    EXPECT_NE(static_cast<PDF::DOM::Annotations::CPDFMarkupAnnotation&>(*note).GetRichText(), rich);
    EXPECT_EQ(note->GetContents().substr(0, 3), L"H!i");
    EXPECT_NE(note->GetStringOr("M"), "D:20200101000000Z");

    control = CreateInteractiveControl(AsAnnotation(Testing::LoadObject(*document, 8)), nullptr, document->GetPageAt(0),
                                       nullptr, 2);
    ASSERT_NE(control, nullptr);
    control->HandleKey(WM_KEYDOWN, VK_RIGHT, 0);
    control->Close();
    EXPECT_EQ(AsAnnotation(Testing::LoadObject(*document, 7))->GetContents(), L"a\r\nb");
    // This note had no date to begin with, and closing it unchanged must not add one.
    EXPECT_FALSE(AsAnnotation(Testing::LoadObject(*document, 7))->HasKey("M"));
    // Its CR LF is one line break: typed into, it comes back with one CR there, not an empty line between.
    control = CreateInteractiveControl(AsAnnotation(Testing::LoadObject(*document, 8)), nullptr, document->GetPageAt(0),
                                       nullptr, 2);
    ASSERT_NE(control, nullptr);
    control->HandleKey(WM_CHAR, L'x', 0);
    control->Close();
    // The x goes in at the start, where the caret stands on opening. The note stores its break as
    // a lone CR, unlike a form field, which stores a line feed.
    EXPECT_EQ(AsAnnotation(Testing::LoadObject(*document, 7))->GetContents(), L"xa\rb");
}

TEST(Controls, AFieldWhoseLinesEndInCarriageReturnsKeepsItsValueUntilItsTextChanges) {
    FocusedField field("/FT /Tx /Ff 4096 /DA (/Helv 10 Tf 0 g) /Rect [10 10 110 60] /V (a\\r\\nb\\rc)");
    ASSERT_NE(field.control, nullptr);
    auto& value = static_cast<PDF::DOM::Controls::CPDFEditBox&>(*ControlOf(*field.widget));
    ASSERT_EQ(value.GetValue(), L"a\r\nb\rc");
    field.control->HandleKey(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(value.GetValue(), L"a\r\nb\rc");
    EXPECT_FALSE(field.control->HasChanged());
    field.control->HandleKey(WM_CHAR, L'!', 0);
    // One typed character rewrites the whole value: the CR LF and the lone CR, neither of them
    // touched by the edit, both come back as line feeds.
    EXPECT_EQ(value.GetValue(), L"a!\nb\nc");
}

}  // namespace
