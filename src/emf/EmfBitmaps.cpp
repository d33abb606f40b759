#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/ContentStream.h"
#include "content/colour/ColorTypes.h"
#include "document/Document.h"
#include "document/ReusableImages.h"
#include "emf/EmfConverter.h"
#include "pages/Drawable.h"
#include "pages/Image.h"
#include "render/bitmap/BitmapData.h"

namespace PDF::Emf {
namespace {

using DOM::Tools::Argb;
using DOM::Tools::BitmapFormat;
using DOM::Tools::CBitmapData;
using DOM::Tools::DibSource;
using DOM::Tools::kOpaqueBlack;
using DOM::Tools::kOpaqueWhite;
using DOM::Tools::PixelRect;

constexpr uint32_t kSrcCopy = 0xCC0020;
constexpr uint32_t kSrcPaint = 0xEE0086;
constexpr uint32_t kSrcInvert = 0x660046;
constexpr uint32_t kSrcAnd = 0x8800C6;
constexpr uint32_t kAlphaMask = 0xFF000000;
constexpr uint8_t kSourceAlpha = 0x01;  // AC_SRC_ALPHA

/// The indexes of the ternary raster operations that are more than a copy of the source, by which a raster
/// operation code is known (its third byte).
namespace Rop3 {
constexpr uint8_t kBlackness = 0x00;
constexpr uint8_t kDstInvert = 0x55;
constexpr uint8_t kPatInvert = 0x5A;
constexpr uint8_t kSrcInvert = 0x66;
constexpr uint8_t kSrcAnd = 0x88;
/// The destination ANDed with the pattern.
constexpr uint8_t kMergePattern = 0xA0;
constexpr uint8_t kDestination = 0xAA;
/// The pattern where the source is black, the destination where it is white.
constexpr uint8_t kPatternThroughSource = 0xB8;
constexpr uint8_t kSrcCopy = 0xCC;
constexpr uint8_t kSrcPaint = 0xEE;
constexpr uint8_t kPatCopy = 0xF0;
constexpr uint8_t kWhiteness = 0xFF;
}  // namespace Rop3

constexpr uint8_t IndexOf(uint32_t rop) {
    return static_cast<uint8_t>(rop >> 16);
}
/// MaskBlt's four-part code: the operation where the mask is clear stands in its top byte.
constexpr uint8_t BackgroundIndexOf(uint32_t rop) {
    return static_cast<uint8_t>(rop >> 24);
}

/// The bytes of a flag, a coordinate and a colour component in the free-form shadings of gradient triangles.
constexpr int kMeshFlagBytes = 1;
constexpr int kMeshCoordinateBytes = 4;
constexpr int kMeshComponentBytes = 2;

/// A vertex's colour: its 16-bit components reach full intensity at 0xFF00.
std::array<double, 3> VertexColor(const TRIVERTEX& vertex) {
    constexpr double kFullIntensity = 0xFF00;
    std::array<double, 3> color{vertex.Red / kFullIntensity, vertex.Green / kFullIntensity,
                                vertex.Blue / kFullIntensity};
    for (double& part : color)
        part = std::clamp(part, 0.0, 1.0);
    return color;
}

}  // namespace

/// What a blit record says, in one form for all of them. Sums of the record's coordinates and sizes are taken in
/// 64 bits: a file may give any 32-bit values.
struct Blit {
    Point corners[3] = {};  // top-left, top-right and bottom-left of the destination, logical
    bool parallelogram = false;
    int64_t xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
    uint32_t rop = kSrcCopy;
    uint32_t dibAt = 0;   // where the four offset and size words of the source stand
    uint32_t maskAt = 0;  // and those of the mask; 0 for none
    int64_t xMask = 0, yMask = 0;
    bool sourceTopDown = true;  // the source rectangle counts rows from the top, as a device context does
    /// From the logical units of the source rectangle to the pixels of the bitmap.
    XFORM sourceTransform{1, 0, 0, 1, 0, 0};
};

/// The part of a blit's source rectangle that lies inside its bitmap, and where on the device that part falls.
struct BlitSource {
    int64_t left = 0;
    /// The first row, counted as the source rectangle counts it.
    int64_t top = 0;
    int64_t width = 0;
    int64_t height = 0;
    /// The first row counted from the top of the bitmap, and counted as its rows lie in memory.
    int64_t rowFromTop = 0;
    int64_t memoryRow = 0;
    /// Top-left, top-right and bottom-left corners of the part, in device pixels.
    std::array<Point, 3> corners{};
};

namespace {

/// Where the blit's source rectangle lies in its bitmap once a mirrored source has become a mirrored destination
/// (which changes `blit` and `corners`); nothing when no part of it lies inside.
std::optional<BlitSource> ClipToBitmap(Blit& blit, const DibView& dib, std::array<Point, 3>& corners) {
    auto& [topLeft, topRight, bottomLeft] = corners;
    if (blit.cxSrc < 0) {
        blit.xSrc += blit.cxSrc;
        blit.cxSrc = -blit.cxSrc;
        std::swap(topLeft, topRight);
        bottomLeft = {bottomLeft.x + topLeft.x - topRight.x, bottomLeft.y + topLeft.y - topRight.y};
    }
    if (blit.cySrc < 0) {
        blit.ySrc += blit.cySrc;
        blit.cySrc = -blit.cySrc;
        const Point shift{bottomLeft.x - topLeft.x, bottomLeft.y - topLeft.y};
        topLeft = bottomLeft;
        topRight = {topRight.x + shift.x, topRight.y + shift.y};
        bottomLeft = {topLeft.x - shift.x, topLeft.y - shift.y};
    }
    // A source rectangle that reaches beyond the bitmap draws the part that lies inside, where it falls.
    const int64_t rows = std::abs(int64_t{dib.height});
    const int64_t left = std::max<int64_t>(blit.xSrc, 0);
    const int64_t right = std::min<int64_t>(blit.xSrc + blit.cxSrc, dib.width);
    const int64_t top = std::max<int64_t>(blit.ySrc, 0);
    const int64_t bottom = std::min<int64_t>(blit.ySrc + blit.cySrc, rows);
    if (left >= right || top >= bottom) return std::nullopt;
    const auto along = [&](double u, double v) {
        return Point{topLeft.x + (topRight.x - topLeft.x) * u + (bottomLeft.x - topLeft.x) * v,
                     topLeft.y + (topRight.y - topLeft.y) * u + (bottomLeft.y - topLeft.y) * v};
    };
    const double u0 = double(left - blit.xSrc) / blit.cxSrc;
    const double u1 = double(right - blit.xSrc) / blit.cxSrc;
    const double v0 = double(top - blit.ySrc) / blit.cySrc;
    const double v1 = double(bottom - blit.ySrc) / blit.cySrc;
    // Rows of the source rectangle as they lie in memory: from the bottom in a bottom-up bitmap.
    const bool bottomUp = dib.height > 0;
    // StretchDIBits counts the rows of a bottom-up bitmap from its bottom, as memory holds them; the other
    // records count from the top, as a device context does.
    const bool countsFromBottom = bottomUp && !blit.sourceTopDown;
    BlitSource source;
    source.left = left;
    source.top = top;
    source.width = right - left;
    source.height = bottom - top;
    source.memoryRow = bottomUp && blit.sourceTopDown ? rows - bottom : top;
    source.rowFromTop = countsFromBottom ? rows - bottom : top;
    const double vTop = countsFromBottom ? 1 - v1 : v0;
    const double vBottom = countsFromBottom ? 1 - v0 : v1;
    source.corners = {along(u0, vTop), along(u1, vTop), along(u0, vBottom)};
    return source;
}

/// Takes the source rectangle from the logical units of the device context it was drawn from to the pixels of its
/// bitmap, by the transform that the record keeps of that device context. One that turns or shears is not
/// applied, nor one that flattens the rectangle, which GDI would refuse to set; false when the rectangle would go
/// beyond any coordinate.
bool ToSourcePixels(Blit& blit) {
    const XFORM& transform = blit.sourceTransform;
    if (transform.eM12 != 0 || transform.eM21 != 0 || transform.eM11 == 0 || transform.eM22 == 0) return true;
    constexpr double kLargest = double(int64_t{1} << 40);
    const auto map = [](double value, double scale, double offset, int64_t& result) {
        const double mapped = std::trunc(value * scale + offset);
        if (!std::isfinite(mapped) || std::abs(mapped) > kLargest) return false;
        result = static_cast<int64_t>(mapped);
        return true;
    };
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    if (!map(double(blit.xSrc), transform.eM11, transform.eDx, left) ||
        !map(double(blit.ySrc), transform.eM22, transform.eDy, top) ||
        !map(double(blit.xSrc + blit.cxSrc), transform.eM11, transform.eDx, right) ||
        !map(double(blit.ySrc + blit.cySrc), transform.eM22, transform.eDy, bottom)) {
        return false;
    }
    blit.xSrc = left;
    blit.ySrc = top;
    blit.cxSrc = right - left;
    blit.cySrc = bottom - top;
    return true;
}

/// The fields of a blit record, whose size the record reader has checked against the record's type.
Blit ReadBlit(RecordType type, ByteSpan record) {
    Blit blit;
    const auto rectangle = [&](int64_t x, int64_t y, int64_t cx, int64_t cy) {
        blit.corners[0] = {double(x), double(y)};
        blit.corners[1] = {double(x + cx), double(y)};
        blit.corners[2] = {double(x), double(y + cy)};
    };
    switch (type) {
        case RecordType::BitBlt:
        case RecordType::StretchBlt:
        case RecordType::MaskBlt:
        case RecordType::AlphaBlend:
        case RecordType::TransparentBlt: {
            const int64_t cx = ReadAt<int32_t>(record, 32);
            const int64_t cy = ReadAt<int32_t>(record, 36);
            rectangle(ReadAt<int32_t>(record, 24), ReadAt<int32_t>(record, 28), cx, cy);
            blit.rop = ReadAt<uint32_t>(record, 40);
            blit.xSrc = ReadAt<int32_t>(record, 44);
            blit.ySrc = ReadAt<int32_t>(record, 48);
            const bool stretched = type != RecordType::BitBlt && type != RecordType::MaskBlt;
            blit.cxSrc = stretched ? ReadAt<int32_t>(record, 100) : cx;
            blit.cySrc = stretched ? ReadAt<int32_t>(record, 104) : cy;
            blit.dibAt = 84;
            blit.sourceTransform = ReadAt<XFORM>(record, 52);
            if (type == RecordType::MaskBlt) {
                blit.xMask = ReadAt<int32_t>(record, 100);
                blit.yMask = ReadAt<int32_t>(record, 104);
                blit.maskAt = 112;
            }
            break;
        }
        case RecordType::PlgBlt:
            for (int i = 0; i < 3; ++i) {
                const auto corner = ReadAt<POINTL>(record, 24 + i * sizeof(POINTL));
                blit.corners[i] = {double(corner.x), double(corner.y)};
            }
            blit.parallelogram = true;
            blit.xSrc = ReadAt<int32_t>(record, 48);
            blit.ySrc = ReadAt<int32_t>(record, 52);
            blit.cxSrc = ReadAt<int32_t>(record, 56);
            blit.cySrc = ReadAt<int32_t>(record, 60);
            blit.sourceTransform = ReadAt<XFORM>(record, 64);
            blit.dibAt = 96;
            blit.xMask = ReadAt<int32_t>(record, 112);
            blit.yMask = ReadAt<int32_t>(record, 116);
            blit.maskAt = 124;
            break;
        case RecordType::StretchDIBits:
            rectangle(ReadAt<int32_t>(record, 24), ReadAt<int32_t>(record, 28), ReadAt<int32_t>(record, 72),
                      ReadAt<int32_t>(record, 76));
            blit.xSrc = ReadAt<int32_t>(record, 32);
            blit.ySrc = ReadAt<int32_t>(record, 36);
            blit.cxSrc = ReadAt<int32_t>(record, 40);
            blit.cySrc = ReadAt<int32_t>(record, 44);
            blit.rop = ReadAt<uint32_t>(record, 68);
            blit.dibAt = 48;
            blit.sourceTopDown = false;
            break;
        default: break;
    }
    return blit;
}

/// The bitmap whose offset and size words stand at `at`, when it is there and readable.
std::optional<DibView> DibAt(ByteSpan record, uint32_t at) {
    const uint32_t infoSize = ReadAt<uint32_t>(record, at + 4);
    if (infoSize == 0) return std::nullopt;
    return ReadDib(record, ReadAt<uint32_t>(record, at), infoSize, ReadAt<uint32_t>(record, at + 8),
                   ReadAt<uint32_t>(record, at + 12));
}

/// Whether a 32-bit bitmap's colour masks together take the three low bytes, in whatever order, leaving the
/// fourth for alpha.
bool HasAlphaByte(const DibView& dib) {
    constexpr uint32_t kBitFields = 3;
    constexpr uint32_t kColourBytes = 0xFFFFFF;
    constexpr size_t kMaskCount = 3;
    if (dib.bitCount != 32 || dib.compression != kBitFields) return false;
    const uint32_t headerSize = ReadAt<uint32_t>(dib.info, 0);
    // The masks follow a header of 40 bytes, and are part of larger ones.
    const size_t masksAt = headerSize == sizeof(BITMAPINFOHEADER) ? headerSize : 40;
    if (dib.info.size() < masksAt + kMaskCount * sizeof(uint32_t)) return false;
    uint32_t covered = 0;
    for (size_t i = 0; i < kMaskCount; ++i)
        covered |= ReadAt<uint32_t>(dib.info, masksAt + i * sizeof(uint32_t));
    return covered == kColourBytes;
}

bool IsPlainOneBit(const DibView& dib) {
    return dib.bitCount == 1 && dib.compression == BI_RGB;
}

/// The bit of a one-bit bitmap at (x, y), rows counted from the top; nothing outside it.
std::optional<bool> BitAt(const DibView& dib, int64_t x, int64_t y) {
    const int64_t rows = std::abs(int64_t{dib.height});
    if (x < 0 || y < 0 || x >= dib.width || y >= rows) return std::nullopt;
    const size_t stride = (size_t(dib.width) + 31) / 32 * 4;
    const size_t row = static_cast<size_t>(dib.height > 0 ? rows - 1 - y : y);
    return (dib.bits[row * stride + size_t(x) / 8] >> (7 - x % 8) & 1) != 0;
}

/// Whether the second colour of a one-bit bitmap is the darker, so that its set bits are the dark ones.
bool SetBitIsDark(const DibView& dib) {
    const uint32_t headerSize = ReadAt<uint32_t>(dib.info, 0);
    const size_t entrySize = headerSize == sizeof(BITMAPCOREHEADER) ? 3 : 4;
    if (dib.info.size() < headerSize + 2 * entrySize) return false;
    const auto brightness = [&](size_t entry) {
        const uint8_t* bgr = dib.info.data() + headerSize + entry * entrySize;
        return int{bgr[0]} + bgr[1] + bgr[2];
    };
    return brightness(1) < brightness(0);
}

/// The share of a one-bit pattern brush's pixels that are clear.
std::optional<double> ClearShareOfPatternBrush(ByteSpan record) {
    if (ReadAt<uint32_t>(record, 12) != DIB_RGB_COLORS) return std::nullopt;
    const std::optional<DibView> dib = DibAt(record, 16);
    if (!dib || !IsPlainOneBit(*dib)) return std::nullopt;
    const int64_t rows = std::abs(int64_t{dib->height});
    uint64_t clear = 0;
    for (int64_t y = 0; y < rows; ++y) {
        for (int64_t x = 0; x < dib->width; ++x)
            clear += !*BitAt(*dib, x, y);
    }
    return double(clear) / double(rows * dib->width);
}

/// The pixels of a bitmap with an alpha channel that `opacity` decides, pixel by pixel.
template <class Opacity>
CBitmapData WithAlpha(const CBitmapData& source, Opacity opacity) {
    CBitmapData result(source.GetSize(), BitmapFormat::Argb32);
    std::vector<Argb> row(source.GetWidth());
    for (uint32_t y = 0; y < source.GetHeight(); ++y) {
        source.ReadColors(0, y, row);
        for (uint32_t x = 0; x < row.size(); ++x) {
            row[x] = (row[x] & ~kAlphaMask) | (opacity(x, y, row[x]) ? kAlphaMask : 0);
        }
        result.AppendColors(row);
    }
    return result;
}

}  // namespace

std::string EmfConverter::NameResource(IPDFDrawable& holder, CPDFObject* object, ResourceCategory category) {
    switch (category) {
        case ResourceCategory::ExtGState: return holder.MakeResourceName(object, category, "GS", m_nextStateNumber);
        case ResourceCategory::Pattern: return holder.MakeResourceName(object, category, "P", m_nextPatternNumber);
        case ResourceCategory::XObject: return holder.MakeResourceName(object, category, "I", m_nextImageNumber);
        default: return holder.MakeResourceName(object, category);
    }
}

std::string EmfConverter::OpacityState(double opacity) {
    auto [found, inserted] = m_opacityStates.try_emplace(opacity);
    if (inserted) {
        auto* state = m_document.New<CPDFDictionary>();
        state->SetName("Type", "ExtGState");
        state->SetNumber("CA", opacity);
        state->SetNumber("ca", opacity);
        found->second = NameResource(m_drawable, state, ResourceCategory::ExtGState);
    }
    return found->second;
}

std::string EmfConverter::BlendState(std::string_view blend) {
    auto [found, inserted] = m_blendStates.try_emplace(std::string(blend));
    if (inserted) {
        auto* state = m_document.New<CPDFDictionary>();
        state->SetName("Type", "ExtGState");
        state->SetName("BM", blend);
        found->second = NameResource(m_drawable, state, ResourceCategory::ExtGState);
    }
    return found->second;
}

Matrix EmfConverter::ImageToPage(Point topLeft, Point topRight, Point bottomLeft) const {
    // A mirrored layout mirrors bitmaps too, unless it asks to keep their orientation: they then only stand where
    // the mirror puts them.
    if (m_mirrored && (GetLayout(m_dc.Get()) & LAYOUT_BITMAPORIENTATIONPRESERVED)) {
        const Point across{topRight.x - topLeft.x, topRight.y - topLeft.y};
        std::swap(topLeft, topRight);
        bottomLeft = {bottomLeft.x + across.x, bottomLeft.y + across.y};
    }
    const Point tl = ToPage(topLeft);
    const Point tr = ToPage(topRight);
    const Point bl = ToPage(bottomLeft);
    return {tr.x - tl.x, tr.y - tl.y, tl.x - bl.x, tl.y - bl.y, bl.x, bl.y};
}

void EmfConverter::PlaceImage(CPDFImage& image, Point topLeft, Point topRight, Point bottomLeft, double opacity) {
    const std::string name = NameResource(m_drawable, &image, ResourceCategory::XObject);
    if (name.empty()) return;
    const Matrix placement = ImageToPage(topLeft, topRight, bottomLeft);
    const ClippedDrawing drawing(*this);
    m_output.SaveState();
    if (opacity < 1) m_output.SetExtGState(OpacityState(opacity));
    m_output.ConcatMatrix(placement);
    m_output.PaintXObject(name);
    m_output.RestoreState();
}

void EmfConverter::PaintStencil(CPDFImage& stencil, Point topLeft, Point topRight, Point bottomLeft,
                                std::optional<COLORREF> color) {
    const std::string name = NameResource(m_drawable, &stencil, ResourceCategory::XObject);
    if (name.empty()) return;
    const Matrix placement = ImageToPage(topLeft, topRight, bottomLeft);
    const ClippedDrawing drawing(*this);
    m_output.SaveState();
    if (color) {
        SetFillColor(*color);
    } else if (!SetFillFromBrush()) {
        m_output.RestoreState();
        return;
    }
    m_output.ConcatMatrix(placement);
    m_output.FlushAndPaintXObject(name);
    m_output.RestoreState();
}

CPDFImage* EmfConverter::ImageFromDib(const DibView& dib, int32_t x, int32_t y, int32_t width, int32_t height,
                                      uint32_t rasterOperation, bool alpha, const uint8_t* transparent,
                                      const MaskBits* mask, bool shareable) {
    CBitmapData pixels = PixelsFromDib(dib, x, y, width, height, rasterOperation, alpha, transparent, mask);
    if (!pixels.HasPixels()) return nullptr;
    auto& reusable = m_document.GetState<ReusableImages>();
    if (shareable) {
        if (CPDFImage* found = reusable.Find(pixels)) return found;
    }
    // GDI smooths a stretched bitmap only in its halftone mode; otherwise pixels stay sharp.
    CPDFImage* image = NewImage(std::move(pixels), GetStretchBltMode(m_dc.Get()) == HALFTONE);
    if (image && shareable) reusable.Add(*image);
    return image;
}

CBitmapData EmfConverter::PixelsFromDib(const DibView& dib, int32_t x, int32_t y, int32_t width, int32_t height,
                                        uint32_t rasterOperation, bool alpha, const uint8_t* transparent,
                                        const MaskBits* mask) {
    DibSource source;
    source.info = dib.info;
    source.bits = dib.bits;
    source.hasAlpha = alpha;
    source.rect = {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(width),
                   static_cast<uint32_t>(height)};
    source.rasterOperation = rasterOperation;
    CBitmapData pixels = CBitmapData::LoadFromDIB(source);
    if (!pixels.HasPixels()) pixels = ConvertedDib(dib, source);
    if (!pixels.HasPixels()) return pixels;
    if (transparent) {
        const Argb key = Argb{transparent[2]} | Argb{transparent[1]} << 8 | Argb{transparent[0]} << 16;
        pixels = WithAlpha(pixels, [key](uint32_t, uint32_t, Argb color) { return (color & ~kAlphaMask) != key; });
    } else if (mask && mask->dib) {
        // Pixels that the mask does not reach are drawn.
        pixels = WithAlpha(pixels, [mask](uint32_t column, uint32_t row, Argb) {
            const std::optional<bool> bit = BitAt(*mask->dib, mask->x + column, mask->y + row);
            return !bit || *bit == mask->setBitShows;
        });
    }
    return pixels;
}

CPDFImage* EmfConverter::NewImage(CBitmapData pixels, bool interpolate) {
    auto* image = m_document.New<CPDFImage>();
    if (!image->SetPixelSource(std::move(pixels))) return nullptr;
    image->GetDictionary().SetBoolean("Interpolate", interpolate);
    return image;
}

CBitmapData EmfConverter::ConvertedDib(const DibView& dib, const DibSource& source) const {
    // GDI reads the kinds of bitmap that the reader does not, compressed, sixteen-bit and with colour masks among
    // them: it converts the whole bitmap to rows of 32 bits, which are cut to the rectangle here.
    const auto width = static_cast<uint32_t>(dib.width);
    const auto rows = static_cast<uint32_t>(std::abs(int64_t{dib.height}));
    const PixelRect rect = source.rect.Within({width, rows});
    if (rect.width == 0 || rect.height == 0) return {};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), dib.width, -static_cast<LONG>(rows), 1, 32, BI_RGB};
    void* bits = nullptr;
    const Win::UniqueDC dc(CreateCompatibleDC(m_dc.Get()));
    const Win::UniqueBitmap section(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc || !section || !bits) return {};
    {
        const Win::SelectedObject selected(dc.Get(), section.Get());
        SetStretchBltMode(dc.Get(), COLORONCOLOR);
        if (StretchDIBits(dc.Get(), 0, 0, dib.width, static_cast<int>(rows), 0, 0, dib.width, static_cast<int>(rows),
                          dib.bits.data(), reinterpret_cast<const BITMAPINFO*>(dib.info.data()), DIB_RGB_COLORS,
                          SRCCOPY) == 0) {
            return {};
        }
        GdiFlush();
    }
    // The raster operations that leave the destination where the source is black or white.
    std::optional<Argb> key;
    if (source.rasterOperation == kSrcInvert || source.rasterOperation == kSrcPaint) key = kOpaqueBlack;
    if (source.rasterOperation == kSrcAnd) key = kOpaqueWhite;
    // The rectangle's rows are counted in memory order: from the bottom in a bottom-up bitmap.
    const uint32_t firstRow = dib.height > 0 ? rows - rect.y - rect.height : rect.y;
    // The fourth byte of 32-bit pixels whose masks name the other three is their alpha, which GDI drops.
    const bool alpha = source.hasAlpha && HasAlphaByte(dib);
    CBitmapData pixels({rect.width, rect.height}, key || alpha ? BitmapFormat::Argb32 : BitmapFormat::Rgb24);
    std::vector<Argb> row(rect.width);
    const auto* converted = static_cast<const Argb*>(bits);
    const size_t stride = size_t{width} * 4;
    for (uint32_t y = 0; y < rect.height; ++y) {
        const Argb* from = converted + size_t{firstRow + y} * width + rect.x;
        const uint32_t fromTop = firstRow + y;
        const uint32_t inMemory = dib.height > 0 ? rows - 1 - fromTop : fromTop;
        const uint8_t* given = alpha ? dib.bits.data() + size_t{inMemory} * stride + size_t{rect.x} * 4 : nullptr;
        for (uint32_t x = 0; x < rect.width; ++x) {
            const Argb color = from[x] | kAlphaMask;
            row[x] = key && color == *key ? color & ~kAlphaMask : color;
            if (given) row[x] = (row[x] & ~kAlphaMask) | Argb{given[size_t{x} * 4 + 3]} << 24;
        }
        pixels.AppendColors(row);
    }
    return pixels;
}

CPDFImage* EmfConverter::StencilFromDib(const DibView& dib, int64_t x, int64_t y, int64_t width, int64_t height) {
    if (!IsPlainOneBit(dib) || width <= 0 || height <= 0) return nullptr;
    // A stencil paints where its samples are 0: the dark pixels.
    const bool invert = SetBitIsDark(dib);
    const size_t rowBytes = (size_t(width) + 7) / 8;
    Bytes samples(rowBytes * size_t(height), 0);
    for (int64_t row = 0; row < height; ++row) {
        for (int64_t column = 0; column < width; ++column) {
            const bool light = BitAt(dib, x + column, y + row).value_or(!invert) != invert;
            if (light) samples[size_t(row) * rowBytes + size_t(column) / 8] |= uint8_t(0x80 >> (column % 8));
        }
    }
    auto* stencil = m_document.New<CPDFImage>();
    CPDFDictionary& entries = stencil->GetDictionary();
    entries.SetNumber("Width", static_cast<double>(width));
    entries.SetNumber("Height", static_cast<double>(height));
    entries.SetBoolean("ImageMask", true);
    entries.SetNumber("BitsPerComponent", 1);
    stencil->SetData(std::move(samples));
    return stencil;
}

void EmfConverter::WriteStripImage() {
    const StripImageMerger::Image strips = m_strips.TakeImage();
    CBitmapData pixels({strips.width, strips.height}, BitmapFormat::Rgb24);
    for (uint32_t row = 0; row < strips.height; ++row) {
        pixels.AppendColors(std::span<const Argb>(strips.pixels).subspan(size_t{row} * strips.width, strips.width));
    }
    auto* image = m_document.New<CPDFImage>();
    if (!image->SetPixelSource(std::move(pixels))) return;
    image->GetDictionary().SetBoolean("Interpolate", false);
    PlaceImage(*image, LogicalToDevice(strips.left, strips.top), LogicalToDevice(strips.right, strips.top),
               LogicalToDevice(strips.left, strips.bottom), 1);
}

void EmfConverter::ToggleMonoFill(const Point& topLeft, const Point& topRight, const Point& bottomLeft) {
    const std::array<double, 6> key{topLeft.x, topLeft.y, topRight.x, topRight.y, bottomLeft.x, bottomLeft.y};
    if (m_monoFills.erase(key) != 0) return;
    LOGBRUSH brush{};
    GetObjectW(GetCurrentObject(m_dc.Get(), OBJ_BRUSH), sizeof brush, &brush);
    m_monoFills.emplace(key, MonoFill{ResolveColor(brush.lbColor), false});
    m_monoFillsPending = true;
}

void EmfConverter::NoteMonoPatternBrush(ByteSpan record) {
    const std::optional<double> share = ClearShareOfPatternBrush(record);
    if (!share) return;
    if (HasMonoFills()) {
        m_monoAlpha = *share;
        m_monoAlphaPending = true;
        return;
    }
    if (!m_pendingImage.pending) return;
    // A brush of the image's own size masks it pixel by pixel, which one opacity cannot say: the image stays
    // opaque. A smaller brush, repeated, lets its clear share of the image show.
    const std::optional<DibView> dib = DibAt(record, 16);
    const bool imageSize = dib && dib->width == int64_t{m_pendingImage.width} &&
                           std::abs(int64_t{dib->height}) == int64_t{m_pendingImage.height};
    m_pendingImage.opacity = imageSize ? 1 : *share;
}

void EmfConverter::WriteMonoFills() {
    m_monoFillsPending = false;
    const ClippedDrawing drawing(*this);
    m_output.SaveState();
    if (m_monoAlphaPending && m_monoAlpha < 1) m_output.SetExtGState(OpacityState(m_monoAlpha));
    for (auto& [corners, fill] : m_monoFills) {
        if (fill.written) continue;
        fill.written = true;
        const Point topLeft{corners[0], corners[1]};
        const Point topRight{corners[2], corners[3]};
        const Point bottomLeft{corners[4], corners[5]};
        FillDevicePolygon(topLeft, topRight, bottomLeft, fill.color);
    }
    m_output.RestoreState();
    m_monoAlphaPending = false;
    m_monoAlpha = 1;
}

void EmfConverter::WritePendingImage(std::string_view blend) {
    PendingImage& held = m_pendingImage;
    if (!held.pending || !held.pixels) return;
    held.pending = false;
    // An image with the same pixels may stand in for it, unless it takes a mask that the other has not.
    if (!held.mask) held.image = m_document.GetState<ReusableImages>().Find(*held.pixels);
    if (!held.image) held.image = NewImage(std::move(*held.pixels), held.interpolate);
    if (!held.image) return;
    if (held.mask) {
        held.image->GetDictionary().SetReference("Mask", held.mask);
        held.image->GetDictionary().RemoveKey("SMask");
    }
    const ClippedDrawing drawing(*this);
    if (!blend.empty()) {
        m_output.SaveState();
        m_output.SetExtGState(BlendState(blend));
    }
    PlaceImage(*held.image, held.corners[0], held.corners[1], held.corners[2], held.opacity);
    if (!blend.empty()) m_output.RestoreState();
}

void EmfConverter::FlushPendingImage() {
    // Difference is XOR where the colours are of full or no intensity.
    WritePendingImage(m_pendingImage.mask ? std::string_view() : std::string_view("Difference"));
    m_pendingImage = {};
}

void EmfConverter::WriteHeldBackImage() {
    if (!m_pendingImage.pending) return;
    if (!m_pendingImage.mask) {
        FlushPendingImage();
        return;
    }
    // XOR and AND have come: the image stands as its mask cuts it, and a closing XOR, should it still come, ends
    // the sequence without drawing again.
    WritePendingImage();
}

void EmfConverter::FlushMonoFills() {
    const bool unwritten =
        std::any_of(m_monoFills.begin(), m_monoFills.end(), [](const auto& entry) { return !entry.second.written; });
    if (unwritten) {
        const ClippedDrawing drawing(*this);
        m_output.SaveState();
        m_output.SetExtGState(BlendState("Difference"));
        m_monoAlphaPending = false;
        WriteMonoFills();
        m_output.RestoreState();
    }
    m_monoFills.clear();
    m_monoFillsPending = false;
}

void EmfConverter::PaintHeldBack(const DevicePath& path) {
    const ClippedDrawing drawing(*this);
    m_output.SaveState();
    WritePath(path);
    m_output.Clip(CurrentFillRule());
    m_output.EndPath();
    if (m_pendingImage.pending) {
        WritePendingImage();
    } else {
        WriteMonoFills();
    }
    m_output.RestoreState();
}

void EmfConverter::DrawBlit(RecordType type, ByteSpan record) {
    // A strip that the merger holds is drawn with the others once they are all there.
    if (type == RecordType::StretchDIBits && m_strips.IsCollecting()) return;
    if (type == RecordType::SetDIBitsToDevice) {
        DrawDIBitsToDevice(record);
        return;
    }
    Blit blit = ReadBlit(type, record);
    std::array<Point, 3> corners;
    for (size_t corner = 0; corner < corners.size(); ++corner)
        corners[corner] = LogicalToDevice(blit.corners[corner].x, blit.corners[corner].y);
    const std::optional<DibView> dib = DibAt(record, blit.dibAt);
    std::optional<DibView> mask = blit.maskAt != 0 ? DibAt(record, blit.maskAt) : std::nullopt;
    if (mask && !IsPlainOneBit(*mask)) mask.reset();

    BlitOperation operation = OperationOf(type, blit, mask ? &*mask : nullptr);
    if (DrawWithoutSource(operation.index, corners)) return;
    if (!dib || !ToSourcePixels(blit) || blit.cxSrc == 0 || blit.cySrc == 0) return;
    const std::optional<BlitSource> source = ClipToBitmap(blit, *dib, corners);
    if (!source) return;
    if (DrawRasterSequenceStep(operation.index, *dib, *source)) return;
    DrawSourceImage(type, blit, *dib, *source, operation, corners);
}

EmfConverter::BlitOperation EmfConverter::OperationOf(RecordType type, const Blit& blit, const DibView* mask) {
    // The raster operation of these records is a blend or a colour; MaskBlt's has two parts, one for each value
    // of the mask.
    BlitOperation operation;
    operation.index = IndexOf(blit.rop);
    if (type == RecordType::AlphaBlend || type == RecordType::TransparentBlt || type == RecordType::PlgBlt) {
        operation.index = Rop3::kSrcCopy;
    }
    if (type == RecordType::PlgBlt && mask) {
        operation.mask.dib = mask;
    } else if (type == RecordType::MaskBlt && mask && BackgroundIndexOf(blit.rop) != operation.index) {
        // The source shows through the part of the mask whose operation copies it; the other part may be a
        // colour, drawn first under the whole rectangle.
        const uint8_t background = BackgroundIndexOf(blit.rop);
        const uint8_t other = operation.index == Rop3::kSrcCopy ? background : operation.index;
        if (operation.index == Rop3::kSrcCopy || background == Rop3::kSrcCopy) {
            operation.mask.dib = mask;
            operation.mask.setBitShows = operation.index == Rop3::kSrcCopy;
            if (other == Rop3::kBlackness) operation.maskedFill = RGB(0, 0, 0);
            if (other == Rop3::kWhiteness) operation.maskedFill = RGB(255, 255, 255);
            operation.index = Rop3::kSrcCopy;
        }
    }
    return operation;
}

bool EmfConverter::DrawWithoutSource(uint8_t operation, const std::array<Point, 3>& corners) {
    const auto& [topLeft, topRight, bottomLeft] = corners;
    switch (operation) {
        case Rop3::kBlackness:
        case Rop3::kWhiteness: {
            const ClippedDrawing drawing(*this);
            FillDevicePolygon(topLeft, topRight, bottomLeft,
                              operation == Rop3::kBlackness ? RGB(0, 0, 0) : RGB(255, 255, 255));
            return true;
        }
        case Rop3::kPatCopy: {
            const ClippedDrawing drawing(*this);
            FillDevicePolygonWithBrush(topLeft, topRight, bottomLeft);
            return true;
        }
        case Rop3::kDstInvert: InvertDevicePolygon(topLeft, topRight, bottomLeft); return true;
        case Rop3::kPatInvert: ToggleMonoFill(topLeft, topRight, bottomLeft); return true;
        case Rop3::kMergePattern:
            if (!m_pendingImage.pending && HasMonoFills()) WriteMonoFills();
            return true;
        case Rop3::kDestination: return true;
        default: return false;
    }
}

bool EmfConverter::DrawRasterSequenceStep(uint8_t operation, const DibView& dib, const BlitSource& source) {
    const auto& [topLeft, topRight, bottomLeft] = source.corners;
    const bool oneBit = IsPlainOneBit(dib);
    if (operation == Rop3::kSrcAnd && oneBit && m_pendingImage.pending) {
        // The AND between two XORs: where the mask is white the two cancel, leaving what was there.
        m_pendingImage.mask = StencilFromDib(dib, source.left, source.rowFromTop, source.width, source.height);
        return true;
    }
    if (operation == Rop3::kSrcAnd && oneBit && HasMonoFills()) {
        // Between two PATINVERTs the mask's dark pixels take the colour of the pattern.
        CPDFImage* stencil = StencilFromDib(dib, source.left, source.rowFromTop, source.width, source.height);
        MonoFill* fill = nullptr;
        for (auto& entry : m_monoFills) {
            if (!entry.second.written) fill = &entry.second;
        }
        m_monoFillsPending = false;
        if (!stencil || !fill) return true;
        fill->written = true;
        PaintStencil(*stencil, topLeft, topRight, bottomLeft, fill->color);
        return true;
    }
    if (operation == Rop3::kPatternThroughSource && oneBit) {
        if (CPDFImage* stencil = StencilFromDib(dib, source.left, source.rowFromTop, source.width, source.height))
            PaintStencil(*stencil, topLeft, topRight, bottomLeft, std::nullopt);
        return true;
    }
    if (operation == Rop3::kSrcInvert) {
        HoldBackImage(dib, source.left, source.memoryRow, source.width, source.height, source.corners);
        return true;
    }
    return false;
}

void EmfConverter::DrawSourceImage(RecordType type, const Blit& blit, const DibView& dib, const BlitSource& source,
                                   BlitOperation& operation, const std::array<Point, 3>& corners) {
    bool alpha = false;
    double opacity = 1;
    const uint8_t* transparent = nullptr;
    uint8_t key[3] = {};
    if (type == RecordType::AlphaBlend) {
        const uint32_t blend = blit.rop;
        opacity = (blend >> 16 & 0xFF) / 255.0;
        alpha = (blend >> 24 & 0xFF) & kSourceAlpha;
    } else if (type == RecordType::TransparentBlt) {
        key[0] = GetRValue(blit.rop);
        key[1] = GetGValue(blit.rop);
        key[2] = GetBValue(blit.rop);
        transparent = key;
    }
    // SRCAND leaves what lies below where the source is white, SRCPAINT where it is black; every other operation
    // is drawn as a copy.
    uint32_t drawn = kSrcCopy;
    if (operation.index == Rop3::kSrcAnd) drawn = kSrcAnd;
    if (operation.index == Rop3::kSrcPaint) drawn = kSrcPaint;
    MaskBits& maskBits = operation.mask;
    if (maskBits.dib) {
        maskBits.x = blit.xMask + (source.left - blit.xSrc);
        maskBits.y = blit.yMask + (source.top - blit.ySrc);
    }
    CPDFImage* image = ImageFromDib(dib, static_cast<int32_t>(source.left), static_cast<int32_t>(source.memoryRow),
                                    static_cast<int32_t>(source.width), static_cast<int32_t>(source.height), drawn,
                                    alpha, transparent, maskBits.dib ? &maskBits : nullptr);
    if (!image) return;
    if (operation.maskedFill) {
        const ClippedDrawing drawing(*this);
        FillDevicePolygon(corners[0], corners[1], corners[2], *operation.maskedFill);
    }
    PlaceImage(*image, source.corners[0], source.corners[1], source.corners[2], opacity);
}

void EmfConverter::HoldBackImage(const DibView& dib, int64_t x, int64_t memoryRow, int64_t width, int64_t height,
                                 const std::array<Point, 3>& corners) {
    PendingImage& held = m_pendingImage;
    if (held.pixels && held.width == width && held.height == height) {
        // The closing XOR: the image, masked or cut out by the shape between, has been drawn, or is drawn now.
        WritePendingImage();
        held = {};
        return;
    }
    // An image that no second XOR has followed is drawn where it was put, not lost.
    FlushPendingImage();
    CBitmapData pixels =
        PixelsFromDib(dib, static_cast<int32_t>(x), static_cast<int32_t>(memoryRow), static_cast<int32_t>(width),
                      static_cast<int32_t>(height), kSrcCopy, false, nullptr, nullptr);
    held = {};
    if (!pixels.HasPixels()) return;
    held.pixels = std::make_shared<CBitmapData>(std::move(pixels));
    held.interpolate = GetStretchBltMode(m_dc.Get()) == HALFTONE;
    std::copy(corners.begin(), corners.end(), held.corners);
    held.width = static_cast<uint32_t>(width);
    held.height = static_cast<uint32_t>(height);
    held.pending = true;
}

void EmfConverter::DrawDIBitsToDevice(ByteSpan record) {
    const auto xDest = ReadAt<int32_t>(record, 24);
    const auto yDest = ReadAt<int32_t>(record, 28);
    const auto xSrc = ReadAt<int32_t>(record, 32);
    const auto ySrc = ReadAt<int32_t>(record, 36);
    const auto cxSrc = ReadAt<int32_t>(record, 40);
    const auto cySrc = ReadAt<int32_t>(record, 44);
    const auto firstScan = ReadAt<uint32_t>(record, 68);
    const auto scans = ReadAt<uint32_t>(record, 72);
    const auto infoAt = ReadAt<uint32_t>(record, 48);
    const auto infoSize = ReadAt<uint32_t>(record, 52);
    const auto bitsAt = ReadAt<uint32_t>(record, 56);
    const auto bitsSize = ReadAt<uint32_t>(record, 60);
    if (cxSrc <= 0 || cySrc <= 0 || scans == 0 || infoSize < 12 || infoAt > record.size() ||
        infoSize > record.size() - infoAt || bitsAt > record.size() || bitsSize > record.size() - bitsAt) {
        return;
    }
    // The bits hold only the scan lines from firstScan on: the header is given their number of rows.
    const std::optional<Bytes> info = DeviceBandHeader(record.subspan(infoAt, infoSize), scans);
    if (!info) return;
    const bool bottomUp = ReadAt<int32_t>(*info, 8) > 0;
    const std::optional<DibView> dib = ReadDib(*info, record.subspan(bitsAt, bitsSize));
    if (!dib) return;
    // Scan lines count from the bottom of a bottom-up bitmap and from the top of a top-down one, as ySrc does.
    const int64_t low = std::max<int64_t>(ySrc, firstScan);
    const int64_t high = std::min<int64_t>(int64_t{ySrc} + cySrc, int64_t{firstScan} + scans);
    const int64_t left = std::max<int64_t>(xSrc, 0);
    const int64_t right = std::min<int64_t>(int64_t{xSrc} + cxSrc, dib->width);
    if (low >= high || left >= right) return;
    CPDFImage* image =
        ImageFromDib(*dib, static_cast<int32_t>(left), static_cast<int32_t>(low - firstScan),
                     static_cast<int32_t>(right - left), static_cast<int32_t>(high - low), kSrcCopy, false, nullptr);
    if (!image) return;
    // The destination is at device size: one pixel of the bitmap for each device pixel, whatever the mapping.
    const Point origin = LogicalToDevice(xDest, yDest);
    const double x0 = origin.x + double(left - xSrc);
    const double x1 = origin.x + double(right - xSrc);
    double y0 = 0;
    double y1 = 0;
    if (bottomUp) {
        y0 = origin.y + double(int64_t{ySrc} + cySrc - high);
        y1 = origin.y + double(int64_t{ySrc} + cySrc - low);
    } else {
        y0 = origin.y + double(low - ySrc);
        y1 = origin.y + double(high - ySrc);
    }
    PlaceImage(*image, {x0, y0}, {x1, y0}, {x0, y1}, 1);
}

void EmfConverter::DrawGradient(ByteSpan record) {
    const auto vertexCount = ReadAt<uint32_t>(record, 24);
    const auto shapeCount = ReadAt<uint32_t>(record, 28);
    const auto mode = ReadAt<uint32_t>(record, 32);
    constexpr size_t kVerticesAt = 36;
    const size_t shapesAt = kVerticesAt + size_t{vertexCount} * sizeof(TRIVERTEX);
    const auto vertex = [&](uint32_t index) {
        return ReadAt<TRIVERTEX>(record, kVerticesAt + index * sizeof(TRIVERTEX));
    };
    const ClippedDrawing drawing(*this);
    if (mode == GRADIENT_FILL_TRIANGLE) {
        for (uint32_t i = 0; i < shapeCount; ++i) {
            const auto triangle = ReadAt<GRADIENT_TRIANGLE>(record, shapesAt + i * sizeof(GRADIENT_TRIANGLE));
            DrawGradientTriangle({vertex(triangle.Vertex1), vertex(triangle.Vertex2), vertex(triangle.Vertex3)});
        }
        return;
    }
    for (uint32_t i = 0; i < shapeCount; ++i) {
        const auto rect = ReadAt<GRADIENT_RECT>(record, shapesAt + i * sizeof(GRADIENT_RECT));
        DrawGradientRect(vertex(rect.UpperLeft), vertex(rect.LowerRight), mode == GRADIENT_FILL_RECT_V);
    }
}

void EmfConverter::DrawGradientTriangle(const std::array<TRIVERTEX, 3>& corners) {
    // A free-form shading of one triangle, its corners in page coordinates.
    std::array<Point, 3> page;
    for (size_t k = 0; k < page.size(); ++k)
        page[k] = LogicalToPage(corners[k].x, corners[k].y);
    const double minX = std::min({page[0].x, page[1].x, page[2].x});
    const double maxX = std::max({page[0].x, page[1].x, page[2].x});
    const double minY = std::min({page[0].y, page[1].y, page[2].y});
    const double maxY = std::max({page[0].y, page[1].y, page[2].y});
    if (!(maxX > minX) || !(maxY > minY)) return;
    auto* shading = m_document.New<CPDFStream>();
    CPDFDictionary& dictionary = shading->GetDictionary();
    dictionary.SetNumber("ShadingType", 4);
    dictionary.SetName("ColorSpace", "DeviceRGB");
    dictionary.SetNumber("BitsPerCoordinate", kMeshCoordinateBytes * 8);
    dictionary.SetNumber("BitsPerComponent", kMeshComponentBytes * 8);
    dictionary.SetNumber("BitsPerFlag", kMeshFlagBytes * 8);
    dictionary.SetNumbers("Decode", {minX, maxX, minY, maxY, 0, 1, 0, 1, 0, 1});
    Bytes data;
    const auto put = [&](uint64_t value, int bytes) {
        for (int b = bytes - 1; b >= 0; --b)
            data.push_back(static_cast<uint8_t>(value >> (8 * b)));
    };
    constexpr double kCoordinateRange = 4294967295.0;
    constexpr double kComponentRange = 65535.0;
    for (size_t k = 0; k < page.size(); ++k) {
        put(0, kMeshFlagBytes);
        put(static_cast<uint64_t>((page[k].x - minX) / (maxX - minX) * kCoordinateRange), kMeshCoordinateBytes);
        put(static_cast<uint64_t>((page[k].y - minY) / (maxY - minY) * kCoordinateRange), kMeshCoordinateBytes);
        for (const double part : VertexColor(corners[k]))
            put(static_cast<uint64_t>(part * kComponentRange), kMeshComponentBytes);
    }
    shading->SetData(std::move(data));
    const std::string name = m_drawable.MakeResourceName(shading, ResourceCategory::Shading);
    m_output.SaveState();
    m_output.MoveTo(page[0].x, page[0].y);
    m_output.LineTo(page[1].x, page[1].y);
    m_output.LineTo(page[2].x, page[2].y);
    m_output.ClosePath();
    m_output.Clip(Content::FillRule::NonZero);
    m_output.EndPath();
    m_output.PaintShading(name);
    m_output.RestoreState();
}

void EmfConverter::DrawGradientRect(const TRIVERTEX& upperLeft, const TRIVERTEX& lowerRight, bool vertical) {
    const TRIVERTEX& a = upperLeft;
    const TRIVERTEX& b = lowerRight;
    const Point corners[4] = {LogicalToDevice(a.x, a.y), LogicalToDevice(b.x, a.y), LogicalToDevice(b.x, b.y),
                              LogicalToDevice(a.x, b.y)};
    auto* shading = m_document.New<CPDFDictionary>();
    shading->SetNumber("ShadingType", 2);
    shading->SetName("ColorSpace", "DeviceRGB");
    const Point start = ToPage(corners[0]);
    const Point end = ToPage(vertical ? corners[3] : corners[1]);
    shading->SetNumbers("Coords", {start.x, start.y, end.x, end.y});
    auto* function = shading->SetNewDictionary("Function");
    function->SetNumber("FunctionType", 2);
    function->SetNumbers("Domain", {0, 1});
    const auto c0 = VertexColor(a);
    const auto c1 = VertexColor(b);
    function->SetNumbers("C0", {c0[0], c0[1], c0[2]});
    function->SetNumbers("C1", {c1[0], c1[1], c1[2]});
    function->SetNumber("N", 1);
    const std::string name = m_drawable.MakeResourceName(shading, ResourceCategory::Shading);
    m_output.SaveState();
    WriteRectangle(corners[0], corners[1], corners[2], corners[3]);
    m_output.Clip(Content::FillRule::NonZero);
    m_output.EndPath();
    m_output.PaintShading(name);
    m_output.RestoreState();
}

}  // namespace PDF::Emf
