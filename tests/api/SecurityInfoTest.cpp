#include <gmock/gmock.h>
#include <mvpdf/Pages.h>
#include <mvpdf/SecurityInfo.h>
#include <mvpdf/engine/Document.h>
#include <mvpdf/engine/FormatInfo.h>

#include <string>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

TEST(SecurityInfo, AlgorithmAndKeyLengthFollowEachOther) {
    LibraryDocument document;
    ISecurityInfo& security = *document->GetSecurityInfo();
    EXPECT_FALSE(security.IsEncrypted());
    EXPECT_EQ(CodeOf([&] { security.GetAllowPrint(); }), kErrorInvalidUse);
    security.SetEncrypted(true);
    security.SetEncrypted(true);  // no change
    EXPECT_EQ(security.GetAlgorithm(), kAlgorithmRC4);
    EXPECT_EQ(security.GetKeyLength(), 128u);

    security.SetKeyLength(256);
    EXPECT_EQ(security.GetAlgorithm(), kAlgorithmAES);
    security.SetAlgorithm(kAlgorithmAES);
    EXPECT_EQ(security.GetKeyLength(), 128u);
    security.SetAlgorithm(kAlgorithmRC4);
    EXPECT_EQ(security.GetKeyLength(), 128u);
    EXPECT_EQ(CodeOf([&] { security.SetKeyLength(64); }), kErrorInvalidUse);
    EXPECT_EQ(security.GetKeyLength(), 128u);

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
    security.SetKeyLength(bits);
    security.SetUserPassword(L"user");
    security.SetOwnerPassword(L"owner");
    security.SetAllowCopy(false);
    // Saving falls back to a cipher that the document's version knows.
    document->GetEngineDocument(0)->GetFormatInfo()->SetExtension(L"ADBE", PDFQUORVEL::kVersion1_7, 3);
    return document.Save();
}

TEST(SecurityInfo, OnlyTheOwnerChangesWhatTheFileAllows) {
    for (const uint32_t bits : {40u, 128u, 256u}) {
        const std::string file = EncryptedFile(bits);
        LibraryDocument document;
        EXPECT_EQ(CodeOf([&] { document.Open(file, L"wrong"); }), kErrorBadPass) << bits;

        document.Open(file, L"user");
        ISecurityInfo& security = *document->GetSecurityInfo();
        EXPECT_EQ(security.GetKeyLength(), bits);
        EXPECT_FALSE(security.GetAllowCopy()) << bits;
        EXPECT_STREQ(security.GetUserPassword(), L"user") << bits;
        EXPECT_EQ(CodeOf([&] { security.GetOwnerPassword(); }), kErrorDeniedPerm) << bits;
        EXPECT_EQ(CodeOf([&] { security.SetAllowCopy(true); }), kErrorDeniedPerm) << bits;
        // Dropping the encryption would take every restriction away.
        EXPECT_EQ(CodeOf([&] { security.SetEncrypted(false); }), kErrorDeniedPerm) << bits;
        EXPECT_TRUE(security.IsEncrypted());

        document.Open(file, L"owner");
        document->GetSecurityInfo()->SetEncrypted(false);
        LibraryDocument plain;
        plain.Open(document.Save());
        EXPECT_FALSE(plain->GetSecurityInfo()->IsEncrypted()) << bits;
        EXPECT_EQ(plain->GetPages()->GetCount(), 1u);
    }
}

}  // namespace
