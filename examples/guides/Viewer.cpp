// The code of docs/guides/viewer.md.
#include <windows.h>

#include <mvpdf/Document.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/viewer/Find.h>
#include <mvpdf/viewer/Preferences.h>
#include <mvpdf/viewer/Tools.h>
#include <mvpdf/viewer/Window.h>

using namespace MV_PDF_LIB::QuickViewer;

// [embed]
/// Shows the document in a viewer that fills the parent's client area, ready for forms to be filled in place and
/// notes to be opened. The viewer borrows the document; the host destroys the viewer before the document.
IWindowManager* ShowDocument(HWND parent, MV_PDF_LIB::IDocument& document) {
    RECT area{};
    GetClientRect(parent, &area);
    IWindowManager* viewer = CreateWindowManager(parent, &area, 1, kScrollBarsWhenNeeded | kFlatBorder, nullptr);
    if (!viewer) return nullptr;
    ILayoutManager& layout = *viewer->GetLayoutManager();
    ILayoutPreferences& preferences = *layout.GetPreferences();
    preferences.SetResolution(96);
    preferences.SetFormFilling(true);
    preferences.SetHighlightFields(true);
    preferences.SetHitTestMask(MV_PDF_LIB::kAllAnnotations);
    layout.PreferencesChanged();
    layout.SetToolMode(kToolSelectText);
    layout.SetPublicDocument(&document);
    layout.SetZoomMode(kZoomFitWidth);
    return viewer;
}
// [/embed]

void FindNext(IWindowManager& viewer, const wchar_t* text) {
    // [find]
    // Searches from the current page on and shows the match as the selection, scrolled into view.
    IFindManager& find = *viewer.GetLayoutManager()->GetFindManager();
    if (find.GetText() == nullptr || wcscmp(find.GetText(), text) != 0) find.SetText(text);
    if (!find.Find(true, nullptr)) MessageBeep(MB_ICONINFORMATION);
    // [/find]
}

void OnParentResized(IWindowManager& viewer, int width, int height) {
    // [resize]
    // The viewer is a child window: the host moves and sizes it with its parent, and destroys it at the end.
    viewer.Resize(width, height);
    // [/resize]
}
