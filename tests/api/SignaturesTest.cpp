/*
 * Covers signing from the certificate to the finished file, first through the library and then
 * through the command line host. A field is given a certificate and, if wanted, a kind, a reason
 * or a time stamp server, but the signature itself is made during a save, and only if the callback
 * agrees. The certificates are made for the test in a scratch folder, and their root counts as
 * trusted only after TrustRoot. Results are checked by the library's own status getters and,
 * independently, by pdfsig.
 */
#include <gmock/gmock.h>
#include <mvpdf/Signatures.h>

#include <cstring>
#include <functional>
#include <string>

#include "api/ApiFixtures.h"
#include "platform/Text.h"
#include "support/Certificates.h"
#include "support/ChildProcess.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"
#include "support/TimeStampAuthority.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using testing::HasSubstr;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

/// One page with the signature field *approval* and a text field.
std::string SignatureForm() {
    // Both fields are merged with their widgets, and the signature field has no /V, which means
    // that it is not signed yet. SigFlags 3 announces signature fields and asks for changes to be
    // appended.
    return PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R]", "/AcroForm << /Fields [5 0 R 6 0 R] /SigFlags 3 >>")
        .Object(5, "<< /Type /Annot /Subtype /Widget /P 3 0 R /FT /Sig /T (approval) /Rect [10 10 100 30] >>")
        .Object(6, "<< /Type /Annot /Subtype /Widget /P 3 0 R /FT /Tx /T (name) /Rect [10 40 100 60] >>")
        .Build();
}

// The cast below holds only for a control of the signature kind. EXPECT is used because a gtest
// ASSERT cannot stand in a function that returns a value.
ISignatureInfo& SignatureField(LibraryDocument& document) {
    IFormControl* control = document->GetFormFields()->Find(L"approval")->GetControls()->Get(0);
    EXPECT_EQ(control->GetKind(), kControlSignature);
    return *static_cast<ISignatureInfo*>(control);
}

// Gives the same answer for each field and keeps the names it was asked about, so a test can tell
// which fields the save wanted to sign.
struct Answer final : ISignatureCallback {
    bool ShouldSign(ISignatureInfo* signature) override {
        asked.push_back(signature->GetFullName());
        return answer;
    }
    bool answer = true;
    std::vector<std::wstring> asked;
};

TEST(Signatures, AFieldGivenACertificateIsSignedWhenTheSaveIsAllowedTo) {
    const Testing::ScratchFolder folder;
    Testing::TestCertificates certificates(folder);
    // The trust store is read when the library first needs it.
    certificates.TrustRoot();
    const Win::UniqueCertificate signer = certificates.ImportSigner();
    LibraryDocument document;
    document.Open(SignatureForm());
    ISignatureInfo& field = SignatureField(document);
    EXPECT_EQ(field.GetSignatureStatus(), kSignatureNotSigned);
    EXPECT_EQ(field.GetCertificateStatus(), kCertificateNone);
    EXPECT_EQ(CodeOf([&] { field.GetTimeStampTime(); }), IExceptionInvalidUse().GetCode());
    // A kind cannot be prepared before there is a certificate to sign with.
    EXPECT_EQ(CodeOf([&] { field.SetSignatureKind(kSignatureKindPkcs7Detached); }), IExceptionInvalidUse().GetCode());

    // Setting the certificate also picks the first kind, SHA-1, so a field with a certificate
    // always has a kind here.
    field.SetCertificate(signer.Get());
    EXPECT_EQ(field.GetSignatureKind(), kSignatureKindPkcs7Sha1);
    EXPECT_EQ(field.GetCertificateStatus(), kCertificateOwnTrusted);
    field.SetSignatureKind(kSignatureKindPkcs7Detached);
    EXPECT_EQ(field.GetSignatureKind(), kSignatureKindPkcs7Detached);
    // An unknown kind is out of range, a different error from the invalid use raised when the
    // certificate is missing.
    EXPECT_EQ(CodeOf([&] { field.SetSignatureKind(7); }), IExceptionOutOfRange().GetCode());
    field.SetReason(L"Approved");
    // The name comes from the certificate, so it is there before anything is signed.
    EXPECT_STREQ(field.GetSignerName(), L"Test Signer");

    Answer refusing;
    refusing.answer = false;
    // Refusing does not stop the save: the file is written, but without a /ByteRange, the entry
    // that says which bytes a signature covers.
    document->SaveToFile(folder.Path("unsigned.pdf").c_str(), nullptr, &refusing);
    EXPECT_EQ(refusing.asked, std::vector<std::wstring>{L"approval"});
    EXPECT_EQ(field.GetSignatureStatus(), kSignatureNotSigned);
    EXPECT_EQ(folder.Read("unsigned.pdf").find("/ByteRange"), std::string::npos);

    Answer accepting;
    IStream* stream = Testing::MemoryStream();
    // The same field can be signed by one save after another: here into a stream, further down
    // into a file, and each result must verify.
    document->SaveToStream(stream, nullptr, &accepting);
    folder.Write("streamed.pdf", Testing::ContentOf(stream));
    stream->Release();
    EXPECT_EQ(field.GetSignatureStatus(), kSignatureValid);
    EXPECT_THAT(certificates.Pdfsig("streamed.pdf"), HasSubstr("Signature is Valid"));

    document->SaveToFile(folder.Path("signed.pdf").c_str(), nullptr, &accepting);
    EXPECT_EQ(field.GetSignatureStatus(), kSignatureValid);
    const std::string verdict = certificates.Pdfsig("signed.pdf");
    EXPECT_THAT(verdict, HasSubstr("Signature is Valid"));
    EXPECT_THAT(folder.Read("signed.pdf"), HasSubstr("/Reason(Approved)"));
}

// Here TrustRoot is left out on purpose. The certificate is accepted for signing, but the kind
// stays at the SHA-1 it was given with the certificate.
TEST(Signatures, AKindIsChosenOnlyForATrustedCertificate) {
    const Testing::ScratchFolder folder;
    const Testing::TestCertificates certificates(folder);
    const Win::UniqueCertificate signer = certificates.ImportSigner();
    LibraryDocument document;
    document.Open(SignatureForm());
    ISignatureInfo& field = SignatureField(document);
    field.SetCertificate(signer.Get());
    EXPECT_EQ(field.GetCertificateStatus(), kCertificateNotTrusted);
    EXPECT_EQ(CodeOf([&] { field.SetSignatureKind(kSignatureKindPkcs7Detached); }), IExceptionInvalidUse().GetCode());
    EXPECT_EQ(field.GetSignatureKind(), kSignatureKindPkcs7Sha1);
}

TEST(Signatures, ACertificateWithoutAKeyIsRefused) {
    const Testing::ScratchFolder folder;
    const Testing::TestCertificates certificates(folder);
    // The DER form holds the public part alone. Without a private key nothing could be signed, so
    // the field refuses it at once and keeps no certificate.
    const Win::UniqueCertificate bare = Testing::CertificateFromDer(certificates.SignerDer());
    LibraryDocument document;
    document.Open(SignatureForm());
    ISignatureInfo& field = SignatureField(document);
    EXPECT_EQ(CodeOf([&] { field.SetCertificate(bare.Get()); }), IExceptionBadFormat().GetCode());
    EXPECT_EQ(field.GetCertificate(), nullptr);
}

// The status getters are tried one at a time, each on a document where none was called before, so
// that a getter cannot profit from checks that an earlier call set off.
TEST(Signatures, EachGetterReadFirstOnAFreshDocumentGetsTheVerdictsOfOpening) {
    const Testing::ScratchFolder folder;
    Testing::TestCertificates certificates(folder);
    certificates.TrustRoot();
    const Win::UniqueCertificate signer = certificates.ImportSigner();
    const Testing::LoopbackTimeStampAuthority authority(folder);
    LibraryDocument signing;
    signing.Open(SignatureForm());
    ISignatureInfo& toSign = SignatureField(signing);
    toSign.SetCertificate(signer.Get());
    // The authority runs on this machine, so the test needs no network. The address has to be set
    // before the save, which is when the stamp is fetched.
    toSign.SetTimeStampServer(authority.Address("/ok").c_str(), nullptr, nullptr);
    Answer accepting;
    IStream* stream = Testing::MemoryStream();
    signing->SaveToStream(stream, nullptr, &accepting);
    const std::string signedFile = Testing::ContentOf(stream);
    stream->Release();

    // Supplies the expected values. They come from one document on which the getters are called in
    // turn, and must be the trusted ones for the comparison to mean anything.
    LibraryDocument reference;
    reference.Open(signedFile);
    ISignatureInfo& ofOpening = SignatureField(reference);
    const int32_t certificate = ofOpening.GetCertificateStatus();
    const int32_t stamp = ofOpening.GetTimeStampStatus();
    const SYSTEMTIME stampTime = ofOpening.GetTimeStampTime();
    EXPECT_EQ(certificate, kCertificateTrusted);
    EXPECT_EQ(stamp, kTimeStampTrusted);
    const struct {
        const char* what;
        std::function<bool(ISignatureInfo&)> agrees;
    } kGetters[] = {
        {"GetTimeStampStatus", [&](ISignatureInfo& field) { return field.GetTimeStampStatus() == stamp; }},
        {"GetTimeStampTime",
         [&](ISignatureInfo& field) {
             // The time counts only if the getter raised no error, for which CodeOf gives -1.
             // SYSTEMTIME is eight 16-bit numbers with no padding, so comparing the bytes compares
             // the values.
             SYSTEMTIME time{};
             return CodeOf([&] { time = field.GetTimeStampTime(); }) == -1 &&
                    std::memcmp(&time, &stampTime, sizeof time) == 0;
         }},
        {"GetCertificateStatus", [&](ISignatureInfo& field) { return field.GetCertificateStatus() == certificate; }},
    };
    for (const auto& getter : kGetters) {
        LibraryDocument document;
        document.Open(signedFile);
        EXPECT_TRUE(getter.agrees(SignatureField(document))) << getter.what;
    }
}

// Runs the program that lies next to the test program, with the scratch folder as its place of
// work, which lets the arguments name files without a path.
Testing::CommandResult Host(const std::vector<std::wstring>& arguments, const std::wstring& folder) {
    return Testing::RunProgram(Testing::BesideThisProgram(L"mvpdf.exe"), arguments, folder);
}

TEST(Signatures, TheHostSignsInEveryKindAndAgainInAnUpdate) {
    const Testing::ScratchFolder folder;
    Testing::TestCertificates certificates(folder);
    const std::string form =
        PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R]", "/AcroForm << /Fields [5 0 R 6 0 R] /SigFlags 3 >>")
            .Object(5,
                    "<< /Type /Annot /Subtype /Widget /P 3 0 R /FT /Sig /T (first) "
                    "/Rect [10 10 100 30] >>")
            .Object(6,
                    "<< /Type /Annot /Subtype /Widget /P 3 0 R /FT /Sig /T (second) "
                    "/Rect [10 40 100 60] >>")
            .Build();
    folder.Write("form.pdf", form);
    // The host takes the password from the environment, which the child process inherits from this
    // one. It stays set for the whole process until the end of the test removes it.
    SetEnvironmentVariableW(L"MVPDF_PFX_PASSWORD", Testing::TestCertificates::kPfxPassword);

    // Must run before TrustRoot: the same command succeeds in the loop below once the root is
    // trusted. A refusal leaves no output file.
    const Testing::CommandResult untrusted =
        Host({L"sign", L"form.pdf", L"signed.pdf", L"signer.pfx", L"--kind", L"detached"}, folder.Path(""));
    EXPECT_EQ(untrusted.exitCode, 1);
    EXPECT_THAT(untrusted.err, HasSubstr("--kind needs a certificate that is trusted"));
    EXPECT_FALSE(folder.Exists("signed.pdf"));
    certificates.TrustRoot();
    for (const wchar_t* kind : {L"detached", L"sha1", L"raw"}) {
        const Testing::CommandResult signing =
            Host({L"sign", L"form.pdf", L"signed.pdf", L"signer.pfx", L"--kind", kind, L"--reason", L"Checked"},
                 folder.Path(""));
        ASSERT_EQ(signing.exitCode, 0) << signing.err;
        // No field is named, and the host takes the first of the two.
        EXPECT_EQ(signing.out, "Signed first as Test Signer\n");
        EXPECT_EQ(folder.Run("qpdf --check signed.pdf").exitCode, 0);
    }
    const Testing::CommandResult first =
        Host({L"sign", L"form.pdf", L"once.pdf", L"signer.pfx", L"--field", L"first"}, folder.Path(""));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // An incremental save appends to the file. Rewriting it would change the bytes that the first
    // signature covers and make that one invalid.
    const Testing::CommandResult second = Host(
        {L"sign", L"once.pdf", L"twice.pdf", L"signer.pfx", L"--field", L"second", L"--incremental"}, folder.Path(""));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string verdict = certificates.Pdfsig("twice.pdf");
    size_t valid = 0;
    // Counts how often the verdict appears: one match would mean that the second signing broke the
    // first or failed itself.
    for (size_t at = verdict.find("Signature is Valid"); at != std::string::npos;
         at = verdict.find("Signature is Valid", at + 1)) {
        ++valid;
    }
    EXPECT_EQ(valid, 2u) << verdict;

    const Testing::LoopbackTimeStampAuthority authority(folder);
    // A stamp that does not check is reported but is no failure: the exit code stays 0 and the
    // signature is still valid.
    for (const auto& [path, said] : {std::pair{"/ok", "Time-stamped\n"},
                                     std::pair{"/rejected", "No time stamp: the server gave none that checks\n"}}) {
        const Testing::CommandResult stamping =
            Host({L"sign", L"form.pdf", L"stamped.pdf", L"signer.pfx", L"--timestamp", authority.Address(path)},
                 folder.Path(""));
        ASSERT_EQ(stamping.exitCode, 0) << stamping.err;
        EXPECT_EQ(stamping.out, std::string("Signed first as Test Signer\n") + said);
        EXPECT_THAT(certificates.Pdfsig("stamped.pdf"), HasSubstr("Signature is Valid"));
    }

    // With a password that does not open the file the message names the variable to correct, and
    // no output appears.
    SetEnvironmentVariableW(L"MVPDF_PFX_PASSWORD", L"wrong");
    const Testing::CommandResult wrong = Host({L"sign", L"form.pdf", L"out.pdf", L"signer.pfx"}, folder.Path(""));
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_THAT(wrong.err, HasSubstr("MVPDF_PFX_PASSWORD"));
    EXPECT_FALSE(folder.Exists("out.pdf"));
    SetEnvironmentVariableW(L"MVPDF_PFX_PASSWORD", nullptr);
}

}  // namespace
