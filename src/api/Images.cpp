#include "api/Images.h"

#include "api/Bitmaps.h"
#include "document/Document.h"
#include "document/DocumentResources.h"
#include "document/Settings.h"
#include "pages/Image.h"

namespace MV_PDF_LIB {
namespace {

using PDF::ImageCompression;

constexpr uint32_t kMethodMask = ImageCompression::kCmykBit - 1;

bool IsColorModel(int32_t model) {
    return model == kImageKeepColors || model == kImageCMYK;
}

/// Whether the method is one that images can be saved with; kImageUnspecified only where `unspecified` allows it.
bool IsMethod(int32_t method, bool unspecified) {
    if (method == kImageUnspecified) return unspecified;
    return (method > kImageUnspecified && method <= kImageFlate) || method == kImageJpeg;
}

PDF_ImageCompression ToPublic(uint32_t code, int quality) {
    return {static_cast<int32_t>(code & kMethodMask), static_cast<int32_t>(code & ImageCompression::kCmykBit), quality};
}

uint32_t ToCode(const PDF_ImageCompression& compression) {
    return static_cast<uint32_t>(compression.method) | static_cast<uint32_t>(compression.colorModel);
}

}  // namespace

HBITMAP__* CPDFImage::GetHBITMAP() {
    std::unique_ptr<Gdiplus::Bitmap> bitmap(GetBitmap());
    return bitmap ? CreateHBITMAPFromBitmap(bitmap.get()) : nullptr;
}

void CPDFImage::SetHBITMAP(HBITMAP__* handle) {
    if (!handle) throw IExceptionBadHandle();
    std::unique_ptr<Gdiplus::Bitmap> bitmap(CreateBitmapFromHBITMAP(handle));
    if (bitmap) SetBitmap(bitmap.get());
}

Gdiplus::Bitmap* CPDFImage::GetBitmap() {
    return CallEngine([&]() -> Gdiplus::Bitmap* {
        const auto pixels = m_image.GetPixelSource();
        return pixels->HasPixels() ? pixels->CreateBitmap().release() : nullptr;
    });
}

void CPDFImage::SetBitmap(Gdiplus::Bitmap* bitmap) {
    RequirePointer(bitmap);
    CallEngine([&] { m_image.SetBitmap(*bitmap); });
}

PDF_ImageCompression CPDFImage::GetCompression() {
    return CallEngine([&] {
        const ImageCompression request = m_image.GetRequestedCompression();
        const ImageCompression stored =
            request.codec != PDF::ImageCodec::Unspecified ? request : m_image.GetCompression();
        return ToPublic(stored.GetCode(), request.quality);
    });
}

void CPDFImage::SetCompression(PDF_ImageCompression compression) {
    if (!IsColorModel(compression.colorModel) || !IsMethod(compression.method, false)) throw IExceptionInvalidUse();
    CallEngine(
        [&] { m_image.SetRequestedCompression(ImageCompression::FromCode(ToCode(compression), compression.quality)); });
}

int32_t CPDFImage::GetWidth() {
    return m_image.GetWidth();
}

int32_t CPDFImage::GetHeight() {
    return m_image.GetHeight();
}

CPDFImages::CPDFImages() : m_images(PDF::EnumImages) {}

PDF_ImageCompression CPDFImages::GetDefaultCompression() {
    const PDF::CPDFDocument* owner = m_images.GetOwner();
    if (!owner) return {kImageUnspecified, kImageKeepColors, ImageCompression::kBestQuality};
    const PDF::ImageOutputSettings& output = owner->GetSettings().imageOutput;
    return ToPublic(output.compression, output.quality);
}

void CPDFImages::SetDefaultCompression(PDF_ImageCompression compression) {
    if (!IsColorModel(compression.colorModel) || !IsMethod(compression.method, true)) throw IExceptionInvalidUse();
    PDF::CPDFDocument* owner = m_images.GetOwner();
    if (!owner) return;
    PDF::ImageOutputSettings& output = owner->GetSettings().imageOutput;
    output.compression = ToCode(compression);
    output.quality = compression.quality;
}

}  // namespace MV_PDF_LIB
