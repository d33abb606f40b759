#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "base/Flags.h"
#include "base/Limits.h"
#include "base/NestingGuard.h"
#include "render/bitmap/CoverageMask.h"
#include "render/bitmap/DecodeSteps.h"
#include "render/bitmap/Resampler.h"

namespace Gdiplus {
class Bitmap;
class Graphics;
}  // namespace Gdiplus

namespace PDF::DOM::Tools {
class CBitmapData;
}

namespace PDF {
class CPDFDictionary;
class CPDFFont;
class CPDFImage;
}  // namespace PDF

namespace PDF::Content {

class D2DGlyphCache;
class EMFGraphics;
struct ImageTint;

/// The option bits of page drawing that the renderers read. The word passes unchanged into forms and soft
/// masks, and is 0 inside glyph procedures.
enum class RenderOption : uint32_t {
    None = 0,
    /// Overprint is simulated where the device can be read back.
    Overprint = 0x80,
    /// Upright text in an opaque colour goes through GDI text output.
    GdiText = 0x1000,
    /// The glyphs of each string in an opaque colour become one one-bit stencil.
    StencilText = 0x2000,
    /// Fill-only text goes through GDI+ driver strings.
    DriverStrings = 0x4000,
    /// Thin pens draw solid; switches GdiText and DriverStrings off.
    ThinLinesSolid = 0x8000,
    /// The dash phase is not applied, and stencils on printers are filled as regions.
    NoDashPhase = 0x10000,
    /// Pages are drawn by the Direct2D renderer where the system has Direct2D, and by GDI+ where it has not.
    Direct2D = 0x40000,
    /// The Direct2D renderer draws images with nearest-neighbour interpolation.
    NearestNeighbourImages = 0x80000,
};
MVPDF_FLAGS(RenderOption);

/// What the device context of a graphics tells of the device it draws on.
struct DeviceTraits {
    /// A printer or a plotter, where stencils go through GDI.
    bool printer = false;
    /// Its pixels can be read back through the context.
    bool readable = false;
    /// A bitmap or a display, not a printer or a metafile.
    bool pixels = false;
    /// Pixels in memory that the context does not show.
    bool hidesPixels = true;
    /// A memory context over a DIB section of 32 bits with no colour masks, as a GDI+ bitmap of 32 bits hands out,
    /// where a GDI+ that strokes a wide pen on its bitmaps by filling the pen's outline does so too; some stroke on a
    /// compatible bitmap or a section with colour masks through GDI.
    bool argbSection = false;
    /// Its units are its device's pixels, one to one: no mapping mode, origin or world transform of the context moves
    /// or scales what is drawn, under which GDI+ would lay a fill cut into pieces elsewhere than the whole.
    bool unitsArePixels = false;
};

/// The categories of a resource dictionary in which the operators of content name what they use. Each is null where
/// the dictionary has none.
struct NamedResources {
    explicit NamedResources(const CPDFDictionary* resources);

    CPDFDictionary* extGStates = nullptr;
    CPDFDictionary* colorSpaces = nullptr;
    CPDFDictionary* patterns = nullptr;
    CPDFDictionary* shadings = nullptr;
    CPDFDictionary* xobjects = nullptr;
    CPDFDictionary* fonts = nullptr;
    CPDFDictionary* properties = nullptr;
};

/// The decoded bitmaps of a page's images, shared by the page's renderer and every nested one.
class BitmapCache {
public:
    BitmapCache();
    ~BitmapCache();
    BitmapCache(const BitmapCache&) = delete;
    BitmapCache& operator=(const BitmapCache&) = delete;

    /// The image as a bitmap of every n-th row, where n grows with the decoded size beyond the limit and by
    /// `extraStep`. Null when the image cannot be decoded; that answer is kept too.
    Gdiplus::Bitmap* GetBitmap(CPDFImage& image, uint32_t extraStep = 0);
    /// The image and its mask at a fraction of their sizes, each pixel standing for a block of at most
    /// `steps.image` by `steps.image` samples of the image, and `steps.mask` by `steps.mask` of its mask: JPEG and
    /// JPEG 2000 data are decoded at the largest of their codec's reductions within the step, and the rest of the
    /// step is averaged.
    Gdiplus::Bitmap* GetReducedBitmap(CPDFImage& image, DOM::Tools::DecodeSteps steps);
    /// The size of the bitmap that GetBitmap gives, or GetReducedBitmap where `steps` reduce, as the image's
    /// pixels tell it, so that a drawing that resamples the pixels needs no such bitmap. None when the image cannot be
    /// decoded, or when its bitmap was asked for before and could not be made.
    std::optional<DOM::Tools::PixelSize> GetBitmapSize(CPDFImage& image, DOM::Tools::DecodeSteps steps);
    /// How many bitmaps GetBitmap and GetReducedBitmap have made.
    uint32_t CountMadeBitmaps() const { return m_madeBitmaps; }
    struct ShownBitmap {
        std::unique_ptr<Gdiplus::Bitmap> bitmap;
        /// Whether every pixel is opaque.
        bool opaque = true;
    };
    /// The image resampled to `width` by `height` pixels of 32 bits, which GDI+ draws one for one without sampling
    /// each pixel again, from the pixels of GetReducedBitmap where `steps` reduce it. `interpolation` is a GDI+
    /// interpolation mode. Null when the image cannot be decoded.
    const ShownBitmap* GetShownBitmap(CPDFImage& image, DOM::Tools::DecodeSteps steps, uint32_t width, uint32_t height,
                                      int interpolation);
    /// The same, made for one drawing and not kept.
    ShownBitmap MakeShownBitmap(CPDFImage& image, DOM::Tools::DecodeSteps steps, uint32_t width, uint32_t height,
                                int interpolation);
    /// The same with its colours changed by `tint`, kept while the tinted bitmaps are few and small, as the glyphs
    /// of a Type 3 font drawn from masks are: each glyph shows the same pixels wherever it lands at the same size
    /// and in the same colour. One too large to keep is made into `unkept`, so that the drawing holds no more than
    /// the image's own samples beside it. Null when the image cannot be decoded or tinted.
    const ShownBitmap* GetTintedBitmap(CPDFImage& image, DOM::Tools::DecodeSteps steps, uint32_t width, uint32_t height,
                                       int interpolation, const ImageTint& tint, ShownBitmap& unkept);
    void Remove(CPDFImage& image);
    /// The pixels of GetReducedBitmap, soft mask applied.
    std::shared_ptr<const DOM::Tools::CBitmapData> GetReducedPixels(CPDFImage& image, DOM::Tools::DecodeSteps steps);

private:
    std::map<std::pair<const CPDFImage*, DOM::Tools::DecodeSteps>, std::shared_ptr<const DOM::Tools::CBitmapData>>
        m_reducedPixels;
    std::map<const CPDFImage*, std::unique_ptr<Gdiplus::Bitmap>> m_bitmaps;
    /// The sizes that GetBitmapSize found for bitmaps not made, so that a later drawing of the image need not decode
    /// it again once the document has let its pixels go.
    std::map<const CPDFImage*, std::optional<DOM::Tools::PixelSize>> m_bitmapSizes;
    std::map<std::tuple<const CPDFImage*, DOM::Tools::DecodeSteps, uint32_t, uint32_t, int>, ShownBitmap>
        m_shownBitmaps;
    std::map<std::pair<const CPDFImage*, DOM::Tools::DecodeSteps>, std::unique_ptr<Gdiplus::Bitmap>> m_reducedBitmaps;
    /// By image, steps, size, interpolation, and the tint's kind, colour and alpha.
    using TintedKey =
        std::tuple<const CPDFImage*, DOM::Tools::DecodeSteps, uint32_t, uint32_t, int, bool, uint32_t, uint32_t>;
    std::map<TintedKey, ShownBitmap> m_tintedBitmaps;
    uint64_t m_tintedPixels = 0;
    uint32_t m_madeBitmaps = 0;
};

/// How a glyph covers its bounds: the box in ems with y downwards, so that its `bottom` holds the least y, and the
/// share of the box that the glyph fills.
struct GlyphInk {
    Rect box;
    double coverage = 0;
};

class ShadingColorCache;

/// What one drawing of a page shares between the page's renderer and all the renderers nested in it: the bitmaps,
/// the streams that are being drawn, and what is left of the work that a page may make its renderers do.
struct RenderContext {
    /// Operators that one page may replay, nested content counted each time it is drawn. Honest pages replay
    /// thousands; a form that draws itself through many names multiplies without it.
    static constexpr uint64_t kOperatorBudget = 20'000'000;
    /// Forms, patterns, soft-mask groups and glyph procedures inside one another.
    static constexpr size_t kNestingDepth = 24;

    BitmapCache bitmaps;
    NestingStack nesting;
    uint64_t operatorsLeft = kOperatorBudget;
    /// Forms, pattern cells and soft-mask groups that the page may still expand, each time it paints one counted
    /// again: nesting cuts cycles and depth, but not forms that paint the next one twice, a few dozen deep.
    size_t expansionsLeft = limits::kFormsDrawn;
    /// The pixels of the bitmap that the graphics draws on, when the caller has them. Small fill-only text is then
    /// filled by its coverage straight into them, which costs a fraction of a path fill of GDI+ for each string.
    PixelSurface* surface = nullptr;
    /// The graphics that draws on `surface`; others of the same drawing, for soft masks and pattern cells, draw
    /// elsewhere.
    Gdiplus::Graphics* surfaceGraphics = nullptr;
    /// Counts the changes of the clip that the renderers make, and the restored states that may undo one, so that
    /// the clip is asked of GDI+ again only after such a change: asking costs more than filling a small string.
    uint64_t clipChanges = 0;
    /// Device space that holds the whole clip of `target` after `at` changes, worked out from the paths that narrowed
    /// it rather than asked of GDI+: never less than the clip, and maybe more. `bottom` holds the least y.
    struct ClipReach {
        const Gdiplus::Graphics* target = nullptr;
        uint64_t at = 0;
        Rect box;
    };
    std::optional<ClipReach> clipReach;
    /// The device bounds of the clip of `target` after `at` changes, as GDI+ gave them, for every renderer of the
    /// drawing that draws on `target`: each glyph procedure has a renderer of its own, and asking costs more than
    /// drawing a glyph of a few pixels. `right` and `bottom` are the first pixels outside.
    struct ClipBounds {
        const Gdiplus::Graphics* target = nullptr;
        uint64_t at = 0;
        PixelBounds bounds;
    };
    std::optional<ClipBounds> clipBounds;
    /// The innermost renderer of the drawing that is still drawing; each knows the one it is nested in.
    const EMFGraphics* innermostRenderer = nullptr;
    /// The clip in device pixels as small text last found it (none when it is not a rectangle), and the count of
    /// changes then.
    std::optional<PixelBounds> smallTextClip;
    uint64_t smallTextClipAt = UINT64_MAX;
    /// The descent of each font drawn, which its descriptor gives, as a share of the font's height.
    std::map<const CPDFFont*, double> descents;
    /// The ink of each glyph that was drawn too small to show its shape, by font and code.
    std::map<std::pair<const CPDFFont*, uint32_t>, GlyphInk> glyphInks;
    /// The graphics that the drawing began on, which outlives every renderer of it, and what its device context
    /// answered: asking for the context of a graphics over a bitmap may cost a copy of the whole bitmap, and each
    /// glyph procedure and form of a page has a renderer of its own.
    Gdiplus::Graphics* deviceGraphics = nullptr;
    std::optional<DeviceTraits> deviceTraits;
    /// What the context of a bitmap that the drawing made answered, for all of them: each is a GDI+ bitmap of 32 bits.
    std::optional<DeviceTraits> ownBitmapTraits;
    /// The empty pixels within their bounds that sparse figures of one colour were filled with as a whole.
    uint64_t sparseFillWaste = 0;
    /// The glyph outlines that the Direct2D renderers of this drawing have made into geometries.
    std::shared_ptr<D2DGlyphCache> d2dGlyphs;

    /// The colours of the shadings that this drawing painted.
    std::shared_ptr<ShadingColorCache> shadingColors;

    /// Made on first use.
    D2DGlyphCache& D2DGlyphs();
    ShadingColorCache& ShadingColors();

    /// Takes one expansion from what the page has left; false once none is left, and then the stream is not drawn.
    bool TakeExpansion() {
        if (expansionsLeft == 0) return false;
        --expansionsLeft;
        return true;
    }
};

/// Makes `surface` the pixels under `graphics` for each renderer made on it on this thread while the binding lives,
/// as the context of a drawing hands them to its own renderers: the annotations of a page are drawn each with a
/// context of its own. Bindings nest.
class SurfaceBinding {
public:
    SurfaceBinding(Gdiplus::Graphics& graphics, PixelSurface& surface);
    ~SurfaceBinding();
    SurfaceBinding(const SurfaceBinding&) = delete;
    SurfaceBinding& operator=(const SurfaceBinding&) = delete;

    /// The pixels bound to the graphics, or null.
    static PixelSurface* Find(const Gdiplus::Graphics& graphics);

private:
    Gdiplus::Graphics& m_graphics;
    PixelSurface& m_surface;
    const SurfaceBinding* m_outer;
};

/// What the device context of the graphics tells of its device, all read at once.
DeviceTraits ReadDeviceTraits(Gdiplus::Graphics& graphics);

/// Keeps what the device context of `graphics` told of its device for each renderer made on it on this thread while
/// the scope lives: the annotations of a page are drawn each with a context of its own, and each reading of the
/// context of a graphics over a bitmap may copy the whole bitmap out and back. Scopes nest.
class DeviceTraitsScope {
public:
    explicit DeviceTraitsScope(Gdiplus::Graphics& graphics);
    ~DeviceTraitsScope();
    DeviceTraitsScope(const DeviceTraitsScope&) = delete;
    DeviceTraitsScope& operator=(const DeviceTraitsScope&) = delete;

    /// What was read of the graphics' device within a scope on it, read now if it had not been; read afresh where
    /// no scope holds the graphics.
    static DeviceTraits Find(Gdiplus::Graphics& graphics);

private:
    Gdiplus::Graphics& m_graphics;
    std::optional<DeviceTraits> m_traits;
    DeviceTraitsScope* m_outer;
};

}  // namespace PDF::Content
