// The code of docs/guides/editor.md.
#include <windows.h>

#include <gdiplus.h>
#include <mvpdf/Document.h>
#include <mvpdf/Pages.h>
#include <mvpdf/RichEdit.h>

using namespace MV_PDF_LIB::RichEdit;

void RemoveImages(MV_PDF_LIB::IDocument& document, uint32_t index) {
    // [images]
    // The page's content as objects: paths, text blocks, images, groups. Here its images are taken out, and the
    // page is written back; the editor refuses a page that it cannot write back whole.
    IRichEditEx& editor = *GetRichEdit();
    auto* page = static_cast<IPageEx*>(editor.LoadPageFromDocument(&document, index, 0));
    IContentObjectCollection& objects = *page->GetObjects();
    for (uint32_t i = objects.GetCount(); i-- > 0;) {
        if (objects.GetItem(i)->GetKind() == kContentBitmapImage) objects.Remove(i);
    }
    page->SaveToPageOfDocument(&document, index);
    page->DeleteIfUnreferenced();
    // [/images]
}

void AddRectangle(MV_PDF_LIB::IDocument& document) {
    // [new]
    // A new page with one red rectangle, in the page's own space, appended to the document.
    IRichEditEx& editor = *GetRichEdit();
    auto* page = static_cast<IPageEx*>(editor.CreatePage(612, 792));
    auto* path = static_cast<IPath*>(editor.CreateContentObject(kContentPath, page->GetObjects()));
    Gdiplus::GraphicsPath outline;
    outline.AddRectangle(Gdiplus::RectF(72, 72, 200, 100));
    path->SetPath(&outline);
    path->SetBrush(editor.CreateSolidBrush({MV_PDF_LIB::kColorRGB, 0x0000FF}));
    page->InsertAsPageOfDocument(&document, document.GetPages()->GetCount());
    page->DeleteIfUnreferenced();
    // [/new]
}
