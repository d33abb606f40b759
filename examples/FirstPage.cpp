// Opens IN.pdf, draws its first page into a bitmap at 72 dots per inch, and saves the document as OUT.pdf.
#include <mvpdf/Document.h>
#include <mvpdf/Documents.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/Pages.h>
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    using namespace MV_PDF_LIB;
    try {
        IDocument* document = OpenLibrary()->CreateDocument();
        document->OpenFile(argv[1], nullptr, nullptr, nullptr);
        const PDF_Size size = document->GetPages()->GetPageSize(0);
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, CreateBitmap(int(size.width), int(size.height), 1, 32, nullptr));
        PatBlt(dc, 0, 0, int(size.width), int(size.height), WHITENESS);
        document->GetPages()->DrawPageOnDC(0, dc, {0, 0}, 100, 0, kAllAnnotations);
        document->SaveToFile(argv[2], nullptr, nullptr);
    } catch (const IExceptionPDF& error) {
        fwprintf(stderr, L"%ls: error %d\n", argv[1], int(error.GetCode()));
        return 1;
    }
    CloseLibrary();
    return 0;
}
