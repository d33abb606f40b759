// FirstPage IN.pdf OUT.pdf: opens IN, draws its first page onto a bitmap, and saves the document as OUT.
#include <mvpdf/Document.h>
#include <mvpdf/Documents.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/Pages.h>
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) try {
    if (argc != 3) return 2;
    MV_PDF_LIB::IDocument* document = OpenLibrary()->CreateDocument();
    document->OpenFile(argv[1], nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateBitmap(612, 792, 1, 32, nullptr));
    document->GetPages()->DrawPageOnDC(0, dc, {0, 0}, 100, 0, MV_PDF_LIB::kAllAnnotations);
    document->SaveToFile(argv[2], nullptr, nullptr);
    CloseLibrary();
    return 0;
} catch (const MV_PDF_LIB::IExceptionPDF& error) {
    fwprintf(stderr, L"failed with error %d\n", static_cast<int>(error.GetCode()));
    return 1;
}
