/*
 * Adds a layer to a page through the library, moves, scales, hides and removes it, and checks both
 * the answers of the interface and the saved page as poppler draws it. A fixture opens a page and
 * fills one layer with black; a test changes that layer, saves the document and hands the bytes to
 * a picture, whose gray levels show where the layer ended up. Coordinates in points count from the
 * top left of the crop box, and at 72 dpi a point is a pixel, so the same numbers serve for both.
 */
#include <gtest/gtest.h>
#include <mvpdf/Canvas.h>
#include <mvpdf/LayerGroups.h>
#include <mvpdf/Layers.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

/// A page of 200 points whose crop box leaves 20 on each side, with one layer filled black over 40 by 20 points.
struct LayerFixture {
    // The crop box differs from the page's full box on purpose: coordinates counted from the wrong
    // box come out 20 points off. The drawing has to be ended before the layer is measured or
    // saved.
    LayerFixture() {
        document.Open(PdfBuilder::OnePage("", "", "/CropBox [20 20 180 180]").Build());
        layers = document->GetPages()->GetPage(0)->GetLayers();
        layer = layers->AddLayer();
        const HDC dc = layer->GetCanvas()->BeginDraw(40, 20);
        // Converts points to the device's units, multiplying before dividing because 40 / 72 is 0
        // in whole numbers. At 96 dpi the rectangle is 53 by 26 units.
        const RECT all{0, 0, GetDeviceCaps(dc, LOGPIXELSX) * 40 / 72, GetDeviceCaps(dc, LOGPIXELSY) * 20 / 72};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        layer->GetCanvas()->EndDraw(nullptr);
    }
    PDF_Rect Rect() const {
        PDF_Rect rect{};
        layer->GetRect(&rect);
        return rect;
    }

    LibraryDocument document;
    // Both pointers come from `document`, and the fixture does not release them.
    ILayers* layers = nullptr;
    ILayer* layer = nullptr;
};

// Half a point is allowed because whole device units cannot hold every size: at 96 dpi, 40 points
// become 53 units, which are 39.75 points.
void ExpectRect(const PDF_Rect& rect, const PDF_Rect& expected) {
    EXPECT_NEAR(rect.left, expected.left, 0.5);
    EXPECT_NEAR(rect.top, expected.top, 0.5);
    EXPECT_NEAR(rect.right, expected.right, 0.5);
    EXPECT_NEAR(rect.bottom, expected.bottom, 0.5);
}

/// The page as poppler draws its crop box, in gray levels.
struct Picture {
    // Smoothing is off, so that a pixel is plain black or white even near an edge. If no picture
    // can be read, the sizes stay 0 and Gray answers -1.
    explicit Picture(const std::string& pdf) {
        folder.Write("page.pdf", pdf);
        folder.Output("pdftoppm -r 72 -singlefile -cropbox -gray -aa no -aaVector no page.pdf picture");
        pixels = folder.Read("picture.pgm");
        // %n stores how many characters the header took, up to the end of the maximum.
        std::sscanf(pixels.c_str(), "P5 %u %u %u%n", &width, &height, &maximum, &header);
    }
    /// -1 outside the picture, or without one.
    int Gray(unsigned x, unsigned y) const {
        // One whitespace character separates the header from the samples, hence the 1; then come
        // the rows from the top, a byte a pixel.
        const size_t at = static_cast<size_t>(header) + 1 + y * width + x;
        if (x >= width || y >= height || at >= pixels.size()) return -1;
        // Without the cast, white could come out as -1 where char is signed, the same answer as
        // outside the picture.
        return static_cast<uint8_t>(pixels[at]);
    }

    Testing::ScratchFolder folder;
    std::string pixels;
    unsigned width = 0, height = 0, maximum = 0;
    int header = 0;
};

TEST(Layers, MoveAndScaleInThePagesOwnCoordinatesAndAreDrawnThere) {
    LayerFixture fixture;
    EXPECT_EQ(fixture.layer->GetCanvas(), fixture.layer->GetCanvas());
    // The drawing's frame lies where its reference device puts it; only its size is the host's.
    const PDF_Rect drawn = fixture.Rect();
    EXPECT_NEAR(drawn.right - drawn.left, 40, 0.5);
    EXPECT_NEAR(drawn.bottom - drawn.top, 20, 0.5);
    fixture.layer->SetRect({10, 10, 50, 30});
    ExpectRect(fixture.Rect(), {10, 10, 50, 30});
    // Scaled under the move that is already in force at the layer.
    fixture.layer->SetRect({60, 40, 140, 80});
    ExpectRect(fixture.Rect(), {60, 40, 140, 80});
    EXPECT_EQ(CodeOf([&] { fixture.layer->GetRect(nullptr); }), IExceptionBadPtr().GetCode());

    const Picture picture(fixture.document.Save());
    EXPECT_EQ(picture.folder.Run("qpdf --check page.pdf").exitCode, 0);
    // The crop box runs from 20 to 180, so 160 pixels show that it was used.
    ASSERT_EQ(picture.width, 160u);
    // The centre and two opposite corners, 2 pixels inside, must be black; the points beside,
    // below and far from the layer must be white. Counted from the full page box, the layer would
    // end at column 120 and miss 138.
    EXPECT_EQ(picture.Gray(100, 60), 0);
    EXPECT_EQ(picture.Gray(62, 42), 0);
    EXPECT_EQ(picture.Gray(138, 78), 0);
    EXPECT_EQ(picture.Gray(55, 60), 255);
    EXPECT_EQ(picture.Gray(100, 85), 255);
    EXPECT_EQ(picture.Gray(5, 5), 255);
}

TEST(Layers, ShowWithTheirGroupUntilItIsRemovedFromThePages) {
    LayerFixture fixture;
    EXPECT_EQ(fixture.layer->GetLayerGroup(), nullptr);
    ILayerGroups& groups = *fixture.document->GetLayerGroups();
    // AddLayerGroup returns the index that GetLayerGroup takes. The group starts hidden, so the
    // first picture below must be white where the layer lies.
    ILayerGroup* group = groups.GetLayerGroup(groups.AddLayerGroup(L"Stamps", false));
    fixture.layer->SetLayerGroup(group);
    EXPECT_EQ(fixture.layer->GetLayerGroup(), group);

    // The lower left corner of the page, with its centre at the pixel that both pictures look at.
    fixture.layer->SetRect({0, 140, 40, 160});
    EXPECT_EQ(Picture(fixture.document.Save()).Gray(20, 150), 255);
    group->SetVisible(true);
    EXPECT_EQ(Picture(fixture.document.Save()).Gray(20, 150), 0);

    fixture.layer->SetLayerGroup(nullptr);
    EXPECT_EQ(fixture.layer->GetLayerGroup(), nullptr);
    fixture.layer->SetLayerGroup(group);
    // Removing the group with true takes its layer off the page too: the layer has no group
    // afterwards, and its rectangle is empty.
    groups.RemoveLayerGroup(0, true);
    EXPECT_EQ(fixture.layer->GetLayerGroup(), nullptr);
    ExpectRect(fixture.Rect(), {0, 0, 0, 0});

    LibraryDocument other;
    other.Open(PdfBuilder::OnePage().Build());
    ILayerGroups& foreign = *other->GetLayerGroups();
    ILayerGroup* elsewhere = foreign.GetLayerGroup(foreign.AddLayerGroup(L"Elsewhere", true));
    ILayer& fresh = *fixture.layers->AddLayer();
    // A group of another document is refused, and the layer must be left without a group as
    // before.
    EXPECT_EQ(CodeOf([&] { fresh.SetLayerGroup(elsewhere); }), IExceptionInvalidUse().GetCode());
    EXPECT_EQ(fresh.GetLayerGroup(), nullptr);
}

}  // namespace
