/*
 * Keeps a list of the pictures a page shows and lets the host add, move, find and remove them. The
 * CPDFPictures constructor has the engine enumerate the page, and each hit arrives in OnPicture,
 * which wraps it in a CPDFPicture. The wrappers hold references to engine objects, so they must
 * not outlive the page. Public rectangles count from the top left and the engine works in user
 * space, so coordinates are converted on the way in and out.
 */
#include "api/Pictures.h"

#include <algorithm>

#include "api/Bitmaps.h"
#include "api/Page.h"
#include "api/PageSelection.h"
#include "document/Document.h"
#include "pages/Image.h"
#include "pages/Page.h"

namespace MV_PDF_LIB {
namespace {

constexpr double kPointsPerInch = 72;

PDF_Quad ToPublicQuad(const PDF::Content::Quad& quad) {
    return {{{quad.p0.x, quad.p0.y}, {quad.p1.x, quad.p1.y}, {quad.p2.x, quad.p2.y}, {quad.p3.x, quad.p3.y}}};
}

/// The upright rectangle around a quadrilateral of user space, in top-left coordinates.
PDF_Rect BoundsOnPage(const PDF::CPDFPage& page, const PDF::Content::Quad& quad) {
    // The quadrilateral may be rotated or mirrored, so no corner can be taken as the lowest or
    // leftmost. Corners (10,0), (20,10), (10,20) and (0,10) give left 0, bottom 0, right 20 and
    // top 20.
    const PDF::Point corners[] = {quad.p0, quad.p1, quad.p2, quad.p3};
    const auto [left, right] = std::ranges::minmax(corners, {}, &PDF::Point::x);
    const auto [bottom, top] = std::ranges::minmax(corners, {}, &PDF::Point::y);
    const PDF::Rect shown = page.UserToCropRect({left.x, bottom.y, right.x, top.y});
    return {shown.left, shown.top, shown.right, shown.bottom};
}

PDF::Rect ToUserSpace(const PDF::CPDFPage& page, const PDF_Rect& rect) {
    return page.CropToUserRect({rect.left, rect.bottom, rect.right, rect.top});
}

}  // namespace

CPDFPicture::CPDFPicture(PDF::CPDFPage& page, PDF::IPDFDrawable& owner, PDF::Content::IOperator& op,
                         PDF::CPDFImage& image, const PDF::Content::Quad& quad)
    : m_page(page), m_owner(owner), m_op(op), m_image(image), m_rect(BoundsOnPage(page, quad)), m_quad(quad) {}

void CPDFPicture::RequireOwnContent() const {
    // The cast turns the page into its drawable base, so that two pointers of the same type are
    // compared.
    if (&m_owner != static_cast<PDF::IPDFDrawable*>(&m_page)) throw IExceptionInvalidUse();
}

void CPDFPicture::GetRect(PDF_Rect* rect) {
    *RequirePointer(rect) = m_rect;
}

void CPDFPicture::SetRect(PDF_Rect rect) {
    RequireOwnContent();
    CallEngine([&] {
        m_page.SetObjectRect(&m_op, ToUserSpace(m_page, rect));
        m_quad = m_page.GetObjectTransform(&m_op);
    });
    // Stored only once the engine has moved the object, so a failure leaves the old rectangle in
    // place.
    m_rect = rect;
}

void CPDFPicture::GetQuad(PDF_Quad* quad) {
    RequirePointer(quad);
    // The page can report the current transform only for its own operators; a picture inside a
    // form keeps the quad found at enumeration.
    if (&m_owner == static_cast<PDF::IPDFDrawable*>(&m_page))
        m_quad = CallEngine([&] { return m_page.GetObjectTransform(&m_op); });
    *quad = QuadFromUserSpace(ToPublicQuad(m_quad), m_page);
}

void CPDFPicture::RemoveFromPage() {
    RequireOwnContent();
    CallEngine([&] { m_page.RemoveObject(&m_op); });
}

CPDFPictures::CPDFPictures(PDF::CPDFPage& page) : m_page(page) {
    try {
        page.EnumPictures(*this, nullptr);
    } catch (const std::bad_alloc&) {
        // The list keeps what was found.
    }
}

CPDFPictures::~CPDFPictures() = default;

bool CPDFPictures::OnPicture(PDF::IPDFDrawable& owner, PDF::Content::IOperator& op, PDF::CPDFImage& image,
                             const PDF::Content::Quad& quad) {
    m_pictures.push_back(std::make_unique<CPDFPicture>(m_page, owner, op, image, quad));
    return true;
}

uint32_t CPDFPictures::AddPicture(Gdiplus::Bitmap* bitmap) {
    RequirePointer(bitmap);
    // Pixels become points through the bitmap's resolution: 300 pixels at 150 dpi give 300 * 72 /
    // 150 = 144 points.
    const double width = bitmap->GetWidth() * kPointsPerInch / bitmap->GetHorizontalResolution();
    const double height = bitmap->GetHeight() * kPointsPerInch / bitmap->GetVerticalResolution();
    const PDF_Rect rect{0, 0, width, height};
    CallEngine([&] {
        auto* image = m_page.GetDocument()->New<PDF::CPDFImage>();
        if (!image->SetBitmap(*bitmap)) throw std::bad_alloc();
        PDF::Content::IOperator* op = m_page.DrawXObjectInRect(image, ToUserSpace(m_page, rect), false, nullptr);
        if (!op) throw std::bad_alloc();
        m_pictures.push_back(std::make_unique<CPDFPicture>(m_page, m_page, *op, *image, m_page.GetObjectTransform(op)));
    });
    return GetCount() - 1;
}

uint32_t CPDFPictures::AddPictureFromHBITMAP(HBITMAP__* handle) {
    if (!handle) throw IExceptionBadHandle();
    // The temporary bitmap is owned here and freed when the call returns, also when AddPicture
    // throws.
    std::unique_ptr<Gdiplus::Bitmap> bitmap(CreateBitmapFromHBITMAP(handle));
    if (!bitmap) throw IExceptionBadHandle();
    return AddPicture(bitmap.get());
}

IPicture* CPDFPictures::GetPicture(uint32_t index) {
    if (index >= m_pictures.size()) throw IExceptionOutOfRange();
    return m_pictures[index].get();
}

uint32_t CPDFPictures::IndexOf(IPicture* picture) {
    const auto found = std::ranges::find(m_pictures, picture, [](const auto& each) -> IPicture* { return each.get(); });
    if (found == m_pictures.end()) throw IExceptionBadPtr();
    return static_cast<uint32_t>(found - m_pictures.begin());
}

void CPDFPictures::RemovePicture(uint32_t index) {
    if (index >= m_pictures.size()) throw IExceptionOutOfRange();
    // The page goes first: for a picture of a form this throws, and the list stays whole. The
    // erase then destroys the wrapper, so pointers to it from GetPicture dangle, and later indices
    // drop by one.
    m_pictures[index]->RemoveFromPage();
    m_pictures.erase(m_pictures.begin() + index);
}

IPictures* CPDFPage::GetPictures() {
    if (!m_pictures) m_pictures = CallEngine([&] { return std::make_unique<CPDFPictures>(m_page); });
    return m_pictures.get();
}

}  // namespace MV_PDF_LIB
