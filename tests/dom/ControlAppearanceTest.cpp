#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/Page.h"
#include "dom/controls/Controls.h"
#include "dom/tools/ControlAppearance.h"
#include "objects/Objects.h"
#include "pages/StreamDrawable.h"
#include "support/Documents.h"
#include "support/Words.h"

// The looks of form controls that the field tests do not reach: raised and sunken borders, underlines, round radio
// buttons, turned boxes, captions that shrink to their box, and rich values.
namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Tools;
using PDF::DOM::Annotations::BorderStyle;
using PDF::DOM::Controls::ControlKind;

constexpr int kNormal = 0;
constexpr int kDown = 1;

std::string ContentOf(CPDFStream& form) {
    const Bytes text = StreamDrawable::Of(form).GetContent()->Write();
    return Squeezed({reinterpret_cast<const char*>(text.data()), text.size()});
}

struct BorderCase {
    const char* name;
    ControlKind kind;
    int mode;
    BorderStyle style;
    bool hasBorderColor;
    bool hasBackground;
    /// What a 20 by 20 box with a border 1 wide draws, worked out by hand from the rules of the look.
    const char* content;
};

// The bands of a raised or sunken border run along the upper left and the lower right, inside the outline.
#define UPPER_LEFT "1 1 m 1 19 l 19 19 l 18 18 l 2 18 l 2 2 l f"
#define LOWER_RIGHT "19 19 m 19 1 l 1 1 l 2 2 l 18 2 l 18 18 l f"

TEST(ControlAppearance, BordersAndBackgroundsFollowTheStyleAndTheState) {
    const BorderCase cases[] = {
        // Pressed, a raised border sinks its bands instead of darkening the background.
        {"pressed raised check box", ControlKind::CheckBox, kDown, BorderStyle::Beveled, true, true,
         "1 1 1 rg 0 0 20 20 re f .75 .75 .75 rg " UPPER_LEFT " 1 g " LOWER_RIGHT " 0 0 0 RG 1 w .5 .5 19 19 re s"},
        {"raised check box", ControlKind::CheckBox, kNormal, BorderStyle::Beveled, true, true,
         "1 1 1 rg 0 0 20 20 re f 1 g " UPPER_LEFT " .75 .75 .75 rg " LOWER_RIGHT " 0 0 0 RG 1 w .5 .5 19 19 re s"},
        // Without a border colour the bands stay and the outline goes.
        {"sunken without colour", ControlKind::EditBox, kNormal, BorderStyle::Inset, false, false,
         ".5 g " UPPER_LEFT " .75 g " LOWER_RIGHT},
        {"pressed sunken", ControlKind::PushButton, kDown, BorderStyle::Inset, false, true,
         ".75 .75 .75 rg 0 0 20 20 re f 0 g " UPPER_LEFT " 1 g " LOWER_RIGHT},
        // A pressed radio button keeps its underline look; a pressed check box darkens, even without a background.
        {"pressed underlined radio button", ControlKind::RadioButton, kDown, BorderStyle::Underline, true, false,
         "0 0 0 RG 1 w 0 .5 m 20 .5 l s"},
        {"pressed underlined check box", ControlKind::CheckBox, kDown, BorderStyle::Underline, true, false,
         ".75 .75 .75 rg 0 0 20 20 re f 0 0 0 RG 1 w 0 .5 m 20 .5 l s"},
    };
    CPDFDocument document;
    for (const BorderCase& test : cases) {
        CControlAppearance look(test.kind, {0, 20, 20, 0}, test.mode, false, nullptr, false);
        look.borderStyle = test.style;
        look.hasBorderColor = test.hasBorderColor;
        look.hasBackground = test.hasBackground;
        auto& form = *document.New<CPDFStream>();
        look.Build(&form, nullptr);
        EXPECT_EQ(ContentOf(form), test.content) << test.name;
    }
}

TEST(ControlAppearance, ARoundRadioButtonIsDrawnInCirclesAboutItsCentre) {
    CPDFDocument document;
    CControlAppearance look(ControlKind::RadioButton, {0, 20, 30, 0}, kDown, false, nullptr, false);
    look.round = true;
    look.hasBorderColor = true;
    look.hasBackground = true;
    look.borderStyle = BorderStyle::Beveled;
    auto& form = *document.New<CPDFStream>();
    look.Build(&form, nullptr);
    const std::string content = ContentOf(form);

    // The background fills the circle that the smaller side allows, the outline runs half a border inside it, and
    // the two arcs of the raised edge turn an eighth about the centre, a border and a half further in.
    const std::string background = "1 1 1 rg q 1 0 0 1 15 10 cm 10 0 m ";
    const std::string outline = "1 w 0 0 0 RG q 1 0 0 1 15 10 cm 9.5 0 m ";
    const std::string upperArc = ".75 .75 .75 RG q .707107 .707107 -.707107 .707107 15 10 cm 8.5 0 m ";
    const std::string lowerArc = "1 G q .707107 .707107 -.707107 .707107 15 10 cm -8.5 0 m ";
    const size_t at[] = {content.find(background), content.find(outline), content.find(upperArc),
                         content.find(lowerArc)};
    for (size_t i = 0; i < std::size(at); ++i)
        ASSERT_NE(at[i], std::string::npos) << i << ": " << content;
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
    EXPECT_LT(at[2], at[3]);
    EXPECT_NE(content.find(" f Q", at[0]), std::string::npos);
    EXPECT_NE(content.find(" s Q", at[1]), std::string::npos);
    EXPECT_NE(content.find(" S Q", at[3]), std::string::npos);
}

TEST(ControlAppearance, TurnedBoxesMapBackOntoTheWidget) {
    const struct {
        int rotation;
        std::vector<double> matrix;
        std::vector<double> box;
    } cases[] = {
        {90, {0, 1, -1, 0, 100, 0}, {0, 0, 20, 100}},
        {180, {-1, 0, 0, -1, 100, 20}, {0, 0, 100, 20}},
        {270, {0, -1, 1, 0, 0, 20}, {0, 0, 20, 100}},
    };
    CPDFDocument document;
    for (const auto& test : cases) {
        CControlAppearance look(ControlKind::EditBox, {0, 20, 100, 0}, kNormal, true, nullptr, false);
        look.rotation = test.rotation;
        auto& form = *document.New<CPDFStream>();
        form.GetDictionary().SetNumbers("Matrix", {1, 0, 0, 1, 5, 5});
        look.Build(&form, nullptr);
        EXPECT_EQ(form.GetDictionary().GetNumbers("Matrix"), test.matrix) << test.rotation;
        EXPECT_EQ(form.GetDictionary().GetNumbers("BBox"), test.box) << test.rotation;
    }
    CControlAppearance upright(ControlKind::EditBox, {0, 20, 100, 0}, kNormal, true, nullptr, false);
    auto& form = *document.New<CPDFStream>();
    form.GetDictionary().SetNumbers("Matrix", {1, 0, 0, 1, 5, 5});
    upright.Build(&form, nullptr);
    EXPECT_FALSE(form.GetDictionary().HasKey("Matrix"));
}

/// A page with a push button (5), a check box (6) and a rich-text field (7), all in Helvetica.
PdfBuilder ControlsFile() {
    return PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R 7 0 R]",
                               "/AcroForm << /Fields [5 0 R 6 0 R 7 0 R] /DR << /Font << /Helv 20 0 R >> >> >>")
        .Object(5,
                "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (go) /Rect [0 0 40 20] /DA (/Helv 0 Tf 0 g) "
                "/MK << /CA (A caption far wider than its button) /BC [0] >> >>")
        .Object(6,
                "<< /Type /Annot /Subtype /Widget /FT /Btn /T (tick) /Rect [0 0 40 20] /DA (/Helv 0 Tf 0 g) "
                "/MK << /CA (Wide check mark) >> >>")
        .Object(7,
                "<< /Type /Annot /Subtype /Widget /FT /Tx /Ff 33554432 /T (rich) /Rect [0 0 120 30] "
                "/DA (/Helv 10 Tf 0 g) /V (plain) /RV (<body><p>Rich words</p></body>) /MK << /BC [0] >> >>")
        .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
}

TEST(ControlAppearance, AnIconIsDrawnInTheDefaultGraphicsStateWhateverTheBorderSet) {
    CPDFDocument document;
    CControlAppearance look(ControlKind::PushButton, {0, 20, 20, 0}, kNormal, true, nullptr, false);
    look.borderStyle = BorderStyle::Dashed;
    look.dashes = {3};
    look.hasBorderColor = true;
    look.borderWidth = 2;
    auto& icon = *document.New<CPDFStream>();
    icon.GetDictionary().SetName("Subtype", "Form");
    icon.GetDictionary().SetRect("BBox", Rect{0, 0, 8, 8});
    look.icon = &icon;
    look.layout = CaptionLayout::IconOnly;
    auto& form = *document.New<CPDFStream>();
    look.Build(&form, nullptr);
    const std::string content = ContentOf(form);
    // The icon's own drawing must not take the border's dashes and width.
    EXPECT_NE(content.find("0 g 0 G 0 i 0 J[] 0 d 0 j 1 w 10 M/I1 Do"), std::string::npos) << content;
}

/// The number in front of `operator` at its first use after `from`; NaN without one.
double OperandBefore(const std::string& content, std::string_view op, size_t from = 0) {
    const size_t at = content.find(std::string(" ") + std::string(op) + " ", from);
    if (at == std::string::npos) return std::nan("");
    const size_t start = content.rfind(' ', at - 1);
    return std::stod(content.substr(start + 1, at - start - 1));
}

TEST(ControlAppearance, AutomaticCaptionsShrinkToTheInnerWidth) {
    const auto document = OpenDocument(ControlsFile());
    const struct {
        uint32_t widget;
        ControlKind kind;
        /// The inner width that the caption may take: the box less four borders.
        double available;
    } cases[] = {{5, ControlKind::PushButton, 36}, {6, ControlKind::CheckBox, 36}};
    for (const auto& test : cases) {
        auto* control = DOM::Controls::ControlOf(*DOM::Annotations::AsAnnotation(LoadObject(*document, test.widget)));
        ASSERT_NE(control, nullptr);
        CControlAppearance look(test.kind, {0, 20, 40, 0}, kNormal, true, control, false);
        auto& form = *document->New<CPDFStream>();
        look.Build(&form, nullptr);
        const std::string content = ContentOf(form);
        // The size that fills the height would overflow; the caption is scaled until it just fits, so that it
        // starts at the inner left edge.
        const double size = OperandBefore(content, "Tf");
        ASSERT_FALSE(std::isnan(size)) << content;
        EXPECT_LT(size, 16 / 1.35) << content;
        EXPECT_GT(size, 1) << content;
        const size_t td = content.find(" Td");
        ASSERT_NE(td, std::string::npos) << content;
        const size_t yStart = content.rfind(' ', td - 1);
        const size_t xStart = content.rfind(' ', yStart - 1);
        EXPECT_NEAR(std::stod(content.substr(xStart + 1, yStart - xStart - 1)), 2, 0.01) << content;
    }
}

TEST(ControlAppearance, ARichValueIsLaidOutInsideTheBorder) {
    const auto document = OpenDocument(ControlsFile());
    auto* control = DOM::Controls::ControlOf(*DOM::Annotations::AsAnnotation(LoadObject(*document, 7)));
    ASSERT_NE(control, nullptr);
    CControlAppearance look(ControlKind::EditBox, {0, 30, 120, 0}, kNormal, true, control, false);
    auto& form = *document->New<CPDFStream>();
    look.Build(&form, nullptr);
    const std::string content = ContentOf(form);
    // The block is clipped to its box of the widget less two borders across and one up and down, starting two
    // borders in and one up, and shows the rich value rather than the plain one.
    EXPECT_NE(content.find("2 1 116 28 re W n BT 0 Tr 0 0 0 rg"), std::string::npos) << content;
    EXPECT_NE(content.find("Tf"), std::string::npos) << content;
    EXPECT_EQ(content.find("(plain)"), std::string::npos) << content;
    const CPDFDictionary* fonts = StreamDrawable::Of(form).GetResources(false)->GetDictionary("Font");
    ASSERT_NE(fonts, nullptr);
    EXPECT_FALSE(fonts->IsEmpty());
}

}  // namespace
}  // namespace Testing
