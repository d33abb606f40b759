#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "base/Geometry.h"
#include "content/TextObject.h"
#include "emf/EmfMapping.h"
#include "emf/EmfPlusPlayer.h"
#include "emf/EmfRecords.h"
#include "emf/EmfStrips.h"
#include "emf/GlyphMap.h"
#include "platform/Handles.h"
#include "platform/Windows.h"

namespace PDF {
namespace DOM::Tools {
class CBitmapData;
struct DibSource;
}  // namespace DOM::Tools
class CPDFDictionary;
class CPDFDocument;
class CPDFImage;
class CPDFStream;
class StreamDrawable;
class IPDFDrawable;
class IProgress;
class CPDFFont;
class CPDFObject;
enum class ResourceCategory;
namespace Content {
class IContentStream;
enum class FillRule;
enum class SyntheticStyle : uint32_t;
}  // namespace Content
}  // namespace PDF

namespace PDF::Emf {

struct Blit;
struct BlitSource;

/// The resolution at which to read a metafile; zero for that of its reference device.
struct ConvertOptions {
    double dpiX = 0;
    double dpiY = 0;
    IProgress* progress = nullptr;
    /// EMF+ records are played, where a player exists, in place of the GDI records they stand for.
    bool playEmfPlus = false;
    /// Floating-point exceptions are masked while the records are played.
    bool maskFloatExceptions = false;
    /// Bold and italic that a font's installed face lacks are imitated.
    bool fontNameStyles = false;
    /// A clipped text whose box lies inside its clip rectangle is written without the clip.
    bool unclippedTextInsideBox = false;
    /// Texts made only of blanks, with no background, underline or strikeout, are left out.
    bool dropBlankText = false;
    /// In the anisotropic mapping mode of the compatible graphics mode, glyphs are stretched as the mapping
    /// stretches the characters' positions, which GDI does not do.
    bool anisotropicTextScaling = false;
};

/// The page coordinates of a metafile's reference device at that resolution; nothing for a header without size.
std::optional<PageMapping> MapMetafile(HENHMETAFILE metafile, double dpiX, double dpiY);

/// Draws an enhanced metafile into `output` and registers what it needs in the resources of `drawable`.
/// GDI plays every record on a private device context, which keeps positions, objects, transformations and
/// clipping; each record is then written from that state. Records whose offsets or counts leave them are skipped.
void ConvertEmfToContent(HENHMETAFILE metafile, IPDFDrawable& drawable, Content::IContentStream& output,
                         const ConvertOptions& options);

/// Puts the nearest installed outline font in place of a raster font, which has no outlines that a PDF font
/// could show or embed: the face, character set and pitch of `logFont` become the substitute's, its size and
/// style stay. False, and `logFont` unchanged, for a font whose `metrics` have outlines, or when none is found.
bool SubstituteRasterFont(const TEXTMETRICW& metrics, LOGFONTW& logFont);

/// An underline or strikeout: the top of its bar above the baseline, and its thickness, in logical units.
struct TextBar {
    double position = 0;
    double thickness = 0;
};
/// The bars of a font as its outline metrics place them; `outline` is null for a font without them.
TextBar UnderlineOf(const TEXTMETRICW& metrics, const OUTLINETEXTMETRICW* outline);
TextBar StrikeoutOf(const TEXTMETRICW& metrics, const OUTLINETEXTMETRICW* outline);
/// How far below the place that a font's metrics give its underline and strikeout the bars are drawn: the share
/// of the descent that lies outside the em, in whole logical units.
double BarDrop(const TEXTMETRICW& metrics);

/// A path of device pixels with GDI's point types.
struct DevicePath {
    std::vector<Point> points;
    std::vector<BYTE> types;

    bool IsEmpty() const { return points.empty(); }
};

/// One conversion. Implemented in EmfConverter.cpp (the run), EmfDrawing.cpp (paths, pens, brushes, clips),
/// EmfText.cpp and EmfBitmaps.cpp.
class EmfConverter : private Content::ITextObjectOwner {
public:
    EmfConverter(IPDFDrawable& drawable, Content::IContentStream& output, const PageMapping& mapping,
                 const ConvertOptions& options);
    ~EmfConverter();

    /// `pixelsPerMillimetre` is the resolution of the reference device, `millimetres` its size.
    void Run(HENHMETAFILE metafile, const RECT& frame, uint32_t recordCount, double pixelsPerMillimetreX,
             double pixelsPerMillimetreY, Point millimetres);

private:
    static int CALLBACK OnRecord(HDC dc, HANDLETABLE* handles, const ENHMETARECORD* record, int handleCount,
                                 LPARAM self);
    void Handle(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount);
    void Play(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount);
    void Translate(RecordType type, ByteSpan record, HANDLETABLE* handles, int handleCount);
    /// Records that begin, end or paint a path, or set a clip from one; false for any other.
    bool TranslatePathOrClip(RecordType type, ByteSpan record, HANDLETABLE* handles, int handleCount);
    void DrawTextRecord(RecordType type, ByteSpan record);
    /// Records that only paint: gradients, regions, pixels and blits.
    void DrawPaintRecord(RecordType type, ByteSpan record, HANDLETABLE* handles);
    void ReportProgress();

    // Coordinates.
    void UpdateTransform();
    Point LogicalToDevice(double x, double y) const { return m_toDevice.Apply(Point{x, y}); }
    Point ToPage(Point device) const { return m_mapping.ToPage(device.x, device.y); }
    Point LogicalToPage(double x, double y) const { return ToPage(LogicalToDevice(x, y)); }
    /// Device pixels mirrored about the middle of the frame, as a right-to-left layout has them.
    Matrix Mirror() const { return {-1, 0, 0, 1, m_mirrorAxis, 0}; }
    /// From logical coordinates to device pixels as if the layout were left to right.
    Matrix UnmirroredToDevice() const { return m_mirrored ? m_toDevice * Mirror() : m_toDevice; }
    /// The mean scale of logical units to device pixels.
    double LogicalScale() const;

    // Paths and painting (EmfDrawing.cpp).
    /// Plays a drawing record into the path open in the device context.
    void PlayIntoPath(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount);
    /// Plays a drawing record into a path of its own, and reads that back.
    DevicePath CaptureShape(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount);
    /// The path that the device context holds, in device pixels.
    DevicePath ReadCurrentPath();
    /// `rectangle`: the path of a Rectangle record, written as one re while its sides stay upright.
    void WritePath(const DevicePath& path, bool rectangle = false);
    void WritePathTo(Content::IGraphics& output, const DevicePath& path, bool rectangle = false);
    /// Writes `re` for a path of one closed figure of four upright sides; false for any other.
    bool WriteUprightRectangle(Content::IGraphics& output, const DevicePath& path);
    void WriteRectangle(const Point& a, const Point& b, const Point& c, const Point& d);
    /// Paints the path as the pen and brush of the device context ask, inside the current clip.
    void PaintDevicePath(const DevicePath& path, bool fill, bool stroke, bool rectangle = false);
    bool SetFillFromBrush();
    /// The same for a brush that need not be selected.
    bool SetFillFromBrushObject(HGDIOBJ brush);
    bool SetStrokeFromPen();
    /// Keeps the limit of a SetMiterLimit record for the strokes that follow.
    void NoteMiterLimit(ByteSpan record);
    void SetFillColor(COLORREF color);
    /// The colour that a palette index stands for in the palette of the device context; others as they are.
    COLORREF ResolveColor(COLORREF color) const;
    /// A DIB pattern brush record whose colour table holds indexes into the palette of the device context, with
    /// the colours they stand for in their place; empty for any other record.
    Bytes PatternBrushInPaletteColors(ByteSpan record) const;
    Bytes WithPaletteColors(ByteSpan record, uint32_t infoOffset, uint32_t infoSize) const;
    /// Fills with a tiling pattern of the hatch style in `color` over the background of the device context.
    void SelectHatchPattern(DWORD style, COLORREF color);
    /// Fills with a tiling pattern of the bitmap of a DIB pattern brush; false when the brush is not one
    /// that a record of the metafile made with its own colours.
    bool SelectImagePattern(HGDIOBJ brush);
    /// A coloured tiling pattern of cells `width` by `height` in `stream`, whose cell content is yet to be drawn.
    StreamDrawable& NewTilingPattern(CPDFStream& stream, double width, double height);
    /// Keeps the records that make DIB pattern brushes, under the handles that GDI gives the brushes.
    void TrackPatternBrush(RecordType type, ByteSpan record, HANDLETABLE* handles, int handleCount);
    void SetStrokeColor(COLORREF color);
    Content::FillRule CurrentFillRule() const;
    void DrawShape(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount, bool fill);
    void PaintRegionRecord(RecordType type, ByteSpan record, HANDLETABLE* handles);

    // Clipping (EmfDrawing.cpp).
    /// One drawing, inside a `q` and `Q` of its own that begin with the clip of the device context, where it has
    /// one, so that the content is never left clipped. A drawing made within another shares its clip.
    class ClippedDrawing;
    /// Reads the clip of the device context again when a record may have changed it.
    void RefreshClip();
    /// Writes the clip of the device context as clipping paths; nothing when it does not clip.
    void WriteClip(Content::IGraphics& output);
    /// Writes what GDI records hold back, as when GDI+ takes the device context back or the metafile ends: what
    /// comes next is drawn above it.
    void SettleGdiDrawing();
    /// The rectangles of the clip of the device context; `clipped` is false when nothing clips.
    std::vector<RECT> ClipRectangles(bool& clipped) const;
    /// The clip has just become `path` (device pixels as GetPath gives them) combined by `mode` with the one before.
    void NoteExactClip(DevicePath path, uint32_t mode, Content::FillRule rule);
    bool HasClip() const;
    struct ExactClip;
    const ExactClip* FindExactClip(const std::vector<RECT>& rects) const;

    // Text (EmfText.cpp).
    void DrawExtTextOut(RecordType type, ByteSpan record, size_t textAt, POINT currentPosition);
    void DrawSmallTextOut(ByteSpan record, POINT currentPosition);
    /// `rises` holds a vertical advance for each character, or nothing when they all stay on one line.
    /// `smallTextRatio` is that of the x and y scales of a small text record, which widens its glyphs.
    void DrawText(std::wstring text, std::vector<double> advances, std::vector<double> rises, POINT reference,
                  uint32_t options, const RECT* box, int graphicsMode, bool glyphIndexes, POINT currentPosition,
                  double smallTextRatio = 1);
    /// The characters of the font's glyphs; a glyph that none stands for gets a code of its own in `font`.
    std::wstring GlyphsToText(const std::wstring& glyphs, CPDFFont& font);
    /// The characters in the order in which GDI shows them.
    std::wstring InVisualOrder(const std::wstring& text, bool rightToLeft) const;
    /// The Windows font that the PDF font is made of, and how the text imitates what it lacks.
    struct PdfFontChoice {
        LOGFONTW logFont{};
        double widthFactor = 1;
        Content::SyntheticStyle style{};
    };
    PdfFontChoice ChooseFont(const LOGFONTW& logFont);
    /// Adds the underline and strikeout that the font asks for; `across` gives the quadrilateral across the text
    /// box between two heights above the baseline, in logical units.
    void AddTextBars(Content::TextObject& object, const TEXTMETRICW& metrics, const LOGFONTW& logFont,
                     const std::function<Content::Quad(double top, double bottom)>& across);
    /// Writes the clip of the device context when the text object that it was drawn in is written.
    void EmitPendingPaths(Content::IGraphics& graphics) override;
    /// Numbers the font that an EXTCREATEFONTINDIRECTW record has just made.
    void NoteCreatedFont(ByteSpan record, HANDLETABLE* handles, int handleCount);
    /// The name of the Font resource under which text of the selected font shows `font`.
    std::string FontResourceName(CPDFFont& font);

    // Bitmaps (EmfBitmaps.cpp).
    void DrawBlit(RecordType type, ByteSpan record);
    void DrawDIBitsToDevice(ByteSpan record);
    void DrawGradient(ByteSpan record);
    void DrawGradientTriangle(const std::array<TRIVERTEX, 3>& corners);
    /// A rectangle whose colour runs from the upper-left vertex's to the lower-right one's, across or down.
    void DrawGradientRect(const TRIVERTEX& upperLeft, const TRIVERTEX& lowerRight, bool vertical);
    /// Draws the image that the strip merger has assembled, on the clip rectangle of its sequence.
    void WriteStripImage();
    /// Places an image on the parallelogram whose top-left, top-right and bottom-left corners are given in
    /// device pixels.
    void PlaceImage(CPDFImage& image, Point topLeft, Point topRight, Point bottomLeft, double opacity);
    /// The bits of a one-bit mask that decide, pixel by pixel, where a bitmap is drawn.
    struct MaskBits {
        const DibView* dib = nullptr;
        /// The mask pixel of the top-left pixel of the image, rows counted from the top.
        int64_t x = 0;
        int64_t y = 0;
        /// Whether a set bit shows the bitmap; otherwise a clear one does.
        bool setBitShows = true;
    };
    /// The raster operation that a blit draws with (its index), and the mask and colour that MaskBlt and PlgBlt
    /// add to it.
    struct BlitOperation {
        uint8_t index = 0;
        MaskBits mask;
        std::optional<COLORREF> maskedFill;
    };
    static BlitOperation OperationOf(RecordType type, const Blit& blit, const DibView* mask);
    /// Draws an operation that takes nothing from the source; false for one that does.
    bool DrawWithoutSource(uint8_t operation, const std::array<Point, 3>& corners);
    /// Takes a step of the transparency that GDI programs make from XOR and AND, which holds back or completes
    /// what is drawn; false for any other blit.
    bool DrawRasterSequenceStep(uint8_t operation, const DibView& dib, const BlitSource& source);
    /// Draws the source as an image; `corners` are those of the whole destination.
    void DrawSourceImage(RecordType type, const Blit& blit, const DibView& dib, const BlitSource& source,
                         BlitOperation& operation, const std::array<Point, 3>& corners);
    /// The matrix that puts an image's unit square on the page at the three device corners given.
    Matrix ImageToPage(Point topLeft, Point topRight, Point bottomLeft) const;
    /// An image of the rectangle of `dib`, whose `y` counts rows as they lie in memory. An image with the same
    /// pixels is shared when the document reuses images and `shareable` is set.
    CPDFImage* ImageFromDib(const DibView& dib, int32_t x, int32_t y, int32_t width, int32_t height,
                            uint32_t rasterOperation, bool alpha, const uint8_t* transparent,
                            const MaskBits* mask = nullptr, bool shareable = true);
    /// The pixels that ImageFromDib gives its image; none when the bitmap cannot be read.
    DOM::Tools::CBitmapData PixelsFromDib(const DibView& dib, int32_t x, int32_t y, int32_t width, int32_t height,
                                          uint32_t rasterOperation, bool alpha, const uint8_t* transparent,
                                          const MaskBits* mask);
    /// A new image of the pixels, drawn smoothed when `interpolate` is set; null when they cannot be kept.
    CPDFImage* NewImage(DOM::Tools::CBitmapData pixels, bool interpolate);
    /// The pixels of a bitmap that CBitmapData does not read, as GDI converts them.
    DOM::Tools::CBitmapData ConvertedDib(const DibView& dib, const DOM::Tools::DibSource& source) const;
    /// A stencil of a one-bit bitmap's rectangle, `y` counted from the top: it paints where the bitmap is dark.
    CPDFImage* StencilFromDib(const DibView& dib, int64_t x, int64_t y, int64_t width, int64_t height);
    /// Paints the stencil in `color`, or with the brush's colour when there is none.
    void PaintStencil(CPDFImage& stencil, Point topLeft, Point topRight, Point bottomLeft,
                      std::optional<COLORREF> color);
    void FillDevicePolygon(const Point& topLeft, const Point& topRight, const Point& bottomLeft, COLORREF color);
    /// Fills the parallelogram with the brush of the device context; false when the brush paints nothing.
    bool FillDevicePolygonWithBrush(const Point& topLeft, const Point& topRight, const Point& bottomLeft);
    /// Inverts what lies below the parallelogram.
    void InvertDevicePolygon(const Point& topLeft, const Point& topRight, const Point& bottomLeft);
    std::string OpacityState(double opacity);
    /// Registers an ExtGState, pattern or image under the converter's own names, "GS", "P" and "I" numbered from 0
    /// in each conversion, passing over names that the drawable holds already.
    std::string NameResource(IPDFDrawable& holder, CPDFObject* object, ResourceCategory category);
    /// A state with the blend mode of that name.
    std::string BlendState(std::string_view blend);
    /// The blend mode that the mix mode of the device context needs; empty for none.
    std::string_view BlendOfMix() const;
    /// Whether the brush of the device context fills with solid black.
    bool BrushPaintsBlack() const;
    /// Whether a brush fills with solid black in the mix mode of the device context.
    bool PaintsBlack(HGDIOBJ brush) const;
    /// Rectangles in logical units as a path in the device pixels that GDI gives paths in.
    DevicePath DevicePathOfRectangles(std::span<const RECT> rects) const;

    // Transparency that GDI programs make from raster operations (EmfBitmaps.cpp).
    /// Whether a shape painted now only cuts out where a held-back image or pattern fill shows.
    bool HoldsBackPaint() const { return m_pendingImage.pending || HasMonoFills(); }
    bool HasMonoFills() const { return m_monoFillsPending && !m_monoFills.empty(); }
    /// Makes `path` the clip of what is held back, and draws that.
    void PaintHeldBack(const DevicePath& path);
    /// A rectangle painted with PATINVERT: once it is there, twice it is gone again, as a pattern XORed twice.
    void ToggleMonoFill(const Point& topLeft, const Point& topRight, const Point& bottomLeft);
    void WriteMonoFills();
    /// `blend` is the blend mode of the image; empty for a plain copy.
    void WritePendingImage(std::string_view blend = {});
    /// A bitmap drawn with SRCINVERT: held back, or, when it closes a sequence, the end of the one held.
    void HoldBackImage(const DibView& dib, int64_t x, int64_t memoryRow, int64_t width, int64_t height,
                       const std::array<Point, 3>& corners);
    /// Forgets a pending image, drawing it XORed with what lies below when no mask or shape has come for it.
    void FlushPendingImage();
    /// Writes a pending image where the state changes: masked when its mask has come, else as FlushPendingImage.
    void WriteHeldBackImage();
    /// Pattern fills that no second PATINVERT took away are drawn XORed with what lies below.
    void FlushMonoFills();
    /// A one-bit pattern brush made while pattern fills are held back gives them the opacity of its coverage.
    void NoteMonoPatternBrush(ByteSpan record);

    IPDFDrawable& m_drawable;
    CPDFDocument& m_document;
    Content::IContentStream& m_output;
    PageMapping m_mapping;
    ConvertOptions m_options;
    /// The surface of m_dc, selected into it; declared first so that it is deleted after the DC.
    Win::UniqueBitmap m_surface;
    Win::UniqueDC m_dc;
    std::unique_ptr<IEmfPlusPlayer> m_emfPlus;
    bool m_emfPlusActive = false;
    /// From logical coordinates to reference-device pixels, as the records place them.
    Matrix m_toDevice;
    /// From the device pixels of the paths that GDI gives back to those of m_toDevice: the identity unless
    /// GDI's playback maps coordinates otherwise than the records ask.
    Matrix m_pathCorrection;
    bool m_mirrored = false;
    double m_mirrorAxis = 0;
    std::optional<Mapping> m_logical;
    int m_pathDepth = 0;
    uint32_t m_recordIndex = 0;
    uint32_t m_recordCount = 0;

    /// The clip of the device context as its rectangles, read when a record last changed it; `m_clipped` is false
    /// while nothing clips.
    std::vector<RECT> m_clipRects;
    bool m_clipped = false;
    /// The exact form of those rectangles, when paths made them.
    const ExactClip* m_clipExact = nullptr;
    /// How many drawings are being written one within another.
    int m_drawingDepth = 0;
    /// A clip that paths made, and the rectangles into which GDI turned it.
    struct ExactClip {
        std::vector<std::pair<DevicePath, Content::FillRule>> paths;
        std::vector<RECT> rects;
    };
    std::deque<ExactClip> m_exactClips;
    /// The exact form of the clip that the device context has now, when it has one.
    const ExactClip* m_currentExactClip = nullptr;
    /// Whether the device context had a clip before the record that is being handled.
    bool m_clipBeforeRecord = false;
    bool m_clipChanged = true;
    StripImageMerger m_strips;
    std::map<double, std::string> m_opacityStates;
    double m_miterLimit = 10;
    int64_t m_nextStateNumber = 0;
    int64_t m_nextPatternNumber = 0;
    int64_t m_nextImageNumber = 0;
    /// Hatch patterns made so far, by style, colour, background colour and transparent background.
    std::map<std::tuple<DWORD, COLORREF, COLORREF, bool>, std::string> m_hatchPatterns;
    /// The records of the DIB pattern brushes now in the handle table, and the patterns made of them.
    std::map<HGDIOBJ, Bytes> m_patternBrushes;
    /// By brush and, for monochrome brushes, the text and background colours they were drawn in.
    std::map<std::tuple<HGDIOBJ, COLORREF, COLORREF>, std::string> m_imagePatterns;
    /// The top-left corner of the picture on the page.
    GlyphCodes m_glyphCodes;
    /// The fonts that records made, numbered from 1 in the order they came, by the handles that GDI gives them.
    std::map<HGDIOBJ, uint32_t> m_fontNumbers;
    uint32_t m_lastFontNumber = 0;
    /// By font number, the PDF font that its text was last drawn with and the name it has in the resources.
    std::map<uint32_t, std::pair<CPDFFont*, std::string>> m_fontNames;

    /// A bitmap drawn with SRCINVERT, held back until the mask or shape comes that makes it transparent, as
    /// programs draw a transparent bitmap with XOR, AND and XOR again, or with XOR, a black shape and XOR.
    struct PendingImage {
        /// Kept after it is written, until the closing XOR of the same size has come.
        std::shared_ptr<DOM::Tools::CBitmapData> pixels;
        /// Made when the image is written: one with the same pixels, when it needs no mask and the document has
        /// one to reuse, or else a new one.
        CPDFImage* image = nullptr;
        bool interpolate = false;
        Point corners[3];
        uint32_t width = 0;
        uint32_t height = 0;
        CPDFImage* mask = nullptr;
        /// The clear share of a one-bit pattern brush made while the image waits.
        double opacity = 1;
        bool pending = false;
    };
    PendingImage m_pendingImage;
    /// Rectangles painted with PATINVERT, by their corners in device pixels, with the brush colour.
    struct MonoFill {
        COLORREF color = 0;
        bool written = false;
    };
    std::map<std::array<double, 6>, MonoFill> m_monoFills;
    bool m_monoFillsPending = false;
    double m_monoAlpha = 1;
    bool m_monoAlphaPending = false;
    std::map<std::string, std::string, std::less<>> m_blendStates;
};

class EmfConverter::ClippedDrawing {
public:
    explicit ClippedDrawing(EmfConverter& converter);
    ClippedDrawing(const ClippedDrawing&) = delete;
    ClippedDrawing& operator=(const ClippedDrawing&) = delete;
    /// Throws what closing the drawing throws, unless the drawing itself is failing.
    ~ClippedDrawing() noexcept(false);

private:
    EmfConverter& m_converter;
    int m_exceptions;
    bool m_opened = false;
};

}  // namespace PDF::Emf
