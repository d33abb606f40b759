/*
 * The base for content streams that want operators rather than separate drawing calls. All drawing
 * calls are implemented here and end in the one pure virtual Record, so a derived class has a
 * single place to store, filter or forward what is drawn.
 */
#pragma once

#include "content/ContentStream.h"

namespace PDF::Content {

/// Turns each drawing call into the operator that it stands for.
class OperatorRecorder : public IContentStream {
public:
    // The depth of saved states is not tracked, so balancing the calls with RestoreState is up to
    // the caller.
    void SaveState() override;
    void RestoreState() override;
    void SetColorSpace(std::string_view name, Paint paint) override;
    void SetDash(const DashPattern& dash) override;
    void SetGray(double gray, Paint paint) override;
    void SetExtGState(std::string_view name) override;
    void SetFlatness(double flatness) override;
    // Join, cap and text render mode are passed on as given, without a range check.
    void SetLineJoin(int32_t join) override;
    void SetLineCap(int32_t cap) override;
    void SetCMYKColor(double c, double m, double y, double k, Paint paint) override;
    void SetRGBColor(double r, double g, double b, Paint paint) override;
    void SetMiterLimit(double limit) override;
    void SetRenderingIntent(std::string_view name) override;
    // `components` is a view, and so are the strings of the other calls; the recorded operands
    // refer to the caller's memory.
    void SetColor(Components components, Paint paint) override;
    void SetColorN(std::string_view pattern, Components components, Paint paint) override;
    void SetLineWidth(double width) override;
    // In PDF the clip takes effect only after the next path-painting operator, so a Fill, Stroke
    // or EndPath has to follow.
    void Clip(FillRule rule) override;
    void Fill(FillRule rule) override;
    void Stroke() override;
    void CloseStroke() override;
    void FillStroke(FillRule rule) override;
    void CloseFillStroke(FillRule rule) override;
    // Ends the path without painting it, which is how a path serves for clipping alone.
    void EndPath() override;
    void ClosePath() override;
    void PaintShading(std::string_view name) override;
    void CurveToV(double x1, double y1, double x2, double y2, CurveForm form) override;
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void LineTo(double x, double y) override;
    void MoveTo(double x, double y) override;
    void Rectangle(double x, double y, double width, double height) override;
    // Multiplies the current matrix rather than replacing it, whereas SetTextMatrix replaces the
    // text matrix.
    void ConcatMatrix(const Matrix& matrix) override;
    void PaintXObject(std::string_view name) override;
    void InlineImage(const InlineImageData& image) override;
    void BeginText() override;
    void EndText() override;
    // The name is a key in the font resources, not the name of a typeface.
    void SetFont(std::string_view name, double size) override;
    void SetGlyphWidthAndBox(double wx, double wy, double llx, double lly, double urx, double ury) override;
    void SetGlyphWidth(double wx, double wy) override;
    void SetCharSpacing(double spacing) override;
    void SetLeading(double leading) override;
    void SetTextMatrix(const Matrix& matrix) override;
    void SetTextRenderMode(int32_t mode) override;
    void SetTextRise(double rise) override;
    void SetWordSpacing(double spacing) override;
    // A percentage: 100 is the normal width and 50 is half of it.
    void SetHorizontalScaling(double percent) override;
    void MoveText(double tx, double ty, TextMove move) override;
    // Moves by the current leading, so it depends on an earlier SetLeading or a MoveText that sets
    // it.
    void NextLine() override;
    void ShowTextArray(std::span<const TextArrayItem> items) override;
    void ShowText(std::string_view bytes) override;
    void NextLineShowTextSpaced(std::string_view bytes, double wordSpacing, double charSpacing) override;
    void NextLineShowText(std::string_view bytes) override;
    void BeginCompatibility() override;
    void EndCompatibility() override;
    void BeginMarkedContentProps(std::string_view tag, const Properties& properties) override;
    void BeginMarkedContent(std::string_view tag) override;
    void MarkedContentPointProps(std::string_view tag, const Properties& properties) override;
    void MarkedContentPoint(std::string_view tag) override;
    void EndMarkedContent() override;

protected:
    /// Receives every call. The operator and its operands live during the call only.
    virtual void Record(const IOperator& op) = 0;

private:
    // The body is in the .cpp file, so only code there can use it. `choice` true records Chosen,
    // false records Other.
    template <class Chosen, class Other>
    void RecordEither(bool choice, const typename Chosen::OperandsType& operands);
};

}  // namespace PDF::Content
