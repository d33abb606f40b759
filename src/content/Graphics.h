#pragma once

#include "base/Geometry.h"
#include "content/Operands.h"

namespace PDF::Content {

struct Quad;
struct TextObject;

/// The drawing interface of the engine: one operation for each operator of the content language.
///
/// Names come without their slash and strings as the font's codes (UTF-16 units for a font that the
/// engine created from a Windows font). Every view is valid during the call only. A sink that needs
/// only some of the operations derives from NullGraphics.
class IGraphics {
public:
    virtual void SaveState() = 0;                                                        ///< q
    virtual void RestoreState() = 0;                                                     ///< Q
    virtual void SetColorSpace(std::string_view name, Paint paint) = 0;                  ///< CS cs
    virtual void SetDash(const DashPattern& dash) = 0;                                   ///< d
    virtual void SetGray(double gray, Paint paint) = 0;                                  ///< G g
    virtual void SetExtGState(std::string_view name) = 0;                                ///< gs
    virtual void SetFlatness(double flatness) = 0;                                       ///< i
    virtual void SetLineJoin(int32_t join) = 0;                                          ///< j
    virtual void SetLineCap(int32_t cap) = 0;                                            ///< J
    virtual void SetCMYKColor(double c, double m, double y, double k, Paint paint) = 0;  ///< K k
    virtual void SetRGBColor(double r, double g, double b, Paint paint) = 0;             ///< RG rg
    virtual void SetMiterLimit(double limit) = 0;                                        ///< M
    virtual void SetRenderingIntent(std::string_view name) = 0;                          ///< ri
    virtual void SetColor(Components components, Paint paint) = 0;                       ///< SC sc
    /// SCN scn; `pattern` is empty when the colour is no pattern.
    virtual void SetColorN(std::string_view pattern, Components components, Paint paint) = 0;
    virtual void SetLineWidth(double width) = 0;  ///< w

    virtual void Clip(FillRule rule) = 0;                                                   ///< W W*
    virtual void Fill(FillRule rule) = 0;                                                   ///< f F f*
    virtual void Stroke() = 0;                                                              ///< S
    virtual void CloseStroke();                                                             ///< s; by default h S
    virtual void FillStroke(FillRule rule) = 0;                                             ///< B B*
    virtual void CloseFillStroke(FillRule rule);                                            ///< b b*; by default h B
    virtual void EndPath() = 0;                                                             ///< n
    virtual void ClosePath() = 0;                                                           ///< h
    virtual void PaintShading(std::string_view name) = 0;                                   ///< sh
    virtual void CurveToV(double x1, double y1, double x2, double y2, CurveForm form) = 0;  ///< v y
    /// c
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void LineTo(double x, double y) = 0;  ///< l
    virtual void MoveTo(double x, double y) = 0;  ///< m
    /// re; by default m l l l h
    virtual void Rectangle(double x, double y, double width, double height);
    virtual void ConcatMatrix(const Matrix& matrix) = 0;         ///< cm
    virtual void PaintXObject(std::string_view name) = 0;        ///< Do
    virtual void InlineImage(const InlineImageData& image) = 0;  ///< BI ID EI

    virtual void BeginText() = 0;                                  ///< BT
    virtual void EndText() = 0;                                    ///< ET
    virtual void SetFont(std::string_view name, double size) = 0;  ///< Tf
    /// d1
    virtual void SetGlyphWidthAndBox(double wx, double wy, double llx, double lly, double urx, double ury) = 0;
    virtual void SetGlyphWidth(double wx, double wy) = 0;                  ///< d0
    virtual void SetCharSpacing(double spacing) = 0;                       ///< Tc
    virtual void SetLeading(double leading) = 0;                           ///< TL
    virtual void SetTextMatrix(const Matrix& matrix) = 0;                  ///< Tm
    virtual void SetTextRenderMode(int32_t mode) = 0;                      ///< Tr
    virtual void SetTextRise(double rise) = 0;                             ///< Ts
    virtual void SetWordSpacing(double spacing) = 0;                       ///< Tw
    virtual void SetHorizontalScaling(double percent) = 0;                 ///< Tz
    virtual void MoveText(double tx, double ty, TextMove move) = 0;        ///< Td TD
    virtual void NextLine() = 0;                                           ///< T*
    virtual void ShowTextArray(std::span<const TextArrayItem> items) = 0;  ///< TJ
    virtual void ShowText(std::string_view bytes) = 0;                     ///< Tj
    /// The double quote; by default Tw Tc and the apostrophe.
    virtual void NextLineShowTextSpaced(std::string_view bytes, double wordSpacing, double charSpacing);
    /// The apostrophe; by default T* Tj.
    virtual void NextLineShowText(std::string_view bytes);

    virtual void BeginCompatibility() = 0;  ///< BX
    virtual void EndCompatibility() = 0;    ///< EX
    /// BDC
    virtual void BeginMarkedContentProps(std::string_view tag, const Properties& properties) = 0;
    virtual void BeginMarkedContent(std::string_view tag) = 0;  ///< BMC
    /// DP
    virtual void MarkedContentPointProps(std::string_view tag, const Properties& properties) = 0;
    virtual void MarkedContentPoint(std::string_view tag) = 0;  ///< MP
    virtual void EndMarkedContent() = 0;                        ///< EMC

    /// Adds the quadrilaterals to the path, each turned by `rotation` (may be null) about its pivot.
    virtual void DrawQuads(std::span<const Quad> quads, std::span<const Point> pivots, const Matrix* rotation);
    /// Adds one quadrilateral to the path, as `re` when it is upright.
    virtual void DrawQuad(const Quad& quad);
    /// Draws the text with its background and lines, and offers it to `drawable` (may be null) as a link.
    virtual void DrawTextObject(const TextObject& text, IPDFDrawable* drawable);

protected:
    ~IGraphics() = default;
};

}  // namespace PDF::Content
