/*
 * Decides object by object what a page copy takes along: the page filter settles pages and
 * annotations itself and leaves other objects to the base filter, which refuses page tree nodes.
 */
#include "pages/CloneFilters.h"

#include "document/PageUpdateBatch.h"
#include "pages/Page.h"

namespace PDF {

bool CEndCopyFilter::Filter(CPDFObject& object) {
    const ClassCode code = object.GetClassCode();
    return code != ClassCode::Page && code != ClassCode::PageTreeNode;
}

bool CPDFPageCloneFilter::Filter(CPDFObject& object) {
    if (const CPDFPage* page = As<CPDFPage>(&object)) return page == &m_page || m_batch.IsDeferred(page);
    if (object.GetClassCode() == ClassCode::Annotation) return m_annotationMask != 0;
    return CEndCopyFilter::Filter(object);
}

}  // namespace PDF
