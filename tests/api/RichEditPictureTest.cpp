/*
 * Edits page content through the rich edit interfaces and judges the outcome by what Poppler
 * draws. The tests share one path: render the untouched file, load page 0, make an undo stack
 * active, edit, write the page back with SaveToPageOfDocument, save and render again. Undoing the
 * whole stack must then give the picture of the beginning, byte for byte. The page is written back
 * before each save that follows an edit or an undo, because the edits are made on the loaded page
 * and not on the document.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mvpdf/RichEdit.h>
#include <mvpdf/RichEditPaint.h>
#include <mvpdf/RichEditText.h>

#include <array>
#include <string>

#include "api/ApiFixtures.h"
#include "platform/GdiPlus.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using Testing::LibraryDocument;
using Testing::PdfBuilder;

/// Two pages that share one resource dictionary: red over blue on the first, a green square on the second.
std::string TwoSquaresAndASibling() {
    // The first page paints blue over 30 to 70 and then red over 10 to 50 in both directions, so
    // red hides blue from 30 to 50. The second page takes /G from object 5, the dictionary that
    // the first page refers to as well, so its picture tells whether writing the first page back
    // disturbed its neighbour.
    return PdfBuilder()
        .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources 5 0 R /MediaBox [0 0 200 200] >>")
        .Stream(4, "", "0 0 1 rg 30 30 40 40 re f 1 0 0 rg 10 10 40 40 re f")
        .Object(5, "<< /ExtGState << /G << /ca 1 >> >> >>")
        .Object(6, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R /Resources 5 0 R /MediaBox [0 0 200 200] >>")
        .Stream(7, "", "/G gs 0 1 0 rg 50 50 100 100 re f")
        .Build();
}

/// Poppler's picture of a page at 72 dpi, as a binary PPM.
std::string Picture(const Testing::ScratchFolder& folder, const std::string& file, int page) {
    // For before.pdf and page 1 the name is before.pdf-1. With -singlefile pdftoppm adds just .ppm
    // to it and no page number of its own, so the name read back below is known in advance.
    const std::string name = file + "-" + std::to_string(page);
    folder.Output("pdftoppm -r 72 -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + file +
                  " " + name);
    return folder.Read(name + ".ppm");
}

/// The colour at a point of the page, measured from its lower left corner, as 0xRRGGBB.
uint32_t ColourAt(const std::string& ppm, int x, int y) {
    // The page must come out as 200 by 200 pixels, which a MediaBox of 200 by 200 points does at
    // 72 dpi: one point is one pixel.
    constexpr int kSide = 200;
    // Counting 120000 bytes back from the end finds the first pixel without parsing the header,
    // whose length may vary.
    const size_t pixels = ppm.size() - static_cast<size_t>(kSide) * kSide * 3;  // after the header
    // A PPM stores the top row first while y counts from the bottom. Point (15, 15) is in row 184,
    // so its bytes start at (184 * 200 + 15) * 3 = 110445 past the header.
    const size_t at = pixels + (static_cast<size_t>(kSide - 1 - y) * kSide + x) * 3;
    // Char may be signed: without the cast to uint8_t a byte of 0xFF would become -1 and set all
    // the higher bits of the result.
    return static_cast<uint32_t>(static_cast<uint8_t>(ppm[at])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(ppm[at + 1])) << 8 | static_cast<uint8_t>(ppm[at + 2]);
}

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kWhite = 0xFFFFFF;

TEST(RichEditPicture, ReorderRecolourAndMoveShowInPopplerAndUndoBringsTheFirstPictureBack) {
    const Win::GdiPlusSession gdiplus;
    const Testing::ScratchFolder folder;
    LibraryDocument document;
    document.Open(TwoSquaresAndASibling());
    folder.Write("before.pdf", document.Save());
    const std::string before = Picture(folder, "before.pdf", 1);
    const std::string sibling = Picture(folder, "before.pdf", 2);
    // This point lies in both squares, so it shows the one painted last.
    ASSERT_EQ(ColourAt(before, 40, 40), kRed);

    IRichEditEx& editor = *GetRichEdit();
    auto* page = static_cast<IPageEx*>(editor.LoadPageFromDocument(&*document, 0, 0));
    IUndoStack* stack = editor.CreateUndoStack();
    // The stack has to be active before the first edit, since the undo below can take back only
    // what was recorded on it.
    editor.SetActiveUndoStack(stack);
    IContentObjectCollection& objects = *page->GetObjects();
    ASSERT_EQ(objects.GetCount(), 2u);
    // The collection follows the order of painting: index 0 is the square at the bottom.
    auto* blue = static_cast<IPath*>(objects.GetItem(0));
    auto* red = static_cast<IPath*>(objects.GetItem(1));
    ASSERT_EQ(blue->GetKind(), kContentPath);
    ASSERT_EQ(blue->GetBrush()->GetType(), kBrushSolid);

    objects.Move(0, 1);  // blue now over red
    // Brushes take the alpha in the top byte, here fully opaque, while ColourAt returns a colour
    // without alpha.
    const uint32_t green = 0xFF00FF00;
    static_cast<ISolidBrush*>(blue->GetBrush())->SetColor(&green);
    // The fifth number shifts by 100 to the right, so the red square goes from 10 to 50 over to
    // 110 to 150. Point (15, 15) is outside the blue square too and must turn white.
    const Gdiplus::Matrix away(1, 0, 0, 1, 100, 0);
    red->SetMatrix(&away);
    page->SaveToPageOfDocument(&*document, 0);
    folder.Write("edited.pdf", document.Save());
    const std::string edited = Picture(folder, "edited.pdf", 1);
    EXPECT_EQ(ColourAt(edited, 40, 40), kGreen);  // recoloured, and on top
    EXPECT_EQ(ColourAt(edited, 15, 15), kWhite);  // the red square has left
    EXPECT_EQ(ColourAt(edited, 115, 15), kRed);   // and stands here
    EXPECT_EQ(Picture(folder, "edited.pdf", 2), sibling);

    // Passing the full count takes back all three edits: the order, the colour and the matrix.
    stack->Undo(stack->GetCount());
    page->SaveToPageOfDocument(&*document, 0);
    folder.Write("undone.pdf", document.Save());
    EXPECT_EQ(Picture(folder, "undone.pdf", 1), before);
    EXPECT_EQ(Picture(folder, "undone.pdf", 2), sibling);
    EXPECT_EQ(ColourAt(before, 60, 60), kBlue);

    // GetRichEdit hands out one library object that outlives the test, so the stack is detached
    // from it before the test gives up its reference.
    editor.SetActiveUndoStack(nullptr);
    stack->Release();
    page->DeleteIfUnreferenced();
}

TEST(RichEditPicture, ImagesMoveRecolourAndTakeNewPixelsAndUndoBringsTheFirstPictureBack) {
    const Win::GdiPlusSession gdiplus;
    const Testing::ScratchFolder folder;
    LibraryDocument document;
    // A red picture, and a stencil painted blue over it.
    document.Open(PdfBuilder::OnePage("q 40 0 0 40 10 10 cm /Im Do Q 0 0 1 rg q 40 0 0 40 30 30 cm /St Do Q",
                                      "/XObject << /Im 5 0 R /St 6 0 R >>")
                      .Stream(5,
                              "/Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB"
                              " /Filter /ASCIIHexDecode",
                              "ff0000ff0000ff0000ff0000>")
                      .Stream(6, "/Subtype /Image /Width 1 /Height 1 /ImageMask true /Filter /ASCIIHexDecode", "00>")
                      .Build());
    // The picture covers 10 to 50 and the stencil 30 to 70 in both directions. Point (20, 20)
    // therefore shows the picture alone, and (45, 45), which is in both, the stencil painted after
    // it.
    folder.Write("before.pdf", document.Save());
    const std::string before = Picture(folder, "before.pdf", 1);
    ASSERT_EQ(ColourAt(before, 20, 20), kRed);
    ASSERT_EQ(ColourAt(before, 45, 45), kBlue);

    IRichEditEx& editor = *GetRichEdit();
    auto* page = static_cast<IPageEx*>(editor.LoadPageFromDocument(&*document, 0, 0));
    // Written back unedited, the page looks the same.
    page->SaveToPageOfDocument(&*document, 0);
    folder.Write("unedited.pdf", document.Save());
    EXPECT_EQ(Picture(folder, "unedited.pdf", 1), before);

    // Created after the unedited write, so the stack holds just the edits that follow.
    IUndoStack* stack = editor.CreateUndoStack();
    editor.SetActiveUndoStack(stack);
    IContentObjectCollection& objects = *page->GetObjects();
    ASSERT_EQ(objects.GetCount(), 2u);
    auto* picture = static_cast<IBitmapImage*>(objects.GetItem(0));
    auto* stencil = static_cast<IBitmapImage*>(objects.GetItem(1));
    ASSERT_EQ(picture->GetKind(), kContentBitmapImage);
    // The last two numbers are width and height: the picture now covers 110 to 150 across and 10
    // to 50 up.
    const RectF moved{110, 10, 40, 40};
    picture->SetRect(&moved);
    // An image mask says where to paint and holds no colour, so the stencil is recoloured through
    // its brush and not through its pixels.
    const uint32_t green = 0xFF00FF00;
    static_cast<ISolidBrush*>(stencil->GetBrush())->SetColor(&green);
    auto* bitmap = dynamic_cast<IBitmapEx*>(picture->GetBitmap());
    ASSERT_NE(bitmap, nullptr);
    // Pixels of the host's replace those of the document.
    Gdiplus::Bitmap blue(2, 2, PixelFormat24bppRGB);
    for (INT y = 0; y < 2; ++y)
        for (INT x = 0; x < 2; ++x)
            blue.SetPixel(x, y, Gdiplus::Color(255, 0, 0, 255));
    bitmap->SetGdiplusBitmap(&blue);
    // The two no longer overlap, so no check of the edited picture depends on this order. The undo
    // does: if the move stayed, red would cover the stencil from 30 to 50.
    objects.Move(1, 0);  // the stencil now under where the picture was
    page->SaveToPageOfDocument(&*document, 0);
    folder.Write("edited.pdf", document.Save());
    const std::string edited = Picture(folder, "edited.pdf", 1);
    EXPECT_EQ(ColourAt(edited, 20, 20), kWhite);  // the picture has left
    EXPECT_EQ(ColourAt(edited, 120, 20), kBlue);  // and stands here with its new pixels
    EXPECT_EQ(ColourAt(edited, 45, 45), kGreen);  // the stencil is recoloured

    stack->Undo(stack->GetCount());
    page->SaveToPageOfDocument(&*document, 0);
    folder.Write("undone.pdf", document.Save());
    EXPECT_EQ(Picture(folder, "undone.pdf", 1), before);

    editor.SetActiveUndoStack(nullptr);
    stack->Release();
    page->DeleteIfUnreferenced();
}

TEST(RichEditPicture, RetypedTextShowsInPopplerAndUndoBringsTheFirstPictureBack) {
    const Win::GdiPlusSession gdiplus;
    const Testing::ScratchFolder folder;
    LibraryDocument document;
    document.Open(PdfBuilder::OnePage("BT /F1 40 Tf 20 80 Td (Hello) Tj ET", "/Font << /F1 5 0 R >>")
                      .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
                      .Build());
    folder.Write("before.pdf", document.Save());
    const std::string before = Picture(folder, "before.pdf", 1);

    IRichEditEx& editor = *GetRichEdit();
    auto* page = static_cast<IPageEx*>(editor.LoadPageFromDocument(&*document, 0, 0));
    IUndoStack* stack = editor.CreateUndoStack();
    editor.SetActiveUndoStack(stack);
    ASSERT_EQ(page->GetObjects()->GetCount(), 1u);
    auto* text = static_cast<ITextEx*>(page->GetObjects()->GetItem(0));
    ASSERT_EQ(text->GetKind(), kContentTextBlock);
    // Hello becomes Jello, then Jell once the character at index 4 is deleted, then Jelly.
    text->SetChar(0, L'J');
    text->DeleteText(4, 1);
    ASSERT_TRUE(text->AppendText(L"y", nullptr));
    page->SaveToPageOfDocument(&*document, 0);
    folder.Write("edited.pdf", document.Save());
    // The form feed is what pdftotext puts at the end of a page.
    EXPECT_EQ(folder.Output("pdftotext edited.pdf -"), "Jelly\n\n\f");
    EXPECT_NE(Picture(folder, "edited.pdf", 1), before);

    stack->Undo(stack->GetCount());
    page->SaveToPageOfDocument(&*document, 0);
    folder.Write("undone.pdf", document.Save());
    EXPECT_EQ(folder.Output("pdftotext undone.pdf -"), "Hello\n\n\f");
    // The text alone would not reveal a changed font, size or place, so the picture is compared as
    // well.
    EXPECT_EQ(Picture(folder, "undone.pdf", 1), before);

    editor.SetActiveUndoStack(nullptr);
    stack->Release();
    page->DeleteIfUnreferenced();
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
