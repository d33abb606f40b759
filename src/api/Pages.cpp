/*
 * Carries out the public page list's work on one engine document: it adds, inserts, moves and
 * removes pages, lays one page over another, and reads or writes labels, thumbnails and settings.
 * Bind has to come first; without a document some calls return quietly while others throw.
 * RequirePage turns a public index into an engine page, and the wrappers handed to callers sit in
 * m_wrappers, keyed by engine page, so dropping a page means dropping its wrapper too. The
 * metafile calls narrow down to AppendMetafilePage, and the placing calls to Place.
 */
#include "api/Pages.h"

#include <mvpdf/Drawing.h>
#include <mvpdf/LayerGroups.h>
#include <mvpdf/engine/Annotation.h>
#include <mvpdf/engine/Page.h>

#include <algorithm>
#include <cwchar>
#include <new>

#include "api/Bitmaps.h"
#include "api/Boundary.h"
#include "api/Conversions.h"
#include "api/Page.h"
#include "document/Callbacks.h"
#include "document/Document.h"
#include "document/OptionalContent.h"
#include "document/PageUpdateBatch.h"
#include "document/Settings.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "pages/PageRecords.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"

namespace MV_PDF_LIB {

CPDFPages::CPDFPages(IDocument& owner) : m_owner(owner) {}
CPDFPages::~CPDFPages() = default;

void CPDFPages::Bind(PDF::CPDFDocument& document) {
    // Wrappers are built on engine pages of the previous document, so they go before the list
    // turns to the new one. Page pointers that callers got earlier are dead after this; named
    // selections are left alone.
    m_wrappers.clear();
    m_document = &document;
}

void CPDFPages::Unbind() {
    m_wrappers.clear();
    m_document = nullptr;
}

uint32_t CPDFPages::GetCount() {
    return m_document ? static_cast<uint32_t>(m_document->GetPageCount()) : 0;
}

// Throws the same exception for an unbound list as for an index without a page. Callers in this
// class rely on that: once it has returned, m_document is known to be set and they use it without
// a further test.
PDF::CPDFPage& CPDFPages::RequirePage(uint32_t index) const {
    PDF::CPDFPage* page = m_document ? m_document->GetPageAt(index) : nullptr;
    if (!page) throw IExceptionOutOfRange();
    return *page;
}

// Searches by value, since the map is keyed the other way round, from engine page to wrapper. The
// pointer passed in is only compared and never followed, so one from another list simply isn't
// found. The cost grows with the number of wrappers made so far.
PDF::CPDFPage* CPDFPages::FindEnginePage(IPage* page) const {
    const auto found = std::ranges::find_if(m_wrappers, [&](const auto& entry) { return entry.second.get() == page; });
    return found == m_wrappers.end() ? nullptr : const_cast<PDF::CPDFPage*>(found->first);
}

uint32_t CPDFPages::AddPage(double width, double height) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
    // `width <= 0` would let NaN through.
    if (!(width > 0) || !(height > 0)) throw IExceptionInvalidUse();
    if (!m_document) return 0;
    CallEngine([&] {
        auto* page = m_document->New<PDF::CPDFPage>(true);
        page->SetMediaBox({0, 0, width, height});
        if (!m_document->InsertPage(page, m_document->GetPageCount(), kAllAnnotations)) throw IExceptionOutOfMemory();
    });
    // The page went in at the end, so its index is one less than the new count: with 3 pages
    // before, the count is now 4 and the result is 3.
    return GetCount() - 1;
}

// Adds the metafile as the last page and returns the engine page, or null when no document is
// bound. The metafile handle stays with the caller. A null handle and a page that the engine could
// not make are both reported as a bad handle.
PDF::CPDFPage* CPDFPages::AppendMetafilePage(HENHMETAFILE__* metafile, double dpiX, double dpiY, IProgress* progress) {
    if (!metafile) throw IExceptionBadHandle();
    if (!m_document) return nullptr;
    PDF::CPDFPage* page = CallEngine([&]() -> PDF::CPDFPage* {
        PDF::CPDFProgress reporter(progress);
        return m_document->InsertPageFromEMF(m_document->GetPageCount(), &reporter,
                                             MetafilePageBox(metafile, dpiX, dpiY), dpiX, dpiY, metafile);
    });
    if (!page) throw IExceptionBadHandle();
    return page;
}

uint32_t CPDFPages::AddPageFromEMFEx(HENHMETAFILE__* metafile, double dpiX, double dpiY, IProgress* progress) {
    AppendMetafilePage(metafile, dpiX, dpiY, progress);
    return GetCount() - 1;
}

uint32_t CPDFPages::AddPageFromEMF(HENHMETAFILE__* metafile, IProgress* progress) {
    return AddPageFromEMFEx(metafile, 0, 0, progress);
}

uint32_t CPDFPages::AddPageFromMetafileEx(Gdiplus::Metafile* metafile, double dpiX, double dpiY, IProgress* progress) {
    RequirePointer(metafile);
    // The enhanced metafile made here belongs to this function and is freed on leaving it, also by
    // an exception. It has to outlive the call below, which draws from it.
    const Win::UniqueMetafile handle(CallEngine([&] { return EnhancedMetafileOf(*metafile); }));
    if (!handle) throw IExceptionBadHandle();
    return AddPageFromEMFEx(handle.Get(), dpiX, dpiY, progress);
}

uint32_t CPDFPages::AddPageFromMetafile(Gdiplus::Metafile* metafile, IProgress* progress) {
    return AddPageFromMetafileEx(metafile, 0, 0, progress);
}

uint32_t CPDFPages::AddPageFromWMF(HMETAFILE__* metafile, IProgress* progress) {
    const Win::UniqueMetafile converted(CallEngine([&] { return ConvertWmfToEmf(metafile); }));
    if (!converted) throw IExceptionBadHandle();
    return AddPageFromEMF(converted.Get(), progress);
}

// The index must name an existing page, so this cannot append: with 5 pages, 0 to 4 are accepted.
// The page is first added at the end, as index 5, and then moved to the wanted place, which shifts
// the pages from there on back by one.
void CPDFPages::InsertPageFromEMF(uint32_t index, HENHMETAFILE__* metafile, IProgress* progress) {
    RequirePage(index);
    AppendMetafilePage(metafile, 0, 0, progress);
    CallEngine([&] { m_document->MovePages(GetCount() - 1, GetCount() - 1, index); });
}

void CPDFPages::InsertPageFromWMF(uint32_t index, HMETAFILE__* metafile, IProgress* progress) {
    // Checked before the conversion so that a bad index costs no work and adds no page;
    // InsertPageFromEMF checks it once more.
    RequirePage(index);
    const Win::UniqueMetafile converted(CallEngine([&] { return ConvertWmfToEmf(metafile); }));
    if (!converted) throw IExceptionBadHandle();
    InsertPageFromEMF(index, converted.Get(), progress);
}

// Null means that the page has no thumbnail, which is not treated as an error; a bad index throws.
HBITMAP__* CPDFPages::GetThumbnailHBITMAP(uint32_t index, bool rebuild) {
    PDF::CPDFPage& page = RequirePage(index);
    return CallEngine([&]() -> HBITMAP {
        Gdiplus::Bitmap* const thumbnail = page.GetThumbnail(rebuild);
        return thumbnail ? CreateHBITMAPFromBitmap(thumbnail) : nullptr;
    });
}

Gdiplus::Bitmap* CPDFPages::GetThumbnailBitmap(uint32_t index, bool rebuild) {
    PDF::CPDFPage& page = RequirePage(index);
    return CallEngine([&]() -> Gdiplus::Bitmap* {
        Gdiplus::Bitmap* const thumbnail = page.GetThumbnail(rebuild);
        if (!thumbnail) return nullptr;
        // The caller gets a copy of its own and has to delete it, while the bitmap returned by the
        // page stays where it is. GDI+ can hand back an object that carries an error status, so
        // the status is tested as well as the pointer.
        std::unique_ptr<Gdiplus::Bitmap> copy(thumbnail->Clone(0, 0, static_cast<INT>(thumbnail->GetWidth()),
                                                               static_cast<INT>(thumbnail->GetHeight()),
                                                               thumbnail->GetPixelFormat()));
        if (!copy || copy->GetLastStatus() != Gdiplus::Ok) throw std::bad_alloc();
        return copy.release();
    });
}

namespace {

/// The corner of a form's box that lands on the anchor: the one that is top left once the form is turned
/// clockwise by `rotation`.
PDF::Point CornerFor(const PDF::Rect& box, int32_t rotation) {
    switch (rotation) {
        case 0: return {box.left, box.top};
        case 90: return {box.left, box.bottom};
        case 180: return {box.right, box.bottom};
        case 270: return {box.right, box.top};
        // Any other angle, including -90 or 360, takes the origin of the form's coordinates as its
        // corner, not a corner of the box.
        default: return {0, 0};
    }
}

}  // namespace

// Works in a fixed order: the checks come before the engine work, so a refused call leaves no
// unused form in the document. The source may belong to another document, since it is reached
// through its own wrapper and turned into a form of this one. It must be a wrapper of this
// library's own class, because the cast is not checked.
void CPDFPages::Place(uint32_t target, IPage* source, uint32_t annotationMask, ILayerGroup* layer,
                      const std::function<PDF::Matrix(const PDF::Rect& formBox, const PDF::Rect& targetBox)>& placement,
                      bool underneath) {
    if (!m_document) return;
    if (!source) throw IExceptionBadHandle();
    PDF::CPDFPage& page = RequirePage(target);
    PDF::CPDFPage& from = *static_cast<CPDFPage*>(source)->GetEnginePage();
    PDF::CPDFDictionary* group = layer ? PDF::GetGroupOfInterface(layer->GetEngineGroup()) : nullptr;
    if (layer && !group) throw IExceptionBadHandle();
    // A group of another document would be referred to across documents, and point at nothing once saved.
    if (group && &group->GetDocument() != m_document) throw IExceptionInvalidUse();
    CallEngine([&] {
        PDF::CPDFStream* form = m_document->CreateFormFromPage(from);
        if (group) form->GetDictionary().SetOC(group);
        // The matrix can only be worked out now, because it depends on the box of the form just
        // created.
        const PDF::Matrix matrix = placement(form->GetDictionary().GetRect("BBox"), page.GetVisibleBox());
        page.PlaceXObject(form, matrix, underneath, nullptr);
        if (annotationMask == kNoAnnotations) return;
        // Annotations are not part of the form, so they are copied separately. They get the same
        // matrix as the form, which keeps them over the content they belong to.
        const Gdiplus::Matrix transform = Win::ToGdiPlus(matrix);
        from.GetAnnotationsInterface().CopyAnnotationsTo(&page.GetAnnotationsInterface(), annotationMask, &transform,
                                                         nullptr);
    });
}

void CPDFPages::PlacePage(uint32_t target, IPage* source, PDF_Point origin, double zoom, int32_t rotation,
                          uint32_t annotationMask, int32_t, ILayerGroup* layer) {
    PlaceScaled(target, source, origin, zoom, rotation, annotationMask, layer, false);
}

void CPDFPages::PlacePageUnder(uint32_t target, IPage* source, PDF_Point origin, double zoom, int32_t rotation,
                               uint32_t annotationMask, int32_t, ILayerGroup* layer) {
    PlaceScaled(target, source, origin, zoom, rotation, annotationMask, layer, true);
}

// Zoom is a percentage and rotation is clockwise in degrees. The box sizes are known only inside
// Place, so the matrix is handed over as a function that Place calls once it has them.
void CPDFPages::PlaceScaled(uint32_t target, IPage* source, PDF_Point origin, double zoom, int32_t rotation,
                            uint32_t annotationMask, ILayerGroup* layer, bool underneath) {
    Place(
        target, source, annotationMask, layer,
        [&](const PDF::Rect& form, const PDF::Rect& box) {
            // The origin is measured from the top-left corner of the target's crop box, downwards.
            const PDF::Point anchor{box.left + origin.x, box.top - origin.y};
            const PDF::Point corner = CornerFor(form, rotation);
            // Applied from left to right: the chosen corner goes to the origin, the form is turned
            // and scaled about it, and the corner is then moved to the anchor. Take a 200 by 100
            // form with its lower left at 0,0, a target box with left 0 and top 800, origin
            // 50,100, zoom 50 and rotation 90. The anchor is 50,700, the corner is the form's
            // bottom left, and the form covers x 50 to 100 and y 600 to 700.
            return PDF::Matrix::Translation(-corner.x, -corner.y) * PDF::Matrix::Rotation(-rotation) *
                   PDF::Matrix::Scaling(zoom / 100, zoom / 100) * PDF::Matrix::Translation(anchor.x, anchor.y);
        },
        underneath);
}

void CPDFPages::PlacePageWithMatrix(uint32_t target, IPage* source, Gdiplus::Matrix* matrix, int32_t underneath,
                                    int32_t, ILayerGroup* layer) {
    if (!m_document) return;
    if (!source) throw IExceptionBadHandle();
    // Place makes these checks again. They are repeated so that a missing source or a bad target
    // is reported before a missing matrix, which has to be read before Place is called.
    RequirePage(target);
    RequirePointer(matrix);
    const PDF::Matrix placement = Win::FromGdiPlus(*matrix);
    Place(
        target, source, kNoAnnotations, layer, [&](const PDF::Rect&, const PDF::Rect&) { return placement; },
        underneath != 0);
}

// Creates the selection on first use and returns the same object for the same name afterwards. The
// list owns it, and the pointer stays good while other names are added.
ISelection* CPDFPages::GetSelection(const wchar_t* name) {
    RequirePointer(name);
    auto found = m_selections.find(std::wstring_view(name));
    if (found == m_selections.end()) {
        // Top-left page coordinates, as every public rectangle has.
        found = m_selections.emplace(name, std::make_unique<CSelection>(true)).first;
    }
    return found->second.get();
}

int32_t CPDFPages::GetPageRotation(uint32_t index) {
    return RequirePage(index).GetRotate();
}

void CPDFPages::GetPageLabel(uint32_t index, PDF_PageLabel* label, uint32_t* rangeStart) {
    RequirePointer(label);
    RequirePage(index);
    CallEngine([&] {
        const size_t start = m_document->FindPageLabelRangeStart(index);
        const PDF::PageLabel& record = m_document->GetPageLabelForPage(index);
        label->style = static_cast<int32_t>(record.style);
        // The caller's buffer has a fixed size, so a longer prefix is cut to leave room for the
        // closing zero. A prefix of exactly kPageLabelPrefixSize characters loses its last one.
        const size_t length = std::min<size_t>(record.prefix.size(), kPageLabelPrefixSize - 1);
        std::wmemcpy(label->prefix, record.prefix.data(), length);
        label->prefix[length] = 0;
        label->firstNumber = record.firstNumber;
        if (rangeStart) *rangeStart = static_cast<uint32_t>(start);
    });
}

// Both ends are included, so first and last may be equal to label a single page.
void CPDFPages::SetPageLabel(uint32_t first, uint32_t last, const PDF_PageLabel* label) {
    RequirePointer(label);
    RequirePage(first);
    RequirePage(last);
    if (last < first) throw IExceptionInvalidUse();
    CallEngine([&] {
        // The length is bounded because the prefix comes from a fixed array that the caller may
        // have filled without a closing zero.
        const std::wstring prefix(label->prefix, wcsnlen(label->prefix, kPageLabelPrefixSize - 1));
        m_document->SetPageLabelRange(first, last,
                                      {static_cast<PDF::PageNumberStyle>(label->style), prefix, label->firstNumber});
    });
}

// The text is kept in m_labelText, so the pointer lasts only until the next call of this method,
// whatever index that call asks for.
const wchar_t* CPDFPages::GetPageLabelText(uint32_t index) {
    RequirePage(index);
    m_labelText = CallEngine([&] { return m_document->GetPageLabelText(index); });
    return m_labelText.c_str();
}

void CPDFPages::GetThumbnailSettings(uint32_t index, PDF_ThumbnailSettings* settings, uint32_t* rangeStart) {
    RequirePointer(settings);
    RequirePage(index);
    const PDF::ThumbnailSettings& record = m_document->GetThumbnailSettingsForPage(index);
    *settings = {record.enabled ? 1 : 0, record.width, record.height};
    if (rangeStart) *rangeStart = static_cast<uint32_t>(m_document->FindThumbnailRangeStart(index));
}

void CPDFPages::SetThumbnailSettings(uint32_t first, uint32_t last, const PDF_ThumbnailSettings* settings) {
    RequirePointer(settings);
    RequirePage(first);
    RequirePage(last);
    if (last < first) throw IExceptionInvalidUse();
    CallEngine([&] {
        m_document->SetThumbnailRange(first, last, {settings->enabled != 0, settings->width, settings->height});
    });
}

IPage* CPDFPages::GetPage(uint32_t index) {
    return GetPageOf(&RequirePage(index).GetInterface());
}

// Asking twice for one page gives the same wrapper, so callers may compare pointers. The slot is a
// reference into a std::map, which stays valid even if other entries are added while the wrapper
// is being built.
IPage* CPDFPages::GetPageOf(PDFQUORVEL::IPage* page) {
    PDF::CPDFPage* engine = PDF::CPDFPage::From(page);
    if (!engine) throw IExceptionBadHandle();
    std::unique_ptr<CPDFPage>& wrapper = m_wrappers[engine];
    if (!wrapper) {
        wrapper = CallEngine([&] { return std::make_unique<CPDFPage>(*engine, m_owner); });
    }
    return wrapper.get();
}

PDF_Size CPDFPages::GetPageSize(uint32_t index) {
    const PDF::Rect box = RequirePage(index).GetVisibleBox();
    return {box.Width(), box.Height()};
}

uint32_t CPDFPages::IndexOf(IPage* page) {
    PDF::CPDFPage* engine = FindEnginePage(page);
    const int index = engine ? m_document->GetIndexOfPage(engine) : -1;
    // Two cases end here: a wrapper that this list did not make, and a page that the document no
    // longer counts among its pages.
    if (index < 0) throw IExceptionBadPtr();
    return static_cast<uint32_t>(index);
}

void CPDFPages::InsertPage(uint32_t index, IPage* page, int32_t) {
    if (!m_document) return;
    if (!page) throw IExceptionBadHandle();
    // Pages that wait in an import count as well: each index of the import counts from the pages as they were.
    if (index > GetCount() + m_document->GetPageUpdateBatch().GetDeferred().size()) throw IExceptionOutOfRange();
    // A page of another document is reached through its own wrapper.
    PDF::CPDFPage* engine = static_cast<CPDFPage*>(page)->GetEnginePage();
    CallEngine([&] { m_document->InsertPage(engine, index, kAllAnnotations); });
}

uint32_t CPDFPages::MovePage(uint32_t from, uint32_t to) {
    RequirePage(from);
    const uint32_t count = GetCount();
    // With 5 pages, moving 1 before 4 gives target 3, and the page ends up just ahead of the old
    // page 4. Moving 3 before 1 keeps target 1. A value beyond the count means the end, so moving
    // 1 to 99 gives 5, then 4.
    uint32_t target = std::min(to, count);
    // `to` names the page to come before, counted before the move; after the page has left its place,
    // the pages behind it are one nearer. Moving a page before itself leaves it where it is.
    if (target > from) --target;
    CallEngine([&] { m_document->MovePages(from, from, target); });
    return target;
}

void CPDFPages::RemovePage(uint32_t index) {
    PDF::CPDFPage& page = RequirePage(index);
    // The wrapper refers to the engine page and the map uses its address as key, so the entry has
    // to go while the page still exists. A pointer that the caller got from GetPage for this page
    // is dead from here on.
    m_wrappers.erase(&page);
    CallEngine([&] { m_document->RemovePageAt(index); });
}

void CPDFPages::BeginPageImport() {
    if (m_document) CallEngine([&] { m_document->BeginPageUpdate(false); });
}

// Engine options live in the document's settings, not in this list. Without a document they read
// as off and setting them does nothing, and after Bind they are those of the new document.
bool CPDFPages::HasEngineOption(uint32_t option) const {
    return m_document && Has(m_document->GetSettings().options, static_cast<PDF::EngineOption>(option));
}

void CPDFPages::SetEngineOption(uint32_t option, bool on) {
    if (!m_document) return;
    PDF::EngineOption& options = m_document->GetSettings().options;
    const auto bit = static_cast<PDF::EngineOption>(option);
    options = on ? options | bit : options & ~bit;
}

bool CPDFPages::GetMaskFloatExceptions() {
    return HasEngineOption(static_cast<uint32_t>(PDF::EngineOption::MaskFloatExceptions));
}

void CPDFPages::SetMaskFloatExceptions(bool on) {
    SetEngineOption(static_cast<uint32_t>(PDF::EngineOption::MaskFloatExceptions), on);
}

bool CPDFPages::GetRecordEmfPlus() {
    return HasEngineOption(static_cast<uint32_t>(PDF::EngineOption::UseEmfPlus));
}

void CPDFPages::SetRecordEmfPlus(bool on) {
    SetEngineOption(static_cast<uint32_t>(PDF::EngineOption::UseEmfPlus), on);
}

bool CPDFPages::GetFontNameStyles() {
    return HasEngineOption(static_cast<uint32_t>(PDF::EngineOption::FontNameStyles));
}

void CPDFPages::SetFontNameStyles(bool on) {
    SetEngineOption(static_cast<uint32_t>(PDF::EngineOption::FontNameStyles), on);
}

bool CPDFPages::GetEmbedAllFonts() {
    // The engine's setting is a mode, not a switch: any mode other than AsEachFontAsks reads as
    // off here, and switching off writes None over whatever mode was set.
    return m_document && m_document->GetSettings().fontEmbedding.mode == PDF::FontEmbedding::AsEachFontAsks;
}

void CPDFPages::SetEmbedAllFonts(bool on) {
    if (m_document) {
        m_document->GetSettings().fontEmbedding.mode =
            on ? PDF::FontEmbedding::AsEachFontAsks : PDF::FontEmbedding::None;
    }
}

const wchar_t* CPDFPages::GetDefaultFontName() {
    // Points into the settings' own string, so it must not be kept across a change of the font
    // name or of the document.
    return m_document ? m_document->GetSettings().defaultFontName.c_str() : nullptr;
}

void CPDFPages::SetDefaultFontName(const wchar_t* name) {
    // A null or empty name leaves the present default in place, so the name cannot be cleared
    // through this call.
    if (m_document && name && *name) m_document->GetSettings().defaultFontName = name;
}

}  // namespace MV_PDF_LIB
