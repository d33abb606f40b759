// The document manager's focused annotation and its interactive control, the walk from field to field, and the
// field highlight.

#include <algorithm>

#include "document/Document.h"
#include "document/forms/FormInterface.h"
#include "dom/annotations/Annotation.h"
#include "dom/annotations/Popup.h"
#include "dom/controls/Controls.h"
#include "pages/Page.h"
#include "viewer/DocumentManager.h"
#include "viewer/LayoutManager.h"
#include "viewer/controls/FormControls.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

using PDF::DOM::Annotations::CPDFAnnotation;
using PDF::DOM::Controls::ControlKind;

constexpr double kFocusMargin = 5;
constexpr uint32_t kFieldHighlight = 0x7FA0B4FF;
constexpr uint32_t kFrameColor = 0xFF003366;
constexpr uint32_t kFrameText = 0xFFFFFFFF;
constexpr float kFrameFontSize = 5;
constexpr double kSmallestNamedField = 4;
constexpr uint32_t kReadOnly = 0x1;
/// The annotation flags ReadOnly and Locked.
constexpr uint32_t kLockedNote = 0x40 | 0x80;

bool IsWidget(const CPDFAnnotation* annotation) {
    return annotation && annotation->GetTypeCode() == kAnnotationWidget;
}

bool IsReadOnly(const PDF::DOM::Controls::CPDFControl& control) {
    return (control.GetFieldFlags() & kReadOnly) != 0;
}

/// A signature field that holds a signature; a value prepared for signing, or one that holds none, is not one.
bool IsSigned(const PDF::DOM::Controls::CPDFControl& control) {
    const auto* signature = dynamic_cast<const PDF::DOM::Controls::CPDFSignature*>(&control);
    return signature && signature->GetStatus() != PDF::DOM::Controls::SignatureStatus::Unsigned;
}

}  // namespace

PDF::DOM::Controls::CPDFControl* CDocumentManager::GetFormControl(CPDFAnnotation* annotation) {
    return IsWidget(annotation) ? PDF::DOM::Controls::ControlOf(*annotation) : nullptr;
}

void CDocumentManager::CloseControl() {
    CPDFAnnotation* focused = m_focused;
    const unsigned page = m_focusPage;
    if (m_control) {
        UpdateFocusedFieldAppearances();
        PDF::Controls::IInteractiveControl* control = m_control;
        m_control = nullptr;
        if (control->HasChanged()) m_changed = true;
        control->SetActive(false);
        // The painted page left out what the control covered of its widget.
        PDF::Rect covered;
        const bool covering = control->GetOpaqueCover(covered);
        if ((control->Close() || covering) && m_layout) m_layout->Repaint();
    }
    m_focused = nullptr;
    if (focused) FireAnnotationEvent(focused, kEventBlur, page);
}

void CDocumentManager::SetModified() {
    if (m_engine) m_engine->SetModified();
}

bool CDocumentManager::HasChangedFields() const {
    return m_changed || (m_control && m_control->HasChanged());
}

void CDocumentManager::FocusAnnotationOnPage(unsigned page, CPDFAnnotation* annotation, int mode) {
    if (annotation == m_focused && page == m_focusPage) return;
    if (m_focus == Focus::Annotation) {
        CloseControl();
    } else {
        ClearFocus();
    }
    if (!annotation || page >= GetPageCount()) {
        m_focus = Focus::None;
        m_focusPage = kNoPage;
        return;
    }
    m_focused = annotation;
    m_focusPage = page;
    m_focus = Focus::Annotation;
    FireAnnotationEvent(annotation, kEventFocus, page);
    ILayoutPreferences* preferences = m_layout ? m_layout->GetPreferences() : nullptr;
    const bool popup = annotation->IsType(PDF::DOM::Annotations::AnnotationType::Popup);
    if (popup && mode == 0 && preferences) {
        mode = preferences->GetPopupNoteMode();
        // A note that is read-only or locked opens for reading only.
        if (mode == PDF::Controls::CPopupControl::kEditable && (annotation->GetFlags() & kLockedNote))
            mode = PDF::Controls::CPopupControl::kReadOnly;
    }
    if (popup ||
        (IsWidget(annotation) && preferences && preferences->GetFormFilling() && IsPermitted(Permission::FillForms))) {
        m_control =
            PDF::Controls::CreateInteractiveControl(annotation, m_window, GetEnginePage(page), &m_pageColor, mode);
        if (m_control) m_control->SetHighlightColor(m_selectionColor);
        if (m_control && popup && mode == PDF::Controls::CPopupControl::kEditable) m_changed = true;
        if (popup && m_layout) m_layout->Repaint();
    }
    if (m_layout && !annotation->IsType(PDF::DOM::Annotations::AnnotationType::Popup)) {
        const PDF::DOM::Annotations::AnnotRect rect = annotation->GetAnnotRect();
        const ViewDestination destination{page,
                                          kViewMakeVisible,
                                          0,
                                          std::min(rect.left, rect.right) - kFocusMargin,
                                          std::max(rect.top, rect.bottom) + kFocusMargin,
                                          std::max(rect.left, rect.right) + kFocusMargin,
                                          std::min(rect.top, rect.bottom) - kFocusMargin};
        m_layout->ShowDestination(destination, true);
    }
}

bool CDocumentManager::SelectControlAt(unsigned page, PDF_Point point, const RECT* client) {
    CPDFAnnotation* annotation = nullptr;
    if (m_control && page == m_focusPage &&
        m_control->HitTest({static_cast<float>(point.x), static_cast<float>(point.y)}))
        annotation = m_control->GetWidget();
    RECT pageRect{};
    if (!annotation && client && m_layout && m_layout->GetPageClientRect(page, pageRect)) {
        Gdiplus::Matrix matrix;
        BuildPageMatrix({static_cast<double>(pageRect.left), static_cast<double>(pageRect.top)}, page,
                        m_layout->GetRotation(), matrix, m_layout->GetScale());
        annotation = PopupAt(page, matrix, point, *client);
    }
    if (!annotation) {
        HitRecord hit;
        const uint32_t kind =
            HitTestPage(page, kAnnotationWidget | kAnnotationPopup | kMaskFocusedControl, &hit, point.x, point.y);
        if (kind != 0 && kind != kMaskFocusedControl) annotation = hit.annotation;
    }
    if (annotation && annotation == m_focused && page == m_focusPage) return false;
    FocusAnnotationOnPage(page, annotation, 0);
    return m_focused != nullptr;
}

bool CDocumentManager::FocusNextField(bool backward) {
    if (m_focus != Focus::Annotation || !m_focused) return false;
    const unsigned count = GetPageCount();
    unsigned page = m_focusPage;
    PDF::CPDFPage* enginePage = GetEnginePage(page);
    if (!enginePage) return false;
    // The place of the focused annotation in its page's list.
    size_t index = 0;
    const size_t listed = enginePage->GetAnnotationCount();
    while (index < listed && enginePage->GetAnnotation(index) != m_focused)
        ++index;
    if (index == listed) return false;
    for (unsigned pagesSeen = 0; pagesSeen <= count;) {
        const size_t size = enginePage ? enginePage->GetAnnotationCount() : 0;
        if (backward ? index > 0 : index + 1 < size) {
            index = backward ? index - 1 : index + 1;
            CPDFAnnotation* candidate = enginePage->GetAnnotation(index);
            if (IsWidget(candidate) && candidate != m_focused && candidate->IsVisible()) {
                FocusAnnotationOnPage(page, candidate, 0);
                return true;
            }
            continue;
        }
        ++pagesSeen;
        if (backward ? page == 0 : page + 1 >= count) return false;
        page = backward ? page - 1 : page + 1;
        enginePage = GetEnginePage(page);
        const size_t next = enginePage ? enginePage->GetAnnotationCount() : 0;
        // Start past the end so that the first step lands on the first (or last) annotation.
        index = backward ? next : static_cast<size_t>(-1);
    }
    return false;
}

bool CDocumentManager::GetFocus(unsigned& page, CPDFAnnotation*& annotation) const {
    page = m_focusPage;
    annotation = m_focused;
    return m_focused && m_focusPage < GetPageCount();
}

void CDocumentManager::PlaceControl(unsigned page, PDF_Point origin, int rotation, double scale) {
    if (!m_control || page >= GetPageCount()) return;
    Gdiplus::Matrix matrix;
    BuildPageMatrix(origin, page, rotation, matrix, scale);
    m_control->SetTransform(matrix, scale * GetUserUnit(page), (GetPageRotation(page) + rotation + 360) % 360);
}

void CDocumentManager::UpdateFocusedFieldAppearances() {
    if (!m_control) return;
    if (PDF::DOM::Controls::CPDFControl* control = GetFormControl(m_focused)) {
        for (CPDFAnnotation* widget : control->GetFieldWidgets()) {
            if (PDF::DOM::Controls::CPDFControl* sibling = PDF::DOM::Controls::ControlOf(*widget))
                sibling->RebuildAppearance();
        }
    }
}

void CDocumentManager::RefreshFormControls() {
    // The content only: text and choice fields show their new values, and buttons keep the looks that the file gave
    // them.
    if (m_engine) PDF::RegenerateAppearances(*m_engine, true);
}

double CDocumentManager::AnnotationZoom(unsigned page) const {
    return m_layout->GetScale() * GetUserUnit(page);
}

int CDocumentManager::AnnotationRotation(unsigned page) const {
    return NormalizeDegrees(GetPageRotation(page) + m_layout->GetRotation());
}

void CDocumentManager::DrawOpenPopups(Gdiplus::Graphics& graphics, const Gdiplus::Matrix& matrix, unsigned page,
                                      const RECT& client) {
    PDF::CPDFPage* enginePage = m_engine && m_layout ? GetEnginePage(page) : nullptr;
    if (!enginePage) return;
    const Win::SavedGraphicsState saved(graphics);
    graphics.MultiplyTransform(&matrix, Gdiplus::MatrixOrderPrepend);
    ApplyQualitySettings(graphics, 0);
    const double zoom = AnnotationZoom(page);
    const int rotation = AnnotationRotation(page);
    for (size_t i = enginePage->GetAnnotationCount(); i-- > 0;) {
        CPDFAnnotation* annotation = enginePage->GetAnnotation(i);
        if (!annotation || annotation == m_focused || !annotation->IsType(PDF::DOM::Annotations::AnnotationType::Popup))
            continue;
        auto* popup = static_cast<PDF::DOM::Annotations::CPDFPopupAnnotation*>(annotation);
        if (!popup->GetParentAnnotation()) continue;
        popup->DrawNote(graphics, enginePage, client, false, zoom, rotation);
    }
}

CPDFAnnotation* CDocumentManager::PopupAt(unsigned page, const Gdiplus::Matrix& matrix, PDF_Point point,
                                          const RECT& client) {
    PDF::CPDFPage* enginePage = m_engine && m_layout ? GetEnginePage(page) : nullptr;
    if (!enginePage) return nullptr;
    const double zoom = AnnotationZoom(page);
    const int rotation = AnnotationRotation(page);
    const PDF::Matrix toDevice = Win::FromGdiPlus(matrix);
    for (size_t i = enginePage->GetAnnotationCount(); i-- > 0;) {
        CPDFAnnotation* annotation = enginePage->GetAnnotation(i);
        if (!annotation || !annotation->IsType(PDF::DOM::Annotations::AnnotationType::Popup)) continue;
        auto* popup = static_cast<PDF::DOM::Annotations::CPDFPopupAnnotation*>(annotation);
        if (popup->GetParentAnnotation() &&
            popup->HitTest(client, toDevice, point.x, point.y, zoom, rotation, enginePage))
            return popup;
    }
    return nullptr;
}

bool CDocumentManager::SkipAnnotation(PDFQUORVEL::IAnnotation* annotation) {
    CPDFAnnotation* widget = annotation ? CPDFAnnotation::From(annotation) : nullptr;
    if (!IsWidget(widget)) return true;
    ILayoutPreferences* preferences = m_layout ? m_layout->GetPreferences() : nullptr;
    if (preferences && preferences->GetShowFieldFrames()) return false;
    return !widget->IsVisible();
}

void CDocumentManager::AfterDrawAnnotation(Gdiplus::Graphics* graphics, PDFQUORVEL::IAnnotation* annotation) {
    CPDFAnnotation* widget = annotation ? CPDFAnnotation::From(annotation) : nullptr;
    if (!graphics || !IsWidget(widget) || widget == m_focused) return;
    DrawFieldMarks(*graphics, *widget);
}

bool CDocumentManager::GetWidgetCover(PDFQUORVEL::IAnnotation* annotation, PDF::Rect& cover) {
    if (!m_drawingUnderControl || !m_control || !annotation) return false;
    CPDFAnnotation* widget = CPDFAnnotation::From(annotation);
    return widget && widget == m_focused && m_control->GetOpaqueCover(cover);
}

void CDocumentManager::DrawFieldMarks(Gdiplus::Graphics& graphics, CPDFAnnotation& widget) {
    ILayoutPreferences* preferences = m_layout ? m_layout->GetPreferences() : nullptr;
    if (!preferences) return;
    const bool highlight = preferences->GetHighlightFields();
    const bool frames = preferences->GetShowFieldFrames();
    if (!highlight && !frames) return;
    const PDF::DOM::Annotations::AnnotRect rect = widget.GetAnnotRect();
    const auto width = static_cast<Gdiplus::REAL>(std::abs(rect.right - rect.left));
    const auto height = static_cast<Gdiplus::REAL>(std::abs(rect.top - rect.bottom));
    const Win::SavedGraphicsState saved(graphics);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintSystemDefault);
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(std::min(rect.left, rect.right)),
                                static_cast<Gdiplus::REAL>(std::max(rect.top, rect.bottom)));
    graphics.ScaleTransform(1, -1);
    PDF::DOM::Controls::CPDFControl* control = PDF::DOM::Controls::ControlOf(widget);
    if (highlight && widget.IsVisible() && control && !IsReadOnly(*control) &&
        control->GetKind() != ControlKind::PushButton && !IsSigned(*control)) {
        const Gdiplus::SolidBrush brush{Gdiplus::Color(kFieldHighlight)};
        graphics.FillRectangle(&brush, 0.0f, 0.0f, width, height);
    }
    if (!frames) return;
    Gdiplus::Pen pen{Gdiplus::Color(kFrameColor), 1.0f};
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    graphics.DrawRectangle(&pen, 0.0f, 0.0f, width, height);
    if (!control) return;
    Gdiplus::PointF corners[2] = {{0, 0}, {width, height}};
    Gdiplus::Matrix world;
    graphics.GetTransform(&world);
    world.TransformVectors(corners, 2);
    const float shownWidth = std::abs(corners[1].X - corners[0].X);
    const float shownHeight = std::abs(corners[1].Y - corners[0].Y);
    if (shownWidth <= kSmallestNamedField || shownHeight <= kSmallestNamedField) return;
    const std::wstring name = control->GetFullName();
    const Gdiplus::FontFamily family(L"Arial");
    const Gdiplus::Font font(&family, kFrameFontSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    const Gdiplus::RectF box(0, 0, width, height);
    Gdiplus::RectF measured;
    graphics.MeasureString(name.c_str(), static_cast<INT>(name.size()), &font, box, &format, &measured);
    // Centred from its size: not every GDI+ places the measured box by the alignment.
    measured.X = (width - measured.Width) / 2;
    measured.Y = (height - measured.Height) / 2;
    measured.Inflate(1, 1);
    const Gdiplus::SolidBrush back{Gdiplus::Color(kFrameColor)};
    graphics.FillRectangle(&back, measured);
    const Gdiplus::SolidBrush text{Gdiplus::Color(kFrameText)};
    graphics.DrawString(name.c_str(), static_cast<INT>(name.size()), &font, box, &format, &text);
}

}  // namespace MV_PDF_LIB::QuickViewer
