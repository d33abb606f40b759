/*
 * Checks what the annotation classes read from and write to their dictionaries, and what some of
 * them draw. Most tests make an annotation with New in an empty document, set entries by hand,
 * including wrong types and missing numbers, and compare what the typed getters return. Tests that
 * need pages, form resources or shared objects open a PDF built from strings, and drawing tests
 * read single pixels of a GDI+ bitmap. AnnotRect is written as left, top, right, bottom with y
 * upwards, whereas pixel rows count downwards, so drawing tests flip the axis wherever the
 * difference matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/Limits.h"
#include "document/Document.h"
#include "dom/actions/Action.h"
#include "dom/annotations/DefaultAppearance.h"
#include "dom/annotations/Subtypes.h"
#include "fonts/Font.h"
#include "fonts/system/GdiFont.h"
#include "objects/Objects.h"
#include "pages/Image.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"
#include "platform/Text.h"
#include "support/Documents.h"
#include "text/TextBlock.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Annotations;

// The result of AsSubtype is dereferenced unchecked, so T::kSubtype has to be a subtype for which
// CreateAnnotation makes a T.
template <class T>
T& New(CPDFDocument& document) {
    return *AsSubtype<T>(CreateAnnotation(document, T::kSubtype));
}

// A null string gets a text of its own, so a rewrite that returns nothing fails the comparison
// instead of crashing the test.
std::string Text(const CPDFString* string) {
    return string ? std::string(string->GetValue()) : std::string("(null)");
}

CPDFString* DA(CPDFDocument& document, std::string_view text) {
    return document.New<CPDFString>(text);
}

// `rewrite` is a plain function pointer, so the lambdas in the table cannot capture anything. They
// get the store to create their result in as an argument.
struct DARewrite {
    std::string_view before;
    CPDFString* (*rewrite)(ObjectStore&, const CPDFString*);
    std::string_view after;
};

TEST(DefaultAppearances, AreRewrittenOperatorByOperator) {
    // A new colour or font name drops the old operators of its kind and puts the new one at the
    // end. The name keeps the size of the last Tf, so "/F1 9 Tf /F2 7 Tf" gives 7 and not 9. A
    // size needs an existing Tf and leaves "0 g" unchanged, while a whole font can be entered into
    // an empty string.
    const DARewrite cases[] = {
        {"/Helv 12 Tf 0 g",
         [](ObjectStore& s, const CPDFString* da) {
             return SetDAColor(s, da, {1, 0, 0});
         },
         "/Helv 12 Tf 1 0 0 rg"},
        // Stroking colours stay; every fill colour gives way.
        {"0 0 1 rg /F1 9 Tf 1 0 0 RG 0.5 g",
         [](ObjectStore& s, const CPDFString* da) {
             return SetDAColor(s, da, {0, 1, 0});
         },
         "/F1 9 Tf 1 0 0 RG 0 1 0 rg"},
        {"/F1 0 Tf", [](ObjectStore& s, const CPDFString* da) { return SetDAFontSize(s, da, 11); }, "/F1 11 Tf"},
        {"0 g", [](ObjectStore& s, const CPDFString* da) { return SetDAFontSize(s, da, 11); }, "0 g"},
        {"/F1 9 Tf /F2 7 Tf 0 g", [](ObjectStore& s, const CPDFString* da) { return SetDAFontName(s, da, "Cour"); },
         "0 g /Cour 7 Tf"},
        {"", [](ObjectStore& s, const CPDFString* da) { return SetDAFont(s, da, "Helv", 10); }, "/Helv 10 Tf"},
    };
    CPDFDocument document;
    for (const DARewrite& rewrite : cases)
        EXPECT_EQ(Text(rewrite.rewrite(document, DA(document, rewrite.before))), rewrite.after) << rewrite.before;
    // A missing string is treated as an empty one, and the result holds just the new operator.
    EXPECT_EQ(Text(SetDAColor(document, nullptr, {0, 0, 0})), "0 0 0 rg");
}

TEST(DefaultAppearances, ReadTheLastOperatorOfEachKind) {
    CPDFDocument document;
    // Each kind of operator occurs twice, and the last one counts: /Helv at 12, and the CMYK black
    // of `k` in place of the grey.
    const CPDFString* da = DA(document, "/F1 9 Tf 0.5 g /Helv 12 Tf 0 0 0 1 k");
    EXPECT_EQ(GetDAFontName(da), "Helv");
    EXPECT_EQ(GetDAFontSize(da), 12);
    const RGB black = GetDAColor(da);
    // CMYK 0 0 0 1 is pure black, so the three components add up to 0.
    EXPECT_EQ(black.red + black.green + black.blue, 0);
    // `RG` sets the stroking colour and is passed over, although it comes after the `rg` that sets
    // the fill.
    const RGB blue = GetDAColor(DA(document, "0 0 1 rg /F1 9 Tf 1 0 0 RG"));
    EXPECT_EQ(blue.blue, 1);
    EXPECT_EQ(blue.red, 0);
    // A missing or unreadable string gives an empty name and size 0, which callers can take as not
    // set.
    EXPECT_EQ(GetDAFontName(nullptr), "");
    EXPECT_EQ(GetDAFontSize(DA(document, "garbage ( unterminated")), 0);
}

TEST(DefaultAppearances, EnterFontsUnderAFreeNameAndReuseTheFormsFonts) {
    auto document =
        OpenDocument(PdfBuilder::OnePage("", "", "", "/AcroForm << /DR << /Font << /Helv 8 0 R /Diff 9 0 R >> >> >>")
                         .Object(8,
                                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                 "/Encoding /WinAnsiEncoding >>")
                         .Object(9,
                                 "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding "
                                 "<< /Differences [65 /B] >> >>"));
    // A form font is reused when its base font and its subtype both match, so Helvetica as
    // TrueType finds nothing.
    EXPECT_EQ(FindAcroFormFontKey(*document, "Helvetica", "Type1"), "Helv");
    EXPECT_EQ(FindAcroFormFontKey(*document, "Helvetica", "TrueType"), "");
    // Courier has the right name and subtype, but its encoding has /Differences that make code 65
    // a B. Text written with it in ordinary codes would come out wrong, so the font is not
    // offered.
    EXPECT_EQ(FindAcroFormFontKey(*document, "Courier", "Type1"), "");

    CPDFDictionary& resources = *document->New<CPDFDictionary>();
    auto* font = document->New<CPDFFont>();
    font->SetName("Subtype", "Type1");
    font->SetName("BaseFont", "Helvetica");
    // "Helvetica", the font's own name, and "F0" are both occupied, so the font has to go under
    // F1. The values are mere names because the keys alone matter here.
    resources.SetNewDictionary("Font")->SetName("Helvetica", "taken");
    resources.GetDictionary("Font")->SetName("F0", "taken");
    // Enters the font and rewrites the appearance string to its new name in one step; the size 9
    // and the fill colour are kept.
    const CPDFString* da = EnterFontResource(&resources, font, *document, DA(*document, "/Old 9 Tf 0 g"));
    EXPECT_EQ(Text(da), "0 g /F1 9 Tf");
    EXPECT_EQ(resources.GetDictionary("Font")->GetAs<CPDFFont>("F1"), font);
    // The way back: the name in the string's Tf is looked up in the /Font resources and leads to
    // the same object.
    EXPECT_EQ(FindFontResource(&resources, da), font);
    // Without a resource dictionary the call still returns a usable appearance string, here with
    // the text it already had.
    EXPECT_EQ(Text(EnterFontResource(nullptr, font, *document, da)), "0 g /F1 9 Tf");
}

TEST(DefaultAppearances, NameAFontOfTheFormForAWindowsFontWhereOneFits) {
    // Zeroed first, so that height, italics and character set have defined values; the test sets
    // just the weight and the face.
    LOGFONTW logFont{};
    logFont.lfWeight = FW_NORMAL;
    wcscpy(logFont.lfFaceName, L"Arial");
    // The file's font is named by the function that also turns a LOGFONTW into a base font name,
    // so the test does not depend on how that name is spelt.
    const std::string baseFont = Win::ToAnsi(BaseFontNameFromLogFont(logFont));
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "", "/AcroForm << /DR << /Font << /Ar 8 0 R >> >> >>")
                                     .Object(8, "<< /Type /Font /Subtype /TrueType /BaseFont /" + baseFont + " >>"));
    auto& text = New<CPDFFreeTextAnnotation>(*document);
    text.SetKey("DA", DA(*document, "/Helv 9 Tf 0 g"));
    text.SetFont(logFont);
    // The form's key /Ar replaces /Helv, and the size stays 9 although the LOGFONTW has a height
    // of 0.
    EXPECT_EQ(Text(text.GetString("DA")), "0 g /Ar 9 Tf");
    // The font is object 8 of the file itself, not a second font with the same name.
    EXPECT_EQ(text.GetFont(), LoadAs<CPDFFont>(*document, 8));

    // Another face is a new font of the form's resources, under its own name.
    wcscpy(logFont.lfFaceName, L"Courier New");
    text.SetFont(logFont);
    const std::string name = GetDAFontName(text.GetString("DA"));
    // No font of the form has this name, so one is made, and its key is its base font name.
    EXPECT_EQ(name, Win::ToAnsi(BaseFontNameFromLogFont(logFont)));
    CPDFFont* created = text.GetFont();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsCreated());
    EXPECT_EQ(GetDAFontSize(text.GetString("DA")), 9);
}

TEST(FreeTextAnnotations, KeepTheirTextColourInTheDefaultAppearance) {
    CPDFDocument document;
    auto& text = New<CPDFFreeTextAnnotation>(document);
    // Starts out white, so that the black read below must have been written by GetColor.
    RGB color{1, 1, 1};
    // Without /DA the colour is black, and the call still reports success.
    EXPECT_TRUE(text.GetColor(color));
    EXPECT_EQ(color.red, 0);
    EXPECT_EQ(GetFormDefaultResources(document, false), nullptr);  // reading creates nothing

    text.SetKey("DA", DA(document, "0 0 1 rg /Helv 12 Tf"));
    // The packed value has red in its lowest byte and blue in its third, so pure blue is 0xFF0000.
    EXPECT_EQ(text.GetColorRGB(), 0xFF0000u);
    text.SetKey("DA", DA(document, "0.5 g"));
    EXPECT_EQ(text.GetColorRGB(), 0x7F7F7Fu);  // truncated, not rounded

    // The style string /DS writes its colour as #RRGGBB, the reverse of the packed value.
    text.SetColor({1, 0, 0}, true);
    EXPECT_EQ(text.GetText("DS"), L"color:#FF0000");
    text.SetColor({0, 1, 0}, false);
    // In the style a later colour is appended, and the last declaration of a property wins there.
    // In /DA the old operator is replaced, so that string does not grow.
    EXPECT_EQ(text.GetText("DS"), L"color:#FF0000;color:#00FF00");
    EXPECT_EQ(Text(text.GetString("DA")), "0 1 0 rg");
    // Writing a colour has created the form's default resources, which reading it above did not.
    EXPECT_NE(GetFormDefaultResources(document, false), nullptr);
    // A component out of range is clamped in the style, as in the appearance string when it is read back.
    text.SetColor({1.5, -0.5, 0}, false);
    // 1.5 becomes FF and -0.5 becomes 00, so the colour is plain red, 0x0000FF in packed form.
    EXPECT_EQ(text.GetText("DS"), L"color:#FF0000;color:#00FF00;color:#FF0000");
    EXPECT_EQ(text.GetColorRGB(), 0x0000FFu);

    // The interior colour is the box's fill, /C.
    text.SetInteriorColor({1, 1, 0}, false);
    EXPECT_EQ(text.GetNumbers("C"), (std::vector<double>{1, 1, 0}));
    EXPECT_FALSE(text.HasKey("IC"));
    // An empty colour passed with true removes the entry; no black is stored.
    text.SetInteriorColor({}, true);
    EXPECT_FALSE(text.HasKey("C"));
}

TEST(FreeTextAnnotations, HaveOneLineEndingAQuaddingAndAFontSize) {
    CPDFDocument document;
    auto& text = New<CPDFFreeTextAnnotation>(document);
    // In a free text annotation the line ending is a single name, so an array as line annotations
    // have it reads as none.
    text.SetNewArray("LE")->AddName("OpenArrow");
    EXPECT_EQ(text.GetLineEndingStart(), LineEnding::None);
    text.SetLineEndingStart(LineEnding::OpenArrow);
    EXPECT_EQ(text.GetNameOr("LE"), "OpenArrow");
    // There is no second line ending to store, so setting the end has no effect and it goes on
    // reading as none.
    text.SetLineEndingEnd(LineEnding::Circle);
    EXPECT_EQ(text.GetLineEndingEnd(), LineEnding::None);

    // The number is cut to an integer before it is interpreted: 2.9 counts as 2, right. A value
    // outside the three alignments, such as 5, reads as left.
    const std::pair<double, Quadding> quaddings[] = {
        {2, Quadding::Right}, {2.9, Quadding::Right}, {5, Quadding::Left}, {1, Quadding::Centered}};
    for (const auto& [stored, read] : quaddings) {
        text.SetNumber("Q", stored);
        EXPECT_EQ(text.GetQuadding(), read) << stored;
    }
    // Removed first, so that the 0 below must come from SetQuadding; an absent entry would give
    // -1. The invalid 7 is stored as left.
    text.RemoveKey("Q");
    text.SetQuadding(7);
    EXPECT_EQ(text.GetNumberOr("Q", -1), 0);

    text.SetKey("DA", DA(document, "/Helv 12 Tf 0 g"));
    text.SetFontSize(9);
    EXPECT_EQ(text.GetFontSize(), 9);
}

TEST(FreeTextAnnotations, GrowAKneeAndCarryTheirCalloutAlong) {
    CPDFDocument document;
    auto& text = New<CPDFFreeTextAnnotation>(document);
    // There is no /CL yet, so the points are created and the start, which was not given, becomes
    // (0, 0).
    text.SetCalloutEnd({5, 5});
    EXPECT_EQ(text.GetNumbers("CL"), (std::vector<double>{0, 0, 5, 5}));
    text.SetNumbers("CL", {10, 10, 50, 50});
    // A callout of two points has no knee of its own, so the middle is reported: (10 + 50) / 2 =
    // 30 on both axes.
    EXPECT_EQ(text.GetCalloutKnee(), (Point{30, 30}));
    // Setting a knee turns the four numbers into six. It goes between the two points, so the end
    // must be read from the last pair and not from the second.
    text.SetCalloutKnee({20, 40});
    EXPECT_EQ(text.GetNumbers("CL"), (std::vector<double>{10, 10, 20, 40, 50, 50}));
    EXPECT_EQ(text.GetCalloutEnd(), (Point{50, 50}));

    text.SetAnnotRect({0, 100, 100, 0});
    text.SetRectDifferences({1, 2, 3, 4});
    text.Transform(Matrix::Translation(10, 20));
    // Each point moves by (10, 20), as the rectangle does.
    EXPECT_EQ(text.GetNumbers("CL"), (std::vector<double>{20, 30, 30, 60, 60, 70}));
    // The differences are distances from the edges, not positions, so a translation leaves them
    // unchanged.
    EXPECT_EQ(text.GetRectDifferences(), (RectDifferences{1, 2, 3, 4}));
    EXPECT_EQ(text.GetAnnotRect(), (AnnotRect{10, 120, 110, 20}));

    auto& bare = New<CPDFFreeTextAnnotation>(document);
    // With no callout to put the knee into, start and end are both made as (0, 0).
    bare.SetCalloutKnee({1, 1});
    EXPECT_EQ(bare.GetNumbers("CL"), (std::vector<double>{0, 0, 1, 1, 0, 0}));
}

TEST(FreeTextAnnotations, FillTheTextBlockWithTheirContents) {
    CPDFDocument document;
    auto& text = New<CPDFFreeTextAnnotation>(document);
    text.SetContents(L"a\r\nb");
    Text::CTextBlock block;
    text.FillTextBlock(block);
    // The carriage return and the line feed are each turned into a break, so the Windows line end
    // gives two.
    EXPECT_EQ(block.GetText(), L"a\n\nb");
}

TEST(LineAnnotations, ReadTheirPointsLeaderLinesAndCaption) {
    CPDFDocument document;
    auto& line = New<CPDFLineAnnotation>(document);
    // Missing points read as the origin, while GetLinePoints tells the missing entry apart from a
    // line that really lies there.
    EXPECT_EQ(line.GetEndPoint(), (Point{0, 0}));
    EXPECT_FALSE(line.GetLinePoints());
    // Setting one end must leave the other as it is. As there was no /L, the start is filled with
    // zeros here and then replaced on its own.
    line.SetEndPoint({5, 6});
    EXPECT_EQ(line.GetNumbers("L"), (std::vector<double>{0, 0, 5, 6}));
    line.SetStartPoint({1, 2});
    EXPECT_EQ(line.GetNumbers("L"), (std::vector<double>{1, 2, 5, 6}));
    line.SetNumbers("L", {1, 2, 3});
    // Three numbers hold a start and half an end; the missing y reads as 0 instead of voiding the
    // whole entry.
    EXPECT_EQ(line.GetEndPoint(), (Point{3, 0}));

    // An absent entry means inline, as /Inline does. Names are compared with their case, so "top"
    // is neither of the known positions.
    const std::pair<const char*, CaptionPosition> positions[] = {{nullptr, CaptionPosition::Inline},
                                                                 {"Inline", CaptionPosition::Inline},
                                                                 {"Top", CaptionPosition::Top},
                                                                 {"top", CaptionPosition::Other}};
    for (const auto& [name, position] : positions) {
        // Removed on each round, because the null case must find no entry at all and later ones
        // must not see an earlier name.
        line.RemoveKey("CP");
        if (name) line.SetName("CP", name);
        EXPECT_EQ(line.GetCaptionPosition(), position) << (name ? name : "absent");
    }
    line.SetNumbers("CO", {5});
    // The single number is the horizontal offset; the vertical one is missing and reads as 0.
    EXPECT_EQ(line.GetCaptionOffsetX(), 5);
    EXPECT_EQ(line.GetCaptionOffsetY(), 0);
    // The entry must be a boolean, so the number 1 does not switch the caption on.
    line.SetNumber("Cap", 1);
    EXPECT_FALSE(line.HasCaption());

    line.SetNumber("LL", 4);
    line.SetAnnotRect({0, 10, 10, 0});
    line.SetNumbers("L", {1, 2, 3, 4});
    line.Transform(Matrix::Translation(10, 20));
    EXPECT_EQ(line.GetNumbers("L"), (std::vector<double>{11, 22, 13, 24}));
    // The end points move, but the leader line's length is a distance and must not follow a
    // translation.
    EXPECT_EQ(line.GetLeaderLineLength(), 4);

    auto& bare = New<CPDFLineAnnotation>(document);
    // Missing points are taken as (0, 0) and then moved, so transforming a line without /L writes
    // one with both ends at (3, 4).
    bare.Transform(Matrix::Translation(3, 4));
    EXPECT_EQ(bare.GetNumbers("L"), (std::vector<double>{3, 4, 3, 4}));
}

TEST(LinkAnnotations, ReadTheirHighlightModeAndDrawOnlyTheirBorder) {
    CPDFDocument document;
    auto& link = New<CPDFLinkAnnotation>(document);
    // Invert is the default for an absent mode and also for a name that is not known, as "X"
    // below.
    EXPECT_EQ(link.GetHighlightMode(), LinkHighlight::Invert);
    link.SetName("H", "P");
    EXPECT_EQ(link.GetHighlightMode(), LinkHighlight::Push);
    link.SetName("H", "X");
    EXPECT_EQ(link.GetHighlightMode(), LinkHighlight::Invert);
    link.SetHighlightMode(0);
    EXPECT_EQ(link.GetNameOr("H"), "N");
    // A code outside the known modes is ignored, so the N written before is still there.
    link.SetHighlightMode(4);
    EXPECT_EQ(link.GetNameOr("H"), "N");
    // A link gets no appearance stream; its border is painted by Draw itself, as the pixels below
    // show.
    EXPECT_FALSE(link.UpdateAppearance());

    // Declared before the bitmap and the graphics, since GDI+ objects must be gone before the
    // session ends.
    const Win::GdiPlusSession session;
    Gdiplus::Bitmap bitmap(40, 40, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    link.SetNumbers("C", {1, 0, 0});
    // The third number is the width. At 2 units the left side covers the pixel columns 10 and 11,
    // so 9 lies outside and 20 in the empty middle.
    link.SetNumbers("Border", {0, 0, 2});
    link.SetAnnotRect({10, 30, 30, 10});
    EXPECT_TRUE(link.Draw(&graphics, link.GetAnnotRect(), nullptr, 1, 0, 0));
    Gdiplus::Color pixel;
    bitmap.GetPixel(10, 20, &pixel);
    EXPECT_EQ(pixel.GetValue(), 0xFFFF0000u);
    bitmap.GetPixel(11, 20, &pixel);
    EXPECT_EQ(pixel.GetValue(), 0xFFFF0000u);
    bitmap.GetPixel(20, 20, &pixel);
    EXPECT_EQ(pixel.GetValue(), 0xFFFFFFFFu);
    bitmap.GetPixel(9, 20, &pixel);  // the border lies inside the rectangle
    EXPECT_EQ(pixel.GetValue(), 0xFFFFFFFFu);

    link.SetNumbers("Border", {0, 0, 0});
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    // A width of 0 paints nothing, yet the call still counts as drawn and returns true.
    EXPECT_TRUE(link.Draw(&graphics, link.GetAnnotRect(), nullptr, 1, 0, 0));
    bitmap.GetPixel(10, 20, &pixel);
    EXPECT_EQ(pixel.GetValue(), 0xFFFFFFFFu);

    // Half a unit at eight pixels a unit is a frame four pixels wide, though some GDI+ builds draw thinner pens a
    // unit wide.
    link.SetNumbers("Border", {0, 0, 0.5});
    link.SetAnnotRect({1, 4, 4, 1});
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    graphics.ScaleTransform(8, 8);
    EXPECT_TRUE(link.Draw(&graphics, link.GetAnnotRect(), nullptr, 1, 0, 0));
    // The left edge at 1 unit is pixel column 8, and 0.5 x 8 = 4 columns reach to 11, so 7 and 12
    // stay white. Row 20 is 2.5 units down, between the rectangle's edges at 1 and 4.
    for (const auto& [x, colour] :
         {std::pair{7, 0xFFFFFFFFu}, {8, 0xFFFF0000u}, {11, 0xFFFF0000u}, {12, 0xFFFFFFFFu}}) {
        bitmap.GetPixel(x, 20, &pixel);
        EXPECT_EQ(pixel.GetValue(), colour) << x;
    }
}

// The pack's poster is 320 by 180 pixels with no resolution of its own, so GDI+ takes it at 96 dots per inch.
TEST(MovieAnnotations, MadeNewShowThePackPosterAtItsSizeInPoints) {
    // Started before the annotation is made, because GDI+ is already needed to measure the poster.
    const Win::GdiPlusSession session;
    CPDFDocument document;
    auto& movie = New<CPDFMovieAnnotation>(document);
    const CPDFDictionary* entry = movie.GetDictionary("Movie");
    ASSERT_NE(entry, nullptr);
    auto* poster = As<CPDFImage>(entry->GetStream("Poster"));
    ASSERT_NE(poster, nullptr);
    EXPECT_EQ(poster->GetDictionary().GetIntOr("Width", 0), 320);
    EXPECT_EQ(poster->GetDictionary().GetIntOr("Height", 0), 180);
    // At 96 dots per inch a pixel is 0.75 points: 320 gives 240 and 180 gives 135. The upper left
    // corner is the origin, so the bottom is at -135.
    EXPECT_EQ(movie.GetAnnotRect(), (AnnotRect{0, 0, 240, -135}));

    Gdiplus::Bitmap bitmap(240, 135, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    // Puts the page's origin at the lower left of the bitmap and turns y upwards, so that the
    // poster's top row comes out as row 0.
    graphics.TranslateTransform(0, 135);
    graphics.ScaleTransform(1, -1);
    movie.SetAnnotRect({0, 135, 240, 0});
    EXPECT_TRUE(movie.Draw(&graphics, movie.GetAnnotRect(), nullptr, 1, 0, 0));
    Gdiplus::Color pixel;
    bitmap.GetPixel(20, 3, &pixel);  // the film's edge, between two holes
    EXPECT_EQ(pixel.GetValue(), Gdiplus::Color(38, 42, 52).GetValue());

    // A movie read from a file is taken as it is: no poster is added to it, and without one there
    // is nothing to draw, so Draw returns false.
    auto file = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R]")
                                 .Object(5, "<< /Type /Annot /Subtype /Movie /Rect [0 0 50 50] /Movie << >> >>"));
    auto& read =
        *AsSubtype<CPDFMovieAnnotation>(ResolveAs<CPDFAnnotation>(file->GetPageAt(0)->GetArray("Annots")->GetRaw(0)));
    EXPECT_FALSE(read.GetDictionary("Movie")->HasKey("Poster"));
    EXPECT_FALSE(read.Draw(&graphics, read.GetAnnotRect(), nullptr, 1, 0, 0));
}

/// A 3D annotation whose artwork has the views A, B and C, with `entries` added.
std::unique_ptr<CPDFDocument> ThreeDDocument(std::string_view entries, std::string_view artworkEntries = "") {
    PdfBuilder file = PdfBuilder::OnePage("", "", "/Annots [5 0 R]");
    // `entries` follows the fixed entries, so a test can add a /3DV of its own; `artworkEntries`
    // does the same for the artwork's dictionary, for instance with /DV.
    file.Object(5, "<< /Type /Annot /Subtype /3D /Rect [0 0 200 100] /3DD 6 0 R " + std::string(entries) + " >>");
    // The views are told apart by /IN. Only A has an external name, and only B has a lighting
    // scheme.
    file.Stream(6,
                "/Subtype /U3D /VA [<< /IN (A) /XN (First) >> << /IN (B) /LS << /Subtype /Night >> >> "
                "<< /IN (C) /RM << >> >>] " +
                    std::string(artworkEntries),
                "");
    return OpenDocument(file);
}

// Expects a document as ThreeDDocument makes it: the first entry of /Annots must resolve to a 3D
// annotation, as no step is checked for null.
CPDF3DAnnotation& ThreeDOf(CPDFDocument& document) {
    return *AsSubtype<CPDF3DAnnotation>(
        ResolveAs<CPDFAnnotation>(document.GetPageAt(0)->GetArray("Annots")->GetRaw(0)));
}

TEST(ThreeDAnnotations, ChooseTheirDefaultViewAmongTheArtworksViews) {
    struct Case {
        std::string_view entries;
        std::string_view artwork;
        std::wstring_view view;
    };
    // Numbers count from 0, so 1 is B. An index out of range, an unknown name or a value of the
    // wrong type falls back to the artwork's /DV, and without that to the first view: /3DV 5 gives
    // A, or C with /DV 2. A string is compared with /IN, and a dictionary is itself the view.
    const Case cases[] = {
        {"/3DV 1", "", L"B"},   {"/3DV 5", "", L"A"},         {"/3DV 5", "/DV 2", L"C"},
        {"/3DV /L", "", L"C"},  {"/3DV /F", "", L"A"},        {"/3DV /X", "/DV (B)", L"B"},
        {"/3DV (B)", "", L"B"}, {"/3DV true", "/DV 2", L"C"}, {"/3DV << /IN (D) >>", "", L"D"},
    };
    for (const Case& test : cases) {
        auto document = ThreeDDocument(test.entries, test.artwork);
        const CPDFDictionary* view = ThreeDOf(*document).GetDefaultView(false);
        ASSERT_NE(view, nullptr) << test.entries;
        EXPECT_EQ(view->GetText("IN"), test.view) << test.entries << " " << test.artwork;
    }

    // Without /3DV the annotation chooses no view, whatever the artwork has.
    auto document = ThreeDDocument("");
    CPDF3DAnnotation& annotation = ThreeDOf(*document);
    EXPECT_EQ(annotation.GetDefaultView(false), nullptr);
    // A view without a dictionary can still be read and gives defaults: a field of view of 90
    // degrees and a white background.
    const C3DView none = annotation.GetView(false);
    EXPECT_EQ(none.GetLightingScheme(), 0);
    EXPECT_EQ(none.GetFieldOfView(), 90);
    EXPECT_EQ(none.GetBackgroundColor(), 0xFFFFFFu);
    // Passing true makes a view and stores it in the annotation, so the next call finds the same
    // dictionary without creating one.
    CPDFDictionary* made = annotation.GetDefaultView(true);
    EXPECT_EQ(made->GetNameOr("Type"), "3DView");
    EXPECT_EQ(annotation.GetDefaultView(false), made);
    // The box has the size of /Rect, 200 by 100, with its origin moved to the centre.
    EXPECT_EQ(annotation.GetViewBox(), (AnnotRect{-100, 50, 100, -50}));
}

TEST(ThreeDAnnotations, ReadAndWriteTheEntriesOfAView) {
    auto document = ThreeDDocument("/3DV 1");
    C3DView b = ThreeDOf(*document).GetView(false);
    // Comes from the /Night of view B; the view has no render mode or projection, so those two
    // read as defaults.
    EXPECT_EQ(b.GetLightingScheme(), 4);
    EXPECT_EQ(b.GetRenderMode(), 0);
    EXPECT_EQ(b.GetProjectionType(), Projection::Perspective);
    // Without /C2W the matrix is the identity. Index 4 is the middle of the diagonal of the 3 by 3
    // part, hence 1.
    EXPECT_EQ(b.GetCameraToWorld()[4], 1);
    b.GetDictionary()->SetNumbers("C2W", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    // Index 1 would be 2 if the numbers were used; 0 shows that the identity is read instead.
    EXPECT_EQ(b.GetCameraToWorld()[1], 0);  // eleven numbers are no matrix
    b.SetCameraToWorld({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(b.GetCameraToWorld()[11], 12);

    // A colour needs three components. With two, the background stays white, and it is not taken
    // as a partial colour.
    b.GetDictionary()->SetNewDictionary("BG")->SetNumbers("C", {1, 0});
    EXPECT_EQ(b.GetBackgroundColor(), 0xFFFFFFu);
    b.GetDictionary()->GetDictionary("BG")->SetNumbers("C", {1, 0, 0});
    EXPECT_EQ(b.GetBackgroundColor(), 0x0000FFu);
    // The packed colour has blue in its third byte: FF is blue, 80 is green and 00 is red, so /C
    // holds 0, 128/255 and 1 in the order red, green, blue.
    b.SetBackgroundColor(0x00FF8000);
    EXPECT_EQ(b.GetDictionary()->GetDictionary("BG")->GetNumbers("C"), (std::vector<double>{0, 128 / 255.0, 1}));

    b.SetMatrixSource(2);
    EXPECT_EQ(b.GetMatrixSource(), MatrixSource::U3D);
    // An unknown code keeps the present source, whereas 0 below removes the entry.
    b.SetMatrixSource(5);
    EXPECT_EQ(b.GetMatrixSource(), MatrixSource::U3D);
    b.SetMatrixSource(0);
    EXPECT_FALSE(b.GetDictionary()->HasKey("MS"));
    // Unlike the matrix source, a render mode out of range is not ignored: it leaves an empty /RM
    // dictionary.
    b.SetRenderMode(20);
    EXPECT_TRUE(b.GetDictionary()->GetDictionary("RM")->IsEmpty());
    b.SetRenderMode(14);
    EXPECT_EQ(b.GetRenderMode(), 14);
    b.SetProjectionType(0);
    b.SetFieldOfView(30);
    EXPECT_EQ(b.GetProjectionType(), Projection::Orthographic);
    EXPECT_EQ(b.GetFieldOfView(), 30);

    auto c = ThreeDDocument("/3DV 2");
    EXPECT_EQ(ThreeDOf(*c).GetView(false).GetLightingScheme(), 1);  // /LS without /Subtype reads None
}

TEST(ThreeDAnnotations, MakeTheirArtworkWhereAReferenceDictionaryHasNone) {
    CPDFDocument document;
    auto& annotation = New<CPDF3DAnnotation>(document);
    // With false the call just looks, and a new annotation has no artwork to find.
    EXPECT_EQ(annotation.GetArtworkStream(false), nullptr);
    // /3DD may be a reference dictionary that leads to the artwork instead of the artwork itself.
    // Here it is empty, so the stream has to be made inside it.
    annotation.SetNewDictionary("3DD");
    CPDFStream* artwork = annotation.GetArtworkStream(true);
    ASSERT_NE(artwork, nullptr);
    EXPECT_EQ(artwork->GetDictionary().GetNameOr("Subtype"), "U3D");
    // The stream was entered where the lookup finds it, so a second call does not make another
    // one.
    EXPECT_EQ(annotation.GetArtworkStream(false), artwork);

    // Artwork of its own keeps its subtype.
    auto document3D = ThreeDDocument("");
    EXPECT_EQ(ThreeDOf(*document3D).GetArtworkStream(true)->GetDictionary().GetNameOr("Subtype"), "U3D");
    auto& prc = New<CPDF3DAnnotation>(document);
    auto* stream = document.New<CPDFStream>();
    // PRC differs from the subtype that new artwork gets, so overwriting it would show.
    stream->GetDictionary().SetName("Subtype", "PRC");
    prc.SetReference("3DD", stream);
    EXPECT_EQ(prc.GetArtworkStream(true), stream);
    EXPECT_EQ(stream->GetDictionary().GetNameOr("Subtype"), "PRC");
}

TEST(PopupAnnotations, OpenAndCloseWithoutEverStoringClosed) {
    CPDFDocument document;
    auto& popup = New<CPDFPopupAnnotation>(document);
    popup.SetOpen(true);
    EXPECT_TRUE(popup.GetBooleanOr("Open"));
    // A closed popup is one without the entry, so closing removes the key and never writes false.
    popup.SetOpen(false);
    EXPECT_FALSE(popup.HasKey("Open"));
    // The entry must be a boolean; the number 1 does not count as open.
    popup.SetNumber("Open", 1);
    EXPECT_FALSE(popup.GetOpen());

    EXPECT_EQ(popup.GetParentAnnotation(), nullptr);
    auto& note = *AsMarkup(CreateAnnotation(document, AnnotationType::Text));
    // Set from the note's side, yet the popup finds its parent afterwards, so the two are linked
    // in both directions.
    note.SetPopup(&popup);
    EXPECT_EQ(popup.GetParentAnnotation(), &note);
    // A link is not a markup annotation, so even an explicit /Parent to it gives no parent.
    popup.SetReference("Parent", CreateAnnotation(document, AnnotationType::Link));
    EXPECT_EQ(popup.GetParentAnnotation(), nullptr);
}

TEST(PopupAnnotations, KeepTheirNoteWindowInsideTheVisibleArea) {
    CPDFDocument document;
    auto& popup = New<CPDFPopupAnnotation>(document);
    const RECT client{0, 0, 600, 400};
    // One page unit a device pixel, y upwards: the visible area is x 0 to 600, y 0 to 400. Every window is at
    // least the smallest note window, 200 by 100.
    const Matrix toDevice{1, 0, 0, -1, 0, 400};
    // `window` is the stored rectangle and `placed` the one expected after fitting, both in page
    // units.
    struct Case {
        AnnotRect window;
        double zoom;
        int rotation;
        AnnotRect placed;
    };
    // A window of 200 from x 500 would end at 700, 100 beyond the view, and so starts at 400. A
    // rotation of -360 is a full turn and must give the same as 0.
    const Case cases[] = {
        {{200, 300, 400, 200}, 1, 0, {200, 300, 400, 200}},
        {{500, 300, 700, 200}, 1, 0, {400, 300, 600, 200}},   // moved left until its right edge is inside
        {{-100, 300, 900, 200}, 1, 0, {0, 300, 1000, 200}},   // wider than the view: its left edge wins
        {{500, 300, 900, 100}, 2, 0, {400, 300, 800, 100}},   // 400 by 200 covers 200 by 100 at zoom 2
        {{200, 360, 400, 260}, 1, 90, {200, 200, 400, 100}},  // turned, it reaches 200 up from its corner
        {{200, 300, 400, 200}, 1, -360, {200, 300, 400, 200}},
    };
    for (const Case& test : cases) {
        // A new popup for each case, so that nothing kept from one placement can influence the
        // next.
        CPDFPopupAnnotation& fresh = New<CPDFPopupAnnotation>(document);
        fresh.SetAnnotRect(test.window);
        EXPECT_EQ(fresh.GetDeviceRect(client, test.zoom, test.rotation, toDevice), test.placed)
            << test.window.left << " at " << test.zoom << ", " << test.rotation;
    }

    popup.SetAnnotRect({100, 150, 200, 100});
    // A closed popup cannot be hit wherever the point lies; the same point succeeds once the
    // cached state is open.
    EXPECT_FALSE(popup.HitTest(client, toDevice, 150, 125, 1, 0, nullptr));  // closed
    popup.SetCachedOpen(true);
    EXPECT_TRUE(popup.HitTest(client, toDevice, 150, 125, 1, 0, nullptr));
    EXPECT_FALSE(popup.HitTest(client, toDevice, 100, 125, 1, 0, nullptr));  // on the edge
    // The cache is the viewer's: the dictionary keeps its own state.
    EXPECT_FALSE(popup.GetOpen());
}

TEST(PopupAnnotations, ClipConnectorsToRectangles) {
    double x0 = 0, y0 = 0, x1 = 20, y1 = 10;
    // The end points are passed by reference and changed in place. The line leaves the rectangle
    // at x 10, half of its length, so y is 5, and the start inside it is not moved.
    ClipSegmentToRect(x0, y0, x1, y1, AnnotRect{-10, 10, 10, -10});
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 5);
    EXPECT_EQ(x0, 0);
    x0 = 20, y0 = 20, x1 = 30, y1 = 30;
    ClipSegmentToRect(x0, y0, x1, y1, AnnotRect{-10, 10, 10, -10});
    EXPECT_EQ(x0, 20);  // outside: left as it was
    EXPECT_EQ(x1, 30);

    // The connector runs between the facing sides, from x 10 to x 30, at the middle height of 5.
    const auto [start, end] = NoteConnector(AnnotRect{0, 10, 10, 0}, AnnotRect{30, 10, 40, 0});
    EXPECT_EQ(start, (Point{10, 5}));
    EXPECT_EQ(end, (Point{30, 5}));
}

TEST(PopupAnnotations, DrawAnOpenNoteInTheColourOfTheirParent) {
    const Win::GdiPlusSession session;
    CPDFDocument document;
    auto& popup = New<CPDFPopupAnnotation>(document);
    auto& note = *AsMarkup(CreateAnnotation(document, AnnotationType::Text));
    note.SetPopup(&popup);
    note.SetColor({0, 0, 1}, false);
    note.SetContents(L"one\rtwo");
    // In a bitmap 200 high with y turned over, this is x 10 to 210 and rows 10 to 160.
    popup.SetAnnotRect({10, 190, 210, 40});
    popup.SetOpen(true);

    Gdiplus::Bitmap bitmap(300, 200, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(0xFF808080));
    // Page units are pixels, so the result does not depend on the bitmap's resolution.
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    const Gdiplus::Matrix flip(1, 0, 0, -1, 0, 200);
    graphics.SetTransform(&flip);
    popup.DrawNote(graphics, nullptr, RECT{0, 0, 300, 200}, false, 1, 0);
    // Takes device pixels counted from the top, and drops the alpha byte so that colours compare
    // as plain RGB.
    const auto at = [&](int x, int y) {
        Gdiplus::Color color;
        bitmap.GetPixel(x, y, &color);
        return color.GetValue() & 0xFFFFFF;
    };
    EXPECT_EQ(at(110, 25), 0x0000FFu);   // the frame, above the panel
    EXPECT_EQ(at(110, 100), 0xFFFFFFu);  // the panel
    EXPECT_EQ(at(250, 100), 0x808080u);  // outside the window
    EXPECT_EQ(at(197, 19), 0xFFFFFFu);   // the close button
    EXPECT_EQ(at(230, 137), 0x808080u);  // no connector outside the editor

    // The editor shows the connector to the note's icon and leaves the text to its own editing block.
    note.SetAnnotRect({250, 60, 270, 40});
    graphics.Clear(Gdiplus::Color(0xFF808080));
    popup.DrawNote(graphics, nullptr, RECT{0, 0, 300, 200}, true, 1, 0);
    // The window's centre is (110, 85) and the icon's (260, 150) in pixels. At x 230 the line
    // between them is at 85 + 120 x 65 / 150 = 137, outside both rectangles.
    EXPECT_EQ(at(230, 137), 0x0000FFu);
    EXPECT_EQ(at(110, 100), 0xFFFFFFu);
    Text::CTextBlock block;
    // The block gets the note's text with the carriage return as a line feed, even though the call
    // returns false.
    EXPECT_FALSE(popup.FillNoteText(block));
    EXPECT_EQ(block.GetText(), L"one\ntwo");
}

TEST(WatermarkAnnotations, AreShownAtTheirFixedPrintPlace) {
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "/MediaBox [0 0 600 800] /Annots [5 0 R]")
                                     .Object(5,
                                             "<< /Type /Annot /Subtype /Watermark /Rect [100 100 200 150] "
                                             "/FixedPrint << /H 0.5 /V 0.25 /Matrix [2 0 0 2] >> >>"));
    CPDFPage* page = document->GetPageAt(0);
    auto& watermark =
        *AsSubtype<CPDFWatermarkAnnotation>(ResolveAs<CPDFAnnotation>(page->GetArray("Annots")->GetRaw(0)));
    // The place is a share of the page: 0.5 x 600 = 300 and 0.25 x 800 = 200 for the lower left
    // corner. The size stays 100 by 50, so the matrix has no part in this rectangle.
    EXPECT_EQ(watermark.GetDisplayRect(page, 1, 0), (AnnotRect{300, 250, 400, 200}));
    // Without a page there is nothing to take a share of, so the annotation's own /Rect is
    // returned.
    EXPECT_EQ(watermark.GetDisplayRect(nullptr, 1, 0), (AnnotRect{100, 150, 200, 100}));
    const FixedPrintRecord record = watermark.GetFixedPrint();
    EXPECT_FALSE(record.absent);
    // The file gives four numbers only; the two missing ones, the translation, read as 0.
    EXPECT_EQ(record.matrix, (Matrix{2, 0, 0, 2, 0, 0}));

    CPDFDocument fresh;
    auto& made = New<CPDFWatermarkAnnotation>(fresh);
    EXPECT_TRUE(made.GetFixedPrint().absent);
    made.SetFixedPrint({false, Matrix::Translation(1, 2), 0.1, 0.2});
    EXPECT_EQ(made.GetDictionary("FixedPrint")->GetNameOr("Type"), "FixedPrint");
    EXPECT_EQ(made.GetDictionary("FixedPrint")->GetNumbers("Matrix"), (std::vector<double>{1, 0, 0, 1, 1, 2}));
    EXPECT_EQ(made.GetFixedPrint().vertical, 0.2);
    // A default record counts as absent, so storing it removes the dictionary.
    made.SetFixedPrint({});
    EXPECT_FALSE(made.HasKey("FixedPrint"));
}

TEST(WatermarkAnnotations, AreDrawnAtTheirFixedPrintPlace) {
    const Win::GdiPlusSession session;
    PdfBuilder file = PdfBuilder::OnePage("", "", "/Annots [5 0 R]");
    file.Object(5,
                "<< /Type /Annot /Subtype /Watermark /Rect [10 10 30 30] /AP << /N 6 0 R >> "
                "/FixedPrint << /H 0.5 /V 0.25 >> >>");
    file.Stream(6, "/Subtype /Form /BBox [0 0 20 20]", "1 0 0 rg 0 0 20 20 re f");
    auto document = OpenDocument(file);
    Gdiplus::Bitmap bitmap(200, 200, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    const Gdiplus::Matrix flip(1, 0, 0, -1, 0, 200);
    graphics.SetTransform(&flip);
    DrawPage(*document->GetPageAt(0), &graphics, 0xFFFFFFFF, 0, 0, 1, nullptr);
    // Takes page coordinates with y upwards and turns them into the bitmap's row.
    const auto at = [&](int x, int y) {
        Gdiplus::Color color;
        bitmap.GetPixel(x, 200 - y, &color);
        return color.GetValue() & 0xFFFFFF;
    };
    EXPECT_EQ(at(110, 60), 0xFF0000u);  // from (100, 50): half the width across, a quarter of the height up
    EXPECT_EQ(at(20, 20), 0xFFFFFFu);   // not where its rectangle says
}

TEST(ScreenAnnotations, PlayTheirMediaThroughARenditionActionOfTheirOwn) {
    CPDFDocument document;
    auto& screen = New<CPDFScreenAnnotation>(document);
    // The title must be a string, so a name under /T reads as no title.
    screen.SetName("T", "name");
    EXPECT_EQ(screen.GetScreenTitle(), L"");
    screen.SetScreenTitle(L"Clip");
    EXPECT_EQ(screen.GetScreenTitle(), L"Clip");
    EXPECT_TRUE(screen.GetMediaFileSpec().fileName.empty());

    auto* uri = DOM::Actions::NewAction(document, DOM::Actions::kURI);
    screen.SetReference("A", uri);
    // An action of another type has no media, and reading it must not take its target for a file.
    EXPECT_TRUE(screen.GetMediaFileSpec().fileName.empty());
    FileSpec file;
    file.fileName = L"clip.mp4";
    // The URI action gives way to a rendition action, which refers back to this annotation in /AN.
    // Its /OP of 0 is the operation that plays.
    screen.SetMedia(file);
    auto* action = screen.GetAs<DOM::Actions::CPDFAction>("A");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetTypeCode(), DOM::Actions::kRendition);
    EXPECT_EQ(action->Get("AN"), &screen);
    EXPECT_EQ(action->GetNumberOr("OP", -1), 0);
    EXPECT_EQ(screen.GetMediaFileSpec().fileName, L"clip.mp4");
}

TEST(RichMediaAnnotations, MakeTheirContentAndAssetsOnce) {
    CPDFDocument document;
    auto& media = New<CPDFRichMediaAnnotation>(document);
    // An array where a dictionary belongs cannot hold assets, so it has to be replaced by one.
    media.SetNewArray("RichMediaContent");
    CPDFDictionary& assets = media.GetAssets();
    // The second call must find what the first has made; a new dictionary each time would lose
    // assets entered before.
    EXPECT_EQ(&media.GetAssets(), &assets);
    EXPECT_EQ(media.GetDictionary("RichMediaContent")->GetDictionary("Assets"), &assets);
}

TEST(AnnotationAppearances, TakeTheirRectangleFromWhatTheirSubtypeDraws) {
    CPDFDocument document;
    const MV_PDF_LIB::PDF_Quad quad = {{{0, 0}, {100, 0}, {100, 16}, {0, 16}}};
    for (const AnnotationType type :
         {AnnotationType::Underline, AnnotationType::StrikeOut, AnnotationType::Squiggly, AnnotationType::Highlight}) {
        CPDFAnnotation& markup = *CreateAnnotation(document, type);
        // Deliberately far from the quadrilateral, so that the rectangle checked below must come
        // from what was drawn.
        markup.SetAnnotRect({10, 20, 20, 10});
        markup.InsertQuad(0, quad);
        ASSERT_TRUE(markup.UpdateAppearance()) << markup.GetTypeCode();
        // A highlight's ends bulge out of the quadrilateral by 0.2357 of its height at their control points.
        const double bulge = type == AnnotationType::Highlight ? 0.2357 * 16 : 0;
        const AnnotRect rect = markup.GetAnnotRect();
        EXPECT_NEAR(rect.left, -bulge, 1e-3) << markup.GetTypeCode();
        EXPECT_NEAR(rect.right, 100 + bulge, 1e-3) << markup.GetTypeCode();
        EXPECT_EQ(rect.top, 16) << markup.GetTypeCode();
        EXPECT_EQ(rect.bottom, 0) << markup.GetTypeCode();
        // Updating again must replace the stream, not add a second one.
        ASSERT_TRUE(markup.UpdateAppearance());
        EXPECT_EQ(markup.GetAppearanceStates().size(), 1u);  // one stream, built anew
    }
    // Without marks there are no bounds to take.
    CPDFAnnotation& empty = *CreateAnnotation(document, AnnotationType::Highlight);
    empty.SetAnnotRect({10, 20, 20, 10});
    // The call still succeeds, but the rectangle must stay: empty bounds would make the annotation
    // vanish from its place.
    EXPECT_TRUE(empty.UpdateAppearance());
    EXPECT_EQ(empty.GetAnnotRect(), (AnnotRect{10, 20, 20, 10}));

    auto& line = New<CPDFLineAnnotation>(document);
    line.SetAnnotRect({0, 5, 5, 0});
    line.SetLinePoints({50, 50, 150, 80});
    ASSERT_TRUE(line.UpdateAppearance());
    const Rect box = line.GetAppearanceStream()->GetDictionary().GetRect("BBox").Normalized();
    // The rectangle is the /BBox of the new stream. It must contain the line from x 50 to 150,
    // although the old rectangle ended at 5.
    EXPECT_EQ(line.GetAnnotRect(), (AnnotRect{box.left, box.top, box.right, box.bottom}));
    EXPECT_LE(box.left, 50);
    EXPECT_GE(box.right, 150);

    auto& square = *AsSubtype<CPDFGeometryAnnotation>(CreateAnnotation(document, AnnotationType::Square));
    square.SetAnnotRect({0, 50, 100, 0});
    // Even a wide border does not make the square's rectangle grow, unlike that of the markup and
    // line annotations above.
    square.SetBorderWidth(8);
    ASSERT_TRUE(square.UpdateAppearance());
    EXPECT_EQ(square.GetAnnotRect(), (AnnotRect{0, 50, 100, 0}));
}

TEST(AnnotationAppearances, LeaveNothingBehindWhenNothingIsDrawn) {
    CPDFDocument document;
    for (const AnnotationType type : {AnnotationType::Text, AnnotationType::Link, AnnotationType::Movie}) {
        CPDFAnnotation& annotation = *CreateAnnotation(document, type);
        annotation.SetAnnotRect({0, 20, 20, 0});
        // The test leaves open which of these types draw something. What it demands is that a
        // failed update leaves no half-made /AP.
        if (!annotation.UpdateAppearance()) {
            EXPECT_FALSE(annotation.HasKey("AP")) << annotation.GetTypeCode();
        }
    }
    // A new watermark shows the standard picture at its size, or has no appearance at all.
    auto& watermark = New<CPDFWatermarkAnnotation>(document);
    // Both outcomes are accepted, but the rectangle must be exactly as large as the picture's box,
    // or the picture would be shown scaled.
    if (const CPDFStream* picture = watermark.GetAppearanceStream()) {
        const Rect box = picture->GetDictionary().GetRect("BBox").Normalized();
        const AnnotRect rect = watermark.GetAnnotRect();
        EXPECT_EQ(rect.right - rect.left, box.Width());
        EXPECT_EQ(rect.top - rect.bottom, box.Height());
    } else {
        EXPECT_FALSE(watermark.HasKey("AP"));
    }
}

TEST(InkAnnotations, ReadNoMorePointsThanTheLimitFromStrokesThatShareOneArray) {
    // 1500 strokes refer to the same object 6 with its 2000 numbers, 1000 points. Read in full,
    // this small file would grow to 1,500,000 points.
    std::string strokes = "[";
    for (int i = 0; i < 1500; ++i)
        strokes += "6 0 R ";
    std::string numbers = "[";
    for (int i = 0; i < 2000; ++i)
        numbers += "1 ";
    auto document =
        OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R]")
                         .Object(5, "<< /Type /Annot /Subtype /Ink /Rect [0 0 9 9] /InkList " + strokes + "] >>")
                         .Object(6, numbers + "]"));
    auto& ink = *AsSubtype<CPDFInkAnnotation>(document->GetPageAt(0)->GetAnnotation(0));
    const std::vector<std::vector<Point>> read = ink.GetStrokes();
    // Strokes beyond the limit are kept as empty ones, so the count and the indices still match
    // /InkList.
    ASSERT_EQ(read.size(), 1500u);
    size_t points = 0;
    for (const std::vector<Point>& stroke : read)
        points += stroke.size();
    // The limit holds for the sum of the strokes, not for each one: the first is complete with
    // 1000 points, and the last gets none.
    EXPECT_EQ(points, limits::kInkPoints);
    EXPECT_EQ(read.front().size(), 1000u);
    EXPECT_TRUE(read.back().empty());
}

}  // namespace
}  // namespace Testing
