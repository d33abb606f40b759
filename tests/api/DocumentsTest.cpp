/*
 * Exercises the library-wide collection of documents: its lifetime between OpenLibrary and
 * CloseLibrary, its order and its error codes. The collection is shared by the whole process, so
 * the tests that count documents close it first to start from an empty one.
 */
#include <gmock/gmock.h>

#include "api/ApiFixtures.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;

TEST(Documents, OneCollectionUntilClosedThenANewEmptyOne) {
    CloseLibrary();  // Nothing to close yet, or what earlier tests left.
    CloseLibrary();
    IDocuments* documents = OpenLibrary();
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(OpenLibrary(), documents);
    EXPECT_EQ(documents->AddDocument(), 0u);
    EXPECT_EQ(documents->GetCount(), 1u);
    CloseLibrary();
    // Compares the count and not the pointer, since a new collection may be given the address of
    // the old one.
    EXPECT_EQ(OpenLibrary()->GetCount(), 0u);
}

TEST(Documents, KeepsOrderAndRefusesWhatItDoesNotHold) {
    CloseLibrary();
    IDocuments* documents = OpenLibrary();
    EXPECT_EQ(CodeOf([&] { documents->IndexOf(nullptr); }), kErrorBadPtr);
    IDocument* first = documents->CreateDocument();
    IDocument* second = documents->CreateDocument();
    IDocument* third = documents->CreateDocument();
    // The others move up: second is now at 0 and third at 1. From here on, first serves only as an
    // address to look for.
    documents->RemoveAt(0);
    EXPECT_EQ(documents->GetDocument(0), second);
    EXPECT_EQ(documents->IndexOf(third), 1u);
    EXPECT_EQ(CodeOf([&] { documents->IndexOf(first); }), kErrorBadPtr);
    // Two documents are left, so 2 is the first index out of range.
    EXPECT_EQ(CodeOf([&] { documents->GetDocument(2); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { documents->RemoveAt(2); }), kErrorOutOfRange);
    documents->Remove(second);
    documents->Remove(second);  // No longer there: ignored.
    EXPECT_EQ(CodeOf([&] { documents->Remove(nullptr); }), kErrorBadPtr);
    EXPECT_EQ(documents->GetCount(), 1u);
    auto* settings = static_cast<IDocumentsEx*>(documents);
    EXPECT_EQ(CodeOf([&] { settings->SetDataFolder(nullptr); }), kErrorBadPtr);
    EXPECT_EQ(CodeOf([&] { settings->AddPrivateFont(nullptr); }), kErrorBadPtr);
    IStream* notAFont = Testing::MemoryStream("not a font program");
    EXPECT_EQ(CodeOf([&] { settings->AddPrivateFont(notAFont); }), kErrorBadFormat);
    notAFont->Release();
    EXPECT_NE(settings->GetEngineLibrary(), nullptr);
    CloseLibrary();
}

TEST(Documents, ExceptionsCarryTheirCodeThroughTheBaseAndCopies) {
    Testing::LibraryDocument document;
    try {
        document.Save();  // A document without pages cannot be saved.
        FAIL();
    } catch (const IExceptionPDF& caught) {
        // Copies the exception as its own type and reads the copy through the base. Binding the
        // temporary to a const reference keeps it alive to the end of the block.
        const IExceptionPDF& copy = IExceptionInvalidUse(static_cast<const IExceptionInvalidUse&>(caught));
        EXPECT_EQ(caught.GetCode(), kErrorInvalidUse);
        EXPECT_EQ(copy.GetCode(), kErrorInvalidUse);
    }
}

}  // namespace
