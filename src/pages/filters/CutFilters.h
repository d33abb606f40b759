#pragma once

#include <span>
#include <unordered_set>
#include <vector>

#include "pages/filters/ContentFilter.h"

namespace PDF::DOM::Tools {

/// Removes what lies in a region from a drawable's own content: paths with their painting operator, text
/// operators, and the Do and BI operators of XObjects and inline images. Forms are judged by their box and never
/// entered; clipping paths, and the rest of a text object around its text operators, always stay. This takes
/// content out of the page's operators, but the removed objects may still be reachable in the file.
class CCutFilterBase : private IFilter {
public:
    void Run(IPDFDrawable& drawable);

protected:
    CCutFilterBase() = default;
    ~CCutFilterBase() = default;

    virtual void ResetText() = 0;
    /// The corners of a glyph, in the drawable's default user space.
    virtual void AddGlyph(std::span<const Point, 4> corners) = 0;
    virtual bool TextPasses() = 0;
    virtual void ResetPath() = 0;
    virtual void AddPathPoint(Point point) = 0;
    virtual void MarkClip() = 0;
    virtual bool PathPasses() = 0;
    /// The box of a form or an image under the matrix that maps it to default user space.
    virtual bool BoxPasses(const Rect& box, const Matrix& matrix) = 0;

private:
    FilterDecision Visit(Content::IOperator& op) override;
    FilterDecision VisitBox(const GlyphBox& glyph) override;
    void AddPath(const Content::IOperator& op);
    void Judge(Content::IOperator& op, bool passes);

    CPDFFilter* m_walk = nullptr;
    std::unordered_set<Content::IOperator*> m_removed;
    std::vector<Content::IOperator*> m_path;
    Content::IOperator* m_pendingText = nullptr;
};

/// Cuts by half-planes: left of each directed line from (x1, y1) to (x2, y2), with y upwards. With `all`, what lies
/// in the intersection of the closed half-planes; otherwise in the union of the open ones. Something is removed
/// only when all its points lie in the region.
class CLinesCutFilter final : public CCutFilterBase {
public:
    /// Four numbers for each line.
    CLinesCutFilter(std::span<const double> lines, bool all) : m_lines(lines), m_all(all) {}

private:
    bool PointPasses(Point point) const;
    void ResetText() override { m_textSelected = true; }
    void AddGlyph(std::span<const Point, 4> corners) override;
    bool TextPasses() override { return m_textSelected; }
    void ResetPath() override { m_pathSelected = true; }
    void AddPathPoint(Point point) override;
    void MarkClip() override { m_pathSelected = false; }
    bool PathPasses() override { return m_pathSelected; }
    bool BoxPasses(const Rect& box, const Matrix& matrix) override;

    std::span<const double> m_lines;
    bool m_all;
    bool m_pathSelected = true;
    bool m_textSelected = true;
};

/// Cuts by rectangles: what has at least `threshold` of its bounding box inside one of them.
class CRectsCutFilter final : public CCutFilterBase {
public:
    CRectsCutFilter(std::span<const Rect> rects, double threshold)
        : m_rects(rects.begin(), rects.end()), m_threshold(threshold) {}

    /// Whether `rect` covers that share of `bounds`. A side of `bounds` without length counts as covered.
    static bool Covers(const Rect& rect, const Rect& bounds, double threshold);

private:
    bool IsCovered(const Rect& bounds) const;
    void ResetText() override;
    void AddGlyph(std::span<const Point, 4> corners) override;
    bool TextPasses() override { return IsCovered(m_textBounds); }
    void ResetPath() override;
    void AddPathPoint(Point point) override;
    void MarkClip() override { m_pathClipped = true; }
    bool PathPasses() override { return !m_pathClipped && IsCovered(m_pathBounds); }
    bool BoxPasses(const Rect& box, const Matrix& matrix) override { return IsCovered(matrix.Apply(box)); }

    std::vector<Rect> m_rects;
    double m_threshold;
    Rect m_textBounds;
    Rect m_pathBounds;
    bool m_pathClipped = false;
};

/// The bounds of what a drawable's own content draws, in its default user space: glyph boxes, path points
/// whatever is done with the path, form boxes and image squares. Line widths and shadings are left out.
class CContentBoundsFilter final : private IFilter {
public:
    /// Empty (right below left) when nothing is drawn.
    Rect Run(IPDFDrawable& drawable);

private:
    FilterDecision Visit(Content::IOperator& op) override;
    FilterDecision VisitBox(const GlyphBox& glyph) override;

    CPDFFilter* m_walk = nullptr;
    Rect m_bounds;
};

}  // namespace PDF::DOM::Tools
