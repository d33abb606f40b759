/*
 * Cuts the content operators that a subclass selects by position, and separately gathers the
 * bounds of a drawable's content. Both walks replay state and text operators through CPDFFilter,
 * so that the transformation and text matrix are right when a point is mapped, and work out paths,
 * forms and images themselves. The cut only collects operators during its walk and removes them
 * afterwards. It judges text once the glyphs have been visited, and a path at its painting
 * operator.
 */
#include "pages/filters/CutFilters.h"

#include "content/Operators.h"
#include "content/Page.h"
#include "objects/Bounds.h"
#include "objects/Objects.h"
#include "pages/ContentLease.h"

namespace PDF::DOM::Tools {
namespace {

using Content::OpType;

/// Replayed by the cut and bounds filters, so that the transformation and the text state stay right.
constexpr Content::OpTypeSet kStateOperators = {OpType::BT, OpType::cm, OpType::ET, OpType::q,  OpType::Q,  OpType::T_a,
                                                OpType::Tc, OpType::Td, OpType::TD, OpType::Tf, OpType::TL, OpType::Tm,
                                                OpType::Ts, OpType::Tw, OpType::Tz, OpType::gs};
// h adds no points but is listed so that it is removed together with its path.
constexpr Content::OpTypeSet kPathOperators = {OpType::m, OpType::l,  OpType::c, OpType::v,
                                               OpType::y, OpType::re, OpType::h};
// n paints nothing, yet it ends a path, so the path must be judged and reset there as well.
constexpr Content::OpTypeSet kPaintingOperators = {OpType::b, OpType::B,   OpType::b_a, OpType::B_a, OpType::f,
                                                   OpType::F, OpType::f_a, OpType::n,   OpType::s,   OpType::S};

/// The points that a path operator adds, as x and y pairs; empty for h and for other operators.
std::vector<double> GetPathPoints(const Content::IOperator& op) {
    if (const auto* move = op.As<Content::Op::m>()) return {move->numbers.begin(), move->numbers.end()};
    if (const auto* line = op.As<Content::Op::l>()) return {line->numbers.begin(), line->numbers.end()};
    // Control points count like end points. A curve lies within the hull of its control points, so
    // bounds built from them never come out too small.
    if (const auto* curve = op.As<Content::Op::c>()) return {curve->numbers.begin(), curve->numbers.end()};
    if (const auto* curve = op.As<Content::Op::v>()) return {curve->numbers.begin(), curve->numbers.end()};
    if (const auto* curve = op.As<Content::Op::y>()) return {curve->numbers.begin(), curve->numbers.end()};
    if (const auto* rect = op.As<Content::Op::re>()) {
        const auto& [x, y, w, h] = rect->numbers;
        // A negative size needs no special case: 10 20 5 -3 gives (10, 20), (15, 20), (15, 17) and
        // (10, 17).
        return {x, y, x + w, y, x + w, y + h, x, y + h};
    }
    return {};
}

/// The box that a Do paints and the matrix that maps it to default user space.
std::pair<Rect, Matrix> GetPaintedBox(const CPDFFilter& walk, std::string_view name, const Matrix& ctm) {
    const std::optional<Matrix> form = walk.GetFormMatrix(name);
    return {walk.GetXObjectBox(name), form ? *form * ctm : ctm};
}

}  // namespace

void CCutFilterBase::Run(IPDFDrawable& drawable) {
    m_removed.clear();
    m_path.clear();
    m_pendingText = nullptr;
    ResetText();
    ResetPath();
    Content::Page& content = drawable.GetLoadedContent();
    CPDFFilter walk(drawable, nullptr);
    m_walk = &walk;
    walk.Run(content.GetOperatorList(), *this);
    // Text that ends the content is judged as well, though no operator follows it.
    if (m_pendingText) Judge(*std::exchange(m_pendingText, nullptr), TextPasses());
    m_walk = nullptr;
    // Gathered first and removed in a second loop, so that the operator list does not change while
    // it is iterated.
    std::vector<Content::IOperator*> removed;
    for (Content::IOperator& op : content.GetOperatorList()) {
        if (m_removed.contains(&op)) removed.push_back(&op);
    }
    for (Content::IOperator* op : removed)
        content.RemoveOperator(op);
    m_removed.clear();
}

FilterDecision CCutFilterBase::Visit(Content::IOperator& op) {
    // The glyphs of a text operator arrive during its replay, after Visit has returned, so its
    // verdict waits for the next operator. It must be taken before ResetText below clears what
    // those glyphs left.
    if (m_pendingText) Judge(*std::exchange(m_pendingText, nullptr), TextPasses());
    const OpType type = op.GetType();
    const Matrix& ctm = m_walk->GetDrawingState().ctm;
    if (kStateOperators.Contains(type)) return FilterDecision::Replay;
    if (Content::kTextShowingOperators.Contains(type)) {
        m_pendingText = &op;
        ResetText();
        return FilterDecision::Replay;
    }
    if (kPathOperators.Contains(type)) {
        AddPath(op);
    } else if (type == OpType::W || type == OpType::W_a) {
        MarkClip();
    } else if (kPaintingOperators.Contains(type)) {
        if (PathPasses()) {
            // A path goes as a whole, since its construction operators mean nothing without the
            // painting operator, nor that one without them.
            for (Content::IOperator* part : m_path)
                m_removed.insert(part);
            m_removed.insert(&op);
        }
        m_path.clear();
        ResetPath();
    } else if (const auto* paint = op.As<Content::Op::Do>()) {
        const auto [box, matrix] = GetPaintedBox(*m_walk, paint->name, ctm);
        Judge(op, BoxPasses(box, matrix));
    } else if (type == OpType::BI) {
        Judge(op, BoxPasses(kUnitSquare, ctm));
    }
    // A Do or BI must not be replayed here: it would come back through VisitBox, which maps every
    // box as a glyph in text space.
    return FilterDecision::Skip;
}

void CCutFilterBase::AddPath(const Content::IOperator& op) {
    m_path.push_back(const_cast<Content::IOperator*>(&op));
    const std::vector<double> points = GetPathPoints(op);
    const Matrix& ctm = m_walk->GetDrawingState().ctm;
    // Each point is mapped under the transformation in force when it is added, so the subclass
    // sees only user space.
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        AddPathPoint(ctm.Apply(Point{points[i], points[i + 1]}));
}

void CCutFilterBase::Judge(Content::IOperator& op, bool passes) {
    if (passes) m_removed.insert(&op);
}

FilterDecision CCutFilterBase::VisitBox(const GlyphBox& glyph) {
    const auto corners = MapCorners(glyph.box, m_walk->GetTextToUser());
    AddGlyph(corners);
    return FilterDecision::Skip;
}

// Each line takes four numbers, and the sign of `side` tells where the point lies: for a line from
// (0, 0) to (0, 10), the point (3, 5) gives 30, to the right, and (-3, 5) gives -30, to the left.
// With m_all the point must not be right of any line, and one on a line passes; otherwise it must
// be strictly left of at least one. Without a complete line, everything passes under m_all and
// nothing otherwise.
bool CLinesCutFilter::PointPasses(Point point) const {
    if (m_lines.size() < 4) return m_all;
    for (size_t i = 0; i + 3 < m_lines.size(); i += 4) {
        const double x1 = m_lines[i], y1 = m_lines[i + 1], x2 = m_lines[i + 2], y2 = m_lines[i + 3];
        const double side = (y2 - y1) * (point.x - x1) - (x2 - x1) * (point.y - y1);
        if (m_all && side > 0) return false;
        if (!m_all && side < 0) return true;
    }
    return m_all;
}

void CLinesCutFilter::AddGlyph(std::span<const Point, 4> corners) {
    // One corner that fails settles it for the entire text operator, until the next ResetText.
    for (const Point corner : corners)
        m_textSelected = m_textSelected && PointPasses(corner);
}

void CLinesCutFilter::AddPathPoint(Point point) {
    m_pathSelected = m_pathSelected && PointPasses(point);
}

bool CLinesCutFilter::BoxPasses(const Rect& box, const Matrix& matrix) {
    const auto corners = MapCorners(box, matrix);
    return std::ranges::all_of(corners, [this](Point corner) { return PointPasses(corner); });
}

// Multiplies the covered shares of width and height, which gives the covered part of the area. For
// bounds of 0 to 10 both ways and a rectangle from 5 to 20 across and 0 to 20 up, that is 0.5 * 1,
// enough for a threshold of 0.5 but not 0.6. Merely touching edges do not count as overlap.
bool CRectsCutFilter::Covers(const Rect& rect, const Rect& bounds, double threshold) {
    const Rect& b = bounds;
    const Rect& c = rect;
    if (b.right < b.left) return false;
    if (!(c.left < b.right && c.right > b.left && c.bottom < b.top && c.top > b.bottom)) return false;
    const auto share = [](double low, double high, double cutLow, double cutHigh) {
        const double extent = high - low;
        // A horizontal or vertical line has no extent one way; counting that as fully covered
        // avoids a division by zero and leaves the other direction to decide.
        if (extent <= 0) return 1.0;
        double inside = extent;
        if (cutLow > low) inside -= cutLow - low;
        if (cutHigh < high) inside -= high - cutHigh;
        return inside / extent;
    };
    return share(b.left, b.right, c.left, c.right) * share(b.bottom, b.top, c.bottom, c.top) >= threshold;
}

bool CRectsCutFilter::IsCovered(const Rect& bounds) const {
    // One rectangle has to reach the threshold alone; shares of several are not added up, so two
    // halves fail at 0.8.
    return std::ranges::any_of(m_rects, [&](const Rect& rect) { return Covers(rect, bounds, m_threshold); });
}

void CRectsCutFilter::ResetText() {
    m_textBounds = kEmptyBounds;
}

void CRectsCutFilter::AddGlyph(std::span<const Point, 4> corners) {
    for (const Point corner : corners)
        AddPointToBounds(corner, m_textBounds);
}

void CRectsCutFilter::ResetPath() {
    m_pathBounds = kEmptyBounds;
    // The clip mark belongs to a single path and would otherwise carry over to the next.
    m_pathClipped = false;
}

void CRectsCutFilter::AddPathPoint(Point point) {
    AddPointToBounds(point, m_pathBounds);
}

// Returns kEmptyBounds unchanged when the walk meets nothing to measure.
Rect CContentBoundsFilter::Run(IPDFDrawable& drawable) {
    m_bounds = kEmptyBounds;
    const ContentLease content(drawable);
    CPDFFilter walk(drawable, nullptr);
    m_walk = &walk;
    walk.Run(content->GetOperatorList(), *this);
    m_walk = nullptr;
    return m_bounds;
}

FilterDecision CContentBoundsFilter::Visit(Content::IOperator& op) {
    const OpType type = op.GetType();
    if (kStateOperators.Contains(type) || Content::kTextShowingOperators.Contains(type)) return FilterDecision::Replay;
    const Matrix& ctm = m_walk->GetDrawingState().ctm;
    if (const auto* paint = op.As<Content::Op::Do>()) {
        const auto [box, matrix] = GetPaintedBox(*m_walk, paint->name, ctm);
        AddRectToBounds(box, m_bounds, &matrix);
    } else if (type == OpType::BI) {
        AddRectToBounds(kUnitSquare, m_bounds, &ctm);
    } else {
        // Points count as soon as they are added, so a path that ends in n widens the bounds too.
        // Operators that are no path operators give no points.
        const std::vector<double> points = GetPathPoints(op);
        for (size_t i = 0; i + 1 < points.size(); i += 2)
            AddPointToBounds({points[i], points[i + 1]}, m_bounds, &ctm);
    }
    return FilterDecision::Skip;
}

FilterDecision CContentBoundsFilter::VisitBox(const GlyphBox& glyph) {
    const Matrix toUser = m_walk->GetTextToUser();
    AddRectToBounds(glyph.box, m_bounds, &toUser);
    return FilterDecision::Skip;
}

}  // namespace PDF::DOM::Tools
