#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/ContentStream.h"
#include "content/colour/ColorTypes.h"
#include "document/Document.h"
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
using DOM::Tools::PixelRect;

constexpr uint32_t kSrcCopy = 0xCC0020;
constexpr uint32_t kSrcPaint = 0xEE0086;
constexpr uint32_t kSrcAnd = 0x8800C6;
constexpr uint32_t kSrcInvert = 0x660046;
constexpr uint32_t kPatCopy = 0xF00021;
constexpr uint32_t kBlackness = 0x000042;
constexpr uint32_t kWhiteness = 0xFF0062;
constexpr uint32_t kAlphaMask = 0xFF000000;
constexpr uint8_t kSourceAlpha = 0x01;  // AC_SRC_ALPHA

template <class T>
T ReadAt(ByteSpan record, size_t offset) {
    T value;
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

/// What a blit record says, in one form for all of them.
struct Blit {
    POINT corners[3] = {};  // top-left, top-right and bottom-left of the destination, logical
    bool parallelogram = false;
    int32_t xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
    uint32_t rop = kSrcCopy;
    uint32_t dibAt = 0;         // where the four offset and size words of the source stand
    bool sourceTopDown = true;  // the source rectangle counts rows from the top, as a device context does
};

Blit ReadBlit(RecordType type, ByteSpan record) {
    Blit blit;
    const auto rectangle = [&](int32_t x, int32_t y, int32_t cx, int32_t cy) {
        blit.corners[0] = {x, y};
        blit.corners[1] = {x + cx, y};
        blit.corners[2] = {x, y + cy};
    };
    switch (type) {
        case RecordType::BitBlt:
        case RecordType::StretchBlt:
        case RecordType::MaskBlt:
        case RecordType::AlphaBlend:
        case RecordType::TransparentBlt: {
            const int32_t cx = ReadAt<int32_t>(record, 32);
            const int32_t cy = ReadAt<int32_t>(record, 36);
            rectangle(ReadAt<int32_t>(record, 24), ReadAt<int32_t>(record, 28), cx, cy);
            blit.rop = ReadAt<uint32_t>(record, 40);
            blit.xSrc = ReadAt<int32_t>(record, 44);
            blit.ySrc = ReadAt<int32_t>(record, 48);
            const bool stretched = type != RecordType::BitBlt && type != RecordType::MaskBlt;
            blit.cxSrc = stretched ? ReadAt<int32_t>(record, 100) : cx;
            blit.cySrc = stretched ? ReadAt<int32_t>(record, 104) : cy;
            blit.dibAt = 84;
            break;
        }
        case RecordType::PlgBlt:
            for (int i = 0; i < 3; ++i)
                blit.corners[i] = ReadAt<POINT>(record, 24 + i * sizeof(POINT));
            blit.parallelogram = true;
            blit.xSrc = ReadAt<int32_t>(record, 48);
            blit.ySrc = ReadAt<int32_t>(record, 52);
            blit.cxSrc = ReadAt<int32_t>(record, 56);
            blit.cySrc = ReadAt<int32_t>(record, 60);
            blit.dibAt = 96;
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

std::string EmfConverter::OpacityState(double opacity) {
    auto [found, inserted] = m_opacityStates.try_emplace(opacity);
    if (inserted) {
        auto* state = m_document.New<CPDFDictionary>();
        state->SetName("Type", "ExtGState");
        state->SetNumber("CA", opacity);
        state->SetNumber("ca", opacity);
        found->second = m_drawable.MakeResourceName(state, ResourceCategory::ExtGState);
    }
    return found->second;
}

void EmfConverter::PlaceImage(CPDFImage& image, Point topLeft, Point topRight, Point bottomLeft, double opacity) {
    const std::string name = m_drawable.MakeResourceName(&image, ResourceCategory::XObject);
    if (name.empty()) return;
    const Point tl = ToPage(topLeft);
    const Point tr = ToPage(topRight);
    const Point bl = ToPage(bottomLeft);
    SyncClip();
    m_output.SaveState();
    if (opacity < 1) m_output.SetExtGState(OpacityState(opacity));
    m_output.ConcatMatrix({tr.x - tl.x, tr.y - tl.y, tl.x - bl.x, tl.y - bl.y, bl.x, bl.y});
    m_output.PaintXObject(name);
    m_output.RestoreState();
}

CPDFImage* EmfConverter::ImageFromDib(const DibView& dib, int32_t x, int32_t y, int32_t width, int32_t height,
                                      uint32_t rasterOperation, bool alpha, const uint8_t* transparent) {
    DibSource source;
    source.info = dib.info;
    source.bits = dib.bits;
    source.hasAlpha = alpha;
    source.rect = {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(width),
                   static_cast<uint32_t>(height)};
    source.rasterOperation = rasterOperation;
    auto* image = m_document.New<CPDFImage>();
    bool made = false;
    if (!transparent) {
        made = image->SetDIB(source);
    } else {
        CBitmapData pixels = CBitmapData::LoadFromDIB(source);
        if (!pixels.HasPixels()) return nullptr;
        const Argb key = Argb{transparent[2]} | Argb{transparent[1]} << 8 | Argb{transparent[0]} << 16;
        made = image->SetPixelSource(
            WithAlpha(pixels, [key](uint32_t, uint32_t, Argb color) { return (color & ~kAlphaMask) != key; }));
    }
    if (!made) return nullptr;
    // GDI smooths a stretched bitmap only in its halftone mode; otherwise pixels stay sharp.
    image->GetDictionary().SetBoolean("Interpolate", GetStretchBltMode(m_dc.Get()) == HALFTONE);
    return image;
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

void EmfConverter::DrawBlit(RecordType type, ByteSpan record) {
    // A strip that the merger holds is drawn with the others once they are all there.
    if (type == RecordType::StretchDIBits && m_strips.IsCollecting()) return;
    if (type == RecordType::SetDIBitsToDevice) {
        DrawDIBitsToDevice(record);
        return;
    }
    Blit blit = ReadBlit(type, record);
    Point topLeft = LogicalToDevice(blit.corners[0].x, blit.corners[0].y);
    Point topRight = LogicalToDevice(blit.corners[1].x, blit.corners[1].y);
    Point bottomLeft = LogicalToDevice(blit.corners[2].x, blit.corners[2].y);
    const uint32_t infoSize = ReadAt<uint32_t>(record, blit.dibAt + 4);
    const std::optional<DibView> dib =
        infoSize == 0 ? std::nullopt
                      : ReadDib(record, ReadAt<uint32_t>(record, blit.dibAt), infoSize,
                                ReadAt<uint32_t>(record, blit.dibAt + 8), ReadAt<uint32_t>(record, blit.dibAt + 12));
    // The raster operation of these records is a blend, a colour or a mask operation of four parts.
    const bool plainCopy = type == RecordType::AlphaBlend || type == RecordType::TransparentBlt ||
                           type == RecordType::MaskBlt || type == RecordType::PlgBlt;
    const uint32_t rop = plainCopy ? kSrcCopy : blit.rop;
    if (!dib) {
        // A blit without a source paints only what its raster operation fills.
        const uint32_t operation = rop & 0xFFFFFF;
        std::optional<COLORREF> color;
        if (operation == kBlackness) color = RGB(0, 0, 0);
        if (operation == kWhiteness) color = RGB(255, 255, 255);
        if (operation == kPatCopy) {
            LOGBRUSH brush{};
            if (GetObjectW(GetCurrentObject(m_dc.Get(), OBJ_BRUSH), sizeof brush, &brush) != 0 &&
                brush.lbStyle != BS_NULL) {
                color = brush.lbColor;
            }
        }
        if (!color) return;
        SyncClip();
        FillDevicePolygon(topLeft, topRight, bottomLeft, *color);
        return;
    }
    if (blit.cxSrc == 0 || blit.cySrc == 0) return;
    // A mirrored source is a mirrored destination.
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
    const int64_t rows = std::abs(int64_t{dib->height});
    const int64_t left = std::max<int64_t>(blit.xSrc, 0);
    const int64_t right = std::min<int64_t>(int64_t{blit.xSrc} + blit.cxSrc, dib->width);
    const int64_t top = std::max<int64_t>(blit.ySrc, 0);
    const int64_t bottom = std::min<int64_t>(int64_t{blit.ySrc} + blit.cySrc, rows);
    if (left >= right || top >= bottom) return;
    const auto along = [&](double u, double v) {
        return Point{topLeft.x + (topRight.x - topLeft.x) * u + (bottomLeft.x - topLeft.x) * v,
                     topLeft.y + (topRight.y - topLeft.y) * u + (bottomLeft.y - topLeft.y) * v};
    };
    const double u0 = double(left - blit.xSrc) / blit.cxSrc;
    const double u1 = double(right - blit.xSrc) / blit.cxSrc;
    const double v0 = double(top - blit.ySrc) / blit.cySrc;
    const double v1 = double(bottom - blit.ySrc) / blit.cySrc;
    // Rows of the source rectangle as they lie in memory: from the bottom in a bottom-up bitmap.
    const bool bottomUp = dib->height > 0;
    // StretchDIBits counts the rows of a bottom-up bitmap from its bottom, as memory holds them; the other
    // records count from the top, as a device context does.
    const int64_t memoryRow = bottomUp && blit.sourceTopDown ? rows - bottom : top;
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
    CPDFImage* image =
        ImageFromDib(*dib, static_cast<int32_t>(left), static_cast<int32_t>(memoryRow),
                     static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top), rop, alpha, transparent);
    if (!image) return;
    double vTop = v0;
    double vBottom = v1;
    if (bottomUp && !blit.sourceTopDown) {
        vTop = 1 - v1;
        vBottom = 1 - v0;
    }
    PlaceImage(*image, along(u0, vTop), along(u1, vTop), along(u0, vBottom), opacity);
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
    Bytes info(record.begin() + infoAt, record.begin() + infoAt + infoSize);
    if (infoSize < 40) return;
    int32_t height = 0;
    std::memcpy(&height, info.data() + 8, sizeof height);
    const bool bottomUp = height > 0;
    const int32_t bandHeight = static_cast<int32_t>(std::min<uint32_t>(scans, INT32_MAX));
    const int32_t patched = bottomUp ? bandHeight : -bandHeight;
    std::memcpy(info.data() + 8, &patched, sizeof patched);
    const std::optional<DibView> dib = ReadDib(info, record.subspan(bitsAt, bitsSize));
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
    const auto color = [](const TRIVERTEX& v) {
        return std::array<double, 3>{v.Red / 65280.0, v.Green / 65280.0, v.Blue / 65280.0};
    };
    const auto clamp = [](std::array<double, 3> c) {
        for (double& part : c)
            part = std::clamp(part, 0.0, 1.0);
        return c;
    };
    SyncClip();
    if (mode == GRADIENT_FILL_TRIANGLE) {
        for (uint32_t i = 0; i < shapeCount; ++i) {
            const auto triangle = ReadAt<GRADIENT_TRIANGLE>(record, shapesAt + i * sizeof(GRADIENT_TRIANGLE));
            const TRIVERTEX corners[3] = {vertex(triangle.Vertex1), vertex(triangle.Vertex2), vertex(triangle.Vertex3)};
            // A free-form shading of one triangle, its corners in page coordinates.
            auto* shading = m_document.New<CPDFStream>();
            CPDFDictionary& dictionary = shading->GetDictionary();
            dictionary.SetNumber("ShadingType", 4);
            dictionary.SetName("ColorSpace", "DeviceRGB");
            dictionary.SetNumber("BitsPerCoordinate", 32);
            dictionary.SetNumber("BitsPerComponent", 16);
            dictionary.SetNumber("BitsPerFlag", 8);
            Point page[3];
            for (int k = 0; k < 3; ++k)
                page[k] = LogicalToPage(corners[k].x, corners[k].y);
            const double minX = std::min({page[0].x, page[1].x, page[2].x});
            const double maxX = std::max({page[0].x, page[1].x, page[2].x});
            const double minY = std::min({page[0].y, page[1].y, page[2].y});
            const double maxY = std::max({page[0].y, page[1].y, page[2].y});
            if (!(maxX > minX) || !(maxY > minY)) continue;
            dictionary.SetNumbers("Decode", {minX, maxX, minY, maxY, 0, 1, 0, 1, 0, 1});
            Bytes data;
            const auto put = [&](uint64_t value, int bytes) {
                for (int b = bytes - 1; b >= 0; --b)
                    data.push_back(static_cast<uint8_t>(value >> (8 * b)));
            };
            constexpr double kCoordinateRange = 4294967295.0;
            for (int k = 0; k < 3; ++k) {
                put(0, 1);
                put(static_cast<uint64_t>((page[k].x - minX) / (maxX - minX) * kCoordinateRange), 4);
                put(static_cast<uint64_t>((page[k].y - minY) / (maxY - minY) * kCoordinateRange), 4);
                const auto c = clamp(color(corners[k]));
                for (const double part : c)
                    put(static_cast<uint64_t>(part * 65535), 2);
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
        return;
    }
    const bool vertical = mode == GRADIENT_FILL_RECT_V;
    for (uint32_t i = 0; i < shapeCount; ++i) {
        const auto rect = ReadAt<GRADIENT_RECT>(record, shapesAt + i * sizeof(GRADIENT_RECT));
        const TRIVERTEX a = vertex(rect.UpperLeft);
        const TRIVERTEX b = vertex(rect.LowerRight);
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
        const auto c0 = clamp(color(a));
        const auto c1 = clamp(color(b));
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
}

}  // namespace PDF::Emf
