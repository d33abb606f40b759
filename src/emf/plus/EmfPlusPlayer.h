#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/Geometry.h"
#include "content/EmfPlusPath.h"
#include "content/Operands.h"
#include "emf/plus/EmfPlusGradient.h"
#include "emf/plus/EmfPlusObjects.h"
#include "emf/plus/EmfPlusRecords.h"
#include "emf/plus/EmfPlusRegions.h"

namespace PDF::Content {
class IGraphics;
}

namespace PDF::Content::EMFPlus {

/// A coloured tiling pattern: its steps, which are also its box, and the matrix into the default space.
struct TilingPattern {
    double xStep = 0;
    double yStep = 0;
    Matrix matrix;
};

/// A linear gradient brush as a tiling pattern: the blend runs along x from 0 to `width` in a cell `height` high,
/// followed by its mirror image when `mirrored`.
struct GradientPattern {
    double width = 0;
    double height = 0;
    bool mirrored = false;
    Matrix matrix;
    GradientRamp ramp;
};

/// What the layout of strings needs of a face: the metrics of its family for the font's style, in design units,
/// and where the PDF font's underline and strikeout lie, in ems above the baseline (all 0 when unknown).
struct FaceMetrics {
    double emHeight = 0;
    double cellAscent = 0;
    double cellDescent = 0;
    double lineSpacing = 0;
    double underlinePosition = 0;
    double underlineThickness = 0;
    double strikeoutPosition = 0;
    double strikeoutThickness = 0;
};

/// The face in which a font object's text is shown and measured.
class ITextFace {
public:
    virtual ~ITextFace() = default;
    /// The name under which the page or form holds the PDF font.
    virtual std::string ResourceName() = 0;
    /// The code that shows each glyph index in the PDF font: the glyph's character, or a code of its own for a
    /// glyph that stands for none; 0 where it can be given no code.
    virtual std::u16string CharactersOf(std::span<const uint16_t> glyphs) = 0;
    /// The width of the text in the PDF font, in ems.
    virtual double Width(std::u16string_view text) = 0;
    virtual const FaceMetrics& Metrics() = 0;
    /// The box that the text takes when it is laid out in `layout` by the format, in world units under the page
    /// unit and scale given; null when it cannot be measured. Only its size is read: where it lies follows from the
    /// format's alignment.
    virtual std::optional<RectF> Measure(std::u16string_view text, const RectF& layout, const StringFormatData& format,
                                         uint32_t pageUnit, float pageScale) = 0;
};

/// What the player needs of the page or form it fills.
class IPlayerResources : public IRegionArea {
public:
    /// The name of an ExtGState that sets the fill (ca) or stroke (CA) opacity.
    virtual std::string OpacityState(Paint paint, double opacity) = 0;
    /// Writes the pattern's cell into its own content, with resources of its own, and returns the name under
    /// which the page or form holds the pattern.
    using CellDrawing = std::function<void(IGraphics& content, IPlayerResources& cellResources)>;
    virtual std::string MakeTilingPattern(const TilingPattern& pattern, const CellDrawing& draw) = 0;
    /// The name under which the page or form holds the pattern.
    virtual std::string MakeGradientPattern(const GradientPattern& pattern) = 0;

    /// The face of a font object, made the first time text is drawn in it; null when no font can be made.
    virtual std::unique_ptr<ITextFace> MakeTextFace(const FontData& font) = 0;
    /// The name under which the page or form holds the bitmap as an image, or empty when its pixels cannot be
    /// read.
    virtual std::string MakeImage(const ImageData& image) = 0;
    /// The width and height in pixels of an encoded bitmap, which its record may give as 0; nothing when it cannot
    /// be decoded.
    virtual std::optional<std::pair<uint32_t, uint32_t>> MeasureEncodedImage(const ImageData& image) = 0;
    /// An enhanced or Windows metafile as a form: its name, the box of the metafile's frame in the form's space,
    /// which runs upwards, and the same frame in the metafile's own pixels, in which an enhanced metafile's source
    /// rectangles are given.
    struct MetafileForm {
        std::string name;
        RectF frame;
        RectF pixels;
    };
    /// Null when the metafile cannot be read, or when it lies too deep inside other metafiles.
    virtual std::optional<MetafileForm> MakeMetafileForm(const ImageData& image) = 0;
};

/// Where the metafile lies on its reference device.
struct PlayerSetup {
    IGraphics* output = nullptr;
    IPlayerResources* resources = nullptr;
    double referenceDpiX = 96;
    double referenceDpiY = 96;
    /// The height of the reference device, in points.
    double referenceHeight = 0;
    /// The metafile's frame on the reference device, in points from its top-left corner, y downwards.
    double frameLeft = 0;
    double frameTop = 0;
    double frameWidth = 0;
    double frameHeight = 0;
    /// The most pieces into which a gradient's blend is cut.
    size_t gradientSteps = 16;
    /// Driver strings one after another in the same font, paint and shape become one text object.
    bool mergeDriverStrings = false;
};

/// The transforms, unit and clip that EMF+ drawing goes through.
struct GraphicsState {
    Matrix world;
    Matrix container;
    uint32_t pageUnit = 1;
    float pageScale = 1;
    /// Shared with the states saved from this one and the region objects it was made of.
    SharedRegion clip;
    bool transformChanged = true;
};

/// The factor from one page unit to points of output.
double UnitScale(uint32_t unit, double referenceDpi, double emfPlusDpi);

/// Plays EMF+ records as content: the drawing goes below one q and a cm that turns the reference device's
/// pixels, y downwards, into the page's points, and every later cm is the difference from the last.
class Player final : public IRecordSink {
public:
    explicit Player(const PlayerSetup& setup);
    ~Player() override;

    /// Plays the records of one comment; false once drawing is handed back to the GDI records.
    bool PlayComment(ByteSpan comment) { return m_walker.Walk(comment); }
    bool PlayRecord(const Record& record) override;
    /// Closes what the records left open, once the metafile ends.
    void Finish();

    /// The full transform of the current state into output points.
    Matrix ComposeTransform() const;
    const GraphicsState& State() const { return m_state; }

private:
    // Objects.
    void DefineObject(const Record& record);

    // State, transforms and clipping.
    bool PlayStateRecord(const Record& record);
    void Save(int32_t index);
    void Restore(int32_t index);
    void BeginContainer(const Record& record);
    void ChangeWorld(const Record& record, const Matrix& change);
    void CombineClip(uint8_t mode, SharedRegion region);
    /// A combination as one path of the rectangles that cover its area, so that it can be combined further.
    SharedRegion Flattened(const SharedRegion& region);
    /// False when the composed transform cannot be drawn through.
    bool ApplyTransform();

    // Drawing.
    void Draw(const Record& record);
    /// Brings the clip of the content up to the one in force before a drawing: the clip is written inside a q that
    /// stays open while it is unchanged. False when the clip is empty, so that nothing is drawn.
    bool SyncClip();
    void CloseClipGroup();
    void PlayDrawing(const Record& record);
    void Clear(const Record& record);
    void FillRects(const Record& record);
    void DrawRects(const Record& record);
    void FillPolygon(const Record& record);
    void DrawLines(const Record& record);
    void DrawBeziers(const Record& record);
    void FillShape(const Record& record);
    void DrawShape(const Record& record);
    void FillRegion(const Record& record);
    void FillPath(const Record& record);
    void DrawPath(const Record& record);
    void DrawString(const Record& record);
    void DrawDriverString(const Record& record);
    /// Adds the record to the run of driver strings held back, drawing that run first when they differ.
    void MergeDriverString(const Record& record);
    /// Draws the run held back, if any, as a drawing record would be drawn.
    void FlushPendingText();
    /// One driver-string record, or several merged ones.
    struct DriverStringRun {
        uint16_t flags = 0;
        uint32_t paint = 0;
        uint32_t options = 0;
        std::vector<uint16_t> glyphs;
        std::vector<Point> positions;
        Matrix transform;
    };
    void DrawRun(const DriverStringRun& run);
    /// Gives each glyph after the first the position where the one before it ends, in the PDF font's widths.
    void PlaceByAdvances(DriverStringRun& run);
    /// The face of a font object, made on its first use; null when the font is absent or no face can be made.
    ITextFace* FaceOf(uint8_t fontId);
    /// DrawImage and DrawImagePoints.
    void DrawImage(const Record& record);
    struct StoredImage;
    void DrawMetafile(StoredImage& stored, const RectF& source, bool inPixels, std::span<const Point> corners);
    /// World units for one unit of the font's size.
    double FontUnitInWorld(const FontData& font) const;
    /// Gives an encoded bitmap whose record leaves its size out the size of its pixels.
    void CompleteImageSize(std::optional<ImageData>& image);

    // Paint.
    void SelectFill(const Record& record, uint32_t paint);
    /// Returns how far an inset pen keeps inside the outline.
    double SelectPen(uint8_t id);
    double ApplyPen(const PenData& pen);
    /// The pen's custom caps at both ends of an open line.
    void DrawLineCaps(const PenData& pen, std::span<const Point> points);
    void ApplyBrush(const BrushData& brush, Paint paint);
    void ApplySolid(Argb color, Paint paint);
    void ApplyHatch(const BrushData& brush, Paint paint);
    void ApplyLinearGradient(const BrushData& brush, Paint paint);
    /// A tiling pattern of the texture's bitmap, mirrored by its wrap mode.
    void ApplyTexture(const BrushData& brush, Paint paint);
    /// `opaque` sets the opacity of the paint to 1.
    void SelectPattern(const std::string& name, Paint paint, bool opaque = false);
    void SetOpacity(Paint paint, double opacity);
    /// Selects the fill of a shape, whose path follows and is painted by FillShapePath.
    void SelectShapeFill(const Record& record, uint32_t paint);
    /// Fills the path just written. A pattern is painted in the space of the picture, clipped to the path: under
    /// a transform that shrinks world units to a tiny fraction of a point, as metafiles in device-independent units
    /// have, readers take the transform for a singular one and paint no pattern at all.
    void FillShapePath(FillRule rule);

    IGraphics& m_output;
    IPlayerResources& m_resources;
    PlayerSetup m_setup;
    /// The side of a hatch pattern's cell before the style scales it.
    static constexpr double kHatchCellSize = 8;
    CommentWalker m_walker;
    double m_emfPlusDpiX;
    double m_emfPlusDpiY;
    Matrix m_current;
    /// A shape's fill is being selected; a pattern selected for it under a tiny transform has opened a group.
    bool m_selectingShapeFill = false;
    bool m_patternFillGroup = false;
    std::map<double, std::string> m_fillOpacityNames;
    std::map<double, std::string> m_strokeOpacityNames;
    GraphicsState m_state;
    std::map<int32_t, GraphicsState> m_saved;
    bool m_started = false;
    RecordType m_recordType{};
    /// The clip written for what is drawn now, and the transform in force when its q was opened, which its Q
    /// brings back.
    SharedRegion m_writtenClip;
    bool m_clipGroupOpen = false;
    Matrix m_transformBeforeClip;

    std::map<uint8_t, std::optional<BrushData>> m_brushes;
    std::map<uint8_t, PenData> m_pens;
    /// Shared with the clips made of them.
    std::map<uint8_t, std::shared_ptr<const PathData>> m_paths;
    std::map<uint8_t, SharedRegion> m_regions;
    struct StoredFont {
        FontData data;
        std::unique_ptr<ITextFace> face;
        bool faceTried = false;
    };
    std::map<uint8_t, StoredFont> m_fonts;
    std::map<uint8_t, StringFormatData> m_formats;
    std::unique_ptr<DriverStringRun> m_pendingRun;
    /// An image object keeps a copy of its data, which it borrows, and the name of the image made of it.
    struct StoredImage {
        Bytes bytes;
        std::optional<ImageData> image;
        std::optional<std::string> name;
        std::optional<IPlayerResources::MetafileForm> form;
        bool formTried = false;
    };
    std::map<uint8_t, std::unique_ptr<StoredImage>> m_images;
};

}  // namespace PDF::Content::EMFPlus
