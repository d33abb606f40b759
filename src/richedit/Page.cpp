/*
 * Carries an editor page to and from an engine page, and draws, scales, clones and reads it.
 * Loading fills the objects and the geometry, then records the engine page's annotations as a
 * metafile picture; saving writes the objects, rotation and user unit back. Methods that take the
 * host's document reduce it through EngineOf and call their engine counterpart. Drawing stacks the
 * objects, the annotation picture and the selection, in that order. Text and picture queries walk
 * the object tree with a matrix that places each object, starting from the page's own.
 */
#include "richedit/Page.h"

#include <mvpdf/Document.h>
#include <mvpdf/engine/Document.h>
#include <mvpdf/engine/DrawableDocument.h>

#include "document/Document.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/Handles.h"
#include "platform/MetafileFading.h"
#include "richedit/Bitmap.h"
#include "richedit/DrawState.h"
#include "richedit/TextWalk.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

// The two overloads chain: a host's document gives its engine interface, and that gives the
// CPDFDocument. A null host's document raises IExceptionBadPtr, while a missing engine document
// raises IExceptionBadHandle here.
PDF::CPDFDocument& EngineOf(PDFQUORVEL::IDocument* document) {
    if (!document || !document->GetEngineDocument()) throw IExceptionBadHandle();
    return *document->GetEngineDocument();
}

PDFQUORVEL::IDocument* EngineOf(MV_PDF_LIB::IDocument* document) {
    if (!document) throw IExceptionBadPtr();
    return document->GetEngineDocument(0);
}

PDF::CPDFPage& PageOf(PDF::CPDFDocument& document, uint32_t index) {
    if (index >= document.GetPageCount()) throw IExceptionOutOfRange();
    PDF::CPDFPage* page = document.GetPageAt(index);
    if (!page) throw IExceptionOutOfRange();
    return *page;
}

/// Lets the public exceptions through and turns whatever else the engine raises into the one for a
/// failed allocation, so that nothing the host cannot catch leaves the library.
template <class Work>
void AtBoundary(Work&& work) {
    try {
        work();
    } catch (const IExceptionPDF&) {
        throw;
    } catch (...) {
        throw IExceptionOutOfMemory();
    }
}

/// Metafile records of the page's annotations of the given types, drawn without the page's content into a frame of
/// the box's size in points. The drawing is in the page's space, y upwards, so the picture stands on its head
/// and comes upright when it is drawn into the box.
std::unique_ptr<AnnotationPicture> RecordAnnotations(PDF::CPDFPage& page, const RectF& box, uint32_t annotationTypes) {
    const Win::UniqueDC dc(CreateCompatibleDC(nullptr));
    if (!dc) throw IExceptionOutOfMemory();
    const Gdiplus::RectF frame(0, 0, box.width, box.height);
    auto picture = std::make_unique<Gdiplus::Metafile>(dc.Get(), frame, Gdiplus::MetafileFrameUnitPoint,
                                                       Gdiplus::EmfTypeEmfPlusOnly);
    if (picture->GetLastStatus() != Gdiplus::Ok) throw IExceptionOutOfMemory();
    {
        // The inner scope matters: the Graphics has to be destroyed before the handle is taken
        // below, as GDI+ completes the recording then.
        Gdiplus::Graphics graphics(picture.get());
        graphics.SetPageUnit(Gdiplus::UnitPoint);
        // The frame is kept in the device's physical measure, the drawing in its logical one.
        const auto physical = [&](int pixels, int millimetres) {
            constexpr double kMillimetresPerInch = 25.4;
            const int measure = GetDeviceCaps(dc.Get(), millimetres);
            // A device 1920 pixels and 254 mm wide has 192 physical dots per inch; against a
            // logical 96 the ratio is 2. A device that reports no size gives 0 here, and the ratio
            // then falls back to 1.
            return measure > 0 ? GetDeviceCaps(dc.Get(), pixels) * kMillimetresPerInch / measure : 0;
        };
        const auto ratio = [&](int pixels, int millimetres, int logical) {
            const double physicalDpi = physical(pixels, millimetres);
            const int logicalDpi = GetDeviceCaps(dc.Get(), logical);
            return physicalDpi > 0 && logicalDpi > 0 ? static_cast<Gdiplus::REAL>(physicalDpi / logicalDpi) : 1.0f;
        };
        graphics.ScaleTransform(ratio(HORZRES, HORZSIZE, LOGPIXELSX), ratio(VERTRES, VERTSIZE, LOGPIXELSY));
        // GDI+ puts a new transform in front by default, so points are shifted before they are
        // scaled: the corner of the box lands on the frame's origin, whatever the ratio.
        graphics.TranslateTransform(-box.x, -box.y);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        constexpr uint32_t kAnnotationsOnly = static_cast<uint32_t>(PDF::PageDrawFlag::ClipToCropBox) |
                                              static_cast<uint32_t>(PDF::PageDrawFlag::WithoutContent);
        PDF::DrawPage(page, &graphics, annotationTypes, kAnnotationsOnly, page.GetRotate(), 1.0, nullptr);
    }
    // Taking the handle detaches it from the Metafile, which can no longer be used for drawing;
    // the AnnotationPicture becomes the owner.
    const HENHMETAFILE records = picture->GetHENHMETAFILE();
    if (!records) throw IExceptionOutOfMemory();
    return std::make_unique<AnnotationPicture>(records);
}

}  // namespace

// FALSE leaves the handle with m_records, so it is freed once. The member order counts: m_image is
// declared last and therefore destroyed first, while the records it draws from still exist.
AnnotationPicture::AnnotationPicture(HENHMETAFILE records)
    : m_records(records), m_image(std::make_unique<Gdiplus::Metafile>(records, FALSE)) {}

std::unique_ptr<AnnotationPicture> AnnotationPicture::Copy() const {
    const HENHMETAFILE copy = CopyEnhMetaFileW(m_records.Get(), nullptr);
    if (!copy) throw IExceptionOutOfMemory();
    return std::make_unique<AnnotationPicture>(copy);
}

void FillSelection(MV_PDF_LIB::ISelection& selection, Gdiplus::Graphics& graphics) {
    const PDF_Color color = selection.GetColor();
    // The colour keeps red in its lowest byte: 0x00336699 gives red 0x99, green 0x66 and blue
    // 0x33, with the opacity as alpha.
    const Gdiplus::SolidBrush brush(Gdiplus::Color(selection.GetOpacity(), color.value & 0xFF,
                                                   (color.value >> 8) & 0xFF, (color.value >> 16) & 0xFF));
    for (uint32_t index = 0; index < selection.GetQuadCount(); ++index) {
        PDF_Quad quad{};
        selection.GetQuad(index, &quad);
        Gdiplus::PointF points[4];
        for (int corner = 0; corner < 4; ++corner)
            points[corner] =
                Gdiplus::PointF(static_cast<float>(quad.points[corner].x), static_cast<float>(quad.points[corner].y));
        graphics.FillPolygon(&brush, points, 4, Gdiplus::FillModeAlternate);
    }
}

CPage::CPage(double width, double height) {
    m_geometry.box = RectF{0, 0, static_cast<float>(width), static_cast<float>(height)};
}

void CPage::SetRotation(int32_t degrees) {
    if (degrees == m_geometry.rotation) return;
    // The state is saved before the change, so that undo can bring back the old angle. An equal
    // angle has already returned and leaves neither an undo step nor a modified mark.
    SaveUndoState();
    m_geometry.rotation = degrees;
    SetModified(true);
}

void CPage::SetUserUnit(double unit) {
    if (unit == m_geometry.userUnit) return;
    SaveUndoState();
    m_geometry.userUnit = unit;
    SetModified(true);
}

void CPage::SaveToPage(PDFQUORVEL::IDocument* document, uint32_t index) {
    PDF::CPDFPage& page = PageOf(EngineOf(document), index);
    AtBoundary([&] {
        Save(&page);
        page.SetRotate(m_geometry.rotation);
        page.SetUserUnit(m_geometry.userUnit);
    });
}

void CPage::SaveToPageOfDocument(MV_PDF_LIB::IDocument* document, uint32_t index) {
    SaveToPage(EngineOf(document), index);
}

void CPage::LoadFromPage(PDFQUORVEL::IDocument* document, uint32_t index, uint32_t annotationTypes,
                         IImportCache* cache) {
    PDF::CPDFPage& page = PageOf(EngineOf(document), index);
    // Loading is not an edit: the suspension lasts to the end of the method and so covers the
    // annotation picture too.
    const UndoSuspension suspended;
    AtBoundary([&] { Load(&page, cache); });
    // Written straight to the geometry, since SetRotation and SetUserUnit would save undo states.
    m_geometry.rotation = page.GetRotate();
    m_geometry.userUnit = page.GetUserUnit();
    // Comes after Load, as the recording is framed by m_geometry.box.
    LoadAnnotationPicture(document, index, annotationTypes);
}

void CPage::LoadFromPageOfDocument(MV_PDF_LIB::IDocument* document, uint32_t index, uint32_t annotationTypes,
                                   IImportCache* cache) {
    LoadFromPage(EngineOf(document), index, annotationTypes, cache);
}

void CPage::LoadAnnotationPicture(PDFQUORVEL::IDocument* document, uint32_t index, uint32_t annotationTypes) {
    PDF::CPDFPage& page = PageOf(EngineOf(document), index);
    // The old picture goes first, so a call with no annotation types, or a recording that fails,
    // leaves the page without a picture rather than with a stale one.
    m_picture.reset();
    SetModified(true);
    if (annotationTypes == 0) return;
    AtBoundary([&] { m_picture = RecordAnnotations(page, m_geometry.box, annotationTypes); });
}

void CPage::LoadAnnotationPictureOfDocument(MV_PDF_LIB::IDocument* document, uint32_t index, uint32_t annotationTypes) {
    LoadAnnotationPicture(EngineOf(document), index, annotationTypes);
}

void CPage::InsertAsPage(PDF::CPDFDocument* document, uint32_t index) {
    if (!document) throw IExceptionBadHandle();
    auto* page = document->New<PDF::CPDFPage>();
    PDF::CPDFPage* inserted = document->InsertPage(page, index, 0);
    if (!inserted) throw IExceptionInvalidUse();
    SaveTo(inserted, true);
    // A new page has no box of its own yet.
    inserted->SetMediaBox(FromRectF(m_geometry.box));
    inserted->SetRotate(m_geometry.rotation);
    inserted->SetUserUnit(m_geometry.userUnit);
}

void CPage::InsertAsPageOfDocument(MV_PDF_LIB::IDocument* document, uint32_t index) {
    InsertAsPage(&EngineOf(EngineOf(document)), index);
}

void CPage::Scale(double horizontal, double vertical) {
    RectF box = m_geometry.box;
    box.x = static_cast<float>(box.x * horizontal);
    box.y = static_cast<float>(box.y * vertical);
    box.width = static_cast<float>(box.width * horizontal);
    box.height = static_cast<float>(box.height * vertical);
    // A negative factor mirrors the box, whose width must then be made positive again: x 10 and
    // width 200 scaled by -1 become -10 and -200, then -210 and 200, the same span counted from
    // its other end.
    if (box.width < 0) {
        box.x += box.width;
        box.width = -box.width;
    }
    if (box.height < 0) {
        box.y += box.height;
        box.height = -box.height;
    }
    SetBounds(&box);
    for (IContentObject* object : m_objects.Objects()) {
        Gdiplus::Matrix matrix;
        object->GetMatrix(&matrix);
        // The scaling applies after the object's own matrix: an object moves with the box, as well as growing.
        matrix.Scale(static_cast<float>(horizontal), static_cast<float>(vertical), Gdiplus::MatrixOrderAppend);
        object->SetMatrix(&matrix);
    }
}

BSTR CPage::GetText(int32_t start, int32_t end, int32_t) {
    std::wstring text;
    WalkTextBlocks(m_objects, PageMatrix(nullptr), start, end,
                   [&](ITextEx& block, int32_t first, int32_t last, const PDF::Matrix&) {
                       BSTR all = block.GetText();
                       // The range counts within this block and leaves out its end: 2 and 5 append
                       // three characters.
                       text.append(all + first, all + last);
                       SysFreeString(all);
                   });
    return NewBstr(text);
}

void CPage::GetTextQuads(int32_t start, int32_t end, MV_PDF_LIB::ISelection* selection, const Gdiplus::Matrix* matrix) {
    if (!selection) throw IExceptionBadPtr();
    WalkTextBlocks(m_objects, PageMatrix(matrix), start, end,
                   [&](ITextEx& block, int32_t first, int32_t last, const PDF::Matrix& placed) {
                       const Gdiplus::Matrix extra = Win::ToGdiPlus(placed);
                       block.GetQuads(first, last, selection, &extra);
                   });
}

PDF::Matrix CPage::PageMatrix(const Gdiplus::Matrix* caller) const {
    const PDF::Matrix& page = m_geometry.matrix;
    return caller ? Win::FromGdiPlus(*caller) * page : page;
}

void CPage::EnumPictures(PDFQUORVEL::IEnumPicturesCallback* callback) {
    if (!callback) throw IExceptionBadPtr();
    // Each bitmap image, inside groups and drawings too, with the outline of its unit square, the corner of
    // its first row first.
    WalkObjects(m_objects, PageMatrix(nullptr), [&](IContentObject& object, const PDF::Matrix& placed) {
        auto* picture = dynamic_cast<IBitmapImage*>(&object);
        // True lets the walk go on, so other objects, and images with no bitmap, are passed over.
        // The callback's answer below goes back to the walk in the same way.
        if (!picture || !picture->GetBitmap()) return true;
        RectF box{};
        picture->GetBounds(&box, nullptr);
        // Maps the unit square onto the box, with the first row at the top as y points upwards.
        // For a box of 200 by 100 at (10, 20) and no further placement the outline runs (10, 120),
        // (210, 120), (210, 20), (10, 20).
        const PDF::Matrix m = PDF::Matrix{box.width, 0, 0, -box.height, box.x, double{box.y} + box.height} * placed;
        MV_PDF_LIB::PDF_Quad outline{
            {{m.e, m.f}, {m.e + m.a, m.f + m.b}, {m.e + m.a + m.c, m.f + m.b + m.d}, {m.e + m.c, m.f + m.d}}};
        return callback->OnPicture(picture->GetBitmap(), &outline);
    });
}

Gdiplus::Bitmap* CPage::GetPictureBitmap(IBitmap* bitmap) {
    if (!bitmap) throw IExceptionBadHandle();
    return AsBitmap(bitmap)->CopyGdiplusBitmap();
}

void CPage::DrawEx(Gdiplus::Graphics* graphics, uint32_t flags) {
    if (!graphics) throw IExceptionBadPtr();
    Gdiplus::Matrix transform;
    graphics->GetTransform(&transform);
    DrawState state(Win::FromGdiPlus(transform), flags);
    DrawObjects(*graphics, state);
    // The opacity starts at 0, so a loaded picture stays hidden until the host raises it.
    if (m_picture && m_pictureOpacity > 0) DrawPicture(*graphics);
    if ((flags & kDrawSelection) && m_selection.GetQuadCount() > 0) FillSelection(m_selection, *graphics);
}

void CPage::DrawPicture(Gdiplus::Graphics& graphics) {
    const RectF& box = m_geometry.box;
    const Gdiplus::RectF target(box.x, box.y, box.width, box.height);
    // DrawEx has checked that a picture exists and that its opacity is above 0; from 1 upwards the
    // fading step is not needed.
    if (m_pictureOpacity >= 1) {
        graphics.DrawImage(&m_picture->Image(), target);
    } else {
        Win::DrawMetafileFaded(graphics, m_picture->Image(), target, m_pictureOpacity);
    }
}

IBaseObject* CPage::Clone() {
    return MakeOrRaise([this] {
        auto clone = std::make_unique<CPage>();
        CopyBaseTo(*clone);
        CopyDrawingTo(*clone);
        clone->m_pictureOpacity = m_pictureOpacity;
        // The metafile is copied, not shared, so either page can reload or drop its picture
        // without touching the other's. The selection is not carried over.
        if (m_picture) clone->m_picture = m_picture->Copy();
        clone->SetModified(false);
        return static_cast<IPageEx*>(clone.release());
    });
}

}  // namespace MV_PDF_LIB::RichEdit
