#pragma once

#include <mvpdf/engine/DrawableDocument.h>
#include <mvpdf/viewer/Document.h>

#include <memory>
#include <string>

#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"
#include "viewer/ViewerTypes.h"

namespace PDF {
class CPDFDocument;
class CPDFPage;
}  // namespace PDF

namespace PDF::DOM::Actions {
class IPDFEventHandler;
}

namespace MV_PDF_LIB {
struct ISelection;
}

namespace PDFQUORVEL {
struct IContentProvider;
}

namespace PDF::Controls {
struct IInteractiveControl;
}

namespace PDF::DOM::Controls {
class CPDFControl;
}

namespace MV_PDF_LIB::QuickViewer {

class CLayoutManager;

/// Stands between the viewer and the document it shows: page geometry and drawing, the conversion to the
/// page's top-left coordinates, hit tests, the focus (selections, find result, focused annotation) and events.
/// The document is borrowed.
class CDocumentManager final : public PDFQUORVEL::IEnumPicturesCallback,
                               public PDFQUORVEL::IDrawAnnotationCallback,
                               public PDF::IWidgetCover {
public:
    CDocumentManager(IDocument* document, PDF::DOM::Actions::IPDFEventHandler* handler);
    ~CDocumentManager();
    CDocumentManager(const CDocumentManager&) = delete;
    CDocumentManager& operator=(const CDocumentManager&) = delete;

    void SetLayoutManager(CLayoutManager* layout) { m_layout = layout; }
    void SetWindow(HWND window) { m_window = window; }
    void SetSelectionColor(uint32_t argb) { m_selectionColor = argb; }
    void SetPageColor(uint32_t argb) { m_pageColor = argb; }
    uint32_t GetPageColor() const { return m_pageColor; }
    uint32_t GetSelectionColor() const { return m_selectionColor; }
    void SetBusyCursor(HCURSOR cursor) { m_busyCursor = cursor; }

    IDocument* GetDocument() const { return m_document; }
    /// The engine document behind the shown one; null for other documents.
    PDF::CPDFDocument* GetEngineDocument() const { return m_engine; }
    PDF::CPDFPage* GetEnginePage(unsigned page) const;
    PDFQUORVEL::IContentProvider* GetContentProvider() const;

    // Geometry; a page not below the count gives zeros.
    unsigned GetPageCount() const;
    PDF_Rect GetPageBox(unsigned page) const;
    int GetPageRotation(unsigned page) const;
    double GetUserUnit(unsigned page) const;
    PageGeometry GetPageGeometry(unsigned page) const;
    /// The page-space point at the top-left corner of the page as it is displayed.
    PDF_Point GetTopLeftPoint(unsigned page) const;
    /// The page box's upper-left corner in page space, before the page's own turn: (left, top) of a PDF page, and
    /// the origin for documents whose pages run y-down.
    PDF_Point GetBoxTopLeft(unsigned page) const;
    /// From page space to client pixels, for the page's displayed top-left corner at `origin`.
    void BuildPageMatrix(PDF_Point origin, unsigned page, int rotation, Gdiplus::Matrix& matrix, double scale) const;
    /// Between page space and the page's top-left coordinates (points from the crop box's top-left, y down).
    PDF_Point PageToPublic(unsigned page, PDF_Point point) const;
    PDF_Point PublicToPage(unsigned page, PDF_Point point) const;

    // Drawing.
    /// `underControl`: the focused control is drawn over the page afterwards, so that the part of its widget that it
    /// covers is left undrawn.
    void DrawPage(unsigned page, Gdiplus::Graphics& graphics, PDF_Point origin, int rotation, uint32_t annotationMask,
                  uint32_t drawingFlags, double scale, bool underControl = false);
    void ApplyQualitySettings(Gdiplus::Graphics& graphics, uint32_t drawingFlags) const;

    // Hit tests; x and y in page space.
    uint32_t HitTestPage(unsigned page, uint32_t mask, HitRecord* hit, double x, double y);

    // Focus and selection.
    Focus GetFocusKind() const { return m_focus; }
    unsigned GetFocusPage() const { return m_focusPage; }
    bool HasFocus() const { return m_focusPage != kNoPage && m_focus != Focus::None; }
    void ClearFocus();
    /// A picture under `rect` (page space) becomes the selection; true when one was selected.
    bool SelectPicture(unsigned page, const PDF_Rect& rect);
    /// Fills `selection`, or the page's own selection when that is null and `makeFocus` is set, with the outlines
    /// of the characters; with `makeFocus` they become the find result. Answers the selection filled.
    ISelection* SelectTextRange(unsigned page, uint32_t first, uint32_t count, bool makeFocus, ISelection* selection);
    void SetTextSelection(unsigned page, ISelection& characters, int first, int end);
    void GetCharacterQuads(unsigned page, ISelection& selection);
    const std::wstring& GetPageText(unsigned page);
    const std::wstring& GetSelectedText() const { return m_selectedText; }
    int ReplaceText(unsigned page, uint32_t first, uint32_t count, const wchar_t* text);
    void CopyPageSelection(unsigned page, ISelection& selection);
    Gdiplus::Bitmap* GetPictureBitmap();
    void* GetSelectedPicture() const { return m_picture; }

    // The focused annotation and the control over it.
    /// Focuses the annotation on the page: Bl and Fo triggers, a control for a note or a field that can be filled
    /// (`mode` is the note mode), and the field scrolled into view. Null leaves nothing focused.
    void FocusAnnotationOnPage(unsigned page, PDF::DOM::Annotations::CPDFAnnotation* annotation, int mode);
    /// Focuses the field or note at a page-space point; true when an annotation is focused afterwards.
    bool SelectControlAt(unsigned page, PDF_Point point, const RECT* client = nullptr);
    /// Moves the focus to the next visible field, or the previous one; false when there is none.
    bool FocusNextField(bool backward);
    bool GetFocus(unsigned& page, PDF::DOM::Annotations::CPDFAnnotation*& annotation) const;
    PDF::DOM::Annotations::CPDFAnnotation* GetFocusedAnnotation() const { return m_focused; }
    PDF::Controls::IInteractiveControl* GetControl() const { return m_control; }
    /// Tells the focused control where its page is shown.
    void PlaceControl(unsigned page, PDF_Point origin, int rotation, double scale);
    void UpdateFocusedFieldAppearances();
    static PDF::DOM::Controls::CPDFControl* GetFormControl(PDF::DOM::Annotations::CPDFAnnotation* annotation);
    /// Draws the page's open notes, but the focused one, over the page; `matrix` maps the page to the client area.
    void DrawOpenPopups(Gdiplus::Graphics& graphics, const Gdiplus::Matrix& matrix, unsigned page, const RECT& client);
    /// The topmost open note whose window holds the page-space point.
    PDF::DOM::Annotations::CPDFAnnotation* PopupAt(unsigned page, const Gdiplus::Matrix& matrix, PDF_Point point,
                                                   const RECT& client);
    /// Rebuilds the content of every text and choice field, after a reset or an import; buttons keep their looks.
    void RefreshFormControls();
    /// Whether a field was changed through the viewer.
    bool HasChangedFields() const;
    void SetChanged() { m_changed = true; }
    /// Sets the engine document's modified flag, when there is an engine document.
    void SetModified();

    // Annotations under the mouse, which the input manager keeps here.
    PDF::DOM::Annotations::CPDFAnnotation* hovered = nullptr;
    PDF::DOM::Annotations::CPDFAnnotation* previousHovered = nullptr;

    /// Permission tests: what IsPermitted is asked.
    enum class Permission { CopyText = 0, ChangeForms = 1, FillForms = 2, Print = 3 };
    bool IsPermitted(Permission permission) const;

    // Events; false when they could not be fired.
    bool FireDocumentEvent(uint32_t type);
    bool FirePageEvent(unsigned page, uint32_t type);
    bool FireAnnotationEvent(PDF::DOM::Annotations::CPDFAnnotation* annotation, uint32_t type, unsigned page);

    // The engine's callbacks.
    bool OnPicture(void* picture, const PDF_Quad* outline) override;
    bool SkipAnnotation(PDFQUORVEL::IAnnotation* annotation) override;
    void AfterDrawAnnotation(Gdiplus::Graphics* graphics, PDFQUORVEL::IAnnotation* annotation) override;
    bool GetWidgetCover(PDFQUORVEL::IAnnotation* widget, PDF::Rect& cover) override;

private:
    ISelection* GetPageSelection(unsigned page) const;
    void ClearPageSelection(unsigned page);
    void ColourPageSelection(unsigned page);
    /// Closes the focused control and forgets the focused annotation, with the Bl trigger.
    void CloseControl();
    /// The field highlight and frame over a drawn widget.
    void DrawFieldMarks(Gdiplus::Graphics& graphics, PDF::DOM::Annotations::CPDFAnnotation& widget);
    /// The zoom and turn at which the page's annotations are drawn in the view: they place notes that keep their
    /// size or stay upright.
    double AnnotationZoom(unsigned page) const;
    int AnnotationRotation(unsigned page) const;

    IDocument* m_document;
    PDF::CPDFDocument* m_engine = nullptr;
    PDF::DOM::Actions::IPDFEventHandler* m_handler;
    CLayoutManager* m_layout = nullptr;
    HWND m_window = nullptr;

    Focus m_focus = Focus::None;
    unsigned m_focusPage = kNoPage;
    unsigned m_textPage = kNoPage;
    std::wstring m_pageText;
    std::wstring m_selectedText;
    uint32_t m_selectionColor = 0xFF000000;
    uint32_t m_pageColor = 0xFF000000;
    void* m_picture = nullptr;
    PDF_Quad m_pictureQuad{};
    PDF_Rect m_pictureRect{};
    HCURSOR m_busyCursor = nullptr;
    PDF::DOM::Annotations::CPDFAnnotation* m_focused = nullptr;
    PDF::Controls::IInteractiveControl* m_control = nullptr;
    /// While a page is drawn under the focused control.
    bool m_drawingUnderControl = false;
    bool m_changed = false;
};

}  // namespace MV_PDF_LIB::QuickViewer
