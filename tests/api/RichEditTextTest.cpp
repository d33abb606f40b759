/*
 * Edits the text of a page and adds text in other scripts, then reads both back from the saved
 * file with pdftotext. The edits must be written to the document with SaveToPageOfDocument before
 * the page is let go and the file saved.
 */
#include <gtest/gtest.h>
#include <mvpdf/RichEdit.h>
#include <mvpdf/RichEditText.h>

#include <string>

#include "api/ApiFixtures.h"
#include "platform/GdiPlus.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using Testing::LibraryDocument;
using Testing::PdfBuilder;

TEST(RichEditText, AHostsEditsOfPageTextAndNewTextOfAnyScriptReadBackFromTheFile) {
    const Win::GdiPlusSession gdiplus;
    LibraryDocument document;
    document.Open(PdfBuilder::OnePage("BT /F1 12 Tf 20 150 Td (Hello) Tj ET", "/Font << /F1 5 0 R >>")
                      .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
                      .Build());
    IRichEditEx& editor = *GetRichEdit();
    auto* page = static_cast<IPageEx*>(editor.LoadPageFromDocument(&*document, 0, 0));
    IContentObjectCollection& objects = *page->GetObjects();
    ASSERT_EQ(objects.GetCount(), 1u);
    ASSERT_EQ(objects.GetItem(0)->GetKind(), kContentTextBlock);
    auto* hello = static_cast<ITextEx*>(objects.GetItem(0));
    ASSERT_EQ(hello->GetLength(), 5);
    // The page's font shows Latin letters: they keep it.
    ASSERT_TRUE(hello->AppendText(L" you", nullptr));

    auto* added = static_cast<ITextEx*>(editor.CreateContentObject(kContentTextBlock, &objects));
    ITextStyle* style = editor.CreateTextStyleWith(L"Arial", 14, PDF_Color{}, 700, false);
    // Greek and Cyrillic are outside the Latin letters of the page's own font, so the new block
    // brings a style with a font that has them.
    ASSERT_TRUE(added->AppendText(L"Καλημέρα мир", style));
    // The baseline lies at 100, below that of Hello at 150, which is why the new text must come
    // second in the output.
    const Gdiplus::Matrix place(1, 0, 0, 1, 20, 100);
    added->SetTextMatrix(&place);
    page->SaveToPageOfDocument(&*document, 0);
    page->DeleteIfUnreferenced();

    const Testing::ScratchFolder folder;
    folder.Write("text.pdf", document.Save());
    const std::string text = folder.Output("pdftotext -layout text.pdf -");
    EXPECT_NE(text.find("Hello you"), std::string::npos) << text;
    EXPECT_NE(text.find("Καλημέρα мир"), std::string::npos) << text;
    EXPECT_LT(text.find("Hello"), text.find("Καλημέρα")) << text;
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
