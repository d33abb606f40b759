// The code of docs/guides/open-and-save.md.
#include <mvpdf/Document.h>
#include <mvpdf/Documents.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/Pages.h>
#include <mvpdf/engine/Document.h>
#include <mvpdf/engine/FormatInfo.h>

#include <cstdio>

using namespace MV_PDF_LIB;

bool CopyCompressed(const wchar_t* source, const wchar_t* target, const wchar_t* password) {
    // [copy]
    IDocuments& library = *OpenLibrary();
    IDocument& document = *library.CreateDocument();
    try {
        // The password goes in here, so a wrong one ends in the first handler below and neither
        // the version change nor the save is reached.
        document.OpenFile(source, password, nullptr, nullptr);
        // Object streams need PDF 1.5.
        PDFQUORVEL::IFormatInfo& format = *document.GetEngineDocument(0)->GetFormatInfo();
        // The version is only ever raised: a 1.4 file becomes 1.5, while a 1.7 file keeps its
        // number.
        if (format.GetVersion() < PDFQUORVEL::kVersion1_5) format.SetVersion(PDFQUORVEL::kVersion1_5);
        document.SetCompression(true);
        document.SaveToFile(target, nullptr, nullptr);
    } catch (const IExceptionBadPass&) {
        std::fprintf(stderr, "the password opens nothing\n");
    } catch (const IExceptionPDF& error) {
        std::fprintf(stderr, "failed with error %d\n", static_cast<int>(error.GetCode()));
    }
    const bool saved = document.GetPages()->GetCount() > 0;
    // Comes last because the page count is read through the document, and runs after a caught
    // error too.
    library.Remove(&document);
    // [/copy]
    return saved;
}

void AppendChanges(IDocument& document, const wchar_t* path) {
    // [incremental]
    document.OpenFileForUpdate(path, nullptr, nullptr, nullptr);
    // In points of 1/72 inch: 612 by 792 is 8.5 by 11 inches.
    document.GetPages()->AddPage(612, 792);
    // A null target appends the changes to the opened file itself.
    document.SaveIncrementalToFile(nullptr, nullptr, nullptr, nullptr);
    // [/incremental]
}
