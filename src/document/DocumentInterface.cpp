#include <mvpdf/Exceptions.h>

#include "document/Callbacks.h"
#include "document/Document.h"
#include "document/OptionalContent.h"
#include "document/Outlines.h"
#include "document/PageList.h"
#include "document/forms/FormInterface.h"
#include "dom/actions/ActionChain.h"
#include "dom/annotations/Subtypes.h"
#include "dom/tools/CanvasAppearances.h"
#include "objects/StreamInterface.h"
#include "objects/StreamObject.h"

namespace PDF {
namespace {

using namespace MV_PDF_LIB;

/// Runs `open(progress, password, flags)` on a host's behalf and raises what its result stands for.
template <class BadSource, class Open>
void OpenForHost(CPDFDocument& document, const wchar_t* password, IPassword* passwordCallback,
                 MV_PDF_LIB::IProgress* progress, bool keepSource, Open open) {
    OpenResult result;
    try {
        CPDFPasswordProvider provider(password, passwordCallback);
        CPDFProgress reporter(progress);
        result = open(&reporter, &provider,
                      OpenFlag::Public | OpenFlag::OnDemand | (keepSource ? OpenFlag::ReadInPlace : OpenFlag::None));
        // A file without a page stays loaded, its source held open; refused, it is let go of like any other.
        if (result == OpenResult::NoPages) document.Clear();
    } catch (...) {
        throw IExceptionOutOfMemory();
    }

    RaiseOpenFailure<BadSource>(result);
}

/// The result of `save(progress)`, run on a host's behalf.
template <class Save>
bool SaveForHost(CPDFDocument& document, MV_PDF_LIB::IProgress* progress, Save save) {
    if (document.GetPageList().GetCount() == 0) throw IExceptionInvalidUse();
    try {
        CPDFProgress reporter(progress);
        return save(&reporter);
    } catch (...) {
        throw IExceptionOutOfMemory();
    }
}

}  // namespace

void CPDFDocument::OpenFile(const wchar_t* path, const wchar_t* password, IPassword* passwordCallback,
                            MV_PDF_LIB::IProgress* progress, bool keepSource) {
    if (!path || !*path) throw IExceptionBadPath();
    OpenForHost<IExceptionBadPath>(*this, password, passwordCallback, progress, keepSource,
                                   [&](auto... arguments) { return OpenFile(path, arguments...); });
}

void CPDFDocument::OpenStream(::IStream* source, const wchar_t* password, IPassword* passwordCallback,
                              MV_PDF_LIB::IProgress* progress, bool keepSource) {
    if (!source) throw IExceptionBadPtr();
    OpenForHost<IExceptionBadPtr>(*this, password, passwordCallback, progress, keepSource,
                                  [&](auto... arguments) { return OpenStream(source, arguments...); });
}

void CPDFDocument::SaveFile(const wchar_t* path, MV_PDF_LIB::IProgress* progress) {
    if (!path) throw IExceptionBadPath();
    if (!SaveForHost(*this, progress, [&](PDF::IProgress* reporter) { return SaveToFile(path, reporter); })) {
        throw IExceptionBadPath();
    }
}

bool CPDFDocument::SaveStream(::IStream* target, MV_PDF_LIB::IProgress* progress) {
    if (!SaveForHost(*this, progress, [&](PDF::IProgress* reporter) { return SaveToStream(target, reporter); })) {
        throw IExceptionBadPtr();
    }
    return true;
}

PDFQUORVEL::IOutlines* CPDFDocument::GetOutlines() {
    return &GetOutlinesInterface(*this);
}

PDFQUORVEL::IOptionalContent* CPDFDocument::GetOptionalContent() {
    return &GetOptionalContentInterface(*this);
}

PDFQUORVEL::IForm* CPDFDocument::GetForm() {
    return &GetFormInterface(*this);
}

PDFQUORVEL::IStream* CPDFDocument::CreateStream() {
    return StreamInterface::Of(New<CPDFStream>());
}

PDFQUORVEL::IStream* CPDFDocument::CreateBitmapAppearance(Gdiplus::Bitmap* bitmap) {
    if (!bitmap) return nullptr;
    auto* form = New<CPDFStream>();
    DOM::Tools::CBitmapAppearance(bitmap, 1, 0).Build(form, nullptr);
    return StreamInterface::Of(form);
}

PDFQUORVEL::IStream* CPDFDocument::CreateEMFAppearance(HENHMETAFILE__* metafile, double dpiX, double dpiY) {
    if (!metafile) return nullptr;
    auto* form = New<CPDFStream>();
    DOM::Tools::CEMFAppearance(metafile, 1, 0, dpiX, dpiY).Build(form, nullptr);
    return StreamInterface::Of(form);
}

void CPDFDocument::SetJavaScriptAction(uint32_t trigger, const wchar_t* script) {
    DOM::Actions::CPDFAction* action = DOM::Actions::CreateAction(*this, DOM::Actions::kJavaScript);
    action->SetText("JS", script ? script : L"");
    GetActions().SetAction(trigger, action);
}

PDFQUORVEL::IAnnotation* CPDFDocument::CreateAnnotation(uint32_t type) {
    DOM::Annotations::CPDFAnnotation* annotation =
        DOM::Annotations::CreateAnnotation(*this, static_cast<DOM::Annotations::AnnotationType>(type));
    return annotation ? &annotation->GetInterface() : nullptr;
}

DOM::Actions::CPDFAction* CPDFDocument::CreateAction(uint32_t type) {
    return DOM::Actions::CreateAction(*this, type);
}

}  // namespace PDF
