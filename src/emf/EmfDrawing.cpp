#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "content/ContentStream.h"
#include "content/Page.h"
#include "document/Document.h"
#include "emf/EmfConverter.h"
#include "objects/Dictionary.h"
#include "objects/StreamObject.h"
#include "pages/Drawable.h"
#include "pages/Image.h"
#include "pages/StreamDrawable.h"
#include "platform/GdiPaths.h"

namespace PDF::Emf {
namespace {

using Content::FillRule;
using Content::Paint;

constexpr double kByte = 255.0;
constexpr int kMaxDashEntries = 16;
constexpr size_t kRegionRectsAt = 32;
// A hatch cell: eight lines six units apart, as GDI draws them eight pixels apart at 96 dots per inch.
constexpr double kHatchCell = 48;
constexpr double kHatchSpacing = 6;
constexpr int kTilingPattern = 1;
constexpr int kColouredPattern = 1;
constexpr int kFastTiling = 2;
constexpr int kProjectingCap = 2;
constexpr double kPatternPixel = 0.75;
constexpr uint32_t kSrcCopy = 0xCC0020;

void SetColor(Content::IContentStream& output, COLORREF color, Paint paint) {
    const double r = GetRValue(color) / kByte, g = GetGValue(color) / kByte, b = GetBValue(color) / kByte;
    if (r == g && g == b) {
        output.SetGray(g, paint);
    } else {
        output.SetRGBColor(r, g, b, paint);
    }
}

/// The lines of a hatch style in its cell; HS_CROSS and HS_DIAGCROSS are two of the simple styles together.
void DrawHatchLines(Content::IContentStream& output, DWORD style) {
    const auto line = [&](double x0, double y0, double x1, double y1) {
        output.MoveTo(x0, y0);
        output.LineTo(x1, y1);
        output.Stroke();
    };
    // Straight lines run across the cell and its edges; slanted ones start up to a cell before and after it.
    constexpr int kStraightLines = static_cast<int>(kHatchCell / kHatchSpacing) + 1;
    constexpr int kSlantedLines = static_cast<int>(3 * kHatchCell / kHatchSpacing);
    const auto slanted = [](int index) { return -kHatchCell + index * kHatchSpacing; };
    switch (style) {
        case HS_HORIZONTAL:
            for (int index = 0; index < kStraightLines; ++index)
                line(0, index * kHatchSpacing, kHatchCell, index * kHatchSpacing);
            break;
        case HS_VERTICAL:
            for (int index = 0; index < kStraightLines; ++index)
                line(index * kHatchSpacing, 0, index * kHatchSpacing, kHatchCell);
            break;
        case HS_FDIAGONAL:
            for (int index = 0; index < kSlantedLines; ++index)
                line(slanted(index), 0, slanted(index) + kHatchCell, kHatchCell);
            break;
        case HS_BDIAGONAL:
            for (int index = 0; index < kSlantedLines; ++index)
                line(slanted(index), 0, slanted(index) - kHatchCell, kHatchCell);
            break;
        case HS_CROSS:
            DrawHatchLines(output, HS_VERTICAL);
            DrawHatchLines(output, HS_HORIZONTAL);
            break;
        case HS_DIAGCROSS:
            DrawHatchLines(output, HS_BDIAGONAL);
            DrawHatchLines(output, HS_FDIAGONAL);
            break;
        default: break;
    }
}

/// The dash patterns of the stock pen styles, in units of the pen's width (geometric pens) or in points.
struct StockDash {
    DWORD style;
    std::vector<double> geometric;
    std::vector<double> cosmetic;
};

const std::vector<StockDash>& StockDashes() {
    static const std::vector<StockDash> dashes = {
        {PS_DASH, {3, 1}, {18, 6}},
        {PS_DOT, {1, 1}, {3, 3}},
        {PS_DASHDOT, {3, 1, 1, 1}, {9, 6, 3, 6}},
        {PS_DASHDOTDOT, {3, 1, 1, 1, 1, 1}, {9, 3, 3, 3, 3, 3}},
        {PS_ALTERNATE, {1, 1}, {1, 1}},
    };
    return dashes;
}

int32_t CapOf(DWORD style) {
    switch (style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE: return 2;
        case PS_ENDCAP_FLAT: return 0;
        default: return 1;
    }
}

int32_t JoinOf(DWORD style) {
    switch (style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: return 2;
        case PS_JOIN_MITER: return 0;
        default: return 1;
    }
}

/// What a pen of the device context is.
struct PenInfo {
    DWORD style = PS_SOLID;
    double width = 0;
    COLORREF color = 0;
    bool geometric = false;
    bool visible = true;
    std::vector<DWORD> entries;
};

PenInfo ReadPen(HGDIOBJ pen) {
    PenInfo info;
    const int size = GetObjectW(pen, 0, nullptr);
    if (size == sizeof(LOGPEN)) {
        LOGPEN logPen{};
        GetObjectW(pen, sizeof logPen, &logPen);
        info.style = logPen.lopnStyle;
        info.width = logPen.lopnWidth.x;
        info.color = logPen.lopnColor;
        info.geometric = logPen.lopnWidth.x > 1;
    } else if (size >= static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry))) {
        std::vector<uint8_t> buffer(static_cast<size_t>(size));
        GetObjectW(pen, size, buffer.data());
        const auto* logPen = reinterpret_cast<const EXTLOGPEN*>(buffer.data());
        info.style = logPen->elpPenStyle;
        info.width = logPen->elpWidth;
        info.color = logPen->elpColor;
        info.geometric = (logPen->elpPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
        info.visible = logPen->elpBrushStyle != BS_NULL && logPen->elpBrushStyle != BS_HOLLOW;
        const size_t room = (buffer.size() - offsetof(EXTLOGPEN, elpStyleEntry)) / sizeof(DWORD);
        const size_t count = std::min<size_t>({logPen->elpNumEntries, room, kMaxDashEntries});
        info.entries.assign(logPen->elpStyleEntry, logPen->elpStyleEntry + count);
    } else {
        info.visible = false;
    }
    if ((info.style & PS_STYLE_MASK) == PS_NULL) info.visible = false;
    return info;
}

/// Points that differ by less than a thousandth of a point in each direction.
bool NearlyEqual(const Point& a, const Point& b) {
    constexpr double kTolerance = 0.001;
    return std::abs(a.x - b.x) < kTolerance && std::abs(a.y - b.y) < kTolerance;
}

}  // namespace

Bytes EmfConverter::PatternBrushInPaletteColors(ByteSpan record) const {
    EMRCREATEDIBPATTERNBRUSHPT fields{};
    if (record.size() < sizeof fields) return {};
    std::memcpy(&fields, record.data(), sizeof fields);
    if (fields.iUsage != DIB_PAL_COLORS || fields.offBits > record.size() ||
        record.size() - fields.offBits < fields.cbBits)
        return {};
    const Bytes info = WithPaletteColors(record, fields.offBmi, fields.cbBmi);
    if (info.empty()) return {};
    // The bits follow the header and its colours at once, as GDI reads a packed bitmap.
    const size_t paddedBits = (size_t{fields.cbBits} + 3) / 4 * 4;
    Bytes copy(sizeof fields + info.size() + paddedBits);
    fields.emr.nSize = static_cast<DWORD>(copy.size());
    fields.iUsage = DIB_RGB_COLORS;
    fields.offBmi = sizeof fields;
    fields.cbBmi = static_cast<DWORD>(info.size());
    std::memcpy(copy.data() + fields.offBmi, info.data(), info.size());
    std::memcpy(copy.data() + fields.offBmi + info.size(), record.data() + fields.offBits, fields.cbBits);
    fields.offBits = static_cast<DWORD>(sizeof fields + info.size());
    std::memcpy(copy.data(), &fields, sizeof fields);
    return copy;
}

Bytes EmfConverter::WithPaletteColors(ByteSpan record, uint32_t infoOffset, uint32_t infoSize) const {
    constexpr uint32_t kIndexedBits = 8;
    if (infoSize < sizeof(BITMAPINFOHEADER) || infoOffset > record.size() || record.size() - infoOffset < infoSize)
        return {};
    BITMAPINFOHEADER header{};
    std::memcpy(&header, record.data() + infoOffset, sizeof header);
    if (header.biSize < sizeof header || header.biSize > infoSize || header.biBitCount > kIndexedBits ||
        header.biBitCount == 0)
        return {};
    const uint32_t most = 1u << header.biBitCount;
    const uint32_t entries = header.biClrUsed != 0 && header.biClrUsed < most ? header.biClrUsed : most;
    if ((infoSize - header.biSize) / sizeof(WORD) < entries) return {};
    // The table holds indexes into the palette of the device context.
    HGDIOBJ palette = GetCurrentObject(m_dc.Get(), OBJ_PAL);
    Bytes info(record.begin() + infoOffset, record.begin() + infoOffset + header.biSize);
    for (uint32_t i = 0; i < entries; ++i) {
        WORD index = 0;
        std::memcpy(&index, record.data() + infoOffset + header.biSize + i * sizeof index, sizeof index);
        PALETTEENTRY entry{};
        if (!palette || GetPaletteEntries(static_cast<HPALETTE>(palette), index, 1, &entry) != 1) entry = {};
        const uint8_t quad[4] = {entry.peBlue, entry.peGreen, entry.peRed, 0};
        info.insert(info.end(), quad, quad + sizeof quad);
    }
    return info;
}

COLORREF EmfConverter::ResolveColor(COLORREF color) const {
    constexpr COLORREF kKind = 0xFF000000;
    constexpr COLORREF kPaletteIndex = 0x01000000;
    if ((color & kKind) == kPaletteIndex) {
        PALETTEENTRY entry{};
        HGDIOBJ palette = GetCurrentObject(m_dc.Get(), OBJ_PAL);
        if (palette && GetPaletteEntries(static_cast<HPALETTE>(palette), color & 0xFFFF, 1, &entry) == 1) {
            return RGB(entry.peRed, entry.peGreen, entry.peBlue);
        }
    }
    return color & 0xFFFFFF;
}

void EmfConverter::SetFillColor(COLORREF color) {
    color = ResolveColor(color);
    m_output.SetRGBColor(GetRValue(color) / kByte, GetGValue(color) / kByte, GetBValue(color) / kByte, Paint::Fill);
}

void EmfConverter::SetStrokeColor(COLORREF color) {
    color = ResolveColor(color);
    m_output.SetRGBColor(GetRValue(color) / kByte, GetGValue(color) / kByte, GetBValue(color) / kByte, Paint::Stroke);
}

FillRule EmfConverter::CurrentFillRule() const {
    return GetPolyFillMode(m_dc.Get()) == WINDING ? FillRule::NonZero : FillRule::EvenOdd;
}

/// What a mix mode paints: a colour made from the pen's or brush's, and the blend mode that combines it with what
/// lies below, where PDF has one that gives GDI's result (exactly for colours of full and no intensity).
struct Mix {
    COLORREF color = 0;
    std::string_view blend;
};

static std::optional<Mix> MixOf(HDC dc, COLORREF color) {
    const COLORREF inverse = RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color));
    switch (GetROP2(dc)) {
        case R2_NOP: return std::nullopt;
        case R2_BLACK: return Mix{RGB(0, 0, 0)};
        case R2_WHITE: return Mix{RGB(255, 255, 255)};
        case R2_NOTCOPYPEN: return Mix{inverse};
        case R2_NOT: return Mix{RGB(255, 255, 255), "Difference"};
        case R2_XORPEN: return Mix{color, "Difference"};
        case R2_MASKPEN: return Mix{color, "Multiply"};
        case R2_MASKNOTPEN: return Mix{inverse, "Multiply"};
        case R2_MERGEPEN: return Mix{color, "Screen"};
        case R2_MERGENOTPEN: return Mix{inverse, "Screen"};
        default: return Mix{color};
    }
}

bool EmfConverter::SetFillFromBrush() {
    LOGBRUSH brush{};
    if (GetObjectW(GetCurrentObject(m_dc.Get(), OBJ_BRUSH), sizeof brush, &brush) == 0) return false;
    if (brush.lbStyle == BS_NULL) return false;
    const std::optional<Mix> mix = MixOf(m_dc.Get(), ResolveColor(brush.lbColor));
    if (!mix) return false;
    const std::optional<COLORREF> color = mix->color;
    if (brush.lbStyle == BS_HATCHED) {
        SelectHatchPattern(static_cast<DWORD>(brush.lbHatch), *color);
    } else if ((brush.lbStyle == BS_DIBPATTERN || brush.lbStyle == BS_DIBPATTERNPT || brush.lbStyle == BS_PATTERN) &&
               SelectImagePattern(GetCurrentObject(m_dc.Get(), OBJ_BRUSH))) {
        return true;
    } else {
        SetFillColor(*color);
    }
    return true;
}

void EmfConverter::TrackPatternBrush(RecordType type, ByteSpan record, HANDLETABLE* handles, int handleCount) {
    uint32_t index = 0;
    std::memcpy(&index, record.data() + 8, sizeof index);
    if (index >= static_cast<uint32_t>(std::max(handleCount, 0))) return;
    HGDIOBJ handle = handles->objectHandle[index];
    if (!handle) return;
    // GDI may give a later object the handle of a deleted one.
    std::erase_if(m_imagePatterns, [handle](const auto& entry) { return std::get<0>(entry.first) == handle; });
    m_patternBrushes.erase(handle);
    if (type == RecordType::CreateDIBPatternBrushPt || type == RecordType::CreateMonoBrush)
        m_patternBrushes.emplace(handle, Bytes(record.begin(), record.end()));
}

bool EmfConverter::SelectImagePattern(HGDIOBJ brush) {
    const auto record = m_patternBrushes.find(brush);
    if (record == m_patternBrushes.end()) return false;
    const ByteSpan bytes(record->second);
    uint32_t fields[5] = {};  // usage, then the offsets and sizes of the header and the bits
    std::memcpy(fields, bytes.data() + 12, sizeof fields);
    const bool mono = ReadAt<uint32_t>(bytes, 0) == static_cast<uint32_t>(RecordType::CreateMonoBrush);
    // The bits of a monochrome brush are drawn in the text colour where they are clear and in the background
    // colour where they are set, whatever colours the bitmap had.
    const COLORREF foreground = mono ? ResolveColor(GetTextColor(m_dc.Get())) : 0;
    const COLORREF background = mono ? ResolveColor(GetBkColor(m_dc.Get())) : 0;
    auto [found, inserted] = m_imagePatterns.try_emplace(std::make_tuple(brush, foreground, background));
    if (inserted) {
        Bytes monoInfo;
        std::optional<DibView> dib;
        if (mono) {
            if (fields[2] >= sizeof(BITMAPINFOHEADER) && fields[1] <= bytes.size() &&
                bytes.size() - fields[1] >= sizeof(BITMAPINFOHEADER) && fields[3] <= bytes.size() &&
                bytes.size() - fields[3] >= fields[4]) {
                BITMAPINFOHEADER header{};
                std::memcpy(&header, bytes.data() + fields[1], sizeof header);
                header.biSize = sizeof header;
                header.biClrUsed = 2;
                header.biClrImportant = 0;
                const RGBQUAD colors[2] = {{GetBValue(foreground), GetGValue(foreground), GetRValue(foreground), 0},
                                           {GetBValue(background), GetGValue(background), GetRValue(background), 0}};
                const auto* headerBytes = reinterpret_cast<const uint8_t*>(&header);
                const auto* colorBytes = reinterpret_cast<const uint8_t*>(colors);
                monoInfo.assign(headerBytes, headerBytes + sizeof header);
                monoInfo.insert(monoInfo.end(), colorBytes, colorBytes + sizeof colors);
                dib = ReadDib(monoInfo, bytes.subspan(fields[3], fields[4]));
                if (dib && dib->bitCount != 1) dib.reset();
            }
        } else if (fields[0] == DIB_RGB_COLORS) {
            dib = ReadDib(bytes, fields[1], fields[2], fields[3], fields[4]);
        }
        CPDFImage* image =
            dib && dib->width > 0 && dib->height != 0
                ? ImageFromDib(*dib, 0, 0, dib->width, std::abs(dib->height), kSrcCopy, false, nullptr, nullptr, false)
                : nullptr;
        if (!image) return m_imagePatterns.erase(found), false;
        // GDI repeats a brush's pixels as they are, at any stretching mode.
        image->GetDictionary().SetBoolean("Interpolate", false);
        // The pattern is tiled in pixels of the device it is played on, of which there are 96 an inch.
        const double cellWidth = dib->width * kPatternPixel;
        const double cellHeight = std::abs(dib->height) * kPatternPixel;
        auto* stream = m_document.New<CPDFStream>();
        StreamDrawable& cell = NewTilingPattern(*stream, cellWidth, cellHeight);
        Content::Page& content = cell.GetLoadedContent();
        Content::IContentStream& out = content.GetContentStream();
        // The cell's y axis runs down the page: the image's top row goes to the top of the cell.
        out.ConcatMatrix({cellWidth, 0, 0, -cellHeight, 0, cellHeight});
        out.PaintXObject(NameResource(cell, image, ResourceCategory::XObject));
        content.MarkEdited();
        found->second = NameResource(m_drawable, stream, ResourceCategory::Pattern);
    }
    m_output.SetColorSpace("Pattern", Paint::Fill);
    m_output.SetColorN(found->second, {}, Paint::Fill);
    return true;
}

StreamDrawable& EmfConverter::NewTilingPattern(CPDFStream& stream, double width, double height) {
    CPDFDictionary& entries = stream.GetDictionary();
    entries.SetName("Type", "Pattern");
    entries.SetNumber("PatternType", kTilingPattern);
    entries.SetNumber("PaintType", kColouredPattern);
    entries.SetNumber("TilingType", kFastTiling);
    entries.SetRect("BBox", {0, 0, width, height});
    entries.SetNumber("XStep", width);
    entries.SetNumber("YStep", height);
    // Cells start at the top-left corner of the reference device, as GDI's brushes start at that of the device
    // they are played on, wherever the picture's frame lies; their rows run down the page as the metafile's do.
    const Point origin = ToPage({0, 0});
    entries.SetMatrix({1, 0, 0, -1, origin.x, origin.y});
    StreamDrawable& cell = StreamDrawable::Of(stream);
    cell.GetResources(true);
    return cell;
}

void EmfConverter::SelectHatchPattern(DWORD style, COLORREF color) {
    const COLORREF background = GetBkColor(m_dc.Get());
    const bool transparent = GetBkMode(m_dc.Get()) == TRANSPARENT;
    const auto key = std::make_tuple(style, color, background, transparent);
    auto [found, inserted] = m_hatchPatterns.try_emplace(key);
    if (inserted) {
        auto* stream = m_document.New<CPDFStream>();
        StreamDrawable& cell = NewTilingPattern(*stream, kHatchCell, kHatchCell);
        Content::Page& content = cell.GetLoadedContent();
        Content::IContentStream& out = content.GetContentStream();
        SetColor(out, color, Paint::Stroke);
        SetColor(out, background, Paint::Fill);
        if (transparent) {
            // The background square is there but invisible, as in a brush drawn over a transparent background.
            auto* state = m_document.New<CPDFDictionary>();
            state->SetName("Type", "ExtGState");
            state->SetNumber("ca", 0);
            out.SetExtGState(cell.MakeResourceName(state, ResourceCategory::ExtGState));
        }
        out.Rectangle(0, 0, kHatchCell, kHatchCell);
        out.Fill(FillRule::NonZero);
        out.SetLineCap(kProjectingCap);
        out.SetLineWidth(1);
        DrawHatchLines(out, style);
        content.MarkEdited();
        found->second = NameResource(m_drawable, stream, ResourceCategory::Pattern);
    }
    m_output.SetColorSpace("Pattern", Paint::Fill);
    m_output.SetColorN(found->second, {}, Paint::Fill);
}

void EmfConverter::NoteMiterLimit(ByteSpan record) {
    // GDI refuses a limit below 1 and keeps the one before; the page takes PDF's default then.
    constexpr double kDefaultMiterLimit = 10;
    if (record.size() < sizeof(EMRSETMITERLIMIT)) return;
    const double limit = reinterpret_cast<const EMRSETMITERLIMIT*>(record.data())->eMiterLimit;
    m_miterLimit = std::isfinite(limit) && limit >= 1 ? limit : kDefaultMiterLimit;
}

bool EmfConverter::SetStrokeFromPen() {
    const PenInfo pen = ReadPen(GetCurrentObject(m_dc.Get(), OBJ_PEN));
    if (!pen.visible) return false;
    const std::optional<Mix> mix = MixOf(m_dc.Get(), ResolveColor(pen.color));
    if (!mix) return false;
    const std::optional<COLORREF> color = mix->color;
    const double pixel = (m_mapping.pointsPerPixelX + m_mapping.pointsPerPixelY) / 2;
    const double deviceWidth = pen.geometric || pen.width > 1 ? pen.width * LogicalScale() : 1;
    const double width = std::max(deviceWidth, 1.0) * pixel;
    SetStrokeColor(*color);
    m_output.SetLineWidth(width);
    m_output.SetLineCap(pen.geometric || pen.width > 1 ? CapOf(pen.style) : 0);
    m_output.SetLineJoin(pen.geometric || pen.width > 1 ? JoinOf(pen.style) : 1);
    m_output.SetMiterLimit(m_miterLimit);
    Content::DashPattern dash;
    const DWORD style = pen.style & PS_STYLE_MASK;
    if (style == PS_USERSTYLE) {
        // A cosmetic pen's own entries are points, as the stock patterns are.
        const double unit = pen.geometric ? LogicalScale() * pixel : 1;
        for (const DWORD entry : pen.entries)
            dash.array.push_back(entry * unit);
    } else {
        for (const StockDash& stock : StockDashes()) {
            if (stock.style != style) continue;
            const bool byWidth = pen.geometric || pen.width > 1;
            for (const double length : byWidth ? stock.geometric : stock.cosmetic) {
                dash.array.push_back(byWidth ? length * width : length);
            }
        }
    }
    if (std::all_of(dash.array.begin(), dash.array.end(), [](double length) { return length == 0; })) {
        dash.array.clear();
    }
    m_output.SetDash(dash);
    return true;
}

DevicePath EmfConverter::ReadCurrentPath() {
    DevicePath path;
    std::vector<POINT> points;
    if (!Win::ReadDevicePath(m_dc.Get(), points, path.types)) {
        path.types.clear();
        return path;
    }
    path.points.reserve(points.size());
    for (const POINT& point : points)
        path.points.push_back({double(point.x), double(point.y)});
    return path;
}

namespace {

/// Shapes that GDI builds from a box given by two corners.
bool IsBoxShape(DWORD type) {
    switch (type) {
        case EMR_RECTANGLE:
        case EMR_ROUNDRECT:
        case EMR_ELLIPSE:
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE: return true;
        default: return false;
    }
}

}  // namespace

void EmfConverter::PlayIntoPath(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount) {
    HDC dc = m_dc.Get();
    XFORM world{1, 0, 0, 1, 0, 0};
    const bool turned = GetWorldTransform(dc, &world) && (world.eM12 != 0 || world.eM21 != 0);
    // Where GDI would build the shape upright between its two turned corners, it is built here point by point.
    if (turned && IsBoxShape(record.iType) && !Win::PathsTurnBoxShapes() && Win::AddBoxShapeToPath(dc, record)) return;
    Play(handles, record, handleCount);
}

DevicePath EmfConverter::CaptureShape(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount) {
    HDC dc = m_dc.Get();
    BeginPath(dc);
    PlayIntoPath(handles, record, handleCount);
    EndPath(dc);
    DevicePath path = ReadCurrentPath();
    AbortPath(dc);
    return path;
}

namespace {

/// Writes `re` for four corners on the page whose sides are upright; false for others.
bool WriteUprightCorners(Content::IGraphics& output, const std::array<Point, 4>& c) {
    const auto same = [](double a, double b) { return NearlyEqual({a, 0}, {b, 0}); };
    // The sides run down then across, or across then down.
    const bool downFirst = same(c[0].x, c[1].x) && same(c[1].y, c[2].y) && same(c[2].x, c[3].x) && same(c[3].y, c[0].y);
    const bool acrossFirst =
        same(c[0].y, c[1].y) && same(c[1].x, c[2].x) && same(c[2].y, c[3].y) && same(c[3].x, c[0].x);
    if (!downFirst && !acrossFirst) return false;
    output.Rectangle(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
    return true;
}

}  // namespace

bool EmfConverter::WriteUprightRectangle(Content::IGraphics& output, const DevicePath& path) {
    constexpr size_t kCorners = 4;
    size_t count = path.points.size();
    if (count == kCorners + 1 && path.points.front() == path.points.back()) --count;
    if (count != kCorners || (path.types[0] & ~PT_CLOSEFIGURE) != PT_MOVETO) return false;
    if (!(path.types[path.points.size() - 1] & PT_CLOSEFIGURE)) return false;
    std::array<Point, kCorners> corners;
    for (size_t i = 0; i < kCorners; ++i) {
        if (i > 0 && (path.types[i] & ~PT_CLOSEFIGURE) != PT_LINETO) return false;
        corners[i] = ToPage(m_pathCorrection.Apply(path.points[i]));
    }
    return WriteUprightCorners(output, corners);
}

void EmfConverter::WritePath(const DevicePath& path, bool rectangle) {
    WritePathTo(m_output, path, rectangle);
}

void EmfConverter::WritePathTo(Content::IGraphics& output, const DevicePath& path, bool rectangle) {
    if (rectangle && WriteUprightRectangle(output, path)) return;
    const size_t count = path.points.size();
    // A figure is closed by a line back to its start rather than by h, and a move to where the path already is
    // starts no new figure, so that polylines that meet stay one subpath.
    std::optional<Point> current;
    Point figureStart;
    for (size_t i = 0; i < count; ++i) {
        const BYTE type = path.types[i] & ~PT_CLOSEFIGURE;
        if (type == PT_BEZIERTO && i + 2 < count) {
            const Point a = ToPage(m_pathCorrection.Apply(path.points[i]));
            const Point b = ToPage(m_pathCorrection.Apply(path.points[i + 1]));
            const Point c = ToPage(m_pathCorrection.Apply(path.points[i + 2]));
            output.CurveTo(a.x, a.y, b.x, b.y, c.x, c.y);
            i += 2;
            current = c;
        } else if (type == PT_LINETO || type == PT_BEZIERTO) {
            const Point a = ToPage(m_pathCorrection.Apply(path.points[i]));
            output.LineTo(a.x, a.y);
            current = a;
        } else {
            const Point a = ToPage(m_pathCorrection.Apply(path.points[i]));
            if (!current || !NearlyEqual(*current, a)) output.MoveTo(a.x, a.y);
            current = figureStart = a;
        }
        if (path.types[i] & PT_CLOSEFIGURE) {
            output.LineTo(figureStart.x, figureStart.y);
            current = figureStart;
        }
    }
}

void EmfConverter::PaintDevicePath(const DevicePath& path, bool fill, bool stroke, bool rectangle) {
    if (path.IsEmpty()) return;
    const ClippedDrawing drawing(*this);
    if (fill && HoldsBackPaint() && BrushPaintsBlack()) {
        // A shape filled black between two XORs cuts out where the image or the pattern shows: what lies below
        // is XORed twice elsewhere, and black XORed once inside.
        PaintHeldBack(path);
        return;
    }
    // A mix mode that combines with what lies below is a blend mode for this paint alone.
    const std::string_view blend = BlendOfMix();
    if (!blend.empty()) {
        m_output.SaveState();
        m_output.SetExtGState(BlendState(blend));
    }
    // Colours and line state come first: PDF allows nothing between the pieces of a path and its paint.
    const bool filled = fill && SetFillFromBrush();
    const bool stroked = stroke && SetStrokeFromPen();
    WritePath(path, rectangle);
    if (filled && stroked) {
        m_output.FillStroke(CurrentFillRule());
    } else if (filled) {
        m_output.Fill(CurrentFillRule());
    } else if (stroked) {
        m_output.Stroke();
    } else {
        m_output.EndPath();
    }
    if (!blend.empty()) m_output.RestoreState();
}

bool EmfConverter::BrushPaintsBlack() const {
    return PaintsBlack(GetCurrentObject(m_dc.Get(), OBJ_BRUSH));
}

bool EmfConverter::PaintsBlack(HGDIOBJ object) const {
    LOGBRUSH brush{};
    if (!object || GetObjectW(object, sizeof brush, &brush) == 0) return false;
    if (brush.lbStyle != BS_SOLID) return false;
    const std::optional<Mix> mix = MixOf(m_dc.Get(), ResolveColor(brush.lbColor));
    return mix && mix->blend.empty() && mix->color == RGB(0, 0, 0);
}

std::string_view EmfConverter::BlendOfMix() const {
    const std::optional<Mix> mix = MixOf(m_dc.Get(), 0);
    return mix ? mix->blend : std::string_view();
}

bool EmfConverter::FillDevicePolygonWithBrush(const Point& topLeft, const Point& topRight, const Point& bottomLeft) {
    if (!SetFillFromBrush()) return false;
    const Point bottomRight{topRight.x + bottomLeft.x - topLeft.x, topRight.y + bottomLeft.y - topLeft.y};
    WriteRectangle(topLeft, topRight, bottomRight, bottomLeft);
    m_output.Fill(FillRule::NonZero);
    return true;
}

void EmfConverter::InvertDevicePolygon(const Point& topLeft, const Point& topRight, const Point& bottomLeft) {
    const ClippedDrawing drawing(*this);
    m_output.SaveState();
    m_output.SetExtGState(BlendState("Difference"));
    FillDevicePolygon(topLeft, topRight, bottomLeft, RGB(255, 255, 255));
    m_output.RestoreState();
}

void EmfConverter::DrawShape(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount, bool fill) {
    PaintDevicePath(CaptureShape(handles, record, handleCount), fill, true, record.iType == EMR_RECTANGLE);
}

void EmfConverter::WriteRectangle(const Point& a, const Point& b, const Point& c, const Point& d) {
    const std::array<Point, 4> corners = {ToPage(a), ToPage(b), ToPage(c), ToPage(d)};
    if (WriteUprightCorners(m_output, corners)) return;
    m_output.MoveTo(corners[0].x, corners[0].y);
    for (size_t i = 1; i <= corners.size(); ++i)
        m_output.LineTo(corners[i % corners.size()].x, corners[i % corners.size()].y);
}

void EmfConverter::FillDevicePolygon(const Point& topLeft, const Point& topRight, const Point& bottomLeft,
                                     COLORREF color) {
    const Point bottomRight{topRight.x + bottomLeft.x - topLeft.x, topRight.y + bottomLeft.y - topLeft.y};
    SetFillColor(color);
    WriteRectangle(topLeft, topRight, bottomRight, bottomLeft);
    m_output.Fill(FillRule::NonZero);
}

namespace {

std::vector<RECT> RectanglesOf(HRGN region);

/// The rectangles of a frame `width` wide at the left and right and `height` high at the top and bottom, inside
/// the region of `rects`: the region less the region shrunk by as much.
std::vector<RECT> FrameOf(std::span<const RECT> rects, LONG width, LONG height) {
    std::vector<RECT> frame;
    std::vector<uint8_t> buffer(sizeof(RGNDATAHEADER) + rects.size_bytes());
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    data->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()), 0, {}};
    std::memcpy(data->Buffer, rects.data(), rects.size_bytes());
    const Win::UniqueRegion region(ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data));
    const Win::UniqueRegion inner(CreateRectRgn(0, 0, 0, 0));
    const Win::UniqueRegion moved(CreateRectRgn(0, 0, 0, 0));
    if (!region || !inner || !moved) return frame;
    CombineRgn(inner.Get(), region.Get(), nullptr, RGN_COPY);
    const POINT shifts[4] = {{width, 0}, {-width, 0}, {0, height}, {0, -height}};
    for (const POINT& shift : shifts) {
        CombineRgn(moved.Get(), region.Get(), nullptr, RGN_COPY);
        OffsetRgn(moved.Get(), shift.x, shift.y);
        CombineRgn(inner.Get(), inner.Get(), moved.Get(), RGN_AND);
    }
    CombineRgn(inner.Get(), region.Get(), inner.Get(), RGN_DIFF);
    return RectanglesOf(inner.Get());
}

}  // namespace

bool EmfConverter::SetFillFromBrushObject(HGDIOBJ object) {
    LOGBRUSH brush{};
    if (!object || GetObjectW(object, sizeof brush, &brush) == 0 || brush.lbStyle == BS_NULL) return false;
    if (brush.lbStyle == BS_HATCHED) {
        SelectHatchPattern(static_cast<DWORD>(brush.lbHatch), ResolveColor(brush.lbColor));
    } else if (brush.lbStyle == BS_SOLID || !SelectImagePattern(object)) {
        SetFillColor(brush.lbColor);
    }
    return true;
}

void EmfConverter::PaintRegionRecord(RecordType type, ByteSpan record, HANDLETABLE* handles) {
    // Region records hold their rectangles in logical units.
    size_t dataAt = 28;
    if (type == RecordType::FillRgn) dataAt = 32;
    if (type == RecordType::FrameRgn) dataAt = 40;
    const auto* data = reinterpret_cast<const RGNDATA*>(record.data() + dataAt);
    const auto* first = reinterpret_cast<const RECT*>(record.data() + dataAt + kRegionRectsAt);
    std::vector<RECT> rects(first, first + data->rdh.nCount);
    HGDIOBJ object = nullptr;
    if (type == RecordType::FillRgn || type == RecordType::FrameRgn) {
        const uint32_t index = ReadAt<uint32_t>(record, 28);
        object = handles && index < 0xFFFF ? handles->objectHandle[index] : nullptr;
        if (index & ENHMETA_STOCK_OBJECT) object = GetStockObject(static_cast<int>(index & ~ENHMETA_STOCK_OBJECT));
    }
    const bool filledBlack =
        type == RecordType::FillRgn ? PaintsBlack(object) : type == RecordType::PaintRgn && BrushPaintsBlack();
    if (filledBlack && HoldsBackPaint() && !rects.empty()) {
        // A region filled black between two XORs cuts out as a shape does.
        PaintHeldBack(DevicePathOfRectangles(rects));
        return;
    }
    const ClippedDrawing drawing(*this);
    m_output.SaveState();
    bool fills = true;
    if (type == RecordType::FillRgn || type == RecordType::FrameRgn) {
        fills = SetFillFromBrushObject(object);
        if (type == RecordType::FrameRgn) {
            const SIZE stroke = ReadAt<SIZE>(record, 32);
            rects = FrameOf(rects, std::abs(stroke.cx), std::abs(stroke.cy));
        }
    } else if (type == RecordType::InvertRgn) {
        // White in the blend mode Difference inverts what lies below.
        m_output.SetExtGState(BlendState("Difference"));
        SetFillColor(RGB(255, 255, 255));
    } else {
        fills = SetFillFromBrush();
    }
    if (fills && !rects.empty()) {
        for (const RECT& r : rects) {
            WriteRectangle(LogicalToDevice(r.left, r.top), LogicalToDevice(r.right, r.top),
                           LogicalToDevice(r.right, r.bottom), LogicalToDevice(r.left, r.bottom));
        }
        m_output.Fill(FillRule::NonZero);
    }
    m_output.RestoreState();
}

namespace {

/// The rectangles of a region, in device pixels.
std::vector<RECT> RectanglesOf(HRGN region) {
    std::vector<RECT> rects;
    const DWORD size = GetRegionData(region, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) return rects;
    std::vector<uint8_t> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (GetRegionData(region, size, data) == 0) return rects;
    const auto* begin = reinterpret_cast<const RECT*>(data->Buffer);
    const DWORD count = std::min<DWORD>(data->rdh.nCount, (size - sizeof(RGNDATAHEADER)) / sizeof(RECT));
    rects.assign(begin, begin + count);
    return rects;
}

bool SameRectangles(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    const auto same = [](const RECT& x, const RECT& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

/// How many clips made of paths are remembered, so that restoring a saved state finds its curves again.
constexpr size_t kExactClips = 64;

}  // namespace

std::vector<RECT> EmfConverter::ClipRectangles(bool& clipped) const {
    HDC dc = m_dc.Get();
    clipped = false;
    Win::UniqueRegion clip(CreateRectRgn(0, 0, 0, 0));
    Win::UniqueRegion meta(CreateRectRgn(0, 0, 0, 0));
    if (!clip || !meta) return {};
    const bool hasClip = GetClipRgn(dc, clip.Get()) == 1;
    RECT metaBox{};
    const bool hasMeta = GetMetaRgn(dc, meta.Get()) != 0 && GetRgnBox(meta.Get(), &metaBox) != NULLREGION;
    HRGN effective = nullptr;
    if (hasClip && hasMeta) {
        CombineRgn(clip.Get(), clip.Get(), meta.Get(), RGN_AND);
        effective = clip.Get();
    } else if (hasClip) {
        effective = clip.Get();
    } else if (hasMeta) {
        effective = meta.Get();
    }
    if (!effective) return {};
    clipped = true;
    return RectanglesOf(effective);
}

DevicePath EmfConverter::DevicePathOfRectangles(std::span<const RECT> rects) const {
    DevicePath path;
    for (const RECT& r : rects) {
        path.points.insert(path.points.end(), {LogicalToDevice(r.left, r.top), LogicalToDevice(r.right, r.top),
                                               LogicalToDevice(r.right, r.bottom), LogicalToDevice(r.left, r.bottom)});
        path.types.insert(path.types.end(), {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE});
    }
    // The corners are where the records place them already: the paths that GDI gives back are not.
    if (const std::optional<Matrix> back = m_pathCorrection.Inverted()) {
        for (Point& point : path.points)
            point = back->Apply(point);
    }
    return path;
}

bool EmfConverter::HasClip() const {
    Win::UniqueRegion clip(CreateRectRgn(0, 0, 0, 0));
    return clip && GetClipRgn(m_dc.Get(), clip.Get()) == 1;
}

void EmfConverter::NoteExactClip(DevicePath path, uint32_t mode, FillRule rule) {
    // GDI keeps a clip as pixels; the paths it was made of keep its curves. A clip that is the intersection of
    // paths is remembered with the pixels it came to, and written as those paths wherever GDI has them again.
    const ExactClip* before = m_currentExactClip;
    m_currentExactClip = nullptr;
    if (path.IsEmpty() || (mode != RGN_COPY && mode != RGN_AND)) return;
    bool clipped = false;
    const std::vector<RECT> rects = ClipRectangles(clipped);
    if (!clipped) return;
    ExactClip exact;
    if (mode == RGN_AND && m_clipBeforeRecord) {
        if (!before) return;  // an earlier clip of pixels only
        exact.paths = before->paths;
    }
    exact.paths.push_back({std::move(path), rule});
    exact.rects = rects;
    if (m_exactClips.size() >= kExactClips) m_exactClips.pop_front();
    m_exactClips.push_back(std::move(exact));
    m_currentExactClip = &m_exactClips.back();
}

const EmfConverter::ExactClip* EmfConverter::FindExactClip(const std::vector<RECT>& rects) const {
    for (auto exact = m_exactClips.rbegin(); exact != m_exactClips.rend(); ++exact) {
        if (SameRectangles(exact->rects, rects)) return &*exact;
    }
    return nullptr;
}

EmfConverter::ClippedDrawing::ClippedDrawing(EmfConverter& converter)
    : m_converter(converter), m_exceptions(std::uncaught_exceptions()) {
    if (converter.m_drawingDepth == 0) {
        converter.RefreshClip();
        if (converter.m_clipped) {
            converter.m_output.SaveState();
            m_opened = true;
            converter.WriteClip(converter.m_output);
        }
    }
    ++converter.m_drawingDepth;
}

EmfConverter::ClippedDrawing::~ClippedDrawing() noexcept(false) {
    --m_converter.m_drawingDepth;
    if (m_opened && std::uncaught_exceptions() == m_exceptions) m_converter.m_output.RestoreState();
}

void EmfConverter::RefreshClip() {
    if (!m_clipChanged) return;
    m_clipChanged = false;
    m_clipRects = ClipRectangles(m_clipped);
    m_clipExact = m_clipRects.empty() ? nullptr : FindExactClip(m_clipRects);
}

void EmfConverter::WriteClip(Content::IGraphics& output) {
    RefreshClip();
    if (!m_clipped) return;
    if (m_clipExact) {
        for (const auto& [path, rule] : m_clipExact->paths) {
            WritePathTo(output, path, true);
            output.Clip(rule);
            output.EndPath();
        }
        return;
    }
    if (m_clipRects.empty()) {
        // Nothing may be drawn: a clip still needs a path, so it is an empty rectangle.
        output.Rectangle(0, 0, 0, 0);
    }
    for (const RECT& r : m_clipRects) {
        const Point a = ToPage({double(r.left), double(r.top)});
        const Point b = ToPage({double(r.right), double(r.bottom)});
        output.Rectangle(a.x, b.y, b.x - a.x, a.y - b.y);
    }
    output.Clip(FillRule::NonZero);
    output.EndPath();
}

void EmfConverter::EmitPendingPaths(Content::IGraphics& output) {
    WriteClip(output);
}

}  // namespace PDF::Emf
