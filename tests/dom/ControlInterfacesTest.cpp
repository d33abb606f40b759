/*
 * Drives form controls through the interfaces a host sees and through the C++ classes behind them,
 * on small PDF files built in memory. A test loads a widget by its object number, reaches its
 * control with ControlOf or the matching interface with GetControl, changes something, then reads
 * the result from the dictionaries or from the written content of the appearance stream. Much
 * hangs on which dictionary holds an entry: the widget, the named field above it, or the form.
 * Barcode drawing also depends on a generator registered for the whole library, which is taken out
 * again when its test ends.
 */
#include <gtest/gtest.h>

#include <gdiplus.h>
#include <windows.h>

#include <mvpdf/Barcodes.h>
#include <mvpdf/engine/Controls.h>
#include <mvpdf/engine/Form.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/Library.h"
#include "document/StandardStorage.h"
#include "document/forms/FieldTree.h"
#include "dom/actions/Action.h"
#include "dom/actions/Event.h"
#include "dom/annotations/Subtypes.h"
#include "dom/controls/ControlThemes.h"
#include "dom/controls/Controls.h"
#include "dom/tools/ControlAppearance.h"
#include "dom/tools/StdAnnotsTemplates.h"
#include "fonts/Font.h"
#include "objects/Objects.h"
#include "objects/streams/MemoryStream.h"
#include "pages/Page.h"
#include "pages/StreamDrawable.h"
#include "platform/Com.h"
#include "resources/EngineResources.h"
#include "support/Documents.h"
#include "support/WrittenContent.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Controls;
using PDF::DOM::Annotations::AsAnnotation;

// Takes over the string: it is copied and then freed, so the caller must not touch the BSTR
// afterwards. Null gives an empty text, and SysFreeString accepts null as well.
std::wstring Take(BSTR text) {
    std::wstring value(text ? text : L"");
    SysFreeString(text);
    return value;
}

/// A text field with a kid widget that has no name of its own (6), a check box (7), a push button (8), a list
/// box (9), a combo box (10) and a signature field (11).
PdfBuilder ControlsFile() {
    // Object 5 is a field without a widget and 6 its kid, so tests can tell where an entry lands;
    // the other controls are field and widget in one dictionary. Most widgets have no /DA and none
    // has /Q, so these come from the form: Helvetica at automatic size, and quadding 2. Both 5 and
    // 6 carry a keystroke action, but with different objects, 30 and 31, so the one returned shows
    // which dictionary was asked.
    return PdfBuilder::OnePage("", "", "/Annots [6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R]",
                               "/AcroForm << /Fields [5 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R] "
                               "/DR << /Font << /Helv 20 0 R /ZaDb 21 0 R >> >> /DA (/Helv 0 Tf 0 g) /Q 2 >>")
        .Object(5, "<< /FT /Tx /T (name) /Kids [6 0 R] /V (Old) /AA << /K 30 0 R >> >>")
        .Object(6,
                "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [10 150 110 170] /AA << /K 31 0 R /E 31 0 R >> "
                ">>")
        .Object(7,
                "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /Rect [10 120 30 140] /DA (/ZaDb 0 Tf 0 g) "
                "/MK << /CA (4) /BC [] /BG [0.5] >> /AS /Off >>")
        .Object(8, "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (go) /Rect [40 120 100 140] >>")
        .Object(9, "<< /Type /Annot /Subtype /Widget /FT /Ch /T (list) /Rect [120 100 190 190] /Opt [(a) (b)] >>")
        .Object(10,
                "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (pick) /Rect [120 60 190 80] "
                "/Opt [(A) [(b) (Beta)]] /V (b) /MK << /BC [0] >> >>")
        .Object(11, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (sign) /Rect [10 10 60 40] >>")
        .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
        .Object(21, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>")
        .Object(30, "<< /Type /Action /S /JavaScript /JS (field) >>")
        .Object(31, "<< /Type /Action /S /JavaScript /JS (widget) >>");
}

// Opens a fresh copy of the file for each test, so changes do not carry over. What Widget and
// Interface return belongs to the document and must not be used after the fixture is gone.
struct ControlsFixture {
    ControlsFixture() : document(OpenDocument(ControlsFile())) {}

    // The number has to be that of an annotation, 6 to 11 in this file, because the pointer is
    // dereferenced unchecked. Field 5 is loaded as a dictionary instead.
    CPDFAnnotation& Widget(uint32_t number) { return *AsAnnotation(LoadObject(*document, number)); }
    // Gives null for the signature field 11, so a caller that takes a number from a table checks
    // the result first.
    PDFQUORVEL::IControl* Interface(uint32_t number) { return Widget(number).GetInterface().GetControl(); }

    std::unique_ptr<CPDFDocument> document;
};

TEST(ControlInterfaces, AWidgetAnswersTheInterfaceOfItsKindAndItLeadsBackToTheControl) {
    ControlsFixture fixture;
    const struct {
        uint32_t widget;
        int32_t kind;
    } cases[] = {{6, PDFQUORVEL::kControlEditBox},
                 {7, PDFQUORVEL::kControlCheckBox},
                 {8, PDFQUORVEL::kControlPushButton},
                 {9, PDFQUORVEL::kControlListBox},
                 {10, PDFQUORVEL::kControlComboBox}};
    for (const auto& entry : cases) {
        PDFQUORVEL::IControl* control = fixture.Interface(entry.widget);
        ASSERT_NE(control, nullptr) << entry.widget;
        EXPECT_EQ(control->GetKind(), entry.kind);
        // Compares addresses: the way back from the interface has to end at the same control
        // object that the widget itself gives, not at an equal one.
        EXPECT_EQ(ControlFromInterface(control), ControlOf(fixture.Widget(entry.widget)));
        ASSERT_NE(control->GetFormField(), nullptr);
    }
    // A signature field has no interface of its own here.
    EXPECT_EQ(fixture.Interface(11), nullptr);
    // The kid without a name stands for the field above it.
    EXPECT_EQ(Take(fixture.Interface(6)->GetFormField()->GetFullName()), L"name");
}

TEST(ControlInterfaces, TheInterfacesChangeTheFieldAsTheControlsDo) {
    ControlsFixture fixture;
    // The casts from the general interface are unchecked and rely on the kind of each widget: 6 is
    // an edit box, 7 a check box, 9 a list box and 10 a combo box.
    auto* edit = static_cast<PDFQUORVEL::IEditBox*>(fixture.Interface(6));
    edit->SetValue(L"New");
    EXPECT_EQ(Take(edit->GetValue()), L"New");
    // The value is stored in field 5, the one with the name, and not in the kid widget 6 that was
    // edited.
    EXPECT_EQ(LoadAs<CPDFDictionary>(*fixture.document, 5)->GetText("V"), L"New");

    auto* check = static_cast<PDFQUORVEL::IToggleButton*>(fixture.Interface(7));
    check->SetChecked(true);
    EXPECT_TRUE(check->IsChecked());
    // The box has no /AP that could name its on state, so the value becomes Yes.
    EXPECT_EQ(fixture.Widget(7).GetNameOr("V"), "Yes");
    // The file stores the caption as the ZapfDingbats code 4, and the interface answers with the
    // Unicode character it stands for.
    EXPECT_EQ(check->GetCheckCaption(), L'\x2714');

    auto* combo = static_cast<PDFQUORVEL::IComboBox*>(fixture.Interface(10));
    // Indexes count from zero. The stored value b is the export value of the second option, whose
    // display text is Beta, and GetValue answers with the display text.
    EXPECT_EQ(combo->GetSelectedIndex(), 1);
    EXPECT_EQ(Take(combo->GetValue()), L"Beta");
    PDFQUORVEL::IChoiceItems* items = combo->GetItems();
    // Position 5 lies beyond the two items, so the new one goes to the end, at index 2. As its
    // export value is empty, the display text X serves for both.
    items->InsertItem(5, L"X", L"");
    EXPECT_EQ(items->GetCount(), 3u);
    EXPECT_EQ(Take(items->GetItemExportValue(2)), L"X");

    auto* list = static_cast<PDFQUORVEL::IListBox*>(fixture.Interface(9));
    list->SetSelected(1, true);
    EXPECT_TRUE(list->IsSelected(1));
    list->ClearSelection();
    EXPECT_FALSE(list->IsSelected(1));
}

TEST(ControlInterfaces, FieldEventsGoToTheNamedFieldAndCarryItAsTheirSource) {
    ControlsFixture fixture;
    CPDFControl& control = *ControlOf(fixture.Widget(6));
    PDFQUORVEL::IActions& actions = control.GetActionsInterface();
    // The keystroke is the field's even though the widget has one of its own; entering is the widget's.
    EXPECT_EQ(actions.GetAction(kKeystrokeEvent, 0), As<DOM::Actions::CPDFAction>(LoadObject(*fixture.document, 30)));
    // The field has no entry for entering, so this one comes from the /AA of the widget, object
    // 31.
    EXPECT_EQ(actions.GetAction(0x4, 0), As<DOM::Actions::CPDFAction>(LoadObject(*fixture.document, 31)));
    // Neither the field nor the widget has a calculate entry; the count is zero rather than an
    // error.
    EXPECT_EQ(actions.GetActionCount(kCalculateEvent), 0u);

    // Notes the origin of each event. Both lists grow by one per call, so the same index in each
    // describes the same event.
    struct Recording : DOM::Actions::IPDFEventHandler {
        bool HandleEvent(DOM::Actions::CPDFEvent& event) override {
            sources.push_back(event.GetSourceActions());
            fields.push_back(event.GetSource());
            return false;
        }
        std::vector<PDFQUORVEL::IActions*> sources;
        std::vector<void*> fields;
    } handler;
    // Asks for the keystroke and validate events, the two that setting a value is expected to
    // raise here.
    fixture.document->SetEventHandler(&handler, kKeystrokeEvent | kValidateEvent);
    static_cast<CPDFEditBox&>(control).SetValue(L"Typed");
    // Stops the test if an event is missing, as the lines below index the lists without a check.
    ASSERT_EQ(handler.sources.size(), 2u);
    // Reached from the dictionary of field 5 rather than from the control, which gives the events
    // something independent to be compared with.
    PDFQUORVEL::IFormField& engineField = GetFieldInterface(*LoadAs<CPDFDictionary>(*fixture.document, 5));
    PDFQUORVEL::IActions* field = engineField.GetActions();
    EXPECT_EQ(handler.sources[0], field);
    EXPECT_EQ(handler.sources[1], field);
    // The host sees the field itself as what the events happened to.
    EXPECT_EQ(handler.fields[0], &engineField);
    EXPECT_EQ(handler.fields[1], &engineField);
}

TEST(ControlInterfaces, StyleReadsAndWritesTheWidgetAndTheField) {
    ControlsFixture fixture;
    CPDFControl& check = *ControlOf(fixture.Widget(7));
    PDFQUORVEL::IControlStyle& style = check.GetStyleInterface();
    PDFQUORVEL::RGB color{};
    // An empty array is no colour; one number is gray.
    EXPECT_FALSE(style.GetBorderColor(&color));
    EXPECT_TRUE(style.GetBackgroundColor(&color));
    // The background is the single number 0.5, a gray, so the green part has the same value as the
    // others.
    EXPECT_DOUBLE_EQ(color.green, 0.5);
    EXPECT_EQ(style.GetQuadding(), 2) << "from the form";

    // Angles are brought into 0 to 270 and down to a quarter turn: -90 + 360 = 270, 450 - 360 =
    // 90, 100 falls back to 90, and whole turns end at 0.
    const struct {
        double stored;
        int32_t read;
    } turns[] = {{-90, 270}, {450, 90}, {100, 90}, {-360, 0}, {720, 0}};
    for (const auto& turn : turns) {
        // Writes the entry directly, since the setter would not store such angles: it turns 45
        // into 0.
        fixture.Widget(7).GetDictionary("MK")->SetNumber("R", turn.stored);
        EXPECT_EQ(style.GetRotation(), turn.read) << turn.stored;
    }
    style.SetRotation(45);
    // The default of -1 tells a stored 0 from a missing entry, so this proves that the setter
    // wrote the key.
    EXPECT_EQ(fixture.Widget(7).GetDictionary("MK")->GetNumberOr("R", -1), 0);

    style.SetBorderColor(nullptr);
    const PDFQUORVEL::RGB red{1, 0, 0};
    style.SetTextColor(&red);
    style.GetTextColor(&color);
    EXPECT_DOUBLE_EQ(color.red, 1);
    style.SetFontSize(9);
    // The /DA of this box asks for size 0, which means automatic; the setter replaces that with a
    // fixed size.
    EXPECT_DOUBLE_EQ(style.GetFontSize(), 9);

    // A widget without /MK keeps an empty one when its colour is taken away.
    CPDFControl& button = *ControlOf(fixture.Widget(8));
    button.GetStyleInterface().SetBackgroundColor(nullptr);
    ASSERT_NE(fixture.Widget(8).GetDictionary("MK"), nullptr);
    // Taking away a colour that was not there still makes the dictionary, but leaves no entry for
    // the colour behind in it.
    EXPECT_EQ(fixture.Widget(8).GetDictionary("MK")->GetCount(), 0u);
}

TEST(ControlInterfaces, ASizeWithoutAFontEntersTheStandardFontAndAFontNameNeedsAFont) {
    // Neither the field nor the form has a /DA or any font resources, so there is nothing to take
    // a font from.
    auto document =
        OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R]", "/AcroForm << /Fields [5 0 R] >>")
                         .Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (t) /Rect [0 0 50 20] >>"));
    CPDFControl& control = *ControlOf(*AsAnnotation(LoadObject(*document, 5)));
    try {
        (void)control.GetFontName();
        // Reached if the call returns without throwing, so a silent empty name fails the test too.
        ADD_FAILURE() << "a field without a font has no font name";
    } catch (const Win::ComError& error) {
        // The missing font is reported as an error code that a COM host can receive, and it has to
        // be this one.
        EXPECT_EQ(error.Code(), E_POINTER);
    }
    // In a /DA the size is an operand of Tf, which also needs a font name. With none to keep, the
    // setter first enters Helvetica and then writes the size.
    control.SetFontSize(11);
    ASSERT_NE(control.GetFont(), nullptr);
    EXPECT_EQ(control.GetFont()->GetBaseFontName(), "Helvetica");
    EXPECT_DOUBLE_EQ(control.GetFontSize(), 11);
}

TEST(ControlInterfaces, AFontAttributeChangesEveryControlThatNamesTheFont) {
    ControlsFixture fixture;
    // The edit box and the push button both name /Helv of the form.
    CPDFControl& edit = *ControlOf(fixture.Widget(6));
    CPDFControl& button = *ControlOf(fixture.Widget(8));
    // Neither widget has a /DA of its own, so both follow the one of the form to font object 20.
    // The weight changes that shared font, and a maintainer must expect other fields to change
    // with it.
    edit.GetStyleInterface().SetFontWeight(FW_BOLD);
    EXPECT_EQ(button.GetStyleInterface().GetFontWeight(), FW_BOLD);
    edit.GetStyleInterface().SetItalic(true);
    EXPECT_TRUE(button.GetItalic());
    // Still one font object after both changes: the edit box was not given a private copy.
    EXPECT_EQ(edit.GetFont(), button.GetFont());
}

TEST(ControlInterfaces, APushButtonReadsItsLayoutWithDefaultsAndClampsItsOffsets) {
    auto document =
        OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R]")
                         .Object(5,
                                 "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (go) /Rect [0 0 60 40] "
                                 "/MK << /TP 7 /IF << /A [1.5 -2] /SW /B >> /I << /Subtype /Form >> /AC (Down) >> >>"));
    auto& widget = *AsAnnotation(LoadObject(*document, 5));
    auto* button = static_cast<PDFQUORVEL::IPushButton*>(widget.GetInterface().GetControl());
    PDFQUORVEL::IPushButtonAppearance* look = button->GetAppearance();
    // The stored layout 7 is not a known one and reads as 0.
    EXPECT_EQ(look->GetCaptionLayout(), 0);
    // Offsets are fractions from 0 to 1, so the stored 1.5 reads as 1 and the stored -2 as 0.
    EXPECT_DOUBLE_EQ(look->GetHorizontalIconOffset(), 1);
    EXPECT_DOUBLE_EQ(look->GetVerticalIconOffset(), 0);
    EXPECT_EQ(look->GetScaleWhen(), PDFQUORVEL::kScaleWhenBigger);
    // Only a reference to a stream is an icon; the down caption is /AC.
    EXPECT_EQ(look->GetIcon(PDFQUORVEL::kButtonNormal), nullptr);
    // The dictionary has no /CA at all, so this text cannot have come from the normal caption.
    EXPECT_EQ(Take(look->GetCaption(PDFQUORVEL::kButtonDown)), L"Down");

    look->SetIconOffset(2, 0.25);
    // The setter clamps before it stores: 2 becomes 1 in the array, while 0.25 lies in range and
    // stays.
    EXPECT_EQ(widget.GetDictionary("MK")->GetDictionary("IF")->GetNumbers("A"), (std::vector<double>{1, 0.25}));
    look->SetCaptionLayout(9);
    // Unlike the offsets, a layout is stored as given, even an unknown one. The range is applied
    // on reading, which is why the next check gets 0.
    EXPECT_EQ(widget.GetDictionary("MK")->GetNumberOr("TP"), 9);
    EXPECT_EQ(look->GetCaptionLayout(), 0);
    look->SetScaleType(PDFQUORVEL::kScaleAnamorphic);
    EXPECT_EQ(look->GetScaleType(), PDFQUORVEL::kScaleAnamorphic);
}

TEST(ControlInterfaces, BarcodeSettingsHaveDefaultsAndMakeTheirDictionary) {
    ControlsFixture fixture;
    auto& edit = static_cast<CPDFEditBox&>(*ControlOf(fixture.Widget(6)));
    MV_PDF_LIB::IBarcode& barcode = edit.GetBarcode();
    // No barcode dictionary exists yet, so these getters must answer with defaults instead of
    // failing.
    EXPECT_EQ(barcode.GetSymbology(), MV_PDF_LIB::kSymbologyOther);
    EXPECT_DOUBLE_EQ(barcode.GetResolution(), 300);
    EXPECT_EQ(std::wstring(barcode.GetCaption()), L"");

    // A setter alone makes a bare, direct dictionary, which making the field a barcode keeps.
    barcode.SetECC(0xFFFFFFFF);
    CPDFDictionary* metadata = edit.GetPaperMetaData();
    ASSERT_NE(metadata, nullptr);
    // The value goes in unsigned and comes out signed: the 32 set bits of 0xFFFFFFFF read as -1.
    EXPECT_EQ(barcode.GetECC(), -1);
    EXPECT_FALSE(metadata->HasKey("Type"));
    edit.CreatePaperMetaData(true);
    // The same address as before: settings made before the field became a barcode are not lost.
    // The /DataPrep entry goes to field 5, not to the widget.
    EXPECT_EQ(edit.GetPaperMetaData(), metadata);
    EXPECT_TRUE(LoadAs<CPDFDictionary>(*fixture.document, 5)->HasKey("DataPrep"));

    barcode.SetSymbology(3);
    // The number 3 names no symbology that is known here and reads back as kSymbologyOther.
    EXPECT_EQ(barcode.GetSymbology(), MV_PDF_LIB::kSymbologyOther);
    barcode.SetSymbology(MV_PDF_LIB::kSymbologyQrCode);
    EXPECT_EQ(metadata->GetNameOr("Symbology"), "QRCode");
    metadata->SetNumber("XSymWidth", 2.9);
    // A width stored as a real number is cut to an integer, not rounded: 2.9 gives 2.
    EXPECT_EQ(barcode.GetXSymWidth(), 2);

    edit.CreatePaperMetaData(false);
    EXPECT_EQ(edit.GetPaperMetaData(), nullptr);
    // The settings object stays usable after its dictionary is removed and goes back to the
    // default. The metadata pointer from above must not be used from here on.
    EXPECT_DOUBLE_EQ(barcode.GetResolution(), 300);
}

/// An encoder that records its calls and renders a bitmap of the size asked for.
struct RecordingEncoder final : MV_PDF_LIB::IBarcodeEncoder {
    void SetText(const wchar_t* value) override { calls.push_back(L"text " + std::wstring(value)); }
    // Besides recording the call, this keeps the size for Render, so it has to come before it.
    void SetSize(int32_t w, int32_t h) override {
        width = w;
        height = h;
        calls.push_back(L"size " + std::to_wstring(w) + L"x" + std::to_wstring(h));
    }
    void SetMode(int32_t mode) override { calls.push_back(L"mode " + std::to_wstring(mode)); }
    // The arguments of this and some other setters are left out of the record. The test checks
    // that the call is made and when, not its values.
    void SetOptions(int32_t, int32_t) override { calls.push_back(L"options"); }
    void SetModuleWidth(int32_t) override { calls.push_back(L"module width"); }
    void SetModuleHeight(int32_t) override { calls.push_back(L"module height"); }
    void SetPixelFormat(int32_t) override { calls.push_back(L"format"); }
    Gdiplus::Bitmap* Render() override {
        calls.push_back(L"render");
        // A new bitmap for each call, to which the encoder keeps no pointer, so freeing it falls
        // to the caller. GDI+ must have been started.
        return new Gdiplus::Bitmap(width, height, PixelFormat32bppARGB);
    }
    // Frees nothing, because the encoder is a member of the Generator below and lives as long as
    // that does.
    void Release() override { calls.push_back(L"release"); }
    void SetErrorCorrection(int32_t) override { calls.push_back(L"ecc"); }

    int32_t width = 0;
    int32_t height = 0;
    // Calls pile up over the life of the encoder; a second drawing would append to the first.
    std::vector<std::wstring> calls;
};

// Hands out its one encoder on each request and remembers the code asked for. The pointer is valid
// as long as the generator is.
struct Generator final : MV_PDF_LIB::IBarcodeGenerator {
    MV_PDF_LIB::IBarcodeEncoder* CreateEncoder(uint32_t requested) override {
        code = requested;
        return &encoder;
    }
    uint32_t code = 0;
    RecordingEncoder encoder;
};

/// Registers a generator for the life of a test.
struct RegisteredGenerator {
    // The setting is shared by the whole library, and the generator is passed as a plain pointer
    // that must stay valid while registered.
    explicit RegisteredGenerator(MV_PDF_LIB::IBarcodeGenerator* generator) {
        CPDFLibrary::GetEngineResources().SetBarcodeGenerator(generator);
    }
    // Also runs when an assertion ends the test early, so later tests do not meet a dead
    // generator. It sets null and does not bring back one registered before.
    ~RegisteredGenerator() { CPDFLibrary::GetEngineResources().SetBarcodeGenerator(nullptr); }
};

TEST(ControlInterfaces, ABarcodeShowsTheHostsSymbolCentredAtItsOwnSizeOrACrossWithout) {
    ControlsFixture fixture;
    auto& edit = static_cast<CPDFEditBox&>(*ControlOf(fixture.Widget(6)));
    edit.CreatePaperMetaData(true);
    MV_PDF_LIB::IBarcode& barcode = edit.GetBarcode();
    barcode.SetSymbology(MV_PDF_LIB::kSymbologyPdf417);
    // Sizes are in inches: at the default 300 dots an inch, 2 by 0.5 gives the 600 by 150 pixels
    // expected below.
    barcode.SetWidth(2);
    barcode.SetHeight(0.5);

    // No generator is registered yet, so this draws the placeholder, recognised by its red stroke
    // colour.
    edit.RebuildAppearance();
    const std::string placeholder = ContentOf(*fixture.Widget(6).GetAppearanceStream());
    EXPECT_NE(placeholder.find("1 0 0 RG"), std::string::npos) << placeholder;

    Generator generator;
    // Declared after the generator, so it is destroyed first and the library lets go of the
    // pointer while the object still exists.
    const RegisteredGenerator registered(&generator);
    edit.RebuildAppearance();
    EXPECT_EQ(generator.code, MV_PDF_LIB::kEncoderPdf417);
    // The whole sequence is compared, so the order counts: the settings come before the render and
    // the release comes last. The text is the value Old, inherited from field 5.
    const std::vector<std::wstring> expected = {L"ecc",          L"module height", L"mode 1", L"text Old",
                                                L"size 600x150", L"options",       L"format", L"module width",
                                                L"render",       L"release"};
    EXPECT_EQ(generator.encoder.calls, expected);
    // 600 by 150 pixels at 300 dots an inch are 144 by 36 points, centred in the 100 by 20 widget.
    CPDFStream& form = *fixture.Widget(6).GetAppearanceStream();
    const std::string content = ContentOf(form);
    // The offsets follow from the centring: (100 - 144) / 2 = -22 and (20 - 36) / 2 = -8. They are
    // negative because the symbol is larger than the widget and is not shrunk to fit.
    EXPECT_NE(content.find("144 0 0 36 -22 -8 cm"), std::string::npos) << content;
    EXPECT_NE(content.find("/I0 Do"), std::string::npos) << content;
    EXPECT_NE(StreamDrawable::Of(form).GetResources(false)->GetDictionary("XObject")->GetStream("I0"), nullptr);
}

TEST(ControlInterfaces, AThemedAppearanceIsTaggedAndARebuildKeepsTheTheme) {
    ControlsFixture fixture;
    CPDFControl& check = *ControlOf(fixture.Widget(7));
    check.UpdateAppearance(true, false);
    // The second argument asks for the theme. The call before it passed false, so the tag found
    // below comes from this one.
    check.UpdateAppearance(false, true);
    CPDFStream* off = fixture.Widget(7).GetAppearanceStream();
    ASSERT_NE(off, nullptr);
    const std::string content = ContentOf(*off);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // tag is the first thing in the content.
    EXPECT_EQ(content.rfind("/MVTheme MP q", 0), 0u) << content;
    EXPECT_TRUE(DOM::Tools::IsThemedAppearance(off));

    // The interface call has no way to ask for a theme. The rebuild keeps it by finding the tag in
    // the appearance that is there already.
    static_cast<PDFQUORVEL::IControl*>(check.GetInterface())->UpdateAppearance(false);
    EXPECT_TRUE(DOM::Tools::IsThemedAppearance(fixture.Widget(7).GetAppearanceStream()));
    check.UpdateAppearance(true, false);
    check.UpdateAppearance(false, false);
    EXPECT_FALSE(DOM::Tools::IsThemedAppearance(fixture.Widget(7).GetAppearanceStream()));

    // A themed button with a caption puts its font into resources of its own, not into the picture's.
    CPDFControl& button = *ControlOf(fixture.Widget(8));
    static_cast<CPDFPushButton&>(button).SetCaption(0, L"Go");
    button.UpdateAppearance(false, true);
    CPDFStream* normal = fixture.Widget(8).GetDictionary("AP")->GetStream("N");
    ASSERT_NE(normal, nullptr);
    // The picture is a template kept for the document. Writing the caption font into its resources
    // would change what others who use the picture get.
    CPDFStream* picture =
        DOM::Tools::GetStandardTemplates(*fixture.document)
            .GetPicture(*fixture.document, static_cast<int>(DOM::Tools::StandardPicture::PushButtonNormal));
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(normal->GetDictionary().GetDictionary("Resources"), picture->GetDictionary().GetDictionary("Resources"));
    EXPECT_NE(ContentOf(*normal).find("(Go)Tj"), std::string::npos) << ContentOf(*normal);

    // The tag is saved with the appearance, so a reopened file rebuilds it themed too.
    DOM::Tools::CMemoryStream output;
    fixture.document->SaveDocument(output, nullptr, FileKind::Pdf);
    const ByteSpan bytes = output.GetBytes();
    auto reread = OpenDocument(std::string(bytes.begin(), bytes.end()));
    // Indexes follow the /Annots array from zero, so 2 is the third entry, the push button 8 that
    // was themed last.
    CPDFAnnotation* saved = reread->GetPageAt(0)->GetAnnotation(2);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(DOM::Tools::IsThemedAppearance(saved->GetAppearanceStream()));
}

TEST(ControlInterfaces, ARichValueKeepsItsMarkupAndStoresItsPlainText) {
    ControlsFixture fixture;
    auto& edit = static_cast<CPDFEditBox&>(*ControlOf(fixture.Widget(6)));
    const wchar_t* rich = L"<body xmlns=\"http://www.w3.org/1999/xhtml\"><p>Bold <b>text</b></p></body>";
    edit.SetRichValue(rich);
    // The markup comes back character for character, and is not written anew from the parsed text.
    EXPECT_EQ(edit.GetRichValue(), rich);
    // The paragraph ends in a line break of the block.
    EXPECT_EQ(edit.GetValue(), L"Bold text\n");
    edit.SetDefaultStyle(L"font-size:12pt");
    EXPECT_EQ(edit.GetDefaultStyle(), L"font-size:12pt");
    edit.SetRichValue(nullptr);
    auto& field = *LoadAs<CPDFDictionary>(*fixture.document, 5);
    // Null clears the rich value and the plain one together, so the field is left empty. The old
    // value does not come back.
    EXPECT_FALSE(field.HasKey("RV"));
    EXPECT_FALSE(field.HasKey("V"));
}

TEST(ControlInterfaces, AThemeGivesANewControlTheLookOfItsKind) {
    ControlsFixture fixture;
    CPDFControl& edit = *ControlOf(fixture.Widget(6));
    DOM::Tools::GetStandardTemplates(*fixture.document).ApplyControlTheme(edit);
    RGB border;
    ASSERT_TRUE(edit.GetBorderColor(border));
    // #8A94A6 of the pack's edit boxes.
    EXPECT_NEAR(border.red, 0x8A / 255.0, 1e-9);
    EXPECT_NEAR(border.blue, 0xA6 / 255.0, 1e-9);
    // The form names Helvetica for this field, so the theme has to replace the font as well as the
    // colours.
    EXPECT_EQ(edit.GetFontName(), L"Arial");

    auto& check = static_cast<CPDFToggleButton&>(*ControlOf(fixture.Widget(7)));
    DOM::Tools::GetStandardTemplates(*fixture.document).ApplyControlTheme(check);
    EXPECT_EQ(check.GetCaptionText(), L"\x2714");

    // A push button takes the colours, the layout and the face of the pack's push buttons.
    auto& button = static_cast<CPDFPushButton&>(*ControlOf(fixture.Widget(8)));
    // Sets a layout unlike the one of the theme, so the CaptionOnly checked below cannot be a
    // leftover or a default.
    button.SetCaptionLayout(static_cast<int32_t>(DOM::Tools::CaptionLayout::Below));
    DOM::Tools::GetStandardTemplates(*fixture.document).ApplyControlTheme(button);
    RGB background;
    ASSERT_TRUE(button.GetBackgroundColor(background));
    EXPECT_NEAR(background.green, 0xF6 / 255.0, 1e-9);
    EXPECT_NEAR(button.GetTextColor().red, 0x1F / 255.0, 1e-6);
    EXPECT_EQ(button.CaptureLayout().captionLayout, static_cast<int32_t>(DOM::Tools::CaptionLayout::CaptionOnly));
    EXPECT_EQ(button.GetFontName(), L"Arial");
}

TEST(ControlInterfaces, FlagsWrittenThroughAControlKeepTheBitsOfItsKind) {
    ControlsFixture fixture;
    ControlOf(fixture.Widget(10))->SetFieldFlags(0);
    // The bit 0x20000, 131072 in the file, makes a choice field a combo box. Writing 0 must not
    // clear it, or the field would turn into a list box under its control.
    EXPECT_EQ(fixture.Widget(10).GetNumberOr("Ff"), 0x20000);
    ControlOf(fixture.Widget(7))->SetFieldFlags(0x10000 | 0x1);
    // The reverse case: 0x10000 marks a push button and is dropped for a check box, while the
    // unrelated bit 0x1 gets through.
    EXPECT_EQ(fixture.Widget(7).GetNumberOr("Ff"), 0x1);
    EXPECT_EQ(ControlOf(fixture.Widget(7))->GetKind(), ControlKind::CheckBox);
}

TEST(ControlInterfaces, TheTextOfAnAppearanceIsRebuiltInPlaceAndTheRestKept) {
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R]",
                            "/AcroForm << /Fields [5 0 R] /DR << /Font << /Helv 20 0 R >> >> >>")
            .Object(5,
                    "<< /Type /Annot /Subtype /Widget /FT /Tx /T (t) /V (New) /DA (/Helv 10 Tf 0 g) "
                    "/Rect [0 0 100 20] /AP << /N 6 0 R >> >>")
            .Stream(6, "/Subtype /Form /BBox [0 0 100 20]", "0 0 1 rg 0 0 100 20 re f /Tx BMC (Old) Tj EMC 1 0 0 rg")
            .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    CPDFAnnotation& widget = *AsAnnotation(LoadObject(*document, 5));
    // Chooses the pressed state, for which the widget has no stream. The rebuild has to reach the
    // normal one, object 6, and leave the chosen mode as it found it.
    widget.SetAppearanceMode("D");
    ControlOf(widget)->BuildContentAppearance(false);
    EXPECT_EQ(widget.GetAppearanceMode(), "D");
    const std::string content = ContentOf(*LoadAs<CPDFStream>(*document, 6));
    const size_t before = content.find("0 0 100 20 re f");
    const size_t text = content.find("(New)Tj");
    const size_t after = content.find("1 0 0 rg");
    EXPECT_NE(before, std::string::npos) << content;
    EXPECT_EQ(content.find("(Old)"), std::string::npos) << content;
    // A missing text gives npos, the largest value, which would pass here but fails the next
    // comparison. The last check then rules out npos for the trailing operator, so together they
    // prove that all three are there in order.
    EXPECT_LT(before, text) << content;
    EXPECT_LT(text, after) << content;
    EXPECT_NE(after, std::string::npos) << content;
}

// The text takes every operator of /DA, in order, and finds its font under a name of the appearance's own.
TEST(ControlInterfaces, TheTextOfAnAppearanceFollowsEveryOperatorOfItsDefaultAppearance) {
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R]",
                            "/AcroForm << /Fields [5 0 R] /DR << /Font << /Helv 20 0 R >> >> >>")
            .Object(5,
                    "<< /Type /Annot /Subtype /Widget /FT /Tx /T (t) /V (New) /DA (/Helv 10 Tf 2 Tc 90 Tz 0 g) "
                    "/Rect [0 0 100 20] /AP << /N 6 0 R >> >>")
            .Stream(6, "/Subtype /Form /BBox [0 0 100 20] /Resources << /Font << /Helv 20 0 R /Old 20 0 R >> >>",
                    "/Tx BMC EMC")
            .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    CPDFAnnotation& widget = *AsAnnotation(LoadObject(*document, 5));
    ControlOf(widget)->BuildContentAppearance(false);
    auto& form = *LoadAs<CPDFStream>(*document, 6);
    const std::string content = ContentOf(form);
    // The /Helv of the /DA has turned into /F1, and the other operators follow unchanged. The text
    // ends in the first operand of what comes next, so nothing may slip in between.
    EXPECT_NE(content.find("0 0 0 rg BT/F1 10 Tf 2 Tc 90 Tz 0 g 2 "), std::string::npos) << content;
    const CPDFDictionary* fonts = form.GetDictionary().GetDictionary("Resources")->GetDictionary("Font");
    ASSERT_NE(fonts, nullptr);
    // The stream started with two fonts, Helv and Old. Both names are gone after the rebuild, and
    // the one left leads to font object 20 of the form.
    EXPECT_EQ(fonts->GetCount(), 1u);
    EXPECT_EQ(fonts->GetAs<CPDFFont>("F1"), LoadObject(*document, 20));
}

TEST(ControlInterfaces, ANewCheckBoxShowsTheStateOfItsValue) {
    // Runs once without a value and once with /V /Yes. The file has neither /AS nor /AP, so both
    // must be made by the update.
    for (const std::string_view value : {"", "/V /Yes"}) {
        auto document = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R]", "/AcroForm << /Fields [5 0 R] >>")
                                         .Object(5, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (c) " +
                                                        std::string(value) + " /Rect [0 0 20 20] >>"));
        CPDFAnnotation& widget = *AsAnnotation(LoadObject(*document, 5));
        ControlOf(widget)->UpdateAppearance(false, false);
        EXPECT_EQ(widget.GetNameOr("AS"), value.empty() ? "Off" : "Yes");
        EXPECT_NE(widget.GetAppearanceStream(), nullptr);
    }
}

// An /AP of empty dictionaries in place of streams shows nothing: the box gets its four state streams, under the
// state name that the file gave it, as a box without /AP would.
TEST(ControlInterfaces, ACheckBoxWhoseAppearancesHoldNoStreamGetsThemBuilt) {
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R]", "/AcroForm << /Fields [5 0 R] >>")
                                     .Object(5,
                                             "<< /Type /Annot /Subtype /Widget /FT /Btn /T (c) /Rect [0 0 20 20] "
                                             "/AS /Off /V /Off /MK << /BC [1 0 0] >> /AP << /N << /On << >> >> >> >>"));
    CPDFAnnotation& widget = *AsAnnotation(LoadObject(*document, 5));
    // The answer is true because something had to be built: the /N dictionary has a state On, but
    // an empty dictionary in place of its stream.
    EXPECT_TRUE(UpdateWidgetAppearance(widget));
    // Two modes with two states each make the four streams. The pressed mode had no entry in the
    // file at all, yet it uses the name On too.
    for (const std::string_view mode : {"N", "D"}) {
        const CPDFDictionary* states = widget.GetDictionary("AP")->GetDictionary(mode);
        ASSERT_NE(states, nullptr) << mode;
        EXPECT_NE(states->GetStream("Off"), nullptr) << mode;
        EXPECT_NE(states->GetStream("On"), nullptr) << mode;
    }
    auto& box = static_cast<CPDFToggleButton&>(*ControlOf(widget));
    // The box starts at Off. Toggling must pick the name found in the file, not the Yes that a box
    // without /AP gets.
    box.Toggle();
    EXPECT_EQ(widget.GetNameOr("AS"), "On");
}

TEST(ControlInterfaces, ANewControlTakesTheStandardLookOfItsKind) {
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R]", "/AcroForm << /Fields [5 0 R 6 0 R] >>")
            .Object(5, "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 32768 /T (r) /Rect [0 0 20 20] >>")
            .Object(6, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (s) /Rect [0 30 90 60] /AP << /D 7 0 R >> >>")
            .Stream(7, "/Subtype /Form /BBox [0 0 1 1]", ""));
    IPDFStandardStorage& storage = GetStandardStorage(*document);
    auto& radio = static_cast<CPDFToggleButton&>(*ControlOf(*AsAnnotation(LoadObject(*document, 5))));
    // The field has nothing but the radio button flag 32768, so the font, the bullet and the round
    // shape below all come from this call.
    storage.ApplyStandardAppearance(&radio);
    ASSERT_NE(radio.GetFont(), nullptr);
    EXPECT_EQ(radio.GetFont()->GetBaseFontName(), "ZapfDingbats");
    EXPECT_EQ(radio.GetCaptionText(), L"\x25CF");
    EXPECT_TRUE(radio.IsRoundRadioBullet());

    CPDFAnnotation& signature = *AsAnnotation(LoadObject(*document, 6));
    storage.ApplyStandardAppearance(ControlOf(signature));
    // The picture replaces the appearances the widget had.
    EXPECT_EQ(signature.GetDictionary("AP")->GetCount(), 1u);
    // Compares addresses: the widget refers to the very stream that the storage hands out, not to
    // a copy. Changing that stream would change each widget that uses it.
    EXPECT_EQ(signature.GetDictionary("AP")->GetStream("N"),
              storage.GetStandardItem(static_cast<int>(DOM::Tools::StandardPicture::SignatureAppearance)));
    // Null is accepted and does nothing that the test looks at; the call just has to return.
    storage.ApplyStandardAppearance(nullptr);
}

TEST(ControlInterfaces, RenamingTheOnStateRenamesItsAppearancesAndTheValue) {
    auto document =
        OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R]", "/AcroForm << /Fields [5 0 R] >>")
                         .Object(5,
                                 "<< /Type /Annot /Subtype /Widget /FT /Btn /T (c) /V /Yes /AS /Yes /Rect [0 0 20 20] "
                                 "/AP << /N << /Yes 6 0 R /Off 6 0 R >> /D << /Yes 6 0 R >> >> >>")
                         .Stream(6, "/Subtype /Form /BBox [0 0 20 20]", ""));
    CPDFAnnotation& widget = *AsAnnotation(LoadObject(*document, 5));
    auto& check = static_cast<CPDFToggleButton&>(*ControlOf(widget));
    // The name is a key in the state dictionaries of both modes and also the content of /AS and
    // /V. All of them have to change together, or the box would lose its appearance or its checked
    // state.
    check.RenameOnState("0");
    EXPECT_EQ(check.GetOnStateName(), "0");
    EXPECT_TRUE(widget.GetDictionary("AP")->GetDictionary("D")->HasKey("0"));
    EXPECT_EQ(widget.GetNameOr("AS"), "0");
    EXPECT_EQ(widget.GetNameOr("V"), "0");
    // The box was checked under the old name and has to stay so under the new one.
    EXPECT_TRUE(check.IsChecked());
}

TEST(ControlInterfaces, ZapfDingbatsCodesGiveTheirCharacters) {
    // The last three rows are the edge cases: a code without a character and an empty text both
    // give an empty text, and 0x0134 counts by its low byte 0x34, the code of 4, so it gives the
    // same check mark.
    const struct {
        std::wstring_view code;
        std::wstring_view character;
    } cases[] = {{L"4", L"\x2714"}, {L"l", L"\x25CF"}, {L"n", L"\x25A0"},     {L"u", L"\x25C6"},
                 {L"\x0080", L""},  {L"", L""},        {L"\x0134", L"\x2714"}};
    for (const auto& entry : cases)
        EXPECT_EQ(ZapfDingbatsCharToText(entry.code), entry.character)
            << static_cast<int>(entry.code.empty() ? 0 : entry.code[0]);
}

}  // namespace
}  // namespace Testing
