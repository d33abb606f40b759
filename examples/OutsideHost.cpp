// A host built against the installed library only: OutsideHost IN.pdf OUT.pdf
// opens IN, draws its first page, saves it as OUT and opens that again, and checks that an error reaches it as the
// library's exception. It prints what fails and exits with 1, or with 0 when all holds.
#include <mvpdf/Document.h>
#include <mvpdf/Documents.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/Pages.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

using namespace MV_PDF_LIB;

int failures = 0;

void Expect(bool holds, const char* what) {
    std::printf("%s: %s\n", holds ? "ok" : "FAILED", what);
    if (!holds) ++failures;
}

/// The pixels of the first page, drawn at 72 dots per inch onto white, that are not white.
long InkedPixels(IPages& pages) {
    const PDF_Size size = pages.GetPageSize(0);
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!bitmap || !dc) return -1;
    HGDIOBJ previous = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    pages.DrawPageOnDC(0, dc, {0, 0}, 100, 0, kAllAnnotations);
    GdiFlush();
    long inked = 0;
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (long i = 0; i < long(width) * height; ++i) {
        if ((pixels[i] & 0xFFFFFF) != 0xFFFFFF) ++inked;
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return inked;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: OutsideHost IN.pdf OUT.pdf\n");
        return 2;
    }
    try {
        IDocuments& library = *OpenLibrary();
        IDocument& document = *library.CreateDocument();
        document.OpenFile(argv[1], nullptr, nullptr, nullptr);
        IPages& pages = *document.GetPages();
        const uint32_t count = pages.GetCount();
        Expect(count > 0, "the document opens with its pages");
        Expect(InkedPixels(pages) > 0, "its first page draws something");
        document.SaveToFile(argv[2], nullptr, nullptr);

        IDocument& copy = *library.CreateDocument();
        copy.OpenFile(argv[2], nullptr, nullptr, nullptr);
        Expect(copy.GetPages()->GetCount() == count, "the saved copy opens with as many pages");

        int code = -1;
        try {
            copy.GetPages()->GetPageSize(count);
        } catch (const IExceptionOutOfRange& error) {
            code = error.GetCode();
        }
        Expect(code == kErrorOutOfRange, "a page past the end raises the library's exception, caught by type");
        library.Remove(&copy);
        library.Remove(&document);
    } catch (const IExceptionPDF& error) {
        std::printf("FAILED: the library raised error %d\n", static_cast<int>(error.GetCode()));
        return 1;
    }
    CloseLibrary();
    return failures == 0 ? 0 : 1;
}
