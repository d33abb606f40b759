#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/Graphics.h"
#include "fonts/Font.h"
#include "render/DeviceTransform.h"
#include "render/GraphicsState.h"
#include "render/RenderContext.h"
#include "render/RenderStream.h"
#include "render/Shadings.h"
#include "render/bitmap/BlendModes.h"

namespace PDF {
class CPDFDictionary;
class CPDFImage;
class CPDFStream;
}  // namespace PDF

namespace PDF::Content {

/// The text matrices and the glyph outlines of the text object being drawn.
/// What one string collects for GDI: characters in the Windows font of the PDF font, or glyph outlines that become
/// one one-bit stencil. Positions are in device pixels.
struct GdiTextRun {
    std::wstring text;
    /// From each character's origin to the next one's.
    std::vector<INT> advances;
    POINT start{};
    POINT last{};
    LOGFONTW font{};
    COLORREF textColor = 0;
    Gdiplus::GraphicsPath stencil{Gdiplus::FillModeWinding};
    DOM::Tools::Argb stencilColor = 0;

    void Clear() {
        text.clear();
        advances.clear();
        stencil.Reset();
        stencil.SetFillMode(Gdiplus::FillModeWinding);
    }
};

/// Text whose em covers at most this many device pixels is small: it is filled from lines, or by its coverage where
/// the pixels of the device are at hand.
constexpr double kSmallEm = 16;
/// Small text is flattened as GDI+ fills curves: into lines that stray from them by at most a quarter of a pixel.
constexpr double kFlatness = 0.25;
/// The most lines that stand for one curve.
constexpr double kLinesPerCurve = 64;

/// What one string collects for the coverage fill of its small glyphs: their edges in device pixels.
struct SmallTextRun {
    struct Edge {
        Point from;
        Point to;
        double weight;
    };
    std::vector<Edge> edges;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    /// The clip in device pixels that the edges are filled in.
    PixelBounds clip;

    void Clear() { edges.clear(); }
    /// Adds the edge and takes its ends into the bounds.
    void Add(Point from, Point to, double weight = 1) {
        if (edges.empty()) {
            left = right = from.x;
            top = bottom = from.y;
        }
        edges.push_back({from, to, weight});
        for (const Point point : {from, to}) {
            left = std::min(left, point.x);
            right = std::max(right, point.x);
            top = std::min(top, point.y);
            bottom = std::max(bottom, point.y);
        }
    }
};

struct EMFTextState {
    Matrix textMatrix;
    Matrix lineMatrix;
    /// The TJ number that moves the next string, in thousandths of text space.
    double pendingAdjustment = 0;
    /// Outlines of the current string that are filled or stroked when it ends, in user space. They are gathered
    /// here and handed to GDI+ as one path: a path that GDI+ lengthens glyph by glyph is reallocated over and
    /// over, and in the 32-bit Wine that left its heap damaged.
    std::vector<Gdiplus::PointF> paintPoints;
    std::vector<BYTE> paintTypes;
    /// Outlines of the text object that clip when it ends.
    Gdiplus::GraphicsPath clipPath{Gdiplus::FillModeWinding};
    bool inTextObject = false;
};

/// Whether the graphics draws onto pixels in memory that its device context does not show; a metafile or a printer
/// keeps what is drawn on it, and has no pixels to show.
bool HidesBitmapPixels(Gdiplus::Graphics& graphics);

/// What the colour matrix of a stencil or of a translucent image does to each pixel: a stencil paints `color` where
/// it covers, at its coverage times the colour's alpha; any other image keeps its colours, at their alpha times
/// `alpha`.
struct ImageTint {
    bool stencil = false;
    DOM::Tools::Argb color = 0;
    uint32_t alpha = kOpaque;

    DOM::Tools::Argb Apply(DOM::Tools::Argb pixel) const;
};

/// The GDI+ renderer: draws the operators of one content stream onto a Graphics. Forms, pattern cells, soft-mask
/// groups and glyph procedures are drawn by renderers nested in it, which share its context.
///
/// Without a Graphics it follows the graphics state only, as the content filters need.
class EMFGraphics : public IGraphics {
public:
    /// `context` may be null for a renderer of its own; `parentState` gives the state to start from.
    EMFGraphics(Gdiplus::Graphics* graphics, CPDFDictionary* resources, RenderOption options,
                const EMFGraphicsState* parentState, RenderContext* context);
    virtual ~EMFGraphics();
    EMFGraphics(const EMFGraphics&) = delete;
    EMFGraphics& operator=(const EMFGraphics&) = delete;

    const EMFGraphicsState& GetState() const { return m_state; }
    EMFGraphicsState& GetState() { return m_state; }
    const EMFTextState& GetTextState() const { return m_text; }

    /// Called with the box of each glyph in text space before it is drawn; the glyph is drawn only on true.
    virtual bool AcceptGlyph(const Rect& box);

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
    void SetGlyphWidthAndBox(double, double, double, double, double, double) override { m_state.colorsLocked = true; }
    void SetGlyphWidth(double, double) override {}
    void SetCharSpacing(double spacing) override { m_state.charSpacing = spacing; }
    void SetLeading(double leading) override { m_state.leading = leading; }
    void SetTextMatrix(const Matrix& matrix) override;
    void SetTextRenderMode(int32_t mode) override { m_state.renderMode = mode; }
    void SetTextRise(double rise) override { m_state.rise = rise; }
    void SetWordSpacing(double spacing) override { m_state.wordSpacing = spacing; }
    void SetHorizontalScaling(double percent) override { m_state.horizontalScaling = percent / 100; }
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

    /// Lets solid fills, and solid strokes thinner than a pixel, wait and be painted together until FlushPaint; the
    /// caller flushes before every operator that draws or changes the clip, other than those fills and strokes.
    void BatchPaint() { m_batchPaint = true; }
    void FlushPaint();

protected:
    /// Where painting goes: the Graphics, or null inside hidden optional content and without a Graphics.
    Gdiplus::Graphics* GetTarget() const { return m_target; }

private:
    class Type3Painter;

    // Paths and painting (EMFGraphics.cpp)
    void FinishPath();
    void PaintPath(bool fill, bool stroke, FillRule rule);

    // Colours (RendererColors.cpp)
    DOM::Tools::ColorSpacePtr GetDeviceSpace(DOM::Tools::ColorFamily family) const;
    void SetDeviceColor(DOM::Tools::ColorFamily family, Components components, Paint paint);

    // Painting with the state (RendererPainting.cpp)
    void FillPathWithState(Gdiplus::GraphicsPath& path, const EMFGraphicsState& state);
    bool AddToFillBatch(Gdiplus::GraphicsPath& path, const EMFGraphicsState& state);
    bool AddToStrokeBatch(Gdiplus::GraphicsPath& path, const EMFGraphicsState& state);
    /// Whether what waits can take more of the kind and look given, under the target's transform now; what waits
    /// is painted first where it cannot. Strokes `onDevice` wait at device pixels with pens thinner than a pixel,
    /// under any transform and of any such width.
    bool JoinsBatch(bool stroke, DOM::Tools::Argb color, const LineStyle& line, bool onDevice);
    /// Fills a figure that covers little of its bounds in pieces of its own, on a target of pixels whose units are its
    /// pixels and whose paths are not smoothed; false, with nothing drawn, where it is filled whole.
    /// `outline` is that of a stroke, whose fill gives the stroke's pixels only where the target outlines strokes.
    bool FillSparse(const Gdiplus::SolidBrush& brush, Gdiplus::GraphicsPath& path, bool outline = false);
    /// Strokes with a pen of one solid colour, wide enough that GDI+ fills its outline, as a sparse fill of that
    /// outline where the stroke's bounds are large (a frame around the page); false where it is better stroked whole.
    bool StrokeSparse(const Gdiplus::Pen& pen, const Gdiplus::GraphicsPath& path);
    /// Paints a fill of one colour that covers less than a pixel across, such as a rectangle of no height, as a line
    /// one pixel wide along its outline, as the pixels it touches; false, with nothing drawn, for any other fill.
    bool FillThinPath(Gdiplus::GraphicsPath& path, const EMFGraphicsState& state);
    void StrokePathWithState(Gdiplus::GraphicsPath& path, const EMFGraphicsState& state);
    /// Strokes with a pen thinner than one unit where GDI+ would draw it one unit wide.
    void DrawThinPath(Gdiplus::GraphicsPath& path, const EMFGraphicsState& state, bool dashPhase, bool thinSolid);
    /// Fills through overprint simulation where the state asks for it. `fill` selects the side.
    void FillWithOverprint(Gdiplus::Brush& brush, Gdiplus::GraphicsPath& path, const EMFGraphicsState& state,
                           bool fill);
    void SimulateOverprint(Gdiplus::Brush& brush, Gdiplus::GraphicsPath& path, const std::array<double, 4>& inks,
                           const std::array<bool, 4>& present);
    /// Paints the path with the brush onto pixels of its own, hands them with the device's pixels under them to
    /// `mix`, and draws what it leaves in them; false, with nothing drawn, where the device cannot be read.
    bool PaintOverBackdrop(Gdiplus::Brush& brush, Gdiplus::GraphicsPath& path,
                           const std::function<bool(Gdiplus::Bitmap& paint, const DOM::Tools::Argb* backdrop)>& mix);
    /// Whether the state's blend mode mixes each channel on its own and the device's pixels can be read, so that a
    /// paint of one colour is blended with them rather than painted over them.
    bool BlendsWithDevice(const EMFGraphicsState& state);
    /// Whether the renderer draws straight onto the pixels that the drawing was handed.
    bool OnSurface() const { return m_target && m_context->surface && m_target == m_context->surfaceGraphics; }
    /// Blends `color` with the backdrop in each pixel of `paint` by the paint's coverage, and gives the pixels
    /// that the paint leaves out the backdrop's; false when the paint cannot be read.
    static bool MixBlended(Gdiplus::Bitmap& paint, const DOM::Tools::Argb* backdrop, DOM::Tools::Argb color,
                           BlendFunction blend);
    /// Reads the pixels of the drawing's surface under `area` into `backdrop`, those outside it transparent.
    void ReadSurface(const Gdiplus::Rect& area, std::vector<DOM::Tools::Argb>& backdrop) const;
    /// Paints the path in the side's colour blended with the device by the state's separable mode; false where
    /// it is left to plain painting.
    bool FillBlended(Gdiplus::GraphicsPath& path, const EMFGraphicsState& state, bool fill);
    /// Puts the inks that a colour paints, weighted by the paint's coverage, over the backdrop's in each pixel of
    /// `paint`; false when the paint cannot be read.
    static bool MixInks(Gdiplus::Bitmap& paint, const DOM::Tools::Argb* backdrop, const std::array<double, 4>& inks,
                        const std::array<bool, 4>& present);
    /// Places a pattern brush for the current user space.
    void PrepareBrush(Gdiplus::Brush& brush) const;
    /// Draws the device pixels that a pattern brush holds inside the path, where the brush has them and the fill
    /// goes to the renderer's own device; false when it is left to the brush.
    bool FillWithDevicePixels(const Gdiplus::Brush& brush, Gdiplus::GraphicsPath& path, const EMFGraphicsState& state,
                              bool fill);
    /// Fills with a pattern brush inside what its shading covers.
    void FillWithPattern(Gdiplus::Brush& brush, Gdiplus::GraphicsPath& path, const EMFGraphicsState& state, bool fill);
    /// Fills `path` with the colours of `shading` worked out at the target's device pixels, where `toDevice` maps
    /// the space that its matrix leads to onto them, and with `fallback`, the shading's brush, where it cannot.
    void FillWithShadingPixels(const PixelShading& shading, const Matrix& toDevice, Gdiplus::GraphicsPath& path,
                               Gdiplus::Brush& fallback);
    /// Whether `path` covers few device pixels inside what is known of the clip, judged from its points alone.
    bool IsSmallFill(const Gdiplus::GraphicsPath& path);
    /// Fills `path` with the tiled `cell` sampled at the target's device pixels, where `toDevice` maps the cell's
    /// pixels onto them, and with `fallback`, the pattern's brush, where it cannot.
    void FillWithTilePixels(const TileCell& cell, const Matrix& toDevice, Gdiplus::GraphicsPath& path,
                            Gdiplus::Brush& fallback);
    /// Fills `path` band by band with the pixels that `draw` works out for a band of device pixels, and with
    /// `fallback` where it gives none.
    void FillWithDeviceBands(Gdiplus::GraphicsPath& path, Gdiplus::Brush& fallback,
                             const std::function<std::unique_ptr<Gdiplus::Bitmap>(const Gdiplus::Rect&)>& draw);

    // ExtGState, forms and soft masks (RendererExtGState.cpp)
    void DrawForm(CPDFStream& form);
    /// Paints through the soft mask of the state, when it has one: `paint` draws onto GetTarget(), which is then
    /// a bitmap that the mask is applied to.
    void PaintWithSoftMask(const std::function<void()>& paint);

    // Patterns and shadings (RendererPatterns.cpp)
    /// `base` is the underlying space of an uncoloured pattern, in which `components` are given.
    Gdiplus::Brush* GetPatternBrush(std::string_view name, uint32_t alpha, Components components,
                                    const DOM::Tools::ColorSpacePtr& base);
    /// `visible` is the device rectangle that the brush has to paint; where the device shows only a few cells, the
    /// brush holds just that rectangle, and `covered` becomes it.
    PlacedBrush CreateTilingBrush(CPDFStream& pattern, uint32_t alpha, Components components,
                                  const DOM::Tools::ColorSpacePtr& base, const std::optional<Gdiplus::Rect>& visible,
                                  std::optional<Gdiplus::Rect>& covered);
    /// The part of a device rectangle that a pattern's cells paint, and where it lies in the rectangle.
    struct VisibleCells {
        std::unique_ptr<Gdiplus::Bitmap> pixels;
        Gdiplus::Point offset;
    };
    /// Draws the cells of a tiling pattern that reach into `visible` as the device shows them, and keeps the part of
    /// the rectangle that they paint; no pixels when there are too many of them or the rectangle is too large.
    VisibleCells DrawVisibleCells(CPDFStream& pattern, const EMFGraphicsState& state, const Gdiplus::Rect& visible);
    void PurgePatternBrushes();

    // Images (RendererImages.cpp)
    void DrawImage(CPDFImage& image, bool inlineImage);
    /// How many samples of the image, and of its mask, in each direction one pixel of their bitmaps stands for: more
    /// than one only on the library's own pixels, the surface or a bitmap that a renderer of the drawing made, and
    /// where each of them is shown far smaller than its samples.
    DOM::Tools::DecodeSteps GetImageSteps(const CPDFImage& image) const;
    void DrawImageInUnitSquare(DOM::Tools::Argb color, Gdiplus::Bitmap& bitmap, uint32_t alpha);
    /// Draws an image, upright on the target's device, from a bitmap of the pixels it covers there, with its colours
    /// changed by `tint` where it has one; false when it is left to GDI+ to scale. `steps` are from GetImageSteps.
    bool DrawShownImage(CPDFImage& image, DOM::Tools::DecodeSteps steps,
                        const std::optional<ImageTint>& tint = std::nullopt);
    /// The same from the pixels of its part within the visible clip, each sampled at its middle: for an image that the
    /// device shows turned, slanted or mirrored, where GDI+ does not smooth edges, and for an upright one that covers
    /// too many pixels to be resampled whole.
    bool DrawImageWithinClip(CPDFImage& image, DOM::Tools::DecodeSteps steps, const Matrix& toDevice,
                             const std::optional<ImageTint>& tint);
    void DrawPatternMask(Gdiplus::Bitmap& bitmap);
    /// Whether the target is a printer, to which PrintStencil paints stencils.
    bool PrintsStencils() const;
    /// Paints the stencil through GDI, as printers take it best, when the target is a printer.
    bool PrintStencil(DOM::Tools::Argb color, Gdiplus::Bitmap& bitmap);

    // Text (RendererText.cpp)
    void DrawString(std::string_view bytes);
    void DrawGlyphs(std::string_view bytes);
    /// The font's descent as a share of its height from descent to ascent, read once for each drawing.
    double GetDescent(CPDFFont& font);
    void PaintTextPath();
    /// Draws a glyph with the Windows font that shows the PDF font.
    void DrawDriverGlyph(CPDFFont& font, CharCode code, const Matrix& glyphToUser);
    /// Whether a fill-only glyph may go to GDI text output: the text is opaque, solid and upright on the device.
    bool AllowsGdiText(const Matrix& glyphToUser) const;
    void AddGdiGlyph(CPDFFont& font, CharCode code, const Matrix& glyphToUser);
    void AddStencilGlyph(const Gdiplus::GraphicsPath& outline, const Matrix& glyphToUser);
    /// Sends the string's GDI text and stencil to the device.
    void FlushTextRun();
    void AddGlyphOutline(const Gdiplus::GraphicsPath& outline, const Matrix& glyphToText, bool clip, bool paint);

    // Small text filled by coverage (RendererSmallText.cpp)
    /// Whether the string's fill-only glyphs may be filled by coverage into the context's surface.
    bool AllowsSmallText(int mode, bool type3, int synthetic, bool driverStrings) const;
    /// Takes the glyph's edges for the coverage fill; false when the glyph is too large on the device for it or
    /// the clip is not a rectangle, and the glyph must go the way of other outlines.
    bool AddSmallGlyph(CPDFFont& font, CharCode code, const Matrix& glyphToDevice);
    /// The ink of the glyph over its bounds, measured once for each drawing.
    const GlyphInk& GetGlyphInk(CPDFFont& font, CharCode code);
    /// Fills the edges taken so far in the fill colour.
    void PaintSmallText();

    CPDFDictionary* GetCategory(std::string_view key) const;
    using ClipBounds = RenderContext::ClipBounds;
    /// The device bounds of the clip; without `ask`, only when they are known already.
    std::optional<Gdiplus::Rect> GetClipBounds(bool ask);
    /// Device pixels that hold the whole clip, perhaps more than its bounds: asked of GDI+ only when neither they
    /// nor the bounds are known.
    std::optional<Gdiplus::Rect> GetClipReach();
    /// What is known of the current clip on the current target: its bounds, and what holds it. Asked of GDI+ again
    /// only after the clip may have changed: asking costs more than filling a path where the clip is not a rectangle.
    std::optional<ClipBounds> CurrentClipBounds() const;
    std::optional<RenderContext::ClipReach> CurrentClipReach() const;
    /// Device space that holds the whole clip, where it is known without asking.
    std::optional<Rect> KnownClipReach() const;
    /// Intersects the clip of the current target with `path`, where that changes it.
    void NarrowClip(const Gdiplus::GraphicsPath& path);
    ClipBoundsSource KnownClip() {
        return [this](bool ask) { return GetClipBounds(ask); };
    }
    /// Whether the current target draws on pixels rather than on a printer or into a metafile.
    bool TargetHasPixels();
    /// Whether the current target is known to draw on pixels without asking its device context: one of the drawing's
    /// own bitmaps or pixels, or a device that this drawing has read already. Asking costs a copy of a bitmap that a
    /// host's graphics draws on, as large as its page.
    bool TargetKnownToHavePixels() const;
    /// Whether GDI+ strokes a wide pen on the current target by filling the outline that `Win::OutlineStroke` makes.
    bool TargetOutlinesStrokes();
    /// Whether the current target's units are its pixels, which a fill cut into pieces of device pixels requires.
    bool TargetMapsUnitsToPixels();
    /// What the current target's device context tells of it: the drawing's device, read once for the drawing, or one
    /// of its own bitmaps, for all of which one is read once.
    bool AskTarget(bool DeviceTraits::*trait);
    /// What the graphics' device context tells of it, read once for each drawing, for every question at once, where
    /// it is the graphics the drawing began on.
    bool AskDevice(Gdiplus::Graphics& graphics, bool DeviceTraits::*trait) const;
    /// Whether the current target is a bitmap that a renderer of the drawing made, for a pattern's cell, a soft
    /// mask or what a soft mask applies to, rather than the graphics that the drawing began on.
    bool OnOwnBitmap() const { return m_target && m_target != m_context->deviceGraphics; }
    /// Whether a renderer of the drawing that is still drawing draws on `graphics`.
    bool IsDrawnOn(const Gdiplus::Graphics& graphics) const;

    /// An uncoloured pattern is made again for every colour it is painted in, and a tiling pattern drawn only where
    /// the device shows it again for each place that its brush does not hold.
    struct PatternKey {
        std::string name;
        uint32_t alpha = kOpaque;
        std::vector<double> components;
        /// The device rectangle that the brush holds, as x, y, width and height; all 0 for the whole pattern.
        std::array<INT, 4> covered{};
        auto operator<=>(const PatternKey&) const = default;
    };
    std::map<PatternKey, std::unique_ptr<Gdiplus::Brush>> m_patternBrushes;
    /// The pixels of the cells that the cached tiling brushes hold.
    uint64_t m_patternPixels = 0;
    /// Where DrawVisibleCells draws, kept for the next pattern.
    std::vector<uint32_t> m_cellPixels;
    /// Where each pattern brush lies in the space of this content.
    struct BrushPlacement {
        Matrix placement;
        std::optional<Rect> clip;
        Matrix clipPlacement;
        uint64_t pixels = 0;
        std::shared_ptr<Gdiplus::Bitmap> devicePixels;
        Gdiplus::Point deviceOrigin;
        std::shared_ptr<const PixelShading> shading;
        std::shared_ptr<const TileCell> tile;
    };
    std::map<const Gdiplus::Brush*, BrushPlacement> m_brushPlacements;
    Gdiplus::Graphics* m_target;
    Gdiplus::Graphics* m_graphics;
    int m_hiddenDepth = 0;
    /// The path being built. GDI+ keeps the storage of a path that is reset, and copies all of it whenever the
    /// path is filled or clips, so a path that grew long is replaced rather than reset (see `FinishPath`).
    std::unique_ptr<Gdiplus::GraphicsPath> m_path = std::make_unique<Gdiplus::GraphicsPath>();
    Point m_currentPoint;
    Point m_figureStart;
    bool m_figureOpen = false;
    bool m_hasCurrentPoint = false;
    bool m_clipPending = false;
    FillRule m_clipRule = FillRule::NonZero;
    struct SavedState {
        Gdiplus::GraphicsState token;
        EMFGraphicsState state;
        /// The count of clip changes when the state was saved.
        uint64_t clipChanges;
        /// What was known of the clip then, which restoring the state brings back with the clip.
        std::optional<ClipBounds> knownClip;
        std::optional<RenderContext::ClipReach> clipReach;
    };
    std::vector<SavedState> m_savedStates;
    CPDFDictionary* m_resources;
    NamedResources m_named;
    DOM::Tools::DefaultColorSpaces m_defaultSpaces;
    RenderOption m_options;
    EMFGraphicsState m_state;
    EMFTextState m_text;
    std::unique_ptr<RenderContext> m_ownContext;
    RenderContext* m_context;
    /// The renderer that this one is nested in, while both draw.
    const EMFGraphics* m_outer = nullptr;
    /// From this content's own space, where patterns are placed, to device pixels.
    Matrix m_baseTransform;
    /// Glyphs of the current string that a synthetic bold thickens: the font's outline and where it goes.
    std::vector<std::pair<const Gdiplus::GraphicsPath*, Matrix>> m_boldGlyphs;
    GdiTextRun m_gdiRun;
    SmallTextRun m_smallText;
    /// Fills, or strokes of one line style, that wait, in the world space of one transform or, for strokes that are
    /// drawn in device pixels, there: each GDI+ fill or stroke costs about the same whatever it covers, which a page
    /// of tens of thousands of tiny rectangles or hairlines pays for each of them.
    struct PaintBatch {
        std::vector<Gdiplus::PointF> points;
        std::vector<BYTE> types;
        size_t figures = 0;
        bool stroke = false;
        LineStyle line;
        DOM::Tools::Argb color = 0;
        uint64_t clipChanges = 0;
        std::array<Gdiplus::REAL, 6> transform{};
        /// Strokes whose points are device pixels, as DrawThinPath places them, and whose pen is in pixels: they
        /// are stroked under no transform.
        bool onDevice = false;
    };
    PaintBatch m_batch;
    bool m_batchPaint = false;

    bool m_deviceReadable = false;
};

/// The bounds of the rectangle's corners under the matrix.
Gdiplus::RectF TransformRectBounds(const Gdiplus::RectF& rect, const Gdiplus::Matrix& matrix);

}  // namespace PDF::Content
