#pragma once

#include <d2d1.h>
#include <wincodec.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "content/Graphics.h"
#include "content/colour/ColorSpace.h"
#include "platform/Com.h"
#include "render/RenderContext.h"

namespace Gdiplus {
class GraphicsPath;
}

namespace PDF {
class CPDFDictionary;
class CPDFFont;
class CPDFImage;
class CPDFObject;
class CPDFStream;
}  // namespace PDF

namespace PDF::Content {

/// One side of the paint: its colour space and colour, its alpha constant, and the pattern it paints with.
struct D2DPaintState {
    DOM::Tools::ColorSpacePtr space = DOM::Tools::CreateDeviceColorSpace(DOM::Tools::ColorFamily::DeviceGray);
    D2D1_COLOR_F color{0, 0, 0, 1};
    /// ca for the fill, CA for the stroke.
    float alpha = 1;
    /// The opacity of the transparency group that the content is drawn in.
    float opacity = 1;
    Matrix patternMatrix;
    /// A pattern dictionary or stream of the document; not owned.
    CPDFObject* pattern = nullptr;
    /// The components of an uncoloured pattern.
    std::vector<double> components;

    /// Converts the components through the space with `intent` and makes them the colour.
    void SetComponents(std::span<const double> values, DOM::Tools::RenderingIntent intent);
    bool IsPattern() const { return space && space->GetFamily() == DOM::Tools::ColorFamily::Pattern; }
};

/// How a clip was pushed on the render target, and so how it is popped.
enum class ClipPush : uint8_t { Layer, Box };

/// The drawing state of the Direct2D renderer. q copies it whole.
struct D2DGraphicsState {
    /// The transform from user space to the render target's coordinates.
    Matrix ctm;
    double lineWidth = 1;
    D2D1_STROKE_STYLE_PROPERTIES stroke{D2D1_CAP_STYLE_FLAT,
                                        D2D1_CAP_STYLE_FLAT,
                                        D2D1_CAP_STYLE_FLAT,
                                        D2D1_LINE_JOIN_MITER_OR_BEVEL,
                                        10.0f,
                                        D2D1_DASH_STYLE_SOLID,
                                        0.0f};
    std::vector<float> dashes;
    DOM::Tools::RenderingIntent intent = DOM::Tools::RenderingIntent::RelativeColorimetric;
    std::string blendMode = "Normal";
    D2DPaintState fill;
    D2DPaintState strokePaint;
    /// Clips pushed on the render target while this state was current, in order; the Q that ends it pops them.
    std::vector<ClipPush> clips;
    /// The innermost clip, and the target's transform where it was set: a shading painted without a box of its own
    /// fills it rather than the whole target.
    Win::ComPtr<ID2D1Geometry> clipArea;
    Matrix clipTransform;
    /// The soft mask: its values in the alpha of premultiplied pixels, the rectangle of its group's box, and the
    /// transforms from the bitmap and from the group to the render target where the mask was set.
    Win::ComPtr<IWICBitmap> softMask;
    Win::ComPtr<ID2D1Geometry> softMaskBounds;
    Matrix softMaskBitmapTransform;
    Matrix softMaskGroupTransform;

    // Text
    double charSpacing = 0;
    double wordSpacing = 0;
    double horizontalScaling = 1;
    double leading = 0;
    double fontSize = 0;
    double rise = 0;
    bool fillText = true;
    bool strokeText = false;
    bool clipText = false;
    CPDFFont* font = nullptr;
    bool knockout = true;
};

/// One step of a path as it was given to the geometry sink, kept so that the path can be built again with another
/// fill mode for a clip.
struct PathSegment {
    enum Kind { Begin, Line, Bezier, EndOpen, EndClosed } kind;
    D2D1_POINT_2F points[3]{};
};

/// The Direct2D renderer: draws the operators of one content stream onto a render target. Forms, pattern cells and
/// glyph procedures are drawn by renderers nested in it, which share its context. It never begins or ends drawing
/// on the target: that is the caller's business.
class D2DGraphics final : public IGraphics {
public:
    /// `resources`, `initial` and `context` may be null; without a target nothing is drawn.
    D2DGraphics(ID2D1RenderTarget* target, CPDFDictionary* resources, RenderOption options,
                const D2DGraphicsState* initial, RenderContext* context);
    ~D2DGraphics();
    D2DGraphics(const D2DGraphics&) = delete;
    D2DGraphics& operator=(const D2DGraphics&) = delete;

    const D2DGraphicsState& GetState() const { return *m_state; }

    void SaveState() override;
    void RestoreState() override;
    void SetColorSpace(std::string_view name, Paint paint) override;
    void SetDash(const DashPattern& dash) override;
    void SetGray(double gray, Paint paint) override;
    void SetExtGState(std::string_view name) override;
    void SetFlatness(double) override {}
    void SetLineJoin(int32_t join) override;
    void SetLineCap(int32_t cap) override;
    void SetCMYKColor(double c, double m, double y, double k, Paint paint) override;
    void SetRGBColor(double r, double g, double b, Paint paint) override;
    void SetMiterLimit(double limit) override;
    void SetRenderingIntent(std::string_view name) override;
    void SetColor(Components components, Paint paint) override;
    void SetColorN(std::string_view pattern, Components components, Paint paint) override;
    void SetLineWidth(double width) override;

    void Clip(FillRule rule) override;
    void Fill(FillRule rule) override;
    void Stroke() override;
    void FillStroke(FillRule rule) override;
    void EndPath() override;
    void ClosePath() override;
    void PaintShading(std::string_view name) override;
    void CurveToV(double x1, double y1, double x2, double y2, CurveForm form) override;
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void LineTo(double x, double y) override;
    void MoveTo(double x, double y) override;
    void ConcatMatrix(const Matrix& matrix) override;
    void PaintXObject(std::string_view name) override;
    void InlineImage(const InlineImageData& image) override;

    void BeginText() override;
    void EndText() override;
    void SetFont(std::string_view name, double size) override;
    void SetGlyphWidthAndBox(double, double, double, double, double, double) override {}
    void SetGlyphWidth(double, double) override {}
    void SetCharSpacing(double spacing) override { m_state->charSpacing = spacing; }
    void SetLeading(double leading) override { m_state->leading = leading; }
    void SetTextMatrix(const Matrix& matrix) override;
    void SetTextRenderMode(int32_t mode) override;
    void SetTextRise(double rise) override { m_state->rise = rise; }
    void SetWordSpacing(double spacing) override { m_state->wordSpacing = spacing; }
    void SetHorizontalScaling(double percent) override { m_state->horizontalScaling = percent / 100; }
    void MoveText(double tx, double ty, TextMove move) override;
    void NextLine() override;
    void ShowTextArray(std::span<const TextArrayItem> items) override;
    void ShowText(std::string_view bytes) override;

    void BeginCompatibility() override {}
    void EndCompatibility() override {}
    void BeginMarkedContentProps(std::string_view tag, const Properties& properties) override;
    void BeginMarkedContent(std::string_view tag) override;
    void MarkedContentPointProps(std::string_view, const Properties&) override {}
    void MarkedContentPoint(std::string_view) override {}
    void EndMarkedContent() override;

    /// A layer over the whole target whose geometric mask is `mask` in the target's present coordinates.
    static bool PushClipLayer(ID2D1RenderTarget& target, ID2D1Geometry& mask, ID2D1Brush* opacity = nullptr);
    /// Clips to the bounds that `box`, in the target's present coordinates, has on the target. They are given in the
    /// target's own coordinates, which not every Direct2D transforms a clip from.
    static void PushBoxClip(ID2D1RenderTarget& target, const Rect& box);

private:
    // Paths and painting (D2DPaths.cpp)
    void NewPath();
    void FinishPath(FillRule rule);
    void PaintPath(bool fill, bool stroke, FillRule rule);
    void BeginFigureIfClosed();
    void AddSegment(const PathSegment& segment);
    void ReplaySegments(ID2D1GeometrySink& sink) const;
    /// Device pixels per unit of user space where this Direct2D bends cubic curves, so that they are cut finer;
    /// otherwise 0.
    double GetCurveSplitting() const;
    float GetStrokeWidth() const;
    /// Paints a fill of one colour that covers less than a pixel across, such as a rectangle of no height, as a line
    /// one pixel wide along its outline, as the pixels it touches; false, with nothing drawn, for any other fill.
    bool DrawThinFill(ID2D1Brush& brush);
    ID2D1StrokeStyle* GetStrokeStyle();
    /// Strokes `geometry` with the stroke paint. Where this Direct2D draws no stroke styles, the outline of the
    /// stroke of `figures` (the same figures in the target's present coordinates, made only then) is filled instead.
    void StrokeGeometry(ID2D1Geometry& geometry,
                        const std::function<std::unique_ptr<Gdiplus::GraphicsPath>()>& figures);
    /// The figures of the current path as a GDI+ path.
    std::unique_ptr<Gdiplus::GraphicsPath> GetFigures() const;

    // Colours, brushes, patterns and shadings (D2DColors.cpp)
    void SetDeviceColor(DOM::Tools::ColorFamily family, Components components, Paint paint);
    D2DPaintState& PaintOf(Paint paint) { return paint == Paint::Fill ? m_state->fill : m_state->strokePaint; }
    Win::ComPtr<ID2D1Brush>& BrushOf(Paint paint) { return paint == Paint::Fill ? m_fillBrush : m_strokeBrush; }
    ID2D1Brush* GetBrush(Paint paint);
    Win::ComPtr<ID2D1Brush> CreatePaintBrush(const D2DPaintState& paint);
    Win::ComPtr<ID2D1Brush> CreateTilingBrush(CPDFStream& pattern, const D2DPaintState& paint);
    Win::ComPtr<ID2D1Brush> CreateShadingBrush(CPDFObject* shading);
    Win::ComPtr<ID2D1GradientStopCollection> CreateGradientStops(const CPDFDictionary& shading, size_t count);
    void PrepareBrush(ID2D1Brush& brush, const D2DPaintState& paint) const;
    void ReleaseBrushes();
    /// The shading's box, or else the visible part of the target.
    void FillShadingArea(const CPDFDictionary& shading, ID2D1Brush& brush);

    // Forms and soft masks (D2DForms.cpp, D2DSoftMask.cpp)
    void DrawForm(CPDFStream& form);
    void SetSoftMask(CPDFObject* entry);
    /// Pushes the state's soft mask as a layer; false when there is none or it cannot be pushed. Where layers do not
    /// apply, what is painted until PopSoftMask goes to a bitmap of the target's size instead, which PopSoftMask then
    /// fills the mask's area with through the mask.
    bool PushSoftMask();
    void PopSoftMask();
    bool BeginMaskedPaint();
    /// Fills `area`, in the space that `areaToTarget` takes to the target's coordinates, with what was painted
    /// since BeginMaskedPaint, through the alpha of `mask`, which `maskToTarget` places.
    void EndMaskedPaint(ID2D1Geometry& area, const Matrix& areaToTarget, ID2D1Bitmap& mask, const Matrix& maskToTarget,
                        D2D1_BITMAP_INTERPOLATION_MODE interpolation);
    /// Whether paint is masked by painting it aside and filling through the mask, as layers do not apply here.
    bool MasksWithoutLayers() const;
    /// Pushes a clip layer and makes it the state's clip area; `box` is the same area where it is an upright
    /// rectangle in the target's coordinates.
    void PushClip(ID2D1Geometry& area, const std::optional<Rect>& box = std::nullopt);
    /// Pops the clips that the current state pushed.
    void PopClips();
    /// The current path where it is one rectangle whose sides are upright on the target.
    std::optional<Rect> GetUprightRectangle() const;

    // Images (D2DImages.cpp)
    /// At the image's own resolution, or at the device's where the image's document allows it.
    void DrawImage(CPDFImage& image, bool inlineImage = false);
    /// Fills the destination with the brush where the stencil's tile is set.
    void PaintThroughStencil(ID2D1Bitmap& stencil, const D2D1_RECT_F& destination, ID2D1Brush& brush,
                             D2D1_BITMAP_INTERPOLATION_MODE interpolation);
    DOM::Tools::Argb* GetPixelBuffer(size_t pixels);

    // Text (D2DText.cpp)
    void DrawGlyph(CPDFFont& font, uint32_t code, const Matrix& glyphToUser, bool slanted);
    void DrawGlyphRun(CPDFFont& font, uint32_t code, const Matrix& glyphToUser);
    void DrawType3Glyph(CPDFFont& font, uint32_t code, const Matrix& glyphToUser);

    CPDFDictionary* GetCategory(std::string_view key) const;
    void SetTransform(const Matrix& matrix) const;
    /// The target's resolution in pixels per 96 units.
    Point GetScale() const;
    /// The pixels of the target that `width` by `height` units of a space cover, where `toTarget` takes that space
    /// to the target's coordinates; each side at most the largest bitmap, and 0 where nothing is covered.
    D2D1_SIZE_U GetPixelSize(const Matrix& toTarget, double width, double height) const;
    /// The part of a mask group's box, in the group's space, that `toTarget` takes onto the render target.
    Rect GetMaskArea(const Rect& box, const Matrix& toTarget) const;

    Win::ComPtr<ID2D1RenderTarget> m_drawingTarget;
    Win::ComPtr<ID2D1RenderTarget> m_target;
    Win::ComPtr<ID2D1Factory> m_factory;
    Win::ComPtr<ID2D1PathGeometry> m_path;
    Win::ComPtr<ID2D1GeometrySink> m_sink;
    std::vector<PathSegment> m_segments;
    Win::ComPtr<ID2D1Brush> m_fillBrush;
    Win::ComPtr<ID2D1Brush> m_strokeBrush;
    Win::ComPtr<ID2D1StrokeStyle> m_strokeStyle;
    RenderOption m_options;
    uint32_t m_maxBitmapSize = 0;
    D2D1_BITMAP_INTERPOLATION_MODE m_interpolation = D2D1_BITMAP_INTERPOLATION_MODE_LINEAR;
    std::vector<DOM::Tools::Argb> m_pixels;
    /// Where layers do not apply: the target that paint under a soft mask goes to, and the one it stands in for.
    Win::ComPtr<ID2D1BitmapRenderTarget> m_maskedPaint;
    Win::ComPtr<ID2D1RenderTarget> m_unmaskedTarget;
    /// The soft mask last pushed, as a bitmap of the render target.
    Win::ComPtr<IWICBitmap> m_maskSource;
    Win::ComPtr<ID2D1Bitmap> m_maskBitmap;
    CPDFDictionary* m_resources = nullptr;
    NamedResources m_named;
    DOM::Tools::DefaultColorSpaces m_defaultSpaces;
    std::unique_ptr<D2DGraphicsState> m_state;
    std::deque<std::unique_ptr<D2DGraphicsState>> m_savedStates;
    Matrix m_baseTransform;
    uint32_t m_hiddenDepth = 0;
    Matrix m_textMatrix;
    Matrix m_lineMatrix;
    std::vector<Win::ComPtr<ID2D1Geometry>> m_textClip;
    Point m_currentPoint;
    /// The last point given to the path's sink.
    D2D1_POINT_2F m_sinkPoint{};
    /// Where the figure that h closed began: a segment after h starts a new figure there.
    Point m_figureStart;
    bool m_hasCurrentPoint = false;
    bool m_figureOpen = false;
    bool m_clipPending = false;
    FillRule m_pathRule = FillRule::EvenOdd;
    FillRule m_clipRule = FillRule::NonZero;
    std::unique_ptr<RenderContext> m_ownContext;
    RenderContext* m_context;
};

/// Converts between the matrices of PDF and those of Direct2D, which use the same row-vector convention.
D2D1_MATRIX_3X2_F ToD2D(const Matrix& matrix);
Matrix FromD2D(const D2D1_MATRIX_3X2_F& matrix);

}  // namespace PDF::Content
