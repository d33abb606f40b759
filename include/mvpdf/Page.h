#pragma once

#include <mvpdf/Geometry.h>
#include <stdint.h>

struct IStream;

namespace MV_PDF_LIB {

struct IActions;
struct IAnnotations;
struct ILayers;
struct IPictures;
struct IPlainTextCallback;
struct ISelection;
// The lists of the annotations of one type.
struct IAttachments;
struct ICarets;
struct ICircles;
struct IComments;
struct IControls;
struct IFreeTexts;
struct IHighlights;
struct IInks;
struct ILines;
struct ILinks;
struct IMovies;
struct IPolygons;
struct IPolyLines;
struct IScreens;
struct ISounds;
struct ISquares;
struct ISquigglies;
struct IStamps;
struct IStrikeOuts;
struct I3DArtworks;
struct IUnderlines;
struct IWatermarks;

/// What follows a run of text that IPage::EnumText reports; the bits combine.
enum TextBreakFlag : uint32_t {
    /// The content moved to the next line before the next text.
    kTextLineOperator = 0x1,
    /// The next text starts a word's space away or more.
    kTextWordBreak = 0x4,
    /// The next text lies on another line.
    kTextLineBreak = 0x8,
};

/// Receives the text of a page as IPage::EnumText reads it.
struct IPlainTextCallback {
    /// `text` is terminated, and valid during the call only; `breaks` combines TextBreakFlag bits. False
    /// ends the enumeration.
    virtual bool OnText(const wchar_t* text, uint32_t breaks) = 0;

protected:
    ~IPlainTextCallback() = default;
};

/// One page of a document, owned by its IPages.
///
/// Sizes are in points. The visible box is the crop box (the media box when there is none) cut to the
/// media box; the page's rotation exchanges neither its width and height nor any coordinate. Rectangles
/// are measured from the top-left corner of the visible box, with y running downwards.
struct IPage {
    /// The height of the visible box.
    virtual double GetHeight() = 0;
    /// Makes the visible box, which becomes the media box, that high; its top edge stays.
    virtual void SetHeight(double height) = 0;
    /// The width of the visible box.
    virtual double GetWidth() = 0;
    /// As SetHeight; the left edge stays.
    virtual void SetWidth(double width) = 0;

    /// Degrees clockwise, a multiple of 90.
    virtual int32_t GetRotation() = 0;
    /// Stores `degrees` as given; GetRotation reads it back brought into 0 to 270 and rounded down to a quarter turn.
    virtual void SetRotation(int32_t degrees) = 0;

    /// The length of one unit of the page's space, in points.
    virtual double GetUserUnit() = 0;
    virtual void SetUserUnit(double unit) = 0;

    /// The page's pictures (mvpdf/Pictures.h) and the layers that the host adds to it (mvpdf/Layers.h), each
    /// made on first use; they belong to the page.
    virtual IPictures* GetPictures() = 0;
    virtual ILayers* GetLayers() = 0;
    /// The page's annotations, all together and by type (mvpdf/Annotations.h), each list made on first use; they
    /// belong to the page.
    virtual IAnnotations* GetAnnotations() = 0;
    virtual ILinks* GetLinks() = 0;
    virtual IStamps* GetStamps() = 0;
    virtual IComments* GetComments() = 0;
    virtual IWatermarks* GetWatermarks() = 0;
    virtual IControls* GetFormControls() = 0;
    virtual ISounds* GetSounds() = 0;
    virtual IMovies* GetMovies() = 0;
    virtual IAttachments* GetAttachments() = 0;
    virtual IHighlights* GetHighlights() = 0;
    virtual IUnderlines* GetUnderlines() = 0;
    virtual ISquigglies* GetSquigglies() = 0;
    virtual IStrikeOuts* GetStrikeOuts() = 0;
    virtual ICarets* GetCarets() = 0;
    virtual ILines* GetLines() = 0;
    virtual ISquares* GetSquares() = 0;
    virtual ICircles* GetCircles() = 0;
    virtual IPolygons* GetPolygons() = 0;
    virtual IPolyLines* GetPolyLines() = 0;
    virtual IFreeTexts* GetFreeTexts() = 0;
    virtual I3DArtworks* Get3DArtworks() = 0;
    virtual IInks* GetInks() = 0;
    virtual IScreens* GetScreens() = 0;

    /// Moves the visible box, which becomes the media box, right by `offset.x` and down by `offset.y`
    /// over the content.
    virtual void MoveBox(PDF_Point offset) = 0;

    /// Scales the content by `percent.width` vertically and `percent.height` horizontally, in percent;
    /// the page keeps its size, and the content its top-left corner.
    virtual void ScaleContent(PDF_Size percent) = 0;

    /// Clips the whole content to `rect`.
    virtual void ClipToRect(PDF_Rect rect) = 0;

    /// Writes edited content back into the page's content stream. With `swapImages`, the decoded pixels of
    /// the page's images (in its forms too) that are held in memory, from 1 MiB on, move to temporary files
    /// that are deleted when they are closed.
    virtual void PackContent(bool swapImages) = 0;

    /// The page's text, forms included, with `wordSeparator` (null for none) between words and CR LF
    /// between lines; valid until the next call.
    virtual const wchar_t* GetText(const wchar_t* wordSeparator) = 0;
    /// Hands each glyph's text to `callback`, with what follows it; returns the number of glyphs read.
    /// Null raises IExceptionBadPtr.
    virtual int32_t EnumText(IPlainTextCallback* callback) = 0;
    /// Appends to `target` the quadrilaterals of the glyphs from `first` up to `end` (-1 for no end), each
    /// glyph its own unless `merge` is not 0, in which case a text operator's glyphs merge up to a break.
    /// Null raises IExceptionBadPtr.
    virtual void GetTextQuads(ISelection* target, int32_t first, int32_t end, int32_t merge) = 0;
    /// The page's selection of that name, made empty on first use and kept with the page. A null or empty
    /// name raises IExceptionInvalidUse.
    virtual ISelection* GetSelection(const wchar_t* name) = 0;

    /// Empties `target` and writes the page's XMP metadata into it; leaves it untouched when the page
    /// has none. Null raises IExceptionBadPtr, as does a stream that cannot be written.
    virtual void GetMetadata(::IStream* target) = 0;
    /// Makes the whole of `source` the page's XMP metadata. Null raises IExceptionBadPtr, as does a
    /// stream that cannot be read, and then the metadata stays as it was.
    virtual void SetMetadata(::IStream* source) = 0;

    /// The page's actions for `trigger`, kTriggerPageOpen or kTriggerPageClose (mvpdf/Actions.h); they belong to
    /// the page. Another trigger raises IExceptionInvalidUse.
    virtual IActions* GetActions(uint32_t trigger) = 0;

    /// Only the page collection destroys a page.
    virtual ~IPage() = default;
};

}  // namespace MV_PDF_LIB
