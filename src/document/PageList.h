#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <vector>

#include "pages/PageRecords.h"

namespace PDF {

class CPDFPage;

/// The pages of a document in page-tree order, indexed so that neither a page's position nor the
/// range it belongs to takes a search. It mirrors the tree: change pages through CPDFDocument.
class CPageList {
public:
    size_t GetCount() const { return m_pages.size(); }
    /// Null past the end.
    CPDFPage* GetAt(size_t index) const { return index < m_pages.size() ? m_pages[index] : nullptr; }
    auto begin() const { return m_pages.begin(); }
    auto end() const { return m_pages.end(); }
    /// -1 for null and for a page that is not listed.
    int IndexOf(const CPDFPage* page) const;

    void Assign(std::vector<CPDFPage*> pages);
    void Clear() { Assign({}); }
    /// An index past the end appends. Returns the page's index.
    size_t Insert(size_t index, CPDFPage& page);
    void Erase(size_t index);

    /// The nearest page at or before `index` that has a record of its own; 0 when there is none.
    size_t FindLabelRangeStart(size_t index) const;
    size_t FindThumbnailRangeStart(size_t index) const;
    /// Told by a page that has gained or lost a record.
    void OnRecordsChanged(const CPDFPage& page);

    /// What holds for the pages before the first record.
    PageLabel defaultLabel;
    ThumbnailSettings defaultThumbnails;

private:
    struct RangeStarts {
        std::set<size_t> labels;
        std::set<size_t> thumbnails;

        void Update(size_t index, const CPDFPage& page);
    };

    const RangeStarts& GetRangeStarts() const;
    void OnPagesShifted(size_t index);

    std::vector<CPDFPage*> m_pages;
    /// The pages before this index know their position.
    mutable size_t m_numbered = 0;
    /// Built on first use after pages have shifted.
    mutable std::optional<RangeStarts> m_rangeStarts;
};

}  // namespace PDF
