#pragma once

#include <mvpdf/RichEditText.h>

#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "base/NestingGuard.h"
#include "content/NullGraphics.h"
#include "richedit/BaseObject.h"
#include "richedit/GraphicsStateRecord.h"
#include "richedit/Pen.h"

namespace PDF {
class CPDFDictionary;
class CPDFFont;
class CPDFImage;
class CPDFStream;
class IPDFDrawable;
}  // namespace PDF

namespace MV_PDF_LIB::RichEdit {

class CCollectionBase;
class CImportCache;
class CTextBlock;
class CTextStyle;

/// A colour of the content: its family (1 gray, 2 RGB, 3 CMYK, 12 pattern, 0 another space), the space
/// object of family 0, and the components.
struct ColorRecord {
    int32_t family = 1;
    PDF::CPDFObject* space = nullptr;
    std::vector<double> components{0};

    friend bool operator==(const ColorRecord&, const ColorRecord&) = default;
};

/// The text state as the builder tracks it: the font dictionary, spacing, rendering and the text matrix
/// with the offsets of line moves that no text has used yet.
struct TextState {
    PDF::CPDFFont* font = nullptr;
    double fontSize = 0;
    double charSpacing = 0;
    double wordSpacing = 0;
    double horizontalScaling = 1.0;
    double leading = 0;
    double rise = 0;
    bool fill = true;
    bool stroke = false;
    bool clip = false;
    PDF::Matrix textMatrix;
    double pendingX = 0;
    double pendingY = 0;
};

/// A soft mask in force: its dictionary and the matrix in force where it was set, in the space of the page or
/// form.
struct SoftMaskRecord {
    PDF::CPDFDictionary* mask = nullptr;
    PDF::Matrix matrix;

    friend bool operator==(const SoftMaskRecord&, const SoftMaskRecord&) = default;
};

/// The graphics state as the builder tracks it.
struct GraphicsState {
    PDF::Matrix ctm;
    StrokeParameters stroke;
    double strokeAlpha = 1.0;
    double fillAlpha = 1.0;
    double inheritedStrokeAlpha = 1.0;
    double inheritedFillAlpha = 1.0;
    ColorRecord strokeColor;
    ColorRecord fillColor;
    PDF::CPDFObject* strokePattern = nullptr;
    PDF::CPDFObject* fillPattern = nullptr;
    GraphicsStateRecord record;
    /// Saved and restored with the rest of the state; a form is drawn inside the masked group, not masked again.
    SoftMaskRecord softMask;
    TextState text;
};

/// Whether content drawn in `state` may look otherwise than drawn in the default state: its colours, alphas,
/// stroking or ExtGState parameters differ. The transformation does not count.
bool PaintsDifferently(const GraphicsState& state);

/// Forms entered by one load and by the drawings that it builds, so that forms which contain themselves,
/// or nest so as to explode, stop.
struct BuildBudget {
    PDF::NestingStack forms;
    size_t formsEntered = 0;
    /// Groups that the builders of the load hold open, those of the forms being built included.
    size_t groupsOpen = 0;
};

/// Turns the content of a page or form into editor objects: paths, text blocks, clip and soft-mask groups,
/// bitmap images and drawing images of forms, with their marked-content tags. Images, shadings, coloured
/// tiling patterns and soft masks are shared through the import cache, the caller's or the builder's own.
/// Content that cannot be held as objects (an inline image without an image object) makes the build fail
/// with IExceptionInvalidUse, so that writing the objects back never loses it.
class CPOMBuilder final : public PDF::Content::NullGraphics {
public:
    CPOMBuilder(PDF::IPDFDrawable& source, IImportCache* cache, PDF::CPDFDictionary* fallbackResources,
                BuildBudget& budget);

    ~CPOMBuilder();

    void Build(const GraphicsState* initial, CCollectionBase& target);

    void SaveState() override;
    void RestoreState() override;
    void SetColorSpace(std::string_view name, PDF::Content::Paint paint) override;
    void SetDash(const PDF::Content::DashPattern& dash) override;
    void SetGray(double gray, PDF::Content::Paint paint) override;
    void SetExtGState(std::string_view name) override;
    void SetFlatness(double flatness) override;
    void SetLineJoin(int32_t join) override;
    void SetLineCap(int32_t cap) override;
    void SetCMYKColor(double c, double m, double y, double k, PDF::Content::Paint paint) override;
    void SetRGBColor(double r, double g, double b, PDF::Content::Paint paint) override;
    void SetMiterLimit(double limit) override;
    void SetRenderingIntent(std::string_view name) override;
    void SetColor(PDF::Content::Components components, PDF::Content::Paint paint) override;
    void SetColorN(std::string_view pattern, PDF::Content::Components components, PDF::Content::Paint paint) override;
    void SetLineWidth(double width) override;
    void Clip(PDF::Content::FillRule rule) override;
    void Fill(PDF::Content::FillRule rule) override;
    void Stroke() override;
    void FillStroke(PDF::Content::FillRule rule) override;
    void EndPath() override;
    void ClosePath() override;
    void PaintShading(std::string_view name) override;
    void CurveToV(double x1, double y1, double x2, double y2, PDF::Content::CurveForm form) override;
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void LineTo(double x, double y) override;
    void MoveTo(double x, double y) override;
    void ConcatMatrix(const PDF::Matrix& matrix) override;
    void PaintXObject(std::string_view name) override;
    void InlineImage(const PDF::Content::InlineImageData& image) override;
    void BeginText() override;
    void EndText() override;
    void SetFont(std::string_view name, double size) override;
    void SetCharSpacing(double spacing) override;
    void SetLeading(double leading) override;
    void SetTextMatrix(const PDF::Matrix& matrix) override;
    void SetTextRenderMode(int32_t mode) override;
    void SetTextRise(double rise) override;
    void SetWordSpacing(double spacing) override;
    void SetHorizontalScaling(double percent) override;
    void MoveText(double tx, double ty, PDF::Content::TextMove move) override;
    void NextLine() override;
    void ShowTextArray(std::span<const PDF::Content::TextArrayItem> items) override;
    void ShowText(std::string_view bytes) override;
    void BeginMarkedContentProps(std::string_view tag, const PDF::Content::Properties& properties) override;
    void BeginMarkedContent(std::string_view tag) override;
    void MarkedContentPointProps(std::string_view tag, const PDF::Content::Properties& properties) override;
    void MarkedContentPoint(std::string_view tag) override;
    void EndMarkedContent() override;

    /// Refuses content that the objects cannot hold, so that none of it is lost on writing.
    [[noreturn]] static void CannotHold();

private:
    struct TargetEntry {
        CCollectionBase* collection;
        IGroup* group;  ///< the group whose children these are; null for the drawing's own objects
        size_t depth;
        SoftMaskRecord mask;  ///< the mask of a masked group
    };

    GraphicsState& State() { return m_states.back(); }
    /// The matrix from the space that new objects are placed in to that of the page or form: the groups that
    /// carry matrices hold their objects in their own space.
    PDF::Matrix GroupSpace() const;
    CCollectionBase& Target() { return *m_targets.back().collection; }
    /// Makes the group's children the target of the objects that follow, until the state of `depth` is
    /// restored (by default the current one); content that nests groups too deep cannot be held.
    void OpenGroup(IGroup* group, size_t depth = 0);
    /// Ends the innermost group: the objects that follow go into its parent.
    TargetEntry CloseGroup();
    void Place(IContentObject* object, bool withMatrix);
    /// Text shown outside a text object is shown as readers show it, in a text object of its own that keeps the
    /// text matrix in force.
    void OpenImplicitText();
    void EndImplicitText();
    void FinishPath(bool fill, bool stroke, bool clip);
    IBrush* MakeBrush(bool stroke);
    IBrush* MakePatternBrush(PDF::CPDFObject* pattern, const ColorRecord& color);
    /// A drawing of a form or pattern cell, or null when the forms nest too deep or too often.
    IDrawing* BuildDrawing(PDF::CPDFStream& form, const GraphicsState& initial);
    void AddImage(PDF::CPDFImage& image);
    void ApplyExtGState(PDF::CPDFDictionary& state);
    /// Makes the masked group that the objects go into hold the soft mask of the current state, or ends it.
    void FollowSoftMask();
    /// Ends the masked group, if one is open, wherever the state that opened it lies: the objects that follow
    /// go beside it, inside groups carrying the clips that were set within it.
    void LeaveSoftMask();
    /// Opens a group masked by the soft mask of the current state; a mask that cannot be drawn is dropped.
    void EnterSoftMask();
    void Tidy(const TargetEntry& entry);
    ITag* MakeTag(std::string_view name, const PDF::Content::Properties* properties);
    /// A section opened and not yet given to an object survives as an empty group carrying its tag.
    void ResolvePendingTag();
    /// The block that shown text goes into, made when a text object or a line move asks for one.
    CTextBlock& CurrentTextBlock();
    /// Puts a line move that came since the last text into the block as a line break or a gap.
    void ApplyLineMove(CTextBlock& block);
    /// A new style of the font and text state in force, holding the tag, pen and brush.
    CTextStyle* MakeTextStyle();
    /// The style for text shown now in `block`: that of the text shown last when nothing it depends on
    /// changed since, else a new one.
    CTextStyle* ShownTextStyle(CTextBlock& block);
    void AppendCodes(CTextBlock& block, CTextStyle& style, std::string_view bytes);
    /// Adds to the spacing after the newest character of the block.
    void AddToLastSpacing(CTextBlock& block, double spacing);
    void ReleaseTextBlocks();
    /// The resource of the page or form, or of the resources that it falls back on.
    PDF::CPDFObject* LookUp(std::string_view category, std::string_view name);

    PDF::IPDFDrawable& m_source;
    std::unique_ptr<CImportCache> m_ownCache;
    CImportCache* m_cache;
    PDF::CPDFDictionary* m_resources;
    BuildBudget& m_budget;
    PDF::Rect m_box;
    std::unique_ptr<Gdiplus::GraphicsPath> m_path;
    Gdiplus::PointF m_start{};
    Gdiplus::PointF m_current{};
    bool m_clipPending = false;
    Gdiplus::FillMode m_clipRule = Gdiplus::FillModeWinding;
    std::vector<GraphicsState> m_states;
    std::vector<TargetEntry> m_targets;
    Counted<ITag> m_currentTag;
    /// Ancestors of the current tag, itself included.
    size_t m_tagDepth = 0;
    Counted<ITag> m_pendingTag;

    bool m_inText = false;
    /// The text object was opened by text shown outside BT and ET: it ends before the next object or saved state.
    bool m_implicitText = false;
    bool m_textShown = false;
    bool m_positionChanged = true;
    bool m_newBlock = true;
    /// The blocks of the text object; those that are not placed at its end are dropped.
    std::vector<CTextBlock*> m_textBlocks;
    PDF::Matrix m_textLineMatrix;
    /// The advance of the last line of the newest block, as the layout would measure it.
    double m_lineWidth = 0;
    /// The style of the last text shown and the state it was made in: text shown again in the same state
    /// shares it, so that the writer shows both in one run.
    Counted<ITextStyleEx> m_shownStyle;
    GraphicsState m_shownState;
    PDF::Matrix m_shownLineMatrix;
    CTextBlock* m_shownBlock = nullptr;
};

}  // namespace MV_PDF_LIB::RichEdit
