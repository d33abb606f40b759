#pragma once

#include <memory>

#include "base/Bytes.h"
#include "base/Geometry.h"
#include "platform/Windows.h"

namespace PDF {
class IPDFDrawable;
namespace Content {
class IContentStream;
}
}  // namespace PDF

namespace PDF::Emf {

/// How reference-device pixels of the metafile become page coordinates: x to the right, y upwards, in points.
struct PageMapping {
    double pointsPerPixelX = 1;
    double pointsPerPixelY = 1;
    /// The height of the reference device in points.
    double deviceHeight = 0;

    Point ToPage(double x, double y) const { return {x * pointsPerPixelX, deviceHeight - y * pointsPerPixelY}; }
    /// Device pixels, y downwards, to page coordinates.
    Matrix DeviceToPage() const { return {pointsPerPixelX, 0, 0, -pointsPerPixelY, 0, deviceHeight}; }
};

/// What an EMF+ player is given for one metafile.
struct EmfPlusContext {
    Content::IContentStream* output = nullptr;
    IPDFDrawable* drawable = nullptr;
    PageMapping mapping;
    double dpiX = 0;
    double dpiY = 0;
    /// The metafile's frame in reference-device pixels.
    RECT frame{};
};

/// Plays the EMF+ records that a metafile carries in its comment records.
class IEmfPlusPlayer {
public:
    virtual ~IEmfPlusPlayer() = default;
    /// Plays the records of one comment (the data after its signature). Returns whether EMF+ drawing is in
    /// control afterwards: the GDI records that follow are then skipped until an EMF+ GetDC record.
    virtual bool PlayComment(ByteSpan records) = 0;
    /// Writes what is held back once the metafile ends.
    virtual void Finish() = 0;
};

/// The player for one metafile, or null when EMF+ records cannot be played: the GDI records that such
/// metafiles also carry are then drawn instead.
std::unique_ptr<IEmfPlusPlayer> CreateEmfPlusPlayer(const EmfPlusContext& context);

}  // namespace PDF::Emf
