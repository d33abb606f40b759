/*
 * Signs small documents with openssl or pdfsig and checks the verdicts the library gives on them:
 * status, certificate trust, time stamp and overlay picture. The fixture's Sign lays out a
 * document with fixed-width room for the ranges and the value, has Value sign the covered bytes,
 * and puts the result in the room without moving a byte. Verified opens such a file and reads its
 * one signature. Trust comes from a store in the library-wide resources, which SetUp installs,
 * some tests swap and TearDown removes. Other tests alter the signed file, its ranges or the
 * surroundings and expect the verdict to follow, or to stay that of opening.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <new>
#include <optional>

#include <mvpdf/Signatures.h>

#include "Common/Crypt/TimeStamp.h"
#include "Common/Crypt/TrustStore.h"
#include "document/Library.h"
#include "dom/controls/Signature.h"
#include "dom/controls/SignatureVerify.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"
#include "resources/EngineResources.h"
#include "support/Certificates.h"
#include "support/Documents.h"
#include "support/PdfsigSigner.h"
#include "support/TimeStampAuthority.h"
#include "support/checked/GuardPages.h"

namespace PDF::DOM::Controls {
namespace {

using Testing::ScratchFolder;

/// Bytes of room for a signature's value.
constexpr size_t kValueRoom = 4096;
// The first offset has one digit and the other numbers ten. Sign writes the real numbers in the
// same width, so offsets measured before stay right.
constexpr std::string_view kRangePlaceholder = "[0 0000000000 0000000000 0000000000]";

std::string Hex(std::string_view bytes) {
    // The cast to uint8_t matters where char is signed: 0x82 would otherwise be negative and index
    // before the table. It gives "82".
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char byte : bytes) {
        text += kDigits[static_cast<uint8_t>(byte) >> 4];
        text += kDigits[static_cast<uint8_t>(byte) & 15];
    }
    return text;
}

// Pads with zeros on the left: 1234 becomes "0000001234". The value must have at most ten digits,
// as the number of zeros is computed without a sign.
std::string TenDigits(uint64_t value) {
    std::string digits = std::to_string(value);
    return std::string(10 - digits.size(), '0') + digits;
}

/// A one-page document whose signature field has a value with room for /Contents and a /ByteRange of fixed width.
std::string UnsignedDocument(std::string_view subFilter, std::string_view entries,
                             std::string_view ranges = kRangePlaceholder, std::string_view rect = "0 0 0 0") {
    // /ByteRange comes before /Contents, so text of another width there would move the value. The
    // value is 2 * kValueRoom hex zeros, two digits for each byte.
    return Testing::PdfBuilder::OnePage("", "", "/Annots [5 0 R]", "/AcroForm << /Fields [5 0 R] /SigFlags 3 >>")
        .Object(5, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature1) /Rect [" + std::string(rect) +
                       "] /P 3 0 R /F 132 /V 6 0 R >>")
        .Object(6, "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /" + std::string(subFilter) +
                       " /M (D:20260101000000Z) " + std::string(entries) + " /ByteRange " + std::string(ranges) +
                       " /Contents <" + std::string(2 * kValueRoom, '0') + "> >>")
        .Build();
}

/// An update appended to `file` that adds an object and changes nothing else.
std::string WithAppendedUpdate(const std::string& file) {
    // The last startxref is the one in force. Adding 10 skips the word's nine letters and one line
    // end, and the digits up to the next line end become /Prev of the new trailer.
    const size_t startxref = file.rfind("startxref");
    const std::string previous =
        file.substr(startxref + 10, file.find_first_of("\r\n", startxref + 10) - startxref - 10);
    // Copies the reference up to and including its R, such as "1 0 R", so the update keeps the
    // same catalogue.
    const size_t rootAt = file.rfind("/Root ") + 6;
    const std::string root = file.substr(rootAt, file.find('R', rootAt) + 1 - rootAt);
    const size_t at = file.size();
    // The leading line break puts the object itself at at + 1, which is the offset the table below
    // gives.
    const std::string object = "\n999 0 obj\n(appended)\nendobj\n";
    const std::string xref = "xref\n0 1\n0000000000 65535 f \n999 1\n" + TenDigits(at + 1) + " 00000 n \n";
    // /Size is one more than the highest object number, 999. The new table starts right after the
    // object, so startxref is at + object.size(). The old bytes remain an unchanged prefix, which
    // leaves what was signed intact.
    return file + object + xref + "trailer\n<< /Size 1000 /Root " + root + " /Prev " + previous + " >>\nstartxref\n" +
           std::to_string(at + object.size()) + "\n%%EOF\n";
}

// Holds the scratch folder, the test certificates and the settings that shape the next call of
// Sign. The tests change these members and then sign, so a setting stays in force for later
// signatures of the same test until it is put back.
class SignatureVerifyTest : public testing::Test {
protected:
    // The store lives in resources shared by the whole process. gtest builds the fixture's members
    // before SetUp runs, so the certificates are there to be read.
    void SetUp() override { CPDFLibrary::GetEngineResources().UseTrustStore(TrustingTheRoot()); }

    // Puts the test root into a store in memory, so the machine's own certificate stores are left
    // alone. Both handles are closed on return, while the result goes on being used.
    std::unique_ptr<CTrustStore> TrustingTheRoot() const {
        auto trust = std::make_unique<CTrustStore>();
        const Win::UniqueCertificate root = Testing::CertificateFromDer(certificates.RootDer());
        const Win::UniqueCertificateStore store(
            CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr));
        CertAddCertificateContextToStore(store.Get(), root.Get(), CERT_STORE_ADD_ALWAYS, nullptr);
        trust->AddStore(store.Get(), true);
        return trust;
    }

    // Without this the store would stay in force for whatever test runs next in the process.
    void TearDown() override { CPDFLibrary::GetEngineResources().UseTrustStore(nullptr); }

    /// The document signed by openssl in the form that `subFilter` names. With `ranges`, /ByteRange says those
    /// and the signature covers exactly what they say, whatever they leave out.
    std::string Sign(std::string_view subFilter, std::optional<std::array<uint64_t, 4>> ranges = std::nullopt) {
        // Holds for adbe.x509.dsa_sha1 too. The raw kinds carry a bare signature value, so the
        // signer's certificate has to go into /Cert; the message kinds bring it inside the
        // message.
        const bool raw = subFilter.starts_with("adbe.x509");
        const std::string der = "<" + Hex(folder.Read(certificateFile)) + ">";
        std::string certificate;
        if (raw && certificateForm == CertificateForm::String) certificate = "/Cert " + der;
        // The second element is no certificate, so a reader that took anything but the first would
        // fail.
        if (raw && certificateForm == CertificateForm::FirstOfList) certificate = "/Cert [" + der + " <00>]";
        std::string file = UnsignedDocument(subFilter, certificate + extraEntries, kRangePlaceholder, widgetRect);
        // Adding 10 lands on the "<" itself. The value's text is 2 * 4096 digits and two brackets,
        // so after is the first byte behind the ">".
        const size_t contents = file.find("/Contents <") + 10;
        const size_t after = contents + 2 * kValueRoom + 2;
        // Honest ranges leave out exactly the value with its brackets. A fourth number of 0 stands
        // for everything to the end of the file.
        const std::array<uint64_t, 4> said = ranges.value_or(std::array<uint64_t, 4>{0, contents, after, 0});
        const size_t rangesAt = file.find(kRangePlaceholder);
        const uint64_t length = said[3] != 0 ? said[3] : file.size() - after;
        // The ranges are themselves signed, so they must be in the file before the covered bytes
        // are cut out. The first number has to be a single digit, or the width changes and
        // contents no longer points at the value.
        file.replace(rangesAt, kRangePlaceholder.size(),
                     "[" + std::to_string(said[0]) + " " + TenDigits(said[1]) + " " + TenDigits(said[2]) + " " +
                         TenDigits(length) + "]");
        const std::string covered =
            file.substr(said[0], said[1]) + file.substr(std::min<size_t>(said[2], file.size()), length);
        // Value signs this file, and the test of the elliptic curve signer later hashes it again.
        folder.Write("signed.bin", covered);
        const std::string value = Value(subFilter);
        EXPECT_LE(value.size(), kValueRoom);
        // Only the front of the room is overwritten; the zeros left behind it pad the value.
        file.replace(contents + 1, 2 * value.size(), Hex(value));
        return file;
    }

    // Makes the signature over signed.bin in the form of the kind. The message kinds also pass
    // through Stamped; the raw kinds have no message to put a token in and stay unstamped even
    // when stampServer is set.
    std::string Value(std::string_view subFilter) {
        const std::string signer = "-signer signer.pem -inkey signer.key -outform DER -out value.der";
        if (subFilter == "adbe.pkcs7.detached") {
            folder.Output("openssl cms -sign -binary -md sha256 " + opensslOptions + " -in signed.bin " + signer);
            return Stamped(folder.Read("value.der"));
        } else if (subFilter == "adbe.pkcs7.sha1") {
            // Here the message contains its content: the 20-byte SHA-1 digest of the covered
            // bytes, not the bytes themselves.
            folder.Output(
                "openssl dgst -sha1 -binary -out digest.bin signed.bin && "
                "openssl cms -sign -binary -nodetach -md sha1 -in digest.bin " +
                signer);
            return Stamped(folder.Read("value.der"));
        } else if (subFilter == "adbe.x509.rsa_sha1" || subFilter == "adbe.x509.rsa_md5") {
            const std::string digest = subFilter.ends_with("md5") ? "-md5" : "-sha1";
            folder.Output("openssl dgst " + digest + " -sign signer.key -out raw.bin signed.bin");
            const std::string signature = folder.Read("raw.bin");
            // Wraps the value as a DER octet string. 0x04 is the tag and 0x82 says that two length
            // bytes follow, high byte first: 256 bytes give 04 82 01 00.
            return std::string("\x04\x82", 2) + char(signature.size() >> 8) + char(signature.size() & 0xFF) + signature;
        } else {
            // The length is passed because the text ends in a zero byte, which would otherwise be
            // dropped. It is an octet string of one byte, enough for a kind that is never checked.
            return std::string("\x04\x01\x00", 3);
        }
        return folder.Read("value.der");
    }

    /// The message with a token of `stampServer`, when one is set.
    std::string Stamped(const std::string& message) const {
        // An empty server name leaves the message as it is, which is the default for the fixture.
        if (stampServer.empty()) return message;
        Bytes stamped = ToBytes(message);
        EXPECT_TRUE(AddTimeStamp(stamped, stampServer.c_str(), nullptr, nullptr));
        return std::string(AsText(stamped));
    }

    struct Verdict {
        SignatureStatus status;
        CertificateStatus certificate;
    };

    // Both verdicts are copied out while the document is open, since the controls go with it. A
    // file with no signature field, or with several, throws instead of giving a verdict on the
    // wrong one.
    static Verdict Verified(const std::string& file) {
        const auto document = Testing::OpenDocument(file);
        const std::vector<CPDFSignature*> signatures = SignatureControlsOf(*document);
        if (signatures.size() != 1) throw std::runtime_error("no signature field");
        return {signatures.front()->GetStatus(), signatures.front()->GetCertificateStatus()};
    }

    // Must stay ahead of certificates, whose initialiser uses it: members are built in the order
    // of their declaration.
    ScratchFolder folder;
    Testing::TestCertificates certificates{folder};
    std::string extraEntries;
    std::string widgetRect = "0 0 0 0";
    std::string opensslOptions;
    /// How the raw kinds carry their signer's certificate.
    enum class CertificateForm { String, FirstOfList, None } certificateForm = CertificateForm::String;
    // Read by Sign for /Cert; a test may name another certificate here while the key that signs
    // stays signer.key.
    std::string certificateFile = "signer.cer";
    /// The time-stamp authority that stamps the message kinds; none when empty.
    std::wstring stampServer;
};

/// A host that checks signatures itself and says what it was asked.
struct VerifyingProvider final : MV_PDF_LIB::ICryptoProvider, MV_PDF_LIB::IExternalSigner {
    // The library gets to the provider through the external signer, so one object plays both
    // parts.
    MV_PDF_LIB::ICryptoProvider* GetCryptoProvider() override { return this; }
    bool Sign(HCRYPTHASH, PCCERT_CONTEXT, BYTE**, DWORD*, int32_t) override { return false; }
    uint32_t GetSignatureSize(PCCERT_CONTEXT, int32_t) override { return 0; }
    bool VerifySignature(HCRYPTHASH hash, PCCERT_CONTEXT, const BYTE*, DWORD, int32_t kind) override {
        askedKind = kind;
        // Room for a SHA-1 digest. For a longer hash CryptGetHashParam fails and digest keeps what
        // it held.
        BYTE value[20];
        DWORD size = sizeof value;
        if (CryptGetHashParam(hash, HP_HASHVAL, value, &size, 0)) digest.assign(value, value + size);
        return verdict;
    }

    // The answer the host gives; it does not depend on the signature value, which VerifySignature
    // ignores.
    bool verdict = true;
    // Stays -1 until the provider is asked.
    int32_t askedKind = -1;
    std::string digest;
};

constexpr std::string_view kCheckedKinds[] = {"adbe.pkcs7.detached", "adbe.pkcs7.sha1", "adbe.x509.rsa_sha1",
                                              "adbe.x509.rsa_md5"};

TEST_F(SignatureVerifyTest, EachKindVerifiesAndItsSignerIsTrusted) {
    for (const std::string_view kind : kCheckedKinds) {
        const Verdict verdict = Verified(Sign(kind));
        EXPECT_EQ(verdict.status, SignatureStatus::Valid) << kind;
        EXPECT_EQ(verdict.certificate, CertificateStatus::Trusted) << kind;
    }
    // Status and certificate are separate verdicts: the value cannot be confirmed, yet the
    // certificate in /Cert still leads to the trusted root.
    const Verdict dsa = Verified(Sign("adbe.x509.dsa_sha1"));
    EXPECT_EQ(dsa.status, SignatureStatus::Invalid) << "recognised, never checked";
    EXPECT_EQ(dsa.certificate, CertificateStatus::Trusted);

    // An empty store trusts no root. The document has to be opened afresh, which Verified does.
    CPDFLibrary::GetEngineResources().UseTrustStore(std::make_unique<CTrustStore>());
    EXPECT_EQ(Verified(Sign("adbe.pkcs7.detached")).certificate, CertificateStatus::NotTrusted);
}

#ifdef MVPDF_CHECKED
using Testing::FailAllocationAfter;
using Testing::HasFailedAllocation;
#else
void FailAllocationAfter(long) {}
bool HasFailedAllocation() {
    return false;
}
#endif

/// All that a caller can read of a signature's verification.
struct Reading {
    SignatureStatus status;
    CertificateStatus certificate;
    TimeStampStatus stamp;
    SYSTEMTIME stampTime;
    int overlay;

    // Copies all values at once, so a Reading can outlive its document and be compared with a
    // later one. The first read is GetStatus, so a fresh signature has its checks triggered there.
    explicit Reading(const CPDFSignature& signature)
        : status(signature.GetStatus()),
          certificate(signature.GetCertificateStatus()),
          stamp(signature.GetState().timeStampStatus),
          stampTime(signature.GetState().timeStampTime),
          overlay(signature.GetOverlayIndex()) {}

    bool operator==(const Reading& other) const {
        // SYSTEMTIME is eight 16-bit words without padding, so comparing its bytes compares its
        // fields.
        return status == other.status && certificate == other.certificate && stamp == other.stamp &&
               std::memcmp(&stampTime, &other.stampTime, sizeof stampTime) == 0 && overlay == other.overlay;
    }
};

// Lets gtest show the values of two readings that differ.
std::ostream& operator<<(std::ostream& out, const Reading& reading) {
    return out << "status " << static_cast<int>(reading.status) << ", certificate "
               << static_cast<int>(reading.certificate) << ", stamp " << static_cast<int>(reading.stamp) << " of "
               << reading.stampTime.wYear << ", overlay " << reading.overlay;
}

// Runs each change twice: once after the verdicts were read, and once between opening and the
// first read. Both must end in the same reading, which shows that checks put off until the first
// read still use the file and the trust of the moment of opening.
TEST_F(SignatureVerifyTest, WhatChangesBetweenOpeningAndTheFirstReadingLeavesTheVerdictsOfOpening) {
    // Has to live as long as Sign is called, since Stamped asks it for a token over the address
    // set next.
    const Testing::LoopbackTimeStampAuthority authority(folder);
    stampServer = authority.Address("/ok");
    CEngineResources& resources = CPDFLibrary::GetEngineResources();
    const std::wstring packs = resources.GetPackPath(DataPack::Store);
    // Cuts the file name off the pack's path, so the folder set later is the one already in use.
    // What is tested is the setting itself, not a move.
    const std::wstring dataFolder = packs.substr(0, packs.rfind(L'\\'));
    const struct {
        const char* what;
        std::function<void(CPDFDocument&)> change;
    } kChanges[] = {
        {"a store that trusts nothing put in place",
         [&](CPDFDocument&) { resources.UseTrustStore(std::make_unique<CTrustStore>()); }},
        {"a store that trusts the root put in place",
         [&](CPDFDocument&) { resources.UseTrustStore(TrustingTheRoot()); }},
        {"the data folder set anew", [&](CPDFDocument&) { resources.SetDataFolder(dataFolder); }},
        {"the file grown in place",
         [](CPDFDocument& document) {
             // Through the stream itself: a save would make the checks before it wrote.
             Stream& source = *document.GetXRefTable()->GetSource();
             // Writing starts at the stream's position, so it is moved to the end first and the
             // signed bytes stay as they were.
             source.SetPosition(source.GetSize());
             source.WriteBytes(ToBytes(std::string_view("\n999 0 obj\n(appended)\nendobj\n")));
         }},
    };
    // With nothing trusted the time stamp is still Valid, but not Trusted. The raw kind has no
    // stamp in either case.
    const struct {
        std::string_view kind;
        bool trusting;
        CertificateStatus certificate;
        TimeStampStatus stamp;
    } kOpenings[] = {
        {"adbe.pkcs7.detached", true, CertificateStatus::Trusted, TimeStampStatus::Trusted},
        {"adbe.pkcs7.detached", false, CertificateStatus::NotTrusted, TimeStampStatus::Valid},
        {"adbe.pkcs7.sha1", true, CertificateStatus::Trusted, TimeStampStatus::Trusted},
        {"adbe.x509.rsa_sha1", false, CertificateStatus::NotTrusted, TimeStampStatus::None},
    };
    constexpr OpenFlag kUpdatable = OpenFlag::OnDemand | OpenFlag::TrackChanges;
    for (const auto& opening : kOpenings) {
        const std::string valid = Sign(opening.kind);
        std::string flipped = valid;
        // Five characters on from the D is the 6 of 2026. Flipping its lowest bit makes it a 7, so
        // the file stays well formed and of the same length while a signed byte differs.
        flipped[flipped.find("D:2026") + 5] ^= 0x01;
        // The cast makes both list elements pointers to const; with differing types the list could
        // not be deduced.
        for (const std::string* file : {&valid, static_cast<const std::string*>(&flipped)}) {
            for (const auto& change : kChanges) {
                SCOPED_TRACE(std::string(opening.kind) + (opening.trusting ? ", trusting" : ", trusting nothing") +
                             (file == &flipped ? ", flipped: " : ": ") + change.what);
                // Needed before each opening, for the change before may have put another store in
                // place.
                const auto put = [&] {
                    resources.UseTrustStore(opening.trusting ? TrustingTheRoot() : std::make_unique<CTrustStore>());
                };
                // Read at once, the verdicts are those of opening, as they were when all was checked then.
                put();
                const auto atOnce = Testing::OpenDocument(*file, kUpdatable);
                const CPDFSignature& readAtOnce = *SignatureControlsOf(*atOnce).at(0);
                const Reading ofOpening(readAtOnce);
                EXPECT_EQ(ofOpening.status, file == &valid ? SignatureStatus::Valid : SignatureStatus::Invalid);
                EXPECT_EQ(ofOpening.certificate, opening.certificate);
                EXPECT_EQ(ofOpening.stamp, opening.stamp);
                // The year of the stamp's time is 0 exactly when there is no stamp.
                EXPECT_EQ(ofOpening.stampTime.wYear != 0, opening.stamp != TimeStampStatus::None);
                change.change(*atOnce);
                // Read again after the change, so that both sides of the comparison below have
                // seen it.
                const Reading afterAtOnce(readAtOnce);

                put();
                // A second document from the same bytes. Its signature is not read until the
                // change has been made, which is the case under test.
                const auto later = Testing::OpenDocument(*file, kUpdatable);
                change.change(*later);
                EXPECT_EQ(Reading(*SignatureControlsOf(*later).at(0)), afterAtOnce);
            }
        }
    }
}

TEST_F(SignatureVerifyTest, EachReaderFirstOnAFreshDocumentGetsTheVerdictsOfOpening) {
    const Testing::LoopbackTimeStampAuthority authority(folder);
    stampServer = authority.Address("/ok");
    const std::string file = Sign("adbe.pkcs7.detached");
    // The temporary document lasts until the reading has been copied out of it.
    const Reading ofOpening(*SignatureControlsOf(*Testing::OpenDocument(file)).at(0));
    ASSERT_EQ(ofOpening.certificate, CertificateStatus::Trusted);
    ASSERT_EQ(ofOpening.stamp, TimeStampStatus::Trusted);
    // Each entry is the first access to a fresh signature and compares one value with that of
    // opening. The second takes the signature as const and so goes through the read-only GetState.
    const struct {
        const char* what;
        std::function<bool(CPDFSignature&)> agrees;
    } kReaders[] = {
        {"the time stamp's status", [&](CPDFSignature& s) { return s.GetState().timeStampStatus == ofOpening.stamp; }},
        {"the time stamp's status, read-only",
         [&](const CPDFSignature& s) { return s.GetState().timeStampStatus == ofOpening.stamp; }},
        {"the certificate's status",
         [&](CPDFSignature& s) { return s.GetCertificateStatus() == ofOpening.certificate; }},
        {"the overlay", [&](CPDFSignature& s) { return s.GetOverlayIndex() == ofOpening.overlay; }},
    };
    // The checked build fails each allocation of the first read in turn: the checks stay to be made at the next.
    for (const auto& reader : kReaders) {
        // Pass number count lets that many allocations succeed before one fails, so the failure
        // moves one step further through the checks each time. A fresh document is needed, as a
        // signature that has been read may already hold its verdicts.
        for (long count = 0;; ++count) {
            const auto document = Testing::OpenDocument(file);
            CPDFSignature& signature = *SignatureControlsOf(*document).at(0);
            bool agreed = false;
            FailAllocationAfter(count);
            try {
                agreed = reader.agrees(signature);
            } catch (const std::bad_alloc&) {
            }
            // Disarmed before the checks below, which allocate memory themselves.
            FailAllocationAfter(-1);
            // No allocation failed, so the read had all it asked for: it must have agreed, and
            // there is no later failure point to try.
            if (!HasFailedAllocation()) {
                EXPECT_TRUE(agreed) << reader.what;
                EXPECT_EQ(Reading(signature), ofOpening) << reader.what;
                break;
            }
            // After a failure in the midst of the checks the next read must make them in full, not
            // return verdicts that are half done.
            EXPECT_EQ(Reading(signature), ofOpening) << reader.what << " after failing number " << count;
            // One broken failure point is enough; going on would repeat much the same message for
            // each later count.
            if (HasFailure()) break;
        }
    }
}

TEST_F(SignatureVerifyTest, TheRawKindTakesItsSignerFromCertOrTheFirstOfItsList) {
    certificateForm = CertificateForm::FirstOfList;
    const Verdict listed = Verified(Sign("adbe.x509.rsa_sha1"));
    EXPECT_EQ(listed.status, SignatureStatus::Valid);
    EXPECT_EQ(listed.certificate, CertificateStatus::Trusted);
    // Without a certificate there is no key to check the value with.
    certificateForm = CertificateForm::None;
    const Verdict bare = Verified(Sign("adbe.x509.rsa_sha1"));
    EXPECT_EQ(bare.status, SignatureStatus::Invalid);
    // The bare value has no other place to name its signer, so there is no certificate to judge
    // either.
    EXPECT_EQ(bare.certificate, CertificateStatus::None);
}

TEST_F(SignatureVerifyTest, AnEllipticCurveSignerIsCheckedByTheHostsProvider) {
    // Makes a self-signed certificate with a P-256 key. The value is still made with signer.key;
    // that does no harm, because the provider answers without looking at it.
    folder.Output(
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout curve.key -out curve.pem "
        "-subj /CN=Curve -days 30 && openssl x509 -in curve.pem -outform DER -out curve.cer");
    certificateFile = "curve.cer";
    const std::string file = Sign("adbe.x509.rsa_sha1");
    // CryptoAPI checks no such key, so without the host the signature stays unconfirmed.
    EXPECT_EQ(Verified(file).status, SignatureStatus::Invalid);

    VerifyingProvider provider;
    CPDFLibrary::GetEngineResources().SetExternalSigner(&provider);
    EXPECT_EQ(Verified(file).status, SignatureStatus::Valid);
    // The provider is told the raw RSA kind, because that comes from /SubFilter and not from the
    // key.
    EXPECT_EQ(provider.askedKind, MV_PDF_LIB::kProviderRawRsa);
    folder.Write("digest.bin", provider.digest);
    // The signed.bin written by Sign is still in the folder. cmp ends with 0 when the digest
    // handed to the provider equals the SHA-1 of exactly those bytes.
    EXPECT_EQ(folder.Run("openssl dgst -sha1 -binary signed.bin | cmp - digest.bin").exitCode, 0);
    // The same file turns Invalid, so the host's answer is what decides.
    provider.verdict = false;
    EXPECT_EQ(Verified(file).status, SignatureStatus::Invalid);
    // The provider is a local object and the resources outlive it, so the pointer must be taken
    // back before the test ends.
    CPDFLibrary::GetEngineResources().SetExternalSigner(nullptr);
}

TEST_F(SignatureVerifyTest, OneFlippedByteNeverVerifies) {
    for (const std::string_view kind : kCheckedKinds) {
        std::string file = Sign(kind);
        // A digit of the signing time, inside the signed bytes.
        file[file.find("D:2026") + 5] ^= 0x01;
        EXPECT_EQ(Verified(file).status, SignatureStatus::Invalid) << kind;
    }
}

TEST_F(SignatureVerifyTest, AMessageWithoutSignedAttributesSignsTheBytesThemselves) {
    // By default openssl signs a set of attributes that contains the digest; with -noattr the
    // signature is made over the content directly, which is a separate path through the check.
    opensslOptions = "-noattr";
    std::string file = Sign("adbe.pkcs7.detached");
    EXPECT_EQ(Verified(file).status, SignatureStatus::Valid);
    file[file.find("D:2026") + 5] ^= 0x01;
    EXPECT_EQ(Verified(file).status, SignatureStatus::Invalid);
}

TEST_F(SignatureVerifyTest, RangesThatLeaveSignedLookingBytesOutNeverVerify) {
    const std::string honest = Sign("adbe.pkcs7.detached");
    // The same sums as in Sign. The layout does not depend on the ranges, so offsets from this
    // file hold for the forged ones too.
    const uint64_t contents = honest.find("/Contents <") + 10, after = contents + 2 * kValueRoom + 2;
    const uint64_t tail = honest.size() - after;
    // Sign covers precisely what the ranges say, so in the first three cases the signature matches
    // its bytes and it takes a check of the ranges to reject them.
    const struct {
        const char* what;
        std::array<uint64_t, 4> ranges;
    } kForgeries[] = {
        {"a gap before the value", {0, contents - 20, after, tail}},
        {"not from the start", {9, contents - 9, after, tail}},
        {"the value and more left out", {0, contents, after + 40, tail - 40}},
        {"past the end of the file", {0, contents, after, tail + 100}},
        {"overlapping", {0, after + 10, after, tail}},
    };
    for (const auto& forgery : kForgeries) {
        EXPECT_EQ(Verified(Sign("adbe.pkcs7.detached", forgery.ranges)).status, SignatureStatus::Invalid)
            << forgery.what;
    }
    // The counterpart: honest ranges passed in the same way are Valid, so it is not the explicit
    // passing that makes the others fail.
    EXPECT_EQ(Verified(Sign("adbe.pkcs7.detached", std::array<uint64_t, 4>{0, contents, after, tail})).status,
              SignatureStatus::Valid);

    // Ten thousand pairs that each name the whole file are neither read nor valid.
    std::string pairs;
    // Read in full, these pairs would come to about a terabyte; the array has to be rejected by
    // its form before any hashing.
    for (int pair = 0; pair < 10000; ++pair)
        pairs += "0 99999999 ";
    const std::string many = UnsignedDocument("adbe.pkcs7.detached", "", "[" + pairs + "]");
    EXPECT_EQ(Verified(many).status, SignatureStatus::Invalid);
}

TEST_F(SignatureVerifyTest, AnUpdateAppendedAfterSigningIsReported) {
    for (const std::string_view kind : kCheckedKinds) {
        // Changed rather than Invalid: the signed bytes still match, and the new ones lie after
        // them.
        EXPECT_EQ(Verified(WithAppendedUpdate(Sign(kind))).status, SignatureStatus::Changed) << kind;
    }
}

TEST_F(SignatureVerifyTest, OnlySignedBytesThatEndTheirRevisionLeaveRoomForAnUpdate) {
    const std::string honest = Sign("adbe.pkcs7.detached");
    const uint64_t contents = honest.find("/Contents <") + 10, after = contents + 2 * kValueRoom + 2;
    // The + 1 steps over the line break, so xref is the first letter of the table's keyword.
    // marker + 5 is the end of "%%EOF".
    const uint64_t xref = honest.rfind("\nxref") + 1, marker = honest.rfind("%%EOF");
    const struct {
        const char* what;
        uint64_t end;
        SignatureStatus status;
    } kEnds[] = {
        // The signed revision's own table and trailer could be changed at will.
        {"before its cross-reference table", xref, SignatureStatus::Invalid},
        {"before its end-of-file marker", marker, SignatureStatus::Invalid},
        {"at its end-of-file marker", marker + 5, SignatureStatus::Changed},
    };
    for (const auto& end : kEnds) {
        // The fourth range is a length, so the wanted end is turned into end - after. What lies
        // beyond it is unsigned and looks like an appended update.
        const std::string file =
            Sign("adbe.pkcs7.detached", std::array<uint64_t, 4>{0, contents, after, end.end - after});
        EXPECT_EQ(Verified(file).status, end.status) << end.what;
    }
}

// A missing /P counts as 2 and a fraction is cut off, 2.9 to 2. The unknown 7 gives -1, yet the
// signature still counts as Certified: the permission does not decide the status.
TEST_F(SignatureVerifyTest, ACertificationGivesItsPermission) {
    const struct {
        const char* reference;
        int32_t permission;
    } kReferences[] = {
        {"<< /Type /SigRef /TransformMethod /DocMDP >>", 2},
        {"<< /TransformMethod /DocMDP /TransformParams << /P 1 >> >>", 1},
        {"<< /TransformMethod /DocMDP /TransformParams << /P 2.9 >> >>", 2},
        {"<< /TransformMethod /DocMDP /TransformParams << /P 7 >> >>", -1},
    };
    for (const auto& reference : kReferences) {
        // Goes into the signature's dictionary ahead of the value, so the certification is covered
        // by the signature.
        extraEntries = "/Reference [" + std::string(reference.reference) + "]";
        const auto document = Testing::OpenDocument(Sign("adbe.pkcs7.detached"));
        const CPDFSignature& signature = *SignatureControlsOf(*document).at(0);
        EXPECT_EQ(signature.GetStatus(), SignatureStatus::Certified) << reference.reference;
        EXPECT_EQ(signature.GetState().docMdpPermission, reference.permission) << reference.reference;
    }
}

TEST_F(SignatureVerifyTest, AValueWithoutRangesIsUnsigned) {
    std::string file = UnsignedDocument("adbe.pkcs7.detached", "");
    // The new name has the same ten characters, so the offsets in the cross-reference table still
    // hold.
    file.replace(file.find("/ByteRange"), 10, "/NoRanges_");
    EXPECT_EQ(Verified(file).status, SignatureStatus::Unsigned);
    EXPECT_EQ(Verified(file).certificate, CertificateStatus::None);
}

/// The colour that the page shows at (x, y), in points from the lower left, drawn with its signature controls.
uint32_t DrawnColorAt(const std::string& file, int x, int y) {
    const auto document = Testing::OpenDocument(file);
    // Created before the bitmap and so destroyed after it, as GDI+ objects must be gone before the
    // session ends.
    const Win::GdiPlusSession gdiPlus;
    Gdiplus::Bitmap bitmap(200, 200, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, 200);
        graphics.SetTransform(&flip);
        DrawPage(*document->GetPageAt(0), &graphics, 0xFFFFFFFF, static_cast<uint32_t>(PageDrawFlag::SignatureControls),
                 0, 1, nullptr);
    }
    Gdiplus::Color color;
    // Turns the point into a bitmap row, as the flip does for drawing. y must be from 1 to 200; 0
    // would fall below the last row.
    bitmap.GetPixel(x, 200 - y, &color);
    // Drops the alpha byte and leaves red, green and blue from high to low.
    return color.GetValue() & 0xFFFFFF;
}

TEST_F(SignatureVerifyTest, TheOverlayShowsThePictureOfTheVerifiedState) {
    // The pictures are 16 points square, their top left at the field's; each is a disc of the state's colour.
    widgetRect = "20 20 120 60";
    const std::string valid = Sign("adbe.pkcs7.detached");
    std::string flipped = valid;
    // Counted from "/M", the fifth character on is the colon of "D:", which becomes a semicolon.
    // The byte is signed, so the signature is Invalid.
    flipped[flipped.find("/M (D:2026") + 5] ^= 0x01;
    extraEntries = "/Reference [<< /TransformMethod /DocMDP >>]";
    const std::string certified = Sign("adbe.pkcs7.detached");
    // Sign and the settings are shared within the test, so the certification must not leak into
    // later signatures.
    extraEntries.clear();
    std::string empty = UnsignedDocument("adbe.pkcs7.detached", "", kRangePlaceholder, widgetRect);
    // Eight spaces for eight characters take the value away from the field without moving an
    // object.
    empty.replace(empty.find("/V 6 0 R"), 8, "        ");

    const struct {
        const std::string& file;
        std::string_view state;
        double red, green, blue;
    } cases[] = {
        {valid, "valid", 0.15, 0.55, 0.25},
        {flipped, "invalid", 0.8, 0.15, 0.15},
        {certified, "certified", 0.16, 0.36, 0.8},
        {empty, "unsigned", 0.6, 0.63, 0.68},
    };
    const auto shows = [](uint32_t color, double red, double green, double blue) {
        // Turns a share of 1 into a byte, rounded: 0.55 is 140.25 and gives 140. A difference of 2
        // is allowed for the drawing.
        const auto channel = [color](int shift, double value) {
            return std::abs(static_cast<int>((color >> shift) & 0xFF) - static_cast<int>(value * 255 + 0.5)) <= 2;
        };
        return channel(16, red) && channel(8, green) && channel(0, blue);
    };
    for (const auto& c : cases) {
        // The field's top left is (20, 60), so the picture covers x from 20 to 36 and y from 44 to
        // 60. The point lies halfway down and two points in from the left, inside the disc.
        const uint32_t color = DrawnColorAt(c.file, 22, 52);
        EXPECT_TRUE(shows(color, c.red, c.green, c.blue)) << c.state << ": " << std::hex << color;
    }
    // The signers are checked when the file is opened; without the root they are not trusted.
    CPDFLibrary::GetEngineResources().UseTrustStore(std::make_unique<CTrustStore>());
    // DrawnColorAt opens the file again, so the new store is in force for it.
    const uint32_t untrusted = DrawnColorAt(valid, 22, 52);
    EXPECT_TRUE(shows(untrusted, 0.85, 0.55, 0.1)) << std::hex << untrusted;
}

TEST_F(SignatureVerifyTest, AFileThatPdfsigSignedVerifies) {
    folder.Write("in.pdf", Testing::PdfBuilder::OnePage("0 0 m 100 100 l S").Build());
    const std::string said = Testing::SignWithPdfsig(folder, "in.pdf", "signed.pdf");
    // Asserted first, so that a failure of the signing tool is not taken for one of the library.
    ASSERT_NE(said.find("Signature is Valid"), std::string::npos) << said;
    const std::string file = folder.Read("signed.pdf");
    const Verdict verdict = Verified(file);
    EXPECT_EQ(verdict.status, SignatureStatus::Valid);
    // pdfsig signs with a certificate that leads to the same test root.
    EXPECT_EQ(verdict.certificate, CertificateStatus::Trusted);

    EXPECT_EQ(Verified(WithAppendedUpdate(file)).status, SignatureStatus::Changed);

    std::string flipped = file;
    // A coordinate of the page's line, inside the signed bytes.
    flipped[flipped.find("100 100 l") + 1] ^= 0x01;
    folder.Write("flipped.pdf", flipped);
    // The pipe ends with grep's exit code, which is 1 when the text was not found. The outside
    // tool thus agrees that the signature is broken.
    EXPECT_EQ(folder.Run("pdfsig -nssdir sql:nss flipped.pdf 2>/dev/null | grep -q 'Signature is Valid'").exitCode, 1);
    EXPECT_EQ(Verified(flipped).status, SignatureStatus::Invalid);
}

}  // namespace
}  // namespace PDF::DOM::Controls
