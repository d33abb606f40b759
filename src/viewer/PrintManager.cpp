/*
 * Prints a document's pages on a Windows printer and draws previews of the same sheets.
 * SetupPrinter stores the device mode and measures the paper, and RebuildPageList turns the page
 * settings into the list that printing follows. Print and PrintPreview then take a sheet at a
 * time: PrepareSheet picks the paper and the area to draw in, and DrawSheet places the pages
 * there. Layout is done in whole points, while paper sizes are kept in tenths of a millimetre.
 * Print needs a device mode from SetupPrinter, without which it cannot open a printer context.
 */
#include "viewer/PrintManager.h"

#include <mvpdf/engine/Document.h>
#include <mvpdf/engine/SecurityHandler.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Handles.h"
#include "platform/Spooler.h"
#include "viewer/DocumentManager.h"
#include "viewer/LayoutManager.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

constexpr double kPointsPerTenthMillimetre = 72.0 / 254.0;
constexpr int kPointsPerInch = 72;
constexpr int kFewestCells = 1;
constexpr int kMostCells = 8;
/// Drawing for print: clipped to the crop box, annotations by their print visibility.
constexpr uint32_t kPrintFlags = kDrawClipToCropBox | kDrawForPrint;
/// The renderer's option for printers that fill stencils as regions and take no dash phase.
constexpr uint32_t kDrawStencilsAsRegions = 0x10000;
/// PostScript printers also get the screen's text.
constexpr uint32_t kPostScriptFlags = kPrintFlags | kDrawScreenText | kDrawStencilsAsRegions;
constexpr int kPostScriptPassThrough = 4115;
constexpr int kGetTechnology = 20;
constexpr size_t kTechnologyNameSize = 260;
constexpr unsigned kFullIntensity = 100;

int ToPoints(double tenths) {
    return static_cast<int>(tenths * kPointsPerTenthMillimetre);
}

// Closes the handle when its scope ends, also when reading the device mode fails.
struct PrinterHandle {
    HANDLE handle = nullptr;
    ~PrinterHandle() {
        if (handle) Win::Spooler::ClosePrinter(handle);
    }
};

/// The list as printed: a page that a document shown since the list was made does not have is left out.
std::vector<int32_t> PagesWithin(const std::vector<int32_t>& pages, unsigned count) {
    std::vector<int32_t> within;
    // Blank entries stay, since they hold a place in the sheet order.
    for (const int32_t page : pages)
        if (page == kBlankPage || (page >= 0 && static_cast<unsigned>(page) < count)) within.push_back(page);
    return within;
}

}  // namespace

CPrintManager::~CPrintManager() = default;

void CPrintManager::SetUsePageRange(bool use) {
    if (use == m_usePageRange) return;
    m_usePageRange = use;
    RebuildPageList();
}

void CPrintManager::SetPageMode(int mode) {
    if (mode == m_pageMode) return;
    m_pageMode = mode;
    RebuildPageList();
}

void CPrintManager::SetPageRange(const wchar_t* range) {
    // A null range counts as an empty one.
    m_pageRange = range ? range : L"";
    RebuildPageList();
}

void CPrintManager::SetReverse(bool reverse) {
    if (reverse == m_reverse) return;
    m_reverse = reverse;
    RebuildPageList();
}

void CPrintManager::SetAutoPaper(bool on) {
    // Turning this off can leave the old paper list in place, because PrepareSheet looks at it
    // only while the option is on.
    m_autoPaper = on;
    if (on) ReadPapers();
}

int CPrintManager::SetNUpRows(int rows) {
    // The lower bound of 1 keeps GetSheetCount and DrawSheet from dividing by zero. The caller
    // gets back the value in use, so 12 returns 8.
    m_rows = std::clamp(rows, kFewestCells, kMostCells);
    return m_rows;
}

int CPrintManager::SetNUpColumns(int columns) {
    m_columns = std::clamp(columns, kFewestCells, kMostCells);
    return m_columns;
}

// Selects the pages first and arranges them afterwards, so page mode and reverse order act on the
// chosen range. Without a document the list stays empty, GetSheetCount gives 0 and Print reports a
// printer failure.
void CPrintManager::RebuildPageList() {
    m_pages.clear();
    CDocumentManager* documents = m_layout ? m_layout->GetDocumentManager() : nullptr;
    const unsigned count = documents ? documents->GetPageCount() : 0;
    if (count == 0) return;
    if (!m_usePageRange) {
        for (unsigned page = 0; page < count; ++page)
            m_pages.push_back(static_cast<int32_t>(page));
    } else {
        PageRangeList list = ParsePageRange(m_pageRange, count);
        m_pages = std::move(list.pages);
        // The normalized text replaces the caller's, so the next rebuild parses this form.
        m_pageRange = std::move(list.normalized);
    }
    m_pages = ArrangePages(std::move(m_pages), m_pageMode, m_reverse);
}

unsigned CPrintManager::GetSheetCount() {
    CDocumentManager* documents = m_layout ? m_layout->GetDocumentManager() : nullptr;
    // Filters the list just as PrepareSheet and DrawSheet do, so that their sheet numbers match
    // this count.
    const size_t n = PagesWithin(m_pages, documents ? documents->GetPageCount() : 0).size();
    if (m_pageMode != kPrintManualDuplex) {
        if (m_nUp) {
            const size_t cells = static_cast<size_t>(m_rows) * m_columns;
            // Rounds up for a last sheet that is partly filled: 10 pages on a 2 by 2 grid give (10
            // + 3) / 4 = 3 sheets.
            return static_cast<unsigned>((n + cells - 1) / cells);
        }
        return static_cast<unsigned>(n);
    }
    if (n == 1) return 1;
    // Each printed side counts as a sheet here, and the count is made even so that Print can split
    // it into two equal halves. Five pages give 6, and the sixth side finds no page and stays
    // empty.
    return static_cast<unsigned>((n + 1) / 2 * 2);
}

// Takes over a printer and, when no device mode is given, asks the driver for its own. If that
// fails, the printer set before stays and only the page list is rebuilt.
void CPrintManager::SetupPrinter(const wchar_t* deviceName, const _devicemodeW* deviceMode) {
    if (!deviceName) return;
    std::vector<uint8_t> copy;
    if (!deviceMode) {
        PrinterHandle printer;
        if (Win::Spooler::OpenPrinter(deviceName, &printer.handle, nullptr)) {
            // With no buffer and a mode of 0 the call returns the bytes needed, including the
            // driver's private part. The second call fills the buffer.
            const LONG size =
                Win::Spooler::DocumentProperties(nullptr, printer.handle, deviceName, nullptr, nullptr, 0);
            if (size > 0) {
                copy.resize(static_cast<size_t>(size));
                if (Win::Spooler::DocumentProperties(nullptr, printer.handle, deviceName,
                                                     reinterpret_cast<DEVMODEW*>(copy.data()), nullptr,
                                                     DM_OUT_BUFFER) != IDOK)
                    copy.clear();
            }
        }
        if (copy.empty()) {
            RebuildPageList();
            return;
        }
    } else {
        // The driver's private data follows the public structure, so both lengths must be copied
        // for the device mode to be whole.
        const size_t size = static_cast<size_t>(deviceMode->dmSize) + deviceMode->dmDriverExtra;
        copy.assign(reinterpret_cast<const uint8_t*>(deviceMode), reinterpret_cast<const uint8_t*>(deviceMode) + size);
    }
    m_deviceName = deviceName;
    m_deviceMode = std::move(copy);

    DEVMODEW& mode = *Mode();
    m_defaultPaper.orientation = mode.dmOrientation;
    m_defaultPaper.id = mode.dmPaperSize;
    const short orientation = mode.dmOrientation;
    // The paper is measured upright whatever the printer's setting, because PrepareSheet turns
    // sizes and margins itself for landscape. The real orientation is already in m_defaultPaper
    // and goes back into the mode below.
    mode.dmOrientation = DMORIENT_PORTRAIT;
    if (const HDC dc = CreatePrinterDC()) {
        // At least 1, as the resolution is a divisor below.
        const int dpiX = std::max(GetDeviceCaps(dc, LOGPIXELSX), 1);
        const int dpiY = std::max(GetDeviceCaps(dc, LOGPIXELSY), 1);
        // Device pixels become points and then tenths of a millimetre, losing the fraction at both
        // steps: 4960 pixels at 600 dpi give 595 points, which are stored as 2099 tenths.
        const int widthPoints = GetDeviceCaps(dc, PHYSICALWIDTH) * kPointsPerInch / dpiX;
        const int heightPoints = GetDeviceCaps(dc, PHYSICALHEIGHT) * kPointsPerInch / dpiY;
        m_defaultPaper.width = static_cast<int16_t>(widthPoints / kPointsPerTenthMillimetre);
        m_defaultPaper.height = static_cast<int16_t>(heightPoints / kPointsPerTenthMillimetre);
        m_leftOffset = static_cast<unsigned>(GetDeviceCaps(dc, PHYSICALOFFSETX) * kPointsPerInch / dpiX);
        m_topOffset = static_cast<unsigned>(GetDeviceCaps(dc, PHYSICALOFFSETY) * kPointsPerInch / dpiY);
        const int printableWidth = GetDeviceCaps(dc, HORZRES) * kPointsPerInch / dpiX;
        const int printableHeight = GetDeviceCaps(dc, VERTRES) * kPointsPerInch / dpiY;
        // What the left offset and the printable width leave over: 595 - 12 - 571 = 12 points.
        // Rounding can push this below zero, which would turn into a huge number in the unsigned
        // field.
        m_rightMargin =
            static_cast<unsigned>(std::max(0, widthPoints - static_cast<int>(m_leftOffset) - printableWidth));
        m_bottomMargin =
            static_cast<unsigned>(std::max(0, heightPoints - static_cast<int>(m_topOffset) - printableHeight));
        DeleteDC(dc);
    }
    mode.dmOrientation = orientation;
    if (m_autoPaper) ReadPapers();
    RebuildPageList();
}

// Fills the list that ChoosePaper picks from. It stays empty when the driver reports no papers or
// when its answers differ in length.
void CPrintManager::ReadPapers() {
    m_papers.clear();
    if (m_deviceMode.empty()) return;
    const int count = Win::Spooler::DeviceCapabilities(m_deviceName.c_str(), L"", DC_PAPERS, nullptr, nullptr);
    if (count <= 0) return;
    std::vector<WORD> ids(static_cast<size_t>(count));
    std::vector<POINT> sizes(static_cast<size_t>(count));
    // The call takes a text pointer for any kind of answer; here it writes a WORD for each paper,
    // and for the sizes below a POINT in tenths of a millimetre. The two arrays match by index.
    const int idCount = Win::Spooler::DeviceCapabilities(m_deviceName.c_str(), L"", DC_PAPERS,
                                                         reinterpret_cast<wchar_t*>(ids.data()), nullptr);
    const int sizeCount = Win::Spooler::DeviceCapabilities(m_deviceName.c_str(), L"", DC_PAPERSIZE,
                                                           reinterpret_cast<wchar_t*>(sizes.data()), nullptr);
    if (idCount != count || sizeCount != count) return;
    for (int i = 0; i < count; ++i)
        m_papers.push_back({static_cast<int16_t>(ids[i]), static_cast<int16_t>(sizes[i].x),
                            static_cast<int16_t>(sizes[i].y), DMORIENT_PORTRAIT});
}

// The caller owns the context and must delete it. Null when no printer is set up or the driver
// refuses.
HDC CPrintManager::CreatePrinterDC() {
    if (m_deviceMode.empty()) return nullptr;
    DEVMODEW& mode = *Mode();
    const short copies = mode.dmCopies;
    const short collate = mode.dmCollate;
    // Manual duplex sends the job in two halves, so the context is opened for a single copy. The
    // stored values go back once it exists.
    if (m_pageMode == kPrintManualDuplex) {
        mode.dmCopies = 1;
        mode.dmCollate = DMCOLLATE_FALSE;
    }
    const HDC dc = CreateDCW(L"WINSPOOL", m_deviceName.c_str(), nullptr, &mode);
    mode.dmCopies = copies;
    mode.dmCollate = collate;
    return dc;
}

bool CPrintManager::IsPermitted() const {
    CDocumentManager* documents = m_layout ? m_layout->GetDocumentManager() : nullptr;
    return documents && documents->IsPermitted(CDocumentManager::Permission::Print);
}

// Tries two signs in turn: support for the PostScript pass-through escape, or else a technology
// name that contains "PostScript" in any case.
bool CPrintManager::IsPostScript(HDC dc) const {
    int escape = kPostScriptPassThrough;
    if (ExtEscape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr) > 0) return true;
    escape = kGetTechnology;
    if (ExtEscape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr) <= 0) return false;
    // The driver is told of one byte less than the buffer has, so a zero remains at the end for
    // strstr to stop at.
    char name[kTechnologyNameSize + 1] = {};
    if (ExtEscape(dc, kGetTechnology, 0, nullptr, static_cast<int>(kTechnologyNameSize), name) <= 0) return false;
    // The cast to unsigned char is needed because toupper is undefined for negative values.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::strstr(name, "POSTSCRIPT") != nullptr;
}

// The page's size as it is seen, in whole points. A quarter turn swaps the sides, so 612 by 792
// turned by 90 degrees gives 792 by 612. The number must be a real page; both callers test for
// kBlankPage first.
void CPrintManager::PageSize(int32_t page, int& width, int& height) const {
    CDocumentManager& documents = *m_layout->GetDocumentManager();
    const PageGeometry geometry = documents.GetPageGeometry(static_cast<unsigned>(page));
    width = static_cast<int>(geometry.width * geometry.userUnit);
    height = static_cast<int>(geometry.height * geometry.userUnit);
    if (NormalizeDegrees(geometry.rotation) % 180 != 0) std::swap(width, height);
}

// Returns the area in points, measured from the paper's corner. PrintPreview uses its position as
// well, while Print takes only the size and works out its own origin.
CPrintManager::Area CPrintManager::PrepareSheet(unsigned sheet, Paper& paper) const {
    paper = m_defaultPaper;
    CDocumentManager* documents = m_layout->GetDocumentManager();
    const std::vector<int32_t> pages = PagesWithin(m_pages, documents ? documents->GetPageCount() : 0);
    // Paper follows the page only when a sheet holds a single page, which is also why the sheet
    // number can index the list directly.
    if (m_autoPaper && (!m_nUp || m_pageMode == kPrintManualDuplex) && sheet < pages.size() &&
        pages[sheet] != kBlankPage) {
        int width = 0, height = 0;
        PageSize(pages[sheet], width, height);
        paper = ChoosePaper(m_defaultPaper, m_papers, static_cast<int>(width / kPointsPerTenthMillimetre),
                            static_cast<int>(height / kPointsPerTenthMillimetre));
    }
    const int paperWidth = ToPoints(paper.width);
    const int paperHeight = ToPoints(paper.height);
    const bool landscape = paper.orientation == DMORIENT_LANDSCAPE;
    if (m_ignoreMargins) return landscape ? Area{0, 0, paperHeight, paperWidth} : Area{0, 0, paperWidth, paperHeight};
    const int left = static_cast<int>(m_leftOffset);
    const int top = static_cast<int>(m_topOffset);
    const int right = static_cast<int>(m_rightMargin);
    const int bottom = static_cast<int>(m_bottomMargin);
    // The margins turn with the paper. On 595 by 842 points with left 10, top 20, right 30 and
    // bottom 40, portrait gives 555 by 782 at (10, 20) and landscape 782 by 555 at (20, 30).
    if (landscape) return {top, right, paperHeight - top - bottom, paperWidth - left - right};
    return {left, top, paperWidth - left - right, paperHeight - top - bottom};
}

// Draws one sheet's pages into the area, whose units must be points on the given graphics. The
// brush, if any, paints the ground under each page. With an intensity of 0 nothing is drawn and
// scaleOut is left untouched.
void CPrintManager::DrawSheet(unsigned sheet, Gdiplus::Graphics& graphics, const Area& area, Gdiplus::Brush* pageBrush,
                              double* scaleOut, bool postScript) {
    if (m_intensity == 0) return;
    CDocumentManager& documents = *m_layout->GetDocumentManager();
    const std::vector<int32_t> pages = PagesWithin(m_pages, documents.GetPageCount());
    const bool grid = m_nUp && m_pageMode != kPrintManualDuplex;
    const int columns = grid ? m_columns : 1;
    const int rows = grid ? m_rows : 1;
    // Whole points only: two columns on 595 points get 297 each, and the last point stays unused.
    const int cellWidth = area.width / columns;
    const int cellHeight = area.height / rows;
    const size_t cells = static_cast<size_t>(rows) * columns;
    // On a grid of 6 cells, sheet 1 starts at list entry 6. The loop also ends with the list,
    // leaving the remaining cells empty.
    const size_t first = static_cast<size_t>(sheet) * cells;
    for (size_t c = 0; c < cells && first + c < pages.size(); ++c) {
        const int ci = static_cast<int>(c);
        int column = ci % columns;
        int row = ci / columns;
        // With 2 rows and 3 columns, cell 2 goes to column 2 of row 0 by default, to column 1 when
        // columns fill first from the left, and to column 0 when rows fill from the right.
        switch (m_order) {
            case kGridColumnsLeftToRight:
                column = ci / rows;
                row = ci % rows;
                break;
            case kGridRowsRightToLeft: column = columns - ci % columns - 1; break;
            case kGridColumnsRightToLeft:
                column = columns - ci / rows - 1;
                row = ci % rows;
                break;
            default: break;
        }
        const int32_t page = pages[first + c];
        // A blank page takes the size of its cell, so it is neither turned nor scaled.
        int width = cellWidth, height = cellHeight;
        if (page != kBlankPage) PageSize(page, width, height);
        int rotation = 0;
        // Turns the page when one of page and cell is upright and the other is not; a square on
        // either side rules this out. The swapped sides then describe the page as turned, which
        // the scale and the centring rely on.
        if (m_autoRotate && ((width < height) != (cellWidth < cellHeight)) && width != height &&
            cellWidth != cellHeight) {
            std::swap(width, height);
            rotation = 90;
        }
        double scale = 1;
        const bool tooLarge = width > cellWidth || height > cellHeight;
        // Fitting may enlarge, shrinking may not, and otherwise the scale stays 1 and the clip
        // cuts what sticks out. A 612 by 792 page in a 297 by 421 cell gets the smaller ratio, 297
        // / 612 = 0.485.
        if ((m_scaleMode == kPrintFitToCell || (m_scaleMode == kPrintShrinkToCell && tooLarge)) && width > 0 &&
            height > 0)
            scale = std::min(static_cast<double>(cellWidth) / width, static_cast<double>(cellHeight) / height);
        // Written for each cell, so the caller ends up with the scale of the last one.
        if (scaleOut) *scaleOut = scale;
        const int cellX = area.x + column * cellWidth;
        const int cellY = area.y + row * cellHeight;
        const int drawnWidth = static_cast<int>(width * scale);
        const int drawnHeight = static_cast<int>(height * scale);
        int x = cellX, y = cellY;
        if (m_center) {
            // For a page larger than its cell the offset is negative, so the middle of the page
            // shows.
            x += (cellWidth - drawnWidth) / 2;
            y += (cellHeight - drawnHeight) / 2;
        }
        {
            Gdiplus::Region clip;
            graphics.GetClip(&clip);
            graphics.SetClip(Gdiplus::Rect(cellX, cellY, cellWidth, cellHeight));
            if (pageBrush) graphics.FillRectangle(pageBrush, x, y, drawnWidth, drawnHeight);
            if (page != kBlankPage)
                documents.DrawPage(static_cast<unsigned>(page), graphics,
                                   {static_cast<double>(x), static_cast<double>(y)}, rotation, m_annotationMask,
                                   postScript ? kPostScriptFlags : kPrintFlags, scale);
            // The old clip returns before the frame is drawn, because the frame runs along the
            // cell's edge and would be partly cut.
            graphics.SetClip(&clip);
        }
        if (grid && m_borders) {
            Gdiplus::Pen frame(Gdiplus::Color(0xFF000000), 1);
            graphics.DrawRectangle(&frame, cellX, cellY, cellWidth, cellHeight);
        }
    }
    if (static_cast<unsigned>(m_intensity) < kFullIntensity) {
        // Lighter printing is a white veil over the finished sheet, frames included: intensity 60
        // gives 255 - 153 = 102, or 40 percent white.
        const int alpha = 255 - m_intensity * 255 / 100;
        Gdiplus::SolidBrush white(Gdiplus::Color(static_cast<BYTE>(alpha), 255, 255, 255));
        graphics.FillRectangle(&white, area.x, area.y, area.width, area.height);
    }
}

void CPrintManager::PutPaper(const Paper& paper) {
    if (m_deviceMode.empty()) return;
    DEVMODEW& mode = *Mode();
    mode.dmPaperSize = paper.id;
    mode.dmPaperWidth = paper.width;
    mode.dmPaperLength = paper.height;
    mode.dmOrientation = paper.orientation;
    // A driver heeds only the fields flagged here, so the new paper needs these bits beside its
    // values.
    mode.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
}

// Draws the sheet into a white bitmap at the printer's resolution and sends that as one picture.
// False when the bitmap cannot be made or sent, which makes Print fail the job.
bool CPrintManager::PrintSheetAsImage(unsigned sheet, Gdiplus::Graphics& printer, const Area& area,
                                      const Area& target) {
    const int dpiX = static_cast<int>(printer.GetDpiX());
    const int dpiY = static_cast<int>(printer.GetDpiY());
    // Pixels across follow the horizontal resolution, and down the vertical one.
    const int pixelsWide = std::max(1, area.width * dpiX / kPointsPerInch);
    const int pixelsHigh = std::max(1, area.height * dpiY / kPointsPerInch);
    Gdiplus::Bitmap image(pixelsWide, pixelsHigh, PixelFormat24bppRGB);
    if (image.GetLastStatus() != Gdiplus::Ok) return false;
    // Must come before the graphics is made, which takes its points-to-pixels ratio from the
    // bitmap: at 600 dpi, 540 points cover 4500 pixels.
    image.SetResolution(static_cast<Gdiplus::REAL>(dpiX), static_cast<Gdiplus::REAL>(dpiY));
    {
        Gdiplus::Graphics drawing(&image);
        drawing.Clear(Gdiplus::Color(0xFFFFFFFF));
        drawing.SetPageUnit(Gdiplus::UnitPoint);
        DrawSheet(sheet, drawing, {0, 0, area.width, area.height}, nullptr, nullptr, false);
    }
    return printer.DrawImage(&image, target.x, target.y, area.width, area.height) == Gdiplus::Ok;
}

// Runs the whole job and returns its outcome. Once the context is open, both document events fire,
// also after a failure or a cancel; an earlier return fires neither.
int CPrintManager::Print(const wchar_t* documentName, IPrintCallback* callback) {
    if (!m_layout || !m_layout->GetDocumentManager() || !IsPermitted()) return kPrintRefused;
    const HDC dc = CreatePrinterDC();
    if (!dc) return kPrinterFailed;
    CDocumentManager& documents = *m_layout->GetDocumentManager();
    documents.FireDocumentEvent(kEventWillPrint);
    const bool postScript = IsPostScript(dc);
    int result = kPrinted;
    DOCINFOW job{};
    job.cbSize = sizeof job;
    job.lpszDocName = documentName;
    const unsigned total = GetSheetCount();
    if (total == 0 || StartDocW(dc, &job) <= 0) {
        result = kPrinterFailed;
    } else {
        if (callback) callback->OnProgress(0, total);
        Paper current = m_defaultPaper;
        for (unsigned sheet = 0; sheet < total; ++sheet) {
            Paper paper;
            const Area area = PrepareSheet(sheet, paper);
            // The context was made with the default paper, so it is reset only when a sheet needs
            // another. This must happen between pages, before StartPage.
            if (!(paper == current)) {
                PutPaper(paper);
                ResetDCW(dc, Mode());
                current = paper;
            }
            if (StartPage(dc) <= 0) {
                result = kPrinterFailed;
                break;
            }
            bool drawn = true;
            {
                // The inner scope destroys the graphics before EndPage, so that its drawing has
                // reached the context by then.
                Gdiplus::Graphics graphics(dc);
                graphics.SetPageUnit(Gdiplus::UnitPoint);
                // The printer's origin is the corner of its printable area, in either orientation; on the whole
                // paper the drawing moves out by the unprintable margins.
                const int originX = m_ignoreMargins ? -static_cast<int>(m_rightMargin) : 0;
                const int originY = m_ignoreMargins ? -static_cast<int>(m_topOffset) : 0;
                const Area target{originX, originY, area.width, area.height};
                if (m_printAsImage) {
                    drawn = PrintSheetAsImage(sheet, graphics, area, target);
                } else {
                    DrawSheet(sheet, graphics, target, nullptr, nullptr, postScript);
                }
            }
            // A sheet that could not be drawn fails the job rather than coming out blank.
            if (!drawn) {
                result = kPrinterFailed;
                break;
            }
            if (EndPage(dc) <= 0) {
                result = kPrinterFailed;
                break;
            }
            const unsigned printed = sheet + 1;
            // Ends the job after the first half and starts another, which lets the stack be turned
            // over between them. With 6 sides the break comes after the third.
            if (m_pageMode == kPrintManualDuplex && printed == total / 2 && printed < total) {
                if (EndDoc(dc) <= 0 || StartDocW(dc, &job) <= 0) {
                    result = kPrinterFailed;
                    break;
                }
            }
            // A false answer cancels, even after the last sheet. The job is aborted here because
            // the check after the loop aborts failures only.
            if (callback && !callback->OnProgress(printed, total)) {
                AbortDoc(dc);
                result = kPrintCancelled;
                break;
            }
        }
        // A failing EndDoc turns success into failure, and the next line then aborts the job.
        if (result == kPrinted && EndDoc(dc) <= 0) result = kPrinterFailed;
        if (result == kPrinterFailed) AbortDoc(dc);
    }
    documents.FireDocumentEvent(kEventDidPrint);
    DeleteDC(dc);
    // Sheets may have left another paper in the stored mode; the next job has to start from the
    // default.
    PutPaper(m_defaultPaper);
    return result;
}

// The caller owns the returned bitmap. The paper is scaled to fit within the given width and
// height with its proportions kept.
Gdiplus::Bitmap* CPrintManager::PrintPreview(unsigned sheet, int maxWidth, int maxHeight, double* scaleOut,
                                             uint32_t paperColor, uint32_t pageColor) {
    if (!m_layout || !m_layout->GetDocumentManager() || !IsPermitted() || sheet >= GetSheetCount()) return nullptr;
    Paper paper;
    const Area area = PrepareSheet(sheet, paper);
    double paperWidth = ToPoints(paper.width);
    double paperHeight = ToPoints(paper.height);
    // PrepareSheet has already turned the area for landscape, but the paper's own sides are still
    // upright.
    if (paper.orientation == DMORIENT_LANDSCAPE) std::swap(paperWidth, paperHeight);
    if (!(paperWidth > 0) || !(paperHeight > 0)) return nullptr;
    // For 595 by 842 points in 400 by 400 pixels the height decides: 400 / 842 = 0.475, giving a
    // width of 282.
    const double f = std::min(maxWidth / paperWidth, maxHeight / paperHeight);
    const int width = static_cast<int>(paperWidth * f);
    const int height = static_cast<int>(paperHeight * f);
    if (width <= 0 || height <= 0) return nullptr;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(bitmap.get());
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        // With pixels as the unit, this scale makes one drawing unit a point on paper, as
        // DrawSheet expects.
        graphics.ScaleTransform(static_cast<Gdiplus::REAL>(f), static_cast<Gdiplus::REAL>(f));
        Gdiplus::SolidBrush paperBrush(Gdiplus::Color(OpaqueArgb(paperColor)));
        graphics.FillRectangle(&paperBrush, Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(paperWidth),
                                                           static_cast<Gdiplus::REAL>(paperHeight)));
        Gdiplus::SolidBrush pageBrush(Gdiplus::Color(OpaqueArgb(pageColor)));
        DrawSheet(sheet, graphics, area, &pageBrush, scaleOut, false);
    }
    return bitmap.release();
}

}  // namespace MV_PDF_LIB::QuickViewer
