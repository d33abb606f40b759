/*
 * Checks how inline images in page content become image objects, and how decoded pixels move out
 * of memory. InlineImages collects the image of each BI operator in content order, so the tests
 * refer to an image by its place in the content string. The first two tests cover the sharing of
 * equal images and the choice between short and long keys. The last one uses ordinary image
 * objects and holds on to their pixel sources while the page swaps them out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Operators.h"
#include "content/Page.h"
#include "objects/Objects.h"
#include "pages/Image.h"
#include "pages/Page.h"
#include "support/Documents.h"

namespace PDF {
namespace {

using namespace std::string_literals;

// A null image is kept in the list as well, so the indices still match the content; the tests
// check for null before they use one. The pointers are borrowed and must not outlive the document.
std::vector<CPDFImage*> InlineImages(CPDFPage& page) {
    std::vector<CPDFImage*> images;
    for (const Content::IOperator& op : page.GetLoadedContent().GetOperatorList()) {
        if (const auto* image = op.As<Content::Op::BI>()) images.push_back(image->image.GetImage());
    }
    return images;
}

TEST(InlineImages, EqualImagesShareOneImageObjectAndOthersGetTheirOwn) {
    // The `s` suffix carries the literal's full length. Without it the content would end at the
    // first \x00 in the image data.
    const auto document = Testing::OpenDocument(
        Testing::PdfBuilder::OnePage("BI /W 2 /H 1 /BPC 8 /CS /RGB ID \xFF\x00\x00\x00\x00\xFF EI "
                                     "BI /W 2 /H 1 /BPC 8 /CS /RGB ID \xFF\x00\x00\x00\x00\xFF EI "
                                     "BI /W 1 /H 2 /BPC 8 /CS /RGB ID \xFF\x00\x00\x00\x00\xFF EI "
                                     "BI /W 2 /H 1 /BPC 8 /CS /Mine ID \x00\x01 EI "
                                     "BI /W 2 /H 1 /BPC 8 /CS [/I /RGB 1 <FF0000 0000FF>] /F /AHx ID 0001> EI"s,
                                     "/ColorSpace << /Mine [/Indexed /DeviceRGB 1 <00FF00 FFFFFF>] >>"));
    CPDFPage& page = *document->GetPageAt(0);
    const std::vector<CPDFImage*> images = InlineImages(page);
    ASSERT_EQ(images.size(), 5U);
    ASSERT_TRUE(images[0]);
    // Compares addresses: the same dictionary and data yield one object, not two equal ones.
    EXPECT_EQ(images[0], images[1]);
    EXPECT_NE(images[0], images[2]) << "same data, other dictionary";

    EXPECT_EQ(images[0]->GetWidth(), 2);
    EXPECT_EQ(images[2]->GetHeight(), 2);
    // The abbreviation /RGB is understood as DeviceRGB.
    EXPECT_EQ(images[0]->GetColorSpace()->GetFamily(), DOM::Tools::ColorFamily::DeviceRGB);
    EXPECT_EQ(images[3]->GetColorSpace()->GetFamily(), DOM::Tools::ColorFamily::Indexed) << "from the resources";
    // This palette is written in the image itself, with /I for Indexed. Entry 1 is 0000FF, which
    // reads as opaque blue.
    EXPECT_EQ(images[4]->GetColorSpace()->GetColor(std::vector{1.0}), 0xFF0000FFU);

    const auto pixels = images[3]->GetPixelSource();
    ASSERT_EQ(pixels->GetWidth(), 2U);
    std::vector<DOM::Tools::Argb> colors(2);
    pixels->ReadColors(0, 0, colors);
    // The samples 0 and 1 pick the entries 00FF00 and FFFFFF of the palette in the page's
    // resources.
    EXPECT_EQ(colors, (std::vector<DOM::Tools::Argb>{0xFF00FF00, 0xFFFFFFFF}));
}

TEST(InlineImages, TheLongFormOfAKeyHoldsOverTheAbbreviatedOne) {
    // The data reads as both hexadecimal and ASCII base-85; read as the former, it ends at the first '>'.
    const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage(
        "BI /W 1 /Width 2 /H 1 /BPC 8 /CS /G /D [0 1] /Decode [1 0] /F /AHx /Filter /A85 /DP null ID 0001> EI "
        "BI /Width 2 /W 1 /H 1 /BPC 8 /CS /G /F [/AHx /Fl] /DP [null << /Predictor 12 /Columns 1 >>] "
        "/DecodeParms [null null] ID 789c636060000000040001> EI"s));
    CPDFPage& page = *document->GetPageAt(0);
    const std::vector<CPDFImage*> images = InlineImages(page);
    ASSERT_EQ(images.size(), 2U);
    ASSERT_TRUE(images[0] && images[1]);
    // Here /W 1 comes before /Width 2 and in the second image after it; the long key gives the
    // width both times.
    EXPECT_EQ(images[0]->GetWidth(), 2);
    EXPECT_EQ(images[1]->GetWidth(), 2) << "whichever comes first";
    const CPDFName* filter = As<CPDFName>(images[0]->GetDictionary().Get("Filter"));
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->GetValue(), "A85");
    const CPDFArray* parameters = As<CPDFArray>(images[1]->GetDictionary().Get("DecodeParms"));
    ASSERT_TRUE(parameters);
    // Index 1 belongs to the second filter, Flate. The null there in /DecodeParms overrides the
    // predictor that /DP gives.
    EXPECT_FALSE(parameters->GetDictionary(1)) << "no predictor";
    const CPDFArray* decode = As<CPDFArray>(images[0]->GetDictionary().Get("Decode"));
    ASSERT_TRUE(decode);
    // /Decode [1 0] wins over /D [0 1], so the first number is 1.
    EXPECT_EQ(decode->GetNumberOr(0, -1), 1);
}

TEST(DrawableImages, DecodedPixelsThatAreHeldMoveToTemporaryFiles) {
    // Form 5 lists itself among its resources and paints itself, so a search through nested forms
    // has to end in spite of the loop.
    const auto document = Testing::OpenDocument(
        Testing::PdfBuilder::OnePage("/Fm Do", "/XObject << /Fm 5 0 R >>")
            .Stream(5,
                    "/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Fm 5 0 R /Im 6 0 R /Small 7 0 R >> >>",
                    "/Im Do /Small Do /Fm Do")
            .Stream(6, "/Subtype /Image /Width 4 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray",
                    "\x10\x20\x30\x40\x50\x60\x70\x80")
            .Stream(7, "/Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "\x10"));
    CPDFPage& page = *document->GetPageAt(0);
    // Both sources are obtained before the swap and held until the end, so there are decoded
    // pixels for it to move.
    const auto large = Testing::LoadAs<CPDFImage>(*document, 6)->GetPixelSource();
    const auto small = Testing::LoadAs<CPDFImage>(*document, 7)->GetPixelSource();
    ASSERT_TRUE(large->IsInMemory());
    // The large image decodes to 4 * 2 = 8 bytes and passes the threshold of 4; the small one has
    // a single byte and stays.
    page.SwapOutImages(4);
    EXPECT_FALSE(large->IsInMemory()) << "in a form that paints itself too";
    EXPECT_TRUE(small->IsInMemory()) << "below the threshold";
    std::vector<DOM::Tools::Argb> colors(4);
    // The source must stay readable after its move: the last pixel of the second row is the eighth
    // byte, 0x80, as opaque grey.
    large->ReadColors(0, 1, colors);
    EXPECT_EQ(colors[3], 0xFF808080U);
}

}  // namespace
}  // namespace PDF
