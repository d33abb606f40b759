#pragma once

#include <mvpdf/Geometry.h>
#include <mvpdf/PageLabel.h>
#include <stdint.h>

struct HBITMAP__;
struct HDC__;
struct HENHMETAFILE__;
struct HMETAFILE__;

namespace Gdiplus {
class Bitmap;
class Graphics;
class Matrix;
class Metafile;
}  // namespace Gdiplus

namespace PDFQUORVEL {
struct IPage;
}

namespace MV_PDF_LIB {

struct ILayerGroup;
struct IPage;
struct IPagesConfig;
struct IProgress;
struct ISelection;

/// Whether pages of a range get thumbnails when the document is saved, and of what size in pixels.
struct PDF_ThumbnailSettings {
    /// 1 or 0.
    int32_t enabled;
    int32_t width;
    int32_t height;
};

/// The pages of a document.
///
/// Indexes start at 0; unless an operation says otherwise, one that is not below GetCount raises
/// IExceptionOutOfRange. A failure inside the library raises IExceptionOutOfMemory. The IPage objects
/// handed out stay valid until their page is removed, or the document is closed or destroyed; opening
/// other content into the document also ends them.
///
/// Label and thumbnail settings hold for ranges of pages: a range starts at a page that has settings of
/// its own and lasts until the next such page.
struct IPages {
    /// The number of pages; and the settings that hold for drawing and making every page of the document.
    virtual uint32_t GetCount() = 0;
    virtual IPagesConfig* GetConfig() = 0;

    /// Appends a blank page of that size in points and returns its index. A side that is not above 0
    /// raises IExceptionInvalidUse.
    virtual uint32_t AddPage(double width, double height) = 0;

    /// These append a page that shows the metafile and return its index; the caller keeps the metafile.
    /// The page has the size of the metafile's frame or, with both resolutions given (in dots per inch),
    /// of its bounds at that resolution. A null metafile object raises IExceptionBadPtr, a handle that
    /// is null or unusable IExceptionBadHandle, and then no page is added. A Windows metafile is converted to an
    /// enhanced one first. Each returns the index of the new page.
    virtual uint32_t AddPageFromMetafileEx(Gdiplus::Metafile* metafile, double dpiX, double dpiY,
                                           IProgress* progress) = 0;
    virtual uint32_t AddPageFromMetafile(Gdiplus::Metafile* metafile, IProgress* progress) = 0;
    virtual uint32_t AddPageFromEMFEx(HENHMETAFILE__* metafile, double dpiX, double dpiY, IProgress* progress) = 0;
    virtual uint32_t AddPageFromEMF(HENHMETAFILE__* metafile, IProgress* progress) = 0;
    virtual uint32_t AddPageFromWMF(HMETAFILE__* metafile, IProgress* progress) = 0;

    /// Draws the page with the top-left corner of its visible box at `origin` of the graphics' world space,
    /// `zoom` percent of a point to a world unit, turned clockwise by `rotation` degrees, and clipped to the box.
    /// `flags` holds the AnnotationType bits of the annotations to draw; 0x80000000 adds the page's named
    /// selections and 0x40000000 the controls of signature fields. Returns the GDI+ status of the last step.
    /// An index not below the count raises IExceptionOutOfRange, a null graphics IExceptionBadPtr.
    virtual int32_t DrawPage(uint32_t index, Gdiplus::Graphics* graphics, PDF_Point origin, double zoom,
                             int32_t rotation, uint32_t flags) = 0;
    /// DrawPage onto a device context whose world unit is `pageUnit`, a Gdiplus::Unit; DrawPageOnDC takes
    /// pixels. A null context raises IExceptionBadHandle.
    virtual void DrawPageOnDCEx(uint32_t index, HDC__* dc, int32_t pageUnit, PDF_Point origin, double zoom,
                                int32_t rotation, uint32_t flags) = 0;
    virtual void DrawPageOnDC(uint32_t index, HDC__* dc, PDF_Point origin, double zoom, int32_t rotation,
                              uint32_t flags) = 0;

    /// The page's rotation: 0, 90, 180 or 270 degrees clockwise.
    virtual int32_t GetPageRotation(uint32_t index) = 0;

    /// The label settings of the range that holds the page, and, when `rangeStart` is not null, the index
    /// of the range's first page. Without any labels: decimal numbers from 1, and the range starts at 0.
    virtual void GetPageLabel(uint32_t index, PDF_PageLabel* label, uint32_t* rangeStart) = 0;
    /// Makes the pages `first` to `last` one range; the page after it keeps its label. Both must be below
    /// the count. A null `label` raises IExceptionBadPtr.
    virtual void SetPageLabel(uint32_t first, uint32_t last, const PDF_PageLabel* label) = 0;
    /// The page's label, such as "iv" or "A-3"; valid until the next call.
    virtual const wchar_t* GetPageLabelText(uint32_t index) = 0;

    /// As GetPageLabel and SetPageLabel. Without any settings: not enabled, 106 by 106.
    virtual void GetThumbnailSettings(uint32_t index, PDF_ThumbnailSettings* settings, uint32_t* rangeStart) = 0;
    virtual void SetThumbnailSettings(uint32_t first, uint32_t last, const PDF_ThumbnailSettings* settings) = 0;

    /// The page's /Thumb image, else a drawing of the page that fits the thumbnail size of its range and keeps its
    /// proportions; the page keeps it for later calls until `rebuild` drops it, and /Thumb with it. The caller owns
    /// the handle or bitmap answered; null when the size has a side of 0 or the page is empty.
    virtual HBITMAP__* GetThumbnailHBITMAP(uint32_t index, bool rebuild) = 0;
    virtual Gdiplus::Bitmap* GetThumbnailBitmap(uint32_t index, bool rebuild) = 0;

    /// The page at that index, made on first use; it belongs to the collection.
    virtual IPage* GetPage(uint32_t index) = 0;
    /// The width and height of the page's visible box in points, before rotation.
    virtual PDF_Size GetPageSize(uint32_t index) = 0;
    /// Raises IExceptionBadPtr for a page that is not one of these.
    virtual uint32_t IndexOf(IPage* page) = 0;

    /// As AddPageFromEMF and AddPageFromWMF, with the new page at `index`.
    virtual void InsertPageFromEMF(uint32_t index, HENHMETAFILE__* metafile, IProgress* progress) = 0;
    virtual void InsertPageFromWMF(uint32_t index, HMETAFILE__* metafile, IProgress* progress) = 0;

    /// Inserts a copy of `page`, of this or another document, at `index`; an index equal to the count
    /// appends, a greater one raises IExceptionOutOfRange. During the document's page import the pages that wait
    /// in it count too. A null page raises IExceptionBadHandle.
    /// `cloneOptions` is reserved and should be 0.
    virtual void InsertPage(uint32_t index, IPage* page, int32_t cloneOptions) = 0;

    /// Shows the page `source`, of this or another document, on the page `target`: its top-left corner at
    /// `origin` (from the target's top-left corner, downwards), scaled by `zoom` percent and turned by
    /// `rotation` degrees (0, 90, 180 or 270), above the target's content. A null source raises
    /// IExceptionBadHandle. The source's annotations whose AnnotationType is in `annotationMask` are copied
    /// onto the target, moved with the page. With a `layer`, the placed page shows only while that group is
    /// visible; a group of another document raises IExceptionInvalidUse. `reserved` should be 0.
    virtual void PlacePage(uint32_t target, IPage* source, PDF_Point origin, double zoom, int32_t rotation,
                           uint32_t annotationMask, int32_t reserved, ILayerGroup* layer) = 0;
    /// As PlacePage, beneath the target's content.
    virtual void PlacePageUnder(uint32_t target, IPage* source, PDF_Point origin, double zoom, int32_t rotation,
                                uint32_t annotationMask, int32_t reserved, ILayerGroup* layer) = 0;
    /// As PlacePage, through `matrix` from the source page's space into the target's, beneath the target's
    /// content when `underneath` is not 0; it copies no annotation. A null matrix raises IExceptionBadPtr.
    virtual void PlacePageWithMatrix(uint32_t target, IPage* source, Gdiplus::Matrix* matrix, int32_t underneath,
                                     int32_t reserved, ILayerGroup* layer) = 0;

    /// Moves the page at `from` so that it comes before the page now at `to`; a `to` at or past the
    /// count moves it to the end. Returns the index where the page now is.
    virtual uint32_t MovePage(uint32_t from, uint32_t to) = 0;

    /// Removes the page; its IPage ends.
    virtual void RemovePage(uint32_t index) = 0;

    /// Pages inserted from one other document until the next call share what they have in common, such
    /// as fonts and images, instead of bringing a copy each.
    virtual void BeginPageImport() = 0;

    /// The document's selection of that name, made empty and opaque black on first use; the collection owns it.
    /// The same name gives the same selection. A null name raises IExceptionBadPtr.
    virtual ISelection* GetSelection(const wchar_t* name) = 0;

    /// The IPage of an engine page of this document. Null raises IExceptionBadHandle.
    virtual IPage* GetPageOf(PDFQUORVEL::IPage* page) = 0;

protected:
    ~IPages() = default;
};

/// How the pages are drawn, and a few settings of the document.
struct IPagesConfig {
    /// Options of the renderer, off by default. Bit 12: upright text in an opaque colour is drawn with GDI's text
    /// output.
    virtual bool GetRenderOptionBit12() = 0;
    virtual void SetRenderOptionBit12(bool on) = 0;
    /// Bit 14: text that is only filled is drawn as GDI+ driver strings.
    virtual bool GetRenderOptionBit14() = 0;
    virtual void SetRenderOptionBit14(bool on) = 0;
    /// Bit 13: the glyphs of each string in an opaque colour are drawn as one one-bit stencil.
    virtual bool GetRenderOptionBit13() = 0;
    virtual void SetRenderOptionBit13(bool on) = 0;
    /// Bit 15: thin lines are drawn solid, and bits 12 and 14 are not used.
    virtual bool GetRenderOptionBit15() = 0;
    virtual void SetRenderOptionBit15(bool on) = 0;
    /// Bit 16: the dash phase is not applied, and stencils on printers are filled as regions.
    virtual bool GetRenderOptionBit16() = 0;
    virtual void SetRenderOptionBit16(bool on) = 0;
    /// Whether pages drawn onto a printer go through a bitmap.
    virtual bool GetPrintAsImage() = 0;
    virtual void SetPrintAsImage(bool on) = 0;
    /// Whether pages are to be drawn through Direct2D, onto the device context of the Graphics they are drawn on.
    /// Where the system has no Direct2D, pages are drawn with GDI+ as without it.
    virtual bool GetUseDirect2D() = 0;
    virtual void SetUseDirect2D(bool on) = 0;
    /// Whether floating-point exceptions are masked while a metafile is read.
    virtual bool GetMaskFloatExceptions() = 0;
    virtual void SetMaskFloatExceptions(bool on) = 0;
    /// Whether saving embeds the programs of the fonts that allow it.
    virtual bool GetEmbedAllFonts() = 0;
    virtual void SetEmbedAllFonts(bool on) = 0;
    /// Whether metafiles are read, and printer pages recorded, with their EMF+ records.
    virtual bool GetRecordEmfPlus() = 0;
    virtual void SetRecordEmfPlus(bool on) = 0;
    /// Whether style words in the face names of a metafile's fonts, such as "Bold", are analysed.
    virtual bool GetFontNameStyles() = 0;
    virtual void SetFontNameStyles(bool on) = 0;
    /// An InterpolationQuality; 2 by default.
    virtual int32_t GetInterpolationMode() = 0;
    virtual void SetInterpolationMode(int32_t mode) = 0;
    /// A TextQuality; 1 by default.
    virtual int32_t GetTextRenderingMode() = 0;
    virtual void SetTextRenderingMode(int32_t mode) = 0;
    /// The font of new free-text annotations; "Verdana" by default. Null or empty is ignored.
    virtual const wchar_t* GetDefaultFontName() = 0;
    virtual void SetDefaultFontName(const wchar_t* name) = 0;

protected:
    ~IPagesConfig() = default;
};

/// How images are smoothed when pages are drawn.
enum InterpolationQuality : int32_t {
    kInterpolationNearest = 0,
    kInterpolationDefault = 1,
    kInterpolationBilinear = 2,
    kInterpolationBicubic = 3,
};

/// How text is smoothed when pages are drawn.
enum TextQuality : int32_t {
    kTextAntiAliasGridFit = 0,
    kTextAntiAlias = 1,
    kTextClearTypeGridFit = 2,
};

}  // namespace MV_PDF_LIB
