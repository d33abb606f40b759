/*
 * Ties a document in the library's collection to the life of one object: the constructor creates
 * it, Open loads a file into it, and the destructor removes it.
 */
#include "OpenDocument.h"

#include <mvpdf/Documents.h>

#include "Command.h"
#include "Console.h"

namespace mvpdf {

LibraryDocument::LibraryDocument() : m_document(OpenLibrary()->CreateDocument()) {}

LibraryDocument::~LibraryDocument() {
    // Pointers obtained from the document must not be used after this.
    OpenLibrary()->Remove(m_document);
}

void LibraryDocument::Open(Command& command, size_t index, bool forUpdate) {
    const std::wstring path = command.Path(index);
    ProgressLine progress(L"opening");
    Attempt(command.Argument(index), [&] {
        if (forUpdate) {
            m_document->OpenFileForUpdate(path.c_str(), nullptr, command.Password(), &progress);
        } else {
            m_document->OpenFile(path.c_str(), nullptr, command.Password(), &progress);
        }
    });
}

}  // namespace mvpdf
