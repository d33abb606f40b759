#include "api/Layers.h"
#include "api/Page.h"
#include "api/PageSelection.h"
#include "api/Pictures.h"
#include "pages/Page.h"
#include "text/Selection.h"

namespace MV_PDF_LIB {
namespace {

using PDF::DOM::Tools::CPDFEnumTextFilter;
using PDF::DOM::Tools::TextBreak;

/// Hands each run of text to the host as a terminated string.
class CPDFPlainText final : public PDF::DOM::Tools::IPDFEnumTextCallback {
public:
    explicit CPDFPlainText(IPlainTextCallback& callback) : m_callback(callback) {}

    bool OnText(const wchar_t* text, size_t length, const PDF::Content::Quad*, TextBreak breaks) override {
        m_run.assign(text ? text : L"", text ? length : 0);
        return m_callback.OnText(m_run.c_str(), static_cast<uint32_t>(breaks));
    }

private:
    IPlainTextCallback& m_callback;
    std::wstring m_run;
};

/// Appends the quadrilateral of each run to a selection, in top-left coordinates.
class CTextRegionCallback final : public PDF::DOM::Tools::IPDFEnumTextCallback {
public:
    CTextRegionCallback(PDF::CPDFPage& page, ISelection& target) : m_page(page), m_target(target) {}

    bool OnText(const wchar_t*, size_t, const PDF::Content::Quad* quad, TextBreak) override {
        if (!quad) return true;
        const PDF_Quad user = {
            {{quad->p0.x, quad->p0.y}, {quad->p1.x, quad->p1.y}, {quad->p2.x, quad->p2.y}, {quad->p3.x, quad->p3.y}}};
        const PDF_Quad shown = QuadFromUserSpace(user, m_page);
        m_target.InsertQuad(m_target.GetQuadCount(), &shown);
        return true;
    }

private:
    PDF::CPDFPage& m_page;
    ISelection& m_target;
};

/// A range bound of the public interface, where -1 stands for no end.
uint32_t ToGlyphIndex(int32_t index) {
    return index < 0 ? CPDFEnumTextFilter::kNoLimit : static_cast<uint32_t>(index);
}

}  // namespace

CPDFPage::CPDFPage(PDF::CPDFPage& page, IDocument& owner) : m_page(page), m_owner(owner) {}

CPDFPage::~CPDFPage() = default;

const wchar_t* CPDFPage::GetText(const wchar_t* wordSeparator) {
    return CallEngine([&] {
        m_text.Reset(L"\r\n", wordSeparator ? wordSeparator : L"");
        m_page.EnumTextWithMatrix(m_text, 0, CPDFEnumTextFilter::kNoLimit, false, true, nullptr);
        const std::wstring& text = m_text.GetText();
        // The text stays with the page until its next call, and a host that reads every page of a book keeps them all.
        m_text.ShrinkToFit();
        return text.c_str();
    });
}

int32_t CPDFPage::EnumText(IPlainTextCallback* callback) {
    CPDFPlainText plain(*RequirePointer(callback));
    return CallEngine([&] { return static_cast<int32_t>(m_page.EnumText(plain)); });
}

void CPDFPage::GetTextQuads(ISelection* target, int32_t first, int32_t end, int32_t merge) {
    CTextRegionCallback regions(m_page, *RequirePointer(target));
    CallEngine(
        [&] { m_page.EnumTextWithMatrix(regions, ToGlyphIndex(first), ToGlyphIndex(end), true, merge != 0, nullptr); });
}

ISelection* CPDFPage::GetSelection(const wchar_t* name) {
    if (!name || !*name) throw IExceptionInvalidUse();
    auto found = m_selections.find(std::wstring_view(name));
    if (found == m_selections.end()) {
        CSelection& selection = CallEngine([&]() -> CSelection& { return m_page.GetSelection(name); });
        found = m_selections.emplace(name, std::make_unique<CPDFPageSelection>(m_page, selection)).first;
    }
    return found->second.get();
}

}  // namespace MV_PDF_LIB
