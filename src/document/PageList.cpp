#include "document/PageList.h"

#include <algorithm>

#include "pages/Page.h"
#include "pages/PageTreeNode.h"

namespace PDF {
namespace {

size_t FindAtOrBefore(const std::set<size_t>& starts, size_t index) {
    const auto after = starts.upper_bound(index);
    return after == starts.begin() ? 0 : *std::prev(after);
}

void SetMember(std::set<size_t>& set, size_t value, bool isMember) {
    if (isMember) {
        set.insert(value);
    } else {
        set.erase(value);
    }
}

}  // namespace

CPDFPage* CPageList::GetAt(size_t index) const {
    if (index >= m_pages.size()) return nullptr;
    CPDFObject* element = m_pages[index];
    if (CPDFPage* page = As<CPDFPage>(element)) return page;
    return Settle(index, ResolveAs<CPDFPage>(element));
}

CPDFPage* CPageList::GetLoadedAt(size_t index) const {
    if (index >= m_pages.size()) return nullptr;
    CPDFObject* element = m_pages[index];
    if (CPDFPage* page = As<CPDFPage>(element)) return page;
    return CPDFPageTreeNode::IsUnloaded(element) ? nullptr : Settle(index, ResolveAs<CPDFPage>(element));
}

CPDFPage* CPageList::Settle(size_t index, CPDFPage* page) const {
    if (!page) return nullptr;
    m_pages[index] = page;
    page->m_listIndex = index;
    page->m_inTree = true;
    return page;
}

int CPageList::IndexOf(const CPDFPage* page) const {
    if (!page) return -1;
    // A page that is asked for is loaded, so the search loads nothing.
    while (GetLoadedAt(page->m_listIndex) != page) {
        if (m_numbered == m_pages.size()) return FindLoadedLater(*page);
        if (CPDFPage* listed = GetLoadedAt(m_numbered)) listed->m_listIndex = m_numbered;
        ++m_numbered;
    }
    return static_cast<int>(page->m_listIndex);
}

int CPageList::FindLoadedLater(const CPDFPage& page) const {
    if (!page.m_inTree) return -1;
    for (size_t index = 0; index < m_pages.size(); ++index) {
        if (!As<CPDFPage>(m_pages[index]) && GetLoadedAt(index) == &page) return static_cast<int>(index);
    }
    return -1;
}

void CPageList::Assign(std::vector<CPDFObject*> pages) {
    m_pages = std::move(pages);
    OnPagesShifted(0);
}

size_t CPageList::Insert(size_t index, CPDFPage& page) {
    index = std::min(index, m_pages.size());
    m_pages.insert(m_pages.begin() + static_cast<ptrdiff_t>(index), static_cast<CPDFObject*>(&page));
    page.m_listIndex = index;
    if (index + 1 == m_pages.size()) {
        OnRecordsChanged(page);
    } else {
        OnPagesShifted(index);
    }
    return index;
}

void CPageList::Erase(size_t index) {
    m_pages.erase(m_pages.begin() + static_cast<ptrdiff_t>(index));
    OnPagesShifted(index);
}

size_t CPageList::FindLabelRangeStart(size_t index) const {
    return FindAtOrBefore(GetRangeStarts().labels, index);
}

size_t CPageList::FindThumbnailRangeStart(size_t index) const {
    return FindAtOrBefore(GetRangeStarts().thumbnails, index);
}

void CPageList::OnRecordsChanged(const CPDFPage& page) {
    if (!m_rangeStarts) return;
    const int index = IndexOf(&page);
    if (index >= 0) m_rangeStarts->Update(static_cast<size_t>(index), page);
}

void CPageList::RangeStarts::Update(size_t index, const CPDFPage& page) {
    SetMember(labels, index, page.GetPageLabel() != nullptr);
    SetMember(thumbnails, index, page.GetThumbnailSettings() != nullptr);
}

const CPageList::RangeStarts& CPageList::GetRangeStarts() const {
    if (!m_rangeStarts) {
        RangeStarts starts;
        for (size_t index = 0; index < m_pages.size(); ++index) {
            if (const CPDFPage* page = GetLoadedAt(index)) starts.Update(index, *page);
        }
        m_rangeStarts = std::move(starts);
    }
    return *m_rangeStarts;
}

void CPageList::OnPagesShifted(size_t index) {
    m_numbered = std::min(m_numbered, index);
    m_rangeStarts.reset();
}

}  // namespace PDF
