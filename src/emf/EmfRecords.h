#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "base/Bytes.h"

namespace PDF::Emf {

/// The value that `record` holds at `offset`, in the metafile's byte order and unaligned; zero where the record ends
/// before it.
template <class T>
T ReadAt(ByteSpan record, size_t offset) {
    T value{};
    if (offset <= record.size() && record.size() - offset >= sizeof value)
        std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

/// The record types that the converter looks at. The values are those of the metafile format.
enum class RecordType : uint32_t {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    Eof = 14,
    SetPixelV = 15,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetRop2 = 20,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    OffsetClipRgn = 26,
    MoveToEx = 27,
    SetMetaRgn = 28,
    ExcludeClipRect = 29,
    IntersectClipRect = 30,
    ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32,
    SaveDC = 33,
    RestoreDC = 34,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    AngleArc = 41,
    SelectPalette = 48,
    CreatePalette = 49,
    SetPaletteEntries = 50,
    ResizePalette = 51,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    Arc = 45,
    Chord = 46,
    Pie = 47,
    LineTo = 54,
    ArcTo = 55,
    PolyDraw = 56,
    SetMiterLimit = 58,
    BeginPath = 59,
    EndPath = 60,
    CloseFigure = 61,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    FlattenPath = 65,
    WidenPath = 66,
    SelectClipPath = 67,
    AbortPath = 68,
    GdiComment = 70,
    FillRgn = 71,
    FrameRgn = 72,
    InvertRgn = 73,
    PaintRgn = 74,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    MaskBlt = 78,
    PlgBlt = 79,
    SetDIBitsToDevice = 80,
    StretchDIBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    PolyDraw16 = 92,
    CreateMonoBrush = 93,
    CreateDIBPatternBrushPt = 94,
    ExtCreatePen = 95,
    PolyTextOutA = 96,
    PolyTextOutW = 97,
    CreateColorSpace = 99,
    SetColorSpace = 100,
    DeleteColorSpace = 101,
    SmallTextOut = 108,
    AlphaBlend = 114,
    SetLayout = 115,
    TransparentBlt = 116,
    GradientFill = 118,
};

/// The first word of the data of a comment that carries EMF+ records.
inline constexpr uint32_t kEmfPlusSignature = 0x2B464D45;

/// A device-independent bitmap as a record carries it. Both spans lie inside the record.
struct DibView {
    ByteSpan info;
    ByteSpan bits;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
};

/// Whether the offsets, counts and sizes of a record lie inside it, so that the record can be read and
/// played. `record` is the whole record, its type and size words included.
bool IsWellFormed(ByteSpan record);

/// Whether the object indexes of a record lie in a handle table of `handleCount` entries. Index 0 stands for the
/// metafile itself and names no object; selecting may name a stock object instead.
bool ObjectIndexesFit(ByteSpan record, uint32_t handleCount);

/// The bitmap that a record holds at (`infoOffset`, `infoSize`) and (`bitsOffset`, `bitsSize`), when the header
/// is readable and the bits hold every row it declares. Compressed bitmaps need only lie inside the record.
std::optional<DibView> ReadDib(ByteSpan record, uint32_t infoOffset, uint32_t infoSize, uint32_t bitsOffset,
                               uint32_t bitsSize);

/// The same for a header and bits given apart.
std::optional<DibView> ReadDib(ByteSpan info, ByteSpan bits);

/// The bitmap header of a SetDIBitsToDevice record made to declare only the `scans` rows that its bits hold, which
/// are a band of the bitmap that the original header describes; nothing when it has no BITMAPINFOHEADER.
std::optional<Bytes> DeviceBandHeader(ByteSpan info, uint32_t scans);

/// The EMF+ records of a comment record, or nothing when it carries none.
std::optional<ByteSpan> EmfPlusData(ByteSpan record);

/// Receives the records of a metafile in order.
class IRecordSink {
public:
    /// `record` is whole and well formed.
    virtual void OnRecord(RecordType type, ByteSpan record) = 0;
    /// A record whose contents cannot be trusted; it is left out.
    virtual void OnBadRecord(uint32_t /*type*/) {}

protected:
    ~IRecordSink() = default;
};

/// A copy of a metafile's bytes that GDI can be given safely: only its well-formed records, ending where a
/// record's size leaves the data, closed by an end record, with the header's counts to match. Empty when the
/// first record is no readable header.
Bytes SanitizeMetafile(ByteSpan metafile);

/// Walks the records of a metafile's bytes. Stops at the end record, or where a record's size leaves the data.
/// Returns the number of records handed on.
size_t ReadRecords(ByteSpan metafile, IRecordSink& sink);

}  // namespace PDF::Emf
