#pragma once

#include <mvpdf/Document.h>

#include <string>

namespace mvpdf {

class Command;

/// A document of the library's collection for the length of one verb.
class LibraryDocument {
public:
    LibraryDocument();
    ~LibraryDocument();
    LibraryDocument(const LibraryDocument&) = delete;
    LibraryDocument& operator=(const LibraryDocument&) = delete;

    MV_PDF_LIB::IDocument* operator->() const { return m_document; }
    MV_PDF_LIB::IDocument& operator*() const { return *m_document; }

    /// Opens the file of argument `index`, with the password of --password; refuses what does not open.
    /// `forUpdate` prepares an incremental save.
    void Open(Command& command, size_t index, bool forUpdate = false);

private:
    MV_PDF_LIB::IDocument* m_document;
};

}  // namespace mvpdf
