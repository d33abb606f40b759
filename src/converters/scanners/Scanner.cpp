/*
 * Guards the scanner settings against null pointers and copies the encoding field by field between
 * the host's structure and the layout, so neither side keeps the other's pointer.
 */
#include "converters/scanners/Scanner.h"

#include <mvpdf/Exceptions.h>

namespace MV_PDF_LIB {

namespace {

// Checked before the reference member binds, so a null document is never dereferenced.
PDF::CPDFDocument& Required(PDF::CPDFDocument* document) {
    if (!document) throw IExceptionBadPtr();
    return *document;
}

}  // namespace

ScannerLayout::ScannerLayout(PDF::CPDFDocument* document) : m_document(Required(document)) {}

void ScannerLayout::GetImageEncoding(PDF_ImageEncoding* encoding) {
    if (!encoding) throw IExceptionBadPtr();
    *encoding = {m_layout.encoding.compression, m_layout.encoding.flags, m_layout.encoding.quality};
}

void ScannerLayout::SetImageEncoding(const PDF_ImageEncoding* encoding) {
    if (!encoding) throw IExceptionBadPtr();
    m_layout.encoding = {encoding->compression, encoding->flags, encoding->quality};
}

}  // namespace MV_PDF_LIB
