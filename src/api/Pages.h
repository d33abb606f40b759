/*
 * Declares the page list of a public document, which also serves as its own configuration object.
 * What it holds falls into two groups. The document pointer and the page wrappers change with each
 * Bind or Unbind, while the rendering choices, the named selections and the last label text stay
 * with the list. The rendering choices are only stored by their setters and take effect at the
 * next drawing call, whereas engine options, font embedding and the default font are passed on to
 * the bound document's settings.
 */
#pragma once

#include <mvpdf/Pages.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "text/Selection.h"

namespace PDF {
// Declarations are enough here because these types appear only as references, as pointers or in
// function signatures; code that calls the placing methods needs the full types.
struct Matrix;
struct Rect;
class CPDFDocument;
class CPDFPage;
}  // namespace PDF

namespace MV_PDF_LIB {

// Not the PDF::CPDFPage declared above: this is the public wrapper, while that one is the engine's
// page. Inside this namespace the bare name means the wrapper, so engine pages have to be written
// with their namespace.
class CPDFPage;
struct IDocument;

/// Render-option bits that the page collection keeps for the renderer.
enum RenderOption : uint32_t {
    // DrawPage hands these bits on to the engine unchanged, in one word with the engine's own page
    // draw flags. The values are therefore part of an agreement with the engine and cannot be
    // renumbered here alone.
    kRenderOptionBit12 = 0x1000,
    kRenderOptionBit13 = 0x2000,
    kRenderOptionBit14 = 0x4000,
    kRenderOptionBit15 = 0x8000,
    kRenderOptionBit16 = 0x10000,
    kRenderDirect2D = 0x40000,
};

/// The pages of a public document. One wrapper is made for each engine page on first use, and lives
/// until its page is removed or the collection is bound to other content.
class CPDFPages final : public IPages, public IPagesConfig {
public:
    /// `owner` is the public document that holds the list; its pages reach its layer groups through it.
    explicit CPDFPages(IDocument& owner);
    // Defined in the source file, because destroying m_wrappers needs the full wrapper class,
    // which is only declared here.
    ~CPDFPages();

    /// Drops every wrapper and works on `document` from now on.
    void Bind(PDF::CPDFDocument& document);
    // Leaves the list empty but usable: GetCount gives 0 and index lookups throw until the next
    // Bind.
    void Unbind();

    uint32_t GetCount() override;
    // The same object plays both parts, so the pointer lives exactly as long as the list and must
    // not be freed on its own.
    IPagesConfig* GetConfig() override { return this; }
    uint32_t AddPage(double width, double height) override;
    uint32_t AddPageFromMetafileEx(Gdiplus::Metafile* metafile, double dpiX, double dpiY, IProgress* progress) override;
    uint32_t AddPageFromMetafile(Gdiplus::Metafile* metafile, IProgress* progress) override;
    uint32_t AddPageFromEMFEx(HENHMETAFILE__* metafile, double dpiX, double dpiY, IProgress* progress) override;
    uint32_t AddPageFromEMF(HENHMETAFILE__* metafile, IProgress* progress) override;
    uint32_t AddPageFromWMF(HMETAFILE__* metafile, IProgress* progress) override;
    int32_t DrawPage(uint32_t, Gdiplus::Graphics*, PDF_Point, double, int32_t, uint32_t) override;
    void DrawPageOnDCEx(uint32_t, HDC__*, int32_t, PDF_Point, double, int32_t, uint32_t) override;
    void DrawPageOnDC(uint32_t, HDC__*, PDF_Point, double, int32_t, uint32_t) override;
    int32_t GetPageRotation(uint32_t index) override;
    void GetPageLabel(uint32_t index, PDF_PageLabel* label, uint32_t* rangeStart) override;
    void SetPageLabel(uint32_t first, uint32_t last, const PDF_PageLabel* label) override;
    const wchar_t* GetPageLabelText(uint32_t index) override;
    void GetThumbnailSettings(uint32_t index, PDF_ThumbnailSettings* settings, uint32_t* rangeStart) override;
    void SetThumbnailSettings(uint32_t first, uint32_t last, const PDF_ThumbnailSettings* settings) override;
    HBITMAP__* GetThumbnailHBITMAP(uint32_t, bool) override;
    Gdiplus::Bitmap* GetThumbnailBitmap(uint32_t, bool) override;
    IPage* GetPage(uint32_t index) override;
    PDF_Size GetPageSize(uint32_t index) override;
    uint32_t IndexOf(IPage* page) override;
    void InsertPageFromEMF(uint32_t index, HENHMETAFILE__* metafile, IProgress* progress) override;
    void InsertPageFromWMF(uint32_t index, HMETAFILE__* metafile, IProgress* progress) override;
    void InsertPage(uint32_t index, IPage* page, int32_t cloneOptions) override;
    // For this call and PlacePageUnder, the origin is measured from the top left of the target's
    // visible box, downwards, and zoom is a percentage. The reserved argument is ignored. A null
    // layer places the content without a layer.
    void PlacePage(uint32_t target, IPage* source, PDF_Point origin, double zoom, int32_t rotation,
                   uint32_t annotationMask, int32_t reserved, ILayerGroup* layer) override;
    void PlacePageUnder(uint32_t target, IPage* source, PDF_Point origin, double zoom, int32_t rotation,
                        uint32_t annotationMask, int32_t reserved, ILayerGroup* layer) override;
    // The matrix is used as given, with no corner or zoom worked out from the boxes, and
    // annotations of the source are not copied.
    void PlacePageWithMatrix(uint32_t target, IPage* source, Gdiplus::Matrix* matrix, int32_t underneath,
                             int32_t reserved, ILayerGroup* layer) override;
    // Returns the index at which the page ends up, which differs from `to` when the page moves
    // towards the end.
    uint32_t MovePage(uint32_t from, uint32_t to) override;
    void RemovePage(uint32_t index) override;
    void BeginPageImport() override;
    ISelection* GetSelection(const wchar_t*) override;
    IPage* GetPageOf(PDFQUORVEL::IPage* page) override;

    // The render option accessors share one word, m_renderOptions, and work without a bound
    // document.
    bool GetRenderOptionBit12() override { return HasRenderOption(kRenderOptionBit12); }
    void SetRenderOptionBit12(bool on) override { SetRenderOption(kRenderOptionBit12, on); }
    bool GetRenderOptionBit14() override { return HasRenderOption(kRenderOptionBit14); }
    void SetRenderOptionBit14(bool on) override { SetRenderOption(kRenderOptionBit14, on); }
    bool GetRenderOptionBit13() override { return HasRenderOption(kRenderOptionBit13); }
    void SetRenderOptionBit13(bool on) override { SetRenderOption(kRenderOptionBit13, on); }
    bool GetRenderOptionBit15() override { return HasRenderOption(kRenderOptionBit15); }
    void SetRenderOptionBit15(bool on) override { SetRenderOption(kRenderOptionBit15, on); }
    bool GetRenderOptionBit16() override { return HasRenderOption(kRenderOptionBit16); }
    void SetRenderOptionBit16(bool on) override { SetRenderOption(kRenderOptionBit16, on); }
    // Kept apart from the render bits because the engine never sees it: DrawPage reads it to
    // choose between drawing straight onto the target and printing through a bitmap, and it has no
    // effect on targets that are not printers.
    bool GetPrintAsImage() override { return m_printAsImage; }
    void SetPrintAsImage(bool on) override { m_printAsImage = on; }
    bool GetUseDirect2D() override { return HasRenderOption(kRenderDirect2D); }
    void SetUseDirect2D(bool on) override { SetRenderOption(kRenderDirect2D, on); }
    bool GetMaskFloatExceptions() override;
    void SetMaskFloatExceptions(bool on) override;
    bool GetEmbedAllFonts() override;
    void SetEmbedAllFonts(bool on) override;
    bool GetRecordEmfPlus() override;
    void SetRecordEmfPlus(bool on) override;
    bool GetFontNameStyles() override;
    void SetFontNameStyles(bool on) override;
    // Neither this mode nor the text mode is checked when set. A value that the drawing code does
    // not know leaves the matching setting of the caller's graphics as it was.
    int32_t GetInterpolationMode() override { return m_interpolationMode; }
    void SetInterpolationMode(int32_t mode) override { m_interpolationMode = mode; }
    int32_t GetTextRenderingMode() override { return m_textRenderingMode; }
    void SetTextRenderingMode(int32_t mode) override { m_textRenderingMode = mode; }
    const wchar_t* GetDefaultFontName() override;
    void SetDefaultFontName(const wchar_t* name) override;

private:
    bool HasRenderOption(uint32_t bit) const { return (m_renderOptions & bit) != 0; }
    // Changes one bit and keeps the rest, so the accessors do not disturb each other. With 0x5000
    // stored, switching off 0x1000 leaves 0x4000.
    void SetRenderOption(uint32_t bit, bool on) {
        m_renderOptions = on ? m_renderOptions | bit : m_renderOptions & ~bit;
    }
    bool HasEngineOption(uint32_t option) const;
    void SetEngineOption(uint32_t option, bool on);
    PDF::CPDFPage& RequirePage(uint32_t index) const;
    /// The engine page of a wrapper that this collection made; null for any other.
    PDF::CPDFPage* FindEnginePage(IPage* page) const;
    /// Shows the source page, as a form XObject of this document, on the target page through the matrix that
    /// `placement` makes of the form's box and the target's visible box.
    void Place(uint32_t target, IPage* source, uint32_t annotationMask, ILayerGroup* layer,
               const std::function<PDF::Matrix(const PDF::Rect& formBox, const PDF::Rect& targetBox)>& placement,
               bool underneath);
    void PlaceScaled(uint32_t target, IPage* source, PDF_Point origin, double zoom, int32_t rotation,
                     uint32_t annotationMask, ILayerGroup* layer, bool underneath);
    PDF::CPDFPage* AppendMetafilePage(HENHMETAFILE__* metafile, double dpiX, double dpiY, IProgress* progress);

    // Handed to each wrapper as it is made, so the owner has to outlive the list.
    IDocument& m_owner;
    // Not owned; null while the list is unbound. Whoever calls Bind must keep the document alive
    // until Unbind or the next Bind.
    PDF::CPDFDocument* m_document = nullptr;
    // Holding wrappers by pointer keeps their addresses steady while the map grows, which callers
    // of GetPage depend on.
    std::map<const PDF::CPDFPage*, std::unique_ptr<CPDFPage>> m_wrappers;
    /// Named selections of the document as a whole; they outlive a new open, as the host's names do.
    std::map<std::wstring, std::unique_ptr<CSelection>, std::less<>> m_selections;
    // Backs the pointer returned by GetPageLabelText.
    std::wstring m_labelText;
    int32_t m_interpolationMode = kInterpolationBilinear;
    int32_t m_textRenderingMode = kTextAntiAlias;
    uint32_t m_renderOptions = 0;
    bool m_printAsImage = false;
};

}  // namespace MV_PDF_LIB
