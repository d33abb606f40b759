#pragma once

#include <memory>

namespace Gdiplus {
class Bitmap;
}

namespace MV_PDF_LIB {
struct IBarcodeGenerator;
}

namespace PDF::DOM::Controls {
class CPDFEditBox;
}

namespace PDF::DOM::Tools {

/// The symbol of a barcode field's value at `resolution` dots per inch, as the host's generator renders it; null
/// without a generator, for a symbology it has no encoder for, when the encoder fails or renders nothing. The caller
/// holds the lock of the engine resources.
std::unique_ptr<Gdiplus::Bitmap> RenderBarcode(Controls::CPDFEditBox& field, MV_PDF_LIB::IBarcodeGenerator* generator,
                                               double resolution);

}  // namespace PDF::DOM::Tools
