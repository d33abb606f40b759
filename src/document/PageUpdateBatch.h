#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "objects/Object.h"

namespace PDF {

class CPDFPage;

/// What is carried over from the source document when a batch ends.
struct PageImports {
    bool outlines = false;
    bool form = false;
    bool optionalContent = false;
    bool destinations = false;
};

/// What a document keeps between BeginPageUpdate and EndPageUpdate.
class PageUpdateBatch {
public:
    struct Insertion {
        CPDFPage* page;
        size_t index;
        uint32_t annotationMask;
    };

    void Open(bool defer) {
        m_copies.emplace();
        m_defer = defer;
    }
    void Close() { *this = {}; }
    bool IsOpen() const { return m_copies.has_value(); }
    bool IsDeferring() const { return m_defer; }

    /// The map for every copy into the document; null outside a batch.
    CloneMap* GetCopyMap() { return m_copies ? &*m_copies : nullptr; }

    void Defer(const Insertion& insertion) {
        m_deferredPages.insert(insertion.page);
        m_insertions.push_back(insertion);
    }
    bool IsDeferred(const CPDFPage* page) const { return m_deferredPages.contains(page); }
    std::span<const Insertion> GetDeferred() const { return m_insertions; }

private:
    std::optional<CloneMap> m_copies;
    bool m_defer = false;
    std::vector<Insertion> m_insertions;
    std::unordered_set<const CPDFPage*> m_deferredPages;
};

}  // namespace PDF
