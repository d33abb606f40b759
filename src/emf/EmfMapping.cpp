/*
 * Tracks the coordinate state that EMF records set up and turns it into one matrix from logical
 * units to device pixels. OnRecord must see the records in file order, since most of them change
 * the current state relative to what earlier ones left. LogicalToDevice builds the matrix from
 * that state on demand, so a result is valid only until the next mapping record. The code that
 * sets window extents keeps zero out of them, because LogicalToDevice divides by them.
 */
#include "emf/EmfMapping.h"

#include <cmath>
#include <cstring>

namespace PDF::Emf {
namespace {

// Offset of a record's first parameter, after the 32-bit type and 32-bit size that begin each EMF
// record.
constexpr size_t kFirstWord = 8;
/// How many saved states are kept; deeper saves are counted but not stored.
constexpr size_t kSavedStates = 1024;

enum class WorldChange : uint32_t { Identity = 1, LeftMultiply = 2, RightMultiply = 3, Set = 4 };

int32_t I32At(ByteSpan record, size_t offset) {
    return ReadAt<int32_t>(record, offset);
}

Point PointAt(ByteSpan record, size_t offset) {
    return {double(I32At(record, offset)), double(I32At(record, offset + 4))};
}

// One infinite or NaN entry discards all six, giving the same default matrix that
// WorldChange::Identity stores.
Matrix MatrixAt(ByteSpan record, size_t offset) {
    float values[6];
    std::memcpy(values, record.data() + offset, sizeof values);
    for (const float value : values) {
        if (!std::isfinite(value)) return {};
    }
    return {values[0], values[1], values[2], values[3], values[4], values[5]};
}

/// Logical units per millimetre of the modes whose extents GDI sets; 0 for the others.
double UnitsPerMillimetre(MapMode mode) {
    switch (mode) {
        case MapMode::LoMetric:
        case MapMode::Isotropic: return 10;
        case MapMode::HiMetric: return 100;
        case MapMode::LoEnglish: return 100 / 25.4;
        case MapMode::HiEnglish: return 1000 / 25.4;
        case MapMode::Twips: return 1440 / 25.4;
        // Text and Anisotropic end here. SetMode handles Text itself, and for Anisotropic the 0
        // makes it keep the extents already in force.
        default: return 0;
    }
}

}  // namespace

Mapping::Mapping(double pixelsPerMillimetreX, double pixelsPerMillimetreY, Point millimetres)
    : m_pixelsPerMillimetreX(pixelsPerMillimetreX),
      m_pixelsPerMillimetreY(pixelsPerMillimetreY),
      m_millimetres(millimetres) {}

// In the other modes the extents are fixed by SetMode, so extent and scale records are ignored.
bool Mapping::ExtentsApply() const {
    return m_state.mode == MapMode::Isotropic || m_state.mode == MapMode::Anisotropic;
}

void Mapping::SetMode(MapMode mode) {
    // The value is cast straight from the record, so numbers outside the enum can arrive; they
    // leave the current mode in place.
    if (mode < MapMode::Text || mode > MapMode::Anisotropic) return;
    const double units = UnitsPerMillimetre(mode);
    m_state.mode = mode;
    if (mode == MapMode::Text) {
        // As GDI does: a later anisotropic mode starts from one unit a pixel.
        m_state.windowExtent = m_state.viewportExtent = {1, 1};
    } else if (units != 0) {
        // As GDI sets them, in whole units: the reference device in logical units, and in pixels with y upwards.
        // An isotropic mapping starts as the metric one, so that a window extent alone gives it a scale.
        m_state.windowExtent = {std::trunc(m_millimetres.x * units), std::trunc(m_millimetres.y * units)};
        // For example, 320 mm in LoMetric is 3200 units; at 4 pixels per millimetre the viewport
        // is 1280 pixels, or 0.4 pixels a unit.
        m_state.viewportExtent = {std::trunc(m_millimetres.x * m_pixelsPerMillimetreX),
                                  -std::trunc(m_millimetres.y * m_pixelsPerMillimetreY)};
        if (m_state.windowExtent.x == 0 || m_state.windowExtent.y == 0) m_state.windowExtent = {1, 1};
        AdjustIsotropic();
    }
}

// Shrinks the viewport on one axis so that both axes have the same scale; the window stays as set.
// Window 100 by 100 with viewport 200 by -50 gives scales 2 and 0.5, so the viewport becomes 50 by
// -50. The signs survive, as they carry the axis directions. The viewport is overwritten, so a
// later adjustment starts from the reduced size.
void Mapping::AdjustIsotropic() {
    if (m_state.mode != MapMode::Isotropic) return;
    Point& window = m_state.windowExtent;
    Point& viewport = m_state.viewportExtent;
    if (window.x == 0 || window.y == 0) return;
    const double scaleX = std::abs(viewport.x / window.x);
    const double scaleY = std::abs(viewport.y / window.y);
    const double scale = std::min(scaleX, scaleY);
    viewport.x = std::copysign(scale * std::abs(window.x), viewport.x);
    viewport.y = std::copysign(scale * std::abs(window.y), viewport.y);
}

void Mapping::OnRecord(RecordType type, ByteSpan record) {
    switch (type) {
        case RecordType::Header:
            m_state = {};
            m_saved.clear();
            break;
        case RecordType::SetMapMode: SetMode(static_cast<MapMode>(I32At(record, kFirstWord))); break;
        case RecordType::SetWindowOrgEx: m_state.windowOrigin = PointAt(record, kFirstWord); break;
        case RecordType::SetViewportOrgEx: m_state.viewportOrigin = PointAt(record, kFirstWord); break;
        case RecordType::SetWindowExtEx:
        case RecordType::SetViewportExtEx: {
            const Point extent = PointAt(record, kFirstWord);
            // A zero on either axis drops the whole record, not just that axis.
            if (!ExtentsApply() || extent.x == 0 || extent.y == 0) break;
            (type == RecordType::SetWindowExtEx ? m_state.windowExtent : m_state.viewportExtent) = extent;
            AdjustIsotropic();
            break;
        }
        case RecordType::ScaleWindowExtEx:
        case RecordType::ScaleViewportExtEx: {
            if (!ExtentsApply()) break;
            const int32_t xNum = I32At(record, kFirstWord);
            const int32_t xDenom = I32At(record, kFirstWord + 4);
            const int32_t yNum = I32At(record, kFirstWord + 8);
            const int32_t yDenom = I32At(record, kFirstWord + 12);
            Point& extent = type == RecordType::ScaleWindowExtEx ? m_state.windowExtent : m_state.viewportExtent;
            // Each axis with a denominator is scaled, in whole units; one that would shrink to nothing keeps its
            // extent, which would otherwise map every point to infinity.
            const auto scaled = [](double length, int32_t num, int32_t denom) {
                if (denom == 0) return length;
                // The product is computed in double, so it cannot overflow an integer. A length of
                // 5 scaled by 1/2 becomes 2, while a length of 1 would become 0 and so stays 1.
                const double result = std::trunc(length * num / denom);
                return result == 0 ? length : result;
            };
            extent = {scaled(extent.x, xNum, xDenom), scaled(extent.y, yNum, yDenom)};
            AdjustIsotropic();
            break;
        }
        case RecordType::SetWorldTransform: m_state.world = MatrixAt(record, kFirstWord); break;
        case RecordType::ModifyWorldTransform: {
            const Matrix change = MatrixAt(record, kFirstWord);
            uint32_t mode = 0;
            // The mode follows the six 4-byte floats of the matrix, hence the 24. A value outside
            // WorldChange leaves the world matrix alone.
            std::memcpy(&mode, record.data() + kFirstWord + 24, sizeof mode);
            switch (static_cast<WorldChange>(mode)) {
                case WorldChange::Identity: m_state.world = {}; break;
                // The left factor acts on a point first, so here the change comes before the
                // existing transform, and in RightMultiply after it.
                case WorldChange::LeftMultiply: m_state.world = change * m_state.world; break;
                case WorldChange::RightMultiply: m_state.world = m_state.world * change; break;
                case WorldChange::Set: m_state.world = change; break;
            }
            break;
        }
        case RecordType::SaveDC:
            if (m_saved.size() < kSavedStates) m_saved.push_back(m_state);
            break;
        case RecordType::RestoreDC: {
            const int32_t level = I32At(record, kFirstWord);
            // A negative level counts back from the latest save, a positive one from the first.
            size_t keep = m_saved.size();
            // With three saves, -1 gives index 2, the latest, and 1 gives index 0, the first.
            // Widening to 64 bits lets the lowest int32_t be negated without overflow. Level 0 or
            // one out of range leaves keep at the size, and nothing is restored.
            if (level < 0 && size_t(-int64_t{level}) <= m_saved.size()) keep = m_saved.size() - size_t(-int64_t{level});
            if (level > 0 && size_t(level) <= m_saved.size()) keep = size_t(level) - 1;
            if (keep < m_saved.size()) {
                m_state = m_saved[keep];
                // The restored save is dropped along with those made after it, so it cannot be
                // restored twice.
                m_saved.resize(keep);
            }
            break;
        }
        default: break;
    }
}

// The world transform applies first, then the page mapping: subtract the window origin, scale, add
// the viewport origin. With window origin 10, scale 0.4 and viewport origin 5, x = 60 maps to 50 *
// 0.4 + 5 = 25.
Matrix Mapping::LogicalToDevice() const {
    const State& s = m_state;
    const Matrix page = Matrix::Translation(-s.windowOrigin.x, -s.windowOrigin.y) *
                        Matrix::Scaling(s.viewportExtent.x / s.windowExtent.x, s.viewportExtent.y / s.windowExtent.y) *
                        Matrix::Translation(s.viewportOrigin.x, s.viewportOrigin.y);
    return s.world * page;
}

}  // namespace PDF::Emf
