/*
 * Gives the viewer page geometry, page drawing and permission answers for a borrowed document,
 * whatever interface generation it implements. The document's version decides which casts are
 * made, and whether a drawable document exists decides between PDF geometry, with y running up,
 * and plain geometry, with y running down. The box, rotation and user unit getters feed
 * BuildPageMatrix, which DrawPage puts on the graphics before it hands the page to the document.
 * The engine pointer found in the constructor stays null for other documents, and the coordinate
 * conversions and permission tests then take a simpler path.
 */
#include "viewer/DocumentManager.h"

#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/ContentProvider.h>
#include <mvpdf/engine/Document.h>
#include <mvpdf/engine/SecurityHandler.h>

#include <cmath>
#include <optional>
#include <utility>

#include "base/ScopeExit.h"
#include "document/Document.h"
#include "dom/actions/Event.h"
#include "dom/annotations/Annotation.h"
#include "pages/Page.h"
#include "viewer/LayoutManager.h"
#include "viewer/controls/InteractiveControl.h"

namespace MV_PDF_LIB::QuickViewer {

// The version is tested before the cast because the interface that leads to the engine exists only
// from kDocumentG2 on. For an older document, or one without an engine, m_engine stays null and no
// event handler is registered.
CDocumentManager::CDocumentManager(IDocument* document, PDF::DOM::Actions::IPDFEventHandler* handler)
    : m_document(document), m_handler(handler) {
    if (m_document && m_document->GetVersion() >= kDocumentG2) {
        PDFQUORVEL::IDocument* engine = static_cast<IDocumentG2*>(m_document)->GetDocument();
        if (engine) m_engine = engine->GetEngineDocument();
    }
    if (m_engine) m_engine->SetEventHandler(handler, ~0u);
}

CDocumentManager::~CDocumentManager() {
    // The handler is borrowed, so the engine has to let go of it before the manager does. Doing
    // this first also means it is already unregistered when the control closes and the focus is
    // cleared below.
    if (m_engine) m_engine->SetEventHandler(nullptr, ~0u);
    if (m_control) {
        // The window is going: the control goes without repainting.
        std::exchange(m_control, nullptr)->Close();
        m_focused = nullptr;
        m_focus = Focus::None;
    }
    // A destructor is noexcept by default, so an exception that left it would end the process.
    try {
        ClearFocus();
    } catch (...) {
        // A selection that cannot be cleared goes with its document.
    }
}

// The page number goes to the engine without a range check here; null is certain only when there
// is no engine.
PDF::CPDFPage* CDocumentManager::GetEnginePage(unsigned page) const {
    return m_engine ? m_engine->GetPageAt(page) : nullptr;
}

PDFQUORVEL::IContentProvider* CDocumentManager::GetContentProvider() const {
    if (!m_document || m_document->GetVersion() < kDocumentG3) return nullptr;
    return static_cast<IDocumentG3*>(m_document)->GetContentProvider();
}

namespace {

// Null means that the document has no PDF-style drawing interface. The geometry methods then fall
// back to a box at the origin, no rotation and a user unit of 1, and BuildPageMatrix takes its
// y-down branch.
PDFQUORVEL::IDrawableDocument* DrawableOf(IDocument* document) {
    if (!document || document->GetVersion() < kDocumentG2) return nullptr;
    return static_cast<IDocumentG2*>(document)->GetDrawableDocument();
}

}  // namespace

unsigned CDocumentManager::GetPageCount() const {
    return m_document ? m_document->GetPageCount() : 0;
}

PDF_Rect CDocumentManager::GetPageBox(unsigned page) const {
    // This also covers a null document, whose page count is 0, so m_document can be used without a
    // test below.
    if (page >= GetPageCount()) return {};
    if (PDFQUORVEL::IDrawableDocument* drawable = DrawableOf(m_document)) return drawable->GetPageBox(page);
    // The fallback box starts at the origin and keeps top above bottom, as a PDF box does: a 600
    // by 800 page gives left 0, top 800, right 600, bottom 0. Width and height then come out
    // positive in GetPageGeometry.
    const PDF_Size size = m_document->GetPageSize(page);
    return {0, size.height, size.width, 0};
}

int CDocumentManager::GetPageRotation(unsigned page) const {
    PDFQUORVEL::IDrawableDocument* drawable = DrawableOf(m_document);
    return drawable && page < GetPageCount() ? drawable->GetPageRotation(page) : 0;
}

double CDocumentManager::GetUserUnit(unsigned page) const {
    PDFQUORVEL::IDrawableDocument* drawable = DrawableOf(m_document);
    return drawable && page < GetPageCount() ? drawable->GetPageUserUnit(page) : 1;
}

// Width and height are in page units, before the user unit and before the page's own rotation;
// callers apply both. An unknown page has no size but keeps a user unit of 1, so that multiplying
// by it stays harmless.
PageGeometry CDocumentManager::GetPageGeometry(unsigned page) const {
    if (page >= GetPageCount()) return {0, 0, 1, 0};
    const PDF_Rect box = GetPageBox(page);
    return {box.right - box.left, box.top - box.bottom, GetUserUnit(page), GetPageRotation(page)};
}

PDF_Point CDocumentManager::GetTopLeftPoint(unsigned page) const {
    if (!DrawableOf(m_document) || page >= GetPageCount()) return {0, 0};
    const PDF_Rect box = GetPageBox(page);
    // The rotation is clockwise, so at 90 degrees the lower-left corner of the box moves to the
    // top left of the displayed page; for a box with left 0 and bottom 0 the answer is (0, 0).
    switch (NormalizeDegrees(GetPageRotation(page))) {
        case 90: return {box.left, box.bottom};
        case 180: return {box.right, box.bottom};
        case 270: return {box.right, box.top};
        default: return {box.left, box.top};
    }
}

PDF_Point CDocumentManager::GetBoxTopLeft(unsigned page) const {
    if (!DrawableOf(m_document) || page >= GetPageCount()) return {0, 0};
    const PDF_Rect box = GetPageBox(page);
    return {box.left, box.top};
}

// GDI+ prepends each step by default, so the last call written is the first applied to a point:
// the box corner goes to zero, the page is shifted, scaled and turned, and lastly moved to the
// origin. Changing the order of the calls changes the result.
void CDocumentManager::BuildPageMatrix(PDF_Point origin, unsigned page, int rotation, Gdiplus::Matrix& matrix,
                                       double scale) const {
    matrix.Reset();
    matrix.Translate(static_cast<Gdiplus::REAL>(origin.x), static_cast<Gdiplus::REAL>(origin.y));
    const PageGeometry geometry = GetPageGeometry(page);
    if (DrawableOf(m_document)) {
        const PDF_Rect box = GetPageBox(page);
        const int turned = NormalizeDegrees(rotation + geometry.rotation);
        const double s = scale * geometry.userUnit;
        matrix.Rotate(static_cast<Gdiplus::REAL>(turned));
        // The negative y factor flips the page from y up to y down.
        matrix.Scale(static_cast<Gdiplus::REAL>(s), static_cast<Gdiplus::REAL>(-s));
        const auto width = static_cast<Gdiplus::REAL>(geometry.width);
        const auto height = static_cast<Gdiplus::REAL>(geometry.height);
        // The turn swings the page out of the positive quadrant, and these shifts bring it back.
        // With a 612 by 792 page at 90 degrees, the lower-left corner is (0, -792) after the box
        // shift, becomes (0, 0) here and so lands on the origin.
        if (turned == 270) matrix.Translate(-width, 0);
        if (turned == 90) matrix.Translate(0, height);
        if (turned == 180) matrix.Translate(-width, height);
        matrix.Translate(static_cast<Gdiplus::REAL>(-box.left), static_cast<Gdiplus::REAL>(-box.top));
        return;
    }
    // Other documents draw their pages with y running downwards from the top-left corner.
    const bool upright = (rotation + 360) % 180 == 0;
    // The page turns about its centre, so the centre is placed by the size as shown. A 600 by 800
    // page turned by 90 degrees at scale 1 has its centre at (400, 300), and its corner (0, 800)
    // lands on the origin.
    const double shownWidth = upright ? geometry.width : geometry.height;
    const double shownHeight = upright ? geometry.height : geometry.width;
    matrix.Translate(static_cast<Gdiplus::REAL>(shownWidth * scale / 2),
                     static_cast<Gdiplus::REAL>(shownHeight * scale / 2));
    matrix.Rotate(static_cast<Gdiplus::REAL>(rotation));
    matrix.Scale(static_cast<Gdiplus::REAL>(scale), static_cast<Gdiplus::REAL>(scale));
    matrix.Translate(static_cast<Gdiplus::REAL>(-geometry.width / 2), static_cast<Gdiplus::REAL>(-geometry.height / 2));
}

// Moves to the box's corner and flips y: with left 10 and top 792, the page point (110, 692)
// becomes (100, 100). PublicToPage is the exact inverse, and both leave points alone when there is
// no engine document.
PDF_Point CDocumentManager::PageToPublic(unsigned page, PDF_Point point) const {
    if (!m_engine) return point;
    const PDF_Rect box = GetPageBox(page);
    return {point.x - box.left, box.top - point.y};
}

PDF_Point CDocumentManager::PublicToPage(unsigned page, PDF_Point point) const {
    if (!m_engine) return point;
    const PDF_Rect box = GetPageBox(page);
    return {point.x + box.left, box.top - point.y};
}

void CDocumentManager::ApplyQualitySettings(Gdiplus::Graphics& graphics, uint32_t drawingFlags) const {
    // Set before the preferences are looked up, so that both modes hold even when no layout is
    // attached yet.
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    ILayoutPreferences* preferences = m_layout ? m_layout->GetPreferences() : nullptr;
    if (!preferences) return;
    switch (preferences->GetInterpolation()) {
        case kInterpolationNearest: graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor); break;
        case kInterpolationDefault: graphics.SetInterpolationMode(Gdiplus::InterpolationModeDefault); break;
        case kInterpolationBicubic: graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic); break;
        default: graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear); break;
    }
    if (drawingFlags & kDrawWithoutContent) return;
    switch (preferences->GetTextRendering()) {
        case kTextOneBitPerPixel:
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintSingleBitPerPixelGridFit);
            break;
        case kTextClearType: graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit); break;
        default: graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias); break;
    }
}

void CDocumentManager::DrawPage(unsigned page, Gdiplus::Graphics& graphics, PDF_Point origin, int rotation,
                                uint32_t annotationMask, uint32_t drawingFlags, double scale, bool underControl) {
    if (!m_document || page >= GetPageCount()) return;
    if (m_busyCursor) SetCursor(m_busyCursor);
    const bool content = (drawingFlags & kDrawWithoutContent) == 0;
    // The engine never sees kDrawFocusedControl, because the control is drawn by this method after
    // the page. The clip to the crop box is added only when popups are not asked for.
    uint32_t flags = drawingFlags & ~kDrawFocusedControl;
    if ((annotationMask & kAnnotationPopup) == 0) flags |= kDrawClipToCropBox;
    if (annotationMask & kMaskSelections) flags |= kDrawSelections;
    if (annotationMask & (kMaskFocusedControl | kAnnotationWidget)) flags |= kDrawSignatureControls;

    const Win::SavedGraphicsState saved(graphics);
    ApplyQualitySettings(graphics, drawingFlags);
    Gdiplus::Matrix matrix;
    BuildPageMatrix(origin, page, rotation, matrix, scale);
    // Prepending makes the page matrix act first, so a transform the caller already set on the
    // graphics still applies to the result.
    graphics.MultiplyTransform(&matrix, Gdiplus::MatrixOrderPrepend);

    if (PDFQUORVEL::IDrawableDocument* drawable = DrawableOf(m_document)) {
        const int turned = NormalizeDegrees(rotation + GetPageRotation(page));
        const double unitScale = scale * GetUserUnit(page);
        ILayoutPreferences* preferences = m_layout ? m_layout->GetPreferences() : nullptr;
        // Widgets come back to this manager for their highlight and frame.
        const bool marks = (annotationMask & kAnnotationWidget) && preferences &&
                           (preferences->GetHighlightFields() || preferences->GetShowFieldFrames()) &&
                           (flags & kDrawForPrint) == 0;
        const bool covered = underControl && m_control && page == m_focusPage && (flags & kDrawForPrint) == 0;
        const PDF::ScopedValue<bool> coverWhileDrawing(m_drawingUnderControl, covered);
        if (annotationMask != 0 || content) {
            // Declared outside the condition so that the cover, when there is one, lasts until the
            // page has been drawn and ends with this block.
            std::optional<PDF::ScopedWidgetCover> cover;
            if (covered) cover.emplace(this, *this);
            // This manager is passed as the callback only when fields need marks or the control
            // covers a widget; otherwise the engine gets null.
            drawable->DrawPage(page, &graphics, turned, unitScale, annotationMask, flags,
                               marks || covered ? this : nullptr);
        }
        // The control comes last so that it lies over the page, and it gets the same matrix, scale
        // and turn so that it lines up with its widget.
        if ((drawingFlags & kDrawFocusedControl) && m_control && m_focused && page == m_focusPage) {
            m_control->SetTransform(matrix, unitScale, turned);
            m_control->Draw(graphics);
        }
    } else if (m_document->GetVersion() >= kDocumentG2) {
        // Rotation and scale are not passed on here; they reach the document through the transform
        // on the graphics. The oldest interface below takes no annotation mask, so it is called
        // only when content is wanted.
        static_cast<IDocumentG2*>(m_document)->DrawPageEx(page, &graphics, annotationMask, flags);
    } else if (content) {
        m_document->DrawPage(page, &graphics);
    }
}

// Without an engine there are no restrictions to read, so having a document is enough. An engine
// document without standard security settings, or opened with full access, allows everything as
// well.
bool CDocumentManager::IsPermitted(Permission permission) const {
    if (!m_engine) return m_document != nullptr;
    PDFQUORVEL::ISecurityHandler* handler = m_engine->GetSecurityHandler();
    PDFQUORVEL::IStandardSecuritySettings* security = handler ? handler->GetSettings() : nullptr;
    if (!security || security->HasFullAccess()) return true;
    switch (permission) {
        case Permission::CopyText: return security->GetPermissions(PDFQUORVEL::kPermitCopy) != 0;
        // Either the right to fill forms is enough, or modify and annotate together. The
        // comparison with the combined mask needs both bits: modify without annotate is refused.
        case Permission::ChangeForms:
            return security->GetPermissions(PDFQUORVEL::kPermitFillForms) != 0 ||
                   security->GetPermissions(PDFQUORVEL::kPermitModify | PDFQUORVEL::kPermitAnnotate) ==
                       (PDFQUORVEL::kPermitModify | PDFQUORVEL::kPermitAnnotate);
        case Permission::FillForms: return security->GetPermissions(PDFQUORVEL::kPermitFillForms) != 0;
        case Permission::Print: return security->GetPermissions(PDFQUORVEL::kPermitPrint) != 0;
    }
    return false;
}

}  // namespace MV_PDF_LIB::QuickViewer
