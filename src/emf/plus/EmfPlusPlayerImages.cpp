#include <cmath>

#include "content/Graphics.h"
#include "emf/plus/EmfPlusGeometry.h"
#include "emf/plus/EmfPlusPlayer.h"

namespace PDF::Content::EMFPlus {
namespace {

/// Image attributes id and source unit come before the source rectangle.
constexpr size_t kSourceRectAt = 8;
constexpr uint32_t kPixelUnit = 2;

/// Clips to the parallelogram of a target's top-left, top-right and bottom-left corners.
void ClipToTarget(std::span<const Point> corners, IGraphics& output) {
    const Point down{corners[2].x - corners[0].x, corners[2].y - corners[0].y};
    output.MoveTo(corners[0].x, corners[0].y);
    output.LineTo(corners[1].x, corners[1].y);
    output.LineTo(corners[1].x + down.x, corners[1].y + down.y);
    output.LineTo(corners[2].x, corners[2].y);
    output.ClosePath();
    output.Clip(FillRule::NonZero);
    output.EndPath();
}

}  // namespace

void Player::DrawImage(const Record& record) {
    const auto found = m_images.find(record.LowByte());
    if (found == m_images.end() || !found->second->image) return;
    StoredImage& stored = *found->second;
    ByteReader data = record.Reader();
    data.Skip(sizeof(uint32_t));
    const uint32_t sourceUnit = data.Read<uint32_t>();
    data.Seek(kSourceRectAt);
    // The source rectangle is always given in floats.
    const RectF source = ReadRect(data, false);
    std::vector<Point> corners;
    if (record.type == RecordType::DrawImagePoints) {
        corners = ReadRecordPoints(record);
        if (corners.size() != 3) return;
    } else {
        const RectF target = ReadRect(data, record.Compressed());
        corners = {{target.x, target.y}, {target.x + target.width, target.y}, {target.x, target.y + target.height}};
    }
    if (stored.image->kind == ImageData::Kind::Metafile)
        // A Windows metafile's source rectangle is in units of its own, which the enhanced metafile that the
        // system makes of it does not keep: all of it is drawn.
        return DrawMetafile(stored, source, sourceUnit == kPixelUnit && stored.image->enhanced, corners);
    const double width = stored.image->width, height = stored.image->height;
    // An encoded image whose record tells no size has its source rectangle taken to be all of it.
    const bool whole = sourceUnit != kPixelUnit || width == 0 || height == 0 ||
                       (source.x == 0 && source.y == 0 && source.width == width && source.height == height);
    if (!whole && !(source.width > 0 && source.height > 0)) return;
    if (!stored.name) stored.name = m_resources.MakeImage(*stored.image);
    if (stored.name->empty()) return;

    const Point topLeft = corners[0];
    const Point across{corners[1].x - topLeft.x, corners[1].y - topLeft.y};
    const Point down{corners[2].x - topLeft.x, corners[2].y - topLeft.y};
    m_output.SaveState();
    Matrix placement{across.x, across.y, -down.x, -down.y, topLeft.x + down.x, topLeft.y + down.y};
    if (!whole) {
        // Only the source rectangle lands on the target: the rest of the image lies outside and is clipped.
        ClipToTarget(corners, m_output);
        const double sx = width / source.width, sy = height / source.height;
        const double a = source.x / source.width, b = (height - source.y) / source.height;
        placement = {sx * across.x,
                     sx * across.y,
                     -sy * down.x,
                     -sy * down.y,
                     topLeft.x - a * across.x + b * down.x,
                     topLeft.y - a * across.y + b * down.y};
    }
    m_output.ConcatMatrix(placement);
    m_output.PaintXObject(*stored.name);
    m_output.RestoreState();
}

void Player::DrawMetafile(StoredImage& stored, const RectF& source, bool inPixels, std::span<const Point> corners) {
    if (!stored.formTried) {
        stored.formTried = true;
        stored.form = m_resources.MakeMetafileForm(*stored.image);
    }
    if (!stored.form) return;
    const RectF& box = stored.form->frame;
    const RectF& pixels = stored.form->pixels;
    if (!(box.width > 0 && box.height > 0)) return;
    // The part of the frame that the source rectangle picks, in fractions of the frame from its top-left corner;
    // all of it when the rectangle is not in the metafile's pixels or picks nothing.
    const bool part = inPixels && pixels.width > 0 && pixels.height > 0 && source.width > 0 && source.height > 0 &&
                      !(source.x == pixels.x && source.y == pixels.y && source.width == pixels.width &&
                        source.height == pixels.height);
    const double left = part ? (source.x - pixels.x) / pixels.width : 0;
    const double top = part ? (source.y - pixels.y) / pixels.height : 0;
    const double across = part ? source.width / pixels.width : 1;
    const double down = part ? source.height / pixels.height : 1;
    const Point topLeft = corners[0];
    const Point right{corners[1].x - topLeft.x, corners[1].y - topLeft.y};
    const Point below{corners[2].x - topLeft.x, corners[2].y - topLeft.y};
    m_output.SaveState();
    if (part) {
        // Only the picked part lands on the target: the rest of the frame lies outside and is clipped.
        ClipToTarget(corners, m_output);
    }
    // A unit of the form moves this far across and down the target; the picked part's top-left corner meets the
    // target's.
    const Point x{right.x / (across * box.width), right.y / (across * box.width)};
    const Point y{below.x / (down * box.height), below.y / (down * box.height)};
    const double originX = box.x + left * box.width;
    const double originY = box.y + box.height - top * box.height;
    m_output.ConcatMatrix(
        {x.x, x.y, -y.x, -y.y, topLeft.x - originX * x.x + originY * y.x, topLeft.y - originX * x.y + originY * y.y});
    m_output.PaintXObject(stored.form->name);
    m_output.RestoreState();
}

}  // namespace PDF::Content::EMFPlus
