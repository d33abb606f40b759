#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <vector>

#include "pages/PageRecords.h"

namespace PDF {

class CPDFObject;
class CPDFPage;

/// The pages of a document in page-tree order, indexed so that neither a page's position nor the
/// range it belongs to takes a search. It mirrors the tree: change pages through CPDFDocument.
///
/// A page that opening found sound need not be loaded: the list then holds its reference in /Kids and
/// loads it when it is first asked for.
class CPageList {
public:
    /// Walks the pages, loading each, and passes over those that cannot be loaded (a source cut short, a file
    /// damaged where opening did not look), so that it never gives null.
    class Iterator {
    public:
        using difference_type = ptrdiff_t;
        using value_type = CPDFPage*;

        Iterator() = default;
        Iterator(const CPageList& list, size_t index) : m_list(&list), m_index(index) { SkipUnloadable(); }
        CPDFPage* operator*() const { return m_list->GetAt(m_index); }
        Iterator& operator++() {
            ++m_index;
            SkipUnloadable();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }

    private:
        void SkipUnloadable() {
            while (m_index < m_list->GetCount() && !m_list->GetAt(m_index))
                ++m_index;
        }

        const CPageList* m_list = nullptr;
        size_t m_index = 0;
    };

    size_t GetCount() const { return m_pages.size(); }
    /// Loads the page when it is not loaded yet. Null past the end, and when the page cannot be loaded: opening on
    /// demand leaves pages to be read later, and a source cut short or damaged where opening did not look fails then.
    CPDFPage* GetAt(size_t index) const;
    /// Null past the end and for a page that is not loaded: such a page is as the file has it, without
    /// /Thumb and without records.
    CPDFPage* GetLoadedAt(size_t index) const;
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, m_pages.size()}; }
    /// -1 for null and for a page that is not listed.
    int IndexOf(const CPDFPage* page) const;

    /// Each element a page, or the reference in /Kids to one that is not loaded yet.
    void Assign(std::vector<CPDFObject*> pages);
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

    /// Takes the place of a reference once it is loaded.
    CPDFPage* Settle(size_t index, CPDFPage* page) const;
    /// The index of a page that was loaded by another way than the list after the numbering passed it, so that the
    /// list still holds its reference; -1 when there is none.
    int FindLoadedLater(const CPDFPage& page) const;

    /// Pages, and references to pages not loaded yet.
    mutable std::vector<CPDFObject*> m_pages;
    /// The pages before this index know their position.
    mutable size_t m_numbered = 0;
    /// Built on first use after pages have shifted.
    mutable std::optional<RangeStarts> m_rangeStarts;
};

}  // namespace PDF
