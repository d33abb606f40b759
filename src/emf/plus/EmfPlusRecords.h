#pragma once

#include <cstdint>

#include "base/ByteReader.h"
#include "base/Bytes.h"

namespace PDF::Content::EMFPlus {

/// The EMF+ record types that the importer acts on; every other type is accepted and ignored.
enum class RecordType : uint16_t {
    Header = 0x4001,
    GetDC = 0x4004,
    Object = 0x4008,
    Clear = 0x4009,
    FillRects = 0x400A,
    DrawRects = 0x400B,
    FillPolygon = 0x400C,
    DrawLines = 0x400D,
    FillEllipse = 0x400E,
    DrawEllipse = 0x400F,
    FillPie = 0x4010,
    DrawPie = 0x4011,
    DrawArc = 0x4012,
    FillRegion = 0x4013,
    FillPath = 0x4014,
    DrawPath = 0x4015,
    FillClosedCurve = 0x4016,
    DrawClosedCurve = 0x4017,
    DrawCurve = 0x4018,
    DrawBeziers = 0x4019,
    DrawImage = 0x401A,
    DrawImagePoints = 0x401B,
    DrawString = 0x401C,
    Save = 0x4025,
    Restore = 0x4026,
    BeginContainer = 0x4027,
    BeginContainerNoParams = 0x4028,
    EndContainer = 0x4029,
    SetWorldTransform = 0x402A,
    ResetWorldTransform = 0x402B,
    MultiplyWorldTransform = 0x402C,
    TranslateWorldTransform = 0x402D,
    ScaleWorldTransform = 0x402E,
    RotateWorldTransform = 0x402F,
    SetPageTransform = 0x4030,
    ResetClip = 0x4031,
    SetClipRect = 0x4032,
    SetClipPath = 0x4033,
    SetClipRegion = 0x4034,
    OffsetClip = 0x4035,
    DrawDriverString = 0x4036,
};

/// What an object record defines: the type sits in bits 8 to 11 of its flags.
enum class ObjectType : uint8_t {
    Brush = 1,
    Pen = 2,
    Path = 3,
    Region = 4,
    Image = 5,
    Font = 6,
    StringFormat = 7,
};

namespace RecordFlag {
/// Geometry is stored as 16-bit integers rather than floats.
inline constexpr uint16_t kCompressed = 0x4000;
/// A paint field holds an ARGB colour rather than a brush id.
inline constexpr uint16_t kPaintIsColor = 0x8000;
/// On an object record: the object goes on in the records of the following comments.
inline constexpr uint16_t kContinued = 0x8000;
}  // namespace RecordFlag

inline constexpr size_t kRecordHeaderSize = 12;
/// A continued object record also holds the size of the whole object's data.
inline constexpr size_t kContinuedHeaderSize = 16;

/// One EMF+ record. `data` holds what follows the 12-byte header, so offset 0 in it is offset 12 of the record.
struct Record {
    RecordType type{};
    uint16_t flags = 0;
    ByteSpan data;

    ByteReader Reader() const { return ByteReader(data); }
    bool Has(uint16_t flag) const { return (flags & flag) != 0; }
    bool Compressed() const { return Has(RecordFlag::kCompressed); }
    /// The object id of an object record, or the object a drawing record names in its flags.
    uint8_t LowByte() const { return static_cast<uint8_t>(flags & 0xFF); }
    uint8_t HighByte() const { return static_cast<uint8_t>(flags >> 8); }
    ObjectType Object() const { return static_cast<ObjectType>((flags >> 8) & 0x0F); }
};

/// Receives the records of a walk, whole objects included.
class IRecordSink {
public:
    virtual ~IRecordSink() = default;
    /// Returns false when the record hands drawing back to the GDI records (GetDC): the walk then stops.
    virtual bool PlayRecord(const Record& record) = 0;
};

/// Walks the EMF+ records of the comment records of one metafile and puts back together the objects that
/// are too large for one comment. Every size is checked against the bytes that are there: a record that
/// does not fit ends the walk of its comment, and a piece that does not belong to the object being put
/// together drops that object.
class CommentWalker {
public:
    explicit CommentWalker(IRecordSink& sink) : m_sink(sink) {}

    /// Plays the records of one comment (the bytes after its signature). Returns false when a record handed
    /// drawing back to the GDI records; the records behind it in the comment are then not played.
    bool Walk(ByteSpan comment);

    /// Whether an object is waiting for its further pieces.
    bool Reassembling() const { return m_objectTotal != 0; }

private:
    bool Continue(ByteReader& comment);
    bool Start(const Record& record);
    void Drop();

    IRecordSink& m_sink;
    Bytes m_object;
    uint16_t m_objectFlags = 0;
    uint32_t m_objectTotal = 0;
};

}  // namespace PDF::Content::EMFPlus
