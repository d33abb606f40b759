/*
 * Finds text page by page from the current page or from the last match, and selects, shows and
 * replaces what it finds. Find takes a page's text from the document manager, runs SearchText over
 * it and stores the page, index and text of the match, which a later Find or Replace starts from.
 * SelectResult turns that match into outlines and scrolls the view to it. A result page of kNoPage
 * marks that there is no match, and the methods that need one throw in that state.
 */
#include "viewer/FindManager.h"

#include <mvpdf/Exceptions.h>

#include "platform/Windows.h"
#include "viewer/DocumentManager.h"
#include "viewer/LayoutManager.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

/// Points left around a match that is scrolled into view, at zoom 1.
constexpr double kMatchMargin = 10;

// The conversion works in place, character by character, and keeps the length, so an index found
// in the upper-case copy is valid in the original text.
std::wstring Upper(std::wstring_view text) {
    std::wstring upper(text);
    if (!upper.empty()) CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}

}  // namespace

// The first position tried is one step away from `start`, so a match at `start` itself is not
// returned again. In "aaa", the pattern "aa" is found at 0 from -1, then at 1 from 0.
std::optional<size_t> SearchText(std::wstring_view text, std::wstring_view pattern, long long start, bool backward,
                                 bool matchCase) {
    long long s = backward ? start - 1 : start + 1;
    if (s < 0 || pattern.empty()) return std::nullopt;
    // These live outside the block below because `text` and `pattern` become views into them and
    // are read until the loop ends.
    std::wstring upperText, upperPattern;
    if (!matchCase) {
        upperText = Upper(text);
        upperPattern = Upper(pattern);
        text = upperText;
        pattern = upperPattern;
    }
    const auto length = static_cast<long long>(text.size());
    if (length == 0) return std::nullopt;
    // A start just past the end is tried there and fails, so that a match on the last character is not found twice.
    if (s > length) s = length - 1;
    for (;;) {
        // Near the end substr returns fewer characters than the pattern has, so the comparison
        // simply fails. A position beyond the length would throw, which the clamp above prevents.
        if (text.substr(static_cast<size_t>(s), pattern.size()) == pattern) return static_cast<size_t>(s);
        s += backward ? -1 : 1;
        if (s < 0 || s >= length) return std::nullopt;
    }
}

void CFindManager::SetText(const wchar_t* text) {
    if (!text) throw IExceptionPDF();
    // Setting the same text again keeps the match, so the next search can go on from it; a
    // different text drops it.
    if (m_text == text) return;
    m_text = text;
    m_resultPage = kNoPage;
}

unsigned CFindManager::GetResultIndex() {
    if (m_resultPage == kNoPage) throw IExceptionInvalidUse();
    return static_cast<unsigned>(m_resultIndex);
}

bool CFindManager::FocusIsResult() const {
    CDocumentManager* documents = m_layout->GetDocumentManager();
    return documents && documents->GetFocusKind() == Focus::FindResult &&
           documents->GetFocusPage() < documents->GetPageCount();
}

// The outlines are filled into m_result whether or not the match is highlighted, so GetResultQuads
// can use them. The view moves only for a highlighted match that has outlines.
void CFindManager::SelectResult(size_t length, bool topIsLargerY) {
    CDocumentManager& documents = *m_layout->GetDocumentManager();
    documents.SelectTextRange(m_resultPage, static_cast<uint32_t>(m_resultIndex), static_cast<uint32_t>(length),
                              m_highlight, &m_result);
    if (!m_highlight || m_result.GetQuadCount() == 0) return;
    const PDF_Rect bounds = m_result.GetBounds();
    // Dividing by the zoom keeps the margin the same size on screen: at zoom 2 it is 5 points. It
    // is added to the top where y runs up and subtracted where y runs down.
    const double margin = kMatchMargin / m_layout->GetZoom();
    const double top =
        topIsLargerY ? std::max(bounds.top, bounds.bottom) + margin : std::min(bounds.top, bounds.bottom) - margin;
    m_layout->ShowDestination({m_resultPage, kViewXYZ, 0, std::min(bounds.left, bounds.right) - margin, top, 0, 0},
                              true);
}

bool CFindManager::Find(bool continueSearch, IFindCallback* callback) {
    CDocumentManager* documents = m_layout->GetDocumentManager();
    if (m_text.empty() || !documents) return false;
    if (m_resultPage == kNoPage) continueSearch = false;
    // While the last match is still the focus on the current page, the search goes on from it even
    // if the caller asked for a new one; otherwise the same match would be found again.
    if (m_resultPage == m_layout->GetCurrentPage() && FocusIsResult()) continueSearch = true;
    unsigned page = m_layout->GetCurrentPage();
    std::wstring text;
    long long start = 0;
    if (continueSearch) {
        page = m_resultPage;
        text = m_pageText;
        start = static_cast<long long>(m_resultIndex);
    } else {
        text = documents->GetPageText(page);
        start = m_backward ? static_cast<long long>(text.size()) : -1;
    }
    std::optional<size_t> found = SearchText(text, m_text, start, m_backward, m_matchCase);
    const unsigned count = documents->GetPageCount();
    // The search stops at the first or last page and does not wrap round. When it fails or is
    // stopped, the stored match is unchanged, because the members are written only after a hit.
    while (!found) {
        if (m_backward) {
            if (page == 0 || page >= count) return false;
            --page;
        } else {
            if (page + 1 >= count) return false;
            ++page;
        }
        // A true answer from the callback cancels the search before the text of that page is
        // fetched.
        if (callback && callback->OnSearchPage(page)) return false;
        text = documents->GetPageText(page);
        found =
            SearchText(text, m_text, m_backward ? static_cast<long long>(text.size()) : -1, m_backward, m_matchCase);
    }
    m_resultPage = page;
    m_resultIndex = *found;
    m_pageText = text;
    SelectResult(m_text.size(), documents->GetEngineDocument() != nullptr);
    return true;
}

// Works only while the match is still the focus, so a selection made since then is not
// overwritten. A status other than 0 is passed on with the stored match unchanged.
int CFindManager::Replace(const wchar_t* text) {
    if (m_resultPage == kNoPage) throw IExceptionInvalidUse();
    CDocumentManager* documents = m_layout->GetDocumentManager();
    if (!documents || !FocusIsResult()) throw IExceptionInvalidUse();
    const std::wstring replacement = text ? text : L"";
    const int status = documents->ReplaceText(m_resultPage, static_cast<uint32_t>(m_resultIndex),
                                              static_cast<uint32_t>(m_text.size()), replacement.c_str());
    if (status != 0) return status;
    // The stored text gets the same edit, so a continued search sees the page as it now reads. The
    // test on the index matters because replace throws for a position past the end.
    if (m_resultIndex <= m_pageText.size()) m_pageText.replace(m_resultIndex, m_text.size(), replacement);
    SelectResult(replacement.size(), true);
    m_layout->DropCachedPage(m_resultPage);
    return status;
}

void CFindManager::GetResultQuads(ISelection* selection) {
    if (!selection) throw IExceptionBadPtr();
    if (m_resultPage == kNoPage) throw IExceptionInvalidUse();
    CDocumentManager* documents = m_layout->GetDocumentManager();
    if (!documents) throw IExceptionBadPtr();
    // The caller's selection is emptied first, then filled with copies converted to top-left page
    // coordinates; m_result itself stays in page space.
    selection->Clear();
    for (uint32_t i = 0; i < m_result.GetQuadCount(); ++i) {
        PDF_Quad quad;
        m_result.GetQuad(i, &quad);
        for (PDF_Point& point : quad.points)
            point = documents->PageToPublic(m_resultPage, point);
        selection->InsertQuad(i, &quad);
    }
}

void CFindManager::Reset() {
    m_resultPage = kNoPage;
    m_pageText.clear();
    m_resultIndex = 0;
    m_result.Clear();
    // The test reads the document manager's focus, not the members just cleared, and it also
    // ensures that the manager exists. The search text and options are kept.
    if (FocusIsResult()) {
        m_layout->GetDocumentManager()->ClearFocus();
        m_layout->Repaint();
    }
}

}  // namespace MV_PDF_LIB::QuickViewer
