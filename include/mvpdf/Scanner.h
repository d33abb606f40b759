#pragma once

#include <mvpdf/Callbacks.h>
#include <mvpdf/Converter.h>
#include <stdint.h>

struct HWND__;

namespace MV_PDF_LIB {

/// What Acquire returns.
enum ScannerAcquireResult : int32_t {
    /// The last image transferred became pages.
    kAcquireDone = 0,
    /// Nothing was transferred: cancelled, closed by the source, or the source would not start.
    kAcquireNothing = 1,
    kAcquireNotOpen = 2,
    /// A transfer or its conversion failed, or the device reported an error.
    kAcquireFailed = 4,
};

/// A scanner of the document, reached through IDocument::GetTwainScanner or GetWiaScanner. The document owns it
/// and keeps it while it stays open on the same source; asking for another source replaces it.
///
/// Scanned images become pages as the layout settings here say; they mean what they mean in IPDFConverter, are
/// not checked when set, and a scan with settings that the converter would refuse makes no page. The scanner must
/// be used on the thread that asked for it.
struct IPDFScanner {
    /// The horizontal resolution of the source in dots per inch; 0 when it cannot be read.
    virtual int32_t GetResolution() = 0;
    /// Sets both resolutions. A WIA device answers true when none of its items took the vertical one; a TWAIN
    /// source that refuses either raises IExceptionInvalidUse, and answers false otherwise.
    virtual bool SetResolution(int32_t dpi) = 0;
    /// Whether the source scans in colour, and its bits per pixel; false and 0 when they cannot be read.
    virtual bool IsColor() = 0;
    virtual uint32_t GetBitDepth() = 0;

    /// The size of the pages that scanned images make, their margins in points, and how their images are encoded, as in
    /// IPDFConverter. A null encoding raises IExceptionBadPtr.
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

    /// Colour with a depth up to 8 scans with a palette, above 8 in RGB; without colour, depth 1 is black and
    /// white and other depths grey. The result is as for SetResolution, for the depth.
    virtual bool SetColorMode(bool color, uint32_t depth) = 0;
    /// Scans into the document at `index` and returns a ScannerAcquireResult. The images carry the resolution
    /// that the device reports. A TWAIN source shows its own dialog when `showUserInterface` is set; the call runs
    /// a message loop on this thread until the source is done. The progress may be null.
    virtual int32_t Acquire(bool showUserInterface, HWND__* parent, uint32_t index, IProgress* progress) = 0;
    /// Does nothing: the document deletes its scanners itself.
    virtual void Close() = 0;
    /// The name of the TWAIN source, or the WIA device's identifier; and whether it is open and can be used.
    virtual const wchar_t* GetSourceName() = 0;
    virtual bool IsOpen() = 0;

protected:
    ~IPDFScanner() = default;
};

}  // namespace MV_PDF_LIB
