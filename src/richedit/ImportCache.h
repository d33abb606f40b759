#pragma once

#include <mvpdf/RichEdit.h>
#include <mvpdf/RichEditPaint.h>

#include <map>

#include "objects/Object.h"
#include "richedit/BaseObject.h"

namespace MV_PDF_LIB::RichEdit {

/// The editor objects made from engine objects while content is imported, one counted reference each.
class CImportCache final : public IImportCache {
public:
    CImportCache() = default;
    CImportCache(const CImportCache&) = delete;
    CImportCache& operator=(const CImportCache&) = delete;
    ~CImportCache() { Clear(); }

    void Release() override { delete this; }
    /// Releases every value: drawings first, then gradients, then bitmaps.
    void Clear() {
        drawings.clear();
        gradients.clear();
        bitmaps.clear();
    }

    /// Images (XObjects and inline images) by identity.
    std::map<const PDF::CPDFObject*, Counted<IBitmap>> bitmaps;
    /// Shadings painted with "sh".
    std::map<const PDF::CPDFObject*, Counted<IGradient>> gradients;
    /// Cells of coloured tiling patterns and the groups of soft masks.
    std::map<const PDF::CPDFObject*, Counted<IDrawing>> drawings;
};

/// The cache behind a host's handle; one that this library did not make raises IExceptionBadHandle.
CImportCache* AsImportCache(IImportCache* cache);

/// Copies engine objects into another document without pulling in pages, the page tree or optional
/// content.
class CPDFObjectCloneFilter final : public PDF::IPDFObjectFilter {
public:
    bool Filter(PDF::CPDFObject& object) override;
};

/// A deep copy of `source` into `target` through the clone filter.
PDF::CPDFObject* CloneIntoDocument(PDF::CPDFObject* source, PDF::CPDFDocument& target);

}  // namespace MV_PDF_LIB::RichEdit
