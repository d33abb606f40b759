/*
 * Holds back gray, RGB, CMYK and plain component colours, as well as line width, cap, join and
 * miter limit, by noting them in `requested` without writing. Record brings `emitted` up to
 * `requested` when a path starts, is painted or text is shown, and the inner stream gets just the
 * differences. Colour spaces, dash patterns and SetColorN colours do not wait for a paint.
 * `emitted` must match what the inner stream was told, or a needed operator would be dropped.
 */
#include "content/rewrite/OptimizeContentStream.h"

namespace PDF::Content {
namespace {

/// Makes `emitted` equal to `requested`; returns whether that changed it.
template <class T>
bool CatchUp(T& emitted, const T& requested) {
    if (emitted == requested) return false;
    emitted = requested;
    return true;
}

constexpr OpTypeSet kPaintingOperators = {OpType::b, OpType::B,   OpType::b_a, OpType::B_a, OpType::f,
                                          OpType::F, OpType::f_a, OpType::s,   OpType::S,   OpType::n};

}  // namespace

void OptimizeContentStream::SetColorSpace(std::string_view name, Paint paint) {
    // Both copies become Initial, so a colour still held back is dropped and the next one is
    // written even if it repeats the last. After gray 0.5, a new space and gray 0.5 again, the
    // second gray differs from Initial and goes out.
    m_state->requested.ColorOf(paint) = m_state->emitted.ColorOf(paint) = {ColorKind::Initial};
    Inner().SetColorSpace(name, paint);
}

void OptimizeContentStream::SetDash(const DashPattern& dash) {
    if (CatchUp(m_state->dash, dash)) Inner().SetDash(dash);
}

void OptimizeContentStream::SetGray(double gray, Paint paint) {
    m_state->requested.ColorOf(paint) = {ColorKind::Gray, {gray}};
}

void OptimizeContentStream::SetCMYKColor(double c, double m, double y, double k, Paint paint) {
    m_state->requested.ColorOf(paint) = {ColorKind::CMYK, {c, m, y, k}};
}

void OptimizeContentStream::SetRGBColor(double r, double g, double b, Paint paint) {
    // Equal components become a gray, so (0.5, 0.5, 0.5) compares equal to an earlier SetGray(0.5)
    // and needs one operand instead of three.
    if (r == g && g == b) return SetGray(r, paint);
    m_state->requested.ColorOf(paint) = {ColorKind::RGB, {r, g, b}};
}

void OptimizeContentStream::SetColor(Components components, Paint paint) {
    m_state->requested.ColorOf(paint) = {ColorKind::InSpace, {components.begin(), components.end()}};
}

void OptimizeContentStream::SetColorN(std::string_view pattern, Components components, Paint paint) {
    m_state->requested.ColorOf(paint) = {
        ColorKind::Named, {components.begin(), components.end()}, std::string(pattern)};
    WriteColor(paint);
}

void OptimizeContentStream::SetTextRenderMode(int32_t mode) {
    // For text, Record writes the fill colour only. The stroke colour and line parameters that an
    // outlining mode needs therefore go out here, ahead of the mode.
    if (mode != kFillText) {
        WriteColor(Paint::Stroke);
        WriteColor(Paint::Fill);
        WriteStrokeParameters();
    }
    Inner().SetTextRenderMode(mode);
}

void OptimizeContentStream::FlushAndPaintXObject(std::string_view name) {
    // An image mask is painted in the current fill colour, so that colour has to reach the inner
    // stream before the XObject.
    WriteColor(Paint::Fill);
    Inner().FlushAndPaintXObject(name);
}

void OptimizeContentStream::Record(const IOperator& op) {
    const OpType type = op.GetType();
    const bool strokes = kStrokingOperators.Contains(type);
    m_state.Follow(op);
    // Nothing but path pieces may stand between the start of a path and its paint, so what is held back is
    // written before the path begins, whichever paint follows.
    if (!m_pathOpen && (type == OpType::m || type == OpType::re)) {
        WriteColor(Paint::Stroke);
        WriteColor(Paint::Fill);
        WriteStrokeParameters();
        m_pathOpen = true;
    }
    if (kPaintingOperators.Contains(type)) m_pathOpen = false;
    // For a path begun with m or re these find nothing to write unless a setter was called since.
    // Text has no such start, so its fill colour goes out here.
    if (strokes) WriteColor(Paint::Stroke);
    if (kFillingOperators.Contains(type) || kTextShowingOperators.Contains(type)) WriteColor(Paint::Fill);
    if (strokes) WriteStrokeParameters();
    BaseFilterContentStream::Record(op);
}

void OptimizeContentStream::WriteColor(Paint paint) {
    const Color& color = m_state->requested.ColorOf(paint);
    if (!CatchUp(m_state->emitted.ColorOf(paint), color)) return;
    const std::vector<double>& values = color.components;
    // The kind fixes how many components the setters stored (one for Gray, three for RGB, four for
    // CMYK), which is what makes the indexing below valid.
    switch (color.kind) {
        case ColorKind::Initial: return;
        case ColorKind::Gray: return Inner().SetGray(values[0], paint);
        case ColorKind::RGB: return Inner().SetRGBColor(values[0], values[1], values[2], paint);
        case ColorKind::CMYK: return Inner().SetCMYKColor(values[0], values[1], values[2], values[3], paint);
        case ColorKind::InSpace: return Inner().SetColor(values, paint);
        case ColorKind::Named: return Inner().SetColorN(color.pattern, values, paint);
    }
}

void OptimizeContentStream::WriteStrokeParameters() {
    const Settings& requested = m_state->requested;
    Settings& emitted = m_state->emitted;
    // Each parameter is compared by itself and only at this point: a width that goes from 1 to 2
    // and back to 1 before the stroke writes nothing.
    if (CatchUp(emitted.width, requested.width)) Inner().SetLineWidth(requested.width);
    if (CatchUp(emitted.cap, requested.cap)) Inner().SetLineCap(requested.cap);
    if (CatchUp(emitted.join, requested.join)) Inner().SetLineJoin(requested.join);
    if (CatchUp(emitted.miterLimit, requested.miterLimit)) Inner().SetMiterLimit(requested.miterLimit);
}

}  // namespace PDF::Content
