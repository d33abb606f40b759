/*
 * Loads pages from short content streams into the editor's object tree and checks how images, soft
 * masks, transparency groups and patterns are represented there. Many tests then save the page
 * back into the same document and examine the written operators and resources, so they cover the
 * way in and the way out together. The fixture supplies the loading, the reading back of written
 * content and a GDI+ session for the matrices and bitmaps. A page that was loaded belongs to the
 * test, which disposes of it at the end.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/RichEditPaint.h>
#include <mvpdf/engine/DrawableDocument.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "content/Page.h"
#include "document/Document.h"
#include "objects/Dictionary.h"
#include "pages/Image.h"
#include "pages/Page.h"
#include "platform/GdiPlus.h"
#include "richedit/Bitmap.h"
#include "richedit/DrawingImage.h"
#include "richedit/ImportCache.h"
#include "richedit/Library.h"
#include "richedit/Page.h"
#include "richedit/Path.h"
#include "support/Documents.h"
#include "support/Words.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using Testing::PdfBuilder;

using Testing::Squeezed;

// One pixel of 8 bits takes one byte, so a stream holding the single letter x is complete image
// data.
constexpr std::string_view kImage = "/Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray";

class ImageBuilding : public ::testing::Test {
protected:
    // The caller gets a page it must dispose of with DeleteIfUnreferenced. If loading throws,
    // nobody else knows the page yet, so it is disposed of here before the exception goes on.
    // Without a cache, bitmaps are shared inside this page but not with other loaded pages.
    IPageEx* Load(PDF::CPDFDocument& document, IImportCache* cache = nullptr) {
        auto* page = new CPage();
        try {
            page->LoadFromPage(&document, 0, 0, cache);
        } catch (...) {
            page->DeleteIfUnreferenced();
            throw;
        }
        return page;
    }
    // Turns the page's content as it now stands back into text, so call it after SaveToPage to see
    // what the save produced.
    static std::string Written(PDF::CPDFDocument& document) {
        return Squeezed(PDF::AsText(document.GetPageAt(0)->GetLoadedContent().Write()));
    }

    // GDI+ must be running before a Gdiplus object is made and until the last is gone. As a member
    // of the fixture, the session covers the whole test body.
    Win::GdiPlusSession m_gdiplus;
};

TEST_F(ImageBuilding, ImagesBecomeBitmapImagesThatShareOneBitmapAndAreWrittenBack) {
    // The same image upright, turned, as an inline image and as a stencil painted red.
    const auto document =
        Testing::OpenDocument(PdfBuilder::OnePage("q 20 0 0 10 5 6 cm /Im Do Q q 0 1 -1 0 50 50 cm /Im Do Q "
                                                  "q 8 0 0 8 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID x EI Q "
                                                  "1 0 0 rg q 4 0 0 4 0 0 cm /Mask Do Q",
                                                  "/XObject << /Im 5 0 R /Mask 6 0 R >>")
                                  .Stream(5, kImage, "x")
                                  .Stream(6, "/Subtype /Image /Width 1 /Height 1 /ImageMask true", "x"));
    IPageEx* page = Load(*document);
    IContentObjectCollection& objects = *page->GetObjects();
    ASSERT_EQ(objects.GetCount(), 4u);
    // The static casts below are valid because this loop has settled the kind of all four objects.
    for (uint32_t index = 0; index < 4; ++index)
        ASSERT_EQ(objects.GetItem(index)->GetKind(), kContentBitmapImage) << index;
    auto* upright = static_cast<IBitmapImage*>(objects.GetItem(0));
    auto* turned = static_cast<IBitmapImage*>(objects.GetItem(1));
    auto* inlined = static_cast<IBitmapImage*>(objects.GetItem(2));
    auto* stencil = static_cast<IBitmapImage*>(objects.GetItem(3));
    // Sharing goes by the image object, not by equal pixels: the first two both draw object 5,
    // while the inline image has the same single grey pixel and still gets a bitmap of its own.
    EXPECT_EQ(upright->GetBitmap(), turned->GetBitmap());
    EXPECT_NE(upright->GetBitmap(), inlined->GetBitmap());
    EXPECT_EQ(AsBitmap(upright->GetBitmap())->GetImage(), Testing::LoadAs<PDF::CPDFImage>(*document, 5));
    // An upright image is placed by its rectangle, a turned one by its matrix.
    RectF bounds{};
    upright->GetBounds(&bounds, nullptr);
    // The matrix 20 0 0 10 5 6 stretches the unit square to 20 by 10 and puts its corner at 5, 6.
    EXPECT_EQ((std::array{bounds.x, bounds.y, bounds.width, bounds.height}), (std::array{5.f, 6.f, 20.f, 10.f}));
    Gdiplus::Matrix matrix;
    upright->GetMatrix(&matrix);
    // The rectangle already carries the whole placement. A matrix other than the identity would
    // apply it a second time.
    EXPECT_TRUE(matrix.IsIdentity());
    turned->GetMatrix(&matrix);
    // The quarter turn 0 1 -1 0 cannot be told by an upright rectangle, so it has to stay in the
    // matrix.
    EXPECT_FALSE(matrix.IsIdentity());
    // An ordinary image has its own colours and so no brush. The stencil has a shape alone and
    // needs the fill colour of its page, red, kept beside it.
    EXPECT_EQ(upright->GetBrush(), nullptr);
    ASSERT_NE(stencil->GetBrush(), nullptr);
    EXPECT_EQ(static_cast<ISolidBrush*>(stencil->GetBrush())->GetColor() & 0xFFFFFF, 0xFF0000u);

    // The page tells of each picture with its outline, the corner of its first row first.
    struct Pictures final : PDFQUORVEL::IEnumPicturesCallback {
        bool OnPicture(void* picture, const PDF_Quad* outline) override {
            // The test for the first picture looks at the outlines collected so far, so it has to
            // come before the push below.
            if (outlines.empty()) first = static_cast<IBitmap*>(picture);
            outlines.push_back(*outline);
            return true;
        }
        IBitmap* first = nullptr;
        std::vector<PDF_Quad> outlines;
    } pictures;
    page->EnumPictures(&pictures);
    ASSERT_EQ(pictures.outlines.size(), 4u);
    EXPECT_EQ(pictures.first, upright->GetBitmap());
    // The image covers 5 to 25 across and 6 to 16 up the page. Its first row is at the top, so
    // point 0 is 5, 16 and point 2, the opposite corner, is 25, 6.
    EXPECT_EQ(pictures.outlines[0].points[0].x, 5);
    EXPECT_EQ(pictures.outlines[0].points[0].y, 16);
    EXPECT_EQ(pictures.outlines[0].points[2].x, 25);
    EXPECT_EQ(pictures.outlines[0].points[2].y, 6);
    // The caller owns the bitmap that comes back, hence the unique_ptr.
    const std::unique_ptr<Gdiplus::Bitmap> copy(page->GetPictureBitmap(pictures.first));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWidth(), 1u);

    page->SaveToPage(document.get(), 0);
    const std::string written = Written(*document);
    PDF::CPDFDictionary* xobjects = document->GetPageAt(0)->GetResources(false)->GetDictionary("XObject");
    ASSERT_NE(xobjects, nullptr);
    // One resource for the shared bitmap, one for the inline image, one for the stencil.
    EXPECT_EQ(xobjects->GetCount(), 3u) << written;
    EXPECT_NE(written.find("20 0 0 10 5 6 cm"), std::string::npos) << written;
    EXPECT_NE(written.find("1 0 0 rg"), std::string::npos) << written;
    bool keptImage = false;
    // The names may have changed in the save, so the entries are searched by identity. One of them
    // must still lead to object 5, which shows that an unedited image is referred to again and not
    // encoded anew.
    for (const auto& entry : *xobjects)
        keptImage = keptImage || PDF::CPDFObject::Resolve(entry.value) == Testing::LoadObject(*document, 5);
    EXPECT_TRUE(keptImage);
    page->DeleteIfUnreferenced();
}

// All three loads read the same page of the same document, so the cache alone makes the difference
// between the shared bitmap and the separate one.
TEST_F(ImageBuilding, OneImportCacheSharesBitmapsAcrossPages) {
    const auto document =
        Testing::OpenDocument(PdfBuilder::OnePage("/Im Do", "/XObject << /Im 5 0 R >>").Stream(5, kImage, "x"));
    IImportCache* cache = CRELibrary::Get().CreateImportCache();
    IPageEx* first = Load(*document, cache);
    IPageEx* second = Load(*document, cache);
    IPageEx* alone = Load(*document);
    auto bitmapOf = [](IPageEx* page) {
        return static_cast<IBitmapImage*>(page->GetObjects()->GetItem(0))->GetBitmap();
    };
    EXPECT_EQ(bitmapOf(first), bitmapOf(second));
    EXPECT_NE(bitmapOf(first), bitmapOf(alone));
    // What the pages took outlives the cache.
    cache->Release();
    EXPECT_EQ(AsBitmap(bitmapOf(first))->GetWidth(), 1u);
    for (IPageEx* page : {first, second, alone})
        page->DeleteIfUnreferenced();
}

// The state /M covers the first two rectangles, which end up together in one masked group. The
// third is drawn after /None, the fourth after Q has brought back the state from before the mask,
// so both stand alone: three objects for four rectangles.
TEST_F(ImageBuilding, SoftMasksBecomeMaskedGroupsUntilTheStateEndsThem) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("q /M gs 0 0 10 10 re f 0 0 5 5 re f /None gs 0 0 2 2 re f Q 0 0 1 1 re f",
                            "/ExtGState << /M << /SMask << /S /Luminosity /G 5 0 R /BC [0.5] >> >>"
                            " /None << /SMask /None >> >>")
            .Stream(5, "/Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency >>", "0.5 g 0 0 10 10 re f"));
    IPageEx* page = Load(*document);
    IContentObjectCollection& objects = *page->GetObjects();
    // The kinds are gathered for the failure message, where a bare count would not say which
    // objects came out.
    std::string kinds;
    for (uint32_t index = 0; index < objects.GetCount(); ++index)
        kinds += std::to_string(objects.GetItem(index)->GetKind()) + " ";
    ASSERT_EQ(objects.GetCount(), 3u) << kinds;
    auto* group = dynamic_cast<IGroup*>(objects.GetItem(0));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetMask(), nullptr);
    EXPECT_EQ(group->GetMaskKind(), kMaskLuminosity);
    EXPECT_EQ(group->GetObjects()->GetCount(), 2u);
    // The mask is a drawing of its own, made from the form named by /G, with that form's single
    // rectangle in it.
    EXPECT_EQ(group->GetMask()->GetObjects()->GetCount(), 1u);
    EXPECT_EQ(objects.GetItem(1)->GetKind(), kContentPath);
    EXPECT_EQ(objects.GetItem(2)->GetKind(), kContentPath);

    page->SaveToPage(document.get(), 0);
    const std::string written = Written(*document);
    // The first and the last match being the same means that the operator occurs at most once. The
    // masked group sets its mask and no second state is written to end it.
    EXPECT_EQ(written.find("gs"), written.rfind("gs")) << written;
    const PDF::CPDFDictionary* states =
        document->GetPageAt(0)->GetResourceCategory(PDF::ResourceCategory::ExtGState, false);
    ASSERT_NE(states, nullptr);
    // The page came in with two graphics states, /M and /None, and goes out with one. The checks
    // below then make sure that this one still has the mask's form and its backdrop colour.
    ASSERT_EQ(states->GetCount(), 1u);
    for (const auto& entry : *states) {
        const PDF::CPDFDictionary* mask =
            PDF::DictionaryOf(PDF::CPDFObject::Resolve(entry.value))->GetDictionary("SMask");
        ASSERT_NE(mask, nullptr);
        EXPECT_NE(mask->Get("G"), nullptr);
        EXPECT_NE(mask->Get("BC"), nullptr);
    }
    page->DeleteIfUnreferenced();
}

/// The objects as a tree: "M(...)" a masked group, "C(...)" a clipped one, "P" a path, "I" a drawing image.
std::string TreeOf(IContentObjectCollection& objects) {
    std::string tree;
    for (uint32_t index = 0; index < objects.GetCount(); ++index) {
        IContentObject* object = objects.GetItem(index);
        if (!tree.empty()) tree += " ";
        // Groups are walked recursively, so the string shows the nesting. A group with both a mask
        // and a clip gives both letters, M before C.
        if (auto* group = dynamic_cast<IGroup*>(object)) {
            tree += std::string(group->GetMask() ? "M" : "") + (group->GetClip() ? "C" : "") + "(" +
                    TreeOf(*group->GetObjects()) + ")";
        } else {
            tree += object->GetKind() == kContentPath ? "P" : std::to_string(object->GetKind());
        }
    }
    return tree;
}

TEST_F(ImageBuilding, SoftMasksFollowTheStateWhereverItChangesThem) {
    // A mask ended two states down holds again when they are restored; the clip set inside the masked
    // group still holds for the unmasked objects.
    struct Case {
        std::string_view content;
        std::string_view tree;
    };
    // In the first case /None holds inside the two inner states, so the first rectangle is plain
    // and the one after Q Q is masked again. In the second, the clip belongs to the state inside
    // the mask, and the state inside that ends the mask: the clipped group holds a plain path and
    // then a masked one, a further masked path follows, and the last rectangle is outside the
    // outer q. In the third, the second mask replaces the first until Q, and the groups before and
    // after it are not joined across it.
    const Case cases[] = {
        {"/M gs q q /None gs 0 0 2 2 re f Q Q 0 0 1 1 re f", "P M(P)"},
        {"q /M gs 0 0 10 10 re f q 0 0 8 8 re W n q /None gs 0 0 2 2 re f Q 0 0 3 3 re f Q 0 0 4 4 re f Q "
         "0 0 1 1 re f",
         "M(P) C(P M(P)) M(P) P"},
        {"/M gs 0 0 10 10 re f q /M2 gs 0 0 2 2 re f Q 0 0 1 1 re f", "M(P) M(P) M(P)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const auto document =
            Testing::OpenDocument(PdfBuilder::OnePage(c.content,
                                                      "/ExtGState << /M << /SMask << /S /Alpha /G 5 0 R >> >>"
                                                      " /M2 << /SMask << /S /Luminosity /G 5 0 R >> >>"
                                                      " /None << /SMask /None >> >>")
                                      .Stream(5, "/Subtype /Form /BBox [0 0 10 10]", "0 0 5 5 re f"));
        IPageEx* page = Load(*document);
        EXPECT_EQ(TreeOf(*page->GetObjects()), c.tree);
        page->SaveToPage(document.get(), 0);
        // Each masked group is written as one state that sets its mask.
        const std::string written = Written(*document);
        size_t states = 0;
        // The search goes on one character past each match, so it moves forward and ends.
        for (size_t at = written.find(" gs"); at != std::string::npos; at = written.find(" gs", at + 1))
            ++states;
        // Each M in the expected tree stands for one state in the output. The second case has
        // three, so three gs operators must be written.
        EXPECT_EQ(states, static_cast<size_t>(std::count(c.tree.begin(), c.tree.end(), 'M'))) << written;
        page->DeleteIfUnreferenced();
    }
}

// Where a mask lies depends on the matrix in force when it was set, not on the one in force when
// something is drawn through it. The group therefore has to carry the first move, and its contents
// the rest.
TEST_F(ImageBuilding, SoftMasksSetInsideAStateAreDrawnWhereTheyWereSet) {
    // The mask, set under a move, is placed there; the objects drawn after the mask ends keep their place.
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("1 0 0 1 50 0 cm /M gs q 1 0 0 1 0 20 cm q /None gs 0 0 2 2 re f Q 0 0 3 3 re f Q",
                            "/ExtGState << /M << /SMask << /S /Alpha /G 5 0 R >> >> /None << /SMask /None >> >>")
            .Stream(5, "/Subtype /Form /BBox [0 0 10 10]", "0 0 5 5 re f"));
    IPageEx* page = Load(*document);
    ASSERT_EQ(TreeOf(*page->GetObjects()), "P M(P)");
    // Elements 4 and 5 of a GDI+ matrix are the horizontal and vertical offsets, which is all that
    // these moves set.
    const auto placed = [](IContentObject* object) {
        Gdiplus::Matrix matrix;
        object->GetMatrix(&matrix);
        Gdiplus::REAL values[6] = {};
        matrix.GetElements(values);
        return std::vector<float>(values + 4, values + 6);
    };
    // The first path is outside the masked group and takes both moves at once, 50 across and 20
    // up.
    EXPECT_EQ(placed(page->GetObjects()->GetItem(0)), (std::vector<float>{50, 20}));
    auto* group = dynamic_cast<IGroup*>(page->GetObjects()->GetItem(1));
    // The group has the move made before the mask was set, 50 and 0. The path inside it has the
    // later one, 0 and 20, and the two together give the same 50, 20 as before.
    EXPECT_EQ(placed(group), (std::vector<float>{50, 0}));
    EXPECT_EQ(placed(group->GetObjects()->GetItem(0)), (std::vector<float>{0, 20}));
    page->DeleteIfUnreferenced();
}

// The form as a whole is drawn at 0.6. The first path has no alpha of its own, so its fill and its
// stroke both get 0.6; the second was filled at 0.5, and 0.5 times 0.6 is 0.3.
TEST_F(ImageBuilding, TransparencyGroupsAreDrawnWithTheAlphaWhereTheyAreDrawn) {
    // The group's objects take the alpha of its use, times their own.
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("/A gs /Fm Do", "/ExtGState << /A << /CA 0.6 /ca 0.6 >> >> /XObject << /Fm 5 0 R >>")
            .Stream(5,
                    "/Subtype /Form /BBox [0 0 9 9] /Group << /S /Transparency >>"
                    " /Resources << /ExtGState << /H << /ca 0.5 >> >> >>",
                    "0 0 9 9 re B /H gs 0 0 4 4 re f"));
    IPageEx* page = Load(*document);
    auto* image = dynamic_cast<IDrawingImage*>(page->GetObjects()->GetItem(0));
    ASSERT_NE(image, nullptr);
    IContentObjectCollection& drawn = *image->GetDrawing()->GetObjects();
    ASSERT_EQ(drawn.GetCount(), 2u);
    auto* opaque = static_cast<IPath*>(drawn.GetItem(0));
    EXPECT_DOUBLE_EQ(opaque->GetBrush()->GetOpacity(), 0.6);
    EXPECT_DOUBLE_EQ(opaque->GetPen()->GetBrush()->GetOpacity(), 0.6);
    EXPECT_DOUBLE_EQ(static_cast<IPath*>(drawn.GetItem(1))->GetBrush()->GetOpacity(), 0.3);
    page->DeleteIfUnreferenced();
}

// A tiling pattern of PaintType 2 has shape but no colour, which comes with each use. The editor
// therefore builds a separate drawing per use: the one stream gives a blue dot first and a red one
// second.
TEST_F(ImageBuilding, UncolouredPatternsTakeTheColourOfTheirUse) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("/P cs 0 0 1 /Dots scn 0 0 50 50 re f 1 0 0 /Dots scn 0 0 20 20 re f",
                            "/ColorSpace << /P [/Pattern /DeviceRGB] >> /Pattern << /Dots 5 0 R >>")
            .Stream(5, "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4", "0 0 2 2 re f"));
    IPageEx* page = Load(*document);
    ASSERT_EQ(page->GetObjects()->GetCount(), 2u);
    uint32_t colours[2] = {};
    for (uint32_t index = 0; index < 2; ++index) {
        auto* path = static_cast<IPath*>(page->GetObjects()->GetItem(index));
        auto* brush = dynamic_cast<IPatternBrush*>(path->GetBrush());
        ASSERT_NE(brush, nullptr);
        IContentObjectCollection& cell = *brush->GetDrawing()->GetObjects();
        ASSERT_EQ(cell.GetCount(), 1u);
        auto* dot = static_cast<ISolidBrush*>(static_cast<IPath*>(cell.GetItem(0))->GetBrush());
        // The mask drops the alpha byte, so just the colour is compared.
        colours[index] = dot->GetColor() & 0xFFFFFF;
    }
    EXPECT_EQ(colours[0], 0x0000FFu);
    EXPECT_EQ(colours[1], 0xFF0000u);
    page->SaveToPage(document.get(), 0);
    // One pattern came in, but two go out, since the two uses now differ in colour.
    EXPECT_EQ(document->GetPageAt(0)->GetResourceCategory(PDF::ResourceCategory::Pattern, false)->GetCount(), 2u);
    page->DeleteIfUnreferenced();
}

// Copying an image into another document follows its references, with two exceptions: the layer
// and any page it points to. Following a page would pull in the page tree of the source document.
TEST_F(ImageBuilding, CopiesLeaveOptionalContentAndPagesBehindAndDrawingsTakeLayers) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("/Im Do", "/XObject << /Im 5 0 R >>")
            .Stream(5, std::string(kImage) + " /OC 6 0 R /Extra << /Page 3 0 R /Keep 7 0 R >>", "x")
            .Object(6, "<< /Type /OCG /Name (Layer) >>")
            .Object(7, "<< /Kept true >>"));
    const auto target = Testing::OpenDocument(PdfBuilder::OnePage(""));
    auto* copy = PDF::As<PDF::CPDFImage>(CloneIntoDocument(Testing::LoadObject(*document, 5), *target));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(&copy->GetDocument(), target.get());
    EXPECT_EQ(PDF::CPDFObject::Resolve(copy->GetDictionary().Get("OC")), nullptr);
    const PDF::CPDFDictionary* extra = copy->GetDictionary().GetDictionary("Extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(PDF::CPDFObject::Resolve(extra->Get("Page")), nullptr);
    // An ordinary dictionary behind a reference must come along, so that leaving things out is
    // limited to the two kinds above.
    EXPECT_NE(extra->GetDictionary("Keep"), nullptr);

    // Optional-content groups are known by their type.
    IDrawing* drawing = CRELibrary::Get().CreateDrawing();
    drawing->SetOptionalContent(Testing::LoadObject(*document, 6));
    EXPECT_EQ(drawing->GetOptionalContent(), Testing::LoadObject(*document, 6));
    // Object 7 is a dictionary without the type OCG and is turned down.
    EXPECT_THROW(drawing->SetOptionalContent(Testing::LoadObject(*document, 7)), IExceptionBadHandle);
    drawing->DeleteIfUnreferenced();
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
