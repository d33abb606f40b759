/*
 * Turns drawing records into PDF path, paint and state operators on m_output, using the pens,
 * brushes, paths and regions the player holds under one-byte ids. Draw brings the clip and then
 * the transform into force and hands the record to PlayDrawing, which picks a handler by type. A
 * handler usually reads its geometry, selects a pen or brush, writes the path and then paints it,
 * because PDF allows no state change while a path is being built. Fills go through SelectShapeFill
 * and FillShapePath as a pair, since the first may open a graphics state group that the second
 * closes. m_current mirrors the matrix written to the output, so it has to follow each restore,
 * and patterns made for a brush are cached on the brush.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/Graphics.h"
#include "emf/plus/EmfPlusHatch.h"
#include "emf/plus/EmfPlusPlayer.h"
#include "emf/plus/EmfPlusShapes.h"

namespace PDF::Content::EMFPlus {
namespace {

/// On a fill record: fill by the non-zero rule rather than even-odd.
constexpr uint16_t kWinding = 0x2000;
/// On DrawLines: join the last point back to the first.
constexpr uint16_t kClosedLine = 0x2000;
// Colour and alpha bytes run from 0 to 255, PDF components from 0 to 1: a byte of 51 becomes 0.2.
constexpr double kFullIntensity = 255;

// The code compares against these values one by one, so a mode not listed here tiles without
// mirroring.
enum WrapMode : uint32_t {
    kTileFlipX = 1,
    kTileFlipY = 2,
    kTileFlipXY = 3,
};

// Cap numbers as pens store them. They are not the PDF numbers: 1 is square here but round in PDF,
// so SolidCap has to translate.
enum LineCap : int32_t {
    kFlatCap = 0,
    kSquareCap = 1,
    kRoundCap = 2,
};

enum PdfLineCap : int32_t {
    kButt = 0,
    kRound = 1,
    kProjecting = 2,
};

FillRule RuleOf(const Record& record) {
    return record.Has(kWinding) ? FillRule::NonZero : FillRule::EvenOdd;
}

// PDF has one cap setting for both ends of a line, so a pen whose ends differ falls back to butt
// ends, as does a cap that is neither round nor square.
int32_t SolidCap(const PenData& pen) {
    if (pen.startCap != pen.endCap) return kButt;
    if (pen.startCap == kRoundCap) return kRound;
    if (pen.startCap == kSquareCap) return kProjecting;
    return kButt;
}

/// The dash pattern of a line style, in lengths of the pen width. Round dashes lose a width to their caps.
DashPattern DashesOf(const PenData& pen, bool round, bool drawingLines) {
    using Style = PenData::LineStyle;
    // A round cap adds half a pen width to each end of a dash, so the dash is written one width
    // shorter and the gap one width longer. A dash of 3 and gap of 1 become 2 and 2, and a dot of
    // 1 becomes 0, which the two caps turn into a full circle. The period stays 4 either way.
    const double f = round ? 1 : 0;
    const double dash = 3 - f, dot = 1 - f, gap = 1 + f;
    std::vector<double> lengths;
    switch (pen.lineStyle) {
        case Style::Dash: lengths = {dash, gap}; break;
        case Style::Dot: lengths = {dot, gap}; break;
        case Style::DashDot: lengths = {dash, gap, dot, gap}; break;
        case Style::DashDotDot: lengths = {dash, gap, dot, gap, dot, gap}; break;
        case Style::Custom:
            // A custom pattern must pair each dash with a gap. An empty or odd-sized list leaves
            // lengths empty, and the line comes out solid.
            if (pen.dashes.empty() || pen.dashes.size() % 2 != 0) break;
            // Even entries are dashes and odd ones gaps, corrected for round caps like the
            // built-in styles: {5, 2} becomes {4, 3}.
            for (size_t i = 0; i < pen.dashes.size(); ++i)
                lengths.push_back(i % 2 == 0 ? pen.dashes[i] - f : pen.dashes[i] + f);
            break;
        default: break;
    }
    DashPattern pattern;
    // The empty pattern is also what a solid pen gets, and writing it cancels the dashes of the
    // pen before.
    if (lengths.empty()) return pattern;
    for (const double length : lengths)
        pattern.array.push_back(length * pen.width);
    pattern.phase = pen.dashOffset + (round && !drawingLines ? 1 : 0);
    return pattern;
}

int32_t JoinOf(int32_t join) {
    switch (join) {
        case 1: return 2;   // bevel
        case 2: return 1;   // round
        default: return 0;  // miter and clipped miter
    }
}

// Tells ApplyPen whether the pen's brush must also become the fill colour. A default cap counts as
// filled when it has a fill path, other types go by their flag.
bool FillsCap(const CustomLineCapData* cap) {
    if (!cap) return false;
    return cap->type == CustomLineCapData::Type::Default ? cap->fillPath != nullptr : cap->filled;
}

/// A default cap's paths, turned along the line's last segment from `from` to `end`, scaled by the pen width.
/// Adjustable arrows are not drawn.
void DrawCap(const CustomLineCapData* cap, double width, Point from, Point end, IGraphics& output) {
    if (!cap || cap->type != CustomLineCapData::Type::Default) return;
    const double dx = end.x - from.x, dy = end.y - from.y;
    const double length = std::hypot(dx, dy);
    // A segment of no length has no direction to turn the cap to.
    if (length == 0) return;
    // The clamp keeps rounding from pushing the ratio past 1, where acos gives NaN. acos covers 0
    // to 180 degrees, so the sign of dy decides which half of the circle is meant.
    double angle = std::acos(std::clamp(dx / length, -1.0, 1.0)) * 180 / std::numbers::pi;
    if (dy < 0) angle = -angle;
    // The leftmost matrix acts first: the cap is turned and scaled about its own origin, and that
    // origin is then moved to the line's end. The cap's y axis lies along the line, so a line
    // running towards positive y has angle 90 and its cap is not turned at all.
    const Matrix m = Matrix::Rotation(angle - 90) * Matrix::Scaling(width, width) * Matrix::Translation(end.x, end.y);
    const auto play = [&](const PathData& path) { PlayPath(path.points, m, path.points.size(), path.types, output); };
    // The fill uses the fill colour in force, which ApplyPen set from the pen's brush before the
    // line was drawn.
    if (cap->fillPath && !cap->fillPath->points.empty() && !cap->fillPath->types.empty()) {
        play(*cap->fillPath);
        output.Fill(FillRule::NonZero);
    }
    if (cap->linePath && !cap->linePath->points.empty() && !cap->linePath->types.empty()) {
        play(*cap->linePath);
        output.Stroke();
    }
}

// Needs at least one point, as points[0] is read unchecked. The path is left open and unpainted,
// so the caller decides whether to close, fill or stroke it.
void EmitPolygon(std::span<const Point> points, IGraphics& output) {
    output.MoveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i)
        output.LineTo(points[i].x, points[i].y);
}

// Byte offsets into a record's data for the shapes that are defined by a rectangle.
struct ShapeFields {
    bool fill;
    /// Where the start and sweep angles lie, if the shape has them, and where its rectangle lies.
    std::optional<size_t> anglesAt;
    size_t rectAt;
};

// Fill records start with four bytes of paint, which push the other fields back: a filled pie has
// its angles at 4 and 8 and its rectangle at 12, a drawn one has them at 0, 4 and 8. Drawn shapes
// name their pen in the record's low byte instead.
ShapeFields FieldsOf(RecordType type) {
    switch (type) {
        case RecordType::FillEllipse: return {true, std::nullopt, 4};
        case RecordType::DrawEllipse: return {false, std::nullopt, 0};
        case RecordType::FillPie: return {true, 4, 12};
        default:  // DrawPie, DrawArc
            return {false, 0, 8};
    }
}

}  // namespace

// The clip must come before the transform: closing an old clip bracket can bring back an earlier
// matrix, which ApplyTransform then has to replace. Clear does without the transform because it
// works out the frame's corners from whatever matrix is in force.
void Player::Draw(const Record& record) {
    if (!SyncClip()) return;
    if (record.type != RecordType::Clear && !ApplyTransform()) return;
    PlayDrawing(record);
}

// Returns false when the clip is empty and nothing can show; the bracket already open is then left
// as it is for a later record. Otherwise the output's clip matches the state's on return.
bool Player::SyncClip() {
    const SharedRegion& clip = m_state.clip;
    if (IsEmpty(clip.get())) return false;
    // The infinite region clips nothing and needs no bracket.
    const bool clipped = clip && clip->kind != RegionNode::Kind::Infinite;
    // Regions are never changed once made: the same node is the same area.
    if (clipped && m_clipGroupOpen && m_writtenClip == clip) return true;
    // A PDF clip can only shrink within a graphics state, so the old one has to be dropped by a
    // restore before a different one is written.
    CloseClipGroup();
    if (!clipped) return true;
    m_output.SaveState();
    m_clipGroupOpen = true;
    m_writtenClip = clip;
    // Taken after CloseClipGroup, which may itself have changed m_current. This is the matrix that
    // the matching restore will bring back.
    m_transformBeforeClip = m_current;
    // The inverse cancels the matrix already in force on the output, so the region lands where it
    // would with no transform written.
    EmitClip(clip.get(), *m_current.Inverted(), m_output, m_resources);
    return true;
}

// Does nothing when no bracket is open, so it can be called without checking first.
void Player::CloseClipGroup() {
    if (!m_clipGroupOpen) return;
    m_output.RestoreState();
    m_clipGroupOpen = false;
    m_writtenClip.reset();
    // The Q undoes whatever cm came inside the bracket.
    if (m_current != m_transformBeforeClip) {
        // Without this, m_current would describe a matrix the output no longer has, and inverses
        // taken from it would misplace clips and fills.
        m_current = m_transformBeforeClip;
        m_state.transformChanged = true;
    }
}

// Record types without a case here draw nothing.
void Player::PlayDrawing(const Record& record) {
    switch (record.type) {
        case RecordType::Clear: return Clear(record);
        case RecordType::FillRects: return FillRects(record);
        case RecordType::DrawRects: return DrawRects(record);
        case RecordType::FillPolygon: return FillPolygon(record);
        case RecordType::DrawLines: return DrawLines(record);
        case RecordType::DrawBeziers: return DrawBeziers(record);
        case RecordType::FillEllipse:
        case RecordType::FillPie:
        case RecordType::FillClosedCurve: return FillShape(record);
        case RecordType::DrawEllipse:
        case RecordType::DrawPie:
        case RecordType::DrawArc:
        case RecordType::DrawClosedCurve:
        case RecordType::DrawCurve: return DrawShape(record);
        case RecordType::FillRegion: return FillRegion(record);
        case RecordType::FillPath: return FillPath(record);
        case RecordType::DrawPath: return DrawPath(record);
        case RecordType::DrawString: return DrawString(record);
        case RecordType::DrawDriverString: return DrawDriverString(record);
        case RecordType::DrawImage:
        case RecordType::DrawImagePoints: return DrawImage(record);
        default: return;
    }
}

void Player::Clear(const Record& record) {
    const Argb color{record.Reader().Read<uint32_t>()};
    // The frame's corners are taken back through the matrix in force, so that the output's
    // transform puts them on the frame again. Four separate points are needed because a rotated
    // matrix makes the area a tilted quadrilateral in user space.
    const Matrix toUser = *m_current.Inverted();
    const double left = m_setup.frameLeft, top = m_setup.frameTop;
    const double right = left + m_setup.frameWidth, bottom = top + m_setup.frameHeight;
    const Point corners[] = {toUser.Apply(Point{left, top}), toUser.Apply(Point{right, top}),
                             toUser.Apply(Point{right, bottom}), toUser.Apply(Point{left, bottom})};
    // The colour comes before the path: PDF allows no state change inside one.
    m_output.SetRGBColor(color.Red() / kFullIntensity, color.Green() / kFullIntensity, color.Blue() / kFullIntensity,
                         Paint::Fill);
    EmitPolygon(corners, m_output);
    m_output.ClosePath();
    m_output.Fill(FillRule::NonZero);
}

// The points come as four corners for each rectangle. All rectangles go into one path with a
// single fill, so under the even-odd rule an area covered by two of them stays unpainted.
void Player::FillRects(const Record& record) {
    const std::vector<Point> corners = ReadRecordPoints(record);
    if (corners.empty()) return;
    SelectShapeFill(record, record.Reader().Read<uint32_t>());
    for (size_t i = 0; i < corners.size(); i += 4) {
        const Point rect[] = {corners[i + 3], corners[i], corners[i + 1], corners[i + 2]};
        EmitPolygon(rect, m_output);
        m_output.ClosePath();
    }
    FillShapePath(RuleOf(record));
}

void Player::DrawRects(const Record& record) {
    const std::vector<Point> corners = ReadRecordPoints(record);
    if (corners.empty()) return;
    // An inset pen strokes inside the outline.
    const double i = SelectPen(record.LowByte());
    for (size_t k = 0; k < corners.size(); k += 4) {
        const Point c0 = corners[k], c1 = corners[k + 1], c2 = corners[k + 2], c3 = corners[k + 3];
        // The corners run from bottom left through top left and top right to bottom right, each
        // moved inwards by half the pen width. With an inset pen of width 4, a rectangle from 0 to
        // 10 is traced from 2 to 8, and the stroke covers 0 to 4 at its left edge. For other pens
        // i is 0.
        const Point rect[] = {{c3.x + i, c3.y - i}, {c0.x + i, c0.y + i}, {c1.x - i, c1.y + i}, {c2.x - i, c2.y - i}};
        EmitPolygon(rect, m_output);
        m_output.ClosePath();
    }
    m_output.Stroke();
}

void Player::FillPolygon(const Record& record) {
    const std::vector<Point> points = ReadRecordPoints(record);
    if (points.empty()) return;
    SelectShapeFill(record, record.Reader().Read<uint32_t>());
    if (points.size() == 2) {
        EmitPolygon(points, m_output);
    } else {
        // Starting from the last point makes the outline end where it began: three points give
        // three lines, with no separate close.
        m_output.MoveTo(points.back().x, points.back().y);
        for (const Point& point : points)
            m_output.LineTo(point.x, point.y);
    }
    FillShapePath(RuleOf(record));
}

void Player::DrawLines(const Record& record) {
    const std::vector<Point> points = ReadRecordPoints(record);
    if (points.empty()) return;
    SelectPen(record.LowByte());
    EmitPolygon(points, m_output);
    // A closed line has no ends, so the custom caps are skipped.
    if (record.Has(kClosedLine)) {
        m_output.CloseStroke();
        return;
    }
    // The line must be stroked before the caps, which are paths of their own with their own
    // painting.
    m_output.Stroke();
    if (const auto pen = m_pens.find(record.LowByte()); pen != m_pens.end()) DrawLineCaps(pen->second, points);
}

// Each cap is given the neighbouring point first and the end point second, so both point outwards
// from the line. A single point has no direction and gets no cap.
void Player::DrawLineCaps(const PenData& pen, std::span<const Point> points) {
    if (points.size() < 2) return;
    DrawCap(pen.customStartCap.get(), pen.width, points[1], points[0], m_output);
    DrawCap(pen.customEndCap.get(), pen.width, points[points.size() - 2], points.back(), m_output);
}

void Player::DrawBeziers(const Record& record) {
    const std::vector<Point> points = ReadRecordPoints(record);
    const auto n = static_cast<int64_t>(points.size());
    // One start point plus three for each curve: 4, 7 or 10 points pass, 6 do not. The count is
    // signed so that n - 4 does not wrap round for short lists.
    if (n == 0 || (n - 4) % 3 != 0) return;
    SelectPen(record.LowByte());
    m_output.MoveTo(points[0].x, points[0].y);
    for (size_t k = 1; k + 2 < points.size(); k += 3)
        m_output.CurveTo(points[k].x, points[k].y, points[k + 1].x, points[k + 1].y, points[k + 2].x, points[k + 2].y);
    m_output.Stroke();
}

void Player::FillShape(const Record& record) {
    ByteReader data = record.Reader();
    const uint32_t paint = data.Read<uint32_t>();
    Figures figures;
    if (record.type == RecordType::FillClosedCurve) {
        const float tension = data.Read<float>();
        figures.AddClosedCurve(ReadRecordPoints(record), tension);
    } else {
        const ShapeFields fields = FieldsOf(record.type);
        // Seeking to absolute offsets lets ellipses and pies share this code, although the pie has
        // its angles in front of the rectangle.
        data.Seek(fields.rectAt);
        const RectF rect = ReadRect(data, record.Compressed());
        if (fields.anglesAt) {
            data.Seek(*fields.anglesAt);
            const float start = data.Read<float>(), sweep = data.Read<float>();
            figures.AddPie(rect, start, sweep);
        } else {
            figures.AddEllipse(rect);
        }
    }
    // This exit has to stay ahead of SelectShapeFill: once a group may be open, FillShapePath must
    // follow to close it.
    if (figures.Empty()) return;
    SelectShapeFill(record, paint);
    figures.Emit(m_output);
    FillShapePath(RuleOf(record));
}

void Player::DrawShape(const Record& record) {
    ByteReader data = record.Reader();
    Figures figures;
    bool close = false;
    switch (record.type) {
        case RecordType::DrawClosedCurve: figures.AddClosedCurve(ReadRecordPoints(record), data.Read<float>()); break;
        case RecordType::DrawCurve: {
            const float tension = data.Read<float>();
            // The fields are read in stored order: tension at 0, offset at 4, number of segments
            // at 8.
            const uint32_t offset = data.Read<uint32_t>(), segments = data.Read<uint32_t>();
            figures.AddCurve(ReadRecordPoints(record), offset, segments, tension);
            break;
        }
        default: {
            const ShapeFields fields = FieldsOf(record.type);
            data.Seek(fields.rectAt);
            const RectF rect = ReadRect(data, record.Compressed());
            if (!fields.anglesAt) {
                figures.AddEllipse(rect);
                break;
            }
            data.Seek(*fields.anglesAt);
            const float start = data.Read<float>(), sweep = data.Read<float>();
            // Pies and arcs have the same fields, so the record type alone tells them apart.
            close = record.type == RecordType::DrawPie;
            if (close)
                figures.AddPie(rect, start, sweep);
            else
                figures.AddArc(rect, start, sweep);
            break;
        }
    }
    if (figures.Empty()) return;
    SelectPen(record.LowByte());
    figures.Emit(m_output);
    m_output.Stroke();
}

void Player::FillRegion(const Record& record) {
    const auto found = m_regions.find(record.LowByte());
    if (found == m_regions.end() || !found->second) return;
    SelectShapeFill(record, record.Reader().Read<uint32_t>());
    // EmitOutline runs first, as an argument: it writes the region's path and returns the rule
    // that path must be filled by. FillShapePath then paints it.
    FillShapePath(EmitOutline(*found->second, Matrix{}, m_output, m_resources));
}

void Player::FillPath(const Record& record) {
    const auto found = m_paths.find(record.LowByte());
    if (found == m_paths.end() || !found->second) return;
    const PathData& path = *found->second;
    if (path.points.empty() || path.types.empty()) return;
    SelectShapeFill(record, record.Reader().Read<uint32_t>());
    PlayPath(path.points, Matrix{}, path.points.size(), path.types, m_output);
    // The rule comes from the stored path here, not from the flag in the record as for other
    // shapes.
    FillShapePath(path.fill ? FillRule::NonZero : FillRule::EvenOdd);
}

void Player::DrawPath(const Record& record) {
    const auto found = m_paths.find(record.LowByte());
    if (found == m_paths.end() || !found->second) return;
    const PathData& path = *found->second;
    // The record's low byte names the path, so the pen's id is in the data instead. With no such
    // pen the path is still stroked in the state in force, but gets no caps.
    const auto pen = m_pens.find(static_cast<uint8_t>(record.Reader().Read<uint32_t>() & 0xFF));
    if (path.points.empty() || path.types.empty()) return;
    if (pen != m_pens.end()) ApplyPen(pen->second);
    PlayPath(path.points, Matrix{}, path.points.size(), path.types, m_output);
    m_output.Stroke();
    if (pen == m_pens.end()) return;
    // Points and types may differ in number, and the shorter list limits what is used. The caps
    // need the first two and last two points; with a count of 2 these are points 0, 1, 0, 1, which
    // still gives each end its direction.
    const size_t count = std::min(path.points.size(), path.types.size());
    const auto point = [&](size_t i) { return Point{path.points[i].first, path.points[i].second}; };
    if (count >= 2)
        DrawLineCaps(pen->second, std::vector<Point>{point(0), point(1), point(count - 2), point(count - 1)});
}

// The same 32 bits are either a colour or, in their low byte, a brush id, depending on the
// record's flag. An unknown id leaves the fill colour as it was.
void Player::SelectFill(const Record& record, uint32_t paint) {
    if (record.Has(RecordFlag::kPaintIsColor)) return ApplySolid(Argb{paint}, Paint::Fill);
    const auto found = m_brushes.find(static_cast<uint8_t>(paint & 0xFF));
    if (found != m_brushes.end() && found->second) ApplyBrush(*found->second, Paint::Fill);
}

// Returns the distance by which an outline must move inwards for this pen, or 0 if there is no
// such pen. An unknown pen leaves the line state untouched.
double Player::SelectPen(uint8_t id) {
    const auto found = m_pens.find(id);
    return found == m_pens.end() ? 0 : ApplyPen(found->second);
}

double Player::ApplyPen(const PenData& pen) {
    m_output.SetLineWidth(pen.width);
    m_output.SetMiterLimit(pen.miterLimit);
    bool round = false;
    if (pen.lineStyle == PenData::LineStyle::Solid) {
        m_output.SetLineCap(SolidCap(pen));
    } else {
        // PDF uses one cap for dash ends and line ends alike, so dashes are rounded when all three
        // caps agree on round and are butt otherwise.
        round = pen.startCap == kRoundCap && pen.endCap == kRoundCap && pen.dashedLineCap == kRoundCap;
        m_output.SetLineCap(round ? kRound : kButt);
    }
    // Written for solid pens too, since the dashes of an earlier pen would otherwise stay in
    // force.
    m_output.SetDash(DashesOf(pen, round, m_recordType == RecordType::DrawLines));
    // Joins beyond the clipped miter have no PDF counterpart; the join in force stays.
    if (pen.join >= 0 && pen.join <= 3) m_output.SetLineJoin(JoinOf(pen.join));
    if (pen.brush) {
        ApplyBrush(*pen.brush, Paint::Stroke);
        // Caps with a fill path are filled in the pen's colour.
        if (FillsCap(pen.customStartCap.get()) || FillsCap(pen.customEndCap.get())) ApplyBrush(*pen.brush, Paint::Fill);
    }
    // An inset pen has to lie wholly inside the outline, and a stroke extends half its width to
    // each side of its path.
    return pen.alignment == PenData::kInset ? pen.width / 2 : 0;
}

void Player::ApplyBrush(const BrushData& brush, Paint paint) {
    switch (brush.type) {
        case BrushData::Type::Solid: ApplySolid(brush.color, paint); break;
        case BrushData::Type::Hatch: ApplyHatch(brush, paint); break;
        case BrushData::Type::Texture: ApplyTexture(brush, paint); break;
        case BrushData::Type::LinearGradient: ApplyLinearGradient(brush, paint); break;
        default: break;
    }
}

// The opacity is written along with the colour, even when it is 1, because the previous paint may
// have left a different one.
void Player::ApplySolid(Argb color, Paint paint) {
    SetOpacity(paint, color.Alpha() / kFullIntensity);
    m_output.SetRGBColor(color.Red() / kFullIntensity, color.Green() / kFullIntensity, color.Blue() / kFullIntensity,
                         paint);
}

void Player::ApplyHatch(const BrushData& brush, Paint paint) {
    SetOpacity(Paint::Fill, 1);
    SetOpacity(Paint::Stroke, 1);
    // One pattern serves the brush under every transform, as the cell depends on the style and the
    // cell size but not on m_current. An empty name means it has not been made yet.
    if (brush.patternName.empty()) {
        const HatchCell cell = HatchCellOf(brush.hatchStyle, kHatchCellSize);
        brush.patternName = m_resources.MakeTilingPattern(
            {cell.size, cell.size, cell.matrix}, [&](IGraphics& content, IPlayerResources& cellResources) {
                DrawHatchCell(brush.hatchStyle, cell.size, brush.foreColor, brush.backColor, content, cellResources);
            });
    }
    SelectPattern(brush.patternName, paint);
}

void Player::ApplyLinearGradient(const BrushData& brush, Paint paint) {
    // Looking up a matrix not seen before adds an empty name, which marks the pattern as still to
    // be made. The reference then stores the new name in the cache.
    std::string& name = brush.patternsByTransform[m_current];
    if (name.empty()) {
        // A PDF pattern's matrix ignores the transform in force when it is used, so m_current is
        // built into it and each transform needs a pattern of its own. The last factor turns y
        // over: with a reference height of 800, y = 100 becomes 700.
        GradientPattern pattern;
        pattern.width = brush.rect.width;
        pattern.height = brush.rect.height;
        // Flipping in y gives the same cell as tiling, since the blend runs along x alone.
        pattern.mirrored = brush.wrapMode == kTileFlipX || brush.wrapMode == kTileFlipXY;
        // The blend starts at the rectangle's corner, which the brush transform then moves with the rest.
        pattern.matrix = Matrix::Translation(brush.rect.x, brush.rect.y) * brush.transform * m_current *
                         Matrix{1, 0, 0, -1, 0, m_setup.referenceHeight};
        pattern.ramp = RampOf(brush, m_setup.gradientSteps);
        name = m_resources.MakeGradientPattern(pattern);
    }
    SelectPattern(name, paint, true);
}

void Player::ApplyTexture(const BrushData& brush, Paint paint) {
    if (brush.patternFailed) return;
    // The texture lies in world space, as a gradient does: each transform it is used under places it anew.
    const auto found = brush.patternsByTransform.find(m_current);
    if (found != brush.patternsByTransform.end()) return SelectPattern(found->second, paint, true);
    // A metafile has no pixels to tile: the brush then changes nothing.
    const ImageData* image = brush.image ? &*brush.image : nullptr;
    // The failure is kept on the brush, so later uses return at once and leave the colour in
    // force.
    if (!image || image->kind != ImageData::Kind::Bitmap || image->width == 0 || image->height == 0) {
        brush.patternFailed = true;
        return;
    }
    const double w = image->width, h = image->height;
    const bool flipX = brush.wrapMode == kTileFlipX || brush.wrapMode == kTileFlipXY;
    const bool flipY = brush.wrapMode == kTileFlipY || brush.wrapMode == kTileFlipXY;
    // A mirrored direction needs a cell twice as long, holding the image and its reflection: an
    // image 10 wide flipped in x gives a cell 20 wide.
    const TilingPattern pattern{flipX ? 2 * w : w, flipY ? 2 * h : h,
                                brush.transform * m_current * Matrix{1, 0, 0, -1, 0, m_setup.referenceHeight}};
    std::string made;
    const std::string name = m_resources.MakeTilingPattern(pattern, [&](IGraphics& content, IPlayerResources& cell) {
        made = cell.MakeImage(*image);
        if (made.empty()) return;
        // The image covers 0 <= x <= w, 0 <= y <= h with its first row at y = 0; each further step acts on what the
        // ones before left, mirroring the copy before it.
        const Matrix mirrorX{-1, 0, 0, 1, 2, 0};
        // Both mirrors act in the image's unit square. The first takes x to 2 - x, so 0 to 1
        // becomes 1 to 2, the next column of the cell. The second takes y to -y, and as the
        // placement maps y to h - h * y, -1 lands on 2h, the next row.
        const Matrix mirrorY{1, 0, 0, -1, 0, 0};
        content.ConcatMatrix({w, 0, 0, -h, 0, h});
        content.PaintXObject(made);
        std::vector<const Matrix*> steps;
        if (flipX) steps.push_back(&mirrorX);
        if (flipY) steps.push_back(&mirrorY);
        // With both flips the copies go top left, top right, bottom right, bottom left. The second
        // x mirror undoes the first, since 2 - (2 - x) is x, and so returns to the left column.
        if (flipX && flipY) steps.push_back(&mirrorX);
        for (const Matrix* step : steps) {
            content.ConcatMatrix(*step);
            content.PaintXObject(made);
        }
    });
    // An image that cannot be read is not tried again.
    if (made.empty()) {
        brush.patternFailed = true;
        return;
    }
    // Stored once the image is known to be usable, so a name found in this map can be selected
    // without a further check.
    brush.patternsByTransform.emplace(m_current, name);
    SelectPattern(name, paint, true);
}

// The flag lets SelectPattern open a group for fills that FillShapePath will finish. A pen that
// sets a fill brush for its caps comes without the flag, as nothing would close the group for it.
void Player::SelectShapeFill(const Record& record, uint32_t paint) {
    m_selectingShapeFill = true;
    SelectFill(record, paint);
    m_selectingShapeFill = false;
}

// Within a group the shape becomes a clip instead of being painted. The tiny matrix is then
// cancelled by its inverse and the whole frame is filled with the pattern, which shows inside the
// shape alone. The restore drops both the clip and the cancelling matrix, so m_current stays true
// without an update.
void Player::FillShapePath(FillRule rule) {
    if (!m_patternFillGroup) return m_output.Fill(rule);
    m_patternFillGroup = false;
    m_output.Clip(rule);
    m_output.EndPath();
    m_output.ConcatMatrix(*m_current.Inverted());
    m_output.Rectangle(m_setup.frameLeft, m_setup.frameTop, m_setup.frameWidth, m_setup.frameHeight);
    m_output.Fill(FillRule::NonZero);
    m_output.RestoreState();
}

void Player::SelectPattern(const std::string& name, Paint paint, bool opaque) {
    // Readers refuse to tile a pattern where a unit square of user space covers less than about a millionth of a
    // pixel; the area of a point at 20 dpi is 0.08 of one.
    constexpr double kSmallestPatternArea = 1e-4;
    // The determinant is the area a unit square covers: a scale of 0.005 in both directions gives
    // 0.000025, which is below the limit. The inverse must exist because FillShapePath uses it.
    if (paint == Paint::Fill && m_selectingShapeFill && !m_patternFillGroup &&
        std::abs(m_current.Determinant()) < kSmallestPatternArea && m_current.Inverted()) {
        // The save comes before the pattern is selected and before the path begins, as PDF allows
        // no save inside a path. FillShapePath writes the matching restore.
        m_output.SaveState();
        m_patternFillGroup = true;
    }
    // Images and gradients carry what opacity they have in their pattern: the paint is opaque, whatever the last
    // one left.
    if (opaque) SetOpacity(paint, 1);
    // The Pattern colour space has to be in force before a pattern can be named as the colour.
    m_output.SetColorSpace("Pattern", paint);
    m_output.SetColorN(name, {}, paint);
}

// The state for each opacity is requested once and its name kept, separately for fill and stroke.
// It is still written on every call, because a restore may have brought back another opacity in
// the meantime.
void Player::SetOpacity(Paint paint, double opacity) {
    auto& names = paint == Paint::Fill ? m_fillOpacityNames : m_strokeOpacityNames;
    auto found = names.find(opacity);
    if (found == names.end()) found = names.emplace(opacity, m_resources.OpacityState(paint, opacity)).first;
    m_output.SetExtGState(found->second);
}

}  // namespace PDF::Content::EMFPlus
