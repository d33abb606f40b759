#pragma once

#include <stdint.h>

// Barcode fields: text fields whose widget carries paper metadata (/PMD), drawn as a two-dimensional symbol
// of their value. The library holds no barcode encoder of its own: the host registers a generator
// (IDocumentsEx::SetBarcodeGenerator), and a barcode field without one, or whose encoder renders nothing, shows
// a box with a red cross.

namespace Gdiplus {
class Bitmap;
}

namespace MV_PDF_LIB {

/// Symbologies as /PMD /Symbology names them; kSymbologyOther for any other name or none.
enum BarcodeSymbology : int32_t {
    kSymbologyOther = -1,
    kSymbologyPdf417 = 0,
    kSymbologyQrCode = 1,
    kSymbologyDataMatrix = 2,
};

/// The settings of a barcode field. Getters answer the default when an entry is missing or of another
/// type: a resolution of 300, kSymbologyOther, and 0 or the empty text for the rest.
struct IBarcode {
    /// 1: the value is stored Flate-compressed. Kept on the field, not in /PMD.
    virtual int32_t GetDataPrep() = 0;
    virtual void SetDataPrep(int32_t prep) = 0;
    /// Dots per inch of the symbol's picture.
    virtual double GetResolution() = 0;
    virtual void SetResolution(double resolution) = 0;
    /// Valid until the next GetCaption of the same field.
    virtual const wchar_t* GetCaption() = 0;
    virtual void SetCaption(const wchar_t* caption) = 0;
    /// A BarcodeSymbology; another code changes nothing.
    virtual int32_t GetSymbology() = 0;
    virtual void SetSymbology(int32_t symbology) = 0;
    /// The size of the symbol in inches.
    virtual double GetWidth() = 0;
    virtual void SetWidth(double width) = 0;
    virtual double GetHeight() = 0;
    virtual void SetHeight(double height) = 0;
    /// The size of one module, in pixels of the picture.
    virtual int32_t GetXSymWidth() = 0;
    virtual void SetXSymWidth(uint32_t width) = 0;
    virtual int32_t GetXSymHeight() = 0;
    virtual void SetXSymHeight(uint32_t height) = 0;
    /// The error correction level.
    virtual int32_t GetECC() = 0;
    virtual void SetECC(uint32_t level) = 0;
    /// The grid of code words: rows, and columns.
    virtual int32_t GetCodeWordRow() = 0;
    virtual void SetCodeWordRow(uint32_t rows) = 0;
    virtual int32_t GetCodeWordCol() = 0;
    virtual void SetCodeWordCol(uint32_t columns) = 0;

protected:
    ~IBarcode() = default;
};

/// The codes with which the library asks a generator for an encoder.
enum BarcodeEncoderCode : uint32_t {
    kEncoderPdf417 = 0x1000000,
    kEncoderDataMatrix = 0x2000000,
    kEncoderQrCode = 0x8000000,
};

/// One symbol's encoder, made by the host's generator. The library calls, in this order: the settings of the
/// symbology (SetErrorCorrection, SetModuleHeight, SetMode), SetText when the field has a value, SetSize,
/// SetOptions, SetPixelFormat, SetModuleWidth, Render, and finally Release, also after an exception.
struct IBarcodeEncoder {
    /// The field's value, which the symbol is to encode.
    virtual void SetText(const wchar_t* text) = 0;
    /// The picture's size in pixels.
    virtual void SetSize(int32_t width, int32_t height) = 0;
    /// 1 for PDF417, 3 for QR Code and Data Matrix.
    virtual void SetMode(int32_t mode) = 0;
    /// Passed as 3 and 3.
    virtual void SetOptions(int32_t first, int32_t second) = 0;
    /// The width of one module in pixels of the picture.
    virtual void SetModuleWidth(int32_t width) = 0;
    /// The module height of PDF417; the module size of the square symbologies.
    virtual void SetModuleHeight(int32_t height) = 0;
    /// A GDI+ pixel format; the library asks for 32 bits with alpha.
    virtual void SetPixelFormat(int32_t format) = 0;
    /// The symbol, which the library deletes; null when there is none.
    virtual Gdiplus::Bitmap* Render() = 0;
    /// Ends the encoder; the library calls nothing of it afterwards.
    virtual void Release() = 0;
    /// The error correction level of the field's barcode.
    virtual void SetErrorCorrection(int32_t level) = 0;

protected:
    ~IBarcodeEncoder() = default;
};

/// The host's barcode generator. The library neither owns it nor counts references to it, and calls it under
/// the lock of its shared resources, so never twice at once.
struct IBarcodeGenerator {
    /// An encoder for a BarcodeEncoderCode; null when the host has none.
    virtual IBarcodeEncoder* CreateEncoder(uint32_t code) = 0;

protected:
    ~IBarcodeGenerator() = default;
};

}  // namespace MV_PDF_LIB
