/*
 * Draws an editor page over a source PDF and samples pixels to see which annotations its picture
 * holds and how strongly it shows. The fixture loads the page without annotation types and inserts
 * it into the document; tests then load a picture, set its opacity and draw again. Page, square
 * and text annotation are plain green, red and blue, so one pixel inside each area tells what was
 * painted there.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>

#include <cstdlib>

#include "document/Document.h"
#include "platform/GdiPlus.h"
#include "richedit/EditorDocument.h"
#include "richedit/Library.h"
#include "support/Documents.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using Testing::PdfBuilder;

// Each annotation type is one bit, so types combine with a bitwise or.
constexpr uint32_t kText = 0x2;
constexpr uint32_t kSquare = 0x800;
constexpr int kSide = 200;

/// A green page with a red square annotation at its lower left and a blue text annotation at its upper right,
/// each painted by its appearance.
std::string AnnotatedPage() {
    // Each appearance box is 60 by 60, the size of its /Rect, so the forms are placed unscaled.
    // The centres, (50, 50) and (150, 150), are where the tests sample.
    return PdfBuilder::OnePage("0 1 0 rg 0 0 200 200 re f", "", "/Annots [5 0 R 6 0 R]")
        .Object(5, "<< /Type /Annot /Subtype /Square /Rect [20 20 80 80] /F 4 /AP << /N 7 0 R >> >>")
        .Object(6, "<< /Type /Annot /Subtype /Text /Rect [120 120 180 180] /F 4 /AP << /N 8 0 R >> >>")
        .Stream(7, "/Type /XObject /Subtype /Form /BBox [0 0 60 60]", "1 0 0 rg 0 0 60 60 re f")
        .Stream(8, "/Type /XObject /Subtype /Form /BBox [0 0 60 60]", "0 0 1 rg 0 0 60 60 re f")
        .Build();
}

class AnnotationPicture : public ::testing::Test {
protected:
    void SetUp() override {
        m_source = Testing::OpenDocument(AnnotatedPage());
        m_page = CRELibrary::Get().LoadPage(m_source.get(), 0, 0);
        m_document.InsertPage(0, m_page);
    }
    IPageEx& Page() { return *static_cast<IPageEx*>(m_page); }

    /// The colour at a point of the page in PDF space, as the editor document draws it upright.
    Gdiplus::Color At(Gdiplus::Bitmap& bitmap, int x, int y) {
        Gdiplus::Color colour;
        // Bitmap rows count down from the top while PDF's y counts up: y = 50 is row 200 - 1 - 50
        // = 149.
        bitmap.GetPixel(x, kSide - 1 - y, &colour);
        return colour;
    }
    // Each call draws page 0 onto a fresh bitmap, so a test that wants another page looked at must
    // bring it to index 0.
    std::unique_ptr<Gdiplus::Bitmap> Drawn() {
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(kSide, kSide, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(bitmap.get());
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        m_document.DrawPageEx(0, &graphics, 0, 0);
        return bitmap;
    }

    // Declared first, so GDI+ starts before the document exists and shuts down after it is
    // destroyed.
    Win::GdiPlusSession m_gdiplus;
    std::unique_ptr<PDF::CPDFDocument> m_source;
    CDocument m_document;
    IPage* m_page = nullptr;
};

// The tolerance absorbs rounding in blending; alpha is not compared.
bool IsNear(const Gdiplus::Color& colour, int red, int green, int blue) {
    constexpr int kTolerance = 8;
    return std::abs(colour.GetR() - red) <= kTolerance && std::abs(colour.GetG() - green) <= kTolerance &&
           std::abs(colour.GetB() - blue) <= kTolerance;
}

TEST_F(AnnotationPicture, OnlyTheAnnotationsOfTheGivenTypesAreDrawnOverTheObjects) {
    struct Case {
        uint32_t types;
        bool square;
        bool text;
    };
    const Case cases[] = {{kSquare, true, false}, {kText, false, true}, {kSquare | kText, true, true}};
    for (const Case& c : cases) {
        // The same page is loaded again for each case, so a load has to replace the earlier
        // picture: the square of the first case must be gone in the second.
        Page().LoadAnnotationPicture(m_source.get(), 0, c.types);
        Page().SetPictureOpacity(1);
        const auto bitmap = Drawn();
        EXPECT_TRUE(c.square ? IsNear(At(*bitmap, 50, 50), 255, 0, 0) : IsNear(At(*bitmap, 50, 50), 0, 255, 0))
            << c.types;
        EXPECT_TRUE(c.text ? IsNear(At(*bitmap, 150, 150), 0, 0, 255) : IsNear(At(*bitmap, 150, 150), 0, 255, 0))
            << c.types;
        // Outside the annotations the page's own objects show.
        EXPECT_TRUE(IsNear(At(*bitmap, 100, 10), 0, 255, 0)) << c.types;
    }
}

TEST_F(AnnotationPicture, TheOpacityFadesThePictureAndZeroLeavesItOut) {
    Page().LoadAnnotationPicture(m_source.get(), 0, kSquare);
    // A new page draws no picture until it is given an opacity.
    EXPECT_TRUE(IsNear(At(*Drawn(), 50, 50), 0, 255, 0));
    Page().SetPictureOpacity(0.5);
    // Half red over green leaves 255 * 0.5 = 127.5 in both channels.
    EXPECT_TRUE(IsNear(At(*Drawn(), 50, 50), 128, 128, 0));

    // A clone keeps a picture of its own.
    IBaseObject* clone = m_page->Clone();
    m_document.InsertPage(1, static_cast<IPage*>(static_cast<IPageEx*>(clone)));
    // Removing the first page moves the clone to index 0, so the drawing below is the clone's and
    // has to carry both picture and opacity.
    m_document.RemovePage(0);
    EXPECT_TRUE(IsNear(At(*Drawn(), 50, 50), 128, 128, 0));
}

TEST_F(AnnotationPicture, TypesZeroLeaveNoPicture) {
    Page().LoadAnnotationPicture(m_source.get(), 0, kSquare | kText);
    Page().SetPictureOpacity(1);
    // The flag is cleared first, so that only the load with no types can have set it again.
    dynamic_cast<IBaseObjectEx*>(m_page)->SetModified(false);
    Page().LoadAnnotationPicture(m_source.get(), 0, 0);
    EXPECT_TRUE(m_page->IsModified());
    EXPECT_TRUE(IsNear(At(*Drawn(), 50, 50), 0, 255, 0));

    // Loaded with types, the page records them at once.
    IPage* loaded = CRELibrary::Get().LoadPage(m_source.get(), 0, kSquare);
    loaded->SetPictureOpacity(1);
    // Inserting at 0 pushes the fixture's page back to index 1.
    m_document.InsertPage(0, loaded);
    EXPECT_TRUE(IsNear(At(*Drawn(), 50, 50), 255, 0, 0));

    EXPECT_THROW(Page().LoadAnnotationPicture(nullptr, 0, kSquare), IExceptionBadHandle);
    // The source has a single page, so index 1 is the first one out of range.
    EXPECT_THROW(Page().LoadAnnotationPicture(m_source.get(), 1, kSquare), IExceptionOutOfRange);
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
