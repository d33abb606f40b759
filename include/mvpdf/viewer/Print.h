#pragma once

#include <stdint.h>

struct _devicemodeW;

namespace Gdiplus {
class Bitmap;
}

namespace MV_PDF_LIB::QuickViewer {

/// Told how a print job goes.
struct IPrintCallback {
    /// After each sheet; false cancels the job.
    virtual bool OnProgress(unsigned done, unsigned total) = 0;

protected:
    ~IPrintCallback() = default;
};

/// Which of the listed pages are printed.
enum PrintPageMode : int {
    kPrintAllPages = 0,
    kPrintOddPositions = 1,
    kPrintEvenPositions = 2,
    /// The fronts, then the backs in a second job, for a printer that prints one side.
    kPrintManualDuplex = 3,
};

/// How a page is sized in its cell: as it is, scaled to fit, or scaled down only when too large.
enum PrintScaleMode : int {
    kPrintActualSize = 0,
    kPrintFitToCell = 1,
    kPrintShrinkToCell = 2,
};

/// How the pages of a grid follow one another.
enum PrintGridOrder : int {
    kGridRowsLeftToRight = 0,
    kGridColumnsLeftToRight = 1,
    kGridRowsRightToLeft = 2,
    kGridColumnsRightToLeft = 3,
};

/// What Print answers.
enum PrintResult : int {
    kPrinted = 0,
    kPrintCancelled = 1,
    /// No document, or printing is not permitted.
    kPrintRefused = 2,
    kPrinterFailed = 3,
};

/// Prints the shown document and draws previews of its sheets. Sizes of paper are in tenths of a millimetre,
/// everything else in points. The list of pages is made anew by the setters that say so and by SetupPrinter.
struct IPrintManager {
    /// When off, all pages are listed (off).
    virtual void SetUsePageRange(bool use) = 0;
    virtual bool GetUsePageRange() = 0;
    /// A PrintPageMode (kPrintAllPages).
    virtual void SetPageMode(int mode) = 0;
    virtual int GetPageMode() = 0;
    /// As "1, 3-5, 9-7": a range written backwards prints backwards; a missing end means the first or the
    /// last page. Stored in a normal form once the list is made.
    virtual void SetPageRange(const wchar_t* range) = 0;
    virtual const wchar_t* GetPageRange() = 0;
    /// Prints the listed pages last first (off).
    virtual void SetReverse(bool reverse) = 0;
    virtual bool GetReverse() = 0;
    /// Turns a page by 90 degrees when its orientation differs from its cell's (on).
    virtual void SetAutoRotate(bool on) = 0;
    virtual bool GetAutoRotate() = 0;
    /// Centres each page in its cell (on).
    virtual void SetCenter(bool on) = 0;
    virtual bool GetCenter() = 0;
    /// Chooses a paper of the printer per sheet, one page a sheet only (off).
    virtual void SetAutoPaper(bool on) = 0;
    virtual bool GetAutoPaper() = 0;
    /// Lays the sheet out over the whole paper rather than the printable area (off).
    virtual void SetIgnoreMargins(bool on) = 0;
    virtual bool GetIgnoreMargins() = 0;
    /// Draws each sheet into a bitmap at the printer's resolution and prints the bitmap (off).
    virtual void SetPrintAsImage(bool on) = 0;
    virtual bool GetPrintAsImage() = 0;
    /// Percent; values above 99 are stored as 100.
    virtual void SetIntensity(int percent) = 0;
    virtual int GetIntensity() = 0;
    /// The PDF_AnnotationType bits whose annotations are printed (all).
    virtual void SetAnnotationMask(unsigned mask) = 0;
    virtual unsigned GetAnnotationMask() = 0;
    /// A PrintScaleMode (kPrintShrinkToCell).
    virtual void SetScaleMode(int mode) = 0;
    virtual int GetScaleMode() = 0;
    /// Several pages a sheet, in a grid (off; ignored for manual duplex).
    virtual void SetNUp(bool on) = 0;
    virtual bool GetNUp() = 0;
    /// 1 to 8; answers the value stored.
    virtual int SetNUpRows(int rows) = 0;
    virtual int GetNUpRows() = 0;
    /// As SetNUpRows (2 each).
    virtual int SetNUpColumns(int columns) = 0;
    virtual int GetNUpColumns() = 0;
    /// A PrintGridOrder (kGridRowsLeftToRight).
    virtual void SetNUpOrder(int order) = 0;
    virtual int GetNUpOrder() = 0;
    /// Draws a frame around each page of the grid (on).
    virtual void SetNUpBorders(bool on) = 0;
    virtual bool GetNUpBorders() = 0;

    /// Selects a printer; a null `deviceMode` takes its defaults. A null name does nothing.
    virtual void SetupPrinter(const wchar_t* deviceName, const _devicemodeW* deviceMode) = 0;
    /// A PrintResult. `documentName` names the spooler job; `callback` may be null.
    virtual int Print(const wchar_t* documentName, IPrintCallback* callback) = 0;
    /// A new bitmap, which the caller deletes, of one sheet fitted into the size; null when printing is
    /// refused or the sheet does not exist. `scaleOut`, when not null, receives the scale of the pages.
    virtual Gdiplus::Bitmap* PrintPreview(unsigned sheet, int maxWidth, int maxHeight, double* scaleOut,
                                          uint32_t paperColor, uint32_t pageColor) = 0;
    /// The number of sheets that the list of pages makes.
    virtual unsigned GetSheetCount() = 0;

protected:
    ~IPrintManager() = default;
};

}  // namespace MV_PDF_LIB::QuickViewer
