/*
 * Turns GDI or GDI+ drawing by the host into pages of the document. A Begin call opens an enhanced
 * metafile, held by m_recordingDC or m_metafile, and returns a surface to draw on; EndPage closes
 * it, passes it to the engine and deletes it. One page can be open at a time, and m_pageRect
 * carries its placement from Begin to EndPage. The other methods mostly read and write host
 * settings kept in the engine document.
 */
#include "api/Printer.h"

#include <cmath>

#include "api/Boundary.h"
#include "api/Conversions.h"
#include "api/PublicDocument.h"
#include "document/Callbacks.h"
#include "document/Document.h"
#include "document/Settings.h"
#include "objects/UrlValidator.h"

namespace MV_PDF_LIB {
namespace {

constexpr double kPointsPerInch = 72;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kFrameUnitsPerMillimetre = 100;
constexpr wchar_t kUrlSeparator = L' ';

PDF::DocumentSettings& SettingsOf(CPDFDocument& document) {
    return document.GetEngine().GetSettings();
}

bool RecordsEmfPlus(CPDFDocument& document) {
    return Has(SettingsOf(document).options, PDF::EngineOption::UseEmfPlus);
}

/// A device context that GDI does not know: asking it for its pen fails as for a bad handle.
void RequireUsable(HDC dc) {
    // The last error is cleared first, because an old ERROR_INVALID_HANDLE would otherwise condemn
    // a good device context.
    SetLastError(ERROR_SUCCESS);
    if (!GetCurrentObject(dc, OBJ_PEN) && GetLastError() == ERROR_INVALID_HANDLE) throw IExceptionBadHandle();
}

}  // namespace

CPDFPrinter::~CPDFPrinter() {
    Discard();
}

uint8_t CPDFPrinter::GetDocumentOption() {
    return SettingsOf(m_document).hostOption;
}

void CPDFPrinter::SetDocumentOption(uint8_t option) {
    SettingsOf(m_document).hostOption = option;
}

const wchar_t* CPDFPrinter::GetURLList() {
    PDF::DOM::Tools::IURLValidator* validator = SettingsOf(m_document).urlValidator;
    // The text is held in a member so that the returned pointer outlives the call; it is good
    // until the next GetURLList or the end of the printer. Without a validator the list is empty.
    m_urlList = validator ? validator->GetPrefixes(kUrlSeparator) : std::wstring();
    return m_urlList.c_str();
}

void CPDFPrinter::SetURLList(const wchar_t* list) {
    RequirePointer(list);
    PDF::DOM::Tools::IURLValidator* validator = SettingsOf(m_document).urlValidator;
    if (!validator) throw IExceptionOutOfMemory();
    CallEngine([&] { validator->SetPrefixes(list, kUrlSeparator); });
}

PDF_ColorSettings CPDFPrinter::GetColorSettings() {
    const PDF::HostColorSetting& stored = SettingsOf(m_document).hostColor;
    // The color is reported as RGB even if it was set as CMYK, since SetColorSettings converts
    // before storing.
    return {stored.mode, stored.value, kColorRGB, static_cast<int32_t>(stored.color), stored.flag};
}

void CPDFPrinter::SetColorSettings(PDF_ColorSettings settings) {
    PDF::HostColorSetting& stored = SettingsOf(m_document).hostColor;
    stored.mode = settings.mode;
    stored.value = settings.value;
    stored.flag = settings.flag != 0;
    // A color kind other than these two leaves the stored color as it was, while mode, value and
    // flag still change.
    if (settings.colorKind == kColorRGB) stored.color = static_cast<uint32_t>(settings.color);
    if (settings.colorKind == kColorCMYK) stored.color = CMYKColorToColorRef(static_cast<uint32_t>(settings.color));
}

void CPDFPrinter::Reset() {
    CallEngine([&] {
        Discard();
        m_document.Close();
    });
}

void CPDFPrinter::RequireClosed() const {
    if (IsPageOpen()) throw IExceptionInvalidUse();
}

void CPDFPrinter::Discard() {
    // The graphics object draws into the metafile, so it must go before it. An open recording can
    // be freed only by closing it into a metafile handle and deleting that.
    m_graphics.reset();
    m_metafile.reset();
    if (m_recordingDC) DeleteEnhMetaFile(CloseEnhMetaFile(m_recordingDC));
    m_recordingDC = nullptr;
    m_pageRect = {};
}

PDF::Rect CPDFPrinter::PlacePage(HDC dc, const PDF_Rect& rect) {
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    // The resolutions are divisors below, so a device that reports none is refused.
    if (dpiX <= 0 || dpiY <= 0) throw IExceptionBadHandle();
    const int rows = GetDeviceCaps(dc, VERTRES);
    if (rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0) {
        // The device's physical page, in whole points as the device gives them.
        const int x = -GetDeviceCaps(dc, PHYSICALOFFSETX) * 72 / dpiX;
        const int width = GetDeviceCaps(dc, PHYSICALWIDTH) * 72 / dpiX;
        const int height = GetDeviceCaps(dc, PHYSICALHEIGHT) * 72 / dpiY;
        // Y counts upward from the bottom of the printable area. At 600 dpi with 6400 printable
        // rows, an offset of 100 and a physical height of 6600, this is (6400 + 100 - 6600) * 72 /
        // 600 = -12 points.
        const int y = (rows + GetDeviceCaps(dc, PHYSICALOFFSETY) - GetDeviceCaps(dc, PHYSICALHEIGHT)) * 72 / dpiY;
        return {double(x), double(y), double(x + width), double(y + height)};
    }
    const double width = rect.right - rect.left;
    const double height = rect.bottom - rect.top;
    // Flips the top-left rectangle: 6600 rows at 600 dpi are 792 points, so a rectangle with top
    // 36 and height 72 gets its lower edge at 792 - 36 - 72 = 684.
    const double y = rows * kPointsPerInch / dpiY - rect.top - height;
    return {rect.left, y, rect.left + width, y + height};
}

HDC__* CPDFPrinter::BeginPageOnDCEx(HDC__* dc, PDF_Rect rect) {
    RequireClosed();
    RequireUsable(dc);
    Discard();
    m_pageRect = PlacePage(dc, rect);
    // The frame is in hundredths of a millimetre and the device gives whole millimetres, so a
    // width of 210 becomes 21000.
    const RECT frame{0, 0, GetDeviceCaps(dc, HORZSIZE) * 100, GetDeviceCaps(dc, VERTSIZE) * 100};
    m_recordingDC = CreateEnhMetaFileW(dc, nullptr, &frame, nullptr);
    if (!m_recordingDC) {
        Discard();
        throw IExceptionOutOfMemory();
    }
    return m_recordingDC;
}

HDC__* CPDFPrinter::BeginPage(double width, double height) {
    RequireClosed();
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(width > 0) || !(height > 0)) throw IExceptionInvalidUse();
    Discard();
    // One point is 2540 / 72, about 35.28 frame units, so a width of 612 points gives 21590. The
    // screen serves only as the reference device, and m_pageRect stays empty after Discard.
    const double toFrame = kMillimetresPerInch * kFrameUnitsPerMillimetre / kPointsPerInch;
    const RECT frame{0, 0, static_cast<LONG>(width * toFrame), static_cast<LONG>(height * toFrame)};
    HDC screen = GetDC(nullptr);
    m_recordingDC = CreateEnhMetaFileW(screen, nullptr, &frame, nullptr);
    ReleaseDC(nullptr, screen);
    if (!m_recordingDC) throw IExceptionOutOfMemory();
    return m_recordingDC;
}

// Takes over the metafile and starts recording on it. On failure everything is discarded, so the
// printer counts as closed and the host can begin again.
Gdiplus::Graphics* CPDFPrinter::StartGraphicsOn(std::unique_ptr<Gdiplus::Metafile> metafile) {
    if (!metafile || metafile->GetLastStatus() != Gdiplus::Ok) {
        Discard();
        throw IExceptionOutOfMemory();
    }
    m_metafile = std::move(metafile);
    m_graphics = std::make_unique<Gdiplus::Graphics>(m_metafile.get());
    if (m_graphics->GetLastStatus() != Gdiplus::Ok) {
        Discard();
        throw IExceptionOutOfMemory();
    }
    return m_graphics.get();
}

Gdiplus::Graphics* CPDFPrinter::BeginPageGdiPlus(double width, double height) {
    RequireClosed();
    if (!(width > 0) || !(height > 0)) throw IExceptionInvalidUse();
    Discard();
    const Gdiplus::EmfType type = RecordsEmfPlus(m_document) ? Gdiplus::EmfTypeEmfPlusOnly : Gdiplus::EmfTypeEmfOnly;
    HDC screen = GetDC(nullptr);
    auto metafile = std::make_unique<Gdiplus::Metafile>(
        screen, Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height)),
        Gdiplus::MetafileFrameUnitPoint, type);
    ReleaseDC(nullptr, screen);
    return StartGraphicsOn(std::move(metafile));
}

Gdiplus::Graphics* CPDFPrinter::BeginPageOnGraphicsEx(Gdiplus::Graphics* graphics, PDF_Rect rect) {
    RequirePointer(graphics);
    RequireClosed();
    if (!RecordsEmfPlus(m_document)) {
        // GDI+ refuses other calls on a graphics object while its device context is out, so the
        // context is released on both the normal and the failing path.
        HDC dc = graphics->GetHDC();
        HDC recording = nullptr;
        try {
            recording = BeginPageOnDCEx(dc, rect);
        } catch (...) {
            graphics->ReleaseHDC(dc);
            throw;
        }
        graphics->ReleaseHDC(dc);
        // This page is recorded through the device context, with the graphics object only drawing
        // on it; m_metafile stays null, and EndPage therefore closes m_recordingDC.
        m_graphics = std::make_unique<Gdiplus::Graphics>(recording);
        if (m_graphics->GetLastStatus() != Gdiplus::Ok) {
            Discard();
            throw IExceptionOutOfMemory();
        }
        return m_graphics.get();
    }
    HDC dc = graphics->GetHDC();
    std::unique_ptr<Gdiplus::Metafile> metafile;
    try {
        RequireUsable(dc);
        Discard();
        m_pageRect = PlacePage(dc, rect);
        metafile = std::make_unique<Gdiplus::Metafile>(dc, Gdiplus::EmfTypeEmfPlusOnly);
    } catch (...) {
        graphics->ReleaseHDC(dc);
        throw;
    }
    graphics->ReleaseHDC(dc);
    return StartGraphicsOn(std::move(metafile));
}

bool CPDFPrinter::EndPage(IProgress* progress) {
    if (!IsPageOpen()) throw IExceptionInvalidUse();
    double dpiX = 0;
    double dpiY = 0;
    if (m_graphics) {
        dpiX = m_graphics->GetDpiX();
        dpiY = m_graphics->GetDpiY();
        // Destroying the graphics object flushes it and ends the recording; the metafile handle
        // can be taken only after that.
        m_graphics.reset();
    }
    HENHMETAFILE metafile = nullptr;
    if (m_metafile) {
        // GetHENHMETAFILE hands the handle over to the caller, so the Metafile object can go while
        // the handle lives on until DeleteEnhMetaFile below.
        metafile = m_metafile->GetHENHMETAFILE();
        m_metafile.reset();
    } else {
        dpiX = GetDeviceCaps(m_recordingDC, LOGPIXELSX);
        dpiY = GetDeviceCaps(m_recordingDC, LOGPIXELSY);
        metafile = CloseEnhMetaFile(m_recordingDC);
        m_recordingDC = nullptr;
    }
    // The state is cleared before anything below can throw, so the printer is closed after EndPage
    // whether or not a page was made.
    const PDF::Rect box = m_pageRect;
    m_pageRect = {};
    if (!metafile) throw IExceptionOutOfMemory();
    PDF::CPDFPage* page = nullptr;
    try {
        PDF::CPDFProgress reporter(progress);
        PDF::CPDFDocument& engine = m_document.GetEngine();
        // Inserting at the page count appends the page at the end.
        page = engine.InsertPageFromEMF(engine.GetPageCount(), &reporter, box, dpiX, dpiY, metafile);
    } catch (...) {
        DeleteEnhMetaFile(metafile);
        throw IExceptionOutOfMemory();
    }
    const bool deleted = DeleteEnhMetaFile(metafile) != 0;
    // A drawing that made no page is a failure, not a page.
    if (!page) throw IExceptionOutOfMemory();
    return deleted;
}

void CPDFPrinter::RefreshResources() {
    if (m_recordingDC) throw IExceptionInvalidUse();
    CallEngine([&] {
        m_document.GetFonts()->Refresh();
        m_document.GetImages()->Refresh();
    });
}

}  // namespace MV_PDF_LIB
