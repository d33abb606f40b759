#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/Bytes.h"
#include "content/colour/ColorTypes.h"
#include "render/bitmap/DecodeSteps.h"
#include "render/bitmap/Resampler.h"

namespace Gdiplus {
class Bitmap;
}

namespace PDF {
class CPDFObject;
class CPDFStream;
class ObjectStore;
class Output;
}  // namespace PDF

namespace PDF::DOM::Tools {

class CFileMemoryStream;

/// The values are those of GDI+. Pixels are stored blue first and are not premultiplied.
enum class BitmapFormat : int32_t {
    None = 0,
    Indexed1 = 0x30101,
    Indexed4 = 0x30402,
    Indexed8 = 0x30803,
    Rgb24 = 0x21808,
    Argb32 = 0x26200A,
};

constexpr unsigned BitsPerPixel(BitmapFormat format) {
    return static_cast<unsigned>(format) >> 8 & 0xFF;
}
constexpr bool IsIndexed(BitmapFormat format) {
    return format != BitmapFormat::None && BitsPerPixel(format) <= 8;
}

inline constexpr size_t kLargestPalette = 256;

/// The narrowest format for a palette of this size.
constexpr BitmapFormat IndexedFormatFor(size_t colorCount) {
    return colorCount <= 2    ? BitmapFormat::Indexed1
           : colorCount <= 16 ? BitmapFormat::Indexed4
                              : BitmapFormat::Indexed8;
}

/// A part of a bitmap. With a width or height of 0 it stands for the whole.
struct PixelRect {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    /// This rectangle in a bitmap of `size`; one of no width when it reaches outside.
    PixelRect Within(PixelSize size) const;
};

/// A part of a device-independent bitmap, which may come from a file.
struct DibSource {
    /// The BITMAPINFOHEADER and the colour table behind it.
    ByteSpan info;
    ByteSpan bits;
    /// Whether the fourth byte of 32-bit pixels is alpha.
    bool hasAlpha = false;
    /// `y` counts rows as they lie in memory, so from the bottom in a bottom-up bitmap.
    PixelRect rect;
    /// With SRCINVERT and SRCPAINT black is transparent, with SRCAND white. The default is SRCCOPY.
    uint32_t rasterOperation = 0xCC0020;
};

/// The values are the depth of the soft mask that the pixels need.
enum class AlphaKind : unsigned { Opaque = 0, Binary = 1, Graded = 8 };

enum class ImageMasks { Apply, Ignore };
/// Whether a decoded image gets its pixels, or only its size, format, gray flag and palette.
enum class ImageContent { Pixels, PaletteOnly };

/// A raster in the terms of GDI+, as it passes between bitmaps and image objects. Rows run from the top and have no
/// padding; many of them are kept in a temporary file.
///
/// A source that cannot be read gives a record without pixels, on which every operation does nothing.
class CBitmapData {
public:
    using Digest = std::array<uint8_t, 32>;
    static constexpr uint64_t kDefaultMemoryLimit = uint64_t{1} << 28;

    CBitmapData();
    /// A record whose rows are yet to be appended; they go to a temporary file when they need more bytes than
    /// `memoryLimit`. Throws DataError for a size beyond the limits on images.
    CBitmapData(PixelSize size, BitmapFormat format, uint64_t memoryLimit = kDefaultMemoryLimit);
    CBitmapData(CBitmapData&&) noexcept;
    CBitmapData& operator=(CBitmapData&&) noexcept;
    ~CBitmapData();

    /// Pixels of at most 256 colours get a palette.
    static CBitmapData LoadFromBitmap(Gdiplus::Bitmap& bitmap, PixelRect rect = {});
    /// Takes uncompressed bitmaps of 1, 4, 8, 24 and 32 bits; a transparent colour only where there is a palette.
    static CBitmapData LoadFromDIB(const DibSource& source);
    /// Decodes an image XObject. In an image mask, painted pixels are opaque black and the others transparent white.
    /// With steps above 1 the image, or its mask, comes at that fraction of its size: `steps.image` for the image
    /// and `steps.mask` for its /SMask or /Mask stream, each pixel standing for a block of step by step samples: the
    /// average of their samples; where samples are indexes of a palette or have fewer than 8 bits, the average of the
    /// colours they stand for, in 8-bit grey or RGB. Keyed samples keep their size, as do those of an image mask where
    /// masks apply, and a mask whose colours are not grey. With ImageContent::PaletteOnly the record is described as
    /// it would be decoded, but has no pixels; the samples are converted only where a mask may decide its palette.
    static CBitmapData LoadFromImage(CPDFStream& image, ImageMasks masks = ImageMasks::Apply, DecodeSteps steps = {},
                                     ImageContent content = ImageContent::Pixels);
    /// `source` at another size, with its format and palette.
    static CBitmapData LoadResampled(const CBitmapData& source, PixelSize size, Interpolation interpolation);

    bool HasPixels() const;
    PixelSize GetSize() const { return m_size; }
    uint32_t GetWidth() const { return m_size.width; }
    uint32_t GetHeight() const { return m_size.height; }
    BitmapFormat GetFormat() const { return m_format; }
    size_t GetRowLength() const;
    /// The bytes of all rows.
    uint64_t GetDataSize() const { return uint64_t{GetRowLength()} * m_size.height; }
    uint64_t GetMemoryLimit() const { return m_memoryLimit; }
    /// Moves the rows to a temporary file when they take at least `threshold` bytes; they read as before.
    void MoveToTempFile(uint64_t threshold) const;
    bool IsInMemory() const;

    const std::vector<Argb>& GetPalette() const { return m_palette; }
    void SetPalette(std::vector<Argb> palette) { m_palette = std::move(palette); }
    void InvertPalette();
    bool HasTransparentEntry() const;
    /// A gray record is written as DeviceGray.
    bool IsGray() const { return m_gray; }
    void SetGray(bool gray) { m_gray = gray; }

    /// Each adds one whole row: as it is stored, as one palette index per byte, or, where there is no palette, as
    /// colours.
    void AppendRow(ByteSpan row);
    void AppendIndexes(ByteSpan indexes);
    void AppendColors(std::span<const Argb> colors);

    /// Row `y` as it is stored; valid until the next row is read.
    ByteSpan GetRow(uint32_t y) const;
    /// Pixels of row `y` from column `x` on, which must all lie in the record.
    void ReadIndexes(uint32_t x, uint32_t y, MutableByteSpan indexes) const;
    /// An index beyond the palette gives transparent black.
    void ReadColors(uint32_t x, uint32_t y, std::span<Argb> colors) const { ReadColors(x, y, colors, m_palette); }
    /// The blue of each pixel of a row, which in a gray record is its level.
    void ReadLevels(uint32_t y, MutableByteSpan levels) const;

    /// A bitmap of every `rowStep`-th row, and of one at least. Null without pixels, or when GDI+ fails.
    std::unique_ptr<Gdiplus::Bitmap> CreateBitmap(uint32_t rowStep = 1) const;
    std::unique_ptr<Gdiplus::Bitmap> CreateBitmapRect(PixelRect rect) const;

    /// Fills `tile` with the rows of `rect`, premultiplied. Opaque black in a palette becomes `maskColor`.
    void ReadTile(std::span<Argb> tile, PixelRect rect, Argb maskColor = kOpaqueBlack) const;
    /// The same, scaled to `size`.
    void ReadTileResampled(std::span<Argb> tile, PixelRect rect, Argb maskColor, PixelSize size) const;

    /// Equal for records of the same size, format, palette and pixels, and for no others.
    Digest GetDigest() const;
    /// Whether loading the source gives this record.
    bool EqualsBitmap(Gdiplus::Bitmap& bitmap) const;
    bool EqualsDIB(const DibSource& source) const;

    // The record as the parts of an image XObject

    unsigned GetBitsPerComponent() const;
    /// Whether the samples are indexes into GetLookupTable, and neither DeviceGray nor DeviceRGB.
    bool IsWrittenIndexed() const { return IsIndexed(m_format) && !m_gray; }
    /// The palette as red, green and blue bytes.
    Bytes GetLookupTable() const;
    CPDFObject* CreateColorSpaceObject(ObjectStore& store) const;
    AlphaKind GetAlphaKind() const;
    void WriteColorSamples(Output& sink) const;
    /// `kind` is Binary or Graded.
    void WriteAlphaSamples(Output& sink, AlphaKind kind) const;
    /// The stencil that stands in for this soft mask: index 1, masked out, where the level is below half.
    CBitmapData CreateHardMask() const;

private:
    void ReadColors(uint32_t x, uint32_t y, std::span<Argb> colors, std::span<const Argb> palette) const;
    std::unique_ptr<Gdiplus::Bitmap> CreateBitmapOfRows(PixelRect rect, uint32_t rowStep) const;
    bool Equals(const CBitmapData& other) const;

    PixelSize m_size;
    BitmapFormat m_format = BitmapFormat::None;
    bool m_gray = false;
    uint64_t m_memoryLimit = kDefaultMemoryLimit;
    std::vector<Argb> m_palette;
    std::unique_ptr<CFileMemoryStream> m_pixels;
    mutable Bytes m_row;
    mutable Bytes m_indexes;
};

/// Colours as the bytes blue, green, red and alpha.
inline ByteSpan AsPixelBytes(std::span<const Argb> colors) {
    return {reinterpret_cast<const uint8_t*>(colors.data()), colors.size_bytes()};
}

}  // namespace PDF::DOM::Tools
