#pragma once

#include <cstdint>
#include <vector>

#include "base/Bytes.h"
#include "base/Geometry.h"
#include "emf/EmfRecords.h"

namespace PDF::Emf {

/// The mapping modes of the metafile format.
enum class MapMode : int32_t {
    Text = 1,
    LoMetric = 2,
    HiMetric = 3,
    LoEnglish = 4,
    HiEnglish = 5,
    Twips = 6,
    Isotropic = 7,
    Anisotropic = 8,
};

/// Follows the records that place logical coordinates on the reference device: the mapping mode, the window and
/// viewport, the world transform, and the saved states that hold them. Records it does not know leave it alone.
class Mapping {
public:
    /// `pixelsPerMillimetre` is the resolution of the reference device, `millimetres` its size.
    Mapping(double pixelsPerMillimetreX, double pixelsPerMillimetreY, Point millimetres);

    /// Takes a well-formed record into account.
    void OnRecord(RecordType type, ByteSpan record);
    /// From logical coordinates to reference-device pixels.
    Matrix LogicalToDevice() const;
    MapMode GetMode() const { return m_state.mode; }
    /// The world transform alone.
    const Matrix& GetWorld() const { return m_state.world; }

private:
    struct State {
        MapMode mode = MapMode::Text;
        Point windowOrigin;
        Point windowExtent{1, 1};
        Point viewportOrigin;
        Point viewportExtent{1, 1};
        Matrix world;
    };

    void SetMode(MapMode mode);
    /// Keeps an isotropic mapping's units square, as GDI does when an extent changes.
    void AdjustIsotropic();
    bool ExtentsApply() const;

    double m_pixelsPerMillimetreX;
    double m_pixelsPerMillimetreY;
    Point m_millimetres;
    State m_state;
    std::vector<State> m_saved;
};

}  // namespace PDF::Emf
