#pragma once

#include <mvpdf/Scanner.h>

#include "converters/Settings.h"

namespace PDF {
class CPDFDocument;
}

namespace MV_PDF_LIB {

/// What the document holds of a scanner: it deletes scanners through this.
struct IPDFScannerEx : IPDFScanner {
    virtual ~IPDFScannerEx() = default;
};

/// The layout settings that both scanners hand to the images converter, and the pages that one scanned image
/// makes through it.
class ScannerLayout : public IPDFScannerEx {
public:
    double GetPageWidth() override { return m_layout.pageWidth; }
    void SetPageWidth(double width) override { m_layout.pageWidth = width; }
    double GetPageHeight() override { return m_layout.pageHeight; }
    void SetPageHeight(double height) override { m_layout.pageHeight = height; }
    double GetLeftMargin() override { return m_layout.leftMargin; }
    void SetLeftMargin(double margin) override { m_layout.leftMargin = margin; }
    double GetRightMargin() override { return m_layout.rightMargin; }
    void SetRightMargin(double margin) override { m_layout.rightMargin = margin; }
    double GetTopMargin() override { return m_layout.topMargin; }
    void SetTopMargin(double margin) override { m_layout.topMargin = margin; }
    double GetBottomMargin() override { return m_layout.bottomMargin; }
    void SetBottomMargin(double margin) override { m_layout.bottomMargin = margin; }
    void GetImageEncoding(PDF_ImageEncoding* encoding) override;
    void SetImageEncoding(const PDF_ImageEncoding* encoding) override;
    uint32_t GetPageSizeMode() override { return m_layout.pageSizeMode; }
    void SetPageSizeMode(uint32_t mode) override { m_layout.pageSizeMode = mode; }
    uint32_t GetHorizontalAlignment() override { return m_layout.horizontalAlignment; }
    void SetHorizontalAlignment(uint32_t alignment) override { m_layout.horizontalAlignment = alignment; }
    uint32_t GetVerticalAlignment() override { return m_layout.verticalAlignment; }
    void SetVerticalAlignment(uint32_t alignment) override { m_layout.verticalAlignment = alignment; }
    /// The document deletes its scanners itself; a host that closes one leaves it in place.
    void Close() override {}

protected:
    /// Raises IExceptionBadPtr for a null document.
    explicit ScannerLayout(PDF::CPDFDocument* document);

    /// The resolution of the next image, as its device reports it.
    void SetImageResolution(double x, double y) {
        m_layout.resolutionX = x;
        m_layout.resolutionY = y;
    }

    PDF::CPDFDocument& Document() const { return m_document; }

    PDF::Converters::ImageLayoutSettings m_layout;

private:
    PDF::CPDFDocument& m_document;
};

}  // namespace MV_PDF_LIB
