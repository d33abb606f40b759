/*
 * Signs small generated PDFs through the library and lets openssl, pdfsig and qpdf judge the saved
 * files beside the library's own status. A typical test builds one page with two signature fields,
 * calls PrepareSignature with the signer's certificate and a kind, and saves with a callback,
 * since the value is made during the save. ReadSignatures then cuts the signed bytes and the DER
 * value out of the file, and CheckWithOpenssl writes them to the scratch folder and runs the
 * command for that kind. Files in that folder have fixed names, so a later check replaces what an
 * earlier one left. The provider tests put a host signer into the library-wide engine resources
 * and take it out again afterwards.
 */
#include <gtest/gtest.h>

#include <mvpdf/Signatures.h>

#include <regex>

#include "Common/Crypt/CryptTools.h"
#include "document/FormatInfo.h"
#include "document/Library.h"
#include "document/PageList.h"
#include "document/save/FileWriter.h"
#include "document/security/StandardSecurityHandler.h"
#include "dom/controls/Controls.h"
#include "objects/Objects.h"
#include "objects/streams/MemoryStream.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "resources/EngineResources.h"
#include "support/Certificates.h"
#include "support/Documents.h"
#include "support/TimeStampAuthority.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Controls;

/// One page with the signature fields *first* (widget 5) and *second* (widget 6).
PdfBuilder SignatureFields() {
    // Each widget is its own field: /FT and /T stand beside the annotation keys, and the same
    // object numbers appear in both /Annots and /Fields. /P names object 3, so the page that
    // OnePage builds has to be that object.
    const std::string widget = "/Type /Annot /Subtype /Widget /P 3 0 R /FT /Sig ";
    return PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R]", "/AcroForm << /Fields [5 0 R 6 0 R] /SigFlags 3 >>")
        .Object(5, "<< " + widget + "/T (first) /Rect [10 10 100 30] >>")
        .Object(6, "<< " + widget + "/T (second) /Rect [10 40 100 60] >>");
}

// Here `index` is the position in /Annots, not an object number: 0 gives widget 5 and 1 gives
// widget 6. The document must outlive the returned reference.
CPDFSignature& SignatureOn(CPDFDocument& document, size_t index) {
    CPDFAnnotation* widget = document.GetPageList().GetAt(0)->GetAnnotation(index);
    auto* signature = dynamic_cast<CPDFSignature*>(ControlOf(*widget));
    // The cast yields null both for a widget without a control and for a control of another type.
    // The function returns a reference, so it has to throw in either case.
    if (!signature) throw std::runtime_error("no signature control");
    return *signature;
}

// Gives the same answer for each signature and counts the questions. The count goes up before the
// answer is returned, so a refusal counts too, and it keeps growing when one object serves several
// saves.
struct SignAll final : IPDFSignCallback {
    bool ShouldSign(CPDFSignature&) override {
        ++asked;
        return answer;
    }
    bool answer = true;
    int asked = 0;
};

/// What a signed file holds for its last signature, with the ranges checked to cover all but /Contents.
struct SignedParts {
    // The two ranges joined: the bytes before the `<` of /Contents and those after its `>`.
    std::string signedBytes;
    // The bytes of /Contents, decoded from hexadecimal and cut to the length that their DER header
    // states.
    std::string value;
};

// Gives the size of the first DER value with its tag and length octets. Below 0x80 the second byte
// is the length itself: 04 05 gives 2 + 5 = 7. Otherwise its low seven bits tell how many
// big-endian length octets follow: 30 82 01 0A has two, which hold 266, so the result is 2 + 2 +
// 266 = 270. Input shorter than two bytes gives its own size, so cutting to the result changes
// nothing.
size_t DerLength(std::string_view der) {
    if (der.size() < 2) return der.size();
    const auto first = static_cast<uint8_t>(der[1]);
    if (first < 0x80) return 2 + first;
    size_t length = 0;
    const size_t count = first & 0x7F;
    for (size_t i = 0; i < count; ++i)
        length = length << 8 | static_cast<uint8_t>(der[2 + i]);
    return 2 + count + length;
}

/// What a DER value holds, without its tag and length.
std::string DerContent(std::string_view der) {
    // Needs at least the tag and the first length octet. For 04 81 80 and 128 bytes of content the
    // header is 2 + 1 = 3 and DerLength gives 131, which leaves the 128 bytes.
    const auto first = static_cast<uint8_t>(der[1]);
    const size_t header = first < 0x80 ? 2 : 2 + (first & 0x7F);
    return std::string(der.substr(header, DerLength(der) - header));
}

// Finds the signatures by searching the raw file for /ByteRange, so they come back in file order,
// which need not be the order of signing or of the fields. A file without a match gives an empty
// list, so callers check the count before they index.
std::vector<SignedParts> ReadSignatures(const std::string& file) {
    std::vector<SignedParts> found;
    const std::regex range(R"(/ByteRange\s*\[\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s*\])");
    for (std::sregex_iterator it(file.begin(), file.end(), range), end; it != end; ++it) {
        // The offsets may be padded with leading zeros. std::stoul reads base ten unless told
        // otherwise, so such a number is not taken for octal.
        const size_t numbers[] = {std::stoul((*it)[1]), std::stoul((*it)[2]), std::stoul((*it)[3]),
                                  std::stoul((*it)[4])};
        EXPECT_EQ(numbers[0], 0u);
        // Less is allowed, because the ranges of a signature that a later update follows end
        // before the end of the file.
        EXPECT_LE(numbers[2] + numbers[3], file.size());
        // The gap between the ranges must be exactly the hexadecimal string with its brackets. For
        // [0 1000 3000 500] the `<` is at 1000 and the `>` at 2999.
        EXPECT_EQ(file[numbers[1]], '<');
        EXPECT_EQ(file[numbers[2] - 1], '>');
        SignedParts parts;
        parts.signedBytes = file.substr(0, numbers[1]) + file.substr(numbers[2], numbers[3]);
        // The 2 takes off both brackets: with a gap from 1000 to 3000, 1998 digits remain, which
        // make 999 bytes.
        const std::string hex = file.substr(numbers[1] + 1, numbers[2] - numbers[1] - 2);
        // Comparing i + 1 takes whole pairs only, and on an empty string it ends at once, where
        // size() - 1 would wrap round.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            parts.value += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        // The place in the file is reserved before the value is known, so zeros may follow the
        // value. They do not belong to the DER and are cut off here.
        parts.value.resize(DerLength(parts.value));
        found.push_back(std::move(parts));
    }
    return found;
}

/// Runs openssl over a signature as its kind asks; an empty result means it accepted it.
std::string CheckWithOpenssl(const ScratchFolder& folder, const SignedParts& parts, SignatureKind kind) {
    // Both files stay in the folder after the check, and the time stamp test prints value.der from
    // there. The commands also expect root.pem or signer.pem in the folder.
    folder.Write("signed.bin", parts.signedBytes);
    folder.Write("value.der", parts.value);
    std::string command;
    switch (kind) {
        // The message does not carry what it signs, so openssl gets the ranges through -content
        // and hashes them itself. With -binary it leaves line endings as they are, which matters
        // because a PDF holds both text and binary data.
        case SignatureKind::Detached:
            command =
                "openssl cms -verify -binary -inform DER -in value.der -content signed.bin -CAfile root.pem "
                "-purpose any -out /dev/null";
            break;
        // The message carries the SHA-1 of the ranges as its content. Checking the message proves
        // only that this digest was signed, so the second half hashes the ranges anew and compares
        // the result with the content written out.
        case SignatureKind::DigestMessage:
            command =
                "openssl cms -verify -binary -inform DER -in value.der -CAfile root.pem -purpose any "
                "-out content.bin && openssl dgst -sha1 -binary signed.bin | cmp - content.bin";
            break;
        // The raw kind is a bare RSA signature wrapped in a DER octet string. openssl wants the
        // signature alone, so the wrapper comes off first, and the public key is taken from the
        // signer's certificate. No chain is checked for this kind.
        default:
            folder.Write("raw.bin", DerContent(parts.value));
            command =
                "openssl x509 -in signer.pem -pubkey -noout >pub.pem && "
                "openssl dgst -sha1 -verify pub.pem -signature raw.bin signed.bin";
    }
    const CommandResult result = folder.Run(command);
    return result.exitCode == 0 ? std::string() : result.out + result.err;
}

/// Bytes as qpdf writes a binary string: lower-case hexadecimal.
std::string LowerHex(std::string_view bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        // The cast comes before the shift because char may be signed: 0xAB would otherwise be
        // negative and give a negative index. With it, 0xAB gives `a` and then `b`.
        hex += kDigits[static_cast<uint8_t>(byte) >> 4];
        hex += kDigits[static_cast<uint8_t>(byte) & 0xF];
    }
    return hex;
}

// The search goes on one character after each hit, so overlapping hits count as well: "aa" occurs
// twice in "aaa".
size_t CountOf(const std::string& text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class Signing : public ::testing::Test {
protected:
    /// openssl accepts each signature of the file as its kind, pdfsig calls all of them valid and qpdf the file sound.
    void ExpectEveryCheckerAccepts(const char* name, std::initializer_list<SignatureKind> kinds) {
        // `kinds` has to follow the order of the /ByteRange entries in the file, because the two
        // lists are matched by index.
        const std::vector<SignedParts> signatures = ReadSignatures(folder.Read(name));
        // ASSERT leaves only this helper, not the calling test, and it keeps the loop below from
        // reading past the end of `kinds`.
        ASSERT_EQ(signatures.size(), kinds.size());
        for (size_t i = 0; i < signatures.size(); ++i)
            EXPECT_EQ(CheckWithOpenssl(folder, signatures[i], std::data(kinds)[i]), "") << "signature " << i;
        const std::string verdict = certificates.Pdfsig(name);
        EXPECT_EQ(CountOf(verdict, "Signature is Valid"), kinds.size()) << verdict;
        // qpdf also ends with a code other than 0 when it has nothing but warnings, so a file with
        // warnings fails here too.
        EXPECT_EQ(folder.Run(std::string("qpdf --check ") + name).exitCode, 0);
    }

    // The order of these three members matters: the certificates are made in the folder and the
    // signer is imported from the certificates. They are destroyed in reverse, so the folder goes
    // last.
    ScratchFolder folder;
    TestCertificates certificates{folder};
    Win::UniqueCertificate signer = certificates.ImportSigner();
};

// `compress` goes to the format's SetCompress, and `incremental` chooses SaveIncrementalToFile
// over SaveToFile. The name is used in the trace only.
struct LayoutCase {
    const char* name;
    bool compress;
    bool incremental;
};

// Three layouts times three kinds make nine rounds. Each opens a fresh document, so no state of an
// earlier signature carries over, and each writes the same signed.pdf.
TEST_F(Signing, EveryKindIsAcceptedByOutsideCheckersInEveryLayout) {
    const LayoutCase layouts[] = {{"classic", false, false}, {"compressed", true, false}, {"update", false, true}};
    const SignatureKind kinds[] = {SignatureKind::Detached, SignatureKind::DigestMessage, SignatureKind::RawRsa};
    for (const LayoutCase& layout : layouts) {
        for (const SignatureKind kind : kinds) {
            SCOPED_TRACE(std::string(layout.name) + " kind " + std::to_string(static_cast<int>(kind)));
            auto document = OpenDocument(SignatureFields().Build(), OpenFlag::OnDemand | OpenFlag::TrackChanges);
            document->GetFormat().SetCompress(layout.compress);
            // Object streams and cross-reference streams came with PDF 1.5, so the compressed
            // layout needs at least this version.
            document->GetFormat().SetVersion(PDFQUORVEL::kVersion1_5);
            CPDFSignature& signature = SignatureOn(*document, 0);
            signature.SetReason(L"Approved");
            ASSERT_TRUE(signature.PrepareSignature(signer.Get(), kind));
            SignAll all;
            const std::wstring target = folder.Path("signed.pdf");
            if (layout.incremental) {
                ASSERT_EQ(document->SaveIncrementalToFile(target.c_str(), nullptr, nullptr, &all),
                          IncrementalResult::Saved);
            } else {
                ASSERT_TRUE(document->SaveToFile(target.c_str(), nullptr, &all));
            }
            // This is the state that the save left on the open document. The file itself is judged
            // below, by openssl and qpdf and then by opening it again.
            EXPECT_EQ(signature.GetStatus(), SignatureStatus::Valid);

            const std::string file = folder.Read("signed.pdf");
            const std::vector<SignedParts> signatures = ReadSignatures(file);
            ASSERT_EQ(signatures.size(), 1u);
            EXPECT_EQ(CheckWithOpenssl(folder, signatures[0], kind), "");
            EXPECT_EQ(folder.Run("qpdf --check signed.pdf").exitCode, 0);
            // The library itself finds the signature whole when it opens the file again.
            auto reopened = OpenDocument(file);
            EXPECT_EQ(SignatureOn(*reopened, 0).GetStatus(), SignatureStatus::Valid);
            // The raw kind is left to openssl, qpdf and the library; pdfsig is asked about the two
            // message kinds only.
            if (kind != SignatureKind::RawRsa) {
                const std::string verdict = certificates.Pdfsig("signed.pdf");
                EXPECT_NE(verdict.find("Signature is Valid"), std::string::npos) << verdict;
                EXPECT_NE(verdict.find("Certificate is Trusted"), std::string::npos) << verdict;
                EXPECT_NE(verdict.find("Total document signed"), std::string::npos) << verdict;
            }
        }
    }
}

TEST_F(Signing, TwoSignaturesOfOneSaveBothVerifyAndTheEarlierReportsTheChange) {
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "classic");
        auto document = OpenDocument(SignatureFields());
        document->GetFormat().SetCompress(compress);
        // The version is set in both rounds, so the two differ in compression alone.
        document->GetFormat().SetVersion(PDFQUORVEL::kVersion1_5);
        CPDFSignature& first = SignatureOn(*document, 0);
        CPDFSignature& second = SignatureOn(*document, 1);
        ASSERT_TRUE(first.PrepareSignature(signer.Get(), SignatureKind::Detached));
        ASSERT_TRUE(second.PrepareSignature(signer.Get(), SignatureKind::Detached));
        // The earlier signing time signs first.
        first.GetSignatureDictionary(false)->SetText("M", L"D:20240101120000Z");
        // Five minutes after the first, so `first` is signed at 12:00 and `second` at 12:05. The
        // dates are written after PrepareSignature and before the save, which orders the
        // signatures by them.
        second.GetSignatureDictionary(false)->SetText("M", L"D:20240101120500Z");
        SignAll all;
        ASSERT_TRUE(document->SaveToFile(folder.Path("two.pdf").c_str(), nullptr, &all));
        EXPECT_EQ(all.asked, 2);
        // Changed does not mean broken here: openssl and pdfsig still accept the first signature
        // below, so the bytes in its own ranges are intact.
        EXPECT_EQ(first.GetStatus(), SignatureStatus::Changed);
        EXPECT_EQ(second.GetStatus(), SignatureStatus::Valid);

        ExpectEveryCheckerAccepts("two.pdf", {SignatureKind::Detached, SignatureKind::Detached});
    }
}

TEST_F(Signing, ASecondSignatureInALaterUpdateLeavesTheFirstIntact) {
    auto document = OpenDocument(SignatureFields());
    ASSERT_TRUE(SignatureOn(*document, 0).PrepareSignature(signer.Get(), SignatureKind::Detached));
    SignAll all;
    ASSERT_TRUE(document->SaveToFile(folder.Path("once.pdf").c_str(), nullptr, &all));

    // The signed file is opened anew from its bytes, so the first signature is now one that was
    // read, not one made in this session.
    auto reopened = OpenDocument(folder.Read("once.pdf"), OpenFlag::OnDemand | OpenFlag::TrackChanges);
    ASSERT_TRUE(SignatureOn(*reopened, 1).PrepareSignature(signer.Get(), SignatureKind::DigestMessage));
    ASSERT_EQ(reopened->SaveIncrementalToFile(folder.Path("twice.pdf").c_str(), nullptr, nullptr, &all),
              IncrementalResult::Saved);

    const std::string once = folder.Read("once.pdf"), twice = folder.Read("twice.pdf");
    // An update may only append. If a single byte of the old file moved or changed, the ranges of
    // the first signature would no longer match its digest.
    EXPECT_EQ(twice.substr(0, once.size()), once);
    const std::vector<SignedParts> signatures = ReadSignatures(twice);
    // Exactly two: if the update had written the first signature again, it would show up as
    // another /ByteRange.
    ASSERT_EQ(signatures.size(), 2u);
    EXPECT_EQ(CheckWithOpenssl(folder, signatures[0], SignatureKind::Detached), "");
    EXPECT_EQ(CheckWithOpenssl(folder, signatures[1], SignatureKind::DigestMessage), "");
    const std::string verdict = certificates.Pdfsig("twice.pdf");
    EXPECT_EQ(CountOf(verdict, "Signature is Valid"), 2u) << verdict;
}

TEST_F(Signing, TwoSignaturesOfOneUpdateBothVerifyAndTheEarlierReportsTheChange) {
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "update with streams" : "update with tables");
        std::string base = SignatureFields().Build();
        // Saves the base in the compressed layout first, so that the update is appended to such a
        // file. That save gets no callback and therefore signs nothing.
        if (compressed) {
            auto plain = OpenDocument(base);
            plain->GetFormat().SetCompress(true);
            plain->GetFormat().SetVersion(PDFQUORVEL::kVersion1_5);
            ASSERT_TRUE(plain->SaveToFile(folder.Path("base.pdf").c_str(), nullptr, nullptr));
            base = folder.Read("base.pdf");
        }
        auto document = OpenDocument(base, OpenFlag::OnDemand | OpenFlag::TrackChanges);
        CPDFSignature& first = SignatureOn(*document, 0);
        CPDFSignature& second = SignatureOn(*document, 1);
        // Prepared in the reverse of the signing order, so the order of these calls cannot be what
        // puts `first` ahead. The different kinds also make it plain which value ended up where.
        ASSERT_TRUE(second.PrepareSignature(signer.Get(), SignatureKind::Detached));
        ASSERT_TRUE(first.PrepareSignature(signer.Get(), SignatureKind::DigestMessage));
        // The earlier signing time signs first, whatever the order of the fields.
        first.GetSignatureDictionary(false)->SetText("M", L"D:20240101120000Z");
        second.GetSignatureDictionary(false)->SetText("M", L"D:20240101120500Z");
        SignAll all;
        ASSERT_EQ(document->SaveIncrementalToFile(folder.Path("two.pdf").c_str(), nullptr, nullptr, &all),
                  IncrementalResult::Saved);
        EXPECT_EQ(first.GetStatus(), SignatureStatus::Changed);
        EXPECT_EQ(second.GetStatus(), SignatureStatus::Valid);

        // `base` is the file as it was opened, so this shows that both signatures went into the
        // appended part.
        EXPECT_EQ(folder.Read("two.pdf").substr(0, base.size()), base);
        ExpectEveryCheckerAccepts("two.pdf", {SignatureKind::DigestMessage, SignatureKind::Detached});
        auto reopened = OpenDocument(folder.Read("two.pdf"));
        // A reopened document knows nothing of the signing session, so it has to find both states
        // from the file alone.
        EXPECT_EQ(SignatureOn(*reopened, 0).GetStatus(), SignatureStatus::Changed);
        EXPECT_EQ(SignatureOn(*reopened, 1).GetStatus(), SignatureStatus::Valid);
    }
}

/// Writes `value` as the one object of a file, as a save does, and signs it.
void WriteAndSign(CPDFSignatureDictionary& value, DOM::Tools::CMemoryStream& file) {
    {
        // The block ends the writer before the signature is made. The second range runs to the end
        // of the file, so the trailer must already be in the stream when the ranges are filled in
        // and hashed.
        FileWriter output(file);
        output.Put("%PDF-1.7\n1 0 obj\n");
        value.WriteUnsigned(output, 1, 0);
        output.Put("\nendobj\ntrailer\n<<>>\n%%EOF\n");
        output.Flush();
    }
    value.WriteSignature(file, true);
}

TEST_F(Signing, AValueTooLargeForItsPlaceFailsRatherThanLeaveZeros) {
    auto document = OpenDocument(SignatureFields());
    CPDFSignature& signature = SignatureOn(*document, 0);
    ASSERT_TRUE(signature.PrepareSignature(signer.Get(), SignatureKind::DigestMessage));
    auto& value = *As<CPDFSignatureDictionary>(signature.GetSignatureDictionary(false));
    // No document save runs in this test, so it supplies the certificate and the reserved place
    // itself.
    value.SetCertificate(signer.Get());
    // Three bytes are far too few for a signed message. In the file they take eight characters,
    // six digits and two brackets, which is the 8 in the checks below.
    value.SetKey("Contents", value.New<CPDFSignatureString>(std::string(3, '\0')));
    DOM::Tools::CMemoryStream file;
    EXPECT_THROW(WriteAndSign(value, file), SigningError);
    EXPECT_EQ(signature.GetStatus(), SignatureStatus::Invalid);
    const std::string text(AsText(file.GetBytes()));
    const size_t contents = static_cast<size_t>(value.GetContentsOffset());
    // The place still holds its zeros: the value was turned down as a whole and not written in
    // part.
    EXPECT_EQ(text.substr(contents, 8), "<000000>");
    // The ranges are those of the file: 0 to /Contents, and from its end to the end of the file.
    char ranges[80];
    // Each number is padded to 20 digits, enough for any 64-bit value, so it can be filled in
    // later without moving a byte. With /Contents at 500 in a file of 700 bytes they are 500, 508
    // and 192. The text takes 76 characters and its terminator, which fits into 80.
    std::snprintf(ranges, sizeof ranges, "/ByteRange[0 %020zu %020zu %020zu]", contents, contents + 8,
                  text.size() - contents - 8);
    EXPECT_NE(text.find(ranges), std::string::npos) << text;
}

TEST_F(Signing, ATimeStampIsAddedWhenTheServerGrantsOneAndItsFailureDoesNotFailTheSave) {
    const LoopbackTimeStampAuthority authority(folder);
    // The path chooses the answer of the local server: /ok grants a token and /rejected refuses
    // one.
    const std::pair<const char*, TimeStampStatus> answers[] = {{"/ok", TimeStampStatus::Valid},
                                                               {"/rejected", TimeStampStatus::None}};
    for (const auto& [path, status] : answers) {
        SCOPED_TRACE(path);
        auto document = OpenDocument(SignatureFields());
        CPDFSignature& signature = SignatureOn(*document, 0);
        ASSERT_TRUE(signature.PrepareSignature(signer.Get(), SignatureKind::Detached));
        signature.SetTimeStampServer(authority.Address(path).c_str(), nullptr, nullptr);
        SignAll all;
        ASSERT_TRUE(document->SaveToFile(folder.Path("stamped.pdf").c_str(), nullptr, &all));
        // Valid in both rounds: a refused time stamp costs the signature its stamp and nothing
        // else.
        EXPECT_EQ(signature.GetStatus(), SignatureStatus::Valid);
        EXPECT_EQ(signature.GetState().timeStampStatus, status);
        // A year of 0 stands for no time, so both sides must be true together or false together.
        EXPECT_EQ(signature.GetState().timeStampTime.wYear != 0, status != TimeStampStatus::None);
        // Reading the detached signature back finds the token's time again.
        auto reopened = OpenDocument(folder.Read("stamped.pdf"));
        EXPECT_EQ(SignatureOn(*reopened, 0).GetState().timeStampTime.wYear != 0, status != TimeStampStatus::None);

        const std::vector<SignedParts> signatures = ReadSignatures(folder.Read("stamped.pdf"));
        ASSERT_EQ(signatures.size(), 1u);
        EXPECT_EQ(CheckWithOpenssl(folder, signatures[0], SignatureKind::Detached), "");
        // Reads the value.der that CheckWithOpenssl has just written, so this line has to come
        // after that check. openssl prints the attribute that holds the token under the name
        // searched for below.
        const std::string printed = folder.Output("openssl cms -cmsout -print -inform DER -in value.der");
        EXPECT_EQ(printed.find("id-smime-aa-timeStampToken") != std::string::npos, status != TimeStampStatus::None);
        EXPECT_NE(certificates.Pdfsig("stamped.pdf").find("Signature is Valid"), std::string::npos);
    }
}

TEST_F(Signing, ATokenThatWouldNotFitIsLeftOutAndTheSignatureWritten) {
    const LoopbackTimeStampAuthority authority(folder);
    auto document = OpenDocument(SignatureFields());
    CPDFSignature& signature = SignatureOn(*document, 0);
    ASSERT_TRUE(signature.PrepareSignature(signer.Get(), SignatureKind::DigestMessage));
    // Room for the message alone, as if the token were larger than the room that a stamp is given.
    const uint32_t room = signature.GetMessageSignatureSize();
    // Set only after the room was asked for, so the room cannot include a stamp. The server grants
    // a token, yet there is no place for it.
    signature.SetTimeStampServer(authority.Address("/ok").c_str(), nullptr, nullptr);
    auto& value = *As<CPDFSignatureDictionary>(signature.GetSignatureDictionary(false));
    value.SetCertificate(signer.Get());
    value.SetKey("Contents", value.New<CPDFSignatureString>(std::string(room, '\0')));
    DOM::Tools::CMemoryStream file;
    WriteAndSign(value, file);
    // The message without the token fits, so the signature is complete and openssl accepts it
    // below.
    EXPECT_EQ(signature.GetStatus(), SignatureStatus::Valid);
    EXPECT_EQ(signature.GetState().timeStampStatus, TimeStampStatus::None);
    const std::vector<SignedParts> signatures = ReadSignatures(std::string(AsText(file.GetBytes())));
    ASSERT_EQ(signatures.size(), 1u);
    EXPECT_EQ(CheckWithOpenssl(folder, signatures[0], SignatureKind::DigestMessage), "");
}

TEST_F(Signing, AnEncryptedDocumentIsSignedOverItsEncryptedBytes) {
    folder.Write("plain.pdf", SignatureFields().Build());
    // The passwords are `user` and `owner`, with 128-bit AES. The document is opened with the
    // owner password below, while pdfsig and qpdf check the result with the user password.
    folder.Output("qpdf --encrypt user owner 128 --use-aes=y -- plain.pdf locked.pdf");
    for (const bool incremental : {false, true}) {
        SCOPED_TRACE(incremental ? "update" : "full");
        auto document = OpenDocument(folder.Read("locked.pdf"), OpenFlag::OnDemand | OpenFlag::TrackChanges, L"owner");
        CPDFSignature& signature = SignatureOn(*document, 0);
        signature.SetReason(L"Sealed");
        ASSERT_TRUE(signature.PrepareSignature(signer.Get(), SignatureKind::Detached));
        SignAll all;
        const std::wstring target = folder.Path("signed.pdf");
        if (incremental) {
            ASSERT_EQ(document->SaveIncrementalToFile(target.c_str(), nullptr, nullptr, &all),
                      IncrementalResult::Saved);
        } else {
            ASSERT_TRUE(document->SaveToFile(target.c_str(), nullptr, &all));
        }
        // The locked file is searched as it stands, without decrypting it. That works because
        // /ByteRange and /Contents are in the clear and the ranges count the encrypted bytes.
        const std::vector<SignedParts> signatures = ReadSignatures(folder.Read("signed.pdf"));
        ASSERT_EQ(signatures.size(), 1u);
        EXPECT_EQ(CheckWithOpenssl(folder, signatures[0], SignatureKind::Detached), "");
        const std::string verdict = certificates.Pdfsig("-upw user signed.pdf");
        EXPECT_NE(verdict.find("Signature is Valid"), std::string::npos) << verdict;
        EXPECT_EQ(folder.Run("qpdf --check --password=user signed.pdf").exitCode, 0);
    }
}

TEST_F(Signing, ASignatureKeepsItsValueInTheClearThroughALaterEncryptedSave) {
    folder.Write("plain.pdf", SignatureFields().Build());
    folder.Output("qpdf --encrypt user owner 128 --use-aes=y -- plain.pdf locked.pdf");
    // Opens a source, signs its first field and writes the whole file anew. An ASSERT in here ends
    // the lambda only, not the test.
    const auto sign = [&](const char* source, const wchar_t* password, const char* target) {
        auto document = OpenDocument(folder.Read(source), OpenFlag::OnDemand | OpenFlag::TrackChanges, password);
        ASSERT_TRUE(SignatureOn(*document, 0).PrepareSignature(signer.Get(), SignatureKind::Detached));
        SignAll all;
        ASSERT_TRUE(document->SaveToFile(folder.Path(target).c_str(), nullptr, &all));
    };
    sign("locked.pdf", L"owner", "signed-locked.pdf");
    sign("plain.pdf", nullptr, "signed-plain.pdf");

    const struct {
        const char* name;
        const char* source;
        const wchar_t* password;
        bool compress;
    } cases[] = {
        {"classic, kept keys", "signed-locked.pdf", L"user", false},
        {"classic, new keys", "signed-locked.pdf", L"owner", false},
        {"compressed, kept keys", "signed-locked.pdf", L"user", true},
        {"compressed, new keys", "signed-locked.pdf", L"owner", true},
        {"encrypted by the save", "signed-plain.pdf", nullptr, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The value is taken from the source before the copy is made, as the one that the copy has
        // to hold.
        const std::vector<SignedParts> signatures = ReadSignatures(folder.Read(each.source));
        ASSERT_EQ(signatures.size(), 1u);
        auto document = OpenDocument(folder.Read(each.source), OpenFlag::None, each.password);
        // Opened, the value is still the one that was signed.
        EXPECT_EQ(SignatureOn(*document, 0).GetStatus(), SignatureStatus::Valid);
        // A null password marks the source that is not encrypted. It gets a security handler and
        // both passwords here, so that the save itself encrypts it.
        if (!each.password) {
            auto* settings = document->SetSecurityHandler(nullptr)->GetSettings();
            settings->SetUserPassword(L"user");
            settings->SetOwnerPassword(L"owner");
        }
        document->GetFormat().SetCompress(each.compress);
        document->GetFormat().SetVersion(PDFQUORVEL::kVersion1_5);
        // Without a callback nothing is signed again, so the old value has to be carried over as
        // it is. Its ranges no longer describe the copy, which is why the value is compared and
        // not the signature's status.
        ASSERT_TRUE(document->SaveToFile(folder.Path("copy.pdf").c_str(), nullptr, nullptr));
        EXPECT_EQ(folder.Run("qpdf --check --password=user copy.pdf").exitCode, 0);
        // Another reader takes the value from the file as it stands.
        folder.Output("qpdf --password=user --decrypt --qdf --object-streams=disable copy.pdf plain-copy.pdf");
        // The closing bracket is left out of the search on purpose: `value` was cut to its DER
        // length, while the file may still hold padding zeros after it.
        EXPECT_NE(folder.Read("plain-copy.pdf").find("/Contents <" + LowerHex(signatures[0].value)), std::string::npos);
    }
}

TEST(SigningDigest, HashesTheBytesFromThePositionOnAndFailsWhenTheStreamEndsEarly) {
    // More than two pieces, so that the last piece is a short one.
    Bytes bytes(2 * (1 << 20) + 100);
    // Without the i / 251 term, bytes that lie 1 << 20 apart would be equal, and hashing one piece
    // twice in place of the next would go unnoticed.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    DOM::Tools::CMemoryStream stream{Bytes(bytes)};
    const size_t start = 5;
    // Five bytes before the part and ten after it stay out of the hash, so a wrong start or end
    // shows. The part is 2097252 - 15 = 2097237 bytes long.
    const size_t count = bytes.size() - start - 10;
    const mv_crypt::BlobPtr expected =
        mv_crypt::HashData(mv_crypt::MakeBlob(ByteSpan(bytes).subspan(start, count)).get(), CALG_SHA1);
    ASSERT_TRUE(expected);
    // The second round asks for the full size from position 5 on, which is five bytes more than
    // the stream still holds, so the call must report failure.
    for (const uint64_t wanted : {uint64_t{count}, uint64_t{bytes.size()}}) {
        Win::UniqueCryptProvider provider;
        Win::UniqueCryptHash hash;
        ASSERT_TRUE(CryptAcquireContextW(provider.Put(), nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT));
        ASSERT_TRUE(CryptCreateHash(provider.Get(), CALG_SHA1, 0, 0, hash.Put()));
        stream.SetPosition(start);
        const bool complete = wanted == count;
        ASSERT_EQ(HashStreamBytes(hash.Get(), stream, wanted), complete);
        // A hash that ended early has no value worth comparing.
        if (!complete) continue;
        Bytes value(20);
        DWORD size = 20;
        ASSERT_TRUE(CryptGetHashParam(hash.Get(), HP_HASHVAL, value.data(), &size, 0));
        EXPECT_EQ(value, expected->bytes);
    }
}

TEST(SigningRaw, A1024BitKeyReservesOneByteMoreThanItsOctetString) {
    ScratchFolder folder;
    // The fixture's signer has a 2048-bit key, so this test makes its own certificates with a
    // shorter one.
    const TestCertificates certificates(folder, {.signerBits = 1024});
    const Win::UniqueCertificate signer = certificates.ImportSigner();
    auto document = OpenDocument(SignatureFields());
    CPDFSignature& signature = SignatureOn(*document, 0);
    ASSERT_TRUE(signature.PrepareSignature(signer.Get(), SignatureKind::RawRsa));
    // 1024 / 8 = 128 bytes for the signature and 4 for the largest header needed. The real header,
    // 04 81 80, takes 3, so the value is 131 bytes long and one byte is left over.
    EXPECT_EQ(signature.GetRawSignatureSize(), 132u);
    SignAll all;
    ASSERT_TRUE(document->SaveToFile(folder.Path("raw.pdf").c_str(), nullptr, &all));
    const std::string file = folder.Read("raw.pdf");
    const std::vector<SignedParts> signatures = ReadSignatures(file);
    ASSERT_EQ(signatures.size(), 1u);
    EXPECT_EQ(signatures[0].value.size(), 131u);
    // Hexadecimal digits contain no `>`, so the first one after /Contents< closes the string. The
    // two digits before it are the spare byte, which must still be zero.
    const size_t end = file.find(">/", file.find("/Contents<"));
    EXPECT_EQ(file.substr(end - 2, 2), "00");
    EXPECT_EQ(CheckWithOpenssl(folder, signatures[0], SignatureKind::RawRsa), "");
}

TEST_F(Signing, NothingIsPreparedUnlessTheCallbackAccepts) {
    for (const bool withCallback : {false, true}) {
        auto document = OpenDocument(SignatureFields());
        // Switched on beforehand to show that PrepareSignature switches it off, even though the
        // signature is refused later.
        document->GetFormat().SetLinearize(true);
        CPDFSignature& signature = SignatureOn(*document, 0);
        ASSERT_TRUE(signature.PrepareSignature(signer.Get(), SignatureKind::RawRsa));
        EXPECT_FALSE(document->GetFormat().GetLinearize());
        SignAll refusing;
        refusing.answer = false;
        // A missing callback counts as a refusal: no signature is prepared, and neither /Contents
        // nor /Cert gets into the dictionary.
        EXPECT_EQ(document->PrepareSignatures(withCallback ? &refusing : nullptr, false), 0u);
        EXPECT_FALSE(signature.GetSignatureDictionary(false)->HasKey("Contents"));
        EXPECT_FALSE(signature.GetSignatureDictionary(false)->HasKey("Cert"));
        EXPECT_EQ(refusing.asked, withCallback ? 1 : 0);
    }
}

TEST_F(Signing, ASignatureMadeReadyOnAWidgetOfNoFieldIsMadeOnceItsPageIsDrawn) {
    // The widget has a field type of its own, but no field of the form holds it until its page is drawn.
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R]", "/AcroForm << /Fields [] >>")
            .Object(5, "<< /Type /Annot /Subtype /Widget /P 3 0 R /FT /Sig /T (loose) /Rect [10 10 100 30] >>"),
        OpenFlag::OnDemand);
    CPDFSignature& signature = SignatureOn(*document, 0);
    ASSERT_TRUE(signature.PrepareSignature(signer.Get(), SignatureKind::Detached));
    DrawPage(*document->GetPageList().GetAt(0), nullptr, 0, 0, 0, 1, nullptr);
    // The request to sign was made before a field held the widget. It must survive the drawing, or
    // the save would pass the signature over.
    EXPECT_TRUE(signature.GetState().signOnSave);
    SignAll all;
    EXPECT_EQ(document->PrepareSignatures(&all, false), 1u);
}

TEST_F(Signing, ASignatureReadFromTheFileIsNeverMadeAgainEvenWhenItsSignerIsTheUsers) {
    auto document = OpenDocument(SignatureFields());
    ASSERT_TRUE(SignatureOn(*document, 0).PrepareSignature(signer.Get(), SignatureKind::Detached));
    SignAll all;
    ASSERT_TRUE(document->SaveToFile(folder.Path("once.pdf").c_str(), nullptr, &all));
    // Saved again in the same session, the signature is made again over the new bytes.
    EXPECT_EQ(document->PrepareSignatures(&all, false), 1u);

    auto reopened = OpenDocument(folder.Read("once.pdf"));
    CPDFSignature& read = SignatureOn(*reopened, 0);
    ASSERT_EQ(read.GetStatus(), SignatureStatus::Valid);
    // As when the signer's certificate is in the user's own store.
    read.GetState().ownCertificate = true;
    SignAll again;
    // The certificate being the user's own is not enough: the signature was read and not prepared
    // here, so it is not counted and the callback is not even asked.
    EXPECT_EQ(reopened->PrepareSignatures(&again, false), 0u);
    EXPECT_EQ(again.asked, 0);
    reopened->GetFormat().SetLinearize(true);
    // The document does hold a signature, but none that this session will make, so linearization
    // stays on.
    reopened->DisableLinearizationIfSigned();
    EXPECT_TRUE(reopened->GetFormat().GetLinearize());
}

TEST_F(Signing, TheRawKindCarriesTheSignerAndReservesTheModulusAndItsHeader) {
    auto document = OpenDocument(SignatureFields());
    CPDFSignature& signature = SignatureOn(*document, 0);
    ASSERT_TRUE(signature.PrepareSignature(signer.Get(), SignatureKind::RawRsa));
    // 2048 / 8 = 256 bytes for the signature and 4 for the octet string header 04 82 01 00, which
    // makes 260.
    EXPECT_EQ(signature.GetRawSignatureSize(), 2048u / 8 + 4);
    SignAll all;
    EXPECT_EQ(document->PrepareSignatures(&all, false), 1u);
    const CPDFDictionary& value = *signature.GetSignatureDictionary(false);
    // No file is written in this test, so /Contents still holds the 260 zero bytes that keep its
    // place.
    EXPECT_EQ(value.GetString("Contents")->GetValue(), std::string(260, '\0'));
    const Bytes der = certificates.SignerDer();
    EXPECT_EQ(value.GetString("Cert")->GetValue(), std::string(der.begin(), der.end()));
}

/// A host that keeps the key itself and answers sizes and values as a test needs.
class TestProvider final : public MV_PDF_LIB::ICryptoProvider, public MV_PDF_LIB::IExternalSigner {
public:
    // One object plays both roles: the library asks the external signer for a provider and gets
    // the same object back.
    MV_PDF_LIB::ICryptoProvider* GetCryptoProvider() override { return this; }
    bool Sign(HCRYPTHASH hash, PCCERT_CONTEXT, BYTE** value, DWORD* length, int32_t kind) override {
        // The kind, and then the digest, are noted before the refusal below, so a test can read
        // them even when no signature is given.
        signedKind = kind;
        DWORD size = 20;
        BYTE digest[20];
        // The buffer has the size of a SHA-1 digest. A longer hash does not fit, the call fails,
        // and so does the signing.
        if (!CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0)) return false;
        lastDigest.assign(digest, digest + size);
        if (!answerValue) return false;
        *value = static_cast<BYTE*>(CoTaskMemAlloc(valueLength));
        // Filler rather than a signature: the tests look at sizes, at the digest and at where the
        // bytes land. The memory comes from CoTaskMemAlloc and this class does not free it.
        std::fill_n(*value, valueLength, 0xAB);
        *length = static_cast<DWORD>(valueLength);
        return true;
    }
    // Independent of valueLength, so a test can answer with a value larger than the place it asked
    // for.
    uint32_t GetSignatureSize(PCCERT_CONTEXT, int32_t) override { return reserve; }
    bool VerifySignature(HCRYPTHASH, PCCERT_CONTEXT, const BYTE*, DWORD, int32_t) override { return false; }

    uint32_t reserve = 64;
    size_t valueLength = 16;
    bool answerValue = true;
    int32_t signedKind = -1;
    Bytes lastDigest;
};

class ProviderSigning : public Signing {
protected:
    // The engine resources get a plain pointer to a member of this fixture. TearDown runs before
    // the members are destroyed, so the pointer is cleared while the provider still exists.
    void SetUp() override { CPDFLibrary::GetEngineResources().SetExternalSigner(&provider); }
    void TearDown() override { CPDFLibrary::GetEngineResources().SetExternalSigner(nullptr); }

    /// Prepares the field as for a certificate whose key the host keeps. Not every system can store that key in
    /// the certificate, so the control is told so directly.
    void PrepareHosted(CPDFSignature& signature, SignatureKind kind) {
        ASSERT_TRUE(signature.PrepareSignature(signer.Get(), kind));
        signature.GetState().keyInCertificateProperty = true;
    }

    TestProvider provider;
};

TEST_F(ProviderSigning, TheHostsProviderSignsTheDigestOfTheRanges) {
    auto document = OpenDocument(SignatureFields());
    CPDFSignature& signature = SignatureOn(*document, 0);
    PrepareHosted(signature, SignatureKind::Detached);
    SignAll all;
    ASSERT_TRUE(document->SaveToFile(folder.Path("hosted.pdf").c_str(), nullptr, &all));
    EXPECT_EQ(provider.signedKind, MV_PDF_LIB::kProviderDetached);
    // The value is filler and VerifySignature answers false, so this state cannot come from
    // checking the value; it tells that the signing went through.
    EXPECT_EQ(signature.GetStatus(), SignatureStatus::Valid);

    const std::string file = folder.Read("hosted.pdf");
    const std::vector<SignedParts> signatures = ReadSignatures(file);
    ASSERT_EQ(signatures.size(), 1u);
    // Only the signed bytes are used, because the filler is not DER. openssl hashes them itself,
    // which proves that the provider was given the digest of exactly these ranges.
    folder.Write("signed.bin", signatures[0].signedBytes);
    std::string digest;
    for (uint8_t byte : provider.lastDigest)
        digest += static_cast<char>(byte);
    folder.Write("digest.bin", digest);
    EXPECT_EQ(folder.Run("openssl dgst -sha1 -binary signed.bin | cmp - digest.bin").exitCode, 0);
    // The 16 bytes of 0xAB become 32 digits. 64 bytes were reserved, so 48 zero bytes, or 96
    // digits, must fill the rest up to the bracket.
    std::string patched = "<";
    for (int i = 0; i < 16; ++i)
        patched += "AB";
    EXPECT_NE(file.find(patched + std::string(2 * 48, '0') + ">"), std::string::npos);
}

TEST_F(ProviderSigning, ASignatureThatCannotBeMadeOrDoesNotFitFailsTheSaveAndKeepsTheTarget) {
    struct FailureCase {
        const char* name;
        size_t valueLength;
        bool answerValue;
    };
    // 65 is one byte more than the 64 reserved. In the second case the value would fit, but the
    // provider refuses to give one.
    const FailureCase failures[] = {{"too large", 65, true}, {"refused", 16, false}};
    for (const FailureCase& failure : failures) {
        SCOPED_TRACE(failure.name);
        provider.valueLength = failure.valueLength;
        provider.answerValue = failure.answerValue;
        // Written anew in each round, so the check below shows that this failed save left the
        // older file alone.
        const std::wstring target = folder.Write("kept.pdf", "what was there");
        auto document = OpenDocument(SignatureFields());
        PrepareHosted(SignatureOn(*document, 0), SignatureKind::DigestMessage);
        SignAll all;
        EXPECT_THROW(document->SaveToFile(target.c_str(), nullptr, &all), SigningError);
        EXPECT_EQ(folder.Read("kept.pdf"), "what was there");
        EXPECT_EQ(SignatureOn(*document, 0).GetStatus(), SignatureStatus::Invalid);
    }
}

TEST_F(ProviderSigning, AnUpdateInPlaceThatCannotSignLeavesTheFileAsItWas) {
    provider.answerValue = false;
    const std::string source = SignatureFields().Build();
    const std::wstring path = folder.Write("kept.pdf", source);
    CPDFDocument document;
    ASSERT_EQ(document.OpenFile(path.c_str(), nullptr, nullptr,
                                OpenFlag::TrackChanges | OpenFlag::ReadInPlace | OpenFlag::OnDemand),
              OpenResult::Opened);
    PrepareHosted(SignatureOn(document, 0), SignatureKind::Detached);
    SignAll all;
    // The null target means that the update goes into the opened file itself, so the failure must
    // leave nothing appended there.
    EXPECT_THROW(document.SaveIncrementalToFile(nullptr, nullptr, nullptr, &all), SigningError);
    // The document was opened in place, so it is cleared before the file is read back.
    document.Clear();
    EXPECT_EQ(folder.Read("kept.pdf"), source);
}

TEST_F(ProviderSigning, AStoredKeyWithoutAProviderReservesNothing) {
    // Takes out the provider that SetUp put in. TearDown sets null once more, which changes
    // nothing.
    CPDFLibrary::GetEngineResources().SetExternalSigner(nullptr);
    auto document = OpenDocument(SignatureFields());
    CPDFSignature& signature = SignatureOn(*document, 0);
    PrepareHosted(signature, SignatureKind::DigestMessage);
    // The key is marked as the host's, but no host is there to tell the size. A size of 0 means
    // that nothing can be made, so the document prepares no signature even though the callback
    // agrees.
    EXPECT_EQ(signature.GetMessageSignatureSize(), 0u);
    SignAll all;
    EXPECT_EQ(document->PrepareSignatures(&all, false), 0u);
}

}  // namespace
}  // namespace Testing
