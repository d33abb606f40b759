#pragma once

#include <mvpdf/Actions.h>
#include <mvpdf/Geometry.h>
#include <mvpdf/Selection.h>
#include <stdint.h>
#include <windows.h>

struct IStream;

namespace PDFQUORVEL {
struct IAnnotation;
}

// The annotations of a page. A page's IAnnotations makes and owns every wrapper that it or one of the
// typed lists hands out; a wrapper lives until its annotation is removed through the page or the page
// goes. Rectangles are measured from the top-left corner of the page's crop box, y running downwards;
// points of lines, vertices, strokes and callouts are in PDF user space and kept in single precision.
// Texts that a wrapper returns stay valid until the same operation is called again on it.

namespace MV_PDF_LIB {

struct IActions;
struct IEmbFiles;
struct ILinkDest;
struct IPDFCanvas;

/// The subtypes of annotation, one bit each.
enum PDF_AnnotationType : uint32_t {
    kAnnotLink = 0x1,
    kAnnotText = 0x2,
    kAnnotStamp = 0x4,
    kAnnotWidget = 0x8,
    kAnnotWatermark = 0x10,
    kAnnotFileAttachment = 0x20,
    kAnnotSound = 0x40,
    kAnnotMovie = 0x80,
    kAnnot3D = 0x100,
    kAnnotFreeText = 0x200,
    kAnnotLine = 0x400,
    kAnnotSquare = 0x800,
    kAnnotCircle = 0x1000,
    kAnnotPolygon = 0x2000,
    kAnnotPolyLine = 0x4000,
    kAnnotHighlight = 0x8000,
    kAnnotUnderline = 0x10000,
    kAnnotSquiggly = 0x20000,
    kAnnotStrikeOut = 0x40000,
    kAnnotCaret = 0x80000,
    kAnnotInk = 0x100000,
    kAnnotPopup = 0x200000,
    kAnnotScreen = 0x400000,
    kAnnotPrinterMark = 0x800000,
    kAnnotTrapNet = 0x1000000,
    kAnnotRedact = 0x2000000,
    kAnnotProjection = 0x4000000,
    kAnnotRichMedia = 0x8000000,
    /// A subtype that this library does not know.
    kAnnotOther = 0x20000000,
};

/// The bits of IAnnotation::GetFlags.
enum PDF_AnnotationFlag : uint32_t {
    kAnnotFlagInvisible = 0x1,
    kAnnotFlagHidden = 0x2,
    kAnnotFlagPrint = 0x4,
    kAnnotFlagNoZoom = 0x8,
    kAnnotFlagNoRotate = 0x10,
    kAnnotFlagNoView = 0x20,
    kAnnotFlagReadOnly = 0x40,
    kAnnotFlagLocked = 0x80,
};

/// The events of an annotation that run actions. kTriggerActivate (released over it) is the first.
enum PDF_AnnotationTrigger : uint32_t {
    kTriggerAnnotDown = 0x2,
    kTriggerAnnotEnter = 0x4,
    kTriggerAnnotExit = 0x8,
    kTriggerAnnotPageOpen = 0x40,
    kTriggerAnnotPageClose = 0x80,
    kTriggerAnnotPageVisible = 0x100,
    kTriggerAnnotPageInvisible = 0x200,
};

/// The kinds of form control that IAnnotations::CreateFormField takes.
enum PDF_ControlKind : uint32_t {
    kControlPushButton = 0,
    kControlCheckBox = 1,
    kControlRadioButton = 2,
    kControlEditBox = 3,
    kControlListBox = 4,
    kControlComboBox = 5,
    kControlSignature = 6,
};

/// The states that reviewers give a markup annotation, one bit each, in three models.
enum PDF_AnnotationState : uint32_t {
    kStateUnmarked = 0x1,
    kStateMarked = 0x2,
    kStateMigrationNone = 0x10,
    kStateMigrationPending = 0x20,
    kStateMigrationConfirmed = 0x40,
    kStateReviewNone = 0x100,
    kStateAccepted = 0x200,
    kStateRejected = 0x400,
    kStateCancelled = 0x800,
    kStateCompleted = 0x1000,
};

/// The masks of the three state models.
enum PDF_StateModel : uint32_t {
    kStateModelMarked = 0xF,
    kStateModelMigration = 0xF0,
    kStateModelReview = 0xFF00,
};

/// What is drawn at an end of a line, polyline or callout.
enum PDF_LineEnding : int32_t {
    kLineEndingOther = -1,
    kLineEndingNone = 0,
    kLineEndingSquare = 1,
    kLineEndingCircle = 2,
    kLineEndingDiamond = 3,
    kLineEndingOpenArrow = 4,
    kLineEndingClosedArrow = 5,
    kLineEndingButt = 6,
    kLineEndingReversedOpenArrow = 7,
    kLineEndingReversedClosedArrow = 8,
    kLineEndingSlash = 9,
};

/// How the border of a shape is drawn.
enum PDF_BorderEffect : int32_t {
    kBorderEffectOther = -1,
    kBorderEffectNone = 0,
    kBorderEffectCloudy = 1,
};

/// How a link shows that it is pressed.
enum PDF_LinkHighlight : int32_t {
    kLinkHighlightNone = 0,
    kLinkHighlightInvert = 1,
    kLinkHighlightOutline = 2,
    kLinkHighlightPush = 3,
};

/// The symbol that a caret shows.
enum PDF_CaretSymbol : int32_t {
    kCaretSymbolNone = 0,
    kCaretSymbolParagraph = 1,
};

/// How the text of a free-text annotation lines up.
enum PDF_TextAlignment : int32_t {
    kAlignLeft = 0,
    kAlignCenter = 1,
    kAlignRight = 2,
};

/// The look of a link's border.
struct PDF_LinkStyle {
    /// A PDF_LinkHighlight.
    int32_t highlightMode;
    double borderWidth;
    PDF_Color color;
    bool dashed;
};

/// What every annotation answers.
struct IAnnotation {
    /// A PDF_AnnotationType; form controls answer kAnnotWidget.
    virtual uint32_t GetType() = 0;
    /// Markup annotations have an author, an opacity, a popup note and replies: IMarkupAnnotation.
    virtual bool IsMarkup() = 0;
    /// As the page shows it: an annotation that does not turn with the page is turned about its
    /// top-left corner.
    virtual PDF_Rect GetRect() = 0;
    /// Does not redraw the appearance.
    virtual void SetRect(PDF_Rect rect) = 0;
    /// Empty when there is none.
    virtual const wchar_t* GetContents() = 0;
    virtual void SetContents(const wchar_t* text) = 0;
    /// The unique name; empty when there is none.
    virtual const wchar_t* GetName() = 0;
    virtual void SetName(const wchar_t* name) = 0;
    /// All zeros when there is none.
    virtual SYSTEMTIME GetModifiedDate() = 0;
    virtual void SetModifiedDate(SYSTEMTIME date) = 0;
    /// PDF_AnnotationFlag bits.
    virtual uint32_t GetFlags() = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    /// kTriggerActivate or a PDF_AnnotationTrigger; any other code raises IExceptionInvalidUse.
    virtual IActions* GetActions(uint32_t trigger) = 0;
    /// The canvas that replaces the annotation's look (Canvas.h), made on first use and kept by the wrapper.
    virtual IPDFCanvas* GetCanvas() = 0;

    /// Only the page's annotations destroy a wrapper.
    virtual ~IAnnotation() = default;
};

/// An annotation that a person adds to comment: it has an author, replies and review states.
struct IMarkupAnnotation : IAnnotation {
    /// The author; empty when there is none.
    virtual const wchar_t* GetTitle() = 0;
    virtual void SetTitle(const wchar_t* author) = 0;
    /// 0 to 255, 255 opaque.
    virtual int32_t GetOpacity() = 0;
    /// A value outside 0 to 255 makes the annotation opaque.
    virtual void SetOpacity(int32_t opacity) = 0;
    /// What the annotation is about; empty when there is none.
    virtual const wchar_t* GetSubject() = 0;
    virtual void SetSubject(const wchar_t* subject) = 0;
    /// Always of kind kColorRGB.
    virtual PDF_Color GetColor() = 0;
    /// A CMYK colour is stored as the RGB colour that shows it; another kind changes nothing.
    virtual void SetColor(PDF_Color color) = 0;
    /// The rectangle of the popup note; all zeros without one.
    virtual PDF_Rect GetPopupRect() = 0;
    /// Changes nothing without a popup note.
    virtual void SetPopupRect(PDF_Rect rect) = 0;
    /// The rich text as XHTML; null when there is none.
    virtual const wchar_t* GetRichText() = 0;
    /// Also makes the contents the plain text of `xhtml`; null removes both.
    virtual void SetRichText(const wchar_t* xhtml) = 0;

    /// A new note that answers this annotation, with its own popup; a null author is the user of the
    /// calling thread.
    virtual IAnnotation* AddReply(const wchar_t* author, const wchar_t* subject, const wchar_t* contents) = 0;
    /// The replies in page order, state replies left out. Raises IExceptionOutOfRange past the end.
    virtual IAnnotation* GetReply(int32_t index) = 0;
    /// Removes the reply, its popup and what answers it from the page.
    virtual void RemoveReply(int32_t index) = 0;
    /// The number of replies, counted as GetReply counts them.
    virtual int32_t GetReplyCount() = 0;
    /// The last PDF_AnnotationState that `author` gave in the model of a PDF_StateModel mask; 0 for none.
    /// A null author or another mask raises IExceptionInvalidUse.
    virtual uint32_t GetState(const wchar_t* author, uint32_t model) = 0;
    /// Records a PDF_AnnotationState of `author` (null: the user of the calling thread). Marking changes
    /// the author's earlier mark; migration and review states add a note to their chain. Any other code
    /// raises IExceptionInvalidUse.
    virtual void SetState(const wchar_t* author, uint32_t state) = 0;
    /// Removes the author's states in the model of a PDF_StateModel mask; errors as GetState.
    virtual void RemoveStates(const wchar_t* author, uint32_t model) = 0;
    /// Removes every reply and state of every author that answers this annotation; a state that answered a
    /// removed state now answers this annotation and stays.
    virtual void RemoveAllReplies() = 0;
};

/// A note, shown as an icon.
struct IComment : IMarkupAnnotation {
    /// The index, from 1, of the icon's name among the library's note icons; 0 when it is none of them.
    virtual int32_t GetIcon() = 0;
    /// 0 changes nothing.
    virtual void SetIcon(int32_t icon) = 0;
    /// The icon's name as stored, which may be one the library does not know; valid until the next call.
    virtual const wchar_t* GetIconName() = 0;
    virtual void SetIconName(const wchar_t* name) = 0;
};

/// A rubber stamp.
struct IStamp : IMarkupAnnotation {
    /// As IComment, among the library's stamp names, which are in capitals.
    virtual int32_t GetIcon() = 0;
    virtual void SetIcon(int32_t icon) = 0;
    virtual const wchar_t* GetIconName() = 0;
    virtual void SetIconName(const wchar_t* name) = 0;
};

/// A sound, shown as an icon.
struct ISound : IMarkupAnnotation {
    /// Samples per second; 0 when unknown.
    virtual double GetRate() = 0;
    virtual void SetRate(double rate) = 0;
    /// The file that holds the sound when it is not embedded; null when there is none.
    virtual const wchar_t* GetFileName() = 0;
    /// Drops the embedded samples: the sound is read from that file.
    virtual void SetFileName(const wchar_t* name) = 0;
    /// As IComment, among the sound icons "Speaker", "Mic" and "Ear".
    virtual int32_t GetIcon() = 0;
    virtual void SetIcon(int32_t icon) = 0;
    virtual const wchar_t* GetIconName() = 0;
    virtual void SetIconName(const wchar_t* name) = 0;
    /// Replaces what `target` holds by the embedded samples. Null, or a stream that cannot be written,
    /// raises IExceptionBadPtr.
    virtual void SaveSound(::IStream* target) = 0;
    /// Makes all of `source` the embedded samples; the rate and format stay. Null, or a stream that
    /// cannot be read, raises IExceptionBadPtr.
    virtual void LoadSound(::IStream* source) = 0;
};

/// A link: an area of the page that leads somewhere.
struct ILink : IAnnotation {
    /// Owned by the link.
    virtual ILinkDest* GetDestination() = 0;
    /// The highlight mode, the border's width in points, its colour, and whether it is dashed.
    virtual PDF_LinkStyle GetStyle() = 0;
    /// Writes the highlight, the colour (another kind than RGB and CMYK keeps the colour), a dash of 3
    /// and the width.
    virtual void SetStyle(PDF_LinkStyle style) = 0;
    /// The areas within the rectangle that the link covers, in the page's top-left coordinates.
    virtual ISelection* GetQuadPoints() = 0;
};

/// A mark printed at a fixed size and place, whatever the paper.
struct IWatermark : IAnnotation {
    /// Whether the mark has a fixed print placement.
    virtual bool HasFixedPrint() = 0;
    /// True gives the mark a fixed print placement, with no offset at first; false drops it.
    virtual void SetFixedPrint(bool fixed) = 0;
    /// Fractions of the page's media size by which the mark is moved when printed; only kept while
    /// HasFixedPrint.
    virtual double GetHorizontalOffset() = 0;
    virtual void SetHorizontalOffset(double offset) = 0;
    virtual double GetVerticalOffset() = 0;
    virtual void SetVerticalOffset(double offset) = 0;
};

/// A straight line.
struct ILine : IMarkupAnnotation {
    /// The line's two ends, in the page's own space, whose y runs upwards from its bottom.
    virtual PDF_Point GetStart() = 0;
    virtual void SetStart(PDF_Point point) = 0;
    virtual PDF_Point GetEnd() = 0;
    virtual void SetEnd(PDF_Point point) = 0;
    /// PDF_LineEnding codes.
    virtual int32_t GetStartEnding() = 0;
    virtual void SetStartEnding(int32_t ending) = 0;
    virtual int32_t GetEndEnding() = 0;
    virtual void SetEndEnding(int32_t ending) = 0;
    /// In points.
    virtual double GetLineWidth() = 0;
    virtual void SetLineWidth(double width) = 0;
    /// True when the line endings are not filled.
    virtual bool IsFillTransparent() = 0;
    /// Of kind kColorRGB, or kColorCMYK for a colour stored so.
    virtual PDF_Color GetFillColor() = 0;
    /// Null removes the fill; a kind other than RGB and CMYK leaves it empty, so not filled.
    virtual void SetFillColor(const PDF_Color* color) = 0;
};

/// A rectangle or an ellipse within the annotation's rectangle, inset by the rectangle differences.
struct IShape : IMarkupAnnotation {
    /// The insets from left, top, right and bottom, in points.
    virtual PDF_Rect GetRectDifferences() = 0;
    virtual void SetRectDifferences(PDF_Rect insets) = 0;
    /// The border's width in points, and the fill, as ILine's.
    virtual double GetBorderWidth() = 0;
    virtual void SetBorderWidth(double width) = 0;
    virtual bool IsFillTransparent() = 0;
    virtual PDF_Color GetFillColor() = 0;
    virtual void SetFillColor(const PDF_Color* color) = 0;
    /// A PDF_BorderEffect.
    virtual int32_t GetBorderEffect() = 0;
    virtual void SetBorderEffect(int32_t effect) = 0;
    /// How strong the clouds are, 0 to 2.
    virtual double GetBorderIntensity() = 0;
    virtual void SetBorderIntensity(double intensity) = 0;
};

/// A rectangle, and an ellipse.
struct ISquare : IShape {};
struct ICircle : IShape {};

/// A closed shape of straight edges.
struct IPolygon : IMarkupAnnotation {
    /// The number of vertices; the border's width in points; the fill, as ILine's; and the border effect and its
    /// intensity, as IShape's.
    virtual uint32_t GetVertexCount() = 0;
    virtual double GetBorderWidth() = 0;
    virtual void SetBorderWidth(double width) = 0;
    virtual bool IsFillTransparent() = 0;
    virtual PDF_Color GetFillColor() = 0;
    virtual void SetFillColor(const PDF_Color* color) = 0;
    virtual int32_t GetBorderEffect() = 0;
    virtual void SetBorderEffect(int32_t effect) = 0;
    virtual double GetBorderIntensity() = 0;
    virtual void SetBorderIntensity(double intensity) = 0;
    /// An index not below the count raises IExceptionOutOfRange.
    virtual PDF_Point GetVertex(uint32_t index) = 0;
    virtual void SetVertex(uint32_t index, PDF_Point point) = 0;
    /// Inserts before `index`; the count appends, and a greater index raises IExceptionOutOfRange.
    virtual void InsertVertex(uint32_t index, PDF_Point point) = 0;
    virtual void RemoveVertex(uint32_t index) = 0;
};

/// An open line of straight segments.
struct IPolyLine : IMarkupAnnotation {
    /// The number of vertices; the width of the line in points; the fill of its endings, as ILine's; and the
    /// PDF_LineEnding codes of its first and last vertex.
    virtual uint32_t GetVertexCount() = 0;
    virtual double GetBorderWidth() = 0;
    virtual void SetBorderWidth(double width) = 0;
    virtual bool IsFillTransparent() = 0;
    virtual PDF_Color GetFillColor() = 0;
    virtual void SetFillColor(const PDF_Color* color) = 0;
    virtual int32_t GetStartEnding() = 0;
    virtual void SetStartEnding(int32_t ending) = 0;
    virtual int32_t GetEndEnding() = 0;
    virtual void SetEndEnding(int32_t ending) = 0;
    /// As IPolygon.
    virtual PDF_Point GetVertex(uint32_t index) = 0;
    virtual void SetVertex(uint32_t index, PDF_Point point) = 0;
    virtual void InsertVertex(uint32_t index, PDF_Point point) = 0;
    virtual void RemoveVertex(uint32_t index) = 0;
};

/// Marks text of the page, one quadrilateral for each run of it.
struct ITextMarkupAnnotation : IMarkupAnnotation {
    /// The marked areas, in the page's top-left coordinates; owned by the annotation.
    virtual ISelection* GetQuadPoints() = 0;
    /// True drops the stored appearance; false draws it anew.
    virtual void UpdateAppearance(bool remove) = 0;
};

/// Highlights, underlines, squiggly underlines and strike-outs of text.
struct IHighlight : ITextMarkupAnnotation {};
struct IUnderline : ITextMarkupAnnotation {};
struct ISquiggly : ITextMarkupAnnotation {};
struct IStrikeOut : ITextMarkupAnnotation {};

/// Shows where text is to be inserted.
struct ICaret : IMarkupAnnotation {
    /// A PDF_CaretSymbol.
    virtual int32_t GetSymbol() = 0;
    virtual void SetSymbol(int32_t symbol) = 0;
    /// As IShape's.
    virtual PDF_Rect GetRectDifferences() = 0;
    virtual void SetRectDifferences(PDF_Rect insets) = 0;
    /// Moves the caret onto the character at that index of the page's text; past the last character the
    /// rectangle stays.
    virtual void PlaceAtCharacter(int32_t index) = 0;
};

/// Freehand strokes. Indexes past the end are ignored, or append where a stroke or point is inserted.
struct IInk : IMarkupAnnotation {
    /// The number of strokes, the width of every stroke in points, and the number of points of a stroke (0 past the
    /// end).
    virtual int32_t GetStrokeCount() = 0;
    virtual double GetLineWidth() = 0;
    virtual void SetLineWidth(double width) = 0;
    virtual int32_t GetPointCount(int32_t stroke) = 0;
    /// (0, 0) past the end.
    virtual PDF_Point GetPoint(int32_t stroke, int32_t point) = 0;
    virtual void SetPoint(int32_t stroke, int32_t point, PDF_Point value) = 0;
    /// A new stroke without points.
    virtual void InsertStroke(int32_t stroke) = 0;
    /// Inserts a point before `point` of the stroke.
    virtual void InsertPoint(int32_t stroke, int32_t point, PDF_Point value) = 0;
    /// Removes a stroke with its points, or one point of a stroke.
    virtual void RemoveStroke(int32_t stroke) = 0;
    virtual void RemovePoint(int32_t stroke, int32_t point) = 0;
};

/// Text written on the page, optionally with a callout line that points at something.
struct IFreeText : IMarkupAnnotation {
    /// The insets of the text box from the rectangle, left, top, right and bottom, in points; and the border's width in
    /// points.
    virtual PDF_Rect GetRectDifferences() = 0;
    virtual void SetRectDifferences(PDF_Rect insets) = 0;
    virtual double GetBorderWidth() = 0;
    virtual void SetBorderWidth(double width) = 0;
    /// (0, 0) without a callout.
    virtual PDF_Point GetCalloutStart() = 0;
    virtual void SetCalloutStart(PDF_Point point) = 0;
    virtual PDF_Point GetCalloutEnd() = 0;
    virtual void SetCalloutEnd(PDF_Point point) = 0;
    /// The middle of a callout of two points.
    virtual PDF_Point GetCalloutKnee() = 0;
    virtual void SetCalloutKnee(PDF_Point point) = 0;
    /// The PDF_LineEnding at the start of the callout.
    virtual int32_t GetCalloutEnding() = 0;
    virtual void SetCalloutEnding(int32_t ending) = 0;
    /// The background: transparent when there is none.
    virtual bool IsFillTransparent() = 0;
    virtual PDF_Color GetFillColor() = 0;
    virtual void SetFillColor(const PDF_Color* color) = 0;
    /// As IShape's.
    virtual int32_t GetBorderEffect() = 0;
    virtual void SetBorderEffect(int32_t effect) = 0;
    virtual double GetBorderIntensity() = 0;
    virtual void SetBorderIntensity(double intensity) = 0;
    /// A PDF_TextAlignment.
    virtual int32_t GetAlignment() = 0;
    virtual void SetAlignment(int32_t alignment) = 0;
    /// The font of the text, its height in pixels of the screen.
    virtual LOGFONTW GetFont() = 0;
    virtual void SetFont(const LOGFONTW* font) = 0;
    /// The style of the rich text, as CSS.
    virtual const wchar_t* GetDefaultStyle() = 0;
    virtual void SetDefaultStyle(const wchar_t* style) = 0;
};

/// A file carried by the page, shown as an icon.
struct IAttachment : IMarkupAnnotation {
    /// Null without a file; empty for a file embedded without a name.
    virtual const wchar_t* GetFileName() = 0;
    /// Drops the embedded data: the annotation refers to that file.
    virtual void SetFileName(const wchar_t* name) = 0;
    /// As IComment, among the attachment icons "Graph", "PushPin", "Paperclip" and "Tag".
    virtual int32_t GetIcon() = 0;
    virtual void SetIcon(int32_t icon) = 0;
    virtual const wchar_t* GetIconName() = 0;
    virtual void SetIconName(const wchar_t* name) = 0;
    /// Replaces what `target` holds by the embedded file; leaves it untouched when nothing is embedded.
    /// Null, or a stream that cannot be written, raises IExceptionBadPtr.
    virtual void SaveFile(::IStream* target) = 0;
    /// Embeds all of `source` as the file. Null, or a stream that cannot be read, raises IExceptionBadPtr.
    virtual void LoadFile(::IStream* source) = 0;
};

/// A movie, shown by its poster.
struct IMovie : IAnnotation {
    /// The name of the movie's file, as the annotation names it.
    virtual const wchar_t* GetFileName() = 0;
    virtual void SetFileName(const wchar_t* name) = 0;
    /// As IAttachment.
    virtual void SaveFile(::IStream* target) = 0;
    virtual void LoadFile(::IStream* source) = 0;
};

/// Where the camera of a 3D view comes from.
enum PDF_3DMatrixSource : int32_t {
    k3DMatrixOther = -1,
    k3DMatrixNone = 0,
    k3DMatrixGiven = 1,
    k3DMatrixFromArtwork = 2,
};

/// How a 3D view projects the scene.
enum PDF_3DProjection : int32_t {
    k3DProjectionOther = -1,
    k3DProjectionOrthographic = 0,
    k3DProjectionPerspective = 1,
};

/// How a 3D view draws the scene's surfaces.
enum PDF_3DRenderMode : int32_t {
    k3DRenderOther = -1,
    k3DRenderSolid = 0,
    k3DRenderSolidWireframe,
    k3DRenderTransparent,
    k3DRenderTransparentWireframe,
    k3DRenderBoundingBox,
    k3DRenderTransparentBoundingBox,
    k3DRenderTransparentBoundingBoxOutline,
    k3DRenderWireframe,
    k3DRenderShadedWireframe,
    k3DRenderHiddenWireframe,
    k3DRenderVertices,
    k3DRenderShadedVertices,
    k3DRenderIllustration,
    k3DRenderSolidOutline,
    k3DRenderShadedIllustration,
};

/// How a 3D view lights the scene.
enum PDF_3DLighting : int32_t {
    k3DLightingOther = -1,
    k3DLightingArtwork = 0,
    k3DLightingNone,
    k3DLightingWhite,
    k3DLightingDay,
    k3DLightingNight,
    k3DLightingHard,
    k3DLightingPrimary,
    k3DLightingBlue,
    k3DLightingRed,
    k3DLightingCube,
    k3DLightingCAD,
    k3DLightingHeadlamp,
};

/// The view that a 3D annotation opens with. Getters answer the defaults without a view; setters make it.
struct I3DView {
    /// The name by which the view is known outside the annotation.
    virtual const wchar_t* GetExternalName() = 0;
    virtual void SetExternalName(const wchar_t* name) = 0;
    /// A PDF_3DMatrixSource.
    virtual int32_t GetMatrixSource() = 0;
    virtual void SetMatrixSource(int32_t source) = 0;
    /// Fills and returns `matrix`, twelve numbers; the identity's without one.
    virtual double* GetCameraToWorld(double* matrix) = 0;
    virtual void SetCameraToWorld(const double* matrix) = 0;
    /// The path, within the U3D model, of the node that the view belongs to.
    virtual const wchar_t* GetU3DPath() = 0;
    virtual void SetU3DPath(const wchar_t* path) = 0;
    /// A PDF_3DProjection.
    virtual int32_t GetProjection() = 0;
    virtual void SetProjection(int32_t projection) = 0;
    /// In degrees.
    virtual double GetFieldOfView() = 0;
    virtual void SetFieldOfView(double degrees) = 0;
    /// White without a background.
    virtual PDF_Color GetBackgroundColor() = 0;
    virtual void SetBackgroundColor(PDF_Color color) = 0;
    /// A PDF_3DRenderMode.
    virtual int32_t GetRenderMode() = 0;
    virtual void SetRenderMode(int32_t mode) = 0;
    /// A PDF_3DLighting.
    virtual int32_t GetLightingScheme() = 0;
    virtual void SetLightingScheme(int32_t scheme) = 0;

protected:
    ~I3DView() = default;
};

/// A 3D model.
struct I3DArtwork : IAnnotation {
    /// In the annotation's own form space, as stored.
    virtual PDF_Rect GetViewBox() = 0;
    virtual void SetViewBox(PDF_Rect box) = 0;
    /// Owned by the annotation.
    virtual I3DView* GetDefaultView() = 0;
    /// As IAttachment, for the model's data.
    virtual void SaveArtwork(::IStream* target) = 0;
    virtual void LoadArtwork(::IStream* source) = 0;
};

/// An area of the page that plays media.
struct IScreen : IAnnotation {
    /// The title of the screen, and the name of the file that its media come from.
    virtual const wchar_t* GetTitle() = 0;
    virtual void SetTitle(const wchar_t* title) = 0;
    virtual const wchar_t* GetMediaFileName() = 0;
    virtual void SetMediaFileName(const wchar_t* name) = 0;
    /// The MIME type of the media.
    virtual const wchar_t* GetContentType() = 0;
    virtual void SetContentType(const wchar_t* type) = 0;
    /// As IAttachment, for the media.
    virtual void SaveMedia(::IStream* target) = 0;
    virtual void LoadMedia(::IStream* source) = 0;
};

/// Rich media content.
struct IRichMedia : IAnnotation {
    /// The files that the content uses; owned by the annotation.
    virtual IEmbFiles* GetAssets() = 0;
};

/// A projection of a measurement.
struct IProjection : IMarkupAnnotation {};

struct IFormControl;

/// The annotations of a page, in the order of the page's list.
struct IAnnotations {
    /// Popups count, although they have no wrapper of their own.
    virtual int32_t GetCount() = 0;
    /// Adds an annotation of a PDF_AnnotationType at the top-left corner of the page, 36 points square;
    /// markup annotations get a popup note, the user of the calling thread as author, and empty subject
    /// and contents. Returns the new annotation's index. Widgets, popups, printer marks, trap networks and
    /// redactions raise IExceptionInvalidUse.
    virtual int32_t Create(uint32_t type) = 0;
    /// Adds a form field of a PDF_ControlKind under its fully qualified name, with a new printed widget on this
    /// page, and returns the widget's index; missing parent fields are made, and a button joins a button field
    /// of that name as a further widget. A null name raises IExceptionBadPtr. A kind outside PDF_ControlKind, or
    /// one that the name's field cannot take (a signature, text or choice field where the name already has
    /// widgets, another kind of button), raises IExceptionInvalidUse and changes nothing.
    virtual int32_t CreateFormField(const wchar_t* name, uint32_t kind) = 0;
    /// Null for a popup and for what has no wrapper. An index not below the count raises
    /// IExceptionOutOfRange.
    virtual IAnnotation* GetAnnotation(int32_t index) = 0;
    /// The wrapper of an annotation of this page's document at the engine's level; null for a popup.
    /// Null, or an annotation of another document, raises IExceptionBadHandle.
    virtual IAnnotation* WrapAnnotation(PDFQUORVEL::IAnnotation* engineAnnotation) = 0;
    /// The PDF_AnnotationType at the index, popups included.
    virtual uint32_t GetAnnotationType(int32_t index) = 0;
    /// -1 for a wrapper of another page. Null raises IExceptionBadPtr.
    virtual int32_t IndexOf(IAnnotation* annotation) = 0;
    /// Removes the annotation, its popup and what answers it. Plain replies stay, answering nothing.
    /// A popup raises IExceptionInvalidUse: it goes with its annotation.
    virtual void Remove(int32_t index) = 0;

protected:
    ~IAnnotations() = default;
};

/// The annotations of one type of a page. Indexes count among that type only.
template <class Item>
struct IAnnotationList {
    /// The number of annotations of the list's type on the page.
    virtual int32_t Count() = 0;
    /// A new annotation of the list's type, as IAnnotations::Create; returns its index in the list.
    virtual int32_t Add() = 0;
    /// Past the end raises IExceptionOutOfRange.
    virtual Item* Get(int32_t index) = 0;
    /// -1 for an annotation of another type or page. Null raises IExceptionBadPtr.
    virtual int32_t IndexOf(Item* item) = 0;
    /// Removes it from the page, as IAnnotations::Remove.
    virtual void Remove(int32_t index) = 0;
    /// As IAnnotations::CreateFormField; returns the new count less one.
    virtual int32_t AddField(const wchar_t* name, uint32_t kind) = 0;

protected:
    ~IAnnotationList() = default;
};

/// The annotations of one type on a page, as IPage::GetLinks, GetComments and the like hand them out.
struct ILinks : IAnnotationList<ILink> {};
struct IComments : IAnnotationList<IComment> {};
struct IStamps : IAnnotationList<IStamp> {};
struct IWatermarks : IAnnotationList<IWatermark> {};
struct IAttachments : IAnnotationList<IAttachment> {};
struct ISounds : IAnnotationList<ISound> {};
struct IMovies : IAnnotationList<IMovie> {};
struct I3DArtworks : IAnnotationList<I3DArtwork> {};
struct IFreeTexts : IAnnotationList<IFreeText> {};
struct ILines : IAnnotationList<ILine> {};
struct ISquares : IAnnotationList<ISquare> {};
struct ICircles : IAnnotationList<ICircle> {};
struct IPolygons : IAnnotationList<IPolygon> {};
struct IPolyLines : IAnnotationList<IPolyLine> {};
struct IHighlights : IAnnotationList<IHighlight> {};
struct IUnderlines : IAnnotationList<IUnderline> {};
struct ISquigglies : IAnnotationList<ISquiggly> {};
struct IStrikeOuts : IAnnotationList<IStrikeOut> {};
struct ICarets : IAnnotationList<ICaret> {};
struct IInks : IAnnotationList<IInk> {};
struct IScreens : IAnnotationList<IScreen> {};

/// The form controls of a page: its widgets. New ones come through AddField; Add raises
/// IExceptionInvalidUse.
struct IControls {
    /// As IAnnotationList: Count the widgets, AddField a new field's widget, Get, IndexOf and Remove one of them.
    virtual int32_t Count() = 0;
    virtual int32_t AddField(const wchar_t* name, uint32_t kind) = 0;
    virtual IFormControl* Get(int32_t index) = 0;
    virtual int32_t IndexOf(IFormControl* control) = 0;
    virtual void Remove(int32_t index) = 0;
    virtual int32_t Add() = 0;

protected:
    ~IControls() = default;
};

}  // namespace MV_PDF_LIB
