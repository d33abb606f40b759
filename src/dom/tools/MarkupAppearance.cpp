/*
 * Draws highlights, underlines, strike-outs, squiggles and carets as the content of form streams.
 * The constructors copy colour, opacity and geometry out of the annotation, and the builds work
 * from these copies alone. The text marks share one order: reset the form, select a multiplying
 * state, set the colour, draw quadrilateral by quadrilateral, then set the box and last the
 * opacity. Their box comes from a virtual method, so that a highlight can widen it for its curved
 * ends. The caret goes its own way, with a state that carries its opacity and a box that may be
 * turned.
 */
#include "dom/tools/MarkupAppearance.h"

#include <algorithm>
#include <cmath>

#include "content/Graphics.h"
#include "content/OpContentStream.h"
#include "dom/annotations/MarkupSubtypes.h"
#include "objects/Objects.h"
#include "pages/StreamDrawable.h"

namespace PDF::DOM::Tools {
namespace {

using Content::FillRule;
using Content::IGraphics;
using Content::Paint;

constexpr uint32_t kUnderlineType = 0x10000;
/// How far from the middle toward the bottom edge the line of an underline and of a strike-out lies.
constexpr double kUnderlinePlace = 0.82;
constexpr double kStrikeOutPlace = 0.145;
/// A mark is a sixteenth of the quadrilateral's height thick.
constexpr double kMarkThickness = 0.0625;
/// How far the ends of a highlight bulge out, as a share of its height.
constexpr double kHighlightBulge = 0.2357;
/// Half-waves of a squiggle, each this many mark widths long, at most so many a quadrilateral.
constexpr double kSquiggleStep = 2;
constexpr size_t kSquiggleSteps = 2000;
// Unlike the width of a text mark, this one does not grow with the rectangle.
constexpr double kCaretLineWidth = 0.882;
constexpr double kCaretTopHalfWidth = 0.01;

Point ToPoint(const MV_PDF_LIB::PDF_Point& p) {
    return {p.x, p.y};
}

double Length(Point v) {
    return std::hypot(v.x, v.y);
}

// Sets the fill or the stroke colour, as `paint` says. Red sits in the low byte: 0x000080FF gives
// red 255 / 255 = 1, green 128 / 255, about 0.5, and blue 0.
void SetStrokeColor(IGraphics& sink, uint32_t color, Paint paint) {
    sink.SetRGBColor((color & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color >> 16 & 0xFF) / 255.0, paint);
}

/// The state of a mark: multiplied with the page, not alpha as shape.
std::string RegisterState(CPDFStream& form, CPDFDictionary& state) {
    return StreamDrawable::Of(form).MakeResourceName(&state, ResourceCategory::ExtGState);
}

struct MarkLine {
    Point from;
    Point to;
    double width;
};

/// The line through a quadrilateral, `place` of the way from its middle toward its bottom edge.
MarkLine GetMarkLine(const MV_PDF_LIB::PDF_Quad& quad, double place) {
    const Point q1 = ToPoint(quad.points[0]);
    const Point q2 = ToPoint(quad.points[1]);
    const Point q3 = ToPoint(quad.points[2]);
    const Point q4 = ToPoint(quad.points[3]);
    // The longer of the two short sides counts, so a quadrilateral that tapers gets the thickness
    // of its taller end.
    const double width = std::max(Length(q4 - q1), Length(q3 - q2)) * kMarkThickness;
    const Point a = (q1 + q4) * 0.5;
    const Point b = (q2 + q3) * 0.5;
    // For upright text from y = 0 to y = 16 the middle lies at 8: an underline runs at 8 - 8 *
    // 0.82 = 1.44, a strike-out at 8 - 8 * 0.145 = 6.84, and both are 16 / 16 = 1 thick.
    return {a - (a - q1) * place, b - (b - q2) * place, width};
}

/// The band between the long sides of a quadrilateral, whose short ends bulge out along the curves from Q3 through
/// c1 and c2 to Q2, and from Q1 through c3 and c4 to Q4.
struct HighlightBand {
    Point q1, q2, q3, q4;
    Point c1, c2, c3, c4;
};

// Sets each control point off from its corner by the bulge, both outward and along the short side.
// For corners (0, 0), (100, 0), (100, 10) and (0, 10), c1 is (102.357, 7.643) and c2 is (102.357,
// 2.357). The curve itself reaches three quarters of that distance, about 1.77 beyond the end.
HighlightBand GetHighlightBand(const MV_PDF_LIB::PDF_Quad& quad) {
    const double x1 = quad.points[0].x, y1 = quad.points[0].y;
    const double x3 = quad.points[2].x, y3 = quad.points[2].y;
    const double x4 = quad.points[3].x, y4 = quad.points[3].y;
    HighlightBand band;
    band.q1 = ToPoint(quad.points[0]);
    band.q2 = ToPoint(quad.points[1]);
    band.q3 = ToPoint(quad.points[2]);
    band.q4 = ToPoint(quad.points[3]);
    const double k = kHighlightBulge;
    // True when the corners of a rectangle run counterclockwise, as in upright or rotated text.
    // The first two tests cannot decide when Q3 and Q4 share an x, as in text turned by 90
    // degrees; the last two settle that case.
    const bool firstForm = (x4 < x3 && y1 < y4) || (x4 > x3 && y1 > y4) || (y4 < y3 && x4 < x1) || (y4 > y3 && x4 > x1);
    if (firstForm) {
        const Point d = band.q2 - band.q3;
        const Point e = band.q4 - band.q1;
        band.c1 = band.q3 + Point{d.x - d.y, d.x + d.y} * k;
        band.c2 = band.q2 + Point{-d.x - d.y, d.x - d.y} * k;
        band.c3 = band.q1 + Point{e.x - e.y, e.x + e.y} * k;
        band.c4 = band.q4 + Point{-e.x - e.y, e.x - e.y} * k;
    } else {
        // Clockwise corners, as in mirrored text: the sides are taken the other way round, which
        // keeps the bulge on the outside instead of cutting into the text.
        const Point d = band.q3 - band.q2;
        const Point e = band.q1 - band.q4;
        band.c1 = band.q3 + Point{-d.x - d.y, d.x - d.y} * k;
        band.c2 = band.q2 + Point{d.x - d.y, d.x + d.y} * k;
        band.c3 = band.q1 + Point{-e.x - e.y, e.x - e.y} * k;
        band.c4 = band.q4 + Point{e.x - e.y, e.x + e.y} * k;
    }
    return band;
}

void AddHighlightBand(IGraphics& sink, const MV_PDF_LIB::PDF_Quad& quad) {
    const HighlightBand band = GetHighlightBand(quad);
    // The path goes Q4, Q3, Q2, Q1 and back to Q4, so it needs no closing operator before the
    // fill.
    sink.MoveTo(band.q4.x, band.q4.y);
    sink.LineTo(band.q3.x, band.q3.y);
    sink.CurveTo(band.c1.x, band.c1.y, band.c2.x, band.c2.y, band.q2.x, band.q2.y);
    sink.LineTo(band.q1.x, band.q1.y);
    sink.CurveTo(band.c3.x, band.c3.y, band.c4.x, band.c4.y, band.q4.x, band.q4.y);
    sink.Fill(FillRule::NonZero);
}

}  // namespace

// The quadrilaterals are copied in the order in which the annotation yields them, and are later
// drawn in that order.
CTextMarkupAppearance::CTextMarkupAppearance(const Annotations::CPDFAnnotation& annotation)
    : color(annotation.GetColorRGB()), m_fallback(annotation.GetAnnotRect()) {
    opacity = annotation.GetOpacity();
    annotation.ForEachQuad([this](const MV_PDF_LIB::PDF_Quad& quad) {
        quads.push_back(quad);
        return true;
    });
}

void CTextMarkupAppearance::Build(CPDFStream* form, IProgress*) {
    if (form) SetAppearanceOpacity(opacity, *form);
}

std::optional<Annotations::AnnotRect> CTextMarkupAppearance::GetQuadBound() const {
    if (quads.empty()) return std::nullopt;
    // Starting from a real point and not from zeros keeps the origin out of the box when the marks
    // lie far from it.
    Annotations::AnnotRect bound{quads[0].points[0].x, quads[0].points[0].y, quads[0].points[0].x,
                                 quads[0].points[0].y};
    for (const MV_PDF_LIB::PDF_Quad& quad : quads) {
        for (const MV_PDF_LIB::PDF_Point& p : quad.points) {
            bound.left = std::min(bound.left, p.x);
            bound.right = std::max(bound.right, p.x);
            bound.bottom = std::min(bound.bottom, p.y);
            bound.top = std::max(bound.top, p.y);
        }
    }
    return bound;
}

std::optional<Annotations::AnnotRect> CTextMarkupAppearance::GetMarkBound() const {
    return GetQuadBound();
}

// Grows the quadrilaterals' box by the same control points that the drawing uses, so box and band
// cannot drift apart. An upright quadrilateral from x = 0 to 100 that is 10 high gives a box from
// -2.357 to 102.357, a little wider than the curves need.
std::optional<Annotations::AnnotRect> CHighlightAppearance::GetMarkBound() const {
    std::optional<Annotations::AnnotRect> bound = GetQuadBound();
    if (!bound) return bound;
    // The curves of the ends lie within their control points, which reach beyond the quadrilaterals.
    for (const MV_PDF_LIB::PDF_Quad& quad : quads) {
        const HighlightBand band = GetHighlightBand(quad);
        for (const Point& p : {band.c1, band.c2, band.c3, band.c4}) {
            bound->left = std::min(bound->left, p.x);
            bound->right = std::max(bound->right, p.x);
            bound->bottom = std::min(bound->bottom, p.y);
            bound->top = std::max(bound->top, p.y);
        }
    }
    return bound;
}

// Has to run after the form is reset and before the first mark, since a graphics state acts only
// on what is painted after it.
void CTextMarkupAppearance::WriteMultiplyState(CPDFStream& form) {
    auto* state = form.New<CPDFDictionary>();
    state->SetBoolean("AIS", false);
    state->SetName("BM", "Multiply");
    GetFormContent(form).SetExtGState(RegisterState(form, *state));
}

void CTextMarkupAppearance::SetBoundsBox(CPDFStream& form) const {
    // Without a quadrilateral the mark has no place of its own, and keeps the annotation's.
    const Annotations::AnnotRect box = GetMarkBound().value_or(m_fallback);
    // The box clips what is drawn, so a mark that reaches beyond the quadrilaterals has to
    // override GetMarkBound, as the highlight does. The 0 leaves the box unturned.
    SetFormBBox(box.left, box.bottom, box.right, box.top, 0, form);
}

// Resets the form, draws and sets the box, but leaves the opacity to the calling Build. Only the
// underline's code is told apart; any other code is placed as a strike-out.
void CTextMarkupAppearance::BuildLines(CPDFStream& form, uint32_t typeCode) {
    ResetFormXObject(form);
    const double place = typeCode == kUnderlineType ? kUnderlinePlace : kStrikeOutPlace;
    WriteMultiplyState(form);
    IGraphics& sink = GetFormContent(form);
    SetStrokeColor(sink, color, Paint::Stroke);
    for (const MV_PDF_LIB::PDF_Quad& quad : quads) {
        const MarkLine line = GetMarkLine(quad, place);
        // The width follows each quadrilateral's height, so every line is stroked by itself. It is
        // set before MoveTo because a content stream allows no state change between the start of a
        // path and its painting.
        sink.SetLineWidth(line.width);
        sink.MoveTo(line.from.x, line.from.y);
        sink.LineTo(line.to.x, line.to.y);
        sink.Stroke();
    }
    SetBoundsBox(form);
}

void CHighlightAppearance::Build(CPDFStream* form, IProgress*) {
    if (!form) return;
    ResetFormXObject(*form);
    WriteMultiplyState(*form);
    IGraphics& sink = GetFormContent(*form);
    // A highlight is filled and not stroked, so its colour goes to the fill paint.
    SetStrokeColor(sink, color, Paint::Fill);
    for (const MV_PDF_LIB::PDF_Quad& quad : quads)
        AddHighlightBand(sink, quad);
    SetBoundsBox(*form);
    SetAppearanceOpacity(opacity, *form);
}

void CUnderlineAppearance::Build(CPDFStream* form, IProgress*) {
    if (!form) return;
    BuildLines(*form, kUnderlineType);
    SetAppearanceOpacity(opacity, *form);
}

void CStrikeOutAppearance::Build(CPDFStream* form, IProgress*) {
    if (!form) return;
    BuildLines(*form, static_cast<uint32_t>(Annotations::AnnotationType::StrikeOut));
    SetAppearanceOpacity(opacity, *form);
}

void CSquigglyAppearance::Build(CPDFStream* form, IProgress*) {
    if (!form) return;
    ResetFormXObject(*form);
    WriteMultiplyState(*form);
    IGraphics& sink = GetFormContent(*form);
    SetStrokeColor(sink, color, Paint::Stroke);
    for (const MV_PDF_LIB::PDF_Quad& quad : quads) {
        // The wave runs along the underline's place and swings a mark width to each side of it.
        const MarkLine line = GetMarkLine(quad, kUnderlinePlace);
        const Point along = line.to - line.from;
        const double length = Length(along);
        // The length is divided by below, and a width of zero gives no wave. The negated
        // comparisons also skip NaN, which would pass a plain `<= 0` test.
        if (!(length > 0) || !std::isfinite(length) || !(line.width > 0)) continue;
        // The second term limits the peaks on long, thin lines. A length of 100 with a width of
        // 0.01 would ask for steps of 0.02, or 5000 peaks; 100 / 2000 = 0.05 holds it to 2000,
        // while the amplitude stays at one width.
        const double step = std::max(kSquiggleStep * line.width, length / kSquiggleSteps);
        const Point unit = along * (1 / length);
        const Point normal{-unit.y, unit.x};
        const double amplitude = line.width;
        sink.SetLineWidth(line.width / 2);
        sink.MoveTo(line.from.x, line.from.y);
        // The peaks stand half a step into the line and a step apart.
        const auto peaks = static_cast<size_t>(std::max(std::ceil((length - step / 2) / step), 0.0));
        for (size_t peak = 0; peak < peaks; ++peak) {
            const double at = step / 2 + static_cast<double>(peak) * step;
            // Even peaks lie on the normal's side, which is above a line that runs to the right,
            // and odd ones below.
            const double side = peak % 2 == 0 ? 1 : -1;
            const Point p = line.from + unit * at + normal * (side * amplitude);
            sink.LineTo(p.x, p.y);
        }
        sink.LineTo(line.to.x, line.to.y);
        sink.Stroke();
    }
    SetBoundsBox(*form);
    SetAppearanceOpacity(opacity, *form);
}

CCaretAppearance::CCaretAppearance(const Annotations::CPDFCaretAnnotation& annotation) {
    const uint32_t packed = annotation.GetColorRGB();
    red = (packed & 0xFF) / 255.0;
    green = (packed >> 8 & 0xFF) / 255.0;
    blue = (packed >> 16 & 0xFF) / 255.0;
    rect = annotation.GetAnnotRect();
    opacity = annotation.GetOpacity();
    const Annotations::RectDifferences insets = annotation.GetRectDifferences();
    insetLeft = insets.left;
    insetTop = insets.top;
    insetRight = insets.right;
    insetBottom = insets.bottom;
    const CPDFNumber* rotate = annotation.GetNumber("Rotate");
    const double degrees = rotate ? std::trunc(rotate->GetValue()) : 0;
    // The fraction is dropped, so 90.7 turns by 90 and -45.9 by -45. The range test comes before
    // the cast because converting a NaN or a number too large for int is undefined; such values,
    // like a missing entry, count as 0.
    turn = std::isfinite(degrees) && std::abs(degrees) < 1e9 ? static_cast<int>(degrees) : 0;
}

void CCaretAppearance::Build(CPDFStream* form, IProgress*) {
    if (!form) return;
    ResetFormXObject(*form);
    auto* state = form->New<CPDFDictionary>();
    state->SetBoolean("AIS", false);
    // CA is the opacity of strokes and ca that of fills; the caret paints both. The state names no
    // blend mode, and no separate opacity call follows as it does for the text marks.
    state->SetNumber("CA", opacity);
    state->SetNumber("ca", opacity);
    IGraphics& sink = GetFormContent(*form);
    sink.SetExtGState(RegisterState(*form, *state));
    sink.SetRGBColor(red, green, blue, Paint::Fill);
    sink.SetRGBColor(red, green, blue, Paint::Stroke);
    sink.SetLineWidth(kCaretLineWidth);

    // The insets shrink only the drawn shape; the form's box further down keeps the whole
    // rectangle.
    const double left = rect.left + insetLeft;
    const double right = rect.right - insetRight;
    const double top = rect.top - insetTop;
    const double bottom = rect.bottom + insetBottom;
    const double middleX = left + (right - left) / 2;
    const double middleY = bottom + (top - bottom) / 2;
    const double e = kCaretTopHalfWidth;
    sink.MoveTo(left - e, bottom);
    sink.LineTo(left, bottom);
    // Each side runs flat along the bottom and ends upright at the top. In a rectangle 20 wide and
    // 10 high the left one goes from (0, 0) to (9.99, 10), with control points (9.99, 0) and
    // (9.99, 5), and the right one mirrors it from (10.01, 10).
    sink.CurveTo(middleX - e, bottom, middleX - e, middleY, middleX - e, top);
    sink.LineTo(middleX + e, top);
    sink.CurveTo(middleX + e, middleY, middleX + e, bottom, right - e, bottom);
    sink.LineTo(right, bottom);
    sink.LineTo(left, bottom);
    sink.CloseFillStroke(FillRule::NonZero);
    // The path above is drawn unturned; the turn comes in only here, together with the box.
    SetFormBBox(rect.left, rect.bottom, rect.right, rect.top, turn, *form);
}

}  // namespace PDF::DOM::Tools
