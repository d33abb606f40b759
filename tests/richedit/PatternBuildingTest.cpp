/*
 * Takes a shading pattern fill through a full round trip. A page that fills a square with a radial
 * shading is loaded into editor objects, where the fill must appear as a path with a gradient
 * brush, and is then saved back. The saved page must still refer to the same shading object and
 * keep the pattern's matrix.
 */
#include <gtest/gtest.h>

#include "content/Page.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "objects/StreamObject.h"
#include "pages/Page.h"
#include "platform/GdiPlus.h"
#include "richedit/Brush.h"
#include "richedit/Gradient.h"
#include "richedit/Page.h"
#include "richedit/Path.h"
#include "support/Documents.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using Testing::PdfBuilder;

constexpr std::string_view kResources = "/Pattern << /Ramp 5 0 R >>";
// Scale 2 and shift 5 differ from the identity, so a matrix lost on the way in or out would show.
constexpr std::string_view kShadingPattern = "<< /PatternType 2 /Matrix [2 0 0 2 5 5] /Shading 6 0 R >>";
// Type 3 is a radial shading: both circles are centred on (50, 50), with radius 0 growing to 40,
// and the colour runs from red to blue.
constexpr std::string_view kShading =
    "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 40] /Function << /FunctionType 2"
    " /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";

TEST(PatternBuilding, ShadingPatternFillsBecomeGradientBrushesAndAreWrittenBack) {
    const Win::GdiPlusSession gdiplus;
    const auto document =
        Testing::OpenDocument(PdfBuilder::OnePage("/Pattern cs /Ramp scn 0 0 100 100 re f", kResources)
                                  .Object(5, kShadingPattern)
                                  .Object(6, kShading));
    // Fetched before the load and save so that its pointer can be compared with the saved
    // pattern's entry.
    PDF::CPDFObject* shading = Testing::LoadObject(*document, 6);

    auto* page = new CPage();
    // The test's own reference, given back by the Release at the end.
    AsBaseObjectEx(page)->AddRef();
    page->LoadFromPage(document.get(), 0, 0, nullptr);
    ASSERT_EQ(page->GetObjects()->GetCount(), 1u);
    auto* path = dynamic_cast<IPath*>(page->GetObjects()->GetItem(0));
    ASSERT_NE(path, nullptr);
    auto* brush = dynamic_cast<IGradientBrush*>(path->GetBrush());
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(brush->GetGradient(), nullptr);
    EXPECT_EQ(brush->GetGradient()->GetType(), kGradientRadial);
    Gdiplus::Matrix matrix;
    brush->GetMatrix(&matrix);
    Gdiplus::REAL elements[6];
    matrix.GetElements(elements);
    // Element 0 is the horizontal scale and element 4 the horizontal shift.
    EXPECT_EQ(elements[0], 2);
    EXPECT_EQ(elements[4], 5);

    page->SaveToPage(document.get(), 0);
    // Read from the document's page, not from the editor page, so it shows what the save really
    // stored.
    const std::string written(PDF::AsText(document->GetPageAt(0)->GetLoadedContent().Write()));
    EXPECT_NE(written.find("/Pattern cs"), std::string::npos) << written;
    EXPECT_NE(written.find("scn"), std::string::npos) << written;
    const PDF::CPDFDictionary* patterns =
        document->GetPageAt(0)->GetResourceCategory(PDF::ResourceCategory::Pattern, false);
    ASSERT_NE(patterns, nullptr);
    ASSERT_EQ(patterns->GetCount(), 1u);
    // The pattern's resource name is left open; the count of 1 above makes this entry the one to
    // check.
    for (const auto& entry : *patterns) {
        const PDF::CPDFDictionary* pattern = PDF::DictionaryOf(PDF::CPDFObject::Resolve(entry.value));
        ASSERT_NE(pattern, nullptr);
        // The shading of the page is reused as it is, and the pattern keeps its place.
        EXPECT_EQ(pattern->Get("Shading"), shading);
        EXPECT_EQ(pattern->GetNumbers("Matrix"), (std::vector<double>{2, 0, 0, 2, 5, 5}));
    }
    AsBaseObjectEx(page)->Release();
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
