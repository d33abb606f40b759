#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/Flags.h"

namespace PDF {

namespace DOM::Actions {
class IPDFEventHandler;
}
namespace DOM::Tools {
class IURLValidator;
}

enum class EngineOption : uint32_t {
    None = 0,
    /// Metafiles are read, and printer surfaces recorded, as EMF+.
    UseEmfPlus = 0x1,
    /// Floating-point exceptions are masked while a metafile is imported.
    MaskFloatExceptions = 0x2,
    /// An image with the pixels of an earlier one shares its XObject.
    ReuseImages = 0x4,
    /// A clipped metafile text is written without its clip when its box lies inside the clip rectangle.
    UnclippedTextInsideBox = 0x8,
    /// The text optimiser keeps plain text objects together in one.
    GroupTextObjects = 0x10,
    /// Metafile texts made only of blanks, with nothing to fill or underline, are left out.
    DropBlankText = 0x20,
    /// The text optimiser joins a text object to the previous one of the same style.
    MergeTextObjects = 0x40,
    /// Style words in the face names of a metafile's fonts are analysed.
    FontNameStyles = 0x80,
    MergeEmfPlusStrings = 0x100,
};
MVPDF_FLAGS(EngineOption);

/// The sizes above which data moves from memory into a temporary file.
struct MemoryLimits {
    static constexpr uint32_t kDefaultFactor = 4;
    static constexpr uint32_t kMaxFactor = 64;

    explicit constexpr MemoryLimits(uint64_t factor = kDefaultFactor)
        : stream(factor << 16), source(factor << 26), content(factor << 23), image(factor << 20) {}

    uint64_t stream;
    uint64_t source;
    /// Decoded content streams.
    uint64_t content;
    uint64_t image;
};

/// How the text of an imported metafile that looks like an address becomes a link.
struct LinkSettings {
    bool enabled = false;
    /// The annotation's highlight mode; 1 inverts.
    int highlightMode = 1;
    double borderWidth = 1;
    /// A COLORREF.
    uint32_t color = 0;
    bool hasBorder = false;
};

/// How images are written when the document is saved.
struct ImageOutputSettings {
    /// The compression of every image; 0 leaves each its own.
    uint32_t compression = 0;
    int quality = 100;
    /// A Gdiplus::InterpolationMode; 7 is high-quality bicubic.
    int interpolationMode = 7;
    double scale = 1;
    /// In pixels; with 0, `scale` decides.
    uint32_t largestSide = 0;
    bool resample = false;
};

/// Where the Direct2D renderer may bring an image to the device's resolution before drawing it.
enum class ImageResampling : uint32_t {
    None = 0,
    /// An image with more pixels than the device shows is reduced.
    Reduce = 0x1,
    /// An image with fewer pixels than the device shows is enlarged with the library's own filter.
    Enlarge = 0x2,
};
MVPDF_FLAGS(ImageResampling);

enum class FontEmbedding : int {
    /// Only the fonts that are embedded already.
    None = 0,
    All = 1,
    AsEachFontAsks = 2,
};

struct FontEmbeddingSettings {
    FontEmbedding mode = FontEmbedding::None;
    bool subset = false;
};

/// What embedded font programs may become when a page is drawn.
enum class FontProgramMode : int {
    Outlines = 0,
    GdiplusFonts = 1,
    /// GDI+ fonts that are also installed for GDI.
    InstalledFonts = 2,
};

/// A colour setting that the document keeps for its host, who alone reads it.
struct HostColorSetting {
    int32_t mode = 1;
    double value = 1.0;
    uint32_t color = 0;
    bool flag = false;
};

/// What the host has set on one document, and what is known of its source.
struct DocumentSettings {
    /// Derives the limits from one factor; ignores one above MemoryLimits::kMaxFactor.
    void SetMemoryLimits(uint32_t factor) {
        if (factor <= MemoryLimits::kMaxFactor) memoryLimits = MemoryLimits(factor);
    }

    DOM::Tools::IURLValidator* urlValidator = nullptr;
    /// Kept for the host through the printer surface.
    uint8_t hostOption = 0;
    HostColorSetting hostColor;
    LinkSettings links;
    /// A link with /QuadPoints is hit only inside one of its quadrilaterals.
    bool testLinkQuadrilaterals = true;

    DOM::Actions::IPDFEventHandler* eventHandler = nullptr;
    /// The event type bits that reach the handler.
    uint32_t eventMask = 0;

    /// Empty unless the document was opened from a file.
    std::wstring filePath;
    /// False while the file is held open for writing too.
    bool readOnly = true;
    uint64_t sourceSize = 0;
    /// The MD5 of at most `digestLength` bytes from the start of the source.
    std::array<uint8_t, 16> sourceDigest{};
    uint32_t digestLength = 65536;
    /// Pages were inserted, moved or removed.
    bool pagesChanged = false;

    EngineOption options = EngineOption::ReuseImages | EngineOption::MergeTextObjects;
    /// When false, everything counts as visible.
    bool useOptionalContent = true;
    /// When false, an ICCBased colour space converts through its alternate space.
    bool useIccProfiles = true;
    MemoryLimits memoryLimits;

    /// The default text style of free-text annotations.
    std::wstring defaultFontName = L"Verdana";
    float defaultFontSize = 12;
    uint32_t defaultFontStyle = 0;

    ImageOutputSettings imageOutput;
    /// Gradients sample their function at so many even steps, through GDI+ and Direct2D alike.
    uint32_t gradientSteps = 16;
    ImageResampling imageResampling = ImageResampling::None;
    FontEmbeddingSettings fontEmbedding;
    FontProgramMode fontProgramMode = FontProgramMode::Outlines;
    /// When false, the catalog's entry is left out of a saved file that is not PDF/A.
    bool keepAcroForm = true;
    bool keepOutlines = true;
};

}  // namespace PDF
