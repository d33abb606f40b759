/*
 * Checks that encrypted files survive a trip between the library and command-line readers. The
 * parameterised tests let qpdf encrypt a small file, open and save it with the library, and then
 * ask qpdf, pdftotext or pdfinfo what the result holds. The tests after them edit the bytes of an
 * encryption dictionary or encrypt a new document with settings of their own. Files pass between
 * the steps through a scratch folder by bare name, so a file has to be written there before a
 * command names it.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>
#include <shlwapi.h>

#include <regex>
#include <stdexcept>

#include "document/FormatInfo.h"
#include "document/security/StandardSecurityHandler.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "platform/Com.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;

/// What qpdf's encryption at each revision looks like in its arguments.
struct Cipher {
    // Ends the name of each generated test, so it has to be unique and made of letters and digits.
    const char* name;
    // Stands between the two passwords and the closing "--" of qpdf's --encrypt option, which
    // wants the key length first and then the options for that length.
    const char* qpdfArguments;
    // Searched for as plain text in what qpdf --show-encryption prints.
    const char* revisionText;
};

// R4 stands here for AES with 128 bits. The combination of RC4 and a crypt filter, which qpdf
// makes with --force-V4, is covered by the KeyLength and ClearMetadata tests instead.
constexpr Cipher kCiphers[] = {
    {"R2", "40", "R = 2"},
    {"R3", "128 --use-aes=n", "R = 3"},
    {"R4", "128 --use-aes=y", "R = 4"},
    {"R5", "256 --force-R5", "R = 5"},
};

// The bytes are copied into a string because the span only views them and the stream ends with
// this function.
std::string SaveToBytes(CPDFDocument& document) {
    DOM::Tools::CMemoryStream output;
    document.SaveDocument(output, nullptr, FileKind::Pdf);
    const ByteSpan bytes = output.GetBytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// GoogleTest builds a new fixture for every test and parameter, so the folder is not shared
// between ciphers and the fixed file names below cannot collide.
class Encryption : public testing::TestWithParam<Cipher> {
protected:
    /// Two pages encrypted by qpdf with the user password "user" and the owner password "owner".
    std::string EncryptedByQpdf() {
        folder.Write("plain.pdf", PdfBuilder::Pages(2).Build());
        // qpdf declines to write RC4 files unless --allow-weak-crypto is given; the option does no
        // harm for the AES rows.
        folder.Output(std::string("qpdf --allow-weak-crypto --encrypt user owner ") + GetParam().qpdfArguments +
                      " -- plain.pdf encrypted.pdf");
        return folder.Read("encrypted.pdf");
    }

    // Decrypts with qpdf first and extracts the text from the plain copy, so the password is tried
    // by qpdf alone. Each call overwrites plain-out.pdf, and the "-" sends the text to standard
    // output.
    std::string TextOf(std::string_view name, std::string_view password) {
        folder.Output("qpdf --password=" + std::string(password) + " --decrypt " + std::string(name) +
                      " plain-out.pdf");
        return folder.Output("pdftotext plain-out.pdf -");
    }

    ScratchFolder folder;
};

// Runs the whole trip once per password, because an owner and a user get different rights and may
// therefore take different paths through the save.
TEST_P(Encryption, FilesOfQpdfOpenWithEitherPasswordAndSaveAsTheyWere) {
    const std::string file = EncryptedByQpdf();
    for (const wchar_t* password : {L"user", L"owner"}) {
        CPDFDocument document;
        ASSERT_EQ(Open(document, file, OpenFlag::OnDemand, password), OpenResult::Opened);
        EXPECT_EQ(document.GetPageCount(), 2u);
        const bool isOwner = std::wstring_view(password) == L"owner";
        // Both passwords open the file, but full access has to follow from the owner password
        // alone.
        EXPECT_EQ(document.GetSecurity()->GetSettings()->HasFullAccess(), isOwner);

        folder.Write("ours.pdf", SaveToBytes(document));
        // The revision must still be that of the source: a save that silently moved an R2 file to
        // another revision would print a different "R =" text.
        EXPECT_NE(folder.Output("qpdf --show-encryption --password=user ours.pdf").find(GetParam().revisionText),
                  std::string::npos);
        // Both passwords still open what we wrote, also after an owner's save.
        EXPECT_NE(TextOf("ours.pdf", "user").find("Page 2"), std::string::npos);
        // This matters most after the user's save, where the library was never given the owner
        // password and still has to leave it working.
        EXPECT_NE(TextOf("ours.pdf", "owner").find("Page 2"), std::string::npos);
    }
}

// Saves the same source once as a plain layout and once linearized, both with object streams,
// since objects are encrypted at different places of the writer in each.
TEST_P(Encryption, EveryLayoutIsEncryptedAsTheSource) {
    const std::string file = EncryptedByQpdf();
    for (const bool linearize : {false, true}) {
        SCOPED_TRACE(linearize);
        auto document = OpenDocument(file, OpenFlag::OnDemand, L"owner");
        document->GetFormat().SetCompress(true);
        document->GetFormat().SetLinearize(linearize);
        const std::string saved = SaveToBytes(*document);
        // Guards the test itself: without an object stream in the file the compressed layout would
        // not have been exercised.
        EXPECT_NE(saved.find("/ObjStm"), std::string::npos);
        folder.Write("layout.pdf", saved);
        EXPECT_NE(folder.Output("qpdf --show-encryption --password=user layout.pdf").find(GetParam().revisionText),
                  std::string::npos);
        // Uncompressing makes qpdf decrypt and decode the streams instead of copying them. Its
        // exit code is 0 only without errors and warnings.
        EXPECT_EQ(folder.Run("qpdf --password=user --stream-data=uncompress layout.pdf plain-layout.pdf").exitCode, 0);
        EXPECT_NE(TextOf("layout.pdf", "user").find("Page 2"), std::string::npos);
        if (linearize) {
            // A reader needs the encryption dictionary before the first page, so it lies before the first page ends.
            std::smatch encrypt;
            std::smatch firstPageEnd;
            // The trailer dictionary is never encrypted, so the reference to the encryption
            // dictionary can be read straight from the bytes.
            ASSERT_TRUE(std::regex_search(saved, encrypt, std::regex("/Encrypt ([0-9]+) 0 R")));
            // /E in the linearization dictionary is the offset at which the first page ends. The
            // pattern asks for a blank after the E, so it cannot match /Encrypt.
            ASSERT_TRUE(std::regex_search(saved, firstPageEnd, std::regex("/E +([0-9]+)")));
            // The leading newline keeps a number from matching the tail of a longer one: for
            // object 2, a bare "2 0 obj" would also be found inside "12 0 obj".
            const size_t offset = saved.find("\n" + encrypt[1].str() + " 0 obj");
            ASSERT_NE(offset, std::string::npos);
            EXPECT_LT(offset, std::stoull(firstPageEnd[1].str()));
        }
    }
}

TEST_P(Encryption, AScanOfADamagedFileFindsItsEncryption) {
    std::string file = EncryptedByQpdf();
    // Spoils the last startxref keyword, so the cross-reference data cannot be located and the
    // objects must be found by scanning. The replacement has the same nine characters, which
    // leaves every offset in the file as it was.
    file.replace(file.rfind("startxref"), 9, "startxrfe");
    auto document = OpenDocument(file, OpenFlag::None, L"user");
    ASSERT_EQ(document->GetPageCount(), 2u);
    folder.Write("repaired.pdf", SaveToBytes(*document));
    EXPECT_NE(TextOf("repaired.pdf", "user").find("Page 2"), std::string::npos);
}

TEST_P(Encryption, AnUpdateIsEncryptedAsItsSource) {
    const std::string source = EncryptedByQpdf();
    // The file is opened with the user password, so the new objects have to be encrypted with the
    // key of the source.
    auto document = OpenDocument(source, OpenFlag::OnDemand | OpenFlag::TrackChanges, L"user");
    // Pages count from 0 here and from 1 in pdfinfo, so this is the page that -f 2 -l 2 shows
    // below.
    CPDFPage* page = document->GetPageAt(1);
    page->SetKey("Rotate", document->New<CPDFNumber>(90));
    page->SetKey("Marker", document->New<CPDFString>("plain words"));
    // The update is appended to the source, so the original bytes are handed in again beside the
    // changed document.
    DOM::Tools::CMemoryStream input(ToBytes(source));
    DOM::Tools::CMemoryStream output;
    ASSERT_EQ(document->SaveIncremental(input, output, nullptr, true), IncrementalResult::Saved);
    const std::string updated(reinterpret_cast<const char*>(output.GetBytes().data()), output.GetBytes().size());
    // The marker was set as a string, and strings are encrypted; finding it readable would mean
    // that the update was written in the clear.
    EXPECT_EQ(updated.find("plain words"), std::string::npos);

    folder.Write("updated.pdf", updated);
    EXPECT_EQ(folder.Run("qpdf --password=user --check updated.pdf").exitCode, 0);
    // The qdf form without object streams writes decrypted objects as plain text, which lets the
    // marker be found by a search. It is read with the owner password, so both passwords are tried
    // on the update.
    folder.Output("qpdf --password=owner --qdf --object-streams=disable updated.pdf readable.pdf");
    EXPECT_NE(folder.Read("readable.pdf").find("plain words"), std::string::npos);
    EXPECT_NE(folder.Output("pdfinfo -upw user -f 2 -l 2 updated.pdf").find("rot:   90"), std::string::npos);
}

TEST_P(Encryption, AWrongPasswordIsRefused) {
    CPDFDocument document;
    EXPECT_EQ(Open(document, EncryptedByQpdf(), OpenFlag::OnDemand, L"neither"), OpenResult::WrongPassword);
}

TEST_P(Encryption, DroppingEncryptionWritesAPlainFile) {
    CPDFDocument document;
    ASSERT_EQ(Open(document, EncryptedByQpdf(), OpenFlag::OnDemand, L"owner"), OpenResult::Opened);
    // Has to come before the save, which would otherwise write the file encrypted as its source
    // was.
    document.RemoveSecurityHandler();
    const std::string saved = SaveToBytes(document);
    EXPECT_EQ(saved.find("/Encrypt"), std::string::npos);
    folder.Write("plain-ours.pdf", saved);
    EXPECT_NE(folder.Output("qpdf --show-encryption plain-ours.pdf").find("not encrypted"), std::string::npos);
    EXPECT_NE(folder.Output("pdftotext plain-ours.pdf -").find("Page 1"), std::string::npos);
}

// The last argument names the instances after the table, as in
// Revisions/Encryption.AWrongPasswordIsRefused/R2, instead of by index.
INSTANTIATE_TEST_SUITE_P(Revisions, Encryption, testing::ValuesIn(kCiphers),
                         [](const auto& info) { return std::string(info.param.name); });

/// Encrypts a new document with the settings that `configure` makes and returns the file.
template <class Configure>
std::string EncryptNew(Configure configure) {
    auto document = OpenDocument(PdfBuilder::Pages(1));
    // What 256-bit keys need.
    document->GetFormat().SetExtension(L"ADBE", PDFQUORVEL::kVersion1_7, 3);
    // Passing null still gives the document a handler, whose settings are changed before the save
    // that uses them.
    auto* settings = document->SetSecurityHandler(nullptr)->GetSettings();
    configure(*settings);
    return SaveToBytes(*document);
}

/// `file` with the first `from` after the encryption dictionary's /Filter replaced by `to`, of the same length.
std::string Respelled(std::string file, std::string_view from, std::string_view to) {
    // The search starts 200 bytes ahead of /Filter because the crypt filters can stand before it
    // in the dictionary, and one case below edits them. When either text is absent the search ends
    // in npos and the next line throws.
    const size_t at = file.find(from, file.find("/Filter /Standard") - 200);
    // A replacement of another length would shift everything behind it and break the
    // cross-reference offsets. That is why "/Length 16 " carries a trailing blank: it fills the 11
    // characters of "/Length 128".
    if (at == std::string::npos || from.size() != to.size()) throw std::invalid_argument("no such text");
    return file.replace(at, from.size(), to);
}

TEST(KeyLength, IsTakenInBitsOrBytesAndFromTheCryptFilterBeforeTheFile) {
    const ScratchFolder folder;
    folder.Write("plain.pdf", PdfBuilder::Pages(2).Build());
    folder.Output("qpdf --allow-weak-crypto --encrypt user owner 128 --use-aes=n -- plain.pdf v2.pdf");
    // The same RC4 key length, but --force-V4 puts it in a crypt filter, so the file states a
    // length in two places.
    folder.Output("qpdf --allow-weak-crypto --encrypt user owner 128 --use-aes=n --force-V4 -- plain.pdf v4.pdf");
    const std::string v2 = folder.Read("v2.pdf");
    const std::string v4 = folder.Read("v4.pdf");
    struct Case {
        const char* name;
        std::string file;
        OpenResult result;
    };
    // In the v2 file 128 is read as bits and 16 as bytes, both giving a 16-byte key, while 12x is
    // no number and is refused. In the v4 file one of the two lengths is spoiled or restated at a
    // time: /Foo removes the file's own, and 99 makes the filter's unusable, so the other has to
    // serve.
    const Case cases[] = {
        {"bits", v2, OpenResult::Opened},
        {"bytes", Respelled(v2, "/Length 128", "/Length 16 "), OpenResult::Opened},
        {"no key length", Respelled(v2, "/Length 128", "/Length 12x"), OpenResult::UnsupportedEncryption},
        {"the filter's only", Respelled(v4, "/Standard /Length 128", "/Standard /Foo    128"), OpenResult::Opened},
        {"the file's in bytes", Respelled(v4, "/Standard /Length 128", "/Standard /Length 16 "), OpenResult::Opened},
        {"the file's only", Respelled(v4, "/V2 /Length 16", "/V2 /Length 99"), OpenResult::Opened},
    };
    for (const Case& test : cases) {
        CPDFDocument document;
        EXPECT_EQ(Open(document, test.file, OpenFlag::None, L"user"), test.result) << test.name;
        // A refused document has no content to look at.
        if (test.result != OpenResult::Opened) continue;
        // The content decrypts with the key of that length.
        const ByteSpan content = document.GetPageAt(1)->GetStream("Contents")->GetData();
        // The parentheses belong to the string operand in the page's content, so the match shows
        // decrypted operators and not merely an opened file.
        EXPECT_NE(std::string(content.begin(), content.end()).find("(Page 2)"), std::string::npos) << test.name;
    }
}

// A host that opens through the engine's document is told that the file is refused, not that memory ran out, when
// the file has no page or an encryption that cannot be read.
TEST(KeyLength, AFileWithoutPagesOrWithAnUnreadableEncryptionIsRefusedAsBadFormat) {
    const ScratchFolder folder;
    folder.Write("plain.pdf", PdfBuilder::Pages(2).Build());
    folder.Output("qpdf --allow-weak-crypto --encrypt user owner 128 --use-aes=n -- plain.pdf v2.pdf");
    const std::string files[] = {PdfBuilder::Pages(0).Build(),
                                 Respelled(folder.Read("v2.pdf"), "/Length 128", "/Length 12x")};
    for (const std::string& file : files) {
        // SHCreateMemStream copies the bytes and returns a reference that the caller owns, so it
        // is adopted without adding another. It returns null on failure, hence the check.
        const auto stream = Win::ComPtr<::IStream>::Adopt(
            SHCreateMemStream(reinterpret_cast<const BYTE*>(file.data()), static_cast<UINT>(file.size())));
        ASSERT_TRUE(stream);
        CPDFDocument document;
        // OpenStream reports failure by throwing, where the Open helper of the other tests returns
        // a result.
        EXPECT_THROW(document.OpenStream(stream.Get(), L"user", nullptr, nullptr, false),
                     MV_PDF_LIB::IExceptionBadFormat);
    }
}

TEST(NewEncryption, AnEmptyOwnerPasswordStandsForTheUserPasswordAtEveryRevision) {
    // Each pair of method and key length leads to one revision, so the table reaches R2 to R5
    // through the settings alone.
    const struct {
        int32_t method;
        uint32_t bits;
        const char* revision;
    } methods[] = {{PDFQUORVEL::kEncryptionRC4, 40, "R = 2"},
                   {PDFQUORVEL::kEncryptionRC4, 128, "R = 3"},
                   {PDFQUORVEL::kEncryptionAES, 128, "R = 4"},
                   {PDFQUORVEL::kEncryptionAES, 256, "R = 5"}};
    for (const auto& [method, bits, revision] : methods) {
        SCOPED_TRACE(bits);
        const std::string file = EncryptNew([&](PDFQUORVEL::IStandardSecuritySettings& settings) {
            settings.SetMethod(method, bits);
            settings.SetUserPassword(L"secret");
            // Null is the unset owner password here; the user password then has to open the file
            // with owner rights.
            settings.SetOwnerPassword(nullptr);
        });
        ScratchFolder folder;
        folder.Write("new.pdf", file);
        EXPECT_EQ(folder.Run("qpdf --password=secret --check new.pdf").exitCode, 0);
        const std::string shown = folder.Output("qpdf --password=secret --show-encryption new.pdf");
        EXPECT_NE(shown.find(revision), std::string::npos) << shown;
        // qpdf says which kind of password it was given, and "secret" must be recognised as the
        // owner's.
        EXPECT_NE(shown.find("owner password"), std::string::npos) << shown;
        CPDFDocument withoutPassword;
        // The user password is really required: opening without one must fail.
        EXPECT_EQ(Open(withoutPassword, file, OpenFlag::OnDemand, L""), OpenResult::WrongPassword);
        CPDFDocument withPassword;
        ASSERT_EQ(Open(withPassword, file, OpenFlag::OnDemand, L"secret"), OpenResult::Opened);
        EXPECT_TRUE(withPassword.GetSecurity()->GetSettings()->HasFullAccess());
    }
}

// Only revision 4 and later can leave metadata unencrypted; a reader of an earlier revision decrypts it with every
// other stream, so clear metadata under one of those would reach it as noise.
TEST(ClearMetadata, StaysClearAndReadableToOtherReadersAfterASave) {
    // The packet is looked for byte by byte in the saved file, so it must come out neither
    // encrypted nor compressed.
    constexpr std::string_view kPacket = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>Words in the clear</x:xmpmeta>";
    const ScratchFolder folder;
    folder.Write("plain.pdf",
                 PdfBuilder::Pages(2, "/Metadata 8 0 R").Stream(8, "/Type /Metadata /Subtype /XML", kPacket).Build());
    folder.Output(
        "qpdf --allow-weak-crypto --encrypt user owner 128 --use-aes=n --force-V4 --cleartext-metadata -- "
        "plain.pdf source.pdf");
    const std::string source = folder.Read("source.pdf");
    // Starts from the unencrypted file and sets no method, yet the loop below expects R = 4 of
    // this result too.
    const std::string withNewSettings = [&] {
        auto document = OpenDocument(folder.Read("plain.pdf"));
        auto* settings = document->SetSecurityHandler(nullptr)->GetSettings();
        settings->SetUserPassword(L"user");
        settings->SetOwnerPassword(L"owner");
        // The first argument gives the new bits and the second says which bits are meant, so 0
        // switches metadata encryption off.
        settings->SetEncryptedScope(0, PDFQUORVEL::kEncryptMetadata);
        return SaveToBytes(*document);
    }();
    // Opening as user or as owner leads to the cases called kept keys and new keys, and both must
    // leave the packet alone.
    const auto saved = [&](const wchar_t* password) {
        auto document = OpenDocument(source, OpenFlag::OnDemand, password);
        return SaveToBytes(*document);
    };
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"kept keys", saved(L"user")},
        {"new keys", saved(L"owner")},
        {"new settings", withNewSettings},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        EXPECT_NE(file.find(kPacket), std::string::npos);
        folder.Write("saved.pdf", file);
        EXPECT_EQ(folder.Run("qpdf --password=user --check saved.pdf").exitCode, 0);
        EXPECT_NE(folder.Output("qpdf --password=user --show-encryption saved.pdf").find("R = 4"), std::string::npos);
        folder.Output("qpdf --password=user --decrypt --qdf --object-streams=disable saved.pdf readable.pdf");
        const std::string readable = folder.Read("readable.pdf");
        EXPECT_NE(readable.find(kPacket), std::string::npos);
        // The pages were encrypted although the metadata was not, so their text has to survive the
        // same decryption.
        EXPECT_NE(readable.find("Page 2"), std::string::npos);
    }
}

TEST(NewEncryption, PermissionsAreWrittenAndChangedOnlyWithOwnerRights) {
    const std::string file = EncryptNew([](PDFQUORVEL::IStandardSecuritySettings& settings) {
        settings.SetMethod(PDFQUORVEL::kEncryptionRC4, 40);
        settings.SetUserPassword(L"user");
        settings.SetOwnerPassword(L"owner");
        // Values come first and the mask second: 0 under the mask 0x4 takes that one permission
        // away and leaves the others.
        settings.SetPermissions(0, 0x4);
        // Forty-bit keys cannot do without the permissions that their revision always grants.
        EXPECT_THROW(settings.SetPermissions(0, 0x100), MV_PDF_LIB::IExceptionInvalidUse);
        EXPECT_THROW(settings.SetEncryptedScope(0, 0x1), MV_PDF_LIB::IExceptionInvalidUse);
        // The refused call changed nothing: of the two bits asked for, 0x4 was cleared above and
        // 0x100 is still set.
        EXPECT_EQ(settings.GetPermissions(0x104), 0x100u);
    });
    ScratchFolder folder;
    folder.Write("new.pdf", file);
    const std::string shown = folder.Output("qpdf --password=user --show-encryption new.pdf");
    // With every permission granted the number is -4, binary ...11111100, as the two lowest bits
    // stay 0. Clearing 0x4 gives ...11111000, which is -8.
    EXPECT_NE(shown.find("P = -8"), std::string::npos) << shown;
    EXPECT_NE(shown.find("print low resolution: not allowed"), std::string::npos) << shown;

    CPDFDocument reader;
    ASSERT_EQ(Open(reader, file, OpenFlag::OnDemand, L"user"), OpenResult::Opened);
    PDFQUORVEL::IStandardSecuritySettings& settings = *reader.GetSecurity()->GetSettings();
    EXPECT_FALSE(settings.HasFullAccess());
    EXPECT_EQ(settings.GetPermissions(0x4), 0u);
    EXPECT_THROW(settings.SetPermissions(0x4, 0x4), MV_PDF_LIB::IExceptionDeniedPerm);
    EXPECT_THROW(settings.GetOwnerPassword(), MV_PDF_LIB::IExceptionDeniedPerm);
    // The denied change must not have touched the settings before it threw.
    EXPECT_EQ(settings.GetPermissions(0x4), 0u);
}

}  // namespace
}  // namespace Testing
