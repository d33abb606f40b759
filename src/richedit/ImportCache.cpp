/*
 * Unwraps the host's import cache handle, and copies engine objects into another document through
 * a filter that stops at pages, the page tree and optional content.
 */
#include "richedit/ImportCache.h"

#include "document/Document.h"
#include "document/OptionalContent.h"

namespace MV_PDF_LIB::RichEdit {

CImportCache* AsImportCache(IImportCache* cache) {
    if (!cache) return nullptr;
    // The cast is checked at run time, so a foreign implementation ends in an exception, while
    // null has already gone back as null.
    auto* own = dynamic_cast<CImportCache*>(cache);
    if (!own) throw IExceptionBadHandle();
    return own;
}

bool CPDFObjectCloneFilter::Filter(PDF::CPDFObject& object) {
    using PDF::ClassCode;
    const ClassCode code = object.GetClassCode();
    if (code == ClassCode::Page || code == ClassCode::PageTreeNode || code == ClassCode::OptionalContentGroup ||
        code == ClassCode::OptionalContentMembership)
        return false;
    // Optional content is known by its type, as the engine gives it no class of its own.
    return !PDF::IsOptionalContentGroup(&object) && !PDF::IsOptionalContentMembership(&object);
}

PDF::CPDFObject* CloneIntoDocument(PDF::CPDFObject* source, PDF::CPDFDocument& target) {
    CPDFObjectCloneFilter filter;
    return PDF::CPDFObject::CloneToDocument(&filter, source, target);
}

}  // namespace MV_PDF_LIB::RichEdit
