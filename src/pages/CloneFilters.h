#pragma once

#include <cstdint>

#include "objects/Object.h"

namespace PDF {

class CPDFPage;
class PageUpdateBatch;

/// Copies anything but pages and page tree nodes, so that only references to pages that the copy map
/// already holds survive.
class CEndCopyFilter : public IPDFObjectFilter {
public:
    bool Filter(CPDFObject& object) override;
};

/// Copies one page into another document without the pages that it refers to, except for those
/// that are waiting in the target's batch.
class CPDFPageCloneFilter final : public CEndCopyFilter {
public:
    CPDFPageCloneFilter(uint32_t annotationMask, const CPDFPage& page, const PageUpdateBatch& batch)
        : m_annotationMask(annotationMask), m_page(page), m_batch(batch) {}

    bool Filter(CPDFObject& object) override;

private:
    uint32_t m_annotationMask;
    const CPDFPage& m_page;
    const PageUpdateBatch& m_batch;
};

}  // namespace PDF
