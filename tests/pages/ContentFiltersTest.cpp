/*
 * Runs picture enumeration, content bounds and the two region cuts over short content strings in
 * real parsed documents. Each case opens a fresh Fixture, because a cut alters the page's content.
 * Written then evens out the spacing of the serialised operators, so the expected strings don't
 * depend on how the writer separates tokens. The fixture's form paints an image and then itself,
 * so a walk that enters it must also cope with the recursion.
 */
#include <gtest/gtest.h>

#include "content/Page.h"
#include "pages/Page.h"
#include "pages/filters/PicturesFilter.h"
#include "support/Documents.h"

namespace PDF {
namespace {

using namespace DOM::Tools;

constexpr std::string_view kImage = "/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8";

/// The content text with one space between tokens.
std::string Written(CPDFPage& page) {
    // The first pass pads names and strings and turns newlines into spaces; the second drops
    // leading and repeated spaces. "cm/Im Do" thus becomes "cm /Im Do". The padding ignores string
    // boundaries, so literals in the cases should hold no slashes, nested parentheses or runs of
    // spaces.
    const Bytes text = page.GetLoadedContent().Write();
    std::string spaced;
    for (const uint8_t byte : text) {
        const char c = static_cast<char>(byte);
        if (c == '(' || c == '/') spaced += ' ';
        spaced += c == '\n' ? ' ' : c;
        if (c == ')') spaced += ' ';
    }
    std::string written;
    for (const char c : spaced) {
        if (c != ' ' || (!written.empty() && written.back() != ' ')) written += c;
    }
    while (!written.empty() && written.back() == ' ')
        written.pop_back();
    return written;
}

struct Fixture {
    // Object 7 is a form with a 10 by 10 box that its matrix moves 50 to the right, so on the page
    // it covers (50, 0) to (60, 10). Its image is scaled to 5 by 5 in the form's lower left
    // corner.
    explicit Fixture(std::string_view content, std::string_view resources = "")
        : document(Testing::OpenDocument(Testing::PdfBuilder::OnePage(content, resources)
                                             .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
                                             .Stream(6, kImage, "x")
                                             .Stream(7,
                                                     "/Subtype /Form /BBox [0 0 10 10] /Matrix [1 0 0 1 50 0] "
                                                     "/Resources << /XObject << /Im 6 0 R /Me 7 0 R >> >>",
                                                     "q 5 0 0 5 0 0 cm /Im Do Q /Me Do"))) {}

    CPDFPage& Page() { return *document->GetPageAt(0); }

    std::unique_ptr<CPDFDocument> document;
};

constexpr std::string_view kResources = "/Font << /F1 5 0 R >> /XObject << /Im 6 0 R /Fm 7 0 R >>";

struct PictureCollector final : IPDFEnumPicturesCallback {
    // Returning false ends the enumeration. With a limit of 1 the first picture makes the size 1,
    // and 1 < 1 is false; the default limit never stops it.
    bool OnPicture(IPDFDrawable&, Content::IOperator&, CPDFImage&, const Content::Quad& quad) override {
        quads.push_back(quad);
        return quads.size() < limit;
    }
    std::vector<Content::Quad> quads;
    size_t limit = SIZE_MAX;
};

TEST(Pictures, AreFoundInFormsUnderTheirMatrix) {
    Fixture page("q 20 0 0 10 1 2 cm /Im Do Q /Fm Do /Nothing Do", kResources);
    PictureCollector pictures;
    page.Page().EnumPictures(pictures, nullptr);
    ASSERT_EQ(pictures.quads.size(), 2u);
    // An image fills the unit square, so the matrix 20 0 0 10 1 2 takes (0, 0) to (1, 2) and (1,
    // 1) to (21, 12).
    EXPECT_EQ(pictures.quads[0], (Content::Quad{{1, 2}, {21, 2}, {21, 12}, {1, 12}}));
    // The image in the form is scaled by 5, then moved by the form's 50. /Nothing names no
    // resource and is passed over.
    EXPECT_EQ(pictures.quads[1], (Content::Quad{{50, 0}, {55, 0}, {55, 5}, {50, 5}}));

    PictureCollector first;
    first.limit = 1;
    page.Page().EnumPictures(first, nullptr);
    EXPECT_EQ(first.quads.size(), 1u);
}

TEST(ContentBounds, TakePointsGlyphsAndBoxes) {
    struct Case {
        const char* content;
        std::optional<Rect> bounds;
    };
    // Line width doesn't count: the stroke from (10, 10) to (20, 20), doubled by cm, gives exactly
    // 20 to 40 in spite of "10 w". A path used only for clipping does count, and a form counts
    // with its whole box, not just with the 5 by 5 image in it.
    const Case cases[] = {
        {"", std::nullopt},
        {"/Sh sh", std::nullopt},
        {"2 0 0 2 0 0 cm 10 w 10 10 m 20 20 l S", Rect{20, 20, 40, 40}},
        {"10 10 5 5 re W n", Rect{10, 10, 15, 15}},
        {"/Fm Do", Rect{50, 0, 60, 10}},
        {"q 20 0 0 10 1 2 cm /Im Do Q", Rect{1, 2, 21, 12}},
    };
    for (const Case& test : cases) {
        Fixture page(test.content, kResources);
        // Starts out non-empty, so the cases without bounds prove that the call resets the
        // rectangle.
        Rect bounds{1, 1, 1, 1};
        EXPECT_EQ(page.Page().GetContentBounds(bounds), test.bounds.has_value()) << test.content;
        EXPECT_EQ(bounds, test.bounds.value_or(Rect{})) << test.content;
    }

    // Helvetica's x is 0.5 em wide, and its ascent and descent span the glyph's height.
    Fixture text("BT /F1 10 Tf 100 100 Td (x) Tj ET", kResources);
    Rect bounds;
    ASSERT_TRUE(text.Page().GetContentBounds(bounds));
    EXPECT_DOUBLE_EQ(bounds.left, 100);
    EXPECT_DOUBLE_EQ(bounds.right, 105);
    // The descent reaches below the baseline at 100, and the ascent rises more than half of the
    // 10-unit font size above it.
    EXPECT_LT(bounds.bottom, 100);
    EXPECT_GT(bounds.top, 105);
}

TEST(CutByLines, RemovesWhatLiesWhollyInTheRegion) {
    struct Case {
        // Four numbers make one directed line, x and y of its start and then of its end, so the
        // sixteen below are the four sides of a square.
        std::vector<double> lines;
        bool all;
        const char* content;
        const char* kept;
    };
    // Counter-clockwise, the square from (0, 0) to (100, 100) has its inside on the left of each side.
    const std::vector<double> square = {0, 0, 100, 0, 100, 0, 100, 100, 100, 100, 0, 100, 0, 100, 0, 0};
    // Running the other way, each side has the outside of the square on its left. No point lies to
    // the left of all four, so nothing is cut.
    std::vector<double> clockwise = {0, 0, 0, 100, 0, 100, 100, 100, 100, 100, 100, 0, 100, 0, 0, 0};
    // The upward line in the first case has x < 0 on its left: the rectangle at -20 goes, the one
    // at 20 stays, and the one from -5 to 5 stays because it straddles the line. Forms follow the
    // same rule: /Fm spans 50 to 60 and goes, but moved by 45 it spans 95 to 105, crosses the side
    // at 100 and stays. Only painting operators are cut; the q, cm and Q around an image remain.
    const Case cases[] = {
        {{0, 0, 0, 100}, false, "-20 0 10 10 re f 20 0 10 10 re f -5 0 10 10 re f", "20 0 10 10 re f -5 0 10 10 re f"},
        {square, true, "10 10 5 5 re f 90 90 20 5 re f", "90 90 20 5 re f"},
        {clockwise, true, "10 10 5 5 re f", "10 10 5 5 re f"},
        // A clipping path stays; the painting after it is judged on its own path.
        {square, true, "10 10 5 5 re W n 20 20 m 30 30 l S", "10 10 5 5 re W n"},
        {square, true, "BT /F1 10 Tf 10 10 Td (a) Tj ET BT 95 10 Td (b) Tj ET",
         "BT /F1 10 Tf 10 10 Td ET BT 95 10 Td (b) Tj ET"},
        // Text that ends the content, with no operator after it, is cut too.
        {square, true, "BT /F1 10 Tf 10 10 Td (a) Tj", "BT 10 10 Td"},
        {square, true, "/Fm Do q 10 0 0 10 10 10 cm /Im Do Q /Fm Do", "q 10 0 0 10 10 10 cm Q"},
        {square, true, "q 10 0 0 10 95 10 cm /Im Do Q 1 0 0 1 45 0 cm /Fm Do",
         "q 10 0 0 10 95 10 cm /Im Do Q 1 0 0 1 45 0 cm /Fm Do"},
    };
    for (const Case& test : cases) {
        Fixture page(test.content, kResources);
        page.Page().CutByLines(test.lines, test.all);
        EXPECT_EQ(Written(page.Page()), test.kept) << test.content;
    }
}

TEST(CutByRects, RemovesWhatIsCoveredEnough) {
    const Rect cut{0, 0, 100, 100};
    struct Case {
        const char* content;
        const char* kept;
    };
    const Case cases[] = {
        {"40 0 100 10 re f", ""},                  // 60 % inside
        {"60 0 100 10 re f", "60 0 100 10 re f"},  // 40 % inside
        {"10 50 m 90 50 l S", ""},                 // no height: its height counts as covered
        {"200 0 10 10 re f", "200 0 10 10 re f"},  // outside
        {"10 10 5 5 re W n 10 10 5 5 re f", "10 10 5 5 re W n"},
        {"BT /F1 10 Tf 10 10 Td (a) Tj", "BT 10 10 Td"},
    };
    for (const Case& test : cases) {
        Fixture page(test.content, kResources);
        // 0.5 is the share of an object's box that the rectangle must cover for the object to go.
        // The cases lie on either side of it and don't settle what exactly one half does.
        page.Page().CutByRect(cut, 0.5);
        EXPECT_EQ(Written(page.Page()), test.kept) << test.content;
    }
}

}  // namespace
}  // namespace PDF
