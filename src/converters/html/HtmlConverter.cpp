/*
 * Turns a loaded web page into PDF pages by scrolling it through a hidden browser control and
 * recording one band of it at a time as an enhanced metafile. The control is first sized to the
 * content box of a page, then the document is measured, since its scroll sizes follow from the
 * control's width. The functions of HtmlPagination give the zoom, the bands and the metafile frame
 * from those sizes. A recorded band is inserted as a page and cut to the part it keeps. Recording
 * goes through a named printer when one can be set up, otherwise through a memory device context
 * of the screen.
 */
#include "converters/html/HtmlConverter.h"

#include <mvpdf/Callbacks.h>
#include <mvpdf/Exceptions.h>

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmdid.h>
#include <mshtmhst.h>
#include <mshtml.h>

#include <array>
#include <vector>

#include "base/Limits.h"
#include "converters/html/HtmlBrowser.h"
#include "converters/html/HtmlPagination.h"
#include "document/Document.h"
#include "pages/Page.h"
#include "platform/Com.h"
#include "platform/Handles.h"
#include "platform/Spooler.h"

namespace PDF::Converters {

namespace {

void Report(MV_PDF_LIB::IProgress* progress, int percent) {
    if (progress) progress->SetProgress(percent);
}

// Success codes other than S_OK, such as S_FALSE, pass; a failure becomes a Win::ComError.
void Check(HRESULT result) {
    if (FAILED(result)) throw Win::ComError(result);
}

/// An attribute of an element as a number; 0 when it has none.
int32_t NumberAttribute(IHTMLElement& element, const wchar_t* name) {
    // The value may come as text or as a number, so it is coerced to a 32-bit integer. Text that
    // is no number fails the conversion and counts as 0, like a missing attribute.
    Win::Variant value;
    const Win::Bstr attribute(name);
    if (FAILED(element.getAttribute(attribute.Get(), 0, value.Put()))) return 0;
    Win::Variant number;
    if (FAILED(VariantChangeType(number.Put(), const_cast<VARIANT*>(&value.Get()), 0, VT_I4))) return 0;
    return V_I4(&number.Get());
}

using Win::UniqueDC;

/// The printer's device context with a paper of `width` by `height` tenths of a millimetre; null when it cannot
/// be set up.
UniqueDC PrinterWithPaper(const wchar_t* name, int32_t width, int32_t height) {
    HANDLE printer = nullptr;
    if (!Win::Spooler::OpenPrinter(name, &printer, nullptr)) return {};
    UniqueDC dc;
    // Without buffers and with mode 0 the call answers the size of the driver's full DEVMODEW,
    // private data included, which is why the result is kept in a byte vector.
    const LONG size = Win::Spooler::DocumentProperties(nullptr, printer, name, nullptr, nullptr, 0);
    // The cast keeps the comparison signed: a negative error result would otherwise become a huge
    // unsigned number and pass.
    if (size >= static_cast<LONG>(sizeof(DEVMODEW))) {
        std::vector<uint8_t> merged(static_cast<size_t>(size));
        DEVMODEW wanted{};
        // `wanted` starts zeroed, so copying one character less than the field holds leaves a
        // terminator even for a long name.
        wcsncpy(wanted.dmDeviceName, name, CCHDEVICENAME - 1);
        wanted.dmSpecVersion = DM_SPECVERSION;
        wanted.dmSize = sizeof(DEVMODEW);
        // The driver takes just the flagged fields from `wanted` and fills the others from its own
        // settings.
        wanted.dmFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
        wanted.dmPaperSize = DMPAPER_USER;
        wanted.dmPaperWidth = static_cast<short>(width);
        wanted.dmPaperLength = static_cast<short>(height);
        auto* result = reinterpret_cast<DEVMODEW*>(merged.data());
        if (Win::Spooler::DocumentProperties(nullptr, printer, name, result, &wanted, DM_IN_BUFFER | DM_OUT_BUFFER) ==
            IDOK)
            dc.Reset(CreateDCW(L"WINSPOOL", name, nullptr, result));
    }
    Win::Spooler::ClosePrinter(printer);
    return dc;
}

}  // namespace

/// The width and height, in points, of the margins that the printer cannot print on.
std::pair<double, double> GetUnprintableSize(HDC printer) {
    // Both opposite margins are counted together: 5100 physical and 4900 printable pixels at 600
    // dpi give 200 * 72 / 600 = 24 points. A device that reports no resolution gives 0 and not a
    // division by zero.
    const int dpiX = GetDeviceCaps(printer, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(printer, LOGPIXELSY);
    const double width =
        dpiX ? (GetDeviceCaps(printer, PHYSICALWIDTH) - GetDeviceCaps(printer, HORZRES)) * 72.0 / dpiX : 0;
    const double height =
        dpiY ? (GetDeviceCaps(printer, PHYSICALHEIGHT) - GetDeviceCaps(printer, VERTRES)) * 72.0 / dpiY : 0;
    return {width, height};
}

// Returns the number of pages inserted, and 0 when the document lacks an interface needed here. A
// failed drawing through the printer raises Win::ComError; pages inserted before it stay in the
// document.
size_t RenderHTMLPages(MV_PDF_LIB::IProgress* progress, CPDFDocument& document, size_t index,
                       const HTMLConversionJob& job, IWebBrowser2& browser, const wchar_t* printerName) {
    Report(progress, 0);
    Win::ComPtr<IDispatch> dispatch;
    if (FAILED(browser.get_Document(dispatch.Put())) || !dispatch) return 0;
    const auto html = dispatch.As<IHTMLDocument2>();
    const auto view = dispatch.As<IViewObject>();
    const auto html3 = dispatch.As<IHTMLDocument3>();
    if (!html || !view || !html3) return 0;
    Win::ComPtr<IHTMLElement> body;
    Win::ComPtr<IHTMLElement> root;
    if (FAILED(html->get_body(body.Put())) || !body || FAILED(html3->get_documentElement(root.Put())) || !root)
        return 0;
    // Whether the root or the body scrolls depends on the document's mode, so the taller one is
    // measured, scrolled and drawn; the root wins a tie.
    const Win::ComPtr<IHTMLElement> measured =
        NumberAttribute(*root.Get(), L"scrollHeight") >= NumberAttribute(*body.Get(), L"scrollHeight") ? root : body;
    const auto scrolled = measured.As<IHTMLElement2>();
    const auto renderer = measured.As<IHTMLElementRender>();
    if (!scrolled || !renderer) return 0;

    // Compatible with the screen: it supplies the pixels per inch for the layout and serves as the
    // reference device when there is no printer.
    const UniqueDC memory(CreateCompatibleDC(nullptr));
    const int dpiX = GetDeviceCaps(memory.Get(), LOGPIXELSX);
    const int dpiY = GetDeviceCaps(memory.Get(), LOGPIXELSY);
    const HtmlPageBox page{job.layout.pageWidth,   job.layout.pageHeight, job.layout.leftMargin,
                           job.layout.rightMargin, job.layout.topMargin,  job.layout.bottomMargin};
    const HtmlPixels pixels = ContentPixels(page, job.overlap, dpiX, dpiY);
    double zoom = 1;
    // The control takes the size of the content box before the scroll sizes are read, because the
    // text reflows to the new width.
    browser.put_Width(pixels.width);
    browser.put_Height(pixels.height);
    const int32_t scrollWidth = NumberAttribute(*measured.Get(), L"scrollWidth");
    int32_t scrollHeight = NumberAttribute(*measured.Get(), L"scrollHeight");
    int32_t controlHeight = pixels.height;
    // Content that does not fit gets a wider control of the same proportions: for a box of 600 by
    // 800 pixels and a scroll width of 900, the zoom is 1.5 and the control becomes 900 by 1200.
    if (pixels.width < scrollWidth) {
        zoom = ZoomFor(pixels.width, scrollWidth);
        controlHeight = static_cast<int32_t>(zoom * pixels.height);
        const auto wanted = static_cast<int32_t>(0.95 * scrollHeight);
        constexpr int kResizeTries = 5;
        for (int attempt = 0; attempt < kResizeTries; ++attempt) {
            browser.put_Width(scrollWidth);
            browser.put_Height(controlHeight);
            scrollHeight = NumberAttribute(*measured.Get(), L"scrollHeight");
            // Widening changes the height, so it is read again after each attempt. The loop ends
            // once the height reaches 95% of the one measured before; after the fifth attempt the
            // last reading stands.
            if (scrollHeight >= wanted) break;
        }
    }
    const HtmlBands bands = BandsFor(controlHeight, pixels.overlap, scrollHeight);
    const HtmlFrame frame = FrameFor(page, zoom);
    const RECT frameRect{frame.left, frame.top, frame.right, frame.bottom};

    UniqueDC printer;
    if (printerName && *printerName) {
        std::pair<double, double> unprintable{};
        if (const UniqueDC probe(CreateDCW(L"WINSPOOL", printerName, nullptr, nullptr)); probe)
            unprintable = GetUnprintableSize(probe.Get());
        const double contentWidth = page.width - page.left - page.right;
        const double contentHeight = page.height - page.top - page.bottom;
        // Points times 254 / 72 are tenths of a millimetre, so 72 points become 254. The
        // unprintable margins are added so that the zoomed content box still fits the printable
        // area.
        printer =
            PrinterWithPaper(printerName, static_cast<int32_t>((zoom * contentWidth + unprintable.first) * 254 / 72),
                             static_cast<int32_t>((zoom * contentHeight + unprintable.second) * 254 / 72));
        if (printer) {
            const Win::Bstr name(printerName);
            Check(renderer->SetDocumentPrinter(name.Get(), printer.Get()));
        }
    }

    size_t made = 0;
    for (size_t i = 0; i < bands.count; ++i) {
        // A browser does not scroll past the end of its content. With bands of 1000 pixels and a
        // height of 2300, the last band starts at 2000, which a control 1000 pixels tall could not
        // reach; at 300 pixels it can.
        if (i + 1 == bands.count && bands.remainder != 0) browser.put_Height(bands.remainder);
        scrolled->put_scrollTop(static_cast<long>(i * bands.step));
        HDC reference = printer ? printer.Get() : memory.Get();
        // With no file name the metafile is recorded in memory. A band that gets no recording is
        // passed over, and since `made` counts inserted pages, the next one still follows directly
        // on the last.
        HDC recording = CreateEnhMetaFileW(reference, nullptr, &frameRect, nullptr);
        if (!recording) continue;
        if (printer) {
            const HRESULT drawn = renderer->DrawToDC(recording);
            if (FAILED(drawn)) {
                // A recording has to be closed before there is a metafile handle to delete, so
                // both happen before the exception leaves.
                DeleteEnhMetaFile(CloseEnhMetaFile(recording));
                throw Win::ComError(drawn);
            }
        } else {
            view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, recording, nullptr, nullptr, nullptr, 0);
        }
        const Win::UniqueMetafile metafile(CloseEnhMetaFile(recording));
        const double resolutionX = printer ? 0 : dpiX;
        const double resolutionY = printer ? 0 : dpiY;
        CPDFPage* inserted =
            metafile ? document.InsertPageFromEMF(index + made, nullptr, {}, resolutionX, resolutionY, metafile.Get())
                     : nullptr;
        if (inserted) {
            const Rect box = inserted->GetVisibleBox();
            const HtmlBand band = KeptBand(box.bottom, box.Height(), page, zoom, pixels.overlap);
            // Clockwise, so that what lies outside the band is left of one of the edges.
            const std::array<double, 16> edges = {
                box.left,  band.upper, box.right, band.upper, box.right, band.upper, box.right, band.lower,
                box.right, band.lower, box.left,  band.lower, box.left,  band.lower, box.left,  band.upper,
            };
            // The sixteen numbers are four edges of two points: top, right, bottom and left, each
            // starting where the one before ends.
            inserted->CutByLines(edges, false);
            // Scaling follows the cut because the band is computed in the zoomed size of the page.
            // A zoom of 1.5 scales by 2/3.
            if ((job.options & kHtmlShrinkToPageWidth) && zoom > 1) inserted->Scale(true, true, 1 / zoom, 1 / zoom);
            ++made;
        }
        Report(progress, static_cast<int>(100 * (i + 1) / bands.count));
    }
    // The loop reports nothing for a document without height, so the end is reported here.
    if (bands.count == 0) Report(progress, 100);
    return made;
}

size_t ConvertHTMLDocument(CPDFDocument* document, const HTMLConversionJob& job, size_t index, const wchar_t* printer,
                           MV_PDF_LIB::IProgress* progress) {
    if (!document) throw MV_PDF_LIB::IExceptionBadPtr();
    if (job.url.empty()) return 0;
    HtmlBrowser browser;
    // The order matters: navigation needs the control, and waiting needs a navigation under way;
    // the first failure skips the rest. `browser` owns the control and has to live until the
    // rendering below returns.
    if (!browser.Create() || !browser.Navigate(job.url) || !browser.WaitForDocument(limits::kHtmlLoadMilliseconds)) {
        Report(progress, 100);
        return 0;
    }
    return RenderHTMLPages(progress, *document, index, job, *browser.Browser(), printer);
}

}  // namespace PDF::Converters
