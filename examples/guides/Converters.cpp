// The code of docs/guides/converters.md.
#include <windows.h>

#include <mvpdf/Converter.h>
#include <mvpdf/Document.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/Pages.h>
#include <mvpdf/Scanner.h>

using namespace MV_PDF_LIB;

void PagesFromFiles(IDocument& document) {
    // [files]
    // Each operation inserts its pages at the index given and answers how many it made. Text is laid out in the
    // page size and margins, in points, that the converter keeps for the document.
    IPDFConverter& converter = *document.GetConverter();
    converter.SetPageWidth(595);
    converter.SetPageHeight(842);
    converter.SetLeftMargin(56);
    converter.SetRightMargin(56);
    converter.SetTopMargin(56);
    converter.SetBottomMargin(56);
    uint32_t end = document.GetPages()->GetCount();
    end += converter.ConvertRTFFile(L"letter.rtf", end, nullptr);
    end += converter.ConvertImageFile(L"scan.tif", end, nullptr);  // a page for each frame
    // [/files]
}

void PageFromDrawing(IDocument& document, HENHMETAFILE metafile) {
    // [metafile]
    // A metafile of GDI drawing becomes a page of vectors and text, at the metafile's own size.
    document.GetPages()->AddPageFromEMF(metafile, nullptr);
    // [/metafile]
}

void ExportPages(IDocument& document) {
    // [export]
    // The text of every page, in UTF-16, and the first page as a picture in the converter's image format.
    IPDFConverter& converter = *document.GetConverter();
    converter.ExportTextToFile(L"pages.txt", 0, document.GetPages()->GetCount(), nullptr);
    converter.ExportImageToFile(L"first.png", 0, 1, nullptr);
    // [/export]
}

int32_t Scan(IDocument& document, HWND window, const wchar_t* source) {
    // [scan]
    // The TWAIN source of that name shows its own dialog, and its images become pages at the end of the document;
    // GetWiaScanner takes a WIA 2 device in the same way. A source that cannot be opened raises
    // IExceptionInvalidUse.
    try {
        IPDFScanner& scanner = *document.GetTwainScanner(source);
        scanner.SetResolution(300);
        return scanner.Acquire(true, window, document.GetPages()->GetCount(), nullptr);
    } catch (const IExceptionInvalidUse&) {
        return kAcquireNotOpen;
    }
    // [/scan]
}
