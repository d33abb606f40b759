// The code of docs/guides/printing.md.
#include <windows.h>

#include <mvpdf/Document.h>
#include <mvpdf/Printer.h>
#include <mvpdf/viewer/Print.h>
#include <mvpdf/viewer/Window.h>

using namespace MV_PDF_LIB;

void DrawAPage(IDocument& document) {
    // [surface]
    // A host that prints draws on the surface's device context instead, and each page becomes a PDF page of real
    // vectors and text. The context counts in the screen's pixels.
    IPDFPrinter& printer = *document.GetPrinter();
    HDC dc = printer.BeginPage(595, 842);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    TextOutW(dc, dpi, dpi, L"Invoice 1024", 12);
    Rectangle(dc, dpi, dpi * 3 / 2, dpi * 7, dpi * 2);
    printer.EndPage(nullptr);
    // [/surface]
}

int PrintTwoUp(QuickViewer::IWindowManager& viewer, const wchar_t* printerName) {
    // [print]
    // The viewer prints the document it shows: here pages 1 to 4 two to a sheet, shrunk to fit where needed.
    QuickViewer::IPrintManager& print = *viewer.GetLayoutManager()->GetPrintManager();
    print.SetupPrinter(printerName, nullptr);
    print.SetUsePageRange(true);
    print.SetPageRange(L"1-4");
    print.SetNUp(true);
    print.SetNUpRows(1);
    print.SetNUpColumns(2);
    print.SetScaleMode(QuickViewer::kPrintShrinkToCell);
    return print.Print(L"Invoices", nullptr);  // a PrintResult
    // [/print]
}
