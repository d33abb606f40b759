/*
 * Renders the value of a barcode field to a bitmap through an encoder supplied by the host.
 * RenderBarcode picks the encoder by symbology, passes it the field's settings and decoded value,
 * and lets it draw. Each failure on the way, exceptions from the encoder included, ends in a null
 * result.
 */
#include "dom/tools/Barcode.h"

#include <gdiplus.h>
#include <windows.h>

#include <mvpdf/Barcodes.h>

#include <cmath>
#include <optional>
#include <string>

#include "dom/controls/Controls.h"
#include "objects/TextString.h"
#include "objects/filters/DecodeFilter.h"

namespace PDF::DOM::Tools {
namespace {

using MV_PDF_LIB::IBarcodeEncoder;

/// The option that the encoders take for a linear stack of rows, and for the square symbologies.
constexpr int32_t kStackedMode = 1;
constexpr int32_t kSquareMode = 3;
constexpr int32_t kFurtherOption = 3;
/// GDI+'s 32 bits a pixel with alpha.
constexpr int32_t kPixelFormatArgb = 0x26200A;
/// /DataPrep: the value is stored Flate-compressed.
constexpr int32_t kFlateValue = 1;

/// Releases the host's encoder however the rendering ends.
struct EncoderRelease {
    // The encoder is given back through Release, not deleted; unique_ptr does not call this for a
    // null pointer.
    void operator()(IBarcodeEncoder* encoder) const { encoder->Release(); }
};
using EncoderPtr = std::unique_ptr<IBarcodeEncoder, EncoderRelease>;

// The result 0 stands for a symbology without an encoder, which RenderBarcode turns into null
// before it creates anything.
uint32_t EncoderCode(int32_t symbology) {
    switch (symbology) {
        case MV_PDF_LIB::kSymbologyPdf417: return MV_PDF_LIB::kEncoderPdf417;
        case MV_PDF_LIB::kSymbologyQrCode: return MV_PDF_LIB::kEncoderQrCode;
        case MV_PDF_LIB::kSymbologyDataMatrix: return MV_PDF_LIB::kEncoderDataMatrix;
        default: return 0;
    }
}

/// The field's value as the encoder takes it; nothing when /V is no string or its compressed bytes do not inflate.
std::optional<std::wstring> ValueText(const Controls::CPDFEditBox& field, int32_t prep) {
    const ByteSpan bytes = field.GetValueBytes();
    if (!field.GetInherited("V") || bytes.data() == nullptr) return std::nullopt;
    if (prep != kFlateValue) return DecodeTextString({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    // The bytes must be inflated before text decoding, since the text's encoding can only be told
    // from the plain bytes.
    const std::optional<Bytes> inflated = DecodeBuffer(bytes, FilterCode::Flate);
    if (!inflated) return std::nullopt;
    return DecodeTextString({reinterpret_cast<const char*>(inflated->data()), inflated->size()});
}

int32_t Pixels(double inches, double resolution) {
    // Fractions of a pixel are cut off: 2.55 inches at 150 dots give 382, not 383. Negative, NaN
    // and too large sizes become 0, which also keeps the cast within range.
    const double pixels = std::trunc(inches * resolution);
    return pixels > 0 && pixels < INT32_MAX ? static_cast<int32_t>(pixels) : 0;
}

}  // namespace

std::unique_ptr<Gdiplus::Bitmap> RenderBarcode(Controls::CPDFEditBox& field, MV_PDF_LIB::IBarcodeGenerator* generator,
                                               double resolution) {
    MV_PDF_LIB::IBarcode& settings = field.GetBarcode();
    const int32_t symbology = settings.GetSymbology();
    const uint32_t code = EncoderCode(symbology);
    if (!generator || code == 0) return nullptr;
    // The block also covers the creation of the encoder, so an exception thrown there gives null
    // as well.
    try {
        EncoderPtr encoder(generator->CreateEncoder(code));
        if (!encoder) return nullptr;
        switch (symbology) {
            case MV_PDF_LIB::kSymbologyPdf417:
                encoder->SetErrorCorrection(settings.GetECC());
                // Only PDF417 takes a module height of its own. The other two symbologies use the
                // module width for both directions, which keeps their modules square.
                encoder->SetModuleHeight(settings.GetXSymHeight());
                encoder->SetMode(kStackedMode);
                break;
            case MV_PDF_LIB::kSymbologyQrCode:
                encoder->SetErrorCorrection(settings.GetECC());
                encoder->SetModuleHeight(settings.GetXSymWidth());
                encoder->SetMode(kSquareMode);
                break;
            default:
                encoder->SetModuleHeight(settings.GetXSymWidth());
                encoder->SetMode(kSquareMode);
                break;
        }
        // Without a readable value no text is set, yet the encoder is still asked to render.
        if (const std::optional<std::wstring> text = ValueText(field, settings.GetDataPrep()))
            encoder->SetText(text->c_str());
        encoder->SetSize(Pixels(settings.GetWidth(), resolution), Pixels(settings.GetHeight(), resolution));
        encoder->SetOptions(kFurtherOption, kFurtherOption);
        encoder->SetPixelFormat(kPixelFormatArgb);
        encoder->SetModuleWidth(settings.GetXSymWidth());
        // The bitmap passes to the caller, and a null one stays null. The encoder is released
        // after the result has been taken.
        return std::unique_ptr<Gdiplus::Bitmap>(encoder->Render());
    } catch (...) {
        // Whatever the host's encoder raises ends in the placeholder.
        return nullptr;
    }
}

}  // namespace PDF::DOM::Tools
