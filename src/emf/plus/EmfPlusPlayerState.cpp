/*
 * Plays the EMF+ records that change the transform, the saved states and the clip, and brings the
 * output's matrix in line with them. Records edit m_state and mark the transform as changed; the
 * output itself waits until ApplyTransform composes world, page and container matrices and
 * concatenates the difference from m_current. Save copies m_state under an index and Restore
 * brings it back, but m_current follows the output and is not rewound, so both mark the transform
 * as changed. New clip shapes take the transform in force when their record is played, and
 * CombineClip merges them into m_state.clip, where null means everything.
 */
#include <algorithm>

#include "base/Limits.h"
#include "content/Graphics.h"
#include "emf/plus/EmfPlusPlayer.h"

namespace PDF::Content::EMFPlus {
namespace {

enum PageUnit : uint32_t {
    kDisplay = 1,
    kPixel = 2,
    kPoint = 3,
    kInch = 4,
    kDocument = 5,
    kMillimetre = 6,
};

enum CombineMode : uint8_t {
    kReplace = 0,
    kIntersect = 1,
    kUnion = 2,
    kXor = 3,
    kExclude = 4,
    kComplement = 5,
};

// Set in the record's flags when a world change applies after the existing transform instead of
// before it.
constexpr uint16_t kAppend = 0x2000;
constexpr double kPointsPerInch = 72;
// 72 / 300: a document unit is 1/300 inch.
constexpr float kPointsPerDocumentUnit = 0.24F;
constexpr float kPointsPerMillimetre = 2.8346457F;

int32_t ReadIndex(const Record& record) {
    return record.Reader().Read<int32_t>();
}

uint8_t CombineModeOf(const Record& record) {
    // Bits 8 to 11 of the flags: 0x0205 gives mode 2, a union, with object 5 in the low byte.
    return static_cast<uint8_t>(record.HighByte() & 0x0F);
}

}  // namespace

// Points of output per unit. Physical units first become pixels at emfPlusDpi, and pixels become
// points at referenceDpi: with both at 96 a pixel is 0.75 and an inch 72. An unknown unit gives 0,
// which makes the composed transform singular, so ApplyTransform refuses it.
double UnitScale(uint32_t unit, double referenceDpi, double emfPlusDpi) {
    if (referenceDpi <= 0) return 0;
    switch (unit) {
        case kDisplay:
        case kPixel: return kPointsPerInch / referenceDpi;
        case kPoint: return emfPlusDpi / referenceDpi;
        case kInch: return emfPlusDpi * kPointsPerInch / referenceDpi;
        case kDocument: return emfPlusDpi * kPointsPerDocumentUnit / referenceDpi;
        case kMillimetre: return emfPlusDpi * kPointsPerMillimetre / referenceDpi;
        default: return 0;
    }
}

// World units per font unit, measured vertically. With pixel pages at scale 1 and 96 dpi, a font
// in points gives 1 / 0.75 = 1.33. The result is 0 when there is no usable page scale, and DrawRun
// then shows nothing.
double Player::FontUnitInWorld(const FontData& font) const {
    // GDI+ sizes fonts in pixels as it does fonts in world units: the page transform scales both.
    constexpr uint32_t kWorld = 0;
    if (font.sizeUnit == kWorld || font.sizeUnit == kPixel) return 1;
    double perWorld = UnitScale(m_state.pageUnit, m_setup.referenceDpiY, m_emfPlusDpiY);
    if (m_state.pageUnit != kDisplay) perWorld *= m_state.pageScale;
    // Written as a negation so that NaN is turned away too.
    if (!(perWorld > 0)) return 0;
    return UnitScale(font.sizeUnit, m_setup.referenceDpiY, m_emfPlusDpiY) / perWorld;
}

// The left factor applies first: world, page scale, page unit, then container. Display units
// ignore the page scale.
Matrix Player::ComposeTransform() const {
    Matrix m = m_state.world;
    if (m_state.pageUnit != kDisplay) m = m * Matrix::Scaling(m_state.pageScale, m_state.pageScale);
    m = m * Matrix::Scaling(UnitScale(m_state.pageUnit, m_setup.referenceDpiX, m_emfPlusDpiX),
                            UnitScale(m_state.pageUnit, m_setup.referenceDpiY, m_emfPlusDpiY));
    return m * m_state.container;
}

// Call before drawing. On false the changed flag stays set, so the next call composes the matrix
// again.
bool Player::ApplyTransform() {
    if (!m_state.transformChanged) return true;
    const Matrix m = ComposeTransform();
    // Drawing through a transform that flattens everything shows nothing, and would leave no way back.
    if (!m.Inverted()) return false;
    if (m != m_current) {
        // The output can only multiply onto what it has, so it gets the step between the two: from
        // scale 2 to scale 6 it is sent 3. Only invertible matrices are stored in m_current here,
        // which keeps the next step computable.
        m_output.ConcatMatrix(m * *m_current.Inverted());
        m_current = m;
    }
    m_state.transformChanged = false;
    return true;
}

bool Player::PlayStateRecord(const Record& record) {
    // A branch reads its fields before it touches m_state, so a record cut short, which the walker
    // skips on DataError, leaves the state as it was.
    ByteReader data = record.Reader();
    switch (record.type) {
        case RecordType::Save: Save(ReadIndex(record)); break;
        case RecordType::Restore:
        // Containers and plain saves share one table, so both end the same way.
        case RecordType::EndContainer: Restore(ReadIndex(record)); break;
        case RecordType::BeginContainer: BeginContainer(record); break;
        case RecordType::BeginContainerNoParams:
            Save(ReadIndex(record));
            m_state.container = m_state.world * m_state.container;
            m_state.world = Matrix{};
            m_state.pageScale = 1;
            m_state.pageUnit = kDisplay;
            m_state.transformChanged = true;
            break;
        case RecordType::SetWorldTransform:
            m_state.world = ReadMatrix(data);
            m_state.transformChanged = true;
            break;
        case RecordType::ResetWorldTransform:
            m_state.world = Matrix{};
            m_state.transformChanged = true;
            break;
        case RecordType::MultiplyWorldTransform: ChangeWorld(record, ReadMatrix(data)); break;
        case RecordType::TranslateWorldTransform: {
            const float dx = data.Read<float>(), dy = data.Read<float>();
            ChangeWorld(record, Matrix::Translation(dx, dy));
            break;
        }
        case RecordType::ScaleWorldTransform: {
            const float sx = data.Read<float>(), sy = data.Read<float>();
            ChangeWorld(record, Matrix::Scaling(sx, sy));
            break;
        }
        case RecordType::RotateWorldTransform: ChangeWorld(record, Matrix::Rotation(data.Read<float>())); break;
        case RecordType::SetPageTransform: {
            const float scale = data.Read<float>();
            // Compare before the fields are overwritten.
            if (record.LowByte() != m_state.pageUnit || scale != m_state.pageScale) m_state.transformChanged = true;
            m_state.pageUnit = record.LowByte();
            m_state.pageScale = scale;
            break;
        }
        case RecordType::ResetClip: m_state.clip.reset(); break;
        case RecordType::SetClipRect: {
            auto region = std::make_shared<RegionNode>();
            region->kind = RegionNode::Kind::Rect;
            region->rect = ReadRect(data, false);
            // Fixes the shape where it is now; later transform changes do not move it.
            region->transform = ComposeTransform();
            CombineClip(CombineModeOf(record), std::move(region));
            break;
        }
        case RecordType::SetClipPath: {
            const auto path = m_paths.find(record.LowByte());
            // An unknown path leaves the clip alone, even in replace mode.
            if (path == m_paths.end() || !path->second) break;
            auto region = std::make_shared<RegionNode>();
            region->kind = RegionNode::Kind::Path;
            region->path = path->second;
            region->transform = ComposeTransform();
            CombineClip(CombineModeOf(record), std::move(region));
            break;
        }
        case RecordType::SetClipRegion: {
            const auto found = m_regions.find(record.LowByte());
            if (found == m_regions.end() || !found->second) break;
            CombineClip(CombineModeOf(record), Transformed(found->second, ComposeTransform()));
            break;
        }
        case RecordType::OffsetClip: {
            const float dx = data.Read<float>(), dy = data.Read<float>();
            if (m_state.clip)
                m_state.clip = Transformed(m_state.clip, Matrix::Translation(dx, dy) * m_state.clip->transform);
            break;
        }
        default: break;
    }
    return true;
}

void Player::Save(int32_t index) {
    m_saved.insert_or_assign(index, m_state);
    m_state.transformChanged = true;
}

void Player::Restore(int32_t index) {
    const auto found = m_saved.find(index);
    if (found == m_saved.end()) return;
    m_state = found->second;
    m_state.transformChanged = true;
    // Also forgets the states behind this one in the map's order; they cannot be restored
    // afterwards.
    m_saved.erase(found, m_saved.end());
}

void Player::BeginContainer(const Record& record) {
    ByteReader data = record.Reader();
    const RectF dest = ReadRect(data, false);
    const RectF source = ReadRect(data, false);
    // Must come before the page fields are reset, so that the end of the container finds the outer
    // state.
    Save(data.Read<int32_t>());
    const uint32_t unit = m_state.pageUnit;
    const uint32_t sourceUnit = record.LowByte();
    const auto ratio = [&](double referenceDpi, double emfPlusDpi) {
        const double to = UnitScale(sourceUnit, referenceDpi, emfPlusDpi);
        // Page unit pixel and source unit inch at 96 dpi give 0.75 / 72 = 1/96; a source 1 inch
        // wide on a 96 pixel destination then scales by 96 / 96 = 1.
        return to == 0 ? 0 : UnitScale(unit, referenceDpi, emfPlusDpi) / to;
    };
    const double kx = ratio(m_setup.referenceDpiX, m_emfPlusDpiX);
    const double ky = ratio(m_setup.referenceDpiY, m_emfPlusDpiY);
    const double fx = source.width == 0 ? 0 : dest.width / static_cast<double>(source.width);
    const double fy = source.height == 0 ? 0 : dest.height / static_cast<double>(source.height);
    Matrix c = m_state.world;
    c = Matrix::Translation(dest.x - static_cast<double>(source.x), dest.y - static_cast<double>(source.y)) * c;
    c = Matrix::Scaling(kx, ky) * c;
    c = Matrix::Scaling(fx, fy) * c;
    if (unit != kDisplay) c = c * Matrix::Scaling(m_state.pageScale, m_state.pageScale);
    // ComposeTransform applies the container after the unit scale, so its offsets must already be
    // in points: 10 pixels at 96 dpi become 7.5.
    c.e *= UnitScale(unit, m_setup.referenceDpiX, m_emfPlusDpiX);
    c.f *= UnitScale(unit, m_setup.referenceDpiY, m_emfPlusDpiY);
    m_state.container = c * m_state.container;
    m_state.world = Matrix{};
    m_state.pageScale = 1;
    m_state.pageUnit = kDisplay;
    m_state.transformChanged = true;
}

void Player::ChangeWorld(const Record& record, const Matrix& change) {
    // With a world scale of 2, a translation by 10 moves the output by 20 when prepended and by 10
    // when appended.
    m_state.world = record.Has(kAppend) ? m_state.world * change : change * m_state.world;
    m_state.transformChanged = true;
}

// Replaces a combination tree by a single path node of the rectangles covering it. Null and simple
// shapes come back unchanged.
SharedRegion Player::Flattened(const SharedRegion& region) {
    using Kind = RegionNode::Kind;
    if (!region || !region->IsCombination()) return region;
    auto path = std::make_shared<PathData>();
    path->fill = true;
    constexpr uint8_t kStart = 0, kLine = 1, kClosingLine = 0x81;
    for (const RectF& scan : m_resources.Rectangles(*region, Matrix{})) {
        const float right = scan.x + scan.width, bottom = scan.y + scan.height;
        // Each rectangle is a closed figure of its own; points and types must grow by the same
        // four entries.
        path->points.insert(path->points.end(), {{scan.x, scan.y}, {right, scan.y}, {right, bottom}, {scan.x, bottom}});
        path->types.insert(path->types.end(), {kStart, kLine, kLine, kClosingLine});
    }
    auto flat = std::make_shared<RegionNode>();
    // Covering nothing needs an explicit Empty node, since a null region would clip nothing away.
    flat->kind = path->points.empty() ? Kind::Empty : Kind::Path;
    if (!path->points.empty()) flat->path = std::move(path);
    return flat;
}

void Player::CombineClip(uint8_t mode, SharedRegion region) {
    using Kind = RegionNode::Kind;
    SharedRegion& clip = m_state.clip;
    // A clip made of one combination after another is walked as deep as it goes: beyond the depth that walking can
    // take, what it has come to is put in its place as the rectangles that cover it, and combining goes on.
    const auto depthOf = [](const SharedRegion& node) { return node ? node->depth : 0; };
    // A combination is one deeper than its deeper operand. Replacing builds none, so it skips the
    // check.
    if (mode != kReplace && 1 + std::max(depthOf(clip), depthOf(region)) > limits::kRegionDepth) {
        clip = Flattened(clip);
        // The region is flattened only if it is too deep by itself: depth equal to the limit is,
        // one less is not.
        if (1 + depthOf(region) > limits::kRegionDepth) region = Flattened(region);
    }
    switch (mode) {
        case kReplace: clip = std::move(region); break;
        case kIntersect:
            clip = clip ? Combine(Kind::And, std::move(clip), std::move(region)) : std::move(region);
            break;
        case kUnion:
            // The union with everything is everything.
            if (clip) clip = Combine(Kind::Or, std::move(clip), std::move(region));
            break;
        // Without a clip the left operand is null and stands for everything, here and for
        // exclusion.
        case kXor: clip = Combine(Kind::Xor, std::move(clip), std::move(region)); break;
        case kExclude: clip = Combine(Kind::Exclude, std::move(clip), std::move(region)); break;
        case kComplement:
            if (clip) {
                clip = Combine(Kind::Complement, std::move(clip), std::move(region));
            } else {
                // The region minus everything is nothing; leaving the clip null would show
                // everything instead.
                auto empty = std::make_shared<RegionNode>();
                empty->kind = Kind::Empty;
                clip = std::move(empty);
            }
            break;
        // Modes above 5 leave the clip as it is.
        default: break;
    }
}

}  // namespace PDF::Content::EMFPlus
