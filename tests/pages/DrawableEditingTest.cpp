/*
 * Edits page content through the drawable's methods and compares the serialised result character
 * by character, including the writer's leading space and its missing space before a name, as in
 * "cm/I1 Do". The tests cover painting around existing content, naming resources, transforming
 * single operators and removing a layer's XObjects. They share OnePage, which adds a plain form as
 * object 5, a form that belongs to a layer as object 6, and the layer itself as object 7.
 */
#include <gtest/gtest.h>

#include "content/Page.h"
#include "content/TextObject.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "support/Documents.h"

namespace PDF {
namespace {

using Testing::PdfBuilder;

// Left, bottom, right and top. The `re` operator takes width and height instead, so this appears
// in content as "1 2 3 4 re".
constexpr Rect kRect{1, 2, 4, 6};

std::string WrittenContent(IPDFDrawable& drawable) {
    return std::string(AsText(drawable.GetLoadedContent().Write()));
}

std::unique_ptr<CPDFDocument> OnePage(std::string_view content, std::string_view resources = "") {
    return Testing::OpenDocument(PdfBuilder::OnePage(content, resources)
                                     .Stream(5, "/Subtype /Form /BBox [0 0 1 1]", "0 0 1 1 re f")
                                     .Stream(6, "/Subtype /Form /BBox [0 0 1 1] /OC 7 0 R", "0 0 1 1 re f")
                                     .Object(7, "<< /Type /OCG /Name (Layer) >>"));
}

TEST(DrawableEditing, ClipsFillsAndPlacesAroundThePresentContent) {
    struct Case {
        std::string_view content;
        void (*edit)(CPDFPage& page, CPDFObject* form);
        std::string_view written;
    };
    // Fills and a form drawn with `true` go in front of the present content, so they are painted
    // beneath it. PlaceXObject with `false` appends instead, and wraps the old content in q and Q
    // so that its graphics state can't affect the form. In the unbalanced case the stray Q is
    // dropped and two are added at the end, one for the open q and one for the clip. A COLORREF
    // keeps red in its low byte, so 0x0000FF is written as "1 0 0 rg".
    const Case cases[] = {
        {"0 0 m 10 10 l S", [](CPDFPage& page, CPDFObject*) { page.AddClipRect(kRect); },
         " q 1 2 3 4 re W n 0 0 m 10 10 l S Q"},
        // Unbalanced content would otherwise undo the clip, or leave the state it set behind.
        {"Q 0 0 m S q 1 w", [](CPDFPage& page, CPDFObject*) { page.AddClipRect(kRect); },
         " q 1 2 3 4 re W n 0 0 m S q 1 w Q Q"},
        {"0 0 m S", [](CPDFPage& page, CPDFObject*) { page.FillRect(kRect, 1, 0, 0); },
         " q 1 0 0 rg 1 2 3 4 re f Q 0 0 m S"},
        {"0 0 m S", [](CPDFPage& page, CPDFObject*) { page.FillRectColorRef(kRect, 0x0000FF); },
         " q 1 0 0 rg 1 2 3 4 re f Q 0 0 m S"},
        {"0 0 m S",
         [](CPDFPage& page, CPDFObject* form) {
             page.PlaceXObject(form, {2, 0, 0, 2, 5, 5}, false, &kRect);
         },
         " q 0 0 m S Q 1 2 3 4 re W n 2 0 0 2 5 5 cm/I1 Do"},
        {"0 0 m S", [](CPDFPage& page, CPDFObject* form) { page.DrawXObjectInRect(form, kRect, true, nullptr); },
         " q 3 0 0 4 1 2 cm/I1 Do Q 0 0 m S"},
    };
    for (const Case& c : cases) {
        const auto document = OnePage(c.content);
        CPDFPage& page = *document->GetPageAt(0);
        c.edit(page, Testing::LoadObject(*document, 5));
        EXPECT_EQ(WrittenContent(page), c.written) << c.content;
    }
}

TEST(DrawableEditing, NamesResourcesAfterTheFirstFreeNumber) {
    const auto document = OnePage("", "/XObject << /I1 6 0 R /I3 5 0 R >>");
    CPDFPage& page = *document->GetPageAt(0);
    // An object that the category already lists keeps its present name.
    EXPECT_EQ(page.MakeResourceName(Testing::LoadObject(*document, 5), ResourceCategory::XObject), "I3");
    // I1 and I3 are taken, so a new object fills the gap at I2.
    EXPECT_EQ(page.MakeResourceName(Testing::LoadObject(*document, 7), ResourceCategory::XObject), "I2");
    // Each category has its own prefix and its own numbering.
    EXPECT_EQ(page.MakeResourceName(Testing::LoadObject(*document, 7), ResourceCategory::Properties), "Pr1");
    page.RemoveResource(ResourceCategory::XObject, "I1");
    EXPECT_EQ(page.MakeResourceName(Testing::LoadObject(*document, 4), ResourceCategory::XObject), "I1");
}

TEST(DrawableEditing, TransformsOneOperator) {
    const auto document = OnePage("q 2 0 0 2 0 0 cm /Fm Do Q /Fm Do", "/XObject << /Fm 5 0 R >>");
    CPDFPage& page = *document->GetPageAt(0);
    // The third operator, after q and cm: the Do that is painted at double scale.
    Content::IOperator* scaled = page.GetLoadedContent().GetOperatorList().GetFirst()->GetNext()->GetNext();
    EXPECT_EQ(page.GetOperatorMatrix(scaled), (Matrix{2, 0, 0, 2, 0, 0}));
    // The unit square under the scale of 2; p2 is the corner opposite the origin.
    const Content::Quad square = page.GetObjectTransform(scaled);
    EXPECT_EQ(square.p2.x, 2);
    EXPECT_EQ(square.p2.y, 2);

    // The new matrix is applied inside the scale of 2 already in force, so it has to undo it: a
    // scale of 1 / 2 = .5 and offsets of 10 / 2 = 5 and 20 / 2 = 10. Together they give the plain
    // move to (10, 20) checked below.
    page.SetObjectRect(scaled, {10, 20, 11, 21});
    EXPECT_EQ(WrittenContent(page), " q 2 0 0 2 0 0 cm q .5 0 0 .5 5 10 cm/Fm Do Q Q/Fm Do");
    EXPECT_EQ(page.GetOperatorMatrix(scaled), (Matrix{1, 0, 0, 1, 10, 20}));

    // The last Do lies outside the scaled part, so its matrix is written unchanged, within a q and
    // Q of its own.
    page.TransformOperator(page.GetLoadedContent().GetOperatorList().GetLast(), {1, 0, 0, 1, 3, 4}, true);
    EXPECT_EQ(WrittenContent(page), " q 2 0 0 2 0 0 cm q .5 0 0 .5 5 10 cm/Fm Do Q Q q 1 0 0 1 3 4 cm/Fm Do Q");

    const auto other = OnePage("/Fm Do", "/XObject << /Fm 5 0 R >>");
    // An operator from another document's page: removing or transforming it through this page must
    // change nothing here.
    Content::IOperator* foreign = other->GetPageAt(0)->GetLoadedContent().GetOperatorList().GetFirst();
    page.RemoveOperator(foreign);
    page.TransformOperator(foreign, {}, true);
    EXPECT_EQ(WrittenContent(page), " q 2 0 0 2 0 0 cm q .5 0 0 .5 5 10 cm/Fm Do Q Q q 1 0 0 1 3 4 cm/Fm Do Q");
}

TEST(DrawableEditing, RemovesTheXObjectsOfALayer) {
    const auto document = OnePage("/A Do /B Do /Gone Do /A Do", "/XObject << /A 5 0 R /B 6 0 R /Gone 99 0 R >>");
    CPDFPage& page = *document->GetPageAt(0);
    // /B goes because its form names this layer in /OC, and /Gone because object 99 doesn't exist.
    // Both lose their operators and their resource entries, while both uses of /A stay.
    page.RemoveOptionalContentXObjects(Testing::LoadObject(*document, 7));
    EXPECT_EQ(WrittenContent(page), "/A Do/A Do");
    EXPECT_TRUE(page.GetResource(ResourceCategory::XObject, "A"));
    EXPECT_FALSE(page.GetResourceCategory(ResourceCategory::XObject, false)->HasKey("B"));
    EXPECT_FALSE(page.GetResourceCategory(ResourceCategory::XObject, false)->HasKey("Gone"));
}

}  // namespace
}  // namespace PDF
