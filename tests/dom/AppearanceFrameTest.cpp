/*
 * Exercises the three operations that prepare an appearance stream: resetting it to a blank form,
 * giving it a turned box and laying an opacity over it. The tests read results back from the
 * stream's dictionary and from its written content, so they cover what a saved file would hold.
 * The opacity test needs its order: the reset comes first, then painting through the drawable,
 * then opacity over the content already there.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/Page.h"
#include "dom/tools/Appearance.h"
#include "objects/Objects.h"
#include "pages/StreamDrawable.h"
#include "support/Documents.h"
#include "support/WrittenContent.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Tools;

TEST(AppearanceFrame, ResetLeavesAnEmptyFormWhateverTheStreamWas) {
    const auto document = OpenDocument(PdfBuilder::OnePage().Stream(
        5, "/Subtype /Image /Filter /ASCIIHexDecode /Resources << /Font << /F1 << >> >> >>", "3020312072673E"));
    auto& image = *LoadAs<CPDFStream>(*document, 5);
    ResetFormXObject(image);
    CPDFDictionary& entries = image.GetDictionary();
    EXPECT_EQ(entries.GetSubtypeName(), "Form");
    EXPECT_FALSE(entries.HasKey("Filter"));
    ASSERT_NE(entries.GetDictionary("Resources"), nullptr);
    EXPECT_TRUE(entries.GetDictionary("Resources")->IsEmpty());
    EXPECT_EQ(image.GetSize(), 0u);
    EXPECT_TRUE(StreamDrawable::Of(image).GetContent()->GetOperatorList().empty());

    CPDFDocument fresh;
    auto& form = *fresh.New<CPDFStream>();
    form.GetDictionary().SetName("Subtype", "Form");
    // Holding the raw pointer tells an entry left alone from one replaced by an equal name: a
    // subtype that is already Form must stay the same object.
    const CPDFObject* name = form.GetDictionary().GetRaw("Subtype");
    ResetFormXObject(form);
    EXPECT_EQ(form.GetDictionary().GetRaw("Subtype"), name);
}

TEST(AppearanceFrame, TheBoxTurnsAboutItsCentre) {
    CPDFDocument document;
    auto& form = *document.New<CPDFStream>();
    SetFormBBox(0, 0, 100, 50, 90, form);
    const std::vector<double> matrix = form.GetDictionary().GetNumbers("Matrix");
    // A quarter turn maps (x, y) to (75 - y, x - 25). The centre (50, 25) lands on itself, while
    // the corner (0, 0) goes to (75, -25).
    const double expected[] = {0, 1, -1, 0, 75, -25};
    ASSERT_EQ(matrix.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(matrix[i], expected[i], 1e-5) << i;
    // The form still carries the matrix of the first call, so an angle of zero has to remove it,
    // not merely skip writing one.
    SetFormBBox(0, 0, 100, 50, 0, form);
    EXPECT_FALSE(form.GetDictionary().HasKey("Matrix"));
    EXPECT_EQ(form.GetDictionary().GetRect("BBox"), (Rect{0, 0, 100, 50}));
}

// The opacity is a state of its own: the states that the content names, such as a blend mode, stay.
TEST(AppearanceFrame, OpacityJoinsTheStatesThatTheContentNames) {
    CPDFDocument document;
    auto& form = *document.New<CPDFStream>();
    ResetFormXObject(form);
    // Full opacity on an empty form must add neither a state nor an operator.
    SetAppearanceOpacity(1.0, form);
    EXPECT_EQ(form.GetDictionary().GetDictionary("Resources")->GetDictionary("ExtGState"), nullptr);
    EXPECT_EQ(WrittenContent(form), "");

    StreamDrawable& drawable = StreamDrawable::Of(form);
    auto* multiply = document.New<CPDFDictionary>();
    multiply->SetName("BM", "Multiply");
    const std::string blend = drawable.MakeResourceName(multiply, ResourceCategory::ExtGState);
    GetFormContent(form).SetExtGState(blend);
    GetFormContent(form).Rectangle(0, 0, 10, 10);
    GetFormContent(form).Fill(Content::FillRule::NonZero);

    // Two calls in a row must not pile up: the count of 2 below is the blend state plus a single
    // opacity state, which holds the later value.
    SetAppearanceOpacity(0.9999, form);
    SetAppearanceOpacity(0.5, form);
    const CPDFDictionary* states = form.GetDictionary().GetDictionary("Resources")->GetDictionary("ExtGState");
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->GetCount(), 2u);
    EXPECT_EQ(drawable.GetResource(ResourceCategory::ExtGState, blend), multiply);
    const std::string content = WrittenContent(form);
    const size_t opacityUse = content.find(" gs");
    ASSERT_NE(opacityUse, std::string::npos);
    // The content has to open with the opacity's name, ahead of what it affects. For "/A gs" the
    // find gives 2, and the substring from 1 of length 1 is "A", without the slash.
    const std::string opacityName = content.substr(1, opacityUse - 1);
    const auto* opacity = As<CPDFDictionary>(drawable.GetResource(ResourceCategory::ExtGState, opacityName));
    ASSERT_NE(opacity, nullptr) << content;
    EXPECT_EQ(opacity->GetNumberOr("ca"), 0.5);
    EXPECT_EQ(opacity->GetNumberOr("CA"), 0.5);
    EXPECT_NE(content.find("/" + blend + " gs"), std::string::npos) << content;
    // Looks for a third use after the second. Were the second absent, npos + 1 would wrap to 0 and
    // the outer search would find the first use, so this passes only with exactly two.
    EXPECT_EQ(content.find(" gs", content.find(" gs", opacityUse + 1) + 1), std::string::npos) << content;
}

}  // namespace
}  // namespace Testing
