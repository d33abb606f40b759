/*
 * Checks the settings records before a conversion uses them and throws on the first rule broken.
 * Each Validate compares the size word before it reads another field, because the size tells
 * whether the rest has the expected layout. The layout records then share the margin and room
 * checks, while the export record is checked for a format that can be written and a colour depth
 * that suits it.
 */
#include "converters/Settings.h"

#include <mvpdf/Exceptions.h>

namespace PDF::Converters {
namespace {

void RequireMargins(double left, double right, double top, double bottom) {
    if (left < 0 || right < 0 || top < 0 || bottom < 0) throw MV_PDF_LIB::IExceptionOutOfRange();
}

/// Margins that leave the page no room; a page size that is not a number fails as well.
void RequireRoom(double width, double height, double left, double right, double top, double bottom) {
    // The comparison is strict and negated: margins of 36 and 36 on a width of 72 fail, and so
    // does a NaN on either side, since it compares false.
    if (!(left + right < width) || !(top + bottom < height)) throw MV_PDF_LIB::IExceptionOutOfRange();
}

/// Whether the format takes the depth code, by what its encoder can write.
bool TakesDepth(ImageFormat format, Depth depth) {
    switch (format) {
        case ImageFormat::Gif: return depth == Depth::Rgb24 || depth == Depth::Palette8;
        case ImageFormat::Jpeg: return depth == Depth::Rgb24 || depth == Depth::Rgb24Alternative;
        case ImageFormat::Png:
        case ImageFormat::Tiff: return depth != Depth::Rgb565 && depth != Depth::Rgb555;
        // By code number this takes 0, 1, 6 and 7 and refuses 2 to 5, so it depends on the order
        // of the Depth values.
        case ImageFormat::Tga: return depth < Depth::Rgb24Alternative || depth > Depth::Palette8;
        case ImageFormat::Jpeg2000:
            return depth != Depth::Argb32 && depth != Depth::Rgb565 && depth != Depth::Rgb555 &&
                   depth != Depth::Palette8;
        default: return true;
    }
}

}  // namespace

void Validate(const ImageLayoutSettings& settings) {
    if (settings.size != ImageLayoutSettings::kSize) throw MV_PDF_LIB::IExceptionBadFormat();
    RequireMargins(settings.leftMargin, settings.rightMargin, settings.topMargin, settings.bottomMargin);
    // Mode 2 skips the resolution check and mode 0 skips the page size check below; other modes go
    // through both.
    if (settings.pageSizeMode != 2 && (settings.resolutionX < 0 || settings.resolutionY < 0))
        throw MV_PDF_LIB::IExceptionOutOfRange();
    if (settings.pageSizeMode != 0)
        RequireRoom(settings.pageWidth, settings.pageHeight, settings.leftMargin, settings.rightMargin,
                    settings.topMargin, settings.bottomMargin);
}

void Validate(const TextLayoutSettings& settings, bool forColumns) {
    if (settings.size != TextLayoutSettings::kBaseSize && settings.size != TextLayoutSettings::kExtendedSize)
        throw MV_PDF_LIB::IExceptionBadFormat();
    RequireMargins(settings.leftMargin, settings.rightMargin, settings.topMargin, settings.bottomMargin);
    RequireRoom(settings.pageWidth, settings.pageHeight, settings.leftMargin, settings.rightMargin, settings.topMargin,
                settings.bottomMargin);
    // IsExtended comes first because a 152-byte record ends just where columnCount begins.
    if (forColumns && settings.IsExtended() && settings.columnCount == 0) throw MV_PDF_LIB::IExceptionOutOfRange();
}

void Validate(const ImageExportSettings& settings) {
    if (settings.size != ImageExportSettings::kSize) throw MV_PDF_LIB::IExceptionBadFormat();
    if (!(settings.resolutionX > 0) || !(settings.resolutionY > 0)) throw MV_PDF_LIB::IExceptionOutOfRange();
    const auto format = static_cast<ImageFormat>(settings.imageFormat);
    if (settings.imageFormat > static_cast<uint32_t>(ImageFormat::JpegXr) || format == ImageFormat::Pcx ||
        format == ImageFormat::PhotoCd || format == ImageFormat::Jbig2)
        throw MV_PDF_LIB::IExceptionBadFormat();
    // The depth codes 8 to 15 read as 24-bit RGB, which every format takes.
    const uint32_t code = settings.pixelFormat & kDepthMask;
    // Only the low four bits count here: 0x13 gives code 3, Rgb565, which PNG refuses whatever the
    // higher bits say.
    if (code <= static_cast<uint32_t>(Depth::Palette1) && !TakesDepth(format, static_cast<Depth>(code)))
        throw MV_PDF_LIB::IExceptionBadFormat();
}

}  // namespace PDF::Converters
