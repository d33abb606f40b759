/*
 * Builds appearances for free text annotations and for a plain text block, then looks for exact
 * fragments of PDF operators in the form stream, and at its resources. The annotation tests set
 * properties, rebuild the appearance and read back the normal stream; the line breaking test
 * drives the generator directly, and the last test runs the writer without an annotation. A
 * property changed after a build shows only once the appearance is built again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/Page.h"
#include "dom/annotations/FreeText.h"
#include "dom/annotations/Subtypes.h"
#include "dom/tools/FreeTextAppearance.h"
#include "dom/tools/TextBlockWriter.h"
#include "fonts/Font.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "pages/StreamDrawable.h"
#include "support/Documents.h"
#include "support/WrittenContent.h"
#include "text/TextBlock.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Annotations;
using namespace PDF::DOM::Tools;

bool Has(const std::string& content, std::string_view part) {
    return content.find(part) != std::string::npos;
}

/// A document whose form names Helvetica as /Helv, with one free text on its page.
struct FreeTextFixture {
    FreeTextFixture()
        : document(OpenDocument(PdfBuilder::OnePage("", "", "", "/AcroForm << /DR << /Font << /Helv 5 0 R >> >> >>")
                                    .Object(5,
                                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                            "/Encoding /WinAnsiEncoding >>"))),
          annotation(static_cast<CPDFFreeTextAnnotation&>(*CreateAnnotation(*document, AnnotationType::FreeText))) {
        annotation.SetRect("Rect", {0, 0, 100, 40});
        // Gives the font, its size and a colour. The colour is a fill here (rg), yet the box test
        // expects it as the stroke colour too, 0 0 1 RG.
        annotation.SetString("DA", "/Helv 10 Tf 0 0 1 rg");
        document->GetPageAt(0)->AddAnnotation(&annotation, nullptr);
    }
    std::string Built() {
        annotation.UpdateAppearance();
        return ContentOf(*annotation.GetDictionary("AP")->GetStream("N"));
    }

    // Declared before the annotation because members are initialised in this order and
    // CreateAnnotation needs the open document.
    std::unique_ptr<CPDFDocument> document;
    CPDFFreeTextAnnotation& annotation;
};

TEST(FreeTextAppearance, BreaksWordsAtTheBoxAndKeepsTheirSpaces) {
    FreeTextFixture fixture;
    fixture.annotation.SetContents(L"Hello world");
    CFreeTextAppearance generator(fixture.annotation);
    std::vector<std::wstring> lines;
    // At 10 points "Hello " is 25.56 wide and "world" 23.89, together 49.45, so a width of 40
    // forces a break. The space stays on the first line.
    generator.BreakLines(lines, 40);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"Hello ", L"world"}));

    generator.contents = L"one\r\ntwo\nthree";
    lines.clear();
    // A width of 1000 leaves only the explicit breaks to act. \r\n is one break; two would put an
    // empty line after "one".
    generator.BreakLines(lines, 1000);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"one", L"two", L"three"}));

    // Long contents in a font of no size cost their length, not its square.
    generator.contents = std::wstring(200000, L'x') + L" " + std::wstring(200000, L'y');
    generator.fontSize = 0;
    lines.clear();
    generator.BreakLines(lines, 40);
    EXPECT_EQ(lines.size(), 1u);
    // The next case needs a real size again: at size 0 its sixteen letters would fit on one line
    // and the count would fail.
    generator.fontSize = fixture.annotation.GetFontSize();

    generator.contents = L"abcdefghijklmnop";
    lines.clear();
    // A word with no space is split between letters. Joining the lines shows that none is lost,
    // repeated or hyphenated.
    generator.BreakLines(lines, 30);
    ASSERT_GE(lines.size(), 3u);
    std::wstring joined;
    for (const std::wstring& line : lines)
        joined += line;
    EXPECT_EQ(joined, L"abcdefghijklmnop");
}

TEST(FreeTextAppearance, DrawsTheBoxTheTextAndTheCallout) {
    FreeTextFixture fixture;
    fixture.annotation.SetContents(L"Hi");
    fixture.annotation.SetCalloutStart({150, 100});
    fixture.annotation.SetCalloutKnee({120, 60});
    fixture.annotation.SetCalloutEnd({100, 20});
    fixture.annotation.SetLineEndingStart(LineEnding::OpenArrow);
    const std::string content = fixture.Built();
    EXPECT_TRUE(Has(content, "0 0 1 RG")) << content;
    EXPECT_TRUE(Has(content, "120 60 l 100 20 l S")) << content;
    // The box is 100 by 40 and the border 1 wide, so the path runs half a width inside, from .5 to
    // 99.5 and from .5 to 39.5. b* closes, fills and strokes it.
    EXPECT_TRUE(Has(content, ".5 .5 m 99.5 .5 l 99.5 39.5 l .5 39.5 l b*")) << content;
    EXPECT_TRUE(Has(content, "W* n")) << content;
    EXPECT_TRUE(Has(content, "10 Tf 1 0 0 1 2 30.2")) << content;
    EXPECT_TRUE(Has(content, "(Hi)Tj 0 -12 Td ET")) << content;
    // The callout starts at 150, 100, outside the box, yet the reported rectangle is still the
    // box. AnnotRect lists left, top, right, bottom; Rect lists left, bottom, right, top.
    EXPECT_EQ(fixture.annotation.GetAnnotRect(), (AnnotRect{0, 40, 100, 0}));

    // Without /C the box's fill is hidden, and a second state shows the text again.
    const CPDFDictionary* states = fixture.annotation.GetDictionary("AP")
                                       ->GetStream("N")
                                       ->GetDictionary()
                                       .GetDictionary("Resources")
                                       ->GetDictionary("ExtGState");
    ASSERT_EQ(states->GetCount(), 2u);
}

TEST(FreeTextAppearance, CentresAndRightAlignsLines) {
    FreeTextFixture fixture;
    fixture.annotation.SetContents(L"Hi");
    fixture.annotation.SetQuadding(1);
    EXPECT_TRUE(Has(fixture.Built(), "Td(Hi)Tj")) << fixture.Built();
    fixture.annotation.SetContents(L"");
    EXPECT_TRUE(Has(fixture.Built(), "BT/F1 10 Tf")) << fixture.Built();

    // A line is aligned with the space at which it wraps: the right edge of "Hello " (22.78 and 2.78 wide in
    // Helvetica) stands where that of "world" (23.89) does, three border widths inside the box within the border
    // (39 wide).
    fixture.annotation.SetRect("Rect", {0, 0, 40, 40});
    fixture.annotation.SetContents(L"Hello world");
    fixture.annotation.SetQuadding(2);
    const std::string content = fixture.Built();
    // The right edge is at 39 - 3 = 36. "Hello " starts at 36 - 25.56 = 10.44 and "world" at 36 -
    // 23.89 = 12.11. Td moves from the start of the line before, so the second move is 12.11 -
    // 10.44 = 1.67.
    EXPECT_TRUE(Has(content, "10.44 0 Td(Hello )Tj")) << content;
    EXPECT_TRUE(Has(content, "1.67 0 Td(world)Tj")) << content;
}

TEST(FreeTextAppearance, ShowsItsTextInAStandardFontWhenTheFormLacksTheOneItNames) {
    // Pairs a default appearance string with the base font expected for it. /HeBo is a short name
    // for a standard font, /Times-Italic already is one, the unknown /F7 falls back to Helvetica,
    // and a string without Tf names no font, marked by nullptr.
    const struct {
        const char* da;
        const char* baseFont;
    } cases[] = {
        {"/Helv 10 Tf 0 g", "Helvetica"},
        {"/HeBo 10 Tf 0 g", "Helvetica-Bold"},
        {"/Times-Italic 10 Tf 0 g", "Times-Italic"},
        {"/F7 10 Tf 0 g", "Helvetica"},
        {"0 g", nullptr},
    };
    for (const auto& [da, baseFont] : cases) {
        SCOPED_TRACE(da);
        // This page comes without an /AcroForm, so the font name cannot be found in form
        // resources. A new document per case keeps the cases apart.
        const auto document = OpenDocument(PdfBuilder::OnePage());
        auto& annotation = static_cast<CPDFFreeTextAnnotation&>(*CreateAnnotation(*document, AnnotationType::FreeText));
        annotation.SetRect("Rect", {0, 0, 100, 40});
        annotation.SetString("DA", da);
        annotation.SetContents(L"Hi");
        document->GetPageAt(0)->AddAnnotation(&annotation, nullptr);
        annotation.UpdateAppearance();
        CPDFStream& form = *annotation.GetDictionary("AP")->GetStream("N");
        const CPDFDictionary* fonts = form.GetDictionary().GetDictionary("Resources")->GetDictionary("Font");
        // Without a font resource name there is nothing to stand for, and the box stays empty.
        EXPECT_EQ(Has(ContentOf(form), "(Hi)Tj"), baseFont != nullptr) << ContentOf(form);
        if (baseFont) {
            ASSERT_TRUE(fonts);
            ASSERT_EQ(fonts->GetCount(), 1u);
            for (const auto& [key, value] : *fonts) {
                const auto* font = ResolveAs<CPDFDictionary>(value);
                ASSERT_TRUE(font);
                EXPECT_EQ(font->GetNameOr("BaseFont"), baseFont);
            }
        }
        // The annotation and the document are left as they were: no form, the same string.
        EXPECT_FALSE(document->GetCatalog(false)->HasKey("AcroForm"));
        EXPECT_EQ(annotation.GetString("DA")->GetValue(), da);
    }
}

TEST(FreeTextAppearance, RebuildsInAStandardFontMakeNoFurtherFonts) {
    const auto document = OpenDocument(PdfBuilder::OnePage());
    const auto fontsOfDocument = [&] {
        return std::ranges::count_if(document->GetObjects(), [](CPDFObject* object) { return As<CPDFFont>(object); });
    };
    const auto fontOfAppearance = [](CPDFAnnotation& annotation) {
        annotation.UpdateAppearance();
        CPDFStream& form = *annotation.GetDictionary("AP")->GetStream("N");
        const CPDFDictionary& fonts = *form.GetDictionary().GetDictionary("Resources")->GetDictionary("Font");
        // Returns the font object rather than its name, so equal results below mean one shared
        // object, not two that look alike.
        return ResolveAs<CPDFFont>((*fonts.begin()).value);
    };
    CPDFAnnotation* annotations[2];
    for (CPDFAnnotation*& annotation : annotations) {
        annotation = CreateAnnotation(*document, AnnotationType::FreeText);
        annotation->SetRect("Rect", {0, 0, 100, 40});
        annotation->SetString("DA", "/Helv 10 Tf 0 g");
        static_cast<CPDFFreeTextAnnotation*>(annotation)->SetContents(L"Hi");
        document->GetPageAt(0)->AddAnnotation(annotation, nullptr);
    }

    const CPDFFont* font = fontOfAppearance(*annotations[0]);
    ASSERT_NE(font, nullptr);
    // Counted after the first build, which may itself add a font. From here on, rebuilding the
    // first annotation and building the second must both reuse it.
    const auto fonts = fontsOfDocument();
    EXPECT_EQ(fontOfAppearance(*annotations[0]), font);
    EXPECT_EQ(fontOfAppearance(*annotations[1]), font);
    EXPECT_EQ(fontsOfDocument(), fonts);
}

TEST(FreeTextAppearance, RichTextIsLaidOutInTheBoxWithFontsOfItsOwn) {
    FreeTextFixture fixture;
    fixture.annotation.SetString("RC", "<body><p>Rich <b>bold</b></p></body>");
    const std::string content = fixture.Built();
    // The text is black although /DA asks for blue: rich text opens with the same operators as the
    // text block test below.
    EXPECT_TRUE(Has(content, "BT 0 Tr 0 0 0 rg")) << content;
    EXPECT_TRUE(Has(content, "Tf")) << content;
    const CPDFDictionary* fonts = fixture.annotation.GetDictionary("AP")
                                      ->GetStream("N")
                                      ->GetDictionary()
                                      .GetDictionary("Resources")
                                      ->GetDictionary("Font");
    ASSERT_NE(fonts, nullptr);
    EXPECT_GE(fonts->GetCount(), 2u) << content;
}

TEST(TextBlockWriter, WritesOneFontAndAMovePerLine) {
    CPDFDocument document;
    auto& form = *document.New<CPDFStream>();
    ResetFormXObject(form);
    Text::CTextBlock block;
    auto* style = new Text::CTextStyle();
    // Holds the style while the raw pointer is in use; the test never deletes it by hand.
    const Text::StyleRef held(style);
    style->lineHeight = 12;
    block.SetStyle(-1, 0, style);
    block.SetBoxSize(200, 100);
    block.AppendText(L"first\nsecond");
    CPDFTextBlockWriter(block, form, true, true, 10, 20);
    const std::string content = ContentOf(form);
    EXPECT_TRUE(Has(content, "10 20 200 100 re W n BT 0 Tr 0 0 0 rg")) << content;
    size_t fonts = 0;
    for (size_t at = 0; (at = content.find(" Tf", at)) != std::string::npos; ++at)
        ++fonts;
    EXPECT_EQ(fonts, 1u) << content;
    size_t moves = 0;
    for (size_t at = 0; (at = content.find(" Td", at)) != std::string::npos; ++at)
        ++moves;
    // One move places the first line and one leads to the second, 12 down as the line height says.
    // ET follows the last line directly, whereas the plain free text above has another move before
    // it.
    EXPECT_EQ(moves, 2u) << content;
    EXPECT_TRUE(Has(content, "(first)Tj 0 -12 Td(second)Tj ET")) << content;
}

}  // namespace
}  // namespace Testing
