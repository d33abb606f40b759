/*
 * Collects the text of a range of pages into one wide string and writes it to a stream at the end,
 * converted to a code page if the format asks for that. Progress is reported after each page,
 * before the write, so a failing stream can still raise its exception after 100 was reported.
 */
#include "converters/TextExport.h"

#include <mvpdf/Callbacks.h>
#include <mvpdf/Exceptions.h>

#include "converters/Settings.h"
#include "document/Document.h"
#include "pages/Page.h"
#include "platform/Text.h"
#include "text/EnumTextCallback.h"

namespace PDF::Converters {
namespace {

void Write(IStream& output, const void* bytes, size_t size) {
    if (size == 0) return;
    ULONG written = 0;
    if (output.Write(bytes, static_cast<ULONG>(size), &written) != S_OK || written != size)
        throw MV_PDF_LIB::IExceptionBadPtr();
}

}  // namespace

void ExportText(CPDFDocument& document, size_t first, size_t count, const TextExport& format, IStream& output,
                MV_PDF_LIB::IProgress* progress) {
    const size_t pages = document.GetPageCount();
    // The first test keeps the unsigned subtraction from wrapping. With 10 pages, first 8 and
    // count 5, two pages remain.
    count = first >= pages ? 0 : std::min(count, pages - first);
    if (count == 0) {
        if (progress) progress->SetProgress(100);
        return;
    }
    std::wstring text;
    for (size_t i = 0; i < count; ++i) {
        // One collector a page: reading a collector spells its whole text out, so a shared one would read every
        // earlier page again.
        if (CPDFPage* page = document.GetPageAt(first + i)) {
            CEnumTextCallback collector(format.lineSeparator, format.wordSeparator, true);
            page->EnumText(collector);
            text += collector.GetText();
            text += format.lineSeparator;
        }
        // Using i + 1 makes the last page report 100: three pages give 33, 66 and 100.
        if (progress) progress->SetProgress(static_cast<int>(100 * (i + 1) / count));
    }
    if (format.textFormat == static_cast<uint32_t>(TextFormat::CodePage)) {
        const std::string bytes = Win::ToCodePage(text, format.codePage);
        Write(output, bytes.data(), bytes.size());
    } else {
        Write(output, text.data(), text.size() * sizeof(wchar_t));
    }
}

}  // namespace PDF::Converters
