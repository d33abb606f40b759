/*
 * Supplies the default bodies of IGraphics, which break compound operations into the primitive
 * ones that a sink implements. DrawTextObject is the largest: between a saved and a restored state
 * it emits the owner's pending paths, sets the clip, fills the background, then shows the runs and
 * draws their lines. Quads go through DrawQuads and DrawQuad, which only add to the path, so the
 * caller must paint or clip afterwards.
 */
#include "content/Graphics.h"

#include <cmath>

#include "content/TextObject.h"

namespace PDF::Content {
namespace {

constexpr double kUprightTolerance = 0.001F;

Quad TurnedAbout(const Quad& quad, Point pivot, const Matrix& rotation) {
    // Only the offset from the pivot goes through the rotation; the pivot is then added back.
    const auto turn = [&](Point point) { return pivot + rotation.ApplyToVector(point - pivot); };
    return {turn(quad.p0), turn(quad.p1), turn(quad.p2), turn(quad.p3)};
}

void FillQuads(IGraphics& graphics, const TextObject& text, std::span<const Quad> quads, const Matrix* rotation) {
    graphics.DrawQuads(quads, text.pivots, rotation);
    graphics.Fill(FillRule::NonZero);
}

void DrawBackground(IGraphics& graphics, const TextObject& text, const Matrix& rotation) {
    if (Has(text.flags, TextObjectFlag::FillBackground)) {
        SetColorRef(graphics, text.backgroundColor, Paint::Fill);
        // The null rotation draws these quads as they are stored, whereas the text boxes below are
        // turned about their pivots.
        FillQuads(graphics, text, text.backgroundQuads, nullptr);
    }
    if (Has(text.flags, TextObjectFlag::FillTextBoxes)) {
        SetColorRef(graphics, text.backgroundColor, Paint::Fill);
        FillQuads(graphics, text, text.textBoxes, &rotation);
    }
}

void DrawRuns(IGraphics& graphics, const TextObject& text, const Matrix& rotation) {
    // This colour also fills the strike-out and underline quads further down.
    SetColorRef(graphics, text.textColor, Paint::Fill);
    graphics.BeginText();
    graphics.SetTextMatrix(text.GetDrawingMatrix());
    graphics.SetFont(text.fontName, text.fontSize);
    // Bold is imitated by stroking the glyph outlines as well as filling them. The pen, line width
    // and render mode stay set after EndText, until DrawTextObject restores the state.
    if (Has(text.style, SyntheticStyle::Bold)) {
        text.SetBoldPen(graphics);
        graphics.SetLineWidth(text.GetBoldLineWidth());
        graphics.SetTextRenderMode(kFillAndStrokeText);
    }
    text.ShowRuns(graphics);
    graphics.EndText();
    // The lines are paths, which may not be built inside a text object, so they come after
    // EndText.
    if (Has(text.flags, TextObjectFlag::StrikeOut)) FillQuads(graphics, text, text.strikeOutQuads, &rotation);
    if (Has(text.flags, TextObjectFlag::Underline)) FillQuads(graphics, text, text.underlineQuads, &rotation);
}

}  // namespace

void IGraphics::CloseStroke() {
    ClosePath();
    Stroke();
}

void IGraphics::CloseFillStroke(FillRule rule) {
    ClosePath();
    FillStroke(rule);
}

void IGraphics::Rectangle(double x, double y, double width, double height) {
    MoveTo(x, y);
    LineTo(x + width, y);
    LineTo(x + width, y + height);
    LineTo(x, y + height);
    ClosePath();
}

void IGraphics::NextLineShowTextSpaced(std::string_view bytes, double wordSpacing, double charSpacing) {
    SetWordSpacing(wordSpacing);
    SetCharSpacing(charSpacing);
    NextLineShowText(bytes);
}

void IGraphics::NextLineShowText(std::string_view bytes) {
    NextLine();
    ShowText(bytes);
}

void IGraphics::DrawQuads(std::span<const Quad> quads, std::span<const Point> pivots, const Matrix* rotation) {
    // A matrix with a = 1 and b = 0 turns nothing, so the quads pass through unchanged. So do
    // quads beyond the last pivot.
    const bool turned = rotation && !(rotation->a == 1 && rotation->b == 0);
    for (size_t i = 0; i < quads.size(); ++i)
        DrawQuad(turned && i < pivots.size() ? TurnedAbout(quads[i], pivots[i], *rotation) : quads[i]);
}

void IGraphics::DrawQuad(const Quad& quad) {
    // Upright means that p0 to p3 is level and p0 to p1 is plumb; p2 is not looked at. Corners
    // (10,20), (10,32), (60,32), (60,20) give Rectangle(10, 20, 50, 12).
    if (std::abs(quad.p0.y - quad.p3.y) < kUprightTolerance && std::abs(quad.p0.x - quad.p1.x) < kUprightTolerance) {
        Rectangle(quad.p0.x, quad.p0.y, quad.p3.x - quad.p0.x, quad.p1.y - quad.p0.y);
        return;
    }
    MoveTo(quad.p0.x, quad.p0.y);
    for (const Point corner : {quad.p1, quad.p2, quad.p3, quad.p0})
        LineTo(corner.x, corner.y);
}

void IGraphics::DrawTextObject(const TextObject& text, IPDFDrawable* drawable) {
    SaveState();
    if (text.owner) text.owner->EmitPendingPaths(*this);
    if (Has(text.flags, TextObjectFlag::Clip)) {
        DrawQuads(text.clipQuads, text.pivots, nullptr);
        // Clip only marks the path; EndPath then applies the clip and discards the path unpainted,
        // so the quads do not leak into the next fill.
        Clip(FillRule::NonZero);
        EndPath();
    }
    const Matrix rotation = text.GetRotation();
    DrawBackground(*this, text, rotation);
    if (!text.runs.empty()) DrawRuns(*this, text, rotation);
    RestoreState();
    if (drawable) text.ReportLink(*drawable);
}

}  // namespace PDF::Content
