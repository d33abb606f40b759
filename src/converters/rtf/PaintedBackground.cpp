#include "converters/rtf/PaintedBackground.h"

#include <map>

#include "base/ByteReader.h"
#include "emf/EmfRecords.h"

namespace PDF::Converters {
namespace {

using Emf::RecordType;

/// Where the fields that are read lie in their records, after the type and size words.
constexpr size_t kCreatedObjectAt = 8;
constexpr size_t kBrushStyleAt = 12;
constexpr size_t kBrushColourAt = 16;
constexpr size_t kSelectedObjectAt = 8;
constexpr size_t kRasterOperationAt = 40;
constexpr size_t kSourceBitmapInfoSizeAt = 88;

constexpr uint32_t kSolidBrush = 0;
constexpr uint32_t kPatternCopy = 0x00F00021;
constexpr uint32_t kStockObject = 0x80000000;
constexpr uint32_t kColourMask = 0x00FFFFFF;

/// The stock brushes of one colour, by their index: white, light grey, grey, dark grey and black.
constexpr uint32_t kStockBrushColours[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
/// The stock brush that paints nothing.
constexpr uint32_t kNullBrush = 5;

uint32_t Field(ByteSpan record, size_t at) {
    ByteReader reader(record);
    reader.Seek(at);
    return reader.Read<uint32_t>();
}

/// Keeps every record but the fills of one colour, following which brush is selected.
class Filter final : public Emf::IRecordSink {
public:
    explicit Filter(uint32_t colour) : m_colour(colour & kColourMask) {}

    void OnRecord(RecordType type, ByteSpan record) override {
        if (!IsPaintedBackground(type, record)) Append(m_kept, record);
    }

    Bytes Kept() const { return m_kept; }

private:
    /// Follows the brushes; true for a fill of the background colour.
    bool IsPaintedBackground(RecordType type, ByteSpan record) {
        switch (type) {
            case RecordType::CreateBrushIndirect:
                if (Field(record, kBrushStyleAt) == kSolidBrush)
                    m_brushes[Field(record, kCreatedObjectAt)] = Field(record, kBrushColourAt) & kColourMask;
                else
                    m_brushes[Field(record, kCreatedObjectAt)] = std::nullopt;
                return false;
            case RecordType::CreateMonoBrush:
            case RecordType::CreateDIBPatternBrushPt:
                m_brushes[Field(record, kCreatedObjectAt)] = std::nullopt;
                return false;
            case RecordType::CreatePen:
            case RecordType::ExtCreatePen:
            case RecordType::ExtCreateFontIndirectW:
            case RecordType::CreatePalette:
            case RecordType::DeleteObject: m_brushes.erase(Field(record, kCreatedObjectAt)); return false;
            case RecordType::SelectObject: Select(Field(record, kSelectedObjectAt)); return false;
            case RecordType::BitBlt:
                return Field(record, kRasterOperationAt) == kPatternCopy &&
                       Field(record, kSourceBitmapInfoSizeAt) == 0 && m_selected == m_colour;
            default: return false;
        }
    }

    void Select(uint32_t object) {
        if (object & kStockObject) {
            const uint32_t index = object & ~kStockObject;
            if (index < std::size(kStockBrushColours)) m_selected = kStockBrushColours[index];
            if (index == kNullBrush) m_selected = std::nullopt;
            return;
        }
        // Pens, fonts and palettes leave the brush as it was.
        if (const auto brush = m_brushes.find(object); brush != m_brushes.end()) m_selected = brush->second;
    }

    uint32_t m_colour;
    /// The brushes that the metafile made, by their index: their colour when they are solid.
    std::map<uint32_t, std::optional<uint32_t>> m_brushes;
    /// A device context starts with the white stock brush.
    std::optional<uint32_t> m_selected = kStockBrushColours[0];
    Bytes m_kept;
};

}  // namespace

Bytes WithoutPaintedBackground(ByteSpan metafile, uint32_t colour) {
    Filter filter(colour);
    try {
        Emf::ReadRecords(metafile, filter);
    } catch (const DataError&) {
        return {};
    }
    // The header's counts follow the records that are left.
    return Emf::SanitizeMetafile(filter.Kept());
}

}  // namespace PDF::Converters
