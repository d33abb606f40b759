#include <mvpdf/Drawing.h>
#include <mvpdf/Exceptions.h>

#include <cmath>

#include "base/Limits.h"
#include "document/Document.h"
#include "emf/MetafileImport.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "platform/Windows.h"

namespace PDF {
namespace {

constexpr double kPointsPerInch = 72;
constexpr double kMillimetresPerInch = 25.4;
/// A metafile's frame is in hundredths of a millimetre.
constexpr double kPointsPerFrameUnit = kPointsPerInch / (100 * kMillimetresPerInch);

bool HasArea(const Rect& box) {
    const double area = box.Width() * box.Height();
    return std::isfinite(area) && area != 0;
}

/// The frame, measured from the lower left corner of the reference device. Fills in a missing resolution.
Rect MeasureMetafile(HENHMETAFILE metafile, double& dpiX, double& dpiY) {
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(metafile, sizeof header, &header) == 0) return {};
    if (dpiX == 0 || dpiY == 0) {
        if (header.szlMillimeters.cx == 0 || header.szlMillimeters.cy == 0) return {};
        dpiX = header.szlDevice.cx * kMillimetresPerInch / header.szlMillimeters.cx;
        dpiY = header.szlDevice.cy * kMillimetresPerInch / header.szlMillimeters.cy;
    }
    const double deviceTop = header.szlDevice.cy * kPointsPerInch / dpiY;
    const RECTL& frame = header.rclFrame;
    const Rect box{frame.left * kPointsPerFrameUnit, deviceTop - frame.bottom * kPointsPerFrameUnit,
                   frame.right * kPointsPerFrameUnit, deviceTop - frame.top * kPointsPerFrameUnit};
    if (std::abs(box.Width()) <= limits::kMetafilePageSide && std::abs(box.Height()) <= limits::kMetafilePageSide)
        return box;
    // A frame beyond any page is a writer's mistake: the page shows the reference device instead, whose
    // coordinates the records are drawn in.
    const double deviceRight = header.szlDevice.cx * kPointsPerInch / dpiX;
    return {0, 0, deviceRight, deviceTop};
}

}  // namespace

CPDFPage* CPDFDocument::InsertPageFromEMF(size_t index, IProgress* progress, Rect box, double dpiX, double dpiY,
                                          HENHMETAFILE metafile) {
    if (!metafile) return nullptr;
    if (!HasArea(box)) box = MeasureMetafile(metafile, dpiX, dpiY);
    if (!HasArea(box)) return nullptr;

    auto* page = New<CPDFPage>(true);
    page->SetNewDictionary("Resources");
    page->SetReference("Contents", New<CPDFStream>());
    page->SetMediaBox(box);
    page->ImportEMF(metafile, dpiX, dpiY, progress);
    return InsertPageNow(page, index, MV_PDF_LIB::kAllAnnotations);
}

void CPDFPage::ImportEMF(HENHMETAFILE metafile, double dpiX, double dpiY, IProgress* progress) {
    Emf::ImportMetafile(*this, metafile, dpiX, dpiY, progress);
}

}  // namespace PDF
