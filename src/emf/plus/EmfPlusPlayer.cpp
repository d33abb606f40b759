/*
 * Turns each EMF+ record into page content or into player state. The first record opens a q with
 * the flip to the page's upward y, and later records either fill numbered object slots, change the
 * graphics state or draw with both. GetDC closes that q and hands drawing back, while slots and
 * state stay for the next record, which opens a new q. Finish must follow the last record, or held
 * text and an open q are left behind.
 */
#include "emf/plus/EmfPlusPlayer.h"

#include "content/Graphics.h"

namespace PDF::Content::EMFPlus {
namespace {

constexpr size_t kHeaderDpiAt = 8;

}  // namespace

// Output and resources are dereferenced here, so neither may be null, and both must outlive the
// player.
Player::Player(const PlayerSetup& setup)
    : m_output(*setup.output),
      m_resources(*setup.resources),
      m_setup(setup),
      m_walker(*this),
      // Until the header says otherwise, EMF+ units are those of the reference device.
      m_emfPlusDpiX(setup.referenceDpiX),
      m_emfPlusDpiY(setup.referenceDpiY) {}

Player::~Player() = default;

bool Player::PlayRecord(const Record& record) {
    if (!m_started) {
        m_output.SaveState();
        // Maps y to referenceHeight - y: with a height of 800, y = 0 lands at 800 and y = 100 at
        // 700.
        m_output.ConcatMatrix({1, 0, 0, -1, 0, m_setup.referenceHeight});
        m_started = true;
    }
    m_recordType = record.type;
    // Held text must be written before this record can change the objects or state it was meant
    // for, or draw beneath it.
    if (record.type != RecordType::DrawDriverString) FlushPendingText();
    switch (record.type) {
        case RecordType::Header: {
            ByteReader data = record.Reader();
            data.Seek(kHeaderDpiAt);
            const uint32_t dpiX = data.Read<uint32_t>();
            const uint32_t dpiY = data.Read<uint32_t>();
            m_emfPlusDpiX = dpiX;
            m_emfPlusDpiY = dpiY;
            // Unit scales depend on the dpi, so the composed transform has to be worked out again.
            m_state.transformChanged = true;
            return true;
        }
        case RecordType::GetDC:
            CloseClipGroup();
            m_output.RestoreState();
            // The Q has undone every cm, so the next one must be taken from identity.
            m_current = Matrix{};
            m_started = false;
            m_state.transformChanged = true;
            return false;
        case RecordType::Object: DefineObject(record); return true;
        case RecordType::DrawDriverString:
            if (m_setup.mergeDriverStrings) {
                MergeDriverString(record);
                return true;
            }
            break;
        default: break;
    }
    // The ranges below rely on the numeric order of the record types; a type outside them is
    // skipped and playing goes on.
    const auto type = static_cast<uint16_t>(record.type);
    if ((type >= static_cast<uint16_t>(RecordType::Clear) && type <= static_cast<uint16_t>(RecordType::DrawString)) ||
        record.type == RecordType::DrawDriverString)
        Draw(record);
    else if (type >= static_cast<uint16_t>(RecordType::Save) && type <= static_cast<uint16_t>(RecordType::OffsetClip))
        PlayStateRecord(record);
    return true;
}

void Player::Finish() {
    // Comes before the Q, since the text belongs inside the open q.
    FlushPendingText();
    if (!m_started) return;
    CloseClipGroup();
    m_output.RestoreState();
    m_started = false;
}

void Player::DefineObject(const Record& record) {
    const uint8_t id = record.LowByte();
    switch (record.Object()) {
        case ObjectType::Brush: {
            // A texture's image borrows the record's bytes, which go once the record has been played.
            const auto storage = std::make_shared<const Bytes>(record.data.begin(), record.data.end());
            std::optional<BrushData> brush = ReadBrush(ByteReader(*storage));
            if (brush) {
                brush->storage = storage;
                CompleteImageSize(brush->image);
            }
            // An unconverted brush is stored as empty, so it still displaces the slot's earlier
            // one.
            m_brushes.insert_or_assign(id, std::move(brush));
            break;
        }
        case ObjectType::Pen: {
            const auto storage = std::make_shared<const Bytes>(record.data.begin(), record.data.end());
            PenData pen = ReadPen(ByteReader(*storage));
            if (pen.brush) {
                pen.brush->storage = storage;
                CompleteImageSize(pen.brush->image);
            }
            m_pens.insert_or_assign(id, std::move(pen));
            break;
        }
        case ObjectType::Path: {
            ByteReader data = record.Reader();
            m_paths.insert_or_assign(id, ReadPath(data));
            break;
        }
        case ObjectType::Region: m_regions.insert_or_assign(id, ReadRegion(record.Reader())); break;
        case ObjectType::Font:
            // Starts without a face, so a redefined font never shows text in the old one's face.
            m_fonts.insert_or_assign(id, StoredFont{ReadFont(record.Reader()), nullptr, false});
            break;
        case ObjectType::StringFormat: m_formats.insert_or_assign(id, ReadStringFormat(record.Reader())); break;
        case ObjectType::Image: {
            // emplace would keep an existing entry, and the old image's cached name and form must
            // go with it.
            m_images.erase(id);
            auto stored = std::make_unique<StoredImage>();
            stored->bytes.assign(record.data.begin(), record.data.end());
            // Reads from the stored copy, not the record, so that the borrowed spans stay valid as
            // long as the entry.
            stored->image = ReadImage(ByteReader(stored->bytes));
            CompleteImageSize(stored->image);
            m_images.emplace(id, std::move(stored));
            break;
        }
        default: break;
    }
}

void Player::CompleteImageSize(std::optional<ImageData>& image) {
    if (!image || image->kind != ImageData::Kind::Bitmap || !image->compressed) return;
    // One missing side is enough to measure: 0 by 40 becomes, say, 640 by 480, both replaced. If
    // measuring fails, the recorded size stays.
    if (image->width != 0 && image->height != 0) return;
    if (const auto size = m_resources.MeasureEncodedImage(*image)) {
        image->width = size->first;
        image->height = size->second;
    }
}

}  // namespace PDF::Content::EMFPlus
