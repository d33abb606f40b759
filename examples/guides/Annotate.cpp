// The code of docs/guides/annotate.md.
#include <windows.h>

#include <mvpdf/Annotations.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/Page.h>

using namespace MV_PDF_LIB;

void MarkUp(IPage& page) {
    // [markup]
    // Each list adds an annotation of its type and hands out its index; rectangles are in points from the top-left
    // corner of the page's visible box.
    IHighlight& highlight = *page.GetHighlights()->Get(page.GetHighlights()->Add());
    page.GetTextQuads(highlight.GetQuadPoints(), 0, -1, 1);
    highlight.SetColor({kColorRGB, 0x00FFFF});
    highlight.UpdateAppearance(false);

    IComment& note = *page.GetComments()->Get(page.GetComments()->Add());
    note.SetRect({420, 80, 444, 104});
    note.SetContents(L"Checked against the delivery note.");
    note.SetPopupRect({450, 80, 590, 180});

    IStamp& stamp = *page.GetStamps()->Get(page.GetStamps()->Add());
    stamp.SetRect({330, 640, 530, 700});
    stamp.SetIconName(L"APPROVED");
    // [/markup]
}

void ListAnnotations(IPage& page) {
    // [list]
    // Every annotation of the page, in the order of the file, whatever its type: here the notes are removed.
    IAnnotations& all = *page.GetAnnotations();
    for (int32_t index = all.GetCount() - 1; index >= 0; --index) {
        // Popups have no object of their own; they belong to the annotation that they open.
        if (all.GetAnnotationType(index) == kAnnotationText) all.Remove(index);
    }
    // [/list]
}
