#pragma once

#include <stdint.h>
#include <windows.h>

#include <mvpdf/Selection.h>
#include <mvpdf/engine/ContentProvider.h>
#include <mvpdf/viewer/Document.h>

namespace Gdiplus {
class Bitmap;
class Graphics;
class GraphicsPath;
class Matrix;
}  // namespace Gdiplus

namespace PDF {
class CPDFDocument;
class CPDFObject;
}  // namespace PDF

namespace PDFQUORVEL {
struct IDocument;
struct IEnumPicturesCallback;
}  // namespace PDFQUORVEL

namespace MV_PDF_LIB {
struct IDocument;
struct IProgress;
}  // namespace MV_PDF_LIB

// The page-object editor: the content of a page as editable objects, with undo.
//
// Every editor object is reference counted. Shared objects (pens, brushes, drawings, tags, bitmaps) have any
// number of holders; a content object has one holder at most, the collection or clip slot that holds it. An
// object is destroyed when its count returns to 0; one that was never held is dropped with
// DeleteIfUnreferenced. A change to a held object is recorded on the calling thread's active undo stack,
// before it is made. Names come back as new BSTRs that the caller frees.

namespace MV_PDF_LIB::RichEdit {

struct IBitmap;
struct IContentObject;
struct IContentObjectCollection;
struct IDocument;
struct IDrawing;
struct IFontStream;
struct IBrush;
struct IGradient;
struct IImportCache;
struct IPage;
struct ITextStyle;
struct IUndoObject;

/// What an undo item records.
enum UndoCategory : int32_t {
    kUndoObjectState = 1,    ///< the state of an object that is no content object
    kUndoContentObject = 2,  ///< a content object
    kUndoTextStyle = 3,      ///< a text style, or the styles of a text block
    kUndoTextBlock = 4,      ///< the other changes of a text block
    kUndoInserted = 5,       ///< an object inserted into a collection
    kUndoRemoved = 6,        ///< objects removed from a collection
    kUndoMoved = 7,          ///< an object moved inside a collection
};

/// One recorded change. A group item has no object; its category is the value given to BeginGroup, its
/// code is 1 once the group is closed, and its payload is the group's own IUndoStack.
struct CUndoItem {
    /// The object that reverses the change, an UndoCategory, a code of the object's own, and what it needs to.
    IUndoObject* object;
    int32_t category;
    int32_t code;
    void* payload;
};

/// How an object reverses, or forgets, its own changes.
struct IUndoObject {
    /// Undoes the change, or with `discard` only frees what the item holds.
    virtual void ApplyUndo(CUndoItem* item, bool discard) = 0;
};

/// What every editor object answers.
struct IBaseObject {
    /// The object's name, as a new BSTR that the caller frees; empty when it has none.
    virtual BSTR GetName() = 0;
    /// Neither recorded nor counted as a change.
    virtual void SetName(const wchar_t* name) = 0;
    /// Whether the object changed since it was made, loaded or last marked unmodified.
    virtual bool IsModified() = 0;
    /// Whether this object, or one that it holds, is modified.
    virtual bool IsModifiedDeep() = 0;
    /// A new, unreferenced and unmodified object of the same class.
    virtual IBaseObject* Clone() = 0;
    /// Destroys the object when nothing holds it.
    virtual void DeleteIfUnreferenced() = 0;
};

/// The reference count and modified mark of an editor object.
struct IBaseObjectEx {
    /// For a content object, an attach: one that is already held raises IExceptionInvalidUse.
    virtual int32_t AddRef() = 0;
    /// Destroys the object when the count reaches 0; returns the count.
    virtual int32_t Release() = 0;
    /// Marks the object modified or not, without recording it.
    virtual void SetModified(bool modified) = 0;
    /// The number of holders, and whether there is any.
    virtual int32_t GetRefCount() = 0;
    virtual bool IsReferenced() = 0;
};

/// The recorded changes of one or more threads' editing, newest last. There is no redo.
struct IUndoStack {
    /// A limit that keeps every item.
    static constexpr uint32_t kNoLimit = 0xFFFFFFFF;

    /// The most items kept; 0 records nothing.
    virtual uint32_t GetLimit() = 0;
    /// Forgets the oldest items beyond the limit.
    virtual void SetLimit(uint32_t limit) = 0;
    /// A group counts as one.
    virtual uint32_t GetCount() = 0;
    /// Counted from the oldest; raises IExceptionOutOfRange past the end.
    virtual const CUndoItem* GetItem(uint32_t index) = 0;
    /// Undoes up to `count` newest items, a closed group as one. A count below the items of an open group undoes
    /// that many of them; one that reaches them all undoes the group as one item and goes on with the older items.
    virtual void Undo(uint32_t count) = 0;
    /// Forgets every item, whatever `count` says.
    virtual void Clear(uint32_t count) = 0;
    /// Opens a group into which later changes go; raises IExceptionInvalidUse while one is open.
    virtual void BeginGroup(int32_t value) = 0;
    /// Raises IExceptionInvalidUse when no group is open.
    virtual void EndGroup() = 0;
    /// Destroys the stack; one that is the calling thread's active stack leaves the thread without one.
    virtual void Release() = 0;
};

/// What editor objects use to record their changes.
struct IUndoStackEx : IUndoStack {
    /// Records a copy of the item, in the innermost open group if there is one. Once Push returns, the payload is
    /// the stack's (an item that it does not keep is discarded through its object at once); when Push throws, the
    /// payload is still the caller's.
    virtual void Push(const CUndoItem* item) = 0;
    /// Records an item whose object is the collection or the object given, as Push does.
    virtual void PushCollectionItem(IContentObjectCollection* collection, int32_t category, int32_t code,
                                    void* payload) = 0;
    virtual void PushObjectItem(IBaseObject* object, int32_t category, int32_t code, void* payload) = 0;
    /// Told when the stack starts or stops being a thread's active stack; stopping closes an open group.
    virtual void SetActive(bool active) = 0;
};

/// A rectangle of the editor: left, top, width and height, in the object's own space.
struct RectF {
    float x;
    float y;
    float width;
    float height;
};

/// A marked-content tag such as "OC", with an optional property list. Tags nest through their parent.
struct ITag : IBaseObject {
    /// The tag, such as "OC" or "Span", as a new BSTR that the caller frees.
    virtual BSTR GetTagName() = 0;
    /// The name of a layer tag ("OC") cannot change: IExceptionInvalidUse.
    virtual void SetTagName(const wchar_t* name) = 0;
    /// The tag whose section encloses this one's, or null.
    virtual ITag* GetParent() = 0;
};

/// The properties and nesting of a tag.
struct ITagEx : ITag {
    /// The optional content group of an "OC" tag, else null.
    /// The optional content group that shows or hides the drawing, or null.
    virtual PDF::CPDFObject* GetOptionalContentGroup() = 0;
    /// The text under `key` in the tag's property list, as a new BSTR that the caller frees; empty when the tag has
    /// no properties or the value is no string.
    virtual BSTR GetProperty(const char* key) = 0;
    /// Sets `key` to the text `value`: in the dictionary of the tag's properties object (a layer's group) when it has
    /// one, else in the tag's own entries.
    virtual void SetProperty(const char* key, const wchar_t* value) = 0;
    /// A tag that would enclose itself raises IExceptionInvalidUse.
    virtual void SetParent(ITag* parent) = 0;
};

/// An ordered collection of content objects with a matrix and a box: the content of a form, a pattern
/// cell, a soft mask, or a drawing of the host's.
struct IDrawing : IBaseObject {
    /// The objects that the drawing holds, which belong to it; and its matrix, copied into `matrix`.
    virtual IContentObjectCollection* GetObjects() = 0;
    virtual void GetMatrix(Gdiplus::Matrix* matrix) = 0;
    /// Maps the drawing's space into its user's space.
    virtual void SetMatrix(const Gdiplus::Matrix* matrix) = 0;
    /// The optional content group that shows or hides the drawing, or null.
    virtual PDF::CPDFObject* GetOptionalContent() = 0;
    /// Anything but an optional content group raises IExceptionBadHandle.
    virtual void SetOptionalContent(PDF::CPDFObject* group) = 0;
    /// The box, transformed by `matrix` when one is given.
    virtual void GetBounds(RectF* bounds, const Gdiplus::Matrix* matrix) = 0;
    /// Sets the box in the drawing's own space.
    virtual void SetBounds(const RectF* bounds) = 0;
    /// The application data that the drawing keeps under `name`, or null; setting null removes the entry.
    virtual PDF::CPDFObject* GetPieceInfo(const wchar_t* name) = 0;
    virtual void SetPieceInfo(const wchar_t* name, PDF::CPDFObject* data) = 0;
    /// Builds the objects from a page or form XObject; anything else raises IExceptionBadHandle.
    virtual void Load(PDF::CPDFObject* source, IImportCache* cache) = 0;
    /// Writes the objects as the content of a page or form XObject; anything else raises IExceptionBadHandle.
    virtual void Save(PDF::CPDFObject* target) = 0;
    /// Draws the objects, in order, under the graphics' present transform and the drawing's matrix.
    virtual void Draw(Gdiplus::Graphics* graphics) = 0;
};

/// Line caps and joins of IPen, in GDI+'s numbering.
enum LineCap : int32_t { kCapFlat = 0, kCapSquare = 1, kCapRound = 2 };
enum LineJoin : int32_t { kJoinMiter = 0, kJoinBevel = 1, kJoinRound = 2 };

/// How paths and text outlines are stroked. Pens are shared: any number of objects may hold one.
struct IPen : IBaseObject {
    /// The width (0 for the thinnest line that a device can show), the LineCap and LineJoin, the miter limit, and
    /// the number of dash lengths (0 for a solid line).
    virtual double GetWidth() = 0;
    virtual void SetWidth(double width) = 0;
    virtual int32_t GetLineCap() = 0;
    virtual void SetLineCap(int32_t cap) = 0;
    virtual int32_t GetLineJoin() = 0;
    virtual void SetLineJoin(int32_t join) = 0;
    virtual double GetMiterLimit() = 0;
    virtual void SetMiterLimit(double limit) = 0;
    virtual uint32_t GetDashCount() = 0;
    /// Copies GetDashCount values into `dashes`.
    virtual void GetDashes(double* dashes) = 0;
    /// Always counts as a change. A null array leaves the pen solid.
    virtual void SetDashes(const double* dashes, uint32_t count) = 0;
    /// How far into the dash pattern the line starts, in the pen's units.
    virtual double GetDashPhase() = 0;
    virtual void SetDashPhase(double phase) = 0;
    /// The brush that paints the stroke, or null.
    virtual IBrush* GetBrush() = 0;
    /// A pen keeps a brush once it has one: null raises IExceptionBadPtr.
    virtual void SetBrush(IBrush* brush) = 0;
};

/// What IContentObject::GetKind answers.
enum ContentKind : int32_t {
    kContentGroup = 1,
    kContentPath = 2,
    kContentTextBlock = 4,
    kContentBitmapImage = 8,
    kContentDrawingImage = 0x10,
};

/// Bits of IContentObject::GetFlags. The others are kept and passed on.
enum ContentFlag : uint32_t {
    kContentHidden = 0x1,  ///< not drawn; still written
};

/// What an IContentObject's soft mask takes from its drawing.
enum MaskKind : int32_t {
    kMaskAlpha = 0,
    kMaskLuminosity = 1,
};

/// Something drawn: a group, path, text block, bitmap image or drawing image.
struct IContentObject : IBaseObject {
    /// The ContentKind of the object, and its flags (ContentFlag bits).
    virtual ContentKind GetKind() = 0;
    virtual uint32_t GetFlags() = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    /// The group, drawing or page whose collection holds the object, or null.
    virtual IBaseObject* GetParent() = 0;
    /// Copies the matrix into `matrix`.
    virtual void GetMatrix(Gdiplus::Matrix* matrix) = 0;
    /// Maps the object's space to its parent's.
    virtual void SetMatrix(const Gdiplus::Matrix* matrix) = 0;
    /// The object whose shape clips this one, or null; the clip belongs to this object.
    virtual IContentObject* GetClip() = 0;
    /// The clip lies in the object's matrix space. One that is held elsewhere raises IExceptionInvalidUse.
    virtual void SetClip(IContentObject* clip) = 0;
    /// The soft mask, a drawing laid over the object's space, and whether its alpha or luminosity masks; null
    /// for none.
    virtual IDrawing* GetMask() = 0;
    virtual void SetMask(IDrawing* mask) = 0;
    virtual MaskKind GetMaskKind() = 0;
    virtual void SetMaskKind(MaskKind kind) = 0;
    /// The marked-content tag that encloses the object, or null.
    virtual ITag* GetTag() = 0;
    virtual void SetTag(ITag* tag) = 0;
    /// The bounds of the content, transformed by `matrix` when one is given.
    virtual void GetBounds(RectF* bounds, const Gdiplus::Matrix* matrix) = 0;
    /// Makes the tag the object's, inside its present one; false when the tag already has a parent.
    virtual bool PushTag(ITag* tag) = 0;
    /// Gives the object its tag's parent; false when it has no tag.
    virtual bool PopTag() = 0;
    /// Draws the object alone under the graphics' present transform, as its parent would draw it there; a
    /// hidden object (kContentHidden) draws nothing.
    virtual void Draw(Gdiplus::Graphics* graphics) = 0;
};

/// The ordered content objects of a group, drawing or page; the first is drawn first.
struct IContentObjectCollection {
    /// The number of objects in the collection.
    virtual uint32_t GetCount() = 0;
    /// Raises IExceptionOutOfRange past the end.
    virtual IContentObject* GetItem(uint32_t index) = 0;
    /// -1 when the object is not in the collection.
    virtual int32_t IndexOf(IContentObject* object) = 0;
    /// Takes the object's one reference; one that already has a parent raises IExceptionInvalidUse.
    virtual uint32_t Add(IContentObject* object) = 0;
    /// An index past the end appends.
    virtual uint32_t Insert(uint32_t index, IContentObject* object) = 0;
    /// Whether the object is in the collection.
    virtual bool Contains(IContentObject* object) = 0;
    /// A destination past the end appends; returns the object's new index.
    virtual uint32_t Move(uint32_t source, uint32_t destination) = 0;
    /// Releases the object at `index`; raises IExceptionOutOfRange past the end.
    virtual void Remove(uint32_t index) = 0;
    /// The count when the object is not in the collection.
    virtual uint32_t RemoveObject(IContentObject* object) = 0;
    /// Releases every object.
    virtual void Clear() = 0;
};

/// Content objects drawn together under one matrix, clip, mask and tag.
struct IGroup : IContentObject {
    /// The group's children, which belong to it.
    virtual IContentObjectCollection* GetObjects() = 0;
    /// Inserts clones of the children into `target` at `index`, carrying the group's matrix, tag, mask and
    /// clip over to them. False when that loses something (a clip, mask or other tag of a child); with
    /// `testOnly` nothing is inserted and `target` may be null.
    virtual bool Ungroup(IContentObjectCollection* target, uint32_t index, bool testOnly) = 0;
};

/// A GDI+ path in the object's own space, stroked with its pen and filled with its brush (either may be
/// absent).
struct IPath : IContentObject {
    /// Still the object's.
    virtual Gdiplus::GraphicsPath* GetPath() = 0;
    /// Copies the path; the caller keeps its own.
    virtual void SetPath(const Gdiplus::GraphicsPath* path) = 0;
    /// The pen that strokes the path and the brush that fills it; null for none.
    virtual IPen* GetPen() = 0;
    virtual void SetPen(IPen* pen) = 0;
    virtual IBrush* GetBrush() = 0;
    virtual void SetBrush(IBrush* brush) = 0;
};

/// A drawing placed as a form XObject.
struct IDrawingImage : IContentObject {
    /// The drawing that the object places, which it holds.
    virtual IDrawing* GetDrawing() = 0;
    /// Null raises IExceptionBadPtr.
    virtual void SetDrawing(IDrawing* drawing) = 0;
    /// Writes the drawing as a new form even where the form that it came from could be kept or rewritten.
    virtual void ForceNewForm() = 0;
};

/// A shareable picture: an image of a document, pixels of the host's, or both.
struct IBitmap : IBaseObject {};

/// The pixels and size of a bitmap.
struct IBitmapEx : IBitmap {
    /// Still the object's: decoded from the image on first use; null when there is neither.
    virtual Gdiplus::Bitmap* GetGdiplusBitmap() = 0;
    /// Copies the bitmap, which then replaces the image; null raises IExceptionBadPtr.
    virtual void SetGdiplusBitmap(Gdiplus::Bitmap* bitmap) = 0;
    /// A new bitmap that the caller deletes, or null.
    virtual Gdiplus::Bitmap* CopyGdiplusBitmap() = 0;
    /// In pixels; the GDI+ PixelFormat of the pixels, 0 when there are none; and whether the image is smoothed
    /// when scaled.
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual int32_t GetPixelFormat() = 0;
    virtual bool GetInterpolate() = 0;
    virtual void SetInterpolate(bool interpolate) = 0;
    /// The size that the pixels' resolution gives; false for an image of a document or without pixels.
    virtual bool GetSizeInPoints(float* width, float* height) = 0;
};

/// A bitmap placed in a rectangle of the object's space (its content bounds), painted as a stencil with its brush when
/// it has one.
struct IBitmapImage : IContentObject {
    /// The bitmap that the object places, which it holds.
    virtual IBitmap* GetBitmap() = 0;
    /// Null raises IExceptionBadPtr. A bitmap that knows its size in points gives the rectangle that size.
    virtual void SetBitmap(IBitmap* bitmap) = 0;
    /// From 0, transparent, to 1.
    virtual double GetOpacity() = 0;
    virtual void SetOpacity(double opacity) = 0;
    /// The brush that paints the bitmap as a stencil, or null to draw its own colours.
    virtual IBrush* GetBrush() = 0;
    virtual void SetBrush(IBrush* brush) = 0;
    /// The rectangle in the object's space that the bitmap fills. Null raises IExceptionBadPtr.
    virtual void SetRect(const RectF* rect) = 0;
};

/// A drawing with a rotation and a user unit that is loaded from, and written back to, an engine page.
struct IPage : IDrawing {
    /// The page's rotation, 0, 90, 180 or 270 degrees clockwise, and its user unit, the size of its unit in points.
    virtual int32_t GetRotation() = 0;
    /// Written to the engine page on saving.
    virtual void SetRotation(int32_t degrees) = 0;
    virtual double GetUserUnit() = 0;
    virtual void SetUserUnit(double unit) = 0;
    /// 0, the default, never draws the picture of the annotations.
    virtual double GetPictureOpacity() = 0;
    /// How opaque the picture of the page's annotations is drawn over the objects, from 0 to 1.
    virtual void SetPictureOpacity(double opacity) = 0;
};

/// An editor page's link to engine pages, its text and its pictures.
struct IPageEx : IPage {
    /// Writes the objects into the document's page at `index`; raises IExceptionOutOfRange without one.
    virtual void SaveToPage(PDFQUORVEL::IDocument* document, uint32_t index) = 0;
    /// As SaveToPage, for a document of the public interfaces; the other ...OfDocument operations are so too.
    virtual void SaveToPageOfDocument(MV_PDF_LIB::IDocument* document, uint32_t index) = 0;
    /// Builds the objects from the document's page at `index`, recording nothing for undo.
    virtual void LoadFromPage(PDFQUORVEL::IDocument* document, uint32_t index, uint32_t annotationTypes,
                              IImportCache* cache) = 0;
    virtual void LoadFromPageOfDocument(MV_PDF_LIB::IDocument* document, uint32_t index, uint32_t annotationTypes,
                                        IImportCache* cache) = 0;
    /// Records the picture of the page's annotations of the PDF_AnnotationType mask, drawn over the objects as
    /// GetPictureOpacity says; 0 drops the picture.
    virtual void LoadAnnotationPicture(PDFQUORVEL::IDocument* document, uint32_t index, uint32_t annotationTypes) = 0;
    virtual void LoadAnnotationPictureOfDocument(MV_PDF_LIB::IDocument* document, uint32_t index,
                                                 uint32_t annotationTypes) = 0;
    /// Writes the objects as a new page of the document at `index`.
    virtual void InsertAsPage(PDF::CPDFDocument* document, uint32_t index) = 0;
    virtual void InsertAsPageOfDocument(MV_PDF_LIB::IDocument* document, uint32_t index) = 0;
    /// Scales the box and every object.
    virtual void Scale(double horizontal, double vertical) = 0;
    /// The characters of the text blocks from `start` to `end` (-1 for all), as a new BSTR.
    virtual BSTR GetText(int32_t start, int32_t end, int32_t unused) = 0;
    /// Appends to `selection` the quadrilaterals of those characters, mapped by `matrix` when one is given.
    /// Null raises IExceptionBadPtr.
    virtual void GetTextQuads(int32_t start, int32_t end, MV_PDF_LIB::ISelection* selection,
                              const Gdiplus::Matrix* matrix) = 0;
    /// Hands each bitmap image, inside groups and drawings too, to `callback` with its outline on the page,
    /// until it answers false. Null raises IExceptionBadPtr.
    virtual void EnumPictures(PDFQUORVEL::IEnumPicturesCallback* callback) = 0;
    /// A new copy of the bitmap's pixels that the caller deletes, or null. Null raises IExceptionBadHandle.
    virtual Gdiplus::Bitmap* GetPictureBitmap(IBitmap* bitmap) = 0;
    /// The page's selection, which DrawEx fills with kDrawSelection; it belongs to the page.
    virtual MV_PDF_LIB::ISelection* GetSelection() = 0;
    /// Flags: DrawFlag.
    virtual void DrawEx(Gdiplus::Graphics* graphics, uint32_t flags) = 0;
};

/// An ordered list of editor pages that the viewer shows as it shows a PDF document: it draws the pages and
/// gives their text, text outlines and selections. The document holds one reference on each of its pages.
struct IDocument : QuickViewer::IDocumentG3 {
    /// Inserts the page before `index`; the count appends, a later index raises IExceptionOutOfRange.
    virtual void InsertPage(uint32_t index, IPage* page) = 0;
    /// RemovePage releases the page at `index`, GetPage gives it; both raise IExceptionOutOfRange past the end.
    virtual void RemovePage(uint32_t index) = 0;
    virtual IPage* GetPage(uint32_t index) = 0;
    /// Appends an editor page for every page of the document, reporting progress before each page.
    virtual void ImportPages(PDFQUORVEL::IDocument* document, MV_PDF_LIB::IProgress* progress) = 0;
    /// As ImportPages, for a document of the public interfaces.
    virtual void ImportPagesFromDocument(MV_PDF_LIB::IDocument* document, MV_PDF_LIB::IProgress* progress) = 0;
    /// Writes each page into the document's page of the same index, or with `asNewPages` appends it as a
    /// new page. Pages written before an error stay written.
    virtual void ExportPages(PDFQUORVEL::IDocument* document, bool asNewPages, MV_PDF_LIB::IProgress* progress) = 0;
    /// As ExportPages, reporting to `progress`, with new pages when `asNewPages` is not 0.
    virtual void ExportPagesToDocument(MV_PDF_LIB::IDocument* document, MV_PDF_LIB::IProgress* progress,
                                       int32_t asNewPages) = 0;
    /// Releases every page.
    virtual ~IDocument() = default;
};

/// Shares the bitmaps, gradients and drawings that page content imports: every use of one image, shading,
/// tiling pattern or soft mask becomes one editor object. What was taken from the cache outlives it.
struct IImportCache {
    /// Lets go of the cache; what was taken from it stays with those who took it.
    virtual void Release() = 0;
};

/// The page-object editor library, which GetRichEdit returns. The objects that it makes are new and
/// unreferenced. A null object where one is required raises IExceptionBadPtr.
struct IRichEdit {
    /// A new, empty editor document.
    virtual IDocument* CreateDocument() = 0;
    /// A page of the drawing's box holding clones of its objects.
    virtual IPage* CreatePageFromDrawing(IDrawing* source) = 0;
    /// `annotationTypes` is a mask of PDF_AnnotationType whose picture the page keeps; 0 keeps none.
    virtual IPage* LoadPage(PDFQUORVEL::IDocument* document, uint32_t index, uint32_t annotationTypes) = 0;
    /// As LoadPage, for a document of the public interfaces.
    virtual IPage* LoadPageFromDocument(MV_PDF_LIB::IDocument* document, uint32_t index, uint32_t annotationTypes) = 0;
    /// An empty page of that size, in points; a clone of a page; and an empty drawing.
    virtual IPage* CreatePage(double width, double height) = 0;
    virtual IPage* ClonePage(IPage* page) = 0;
    virtual IDrawing* CreateDrawing() = 0;
    /// The clone is also added to `collection` when one is given.
    virtual IContentObject* CloneContentObject(IContentObject* object, IContentObjectCollection* collection) = 0;
    /// A kind outside ContentKind raises IExceptionInvalidUse.
    virtual IContentObject* CreateContentObject(int32_t kind, IContentObjectCollection* collection) = 0;
    /// A text style of that face, size in points, solid colour, weight (400 normal, 700 bold) and slant; a clone of
    /// one; and one of the defaults.
    virtual ITextStyle* CreateTextStyleWith(const wchar_t* face, double size, PDF_Color color, int32_t weight,
                                            bool italic) = 0;
    virtual ITextStyle* CloneTextStyle(ITextStyle* style) = 0;
    virtual ITextStyle* CreateTextStyle() = 0;
    /// A bitmap decoded by GDI+ from an IStream of an image file: anything else raises IExceptionBadHandle, and
    /// data that GDI+ cannot read IExceptionInvalidUse. Then a clone of a bitmap, and an empty one.
    virtual IBitmap* CreateBitmapFrom(IUnknown* source) = 0;
    virtual IBitmap* CloneBitmap(IBitmap* bitmap) = 0;
    virtual IBitmap* CreateBitmap() = 0;
    /// A pen with a solid, opaque brush of that colour and that width; a clone of one; and one of the defaults.
    virtual IPen* CreatePenWith(PDF_Color color, double width) = 0;
    virtual IPen* ClonePen(IPen* pen) = 0;
    virtual IPen* CreatePen() = 0;
    /// An opaque brush of that colour, and a clone of a brush.
    virtual IBrush* CreateSolidBrush(PDF_Color color) = 0;
    virtual IBrush* CloneBrush(IBrush* brush) = 0;
    /// 0 solid, 1 pattern, 2 gradient; another kind raises IExceptionInvalidUse.
    virtual IBrush* CreateBrush(int32_t kind) = 0;
    /// A clone of a gradient.
    virtual IGradient* CloneGradient(IGradient* gradient) = 0;
    /// 2 linear, 3 radial; another kind raises IExceptionInvalidUse.
    virtual IGradient* CreateGradient(int32_t kind) = 0;
    /// A tag bound to an optional content group; anything else raises IExceptionBadHandle.
    virtual ITag* CreateOptionalContentTag(PDF::CPDFObject* group) = 0;
    /// A clone of a tag, and a new tag with no name; and a new cache for LoadPage and IDrawing::Load.
    virtual ITag* CloneTag(ITag* tag) = 0;
    virtual ITag* CreateTag() = 0;
    virtual IImportCache* CreateImportCache() = 0;
};

/// What GetRichEdit returns: the library with font streams and undo stacks.
struct IRichEditEx : IRichEdit {
    /// As CreateContentObject, without adding the object to a collection; a copy of a font stream; and a new, empty
    /// font stream, which keeps the flag `create` and hands it on to its copies.
    virtual IContentObject* CreateContentObjectOfKind(int32_t kind) = 0;
    virtual IFontStream* CloneFontStream(IFontStream* stream) = 0;
    virtual IFontStream* CreateFontStream(bool create) = 0;
    /// A new, empty stack with no limit.
    virtual IUndoStack* CreateUndoStack() = 0;
    /// The calling thread's stack, or null.
    virtual IUndoStack* GetActiveUndoStack() = 0;
    /// Makes the stack (or none) the calling thread's; the stack that was active is told first.
    virtual void SetActiveUndoStack(IUndoStack* stack) = 0;
};

}  // namespace MV_PDF_LIB::RichEdit

extern "C" {

/// The page-object editor library: the same object on every call. Creates nothing and never fails.
MV_PDF_LIB::RichEdit::IRichEditEx* GetRichEdit();
}
