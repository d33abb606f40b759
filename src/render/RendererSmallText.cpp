// Fill-only text that is small on the device, filled by its coverage into the pixels of the target bitmap. A path
// fill of GDI+ costs the same for a glyph of two pixels as for one of two hundred; thumbnails are made of such
// glyphs, thousands to a page.

#include <algorithm>
#include <cmath>

#include "fonts/programs/GlyphPath.h"
#include "render/DeviceTransform.h"
#include "render/EMFGraphics.h"
#include "render/bitmap/CoverageMask.h"

namespace PDF::Content {
namespace {

constexpr int kFill = 0;

/// Takes an outline to the device as straight edges.
class EdgeCollector final : public IPathSink {
public:
    EdgeCollector(SmallTextRun& run, const Matrix& toDevice) : m_run(run), m_toDevice(toDevice) {}

    void MoveTo(Point point) override {
        ClosePath();
        m_start = m_current = m_toDevice.Apply(point);
    }
    void LineTo(Point point) override { AddEdge(m_toDevice.Apply(point)); }
    void CurveTo(Point control1, Point control2, Point end) override {
        const Point p0 = m_current;
        const Point p1 = m_toDevice.Apply(control1);
        const Point p2 = m_toDevice.Apply(control2);
        const Point p3 = m_toDevice.Apply(end);
        const int lines = CountCurveLines(p0, p1, p2, p3, kFlatness, kLinesPerCurve);
        for (int line = 1; line < lines; ++line) {
            const double t = static_cast<double>(line) / lines;
            const double u = 1 - t;
            AddEdge(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
        }
        AddEdge(p3);
    }
    void ClosePath() override {
        if (m_current != m_start) AddEdge(m_start);
    }

private:
    void AddEdge(Point to) {
        m_run.Add(m_current, to);
        m_current = to;
    }

    SmallTextRun& m_run;
    Matrix m_toDevice;
    Point m_start;
    Point m_current;
};

/// Glyphs whose em covers at most this many device pixels are too small to show their shape: each is filled as
/// its box, by the share of the box that the glyph covers.
constexpr double kTinyEm = 2;
/// Glyphs are measured for their ink in units of this fraction of an em.
constexpr double kInkUnitsPerEm = 64;

/// The outline's area and bounds, in ems, from its edges as the coverage fill would take them.
GlyphInk MeasureInk(const GlyphPath& outline) {
    SmallTextRun edges;
    EdgeCollector collector(edges, Matrix::Scaling(kInkUnitsPerEm, kInkUnitsPerEm));
    outline.Play(collector);
    collector.ClosePath();
    if (edges.edges.empty()) return {};
    double twiceArea = 0;
    for (const SmallTextRun::Edge& edge : edges.edges)
        twiceArea += edge.from.x * edge.to.y - edge.to.x * edge.from.y;
    const Rect box{edges.left / kInkUnitsPerEm, edges.top / kInkUnitsPerEm, edges.right / kInkUnitsPerEm,
                   edges.bottom / kInkUnitsPerEm};
    const double boxArea = box.Width() * (box.top - box.bottom);
    if (!(boxArea > 0)) return {};
    const double area = std::abs(twiceArea) / 2 / (kInkUnitsPerEm * kInkUnitsPerEm);
    return {box, std::min(area / boxArea, 1.0)};
}

}  // namespace

bool EMFGraphics::AllowsSmallText(int mode, bool type3, int synthetic, bool driverStrings) const {
    // Bold made up by a pen, patterns, soft masks and simulated overprint need GDI+.
    return m_target && m_context->surface && m_context->surfaceGraphics == m_target && mode == kFill && !type3 &&
           !driverStrings && !(synthetic & IPDFFont::kStyleBold) && !m_state.fillPatternBrush && !m_state.softMask &&
           !(m_state.fillOverprint && m_deviceReadable);
}

bool EMFGraphics::AddSmallGlyph(CPDFFont& font, CharCode code, const Matrix& glyphToDevice) {
    if (!(LargestStretch(glyphToDevice) <= kSmallEm) || !std::isfinite(glyphToDevice.e) ||
        !std::isfinite(glyphToDevice.f)) {
        return false;
    }
    RenderContext& context = *m_context;
    if (context.smallTextClipAt != context.clipChanges) {
        const std::optional<Gdiplus::Rect> clip = GetDeviceClipRect(*m_target);
        context.smallTextClip.reset();
        if (clip) context.smallTextClip = PixelBounds{clip->X, clip->Y, clip->GetRight(), clip->GetBottom()};
        context.smallTextClipAt = context.clipChanges;
    }
    if (!context.smallTextClip) return false;
    m_smallText.clip = *context.smallTextClip;
    if (LargestStretch(glyphToDevice) <= kTinyEm) {
        const GlyphInk& ink = GetGlyphInk(font, code);
        if (ink.coverage <= 0) return true;
        const Point corners[] = {glyphToDevice.Apply(Point{ink.box.left, ink.box.bottom}),
                                 glyphToDevice.Apply(Point{ink.box.right, ink.box.bottom}),
                                 glyphToDevice.Apply(Point{ink.box.right, ink.box.top}),
                                 glyphToDevice.Apply(Point{ink.box.left, ink.box.top})};
        for (size_t i = 0; i < 4; ++i)
            m_smallText.Add(corners[i], corners[(i + 1) % 4], ink.coverage);
        return true;
    }
    if (const GlyphPath* const outline = font.GetGlyphPath(code)) {
        EdgeCollector collector(m_smallText, glyphToDevice);
        outline->Play(collector);
        collector.ClosePath();
    }
    return true;
}

const GlyphInk& EMFGraphics::GetGlyphInk(CPDFFont& font, CharCode code) {
    const auto [found, isNew] = m_context->glyphInks.try_emplace({&font, code});
    if (isNew) {
        if (const GlyphPath* const outline = font.GetGlyphPath(code)) found->second = MeasureInk(*outline);
    }
    return found->second;
}

void EMFGraphics::PaintSmallText() {
    SmallTextRun& run = m_smallText;
    PixelSurface* const surface = m_context->surface;
    if (!run.edges.empty() && surface && m_target == m_context->surfaceGraphics) {
        const PixelBounds& clip = run.clip;
        const PixelBounds window{
            std::max({static_cast<int>(std::floor(std::max(run.left, -1.0))), clip.left, 0}),
            std::max({static_cast<int>(std::floor(std::max(run.top, -1.0))), clip.top, 0}),
            std::min({static_cast<int>(std::ceil(std::min(run.right, 1.0 * surface->width))), clip.right,
                      static_cast<int>(surface->width)}),
            std::min({static_cast<int>(std::ceil(std::min(run.bottom, 1.0 * surface->height))), clip.bottom,
                      static_cast<int>(surface->height)}),
        };
        if (!window.IsEmpty()) {
            CoverageMask mask(window);
            for (const SmallTextRun::Edge& edge : run.edges)
                mask.AddLine(edge.from, edge.to, edge.weight);
            // What GDI+ drew before must be in the pixels before they are painted over.
            m_target->Flush(Gdiplus::FlushIntentionSync);
            mask.Composite(*surface, m_state.GetFillColor());
        }
    }
    run.Clear();
}

}  // namespace PDF::Content
