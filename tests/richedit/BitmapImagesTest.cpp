/*
 * Builds bitmap images through the library, writes them into the content of an empty page and
 * compares the operators, opacity and XObjects that come out. An image goes through
 * EmptyPage::Write, which writes it and then lets it go, and the free function Write gathers the
 * result in a WrittenPage. Tests that put two images on one page use EmptyPage directly. One test
 * draws on a bitmap instead, and the last inserts whole pages whose drawings contain themselves.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/RichEditPaint.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "content/Page.h"
#include "objects/Dictionary.h"
#include "pages/Image.h"
#include "pages/Page.h"
#include "platform/GdiPlus.h"
#include "richedit/Bitmap.h"
#include "richedit/Library.h"
#include "support/Documents.h"
#include "support/Words.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using Testing::Squeezed;

IRichEditEx& Library() {
    return CRELibrary::Get();
}

/// A bitmap of black pixels at the given resolution.
IBitmapEx* BlackBitmap(INT width, INT height, float dpi) {
    Gdiplus::Bitmap pixels(width, height, PixelFormat32bppARGB);
    {
        // The graphics object ends with this block, so it has let go of the pixels before they are
        // handed on.
        Gdiplus::Graphics graphics(&pixels);
        graphics.Clear(Gdiplus::Color(255, 0, 0, 0));
    }
    // The resolution decides the size of an image that is given no rectangle, so it is set before
    // the pixels are handed over.
    pixels.SetResolution(dpi, dpi);
    auto* bitmap = static_cast<IBitmapEx*>(Library().CreateBitmap());
    bitmap->SetGdiplusBitmap(&pixels);
    return bitmap;
}

IBitmapImage* NewImage() {
    return static_cast<IBitmapImage*>(Library().CreateContentObjectOfKind(kContentBitmapImage));
}

/// Writes one object into an empty page; the content, and the fill opacity of the page's one ExtGState
/// (-1 without one).
struct WrittenPage {
    // Squeezed text of the content, so expected strings such as "/I1 Do" hold no line breaks.
    std::string content;
    double fillOpacity = -1;
    // Entries in the page's XObject dictionary; stays 0 when the page has no resources or no such
    // dictionary.
    size_t images = 0;
};

/// An empty page of a new document, and a writer into its content.
struct EmptyPage {
    // Returns its argument so that a reference member can be bound to content that is already
    // empty.
    static PDF::Content::Page& Cleared(PDF::Content::Page& content) {
        content.Clear();
        return content;
    }

    // Gives the object up: unless something else holds a reference, the pointer is dead after this
    // call.
    void Write(IContentObject* object) {
        AsContentTools(object)->WriteContent(writer, state);
        object->DeleteIfUnreferenced();
    }
    std::string Text() { return Squeezed(PDF::AsText(content.Write())); }

    // The members are initialised in this order and each needs the ones before it: the page comes
    // from the document, the content from the page, the writer from both. Reordering them would
    // read references that are not bound yet.
    std::unique_ptr<PDF::CPDFDocument> document = Testing::OpenDocument(Testing::PdfBuilder::OnePage(""));
    PDF::CPDFPage& page = *document->GetPageAt(0);
    PDF::Content::Page& content = Cleared(page.GetLoadedContent());
    Writer writer{content.GetContentStream(), page};
    WriterState state;
};

// Each call has a document of its own, so the first image is named I1 whatever was written before.
WrittenPage Write(IContentObject* object) {
    EmptyPage target;
    target.Write(object);
    WrittenPage written{target.Text()};
    // A page without resources is a valid result and leaves the defaults, -1 and 0, in place.
    if (PDF::CPDFDictionary* resources = target.page.GetResources(false)) {
        // The loop overwrites the value, so it is exact for one state only; a state without "ca"
        // gives -1 as well.
        if (PDF::CPDFDictionary* states = resources->GetDictionary("ExtGState"))
            for (const auto& [name, value] : *states)
                written.fillOpacity = states->GetDictionary(name)->GetNumberOr("ca", -1);
        if (PDF::CPDFDictionary* images = resources->GetDictionary("XObject")) written.images = images->GetCount();
    }
    return written;
}

class BitmapImages : public ::testing::Test {
protected:
    // GDI+ has to be running while its objects live; as a fixture member the session starts before
    // the test body and ends after the body's bitmaps are gone.
    Win::GdiPlusSession m_gdiplus;
};

TEST_F(BitmapImages, ResolutionGivesTheRectangleThatIsWrittenAsThePlacement) {
    IBitmapImage* unit = NewImage();
    unit->SetBitmap(BlackBitmap(1, 1, 72));
    EXPECT_EQ(Write(unit).content, "/I1 Do");  // the unit square at the origin needs no "cm"

    IBitmapImage* image = NewImage();
    // 144 pixels at 144 dpi are one inch, 72 points; 72 pixels are half an inch, 36 points.
    image->SetBitmap(BlackBitmap(144, 72, 144));
    RectF bounds{};
    image->GetBounds(&bounds, nullptr);
    EXPECT_EQ(bounds.width, 72);
    EXPECT_EQ(bounds.height, 36);
    EXPECT_EQ(Write(image).content, "q 72 0 0 36 0 0 cm/I1 Do Q");
}

TEST_F(BitmapImages, StencilIsWrittenWithTheOpacityItIsDrawnWith) {
    struct Case {
        double brushOpacity;
        double imageOpacity;
        double written;  // -1: no ExtGState
    };
    // The written value is the product of both opacities: 0.5 x 0.5 gives 0.25. A product of 1
    // needs no graphics state, so the result stays at -1.
    for (const Case c : {Case{1, 1, -1}, Case{0.5, 1, 0.5}, Case{1, 0.5, 0.5}, Case{0.5, 0.5, 0.25}}) {
        IBitmapImage* stencil = NewImage();
        stencil->SetBitmap(BlackBitmap(1, 1, 72));
        IBrush* brush = Library().CreateSolidBrush(PDF_Color{kColorRGB, 0x0000FF});
        brush->SetOpacity(c.brushOpacity);
        stencil->SetBrush(brush);
        stencil->SetOpacity(c.imageOpacity);
        EXPECT_DOUBLE_EQ(Write(stencil).fillOpacity, c.written) << c.brushOpacity << " " << c.imageOpacity;
    }
}

TEST_F(BitmapImages, PixelsThatABrushPaintsAreWrittenAsAStencil) {
    // Black, white, black: the brush paints the black pixels, where a stencil's samples are 0.
    Gdiplus::Bitmap pixels(3, 1, PixelFormat32bppARGB);
    pixels.SetPixel(0, 0, Gdiplus::Color(255, 0, 0, 0));
    pixels.SetPixel(1, 0, Gdiplus::Color(255, 255, 255, 255));
    pixels.SetPixel(2, 0, Gdiplus::Color(255, 0, 0, 0));
    pixels.SetResolution(72, 72);
    auto* bitmap = static_cast<IBitmapEx*>(Library().CreateBitmap());
    bitmap->SetGdiplusBitmap(&pixels);

    // Both images go to one page, which shows that the colour of the first does not reach the
    // second.
    EmptyPage target;
    IBitmapImage* painted = NewImage();
    painted->SetBitmap(bitmap);
    painted->SetBrush(Library().CreateSolidBrush(PDF_Color{kColorRGB, 0x0000FF}));
    IBitmapImage* plain = NewImage();
    plain->SetBitmap(bitmap);
    for (IBitmapImage* image : {painted, plain})
        target.Write(image);
    // Three pixels at 72 dpi give a placement of 3 x 1. The fill colour stands between q and Q, so
    // it ends with its image.
    EXPECT_EQ(target.Text(), "q 3 0 0 1 0 0 cm 1 0 0 rg/I1 Do Q q 3 0 0 1 0 0 cm/I2 Do Q");
    PDF::CPDFDictionary* images = target.page.GetResources(false)->GetDictionary("XObject");
    auto* stencil = PDF::As<PDF::CPDFImage>(images->Get("I1"));
    ASSERT_NE(stencil, nullptr);
    EXPECT_TRUE(stencil->IsImageMask());
    EXPECT_EQ(stencil->GetWidth(), 3);
    const PDF::ByteSpan samples = stencil->GetStoredData();
    // Three samples of one bit each fit into one byte.
    ASSERT_EQ(samples.size(), 1u);
    // Binary 0100 0000: black 0, white 1, black 0, then five bits of padding.
    EXPECT_EQ(samples[0], 0x40);
    // The same bitmap without a brush becomes an ordinary picture, so the brush alone makes the
    // difference.
    auto* picture = PDF::As<PDF::CPDFImage>(images->Get("I2"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->IsImageMask());
}

TEST_F(BitmapImages, SolidBrushPaintsTheBlackPixelsWithItsColourUnderBothOpacities) {
    Gdiplus::Bitmap pixels(2, 1, PixelFormat32bppARGB);
    pixels.SetPixel(0, 0, Gdiplus::Color(255, 0, 0, 0));
    pixels.SetPixel(1, 0, Gdiplus::Color(255, 255, 255, 255));
    auto* bitmap = static_cast<IBitmapEx*>(Library().CreateBitmap());
    bitmap->SetGdiplusBitmap(&pixels);
    IBitmapImage* stencil = NewImage();
    stencil->SetBitmap(bitmap);
    // An explicit rectangle takes the place of the size by resolution: each of the two pixels
    // covers 10 x 10 units.
    const RectF rect{0, 0, 20, 10};
    stencil->SetRect(&rect);
    IBrush* brush = Library().CreateSolidBrush(PDF_Color{kColorRGB, 0x0000FF});
    brush->SetOpacity(0.5);
    stencil->SetBrush(brush);
    stencil->SetOpacity(0.5);

    Gdiplus::Bitmap screen(20, 10, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&screen);
        // Maps y to 10 - y, because page coordinates grow upwards and bitmap rows grow downwards.
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, 10);
        graphics.SetTransform(&flip);
        stencil->Draw(&graphics);
    }
    Gdiplus::Color black;
    Gdiplus::Color white;
    // Both points lie in the middle of a 10 x 10 square, away from edges that smoothing could
    // blend.
    screen.GetPixel(5, 5, &black);
    screen.GetPixel(15, 5, &white);
    EXPECT_NEAR(black.GetAlpha(), 63, 2);  // 0.5 x 0.5 x 255, truncated
    EXPECT_GT(black.GetRed(), 200);
    EXPECT_LT(black.GetBlue(), 50);
    // The screen started transparent, so alpha 0 means that the brush left the white pixel out.
    EXPECT_EQ(white.GetAlpha(), 0);

    // A scanned page's worth of runs is painted at once, not run by run.
    Gdiplus::Bitmap page(1000, 1000, PixelFormat32bppARGB);
    // A chessboard: even rows are black at even columns, odd rows at odd ones. No two black pixels
    // touch within a row, which gives 500 runs a row and 500,000 in all.
    for (INT y = 0; y < 1000; ++y)
        for (INT x = 0; x < 1000; x += 2)
            page.SetPixel(x + y % 2, y, Gdiplus::Color(255, 0, 0, 0));
    auto* scan = static_cast<IBitmapEx*>(Library().CreateBitmap());
    scan->SetGdiplusBitmap(&page);
    stencil->SetBitmap(scan);
    Gdiplus::Graphics graphics(&screen);
    // No pixel is compared here; drawing only has to end in reasonable time.
    stencil->Draw(&graphics);
    stencil->DeleteIfUnreferenced();
}

TEST_F(BitmapImages, BitmapWithoutPixelsWritesNoImage) {
    IBitmapImage* image = NewImage();
    image->SetBitmap(Library().CreateBitmap());
    const WrittenPage written = Write(image);
    // Not even an empty "q Q" or a placement is left behind.
    EXPECT_EQ(written.content, "");
    EXPECT_EQ(written.images, 0u);
}

TEST_F(BitmapImages, DrawingsThatHoldThemselvesAreWrittenUntilTheyWouldRepeat) {
    // A drawing that shows itself through a drawing image, a soft mask or a pattern cell.
    const std::function<void(IDrawing&, IContentObjectCollection&)> cycles[] = {
        [](IDrawing& drawing, IContentObjectCollection& page) {
            // The drawing image lies among the drawing's own objects and shows that drawing, which
            // closes the cycle; the second one, on the page, is the way into it.
            auto* inner =
                static_cast<IDrawingImage*>(Library().CreateContentObject(kContentDrawingImage, drawing.GetObjects()));
            inner->SetDrawing(&drawing);
            static_cast<IDrawingImage*>(Library().CreateContentObject(kContentDrawingImage, &page))
                ->SetDrawing(&drawing);
        },
        [](IDrawing& drawing, IContentObjectCollection& page) {
            // Here the path inside the drawing is masked by the drawing that holds it.
            Library().CreateContentObject(kContentPath, drawing.GetObjects())->SetMask(&drawing);
            Library().CreateContentObject(kContentPath, &page)->SetMask(&drawing);
        },
        [](IDrawing& drawing, IContentObjectCollection& page) {
            auto* brush = static_cast<IPatternBrush*>(Library().CreateBrush(kBrushPattern));
            brush->SetDrawing(&drawing);
            Gdiplus::GraphicsPath square;
            square.AddRectangle(Gdiplus::RectF(0, 0, 5, 5));
            // One brush fills a path inside its own cell and a path on the page.
            for (IContentObjectCollection* objects : {drawing.GetObjects(), &page}) {
                auto* path = static_cast<IPath*>(Library().CreateContentObject(kContentPath, objects));
                path->SetPath(&square);
                path->SetBrush(brush);
            }
        },
    };
    for (size_t cycle = 0; cycle < std::size(cycles); ++cycle) {
        const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage(""));
        auto* page = static_cast<IPageEx*>(Library().CreatePage(100, 100));
        IDrawing* drawing = Library().CreateDrawing();
        const RectF box{0, 0, 10, 10};
        drawing->SetBounds(&box);
        cycles[cycle](*drawing, *page->GetObjects());
        // The document already has one page, so index 1 appends and the count becomes 2.
        page->InsertAsPage(document.get(), 1);
        page->DeleteIfUnreferenced();
        ASSERT_EQ(document->GetPageCount(), size_t{2}) << cycle;
        const std::string written = Squeezed(PDF::AsText(document->GetPageAt(1)->GetLoadedContent().Write()));
        // Indexed like the cycles: a drawing image shows as "Do", a soft mask as "gs", a pattern
        // as "scn".
        constexpr std::string_view kShown[] = {"Do", "gs", "scn"};
        // Looks only for the operator: the outermost use was written, and the writing came to an
        // end.
        EXPECT_NE(written.find(kShown[cycle]), std::string::npos) << cycle << ": " << written;
    }
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
