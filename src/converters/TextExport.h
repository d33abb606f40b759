#pragma once

#include <cstddef>
#include <string>

struct IStream;

namespace MV_PDF_LIB {
struct IProgress;
}

namespace PDF {
class CPDFDocument;
}

namespace PDF::Converters {

struct TextExport {
    std::wstring lineSeparator;
    std::wstring wordSeparator;
    /// 17 writes UTF-16, 33 the code page below.
    uint32_t textFormat = 17;
    uint16_t codePage = 0;
};

/// Writes the text of `count` pages from `first`, each followed by the line separator, fewer at the end of the
/// document, with one write. Ligatures are spelled out. Raises IExceptionBadPtr when the stream refuses the text.
void ExportText(CPDFDocument& document, size_t first, size_t count, const TextExport& format, IStream& output,
                MV_PDF_LIB::IProgress* progress);

}  // namespace PDF::Converters
