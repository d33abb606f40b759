#pragma once

#include <cstddef>
#include <cstdint>

/// The three settings records of the converters and scanners. Each begins with a size word that the workers check
/// before they take a copy, so that a record of another layout is refused rather than misread.
namespace PDF::Converters {

inline constexpr uint32_t kNoBackground = 0xFF000000;

struct ImageEncodingSettings {
    /// 0 keeps the engine's default; otherwise compression OR flags is the encoding.
    uint32_t compression = 0;
    uint32_t flags = 0;
    uint32_t quality = 100;
};

/// How an image becomes a page.
struct ImageLayoutSettings {
    static constexpr uint32_t kSize = 128;

    uint32_t size = kSize;
    double pageWidth = 0;
    double pageHeight = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    /// A colour reference; kNoBackground and above is none.
    uint32_t background = 0xFFFFFFFF;
    /// Chooses the library's own reader where GDI+ decodes nothing.
    uint32_t imageFormat = 0;
    uint32_t pageSizeMode = 0;
    uint32_t horizontalAlignment = 0;
    uint32_t verticalAlignment = 0;
    /// 0 takes the image's own.
    double resolutionX = 72;
    double resolutionY = 72;
    bool useSourceRect = false;
    uint32_t sourceLeft = 0;
    uint32_t sourceTop = 0;
    uint32_t sourceWidth = 0;
    uint32_t sourceHeight = 0;
    ImageEncodingSettings encoding;
};
static_assert(sizeof(ImageLayoutSettings) == ImageLayoutSettings::kSize);

inline constexpr size_t kFontNameLength = 32;

/// How text and HTML become pages. The part from `columnCount` on is read only when `size` says it is there.
struct TextLayoutSettings {
    static constexpr uint32_t kBaseSize = 152;
    static constexpr uint32_t kExtendedSize = 200;

    uint32_t size = kBaseSize;
    double pageWidth = 0;
    double pageHeight = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    uint32_t background = 0xFFFFFFFF;
    /// The low word of the rich-edit stream-in format; 256 and 512 mark HTML.
    uint32_t textFormat = 17;
    uint16_t codePage = 0;
    wchar_t fontName[kFontNameLength] = L"Arial";
    uint32_t fontEffects = 0;
    double fontSize = 12;
    uint32_t textColor = 0;
    uint32_t alignment = 1;
    uint32_t columnCount = 1;
    double columnGap = 0;
    double firstLineIndent = 0;
    double spaceBefore = 0;
    double spaceAfter = 0;
    double lineSpacing = 0;

    bool IsExtended() const { return size == kExtendedSize; }
};
static_assert(offsetof(TextLayoutSettings, columnCount) == TextLayoutSettings::kBaseSize);
static_assert(sizeof(TextLayoutSettings) == TextLayoutSettings::kExtendedSize);

/// How pages or metafiles become image files.
struct ImageExportSettings {
    static constexpr uint32_t kSize = 48;

    uint32_t size = kSize;
    uint32_t imageFormat = 0;
    uint32_t pixelFormat = 0;
    double resolutionX = 72;
    double resolutionY = 72;
    /// ARGB.
    uint32_t background = 0;
    uint32_t quality = 100;
    uint32_t pageCount = 1;
};
static_assert(sizeof(ImageExportSettings) == ImageExportSettings::kSize);

enum class TextFormat : uint32_t {
    Ansi = 1,
    Rtf = 2,
    Unicode = 17,
    CodePage = 33,
    Html = 256,
    HtmlAlternative = 512,
};

inline bool IsHtml(uint32_t textFormat) {
    return textFormat == static_cast<uint32_t>(TextFormat::Html) ||
           textFormat == static_cast<uint32_t>(TextFormat::HtmlAlternative);
}

enum class ImageFormat : uint32_t {
    Bmp = 0,
    Gif = 1,
    Jpeg = 2,
    Png = 3,
    Tiff = 4,
    Emf = 5,
    EmfPlus = 6,
    EmfPlusDual = 7,
    Wmf = 8,
    Tga = 9,
    Pcx = 10,
    PhotoCd = 11,
    Jpeg2000 = 12,
    Jbig2 = 13,
    JpegXr = 14,
};

/// The parts of ImageExportSettings::pixelFormat.
enum class Depth : uint32_t {
    Rgb24 = 0,
    Argb32 = 1,
    Rgb24Alternative = 2,
    Rgb565 = 3,
    Rgb555 = 4,
    Palette8 = 5,
    Palette4 = 6,
    Palette1 = 7,
};
inline constexpr uint32_t kDepthMask = 0xF;
inline constexpr uint32_t kGreyBit = 0x10;
inline constexpr uint32_t kTiffLzwBit = 0x40;
inline constexpr uint32_t kMetafileRouteShift = 24;
inline constexpr uint32_t kMetafileRouteMask = 0x3;
enum class MetafileRoute : uint32_t { Direct = 0, ThroughEmfPlus = 1, ThroughPdf = 2 };

inline Depth DepthOf(uint32_t pixelFormat) {
    const uint32_t code = pixelFormat & kDepthMask;
    return code <= static_cast<uint32_t>(Depth::Palette1) ? static_cast<Depth>(code) : Depth::Rgb24;
}

inline MetafileRoute RouteOf(uint32_t pixelFormat) {
    return static_cast<MetafileRoute>((pixelFormat >> kMetafileRouteShift) & kMetafileRouteMask);
}

/// Each of these raises IExceptionBadFormat for a record of another size, and IExceptionOutOfRange or
/// IExceptionBadFormat for values that the record may not hold.
void Validate(const ImageLayoutSettings& settings);
/// `forColumns` also requires a column count of a 200-byte record, as the RTF conversion lays columns out.
void Validate(const TextLayoutSettings& settings, bool forColumns);
void Validate(const ImageExportSettings& settings);

}  // namespace PDF::Converters
