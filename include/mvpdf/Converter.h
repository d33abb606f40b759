#pragma once

#include <mvpdf/Callbacks.h>
#include <stdint.h>

struct IStream;
struct HENHMETAFILE__;

namespace MV_PDF_LIB {

/// Colour references hold red in the low byte, then green, then blue. A background from this value up is none.
inline constexpr uint32_t kNoBackgroundColor = 0xFF000000;

/// The codes of the image files that the converter reads and writes. SetImageFormat chooses the reader of the
/// files that GDI+ cannot decode, and the file that exports write.
enum ConverterImageFormat : uint32_t {
    kImageFormatBmp = 0,
    kImageFormatGif = 1,
    kImageFormatJpeg = 2,
    kImageFormatPng = 3,
    /// Exports write one frame for each page.
    kImageFormatTiff = 4,
    kImageFormatEmf = 5,
    kImageFormatEmfPlus = 6,
    kImageFormatEmfPlusDual = 7,
    kImageFormatWmf = 8,
    kImageFormatTga = 9,
    /// Read only.
    kImageFormatPcx = 10,
    /// Read only.
    kImageFormatPhotoCd = 11,
    kImageFormatJpeg2000 = 12,
    /// Read only.
    kImageFormatJbig2 = 13,
    kImageFormatJpegXr = 14,
};

/// How an image becomes a page.
enum ConverterPageSizeMode : uint32_t {
    /// The page is the image at its natural size plus the margins.
    kPageFitsImage = 0,
    /// A page of the set size with the image at its natural size.
    kPageImageNatural = 1,
    /// The image stretched over the page less its margins.
    kPageImageStretched = 2,
    /// The image scaled into the page less its margins, keeping its proportions.
    kPageImageScaled = 3,
};

/// What SetTextFormat takes: how RTF and text are read, and how text is exported.
enum ConverterTextFormat : uint32_t {
    /// Text in the system's code page.
    kTextFormatAnsi = 1,
    kTextFormatRtf = 2,
    /// UTF-16, little-endian, without a byte-order mark.
    kTextFormatUnicode = 17,
    /// Text in the code page that SetCodePage sets.
    kTextFormatCodePage = 33,
    /// HTML: ConvertRTFFile passes the call on to ConvertHTML.
    kTextFormatHtml = 256,
    kTextFormatHtmlAlternative = 512,
};

/// Bits of SetFontEffects.
enum ConverterFontEffect : uint32_t {
    kFontBold = 0x1,
    kFontItalic = 0x2,
    kFontUnderline = 0x4,
    kFontStrikeOut = 0x8,
};

/// What SetAlignment takes.
enum ConverterParagraphAlignment : uint32_t {
    kParagraphLeft = 1,
    kParagraphRight = 2,
    kParagraphCentre = 3,
    kParagraphJustified = 4,
};

/// Parts of SetPixelFormat, the format of exported images.
enum ConverterPixelFormat : uint32_t {
    /// The low four bits: the depth. Codes 8 to 15 read as 24-bit RGB.
    kPixelDepthMask = 0xF,
    kPixels24bppRgb = 0,
    kPixels32bppArgb = 1,
    kPixels24bppRgbAlternative = 2,
    kPixels16bppRgb565 = 3,
    kPixels16bppRgb555 = 4,
    kPixels8bppPalette = 5,
    kPixels4bppPalette = 6,
    kPixels1bppPalette = 7,
    /// Pixels turned to grey; JPEG 2000 files then have one component.
    kPixelsGrey = 0x10,
    /// TIFF files compressed with LZW, else not at all.
    kPixelsTiffLzw = 0x40,
    /// Bits 24-25: how metafiles are drawn.
    kMetafileRouteMask = 0x3000000,
    kMetafileDirect = 0,
    /// Converted to EMF+ first, by the copy of GDI+ in the Data folder beside the library; directly without it.
    kMetafileThroughEmfPlus = 0x1000000,
    /// Made into PDF pages of a temporary document first.
    kMetafileThroughPdf = 0x2000000,
};

/// How the image XObjects of new pages are encoded.
struct PDF_ImageEncoding {
    /// 0 keeps the library's default; otherwise an ImageMethod of mvpdf/Images.h.
    uint32_t compression;
    /// Combined with the compression, such as kImageCMYK.
    uint32_t flags;
    /// Of JPEG, up to 100.
    uint32_t quality;
};

/// Asked for the enhanced metafile of `index`, counted from 1, which it writes to `*metafile`. Returns non-zero
/// when it delivered one. The converter never deletes the metafiles.
typedef int(__stdcall* MetafilePageCallback)(uint32_t index, HENHMETAFILE__** metafile);

/// The converter of one document: pages from RTF, text, images and HTML; pages to text, images and metafiles.
///
/// The document owns it. The settings stay for the life of the document and take effect with the next operation.
/// Lengths are in points. Page width, height and the margins are shared by the image and the text layouts; the
/// resolutions by image pages and exports. Setters store what they are given; each operation checks the settings
/// that it uses first: a size of 0 by 0, margins that leave no room or a negative margin raise
/// IExceptionOutOfRange (image pages of kPageFitsImage need no page size).
///
/// Operations raise IExceptionBadPtr for a null stream or path, IExceptionBadPath for a file that cannot be opened
/// or created (a created file stays when the export then fails), IExceptionBadFormat for data that cannot be
/// decoded or a format that cannot be written, and IExceptionOutOfMemory when an encoder fails. The progress may
/// be null.
struct IPDFConverter {
    /// The size of new pages, and their margins, in points.
    virtual double GetPageWidth() = 0;
    virtual void SetPageWidth(double width) = 0;
    virtual double GetPageHeight() = 0;
    virtual void SetPageHeight(double height) = 0;
    virtual double GetLeftMargin() = 0;
    virtual void SetLeftMargin(double margin) = 0;
    virtual double GetRightMargin() = 0;
    virtual void SetRightMargin(double margin) = 0;
    virtual double GetTopMargin() = 0;
    virtual void SetTopMargin(double margin) = 0;
    virtual double GetBottomMargin() = 0;
    virtual void SetBottomMargin(double margin) = 0;
    /// A colour reference; kNoBackgroundColor and above is none, the default.
    virtual uint32_t GetBackgroundColor() = 0;
    virtual void SetBackgroundColor(uint32_t color) = 0;
    /// A ConverterTextFormat; kTextFormatUnicode by default.
    virtual uint32_t GetTextFormat() = 0;
    virtual void SetTextFormat(uint32_t format) = 0;
    /// The Windows code page of kTextFormatCodePage text; 0, the system's, at first.
    virtual uint16_t GetCodePage() = 0;
    virtual void SetCodePage(uint16_t codePage) = 0;
    /// The default font of text, "Arial" at first. The name is kept to 31 characters; null stores none.
    virtual const wchar_t* GetFontName() = 0;
    virtual void SetFontName(const wchar_t* name) = 0;
    /// ConverterFontEffect bits.
    virtual uint32_t GetFontEffects() = 0;
    virtual void SetFontEffects(uint32_t effects) = 0;
    /// 12 at first.
    virtual double GetFontSize() = 0;
    virtual void SetFontSize(double size) = 0;
    /// A colour reference; black at first.
    virtual uint32_t GetTextColor() = 0;
    virtual void SetTextColor(uint32_t color) = 0;
    /// A ConverterParagraphAlignment.
    virtual uint32_t GetAlignment() = 0;
    virtual void SetAlignment(uint32_t alignment) = 0;
    /// Whether the columns, indent and spacing below are used for text; off at first.
    virtual bool GetExtendedLayout() = 0;
    virtual void SetExtendedLayout(bool extended) = 0;
    /// At least 1 when the extended layout is on.
    virtual uint32_t GetColumnCount() = 0;
    virtual void SetColumnCount(uint32_t count) = 0;
    virtual double GetColumnGap() = 0;
    virtual void SetColumnGap(double gap) = 0;
    virtual double GetFirstLineIndent() = 0;
    virtual void SetFirstLineIndent(double indent) = 0;
    virtual double GetSpaceBefore() = 0;
    virtual void SetSpaceBefore(double space) = 0;
    virtual double GetSpaceAfter() = 0;
    virtual void SetSpaceAfter(double space) = 0;
    /// The least distance from one line to the next.
    virtual double GetLineSpacing() = 0;
    virtual void SetLineSpacing(double spacing) = 0;
    /// A ConverterImageFormat, of image pages and of exports alike.
    virtual uint32_t GetImageFormat() = 0;
    virtual void SetImageFormat(uint32_t format) = 0;
    /// How the images of new image pages are encoded, copied out and in whole; null raises IExceptionBadPtr.
    virtual void GetImageEncoding(PDF_ImageEncoding* encoding) = 0;
    virtual void SetImageEncoding(const PDF_ImageEncoding* encoding) = 0;
    /// A ConverterPageSizeMode.
    virtual uint32_t GetPageSizeMode() = 0;
    virtual void SetPageSizeMode(uint32_t mode) = 0;
    /// 0 left, 1 centre, 2 right.
    virtual uint32_t GetHorizontalAlignment() = 0;
    virtual void SetHorizontalAlignment(uint32_t alignment) = 0;
    /// 0 top, 1 centre, 2 bottom.
    virtual uint32_t GetVerticalAlignment() = 0;
    virtual void SetVerticalAlignment(uint32_t alignment) = 0;
    /// Dots per inch that turn image pixels into points (0: the image's own), and of exported images. 72 at first.
    virtual double GetResolutionX() = 0;
    virtual void SetResolutionX(double dpi) = 0;
    virtual double GetResolutionY() = 0;
    virtual void SetResolutionY(double dpi) = 0;
    /// Whether only the source rectangle of an image becomes a page.
    virtual bool GetUseSourceRect() = 0;
    virtual void SetUseSourceRect(bool use) = 0;
    /// The source rectangle, in pixels of the image.
    virtual uint32_t GetSourceLeft() = 0;
    virtual void SetSourceLeft(uint32_t left) = 0;
    virtual uint32_t GetSourceTop() = 0;
    virtual void SetSourceTop(uint32_t top) = 0;
    virtual uint32_t GetSourceWidth() = 0;
    virtual void SetSourceWidth(uint32_t width) = 0;
    virtual uint32_t GetSourceHeight() = 0;
    virtual void SetSourceHeight(uint32_t height) = 0;
    /// Bit 0: pages of HTML wider than the page are scaled down to it.
    virtual uint32_t GetHTMLOptions() = 0;
    virtual void SetHTMLOptions(uint32_t options) = 0;
    /// Points that consecutive HTML pages share.
    virtual double GetHTMLPageOverlap() = 0;
    virtual void SetHTMLPageOverlap(double overlap) = 0;
    /// ConverterPixelFormat parts.
    virtual uint32_t GetPixelFormat() = 0;
    virtual void SetPixelFormat(uint32_t format) = 0;
    /// An ARGB value that exported images are cleared with; 0, transparent, at first. Pixel formats without alpha
    /// take it laid over white.
    virtual uint32_t GetExportBackground() = 0;
    virtual void SetExportBackground(uint32_t argb) = 0;
    /// Of exported JPEG files; 100 at first.
    virtual uint32_t GetQuality() = 0;
    virtual void SetQuality(uint32_t quality) = 0;
    /// Put after each line, and after the text of each page, by the text export; CR LF at first.
    virtual const wchar_t* GetLineSeparator() = 0;
    virtual void SetLineSeparator(const wchar_t* separator) = 0;
    /// Put between words; one space at first.
    virtual const wchar_t* GetWordSeparator() = 0;
    virtual void SetWordSeparator(const wchar_t* separator) = 0;

    /// These lay RTF or text, in the text format, out into pages inserted at `index`, and return how many.
    /// An HTML text format raises IExceptionBadFormat.
    virtual int32_t ConvertRTFStream(::IStream* source, uint32_t index, IProgress* progress) = 0;
    /// With an HTML text format, ConvertHTML of the path with the default printer.
    virtual int32_t ConvertRTFFile(const wchar_t* path, uint32_t index, IProgress* progress) = 0;
    /// These make a page of each frame of an image (TIFF pages, GIF frames) at `index`, and return how many.
    virtual int32_t ConvertImageStream(::IStream* source, uint32_t index, IProgress* progress) = 0;
    virtual int32_t ConvertImageFile(const wchar_t* path, uint32_t index, IProgress* progress) = 0;
    /// Pages of a web page or HTML file at `index`, recorded through `printer` (null or empty: the default printer,
    /// else the screen); returns how many. Needs an HTML text format, else IExceptionBadFormat; a negative page
    /// overlap raises IExceptionOutOfRange. Makes no page when the system has no browser control that shows HTML,
    /// when loading fails, or when the page has not completed within two minutes.
    virtual int32_t ConvertHTML(const wchar_t* url, uint32_t index, const wchar_t* printer, IProgress* progress) = 0;
    /// These write the text of `count` pages from `first` (fewer at the end of the document) in the text format,
    /// kTextFormatUnicode or kTextFormatCodePage, else IExceptionBadFormat.
    virtual void ExportTextToStream(::IStream* target, uint32_t first, uint32_t count, IProgress* progress) = 0;
    virtual void ExportTextToFile(const wchar_t* path, uint32_t first, uint32_t count, IProgress* progress) = 0;
    /// These write `count` pages from `first` as an image in the image format. Only TIFF holds more than one
    /// page; a first page past the end raises IExceptionOutOfRange. The result carries no meaning.
    virtual int32_t ExportImageToStream(::IStream* target, uint32_t first, uint32_t count, IProgress* progress) = 0;
    virtual int32_t ExportImageToFile(const wchar_t* path, uint32_t first, uint32_t count, IProgress* progress) = 0;

protected:
    ~IPDFConverter() = default;
};

/// What the document's converter also offers.
struct IPDFConverterEx : IPDFConverter {
    /// Does nothing: the converter lives as long as its document, which deletes it.
    virtual void Release() = 0;
    /// These write enhanced metafiles as an image or metafile in the image format: `metafile`, or, with a callback,
    /// the metafiles that it delivers from index 1 on (TIFF takes them all, other formats the first). A null
    /// metafile raises IExceptionBadHandle; a callback that delivers none, IExceptionInvalidUse.
    virtual int32_t ExportMetafilesToStream(::IStream* target, HENHMETAFILE__* metafile, MetafilePageCallback callback,
                                            IProgress* progress) = 0;
    virtual int32_t ExportMetafilesToFile(const wchar_t* path, HENHMETAFILE__* metafile, MetafilePageCallback callback,
                                          IProgress* progress) = 0;

protected:
    ~IPDFConverterEx() = default;
};

}  // namespace MV_PDF_LIB
