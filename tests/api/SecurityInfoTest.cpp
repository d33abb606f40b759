/*
 * Tests encryption settings, passwords and permissions, both on a document in memory and across a
 * save and a reopening. What a caller may do depends on the password the file was opened with: the
 * user password gives reading under the restrictions, the owner password lifts them. Files cross
 * over to qpdf in both directions, so the results do not rest on the library agreeing with itself.
 * Errors are compared as codes, which CodeOf takes from the exception thrown.
 */
#include <gmock/gmock.h>
#include <mvpdf/Pages.h>
#include <mvpdf/SecurityInfo.h>
#include <mvpdf/engine/Document.h>
#include <mvpdf/engine/FormatInfo.h>

#include <string>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

TEST(SecurityInfo, AlgorithmAndKeyLengthFollowEachOther) {
    LibraryDocument document;
    ISecurityInfo& security = *document->GetSecurityInfo();
    EXPECT_FALSE(security.IsEncrypted());
    // Without encryption there are no permissions to ask for, so the getter raises an error
    // instead of answering yes.
    EXPECT_EQ(CodeOf([&] { security.GetAllowPrint(); }), kErrorInvalidUse);
    security.SetEncrypted(true);
    security.SetEncrypted(true);  // no change
    // Encryption that has just been switched on starts as RC4 with 128 bits.
    EXPECT_EQ(security.GetAlgorithm(), kAlgorithmRC4);
    EXPECT_EQ(security.GetKeyLength(), 128u);

    // Each setter may change the other value: 256 bits exist for AES alone, so the algorithm
    // follows. Choosing AES then sets the length back to 128, even though AES was in use already.
    // To get AES with 256 bits, set the length last.
    security.SetKeyLength(256);
    EXPECT_EQ(security.GetAlgorithm(), kAlgorithmAES);
    security.SetAlgorithm(kAlgorithmAES);
    EXPECT_EQ(security.GetKeyLength(), 128u);
    security.SetAlgorithm(kAlgorithmRC4);
    EXPECT_EQ(security.GetKeyLength(), 128u);
    // A refused length leaves the earlier one in place.
    EXPECT_EQ(CodeOf([&] { security.SetKeyLength(64); }), kErrorInvalidUse);
    EXPECT_EQ(security.GetKeyLength(), 128u);

    // With 40 bits assembling has no permission bit of its own, so it can be read but not set.
    // Printing has one and can still be denied.
    security.SetKeyLength(40);
    EXPECT_TRUE(security.GetAllowAssemble());
    EXPECT_EQ(CodeOf([&] { security.SetAllowAssemble(false); }), kErrorInvalidUse);
    security.SetAllowPrint(false);
    EXPECT_FALSE(security.GetAllowPrint());
    EXPECT_TRUE(security.GetAllowCopy());
}

/// A one-page document saved with the user password "user" and the owner password "owner".
std::string EncryptedFile(uint32_t bits) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    ISecurityInfo& security = *document->GetSecurityInfo();
    security.SetEncrypted(true);
    // AES with 256 bits came with extension level 3 of PDF 1.7. Without that level, set below, the
    // save would fall back, and the test that expects 256 bits on reopening would fail.
    security.SetKeyLength(bits);
    security.SetUserPassword(L"user");
    security.SetOwnerPassword(L"owner");
    // One denied permission gives the tests a restriction to find again, and one that a user must
    // not be able to lift.
    security.SetAllowCopy(false);
    // Saving falls back to a cipher that the document's version knows.
    document->GetEngineDocument(0)->GetFormatInfo()->SetExtension(L"ADBE", PDFQUORVEL::kVersion1_7, 3);
    return document.Save();
}

TEST(SecurityInfo, OnlyTheOwnerChangesWhatTheFileAllows) {
    for (const uint32_t bits : {40u, 128u, 256u}) {
        const std::string file = EncryptedFile(bits);
        LibraryDocument document;
        // The failed opening must leave the object usable, as the next lines open the same file
        // with it.
        EXPECT_EQ(CodeOf([&] { document.Open(file, L"wrong"); }), kErrorBadPass) << bits;

        document.Open(file, L"user");
        ISecurityInfo& security = *document->GetSecurityInfo();
        EXPECT_EQ(security.GetKeyLength(), bits);
        EXPECT_FALSE(security.GetAllowCopy()) << bits;
        // Someone who opened the file with the user password knows it already, so it may be read
        // back. The owner password may not.
        EXPECT_STREQ(security.GetUserPassword(), L"user") << bits;
        EXPECT_EQ(CodeOf([&] { security.GetOwnerPassword(); }), kErrorDeniedPerm) << bits;
        EXPECT_EQ(CodeOf([&] { security.SetAllowCopy(true); }), kErrorDeniedPerm) << bits;
        // Dropping the encryption would take every restriction away.
        EXPECT_EQ(CodeOf([&] { security.SetEncrypted(false); }), kErrorDeniedPerm) << bits;
        EXPECT_TRUE(security.IsEncrypted());
        // So would a PDF/A file, which holds no encryption.
        const Testing::ScratchFolder folder;
        const std::wstring archive = folder.Path("a.pdf");
        EXPECT_EQ(CodeOf([&] { document->SaveAsPDFAToFile(archive.c_str(), kPdfA1b, nullptr, nullptr); }),
                  kErrorDeniedPerm)
            << bits;
        // The refusal has to come before the target is created, or an empty or partial file would
        // be left behind.
        EXPECT_FALSE(folder.Exists("a.pdf")) << bits;

        // The document is opened anew as owner, so the security interface is fetched again below
        // and the earlier reference is no longer used.
        document.Open(file, L"owner");
        document->SaveAsPDFAToFile(archive.c_str(), kPdfA1b, nullptr, nullptr);
        EXPECT_EQ(folder.Read("a.pdf").find("/Encrypt"), std::string::npos) << bits;
        document->GetSecurityInfo()->SetEncrypted(false);
        LibraryDocument plain;
        // Opening without a password proves that the encryption is gone from the file and not just
        // from the settings in memory.
        plain.Open(document.Save());
        EXPECT_FALSE(plain->GetSecurityInfo()->IsEncrypted()) << bits;
        EXPECT_EQ(plain->GetPages()->GetCount(), 1u);
    }
}

}  // namespace

namespace {

TEST(SecurityInfo, FilesOfAnotherWriterOpenWithEitherPasswordAndOursReadThere) {
    const Testing::ScratchFolder folder;
    folder.Write("plain.pdf", PdfBuilder::Pages(2).Build());
    // The options begin with the key length, where qpdf expects it, followed by the flags that
    // select the cipher. The revision is what qpdf must report for the file after the library has
    // saved it again, so it shows that the cipher survives the round trip.
    const struct {
        const char* options;
        int32_t algorithm;
        uint32_t bits;
        const char* revision;
    } cases[] = {
        {"40", kAlgorithmRC4, 40, "R = 2"},
        {"128 --use-aes=n", kAlgorithmRC4, 128, "R = 3"},
        {"128 --use-aes=y", kAlgorithmAES, 128, "R = 4"},
        {"256 --force-R5", kAlgorithmAES, 256, "R = 5"},
    };
    for (const auto& test : cases) {
        const std::string options = test.options;
        // Recent qpdf refuses to write RC4 unless weak cryptography is allowed.
        folder.Output("qpdf --allow-weak-crypto --encrypt user owner " + options + " -- plain.pdf theirs.pdf");
        const std::string theirs = folder.Read("theirs.pdf");
        LibraryDocument document;
        document.Open(theirs, L"user");
        ISecurityInfo& security = *document->GetSecurityInfo();
        EXPECT_EQ(security.GetAlgorithm(), test.algorithm) << options;
        EXPECT_EQ(security.GetKeyLength(), test.bits) << options;
        EXPECT_EQ(CodeOf([&] { security.GetOwnerPassword(); }), kErrorDeniedPerm) << options;
        document.Open(theirs, L"owner");
        EXPECT_STREQ(document->GetSecurityInfo()->GetOwnerPassword(), L"owner") << options;
        EXPECT_EQ(document->GetPages()->GetCount(), 2u) << options;

        // Saved again, with passwords of our own.
        document->GetSecurityInfo()->SetUserPassword(L"reader");
        // Only the user password was changed, so the owner password of the first writer must still
        // decrypt the result.
        folder.Write("ours.pdf", document.Save());
        EXPECT_THAT(folder.Output("qpdf --show-encryption --password=reader ours.pdf"),
                    testing::HasSubstr(test.revision))
            << options;
        // The page count is printed only if the decryption succeeded, so the one comparison covers
        // both steps.
        EXPECT_EQ(folder.Output("qpdf --decrypt --password=owner ours.pdf clear.pdf && qpdf --show-npages clear.pdf"),
                  "2\n")
            << options;
    }
}

TEST(SecurityInfo, RevisionTwoGrantsTheFinePermissionsWithTheCoarseOnes) {
    const Testing::ScratchFolder folder;
    folder.Write("plain.pdf", PdfBuilder::Pages(1).Build());
    // Revision 2 keeps bits 9 to 12 set; a reader takes each from the bit that governs it there.
    const struct {
        // The options deny permissions by their coarse names, and the four flags are the answers
        // expected from the library.
        const char* options;
        bool print, modify, copy, annotate;
    } cases[] = {
        {"--print=n --annotate=n", false, true, true, false},
        {"--modify=n --extract=n", true, false, false, true},
    };
    for (const auto& test : cases) {
        const std::string options = test.options;
        folder.Output("qpdf --allow-weak-crypto --encrypt user owner 40 " + options + " -- plain.pdf r2.pdf");
        LibraryDocument document;
        document.Open(folder.Read("r2.pdf"), L"user");
        ISecurityInfo& security = *document->GetSecurityInfo();
        EXPECT_EQ(security.GetAllowPrint(), test.print) << options;
        // Each coarse answer is followed by the fine one it governs. In the first case --print=n
        // denies both kinds of printing, while modifying, left alone, grants assembling too.
        EXPECT_EQ(security.GetAllowHighQualityPrint(), test.print) << options;
        EXPECT_EQ(security.GetAllowModify(), test.modify) << options;
        EXPECT_EQ(security.GetAllowAssemble(), test.modify) << options;
        EXPECT_EQ(security.GetAllowCopy(), test.copy) << options;
        EXPECT_EQ(security.GetAllowAccessibility(), test.copy) << options;
        EXPECT_EQ(security.GetAllowAnnotations(), test.annotate) << options;
        EXPECT_EQ(security.GetAllowFillForms(), test.annotate) << options;
    }
}

}  // namespace
