#pragma once

#include <string>

#include "converters/Settings.h"

namespace MV_PDF_LIB {
struct IProgress;
}

namespace PDF {
class CPDFDocument;
}

namespace PDF::Converters {

/// What ConvertHTML hands the HTML converter.
struct HTMLConversionJob {
    /// Only the page size and the margins are used.
    TextLayoutSettings layout;
    /// Bit 0: pages of content wider than the page are scaled down to the page width.
    uint32_t options = 0;
    /// Points, not negative.
    double overlap = 0;
    /// A URL or a file path.
    std::wstring url;
};

inline constexpr uint32_t kHtmlShrinkToPageWidth = 0x1;

/// Loads the page in a hidden browser control, waits for it to complete and records it into pages at `index`,
/// through the printer named (its metafiles then carry the printer's resolution) or, with none or one that cannot
/// be set up, through the screen. Returns the number of pages made: 0 for an empty URL, when no browser can be
/// made, when navigation fails or the page does not complete within the load limit. Raises IExceptionBadPtr for
/// a null document.
size_t ConvertHTMLDocument(CPDFDocument* document, const HTMLConversionJob& job, size_t index, const wchar_t* printer,
                           MV_PDF_LIB::IProgress* progress);

}  // namespace PDF::Converters
