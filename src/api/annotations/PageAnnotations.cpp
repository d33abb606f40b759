#include "api/annotations/PageAnnotations.h"

#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/Annotation.h>
#include <mvpdf/engine/Page.h>

#include <algorithm>

#include "api/Boundary.h"
#include "api/annotations/FormControls.h"
#include "api/annotations/Wrappers.h"
#include "document/forms/FieldCreation.h"
#include "dom/annotations/FreeText.h"
#include "dom/annotations/Subtypes.h"
#include "dom/controls/Controls.h"
#include "pages/Page.h"
#include "platform/Windows.h"

namespace MV_PDF_LIB {
namespace {

namespace Engine = PDF::DOM::Annotations;

/// The subtypes that a host may create; widgets come with their form fields, popups with their annotations.
constexpr uint32_t kCreatable = kAnnotLink | kAnnotText | kAnnotStamp | kAnnotWatermark | kAnnotFileAttachment |
                                kAnnotSound | kAnnotMovie | kAnnot3D | kAnnotFreeText | kAnnotLine | kAnnotSquare |
                                kAnnotCircle | kAnnotPolygon | kAnnotPolyLine | kAnnotHighlight | kAnnotUnderline |
                                kAnnotSquiggly | kAnnotStrikeOut | kAnnotCaret | kAnnotInk | kAnnotScreen |
                                kAnnotProjection | kAnnotRichMedia;

/// The side of the square in which a new annotation starts, at the top-left corner of the visible page.
constexpr double kNewAnnotationSize = 36;

/// The font in which a new free text writes, in points.
constexpr wchar_t kFreeTextFace[] = L"Arial";
constexpr double kFreeTextSize = 12;

/// A free text needs a default appearance to say its font, or it draws no text and readers refuse it.
void GiveDefaultFont(Engine::CPDFFreeTextAnnotation& text) {
    LOGFONTW font{};
    std::ranges::copy(kFreeTextFace, font.lfFaceName);
    font.lfWeight = FW_NORMAL;
    text.SetFont(font);
    text.SetFontSize(kFreeTextSize);
}

/// The user of the calling thread, as a new annotation's author; nothing when it cannot be read.
std::optional<std::wstring> UserName() {
    wchar_t name[1000] = {};
    DWORD length = static_cast<DWORD>(std::size(name));
    if (!GetUserNameW(name, &length)) return std::nullopt;
    return std::wstring(name);
}

SYSTEMTIME Now() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}

/// Gives a new annotation what every annotation of its kind starts with, and puts it on the page.
void SetUp(Engine::CPDFAnnotation& annotation, PDF::CPDFPage& page) {
    MV_PDF_LIB::PDF_Rect visible{};
    page.GetInterface().GetBox(&visible, PDFQUORVEL::kVisibleBox);
    annotation.SetAnnotRect(
        {visible.left, visible.top, visible.left + kNewAnnotationSize, visible.top - kNewAnnotationSize});
    if (Engine::CPDFMarkupAnnotation* markup = Engine::AsMarkup(&annotation)) {
        markup->SetPopup(Engine::CreateAnnotation(page.GetStore(), Engine::AnnotationType::Popup));
        if (const std::optional<std::wstring> author = UserName()) markup->SetTitle(*author);
        markup->SetSubject(L"");
        markup->SetContents(L"");
    }
    if (annotation.IsType(Engine::AnnotationType::Text)) annotation.SetIconName("Note");
    if (auto* text = Engine::AsSubtype<Engine::CPDFFreeTextAnnotation>(&annotation)) GiveDefaultFont(*text);
    annotation.SetModifiedDate(Now());
    page.AddAnnotation(&annotation, nullptr);
}

std::unique_ptr<IAnnotation> CreateAnnotationWrapper(Engine::CPDFAnnotation& annotation, PDF::CPDFPage& page,
                                                     CPDFAnnotations& annotations) {
    using Maker = std::unique_ptr<IAnnotation> (*)(Engine::CPDFAnnotation&, PDF::CPDFPage&, CPDFAnnotations&);
    for (const Maker make : {MakeIconWrapper, MakeShapeWrapper, MakeMarkingWrapper, MakeMediaWrapper}) {
        if (std::unique_ptr<IAnnotation> wrapper = make(annotation, page, annotations)) return wrapper;
    }
    // A widget is shown through its control; one whose field names none has no wrapper.
    if (annotation.IsType(Engine::AnnotationType::Widget)) {
        if (!PDF::DOM::Controls::ControlOf(annotation)) return nullptr;
        return CreateFormControlWrapper(page, annotation);
    }
    if (Engine::CPDFMarkupAnnotation* markup = Engine::AsMarkup(&annotation)) {
        return std::make_unique<CPDFMarkupAnnotationT<Engine::CPDFMarkupAnnotation, IMarkupAnnotation, kAnnotOther>>(
            page, *markup, annotations);
    }
    return std::make_unique<CPDFAnnotationT<Engine::CPDFAnnotation, IAnnotation, kAnnotOther>>(page, annotation);
}

}  // namespace

CPDFAnnotations::CPDFAnnotations(PDF::CPDFPage& page) : m_page(page) {}

CPDFAnnotations::~CPDFAnnotations() = default;

int32_t CPDFAnnotations::GetCount() {
    return static_cast<int32_t>(m_page.GetAnnotationCount());
}

int32_t CPDFAnnotations::Create(uint32_t type) {
    const bool single = type != 0 && (type & (type - 1)) == 0;
    if (!single || (type & kCreatable) == 0) throw IExceptionInvalidUse();
    Engine::CPDFAnnotation& annotation = *CallEngine([&] {
        Engine::CPDFAnnotation* created =
            Engine::CreateAnnotation(m_page.GetStore(), static_cast<Engine::AnnotationType>(type));
        if (!created) throw std::bad_alloc();
        SetUp(*created, m_page);
        return created;
    });
    Wrap(annotation);
    // The annotation's own place, not that of the popup which follows it.
    return m_page.IndexOfAnnotation(&annotation);
}

int32_t CPDFAnnotations::CreateFormField(const wchar_t* name, uint32_t kind) {
    RequirePointer(name);
    if (kind > kControlSignature) throw IExceptionInvalidUse();
    // New controls take the standard look of their kind, check boxes a check mark and radio buttons a bullet.
    PDF::DOM::Controls::CPDFControl* control = CallEngine(
        [&] { return PDF::CreateFormField(m_page, name, static_cast<PDF::DOM::Controls::ControlKind>(kind)); });
    if (!control) throw IExceptionInvalidUse();
    return GetCount() - 1;
}

Engine::CPDFAnnotation* CPDFAnnotations::EngineAt(int32_t index) {
    return index < 0 ? nullptr : CallEngine([&] { return m_page.GetAnnotation(static_cast<size_t>(index)); });
}

Engine::CPDFAnnotation& CPDFAnnotations::At(int32_t index) {
    Engine::CPDFAnnotation* annotation = EngineAt(index);
    if (!annotation) throw IExceptionOutOfRange();
    return *annotation;
}

IAnnotation* CPDFAnnotations::GetAnnotation(int32_t index) {
    return Wrap(At(index));
}

IAnnotation* CPDFAnnotations::WrapAnnotation(PDFQUORVEL::IAnnotation* engineAnnotation) {
    Engine::CPDFAnnotation* annotation = Engine::CPDFAnnotation::From(engineAnnotation);
    // A wrapper writes into the page's document, replies and all, so it takes only that document's annotations.
    if (!annotation || &annotation->GetStore() != &m_page.GetStore()) throw IExceptionBadHandle();
    return Wrap(*annotation);
}

IAnnotation* CPDFAnnotations::Wrap(Engine::CPDFAnnotation& annotation) {
    if (annotation.IsType(Engine::AnnotationType::Popup)) return nullptr;
    const auto found = m_wrappers.find(&annotation);
    if (found != m_wrappers.end()) return found->second.get();
    std::unique_ptr<IAnnotation> wrapper =
        CallEngine([&] { return CreateAnnotationWrapper(annotation, m_page, *this); });
    if (!wrapper) return nullptr;
    return m_wrappers.emplace(&annotation, std::move(wrapper)).first->second.get();
}

uint32_t CPDFAnnotations::GetAnnotationType(int32_t index) {
    return At(index).GetTypeCode();
}

int32_t CPDFAnnotations::IndexOf(IAnnotation* annotation) {
    RequirePointer(annotation);
    const auto found =
        std::ranges::find_if(m_wrappers, [&](const auto& entry) { return entry.second.get() == annotation; });
    if (found == m_wrappers.end()) return -1;
    return m_page.IndexOfAnnotation(found->first);
}

void CPDFAnnotations::Remove(int32_t index) {
    Engine::CPDFAnnotation& annotation = At(index);
    if (annotation.IsType(Engine::AnnotationType::Popup)) throw IExceptionInvalidUse();
    CallEngine([&] { m_page.RemoveAnnotation(&annotation, false); });
    m_wrappers.erase(&annotation);
}

}  // namespace MV_PDF_LIB
