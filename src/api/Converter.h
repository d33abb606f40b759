#pragma once

#include <mvpdf/Converter.h>

#include <string>

#include "converters/Settings.h"

namespace PDF {
class CPDFDocument;
}

namespace MV_PDF_LIB {

class CPDFDocument;

/// The converter of one public document: its settings, and the workers that each operation builds.
class CPDFConverter final : public IPDFConverterEx {
public:
    /// Works on whatever engine document `owner` holds at the time of each operation.
    explicit CPDFConverter(CPDFDocument& owner);
    ~CPDFConverter();
    CPDFConverter(const CPDFConverter&) = delete;
    CPDFConverter& operator=(const CPDFConverter&) = delete;

    double GetPageWidth() override { return m_image.pageWidth; }
    void SetPageWidth(double width) override { m_image.pageWidth = m_text.pageWidth = width; }
    double GetPageHeight() override { return m_image.pageHeight; }
    void SetPageHeight(double height) override { m_image.pageHeight = m_text.pageHeight = height; }
    double GetLeftMargin() override { return m_image.leftMargin; }
    void SetLeftMargin(double margin) override { m_image.leftMargin = m_text.leftMargin = margin; }
    double GetRightMargin() override { return m_image.rightMargin; }
    void SetRightMargin(double margin) override { m_image.rightMargin = m_text.rightMargin = margin; }
    double GetTopMargin() override { return m_image.topMargin; }
    void SetTopMargin(double margin) override { m_image.topMargin = m_text.topMargin = margin; }
    double GetBottomMargin() override { return m_image.bottomMargin; }
    void SetBottomMargin(double margin) override { m_image.bottomMargin = m_text.bottomMargin = margin; }
    uint32_t GetBackgroundColor() override { return m_text.background; }
    void SetBackgroundColor(uint32_t color) override { m_text.background = m_image.background = color; }
    uint32_t GetTextFormat() override { return m_text.textFormat; }
    void SetTextFormat(uint32_t format) override { m_text.textFormat = format; }
    uint16_t GetCodePage() override { return m_text.codePage; }
    void SetCodePage(uint16_t codePage) override { m_text.codePage = codePage; }
    const wchar_t* GetFontName() override { return m_text.fontName; }
    void SetFontName(const wchar_t* name) override;
    uint32_t GetFontEffects() override { return m_text.fontEffects; }
    void SetFontEffects(uint32_t effects) override { m_text.fontEffects = effects; }
    double GetFontSize() override { return m_text.fontSize; }
    void SetFontSize(double size) override { m_text.fontSize = size; }
    uint32_t GetTextColor() override { return m_text.textColor; }
    void SetTextColor(uint32_t color) override { m_text.textColor = color; }
    uint32_t GetAlignment() override { return m_text.alignment; }
    void SetAlignment(uint32_t alignment) override { m_text.alignment = alignment; }
    bool GetExtendedLayout() override { return m_text.IsExtended(); }
    void SetExtendedLayout(bool extended) override;
    uint32_t GetColumnCount() override { return m_text.columnCount; }
    void SetColumnCount(uint32_t count) override { m_text.columnCount = count; }
    double GetColumnGap() override { return m_text.columnGap; }
    void SetColumnGap(double gap) override { m_text.columnGap = gap; }
    double GetFirstLineIndent() override { return m_text.firstLineIndent; }
    void SetFirstLineIndent(double indent) override { m_text.firstLineIndent = indent; }
    double GetSpaceBefore() override { return m_text.spaceBefore; }
    void SetSpaceBefore(double space) override { m_text.spaceBefore = space; }
    double GetSpaceAfter() override { return m_text.spaceAfter; }
    void SetSpaceAfter(double space) override { m_text.spaceAfter = space; }
    double GetLineSpacing() override { return m_text.lineSpacing; }
    void SetLineSpacing(double spacing) override { m_text.lineSpacing = spacing; }
    uint32_t GetImageFormat() override { return m_image.imageFormat; }
    void SetImageFormat(uint32_t format) override { m_image.imageFormat = m_export.imageFormat = format; }
    void GetImageEncoding(PDF_ImageEncoding* encoding) override;
    void SetImageEncoding(const PDF_ImageEncoding* encoding) override;
    uint32_t GetPageSizeMode() override { return m_image.pageSizeMode; }
    void SetPageSizeMode(uint32_t mode) override { m_image.pageSizeMode = mode; }
    uint32_t GetHorizontalAlignment() override { return m_image.horizontalAlignment; }
    void SetHorizontalAlignment(uint32_t alignment) override { m_image.horizontalAlignment = alignment; }
    uint32_t GetVerticalAlignment() override { return m_image.verticalAlignment; }
    void SetVerticalAlignment(uint32_t alignment) override { m_image.verticalAlignment = alignment; }
    double GetResolutionX() override { return m_image.resolutionX; }
    void SetResolutionX(double dpi) override { m_image.resolutionX = m_export.resolutionX = dpi; }
    double GetResolutionY() override { return m_image.resolutionY; }
    void SetResolutionY(double dpi) override { m_image.resolutionY = m_export.resolutionY = dpi; }
    bool GetUseSourceRect() override { return m_image.useSourceRect; }
    void SetUseSourceRect(bool use) override { m_image.useSourceRect = use; }
    uint32_t GetSourceLeft() override { return m_image.sourceLeft; }
    void SetSourceLeft(uint32_t left) override { m_image.sourceLeft = left; }
    uint32_t GetSourceTop() override { return m_image.sourceTop; }
    void SetSourceTop(uint32_t top) override { m_image.sourceTop = top; }
    uint32_t GetSourceWidth() override { return m_image.sourceWidth; }
    void SetSourceWidth(uint32_t width) override { m_image.sourceWidth = width; }
    uint32_t GetSourceHeight() override { return m_image.sourceHeight; }
    void SetSourceHeight(uint32_t height) override { m_image.sourceHeight = height; }
    uint32_t GetHTMLOptions() override { return m_htmlOptions; }
    void SetHTMLOptions(uint32_t options) override { m_htmlOptions = options; }
    double GetHTMLPageOverlap() override { return m_htmlOverlap; }
    void SetHTMLPageOverlap(double overlap) override { m_htmlOverlap = overlap; }
    uint32_t GetPixelFormat() override { return m_export.pixelFormat; }
    void SetPixelFormat(uint32_t format) override { m_export.pixelFormat = format; }
    uint32_t GetExportBackground() override { return m_export.background; }
    void SetExportBackground(uint32_t argb) override { m_export.background = argb; }
    uint32_t GetQuality() override { return m_export.quality; }
    void SetQuality(uint32_t quality) override { m_export.quality = quality; }
    const wchar_t* GetLineSeparator() override { return m_lineSeparator.c_str(); }
    void SetLineSeparator(const wchar_t* separator) override { m_lineSeparator = separator ? separator : L""; }
    const wchar_t* GetWordSeparator() override { return m_wordSeparator.c_str(); }
    void SetWordSeparator(const wchar_t* separator) override { m_wordSeparator = separator ? separator : L""; }

    int32_t ConvertRTFStream(::IStream* source, uint32_t index, IProgress* progress) override;
    int32_t ConvertRTFFile(const wchar_t* path, uint32_t index, IProgress* progress) override;
    int32_t ConvertImageStream(::IStream* source, uint32_t index, IProgress* progress) override;
    int32_t ConvertImageFile(const wchar_t* path, uint32_t index, IProgress* progress) override;
    int32_t ConvertHTML(const wchar_t* url, uint32_t index, const wchar_t* printer, IProgress* progress) override;
    void ExportTextToStream(::IStream* target, uint32_t first, uint32_t count, IProgress* progress) override;
    void ExportTextToFile(const wchar_t* path, uint32_t first, uint32_t count, IProgress* progress) override;
    int32_t ExportImageToStream(::IStream* target, uint32_t first, uint32_t count, IProgress* progress) override;
    int32_t ExportImageToFile(const wchar_t* path, uint32_t first, uint32_t count, IProgress* progress) override;
    /// The document deletes its converter itself, so that a host that releases it leaves the document sound.
    void Release() override {}
    int32_t ExportMetafilesToStream(::IStream* target, HENHMETAFILE__* metafile, MetafilePageCallback callback,
                                    IProgress* progress) override;
    int32_t ExportMetafilesToFile(const wchar_t* path, HENHMETAFILE__* metafile, MetafilePageCallback callback,
                                  IProgress* progress) override;

private:
    void RequireTextExportFormat() const;
    PDF::CPDFDocument& Engine() const;

    CPDFDocument& m_owner;
    PDF::Converters::ImageLayoutSettings m_image;
    PDF::Converters::TextLayoutSettings m_text;
    PDF::Converters::ImageExportSettings m_export;
    uint32_t m_htmlOptions = 0;
    double m_htmlOverlap = 0;
    std::wstring m_lineSeparator = L"\r\n";
    std::wstring m_wordSeparator = L" ";
    bool m_oleStarted;
};

}  // namespace MV_PDF_LIB
