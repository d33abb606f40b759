#include "converters/images/ImagePage.h"

#include "document/Document.h"
#include "mvpdf/Drawing.h"
#include "objects/Objects.h"
#include "pages/Image.h"
#include "pages/Page.h"

namespace PDF::Converters {
namespace {

constexpr uint32_t kNoBackground = 0xFF000000;

}  // namespace

CPDFPage* MakeImagePage(CPDFDocument& document, size_t index, Gdiplus::Bitmap& bitmap, const ImageLayout& layout,
                        const PixelRect* sourceRect, uint32_t background) {
    const SourceImage source{bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetHorizontalResolution(),
                             bitmap.GetVerticalResolution()};
    const ImagePlacement placed = PlaceImage(layout, source, sourceRect);

    auto* image = document.New<CPDFImage>();
    const DOM::Tools::PixelRect pixels{placed.source.left, placed.source.top, placed.source.width,
                                       placed.source.height};
    if (placed.source.width == 0 || placed.source.height == 0 || !image->SetBitmap(bitmap, pixels)) return nullptr;

    auto* page = document.New<CPDFPage>(true);
    page->SetNewDictionary("Resources");
    page->SetReference("Contents", document.New<CPDFStream>());
    const Rect box{0, 0, placed.pageWidth, placed.pageHeight};
    page->SetMediaBox(box);
    page->SetBox("CropBox", &box);
    page->DrawXObjectInRect(image, {placed.left, placed.bottom, placed.right, placed.top}, false, nullptr);
    if (background < kNoBackground) page->FillRectColorRef(box, background);
    return document.InsertPage(page, index, MV_PDF_LIB::kAllAnnotations);
}

}  // namespace PDF::Converters
