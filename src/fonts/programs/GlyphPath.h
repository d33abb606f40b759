#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace PDF {

struct GlyphPoint {
    float x = 0;
    float y = 0;

    bool operator==(const GlyphPoint&) const = default;
};

/// An affine map in PDF's order: x' = a x + c y + e, y' = b x + d y + f.
struct GlyphTransform {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    GlyphPoint Apply(GlyphPoint point) const;
    /// This map followed by `next`.
    GlyphTransform Then(const GlyphTransform& next) const;
};

/// Receives an outline. Every figure begins with MoveTo, has at least one segment and ends with
/// ClosePath. Outlines are filled by the non-zero winding rule.
struct IPathSink {
    virtual void MoveTo(GlyphPoint point) = 0;
    virtual void LineTo(GlyphPoint point) = 0;
    virtual void CurveTo(GlyphPoint control1, GlyphPoint control2, GlyphPoint end) = 0;
    virtual void ClosePath() = 0;

protected:
    ~IPathSink() = default;
};

/// A recorded outline. It takes drawing calls in any order and replays them as IPathSink promises:
/// a segment drawn after ClosePath opens a figure at the current point, and lone moves are dropped.
class GlyphPath final : public IPathSink {
public:
    void MoveTo(GlyphPoint point) override;
    void LineTo(GlyphPoint point) override;
    void CurveTo(GlyphPoint control1, GlyphPoint control2, GlyphPoint end) override;
    void ClosePath() override;

    void Play(IPathSink& sink, const GlyphTransform& transform = {}) const;
    void Transform(const GlyphTransform& transform);

    bool IsEmpty() const { return m_points.empty(); }
    /// End points and control points, in drawing order.
    std::span<const GlyphPoint> GetPoints() const { return m_points; }

private:
    enum class Verb : uint8_t { Move, Line, Curve };

    void OpenFigure();

    std::vector<Verb> m_verbs;
    std::vector<GlyphPoint> m_points;
    GlyphPoint m_current;
    bool m_open = false;
};

}  // namespace PDF
