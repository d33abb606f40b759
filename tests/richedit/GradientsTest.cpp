/*
 * Checks gradient objects from their two sources: those the library makes from a type number,
 * which start with default colours and geometry, and those loaded from a shading dictionary, whose
 * setters write straight back into it. Tests of loaded gradients build a one-page document with
 * four shadings, pick one by resource name and compare colours at chosen parameters. Writing is
 * checked by putting the gradient into a brush, running the brush through a write pass and looking
 * for the shading among the page's patterns. Undo tests need an active undo stack in scope before
 * the first edit, since they count the records on it.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>

#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "objects/Scalars.h"
#include "objects/StreamObject.h"
#include "richedit/Brush.h"
#include "richedit/Gradient.h"
#include "richedit/PaintFixtures.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using namespace Testing;
using ::Testing::PdfBuilder;

// The object numbers here must match the ones that ShadingDocument adds, 5 to 8.
constexpr std::string_view kShadings = "/Shading << /Axial 5 0 R /Radial 6 0 R /Split 7 0 R /Coons 8 0 R >>";

// The values are picked so that a wrong reading shows: the axial shading runs from red to blue and
// extends at its start alone, the radial one has two circles with one centre, and the split one
// has three functions of one output. The axial shading spells out a domain equal to the default,
// so that tests can see the key go and come back. The Coons mesh has no patch data; its type is
// enough for the tests that use it.
std::unique_ptr<PDF::CPDFDocument> ShadingDocument() {
    return ::Testing::OpenDocument(
        PdfBuilder::OnePage("", kShadings)
            .Object(5,
                    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Domain [0 1]"
                    " /Extend [true false] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0]"
                    " /C1 [0 0 1] /N 1 >> >>")
            .Object(6,
                    "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [10 20 0 10 20 50]"
                    " /Function << /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [1 1 1] /N 1 >> >>")
            .Object(7,
                    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function ["
                    "<< /FunctionType 2 /Domain [0 1] /C0 [0.2] /C1 [0.2] /N 1 >>"
                    "<< /FunctionType 2 /Domain [0 1] /C0 [0.4] /C1 [0.4] /N 1 >>"
                    "<< /FunctionType 2 /Domain [0 1] /C0 [0.6] /C1 [0.6] /N 1 >>] >>")
            .Stream(8,
                    "/ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8"
                    " /BitsPerFlag 8 /Decode [0 1 0 1 0 1 0 1 0 1]",
                    ""));
}

// Gives the page's own object, not a copy. Tests depend on this when they compare pointers and
// when they read an edit back from the dictionary they passed in.
PDF::CPDFObject* Shading(PDF::CPDFDocument& document, std::string_view name) {
    return document.GetPageAt(0)->GetResource(PDF::ResourceCategory::Shading, name);
}

// The gradient must be linear or radial, because the second cast is used without a test. The
// result holds alpha in its top byte, then red, green and blue: 0xFFFF0000 is opaque red.
uint32_t ColorAt(IGradient* gradient, double t) {
    uint32_t color = 0;
    if (auto* linear = dynamic_cast<ILinearGradient*>(gradient))
        linear->GetColorAt(&color, t);
    else
        dynamic_cast<IRadialGradient*>(gradient)->GetColorAt(&color, t);
    return color;
}

/// The shading that a gradient brush over `gradient` writes into `document`, or null.
PDF::CPDFDictionary* WrittenShading(PDF::CPDFDocument& document, IGradient* gradient, std::string* text = nullptr) {
    Held<IGradientBrush> brush(CreateBrush(kBrushGradient));
    brush->SetGradient(gradient);
    WritePass pass(document);
    // The last argument picks the painting: false writes the fill operators cs and scn, true the
    // stroke operators CS and SCN.
    AsBrushTools(brush.Get())->Write(pass.GetWriter(), pass.GetState(), false);
    if (text) *text = pass.Text();
    const PDF::CPDFDictionary* patterns =
        document.GetPageAt(0)->GetResourceCategory(PDF::ResourceCategory::Pattern, false);
    // A page that had a pattern of its own before the write would have two now and give null as
    // well, so call this with a document whose page starts without patterns.
    if (!patterns || patterns->GetCount() != 1) return nullptr;
    for (const auto& entry : *patterns)
        if (auto* pattern = PDF::DictionaryOf(PDF::CPDFObject::Resolve(entry.value)))
            return pattern->GetDictionary("Shading");
    return nullptr;
}

// A new gradient is black at both ends, so its middle is black too. The exponent is accepted but
// leaves the evaluated colour alone: with 2 applied, 0.25 would become 0.0625 and give 16 per
// channel instead of 64.
TEST(Gradients, LibraryGradientsStartBlackAndInterpolateWithoutTheExponent) {
    Held<ILinearGradient> gradient(CreateGradient(kGradientLinear));
    EXPECT_EQ(gradient->GetType(), kGradientLinear);
    EXPECT_EQ(ColorAt(gradient.Get(), 0.5), 0xFF000000u);
    const uint32_t black = 0xFF000000;
    const uint32_t white = 0xFFFFFFFF;
    for (const double exponent : {1.0, 2.0}) {
        gradient->SetColors(&black, &white, exponent);
        // 0.25 of 255 is 63.75, which rounds to 64.
        EXPECT_EQ(ColorAt(gradient.Get(), 0.25), 0xFF404040u) << exponent;
    }
    // Parameters outside 0 to 1 take the colour of the nearer end, whatever the extend flags say.
    EXPECT_EQ(ColorAt(gradient.Get(), -1), black);
    EXPECT_EQ(ColorAt(gradient.Get(), 2), white);

    // Asking the library for a function gradient, or for type 0, is refused with an exception
    // rather than answered with null.
    EXPECT_THROW(CreateGradient(kGradientFunction), IExceptionInvalidUse);
    EXPECT_THROW(CreateGradient(0), IExceptionInvalidUse);
}

// One gradient in one brush is written twice, for fill and for stroke. Each write adds its own
// pattern and its own shading dictionary, so a later change to one dictionary cannot reach the
// other.
TEST(Gradients, LibraryGradientMakesANewShadingAtEveryWrite) {
    const auto owner = ::Testing::OpenDocument(PdfBuilder::OnePage());
    PDF::CPDFDocument& document = *owner;
    Held<ILinearGradient> gradient(CreateGradient(kGradientLinear));
    const PointF end{50, 0};
    // The start point is left alone, so the coordinates written below begin with the default 0 0
    // and end with 50 0.
    gradient->SetEndPoint(&end);
    gradient->SetExtendEnd(true);
    Held<IGradientBrush> brush(CreateBrush(kBrushGradient));
    brush->SetGradient(gradient.Get());

    WritePass pass(document);
    AsBrushTools(brush.Get())->Write(pass.GetWriter(), pass.GetState(), false);
    AsBrushTools(brush.Get())->Write(pass.GetWriter(), pass.GetState(), true);
    // Pattern names are numbered in the order of the writes. No space stands between the first scn
    // and the next name, because a slash is enough to separate them.
    EXPECT_EQ(pass.Text(), "/Pattern cs /P1 scn/Pattern CS /P2 SCN");

    PDF::CPDFDictionary* patterns = document.GetPageAt(0)->GetResourceCategory(PDF::ResourceCategory::Pattern, false);
    ASSERT_NE(patterns, nullptr);
    PDF::CPDFDictionary* first = patterns->GetDictionary("P1")->GetDictionary("Shading");
    PDF::CPDFDictionary* second = patterns->GetDictionary("P2")->GetDictionary("Shading");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // Both dictionaries must be complete in themselves, so the same checks run on each. The one
    // flag that was set gives an Extend of false, then true.
    for (PDF::CPDFDictionary* shading : {first, second}) {
        EXPECT_EQ(shading->GetIntOr("ShadingType"), 2);
        EXPECT_EQ(shading->GetNameOr("ColorSpace"), "DeviceRGB");
        EXPECT_TRUE(shading->GetBooleanOr("AntiAlias"));
        EXPECT_EQ(shading->GetNumbers("Coords"), (std::vector<double>{0, 0, 50, 0}));
        const PDF::CPDFArray* extend = shading->GetArray("Extend");
        ASSERT_NE(extend, nullptr);
        EXPECT_FALSE(extend->GetBoolean(0)->GetValue());
        EXPECT_TRUE(extend->GetBoolean(1)->GetValue());
        const PDF::CPDFDictionary* function = shading->GetDictionary("Function");
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->GetIntOr("FunctionType"), 2);
        EXPECT_EQ(function->GetNumbers("Domain"), (std::vector<double>{0, 1}));
    }
}

TEST(Gradients, ReadsGeometryAndEvaluatesTheShadingItself) {
    const auto document = ShadingDocument();
    Held<IRadialGradient> radial(CreateGradientForShading(Shading(*document, "Radial")));
    PointF start{}, end{};
    radial->GetStartCenter(&start);
    radial->GetEndCenter(&end);
    EXPECT_EQ(start.x, 10);
    EXPECT_EQ(start.y, 20);
    EXPECT_EQ(end.x, 10);
    EXPECT_EQ(end.y, 20);
    EXPECT_EQ(radial->GetStartRadius(), 0);
    EXPECT_EQ(radial->GetEndRadius(), 50);
    // This shading has no Domain, so the parameter runs over the default 0 to 1, and 0 gives the
    // function's C0, which is green.
    EXPECT_EQ(ColorAt(radial.Get(), 0), 0xFF00FF00u);

    Held<ILinearGradient> axial(CreateGradientForShading(Shading(*document, "Axial")));
    EXPECT_TRUE(axial->GetExtendStart());
    EXPECT_FALSE(axial->GetExtendEnd());
    EXPECT_EQ(ColorAt(axial.Get(), 1), 0xFF0000FFu);

    // One output from each function of the array, in order: 0.2, 0.4 and 0.6 of 255.
    Held<ILinearGradient> split(CreateGradientForShading(Shading(*document, "Split")));
    // Each function has equal C0 and C1, so the parameter does not matter: 51, 102 and 153 are
    // 0x33, 0x66 and 0x99.
    EXPECT_EQ(ColorAt(split.Get(), 0.5), 0xFF336699u);
}

// Setters on a loaded gradient take effect in the dictionary at once, with no separate save step.
TEST(Gradients, EditingALoadedGradientRewritesItsShading) {
    const auto document = ShadingDocument();
    PDF::CPDFDictionary* shading = PDF::DictionaryOf(Shading(*document, "Axial"));
    Held<ILinearGradient> gradient(CreateGradientForShading(shading));
    const PointF start{5, 6};
    gradient->SetStartPoint(&start);
    // Two of the four numbers change. The end point keeps the loaded 100 0, so setting one point
    // must not put a default in place of the other.
    EXPECT_EQ(shading->GetNumbers("Coords"), (std::vector<double>{5, 6, 100, 0}));
    gradient->SetExtendStart(false);
    EXPECT_FALSE(shading->GetArray("Extend")->GetBoolean(0)->GetValue());
    EXPECT_TRUE(gradient->IsModified());

    const uint32_t yellow = 0xFFFFFF00;
    const uint32_t cyan = 0xFF00FFFF;
    // New colours replace the function as a whole. The old Domain goes with it, so that parameter
    // 0 is again the start of the new function.
    gradient->SetColors(&yellow, &cyan, 1);
    EXPECT_EQ(shading->GetNameOr("ColorSpace"), "DeviceRGB");
    EXPECT_FALSE(shading->HasKey("Domain"));
    // The colour 0xFFFFFF00 has 255, 255 and 0 in its channels, which become 1, 1 and 0; the alpha
    // byte has no place in the function.
    EXPECT_EQ(shading->GetDictionary("Function")->GetNumbers("C0"), (std::vector<double>{1, 1, 0}));
    EXPECT_EQ(ColorAt(gradient.Get(), 0), yellow);
}

// Undo has to bring back the dictionary entries and also the loaded function as the source of
// colours. A gradient that went on using its own stored colours would still look right in the
// dictionary but evaluate wrongly.
TEST(Gradients, LoadedGradientKeepsItsColoursThroughUndoAndExport) {
    const auto document = ShadingDocument();
    PDF::CPDFDictionary* shading = PDF::DictionaryOf(Shading(*document, "Axial"));
    Held<ILinearGradient> gradient(CreateGradientForShading(shading));
    {
        // The block ends the undo scope before the export below.
        ActiveUndo undo;
        const PointF start{5, 6};
        gradient->SetStartPoint(&start);
        const uint32_t white = 0xFFFFFFFF;
        gradient->SetColors(&white, &white, 1);
        // Each setter makes one record, so undoing 2 steps takes back the colours first and then
        // the start point.
        ASSERT_EQ(undo.Stack().GetCount(), 2u);
        undo.Stack().Undo(2);
    }
    EXPECT_EQ(shading->GetNumbers("Coords"), (std::vector<double>{0, 0, 100, 0}));
    EXPECT_EQ(ColorAt(gradient.Get(), 0), 0xFFFF0000u);
    EXPECT_EQ(ColorAt(gradient.Get(), 1), 0xFF0000FFu);
    EXPECT_EQ(shading->GetNumbers("Domain"), (std::vector<double>{0, 1}));

    // Written into another document, the copy has the loaded colours rather than the black defaults.
    const auto otherOwner = ::Testing::OpenDocument(PdfBuilder::OnePage());
    PDF::CPDFDocument& other = *otherOwner;
    PDF::CPDFDictionary* copy = WrittenShading(other, gradient.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shading);
    EXPECT_EQ(&copy->GetDocument(), &other);
    // This evaluates the written dictionary itself, so it proves what went into the other document
    // and not what the gradient object remembers.
    EXPECT_EQ(EvaluateShadingColor(copy, 0), 0xFFFF0000u);
    EXPECT_EQ(copy->GetNumbers("Coords"), (std::vector<double>{0, 0, 100, 0}));
}

// A mesh gradient can hand out the shading it was loaded from but is not rebuilt elsewhere. For
// its own document the very same object comes back.
TEST(Gradients, ReadOnlyKindsAreWrittenOnlyIntoTheirOwnDocument) {
    const auto document = ShadingDocument();
    PDF::CPDFObject* coons = Shading(*document, "Coons");
    Held<IGradient> gradient(CreateGradientForShading(coons));
    EXPECT_EQ(gradient->GetType(), kGradientCoonsPatchMesh);
    EXPECT_EQ(AsGradientTools(gradient.Get())->GetShading(*document), coons);

    const auto otherOwner = ::Testing::OpenDocument(PdfBuilder::OnePage());
    PDF::CPDFDocument& other = *otherOwner;
    std::string text;
    EXPECT_EQ(WrittenShading(other, gradient.Get(), &text), nullptr);
    // A null result alone could also mean a wrong number of patterns. The empty text shows that no
    // operator was written, not even the one that selects the pattern colour space.
    EXPECT_EQ(text, "");

    Held<IGradient> clone(gradient->Clone());
    EXPECT_EQ(clone->GetType(), kGradientCoonsPatchMesh);
    // The clone refers to the same shading object as its source.
    EXPECT_EQ(AsGradientTools(clone.Get())->GetShading(*document), coons);
}

// Two things keep an edit off the undo stack: the gradient is not held by anyone, or the new value
// equals the old one.
TEST(Gradients, UnchangedValuesAndUnheldGradientsRecordNothing) {
    ActiveUndo undo;
    IGradient* loose = CreateGradient(kGradientRadial);
    dynamic_cast<IRadialGradient*>(loose)->SetEndRadius(4);
    EXPECT_EQ(undo.Stack().GetCount(), 0u);
    // Nobody took hold of this gradient, so the test has to dispose of it itself.
    loose->DeleteIfUnreferenced();

    Held<IRadialGradient> held(CreateGradient(kGradientRadial));
    // The end radius of a new radial gradient is 0 already, so this changes nothing.
    held->SetEndRadius(0);
    const uint32_t black = 0x00000000;  // alpha is not compared
    held->SetColors(&black, &black, 1);
    EXPECT_EQ(undo.Stack().GetCount(), 0u);
    EXPECT_FALSE(held->IsModified());
    // Going from 0 to 4 is a real change on a held gradient: one record, and undoing it gives 0
    // again.
    held->SetEndRadius(4);
    EXPECT_EQ(undo.Stack().GetCount(), 1u);
    undo.Stack().Undo(1);
    EXPECT_EQ(held->GetEndRadius(), 0);
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
