#include "api/Page.h"

#include "api/Conversions.h"
#include "pages/Page.h"

namespace MV_PDF_LIB {
namespace {

/// Decoded image data held in memory from this size on moves to a temporary file when the host packs a page.
constexpr uint32_t kSwappedImageBytes = 1 << 20;

}  // namespace

double CPDFPage::GetHeight() {
    return m_page.GetVisibleBox().Height();
}

void CPDFPage::SetHeight(double height) {
    PDF::Rect box = m_page.GetVisibleBox();
    box.bottom = box.top - height;
    CallEngine([&] { m_page.SetMediaBox(box); });
}

double CPDFPage::GetWidth() {
    return m_page.GetVisibleBox().Width();
}

void CPDFPage::SetWidth(double width) {
    PDF::Rect box = m_page.GetVisibleBox();
    box.right = box.left + width;
    CallEngine([&] { m_page.SetMediaBox(box); });
}

int32_t CPDFPage::GetRotation() {
    return m_page.GetRotate();
}

void CPDFPage::SetRotation(int32_t degrees) {
    CallEngine([&] { m_page.SetRotate(degrees); });
}

double CPDFPage::GetUserUnit() {
    return m_page.GetUserUnit();
}

void CPDFPage::SetUserUnit(double unit) {
    CallEngine([&] { m_page.SetUserUnit(unit); });
}

void CPDFPage::MoveBox(PDF_Point offset) {
    const PDF::Rect box = m_page.GetVisibleBox();
    CallEngine([&] { m_page.SetMediaBox(box.Offset(offset.x, -offset.y)); });
}

void CPDFPage::ScaleContent(PDF_Size percent) {
    CallEngine([&] {
        const PDF::Rect before = m_page.GetVisibleBox();
        m_page.Scale(false, false, percent.height / 100, percent.width / 100);
        const PDF::Rect after = m_page.GetVisibleBox();
        // The page keeps its size, and its top-left corner stays on that of the scaled content.
        m_page.SetMediaBox({after.left, after.top - before.Height(), after.left + before.Width(), after.top});
    });
}

void CPDFPage::ClipToRect(PDF_Rect rect) {
    CallEngine([&] { m_page.AddClipRect(m_page.CropToUserRect({rect.left, rect.bottom, rect.right, rect.top})); });
}

void CPDFPage::PackContent(bool swapImages) {
    CallEngine([&] {
        if (m_page.IsContentLoaded()) m_page.PackContent();
        if (swapImages) m_page.SwapOutImages(kSwappedImageBytes);
    });
}

void CPDFPage::GetMetadata(::IStream* target) {
    RequirePointer(target);
    GetObjectMetadata(&m_page, target);
}

void CPDFPage::SetMetadata(::IStream* source) {
    RequirePointer(source);
    SetObjectMetadata(m_page, source);
}

PageAnnotationLists& CPDFPage::Lists() {
    if (!m_annotations) m_annotations = std::make_unique<PageAnnotationLists>(m_page);
    return *m_annotations;
}

IActions* CPDFPage::GetActions(uint32_t trigger) {
    std::unique_ptr<CPDFActions>& list = m_actions[trigger];
    if (!list) list = MakePageActions(m_page, trigger);
    if (!list) {
        m_actions.erase(trigger);
        throw IExceptionInvalidUse();
    }
    return list.get();
}

}  // namespace MV_PDF_LIB
