/*
 * Builds a PDF page around a single picture. MakeImagePage works out the placement, turns the
 * bitmap or its JPEG file into an image XObject and hands both to MakePictureBoxPage, which makes
 * the page, draws the object and inserts it. MakePictureBoxPage can also be called directly with a
 * form.
 */
#include "converters/images/ImagePage.h"

#include "document/Document.h"
#include "mvpdf/Drawing.h"
#include "objects/Objects.h"
#include "objects/filters/Jpeg.h"
#include "pages/Image.h"
#include "pages/Page.h"

namespace PDF::Converters {
namespace {

// Background values below this are painted, so 0 gives a black page, not an unpainted one.
constexpr uint32_t kNoBackground = 0xFF000000;
constexpr uint32_t kJpegBits = 8;

/// An image XObject that holds a JPEG file as it is; null for other component counts (CMYK among them) or a
/// header that cannot be read.
CPDFImage* EmbeddedJpeg(CPDFDocument& document, ByteSpan file, uint32_t width, uint32_t height) {
    const std::optional<DOM::Tools::JpegHeader> header = DOM::Tools::ReadJpegHeader(file);
    // Tested before the object is made, so a refused file adds nothing to the document and
    // MakeImagePage can turn to the pixels.
    if (!header || (header->componentCount != 1 && header->componentCount != 3)) return nullptr;
    auto* image = document.New<CPDFImage>();
    CPDFDictionary& dictionary = image->GetDictionary();
    dictionary.SetName("Subtype", "Image");
    dictionary.SetNumber("Width", width);
    dictionary.SetNumber("Height", height);
    dictionary.SetName("ColorSpace", header->componentCount == 1 ? "DeviceGray" : "DeviceRGB");
    dictionary.SetName("Filter", "DCTDecode");
    dictionary.SetBoolean("Interpolate", true);
    dictionary.SetNumber("BitsPerComponent", kJpegBits);
    image->SetEncodedData(ToBytes(file));
    return image;
}

CPDFImage* ImageOfPixels(CPDFDocument& document, Gdiplus::Bitmap& bitmap, const PixelRect& source) {
    // ClampedSource gives an empty rectangle for a request outside the image, and no page is made
    // then.
    if (source.width == 0 || source.height == 0) return nullptr;
    auto* image = document.New<CPDFImage>();
    const DOM::Tools::PixelRect pixels{source.left, source.top, source.width, source.height};
    return image->SetBitmap(bitmap, pixels) ? image : nullptr;
}

/// The matrix that maps `box` onto `rect`; a box without area maps onto nothing.
Matrix BoxOnto(const Rect& box, const Rect& rect) {
    const double sx = box.Width() > 0 ? rect.Width() / box.Width() : 0;
    const double sy = box.Height() > 0 ? rect.Height() / box.Height() : 0;
    // Moves the box to the origin, scales it, then moves it to the target. With a box of 10,10 to
    // 30,50 and a rect of 100,100 to 140,120 the scales are 2 and 0.5, and the corner 30,50 goes
    // through 20,40 and 40,20 to 140,120.
    return Matrix::Translation(-box.left, -box.bottom) * Matrix::Scaling(sx, sy) *
           Matrix::Translation(rect.left, rect.bottom);
}

}  // namespace

CPDFPage* MakeImagePage(CPDFDocument& document, size_t index, Gdiplus::Bitmap& bitmap, const ImageLayout& layout,
                        const PixelRect* sourceRect, uint32_t background, ByteSpan jpegFile,
                        const ImageCompression* encoding) {
    const SourceImage source{bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetHorizontalResolution(),
                             bitmap.GetVerticalResolution()};
    const ImagePlacement placed = PlaceImage(layout, source, sourceRect);

    const bool jpeg = !jpegFile.empty();
    // The file can be embedded only whole, so a source rectangle forces the way through the
    // pixels.
    CPDFImage* image = jpeg && !sourceRect ? EmbeddedJpeg(document, jpegFile, source.width, source.height) : nullptr;
    if (!image) image = ImageOfPixels(document, bitmap, placed.source);
    if (!image) return nullptr;
    if (jpeg) image->SetRequestedCompression(ImageCompression{ImageCodec::Dct});
    // Comes after the JPEG default so that the caller's choice replaces it.
    if (encoding) image->SetRequestedCompression(*encoding);
    return MakePictureBoxPage(document, index, placed, *image, false, background);
}

CPDFPage* MakePictureBoxPage(CPDFDocument& document, size_t index, const ImagePlacement& placed, CPDFStream& xobject,
                             bool form, uint32_t background) {
    auto* page = document.New<CPDFPage>(true);
    page->SetNewDictionary("Resources");
    page->SetReference("Contents", document.New<CPDFStream>());
    const Rect box{0, 0, placed.pageWidth, placed.pageHeight};
    page->SetMediaBox(box);
    page->SetBox("CropBox", &box);
    const Rect rect{placed.left, placed.bottom, placed.right, placed.top};
    if (form) {
        // The box is normalized first, because BoxOnto would take swapped corners for a box
        // without area.
        page->PlaceXObject(&xobject, BoxOnto(xobject.GetDictionary().GetBBox().Normalized(), rect), false, &rect);
    } else {
        page->DrawXObjectInRect(&xobject, rect, false, nullptr);
    }
    if (background < kNoBackground) page->FillRectColorRef(box, background);
    return document.InsertPage(page, index, MV_PDF_LIB::kAllAnnotations);
}

}  // namespace PDF::Converters
