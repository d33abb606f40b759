/*
 * Turns pictures, text, named icons and device-context drawings into appearance streams. The
 * setters build a generator from the canvas's present opacity and, where they use them, rotation,
 * colour and font style, so these settings must be made before the call that draws. Build then
 * prepares the stream, lets the generator fill it and fits the annotation's rectangle to the
 * result. BeginDraw and EndDraw spread the same work over two calls, with the open metafile held
 * in m_drawing between them. On a canvas with a bare stream the steps that concern an annotation
 * fall away.
 */
#include "api/annotations/Canvas.h"

#include <mvpdf/Exceptions.h>

#include <limits>
#include <memory>
#include <new>

#include "api/Bitmaps.h"
#include "api/Boundary.h"
#include "api/Conversions.h"
#include "api/annotations/IconNameTables.h"
#include "document/Callbacks.h"
#include "dom/annotations/Annotation.h"
#include "dom/tools/CanvasAppearances.h"
#include "objects/Objects.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"
#include "platform/Text.h"

namespace MV_PDF_LIB {
namespace {

using PDF::DOM::Tools::CBitmapAppearance;
using PDF::DOM::Tools::CEMFAppearance;
using PDF::DOM::Tools::CStandardAnnotationAppearance;
using PDF::DOM::Tools::CTextAppearance;

constexpr double kPointsPerInch = 72;
/// A metafile's frame is in hundredths of a millimetre.
constexpr double kFrameUnitsPerInch = 2540;

constexpr uint32_t kTextType = 0x2;
constexpr uint32_t kStampType = 0x4;
constexpr uint32_t kAttachmentType = 0x20;
constexpr uint32_t kSoundType = 0x40;

/// A size in points as a metafile frame's hundredths of a millimetre; a size that no frame holds is refused.
LONG ToFrameUnits(double points) {
    // An inch of 72 points gives 2540 units, and 36 points give 1270.
    const double units = points / kPointsPerInch * kFrameUnitsPerInch;
    // The test is negated so that NaN, for which each comparison is false, is refused along with
    // negative and too large sizes.
    if (!(units >= 0 && units <= std::numeric_limits<LONG>::max())) throw IExceptionInvalidUse();
    return static_cast<LONG>(units);
}

}  // namespace

CCanvas::~CCanvas() {
    // Closing a metafile context yields a metafile handle, which has to be deleted in its turn or
    // it would leak.
    if (m_drawing) DeleteEnhMetaFile(CloseEnhMetaFile(m_drawing));
}

void CCanvas::SetColor(const PDF_Color* color) {
    m_color = *RequirePointer(color);
}

// A kind that is neither RGB nor CMYK gives 0, which is black.
uint32_t CCanvas::GetColorRef() const {
    if (m_color.kind == kColorRGB) return m_color.value;
    if (m_color.kind == kColorCMYK) return CMYKColorToColorRef(m_color.value);
    return 0;
}

PDF::CPDFStream* CCanvas::PrepareTarget() {
    if (!m_annotation) return m_stream;
    // A new stream, so that no other annotation that shared the old one changes with this one.
    auto* stream = m_annotation->New<PDF::CPDFStream>();
    const PDF::DOM::Annotations::AnnotRect rect = m_annotation->GetAnnotRect();
    // The box starts at the origin and takes just the size of the rectangle: one from (100, 50) to
    // (200, 80) gives 0, 0, 100, 30.
    stream->GetDictionary().SetRect("BBox", PDF::Rect{0, 0, rect.right - rect.left, rect.top - rect.bottom});
    m_annotation->SetAppearance(stream, PDF::DOM::Annotations::AppearanceMode::Normal);
    return m_annotation->GetAppearanceStream();
}

void CCanvas::FitAnnotationRect() {
    if (!m_annotation) return;
    const PDF::CPDFStream* stream = m_annotation->GetAppearanceStream();
    if (!stream) return;
    const PDF::CPDFArray* corners = m_annotation->GetArray("Rect");
    // Without a /Rect the corner falls back to 0, 0.
    const double x0 = corners ? corners->GetNumberOr(0) : 0;
    const double y0 = corners ? corners->GetNumberOr(1) : 0;
    const PDF::CPDFDictionary& entries = stream->GetDictionary();
    // The matrix counts towards the size: a box of 100 by 30 under a quarter turn is placed as 30
    // by 100.
    const PDF::Rect placed = entries.GetMatrix().Apply(entries.GetRect("BBox").Normalized());
    m_annotation->SetNumbers("Rect", {x0, y0, x0 + placed.Width(), y0 + placed.Height()});
}

void CCanvas::Build(PDF::DOM::Tools::CAppearance& generator, IProgress* progress) {
    CallEngine([&] {
        // The order matters: the target takes its box from the old rectangle, and the rectangle
        // can be fitted only after the generator has filled the stream.
        PDF::CPDFStream* target = PrepareTarget();
        PDF::CPDFProgress adaptor(progress);
        generator.Build(target, progress ? &adaptor : nullptr);
        FitAnnotationRect();
    });
}

void CCanvas::SetEMF(HENHMETAFILE metafile) {
    // No resolution is known for a metafile from outside, so zeros are passed where EndDraw gives
    // the measured values.
    CEMFAppearance generator(metafile, GetOpacity(), m_rotation, 0, 0);
    Build(generator);
}

void CCanvas::SetWMF(HMETAFILE metafile) {
    // The conversion makes a new metafile, which `owner` deletes after SetEMF has used it; the
    // caller keeps the original.
    const HENHMETAFILE converted = metafile ? ConvertWmfToEmf(metafile) : nullptr;
    const Win::UniqueMetafile owner(converted);
    SetEMF(converted);
}

void CCanvas::SetMetafile(Gdiplus::Metafile* metafile) {
    RequirePointer(metafile);
    // GetHENHMETAFILE leaves the GDI+ object it is called on unusable, so it is called on a clone
    // and the caller's metafile stays intact.
    std::unique_ptr<Gdiplus::Image> clone(metafile->Clone());
    auto* copy = static_cast<Gdiplus::Metafile*>(clone.get());
    if (!copy || copy->GetLastStatus() != Gdiplus::Ok) throw IExceptionBadPtr();
    // The handle no longer belongs to the GDI+ object and must be deleted separately, which the
    // owner here does on each way out.
    const Win::UniqueMetafile handle(copy->GetHENHMETAFILE());
    clone.reset();
    if (!handle) throw IExceptionBadPtr();
    SetEMF(handle.Get());
}

void CCanvas::SetBitmap(Gdiplus::Bitmap* bitmap) {
    CBitmapAppearance generator(RequirePointer(bitmap), GetOpacity(), m_rotation);
    Build(generator);
}

void CCanvas::SetHBITMAP(HBITMAP bitmap) {
    const std::unique_ptr<Gdiplus::Bitmap> converted(bitmap ? CreateBitmapFromHBITMAP(bitmap) : nullptr);
    if (!converted) throw IExceptionBadHandle();
    // A failure to build is the host's to know, as for every other picture.
    SetBitmap(converted.get());
}

void CCanvas::SetText(const wchar_t* text, const wchar_t* fontName, double size) {
    CTextAppearance generator(text ? text : L"", fontName ? fontName : L"", static_cast<int>(m_fontStyle), size,
                              GetColorRef(), GetOpacity(), m_rotation);
    Build(generator);
}

void CCanvas::SetIcon(uint32_t typeCode, std::wstring_view name) {
    // Icons take colour and opacity, but the rotation has no effect on them.
    CStandardAnnotationAppearance generator(typeCode, Win::ToAnsi(name), GetColorRef(), GetOpacity());
    Build(generator);
}

void CCanvas::SetSoundIcon(int32_t index) {
    SetIcon(kSoundType, GetSoundIconName(index));
}

void CCanvas::SetAttachmentIcon(int32_t index) {
    SetIcon(kAttachmentType, GetAttachmentIconName(index));
}

void CCanvas::SetStampIcon(int32_t index) {
    SetIcon(kStampType, GetStampName(index));
}

void CCanvas::SetTextIcon(int32_t index) {
    SetIcon(kTextType, GetTextIconName(index));
}

HDC CCanvas::BeginDraw(double width, double height) {
    // One drawing may be open at a time; a second start would lose the handle of the first.
    if (m_drawing) throw IExceptionInvalidUse();
    const RECT frame{0, 0, ToFrameUnits(width), ToFrameUnits(height)};
    const Win::WindowDC screen;
    m_drawing = CreateEnhMetaFileW(screen.Get(), nullptr, &frame, nullptr);
    if (!m_drawing) throw IExceptionOutOfMemory();
    return m_drawing;
}

void CCanvas::EndDraw(IProgress* progress) {
    if (!m_drawing) throw IExceptionInvalidUse();
    // The resolution must be read before closing, which ends the device context.
    const double dpiX = GetDeviceCaps(m_drawing, LOGPIXELSX);
    const double dpiY = GetDeviceCaps(m_drawing, LOGPIXELSY);
    const Win::UniqueMetafile metafile(CloseEnhMetaFile(m_drawing));
    // Cleared before the next throw, so that the destructor does not close the context again and a
    // new BeginDraw can follow a failure.
    m_drawing = nullptr;
    if (!metafile) throw IExceptionOutOfMemory();
    CEMFAppearance generator(metafile.Get(), GetOpacity(), m_rotation, dpiX, dpiY);
    Build(generator, progress);
}

}  // namespace MV_PDF_LIB
