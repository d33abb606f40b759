/*
 * Gives each pure virtual operation of IGraphics an empty body, so that a derived sink overrides
 * only what it needs. The operations with default bodies are not overridden here, so
 * DrawTextObject and DrawQuads also still reach a derived sink as their primitive calls.
 * Alternative forms of one operation are not merged: a sink must override each form it cares
 * about.
 */
#pragma once

#include "content/Graphics.h"

namespace PDF::Content {

/// A sink that ignores everything: the base of sinks that care for a few operators. The compound
/// operators (s, b, re and the two quotes) still arrive as their parts.
class NullGraphics : public IGraphics {
public:
    // No state is stacked here. A sink that tracks state has to override both this and
    // RestoreState.
    void SaveState() override {}
    void RestoreState() override {}
    void SetColorSpace(std::string_view, Paint) override {}
    void SetDash(const DashPattern&) override {}
    void SetGray(double, Paint) override {}
    void SetExtGState(std::string_view) override {}
    void SetFlatness(double) override {}
    void SetLineJoin(int32_t) override {}
    void SetLineCap(int32_t) override {}
    void SetCMYKColor(double, double, double, double, Paint) override {}
    void SetRGBColor(double, double, double, Paint) override {}
    void SetMiterLimit(double) override {}
    void SetRenderingIntent(std::string_view) override {}
    void SetColor(Components, Paint) override {}
    void SetColorN(std::string_view, Components, Paint) override {}
    void SetLineWidth(double) override {}
    void Clip(FillRule) override {}
    void Fill(FillRule) override {}
    void Stroke() override {}
    // B arrives here and not as Fill plus Stroke, so a sink that watches for painting needs all
    // three.
    void FillStroke(FillRule) override {}
    void EndPath() override {}
    void ClosePath() override {}
    void PaintShading(std::string_view) override {}
    // The short curve forms are not converted to CurveTo. A sink that follows the current point
    // must handle both.
    void CurveToV(double, double, double, double, CurveForm) override {}
    void CurveTo(double, double, double, double, double, double) override {}
    void LineTo(double, double) override {}
    void MoveTo(double, double) override {}
    void ConcatMatrix(const Matrix&) override {}
    void PaintXObject(std::string_view) override {}
    void InlineImage(const InlineImageData&) override {}
    void BeginText() override {}
    void EndText() override {}
    void SetFont(std::string_view, double) override {}
    void SetGlyphWidthAndBox(double, double, double, double, double, double) override {}
    void SetGlyphWidth(double, double) override {}
    void SetCharSpacing(double) override {}
    void SetLeading(double) override {}
    void SetTextMatrix(const Matrix&) override {}
    void SetTextRenderMode(int32_t) override {}
    void SetTextRise(double) override {}
    void SetWordSpacing(double) override {}
    void SetHorizontalScaling(double) override {}
    // TD arrives as this one call with TextMove::SetLeading; SetLeading itself is not called.
    void MoveText(double, double, TextMove) override {}
    void NextLine() override {}
    // The strings of a TJ are not passed on to ShowText, so a sink that gathers text overrides
    // both.
    void ShowTextArray(std::span<const TextArrayItem>) override {}
    void ShowText(std::string_view) override {}
    void BeginCompatibility() override {}
    void EndCompatibility() override {}
    void BeginMarkedContentProps(std::string_view, const Properties&) override {}
    void BeginMarkedContent(std::string_view) override {}
    void MarkedContentPointProps(std::string_view, const Properties&) override {}
    void MarkedContentPoint(std::string_view) override {}
    void EndMarkedContent() override {}

protected:
    // Protected and not virtual: a sink cannot be deleted through a pointer to this base.
    ~NullGraphics() = default;
};

}  // namespace PDF::Content
