#include <cmath>

#include "content/Graphics.h"
#include "emf/plus/EmfPlusGeometry.h"
#include "emf/plus/EmfPlusPlayer.h"

namespace PDF::Content::EMFPlus {
namespace {

/// Image attributes id and source unit come before the source rectangle.
constexpr size_t kSourceRectAt = 8;
constexpr uint32_t kPixelUnit = 2;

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
    if (stored.image->kind == ImageData::Kind::Metafile) return DrawMetafile(stored, corners);
    const double width = stored.image->width, height = stored.image->height;
    // Encoded images tell their size only once decoded: their source rectangle is taken to be all of them.
    const bool whole = stored.image->compressed || sourceUnit != kPixelUnit ||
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
        m_output.MoveTo(topLeft.x, topLeft.y);
        m_output.LineTo(corners[1].x, corners[1].y);
        m_output.LineTo(corners[1].x + down.x, corners[1].y + down.y);
        m_output.LineTo(corners[2].x, corners[2].y);
        m_output.ClosePath();
        m_output.Clip(FillRule::NonZero);
        m_output.EndPath();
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

void Player::DrawMetafile(StoredImage& stored, std::span<const Point> corners) {
    // The whole frame lands on the target.
    if (!stored.formTried) {
        stored.formTried = true;
        stored.form = m_resources.MakeMetafileForm(*stored.image);
    }
    if (!stored.form) return;
    const RectF& box = stored.form->frame;
    if (!(box.width > 0 && box.height > 0)) return;
    const Point topLeft = corners[0];
    const Point x{(corners[1].x - topLeft.x) / box.width, (corners[1].y - topLeft.y) / box.width};
    const Point y{(corners[2].x - topLeft.x) / box.height, (corners[2].y - topLeft.y) / box.height};
    // Across and down the target for one unit of the form; the frame's top-left corner meets the target's.
    const double top = box.y + box.height;
    m_output.SaveState();
    m_output.ConcatMatrix(
        {x.x, x.y, -y.x, -y.y, topLeft.x - box.x * x.x + top * y.x, topLeft.y - box.x * x.y + top * y.y});
    m_output.PaintXObject(stored.form->name);
    m_output.RestoreState();
}

}  // namespace PDF::Content::EMFPlus
