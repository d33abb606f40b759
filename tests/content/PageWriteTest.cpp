/*
 * Tests page content from parsing to writing, on documents built in memory. Written opens a page
 * with the shared resources, writes its content under the given flags and returns the text, so the
 * transparency and CMYK tests compare text before and after. The remaining tests follow the
 * current font through a list of operators and check that packing and copying leave the written
 * bytes unchanged.
 */
#include <gtest/gtest.h>

#include "content/FontTracker.h"
#include "content/Page.h"
#include "content/syntax/ContentParser.h"
#include "fonts/Font.h"
#include "pages/Page.h"
#include "support/Documents.h"

namespace PDF::Content {
namespace {

using Testing::PdfBuilder;

// Resources come in contrasting sets. /G makes fills semi-transparent, /H strokes only, and
// /Opaque sets both back to 1. /Ink and /Press end in DeviceCMYK and have to be converted, while
// /Spot and /Axial end in DeviceRGB and must stay as they are.
constexpr std::string_view kResources =
    "/ExtGState << /G << /ca 0.3 >> /H << /CA 0.3 /ca 1 >> /Opaque << /ca 1 /CA 1 >> >>"
    " /ColorSpace << /Ink [/Separation /Ink /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0]"
    " /C1 [0 0 0 1] /N 1 >>] /Spot [/Separation /Spot /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1]"
    " /C1 [0 0 0] /N 1 >>] >>"
    " /Shading << /Axial << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function << /FunctionType 2"
    " /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> /Press << /ShadingType 2 /ColorSpace /DeviceCMYK"
    " /Coords [0 0 1 0] /BBox [0 0 50 60] /Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0]"
    " /C1 [0 0 0 1] /N 1 >> >> >>";

std::string Written(std::string_view content, WriteFlag flags) {
    const auto document = Testing::OpenDocument(PdfBuilder::OnePage(content, kResources));
    return std::string(AsText(document->GetPageAt(0)->GetLoadedContent().Write(flags)));
}

TEST(PageWrite, LeavesOutSemiTransparentPainting) {
    // In the first case everything between q and Q goes, the gs included, because Q would undo
    // that state anyway; the stroke after it is opaque and stays. Where only the painting is
    // dropped, f turns into n, since the path still has to be ended.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"q /G gs 0 0 m 10 10 l 20 0 l f Q 5 5 m 6 6 l S", " q Q 5 5 m 6 6 l S"},
        // Content that stays transparent to its end is kept whole, lest a page lose everything.
        {"q /G gs 0 0 m 10 10 l 20 0 l f", " q/G gs 0 0 m 10 10 l 20 0 l f"},
        // A run that does not end with its Q keeps its state changes and loses only its painting.
        {"/G gs 1 0 0 rg 0 0 5 5 re f /Opaque gs 0 0 1 1 re f", " 1 0 0 rg 0 0 5 5 re n/Opaque gs 0 0 1 1 re f"},
        {"q /H gs 0 0 m 1 1 l S Q 0 0 m 1 1 l S", " q Q 0 0 m 1 1 l S"},
        {"q /Opaque gs 0 0 m 1 1 l S Q", " q/Opaque gs 0 0 m 1 1 l S Q"},
    };
    for (const auto& [content, written] : cases)
        EXPECT_EQ(Written(content, WriteFlag::DropTransparency), written) << content;
}

TEST(PageWrite, ReplacesCmykColoursByRgb) {
    const std::string black = Written("0 0 0 1 k 0 0 10 10 re f", WriteFlag::ConvertCMYK);
    // The exact RGB values depend on the conversion, so the test asks only for a dark colour.
    // Starting at 1 makes a value that was not read fail the check.
    double red = 1, green = 1, blue = 1;
    ASSERT_EQ(std::sscanf(black.c_str(), " %lf %lf %lf rg 0 0 10 10 re f", &red, &green, &blue), 3) << black;
    EXPECT_LT(std::max({red, green, blue}), 0.3);

    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1 0 0 rg 0 0 1 1 re f", " 1 0 0 rg 0 0 1 1 re f"},
        {"/Spot cs 1 sc f", "/Spot cs 1 sc f"},
        {"/Axial sh", "/Axial sh"},
    };
    for (const auto& [content, written] : cases)
        EXPECT_EQ(Written(content, WriteFlag::ConvertCMYK), written) << content;

    // Colour spaces that end in DeviceCMYK are replaced by the colours that they give.
    const std::string ink = Written("/Ink CS 0.5 SC S", WriteFlag::ConvertCMYK);
    // The colour space operator must go along with its colour, and the stroke must be preceded by
    // an RGB stroking colour.
    EXPECT_EQ(ink.find("CS"), std::string::npos) << ink;
    EXPECT_NE(ink.find(" RG S"), std::string::npos) << ink;
    // The shading is replaced by filled paths, here the rectangle of its /BBox, 50 by 60. The Q
    // that follows restores the colour in force before it.
    const std::string press = Written("0 0 0 .5 k /Press sh", WriteFlag::ConvertCMYK);
    EXPECT_EQ(press.find("sh"), std::string::npos) << press;
    EXPECT_NE(press.find(" 0 0 50 60 re h f Q"), std::string::npos) << press;
}

// What the writer encodes text with: the font in force, over q and Q and through gs.
TEST(ContentPage, TheWriterFollowsTheFontOverSavedStates) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("", "/Font << /A 5 0 R /B 6 0 R >> /ExtGState << /GB << /Font [6 0 R 12] >> >>")
            .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
            .Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"));
    CPDFPage& page = *document->GetPageAt(0);
    OpContentStream stream;
    // The second Q has no matching q and must leave the font alone. /GB selects Courier through
    // its /Font entry, and /None is not among the resources, so no font is in force after it.
    ParseContent(stream, AsBytes("/A 9 Tf q /B 9 Tf Q Q q /GB gs Q /GB gs /None 9 Tf"));
    FontTracker fonts(page.GetResources(false));
    std::vector<std::string_view> seen;
    for (const IOperator& op : stream.GetOperators()) {
        // The operator is followed before the font is read, so each entry is the font in force
        // after that operator.
        fonts.Follow(op);
        seen.push_back(fonts.GetFont() ? fonts.GetFont()->GetNameOr("BaseFont") : "none");
    }
    EXPECT_EQ(seen, (std::vector<std::string_view>{"Helvetica", "Helvetica", "Courier", "Helvetica", "Helvetica",
                                                   "Helvetica", "Courier", "Helvetica", "Courier", "none"}));
}

TEST(ContentPage, PacksAndUnpacksAsTheSameOperators) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("q BI /W 1 /H 1 /BPC 8 /CS /G ID \xFF EI /F1 9 Tf (a) Tj Q", "/Font << /F1 5 0 R >>")
            .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    CPDFPage& page = *document->GetPageAt(0);
    Page& content = page.GetLoadedContent();
    // These bytes are the reference for all later comparisons, so they are taken before the first
    // Pack.
    const Bytes before = content.Write();
    EXPECT_FALSE(content.IsEdited());
    content.Pack();
    EXPECT_TRUE(content.IsPacked());
    // Packing content that is already packed must change nothing.
    content.Pack();
    // Writing needs the operators and therefore unpacks the content, as the next check shows.
    EXPECT_EQ(content.Write(), before);
    EXPECT_FALSE(content.IsPacked());
    EXPECT_FALSE(content.IsEdited()) << "packing is no edit";

    Page copy(&page);
    content.CopyTo(copy);
    EXPECT_EQ(copy.Write(), before);
    // Clearing the original after the copy was made shows whether the copy still depends on it.
    content.Clear();
    content.Pack();
    EXPECT_FALSE(content.IsPacked()) << "nothing to pack";
    EXPECT_EQ(copy.Write(), before) << "the copy keeps its own operators";
}

}  // namespace
}  // namespace PDF::Content
