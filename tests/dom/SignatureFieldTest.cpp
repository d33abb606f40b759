/*
 * Checks the signature control of a form field: reading its value, preparing it for a new
 * signature, deriving status and overlay from its flags, and writing it with room for the byte
 * ranges. Most tests open the document that SignedField builds and reach the control through
 * SignatureOf. Preparing needs a certificate with a private key and a field that can hold a value;
 * only then is the old signature dropped and the new kind entered. The last two tests stand apart
 * and cover the marker of stored keys and the counting of signed widgets.
 */
#include <gtest/gtest.h>

#include "document/PageList.h"
#include "document/forms/SignatureCounter.h"
#include "document/save/FileWriter.h"
#include "dom/controls/Controls.h"
#include "objects/Objects.h"
#include "objects/streams/MemoryStream.h"
#include "pages/Page.h"
#include "support/Certificates.h"
#include "support/Documents.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Controls;

/// A signature field *sig* whose value 6 was signed before, with every entry that a new value drops or keeps.
PdfBuilder SignedField(std::string_view subFilter = "adbe.pkcs7.detached") {
    // Object 3 is the page, 5 the widget that is also the field, and 6 the signature value. Tests
    // rely on these numbers; the writing test passes 6 as the value's object number.
    return PdfBuilder::OnePage("", "", "/Annots [5 0 R]", "/AcroForm << /Fields [5 0 R] /SigFlags 3 >>")
        .Object(5, "<< /Type /Annot /Subtype /Widget /P 3 0 R /FT /Sig /T (sig) /Rect [10 10 100 30] /V 6 0 R >>")
        .Object(6, "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /" + std::string(subFilter) +
                       " /Name (Old Signer) /Location (Oslo) /Reason (Approved) /ContactInfo (desk 4) "
                       "/M (D:20240301101500Z) /Contents <0102> /ByteRange [0 1 2 3] /Cert (x) /Reference [] >>");
}

// Takes the first annotation of the first page. The cast gives null for another kind of control,
// and the throw then fails the test before a null pointer is used. The reference is valid only
// while the document lives.
CPDFSignature& SignatureOf(CPDFDocument& document) {
    auto* signature = dynamic_cast<CPDFSignature*>(ControlOf(*document.GetPageList().GetAt(0)->GetAnnotation(0)));
    if (!signature) throw std::runtime_error("no signature control");
    return *signature;
}

TEST(SignatureField, ReadsTheValueAndItsKind) {
    auto document = OpenDocument(SignedField());
    CPDFSignature& signature = SignatureOf(*document);
    EXPECT_EQ(signature.GetName(), L"Old Signer");
    EXPECT_EQ(signature.GetLocation(), L"Oslo");
    EXPECT_EQ(signature.GetReason(), L"Approved");
    EXPECT_EQ(signature.GetContactInfo(), L"desk 4");
    const SYSTEMTIME time = signature.GetSigningTime();
    EXPECT_EQ(time.wYear, 2024);
    EXPECT_EQ(time.wMonth, 3);

    // None means that the control has no kind for the name, not that such a signature fails:
    // SignatureVerifyTest expects adbe.x509.rsa_md5 to verify as Valid.
    const std::pair<const char*, SignatureKind> kinds[] = {
        {"adbe.x509.rsa_sha1", SignatureKind::RawRsa},
        {"adbe.pkcs7.sha1", SignatureKind::DigestMessage},
        {"adbe.pkcs7.detached", SignatureKind::Detached},
        {"adbe.x509.rsa_md5", SignatureKind::None},
    };
    for (const auto& [name, kind] : kinds) {
        // The temporary document lives to the end of the whole expression, so the control still
        // exists when its kind is read.
        EXPECT_EQ(SignatureOf(*OpenDocument(SignedField(name))).GetSubFilterKind(), kind) << name;
    }
}

TEST(SignatureField, SettersMakeTheValueWhenThereIsNone) {
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R]", "/AcroForm << /Fields [5 0 R] >>")
            .Object(5, "<< /Type /Annot /Subtype /Widget /P 3 0 R /FT /Sig /T (sig) /Rect [10 10 100 30] >>"));
    CPDFSignature& signature = SignatureOf(*document);
    // With false the call only looks and creates nothing. The getters must cope with the missing
    // value as well: empty text, kind None and a signing time whose year is 0.
    EXPECT_EQ(signature.GetSignatureDictionary(false), nullptr);
    EXPECT_EQ(signature.GetReason(), L"");
    EXPECT_EQ(signature.GetSubFilterKind(), SignatureKind::None);
    EXPECT_EQ(signature.GetSigningTime().wYear, 0);
    // The setter is what creates the value. The u with diaeresis also checks that text beyond
    // ASCII comes back unchanged.
    signature.SetLocation(L"Z\u00fcrich");
    ASSERT_NE(signature.GetSignatureDictionary(false), nullptr);
    EXPECT_EQ(signature.GetLocation(), L"Z\u00fcrich");
}

TEST(SignatureField, PreparingKeepsWhereWhyAndWhenAndDropsTheOldSignature) {
    ScratchFolder folder;
    const TestCertificates certificates(folder);
    const Win::UniqueCertificate signer = certificates.ImportSigner();
    auto document = OpenDocument(SignedField());
    CPDFSignature& signature = SignatureOf(*document);

    // Preparing without a certificate succeeds but leaves the old signature in place, as Contents
    // shows.
    ASSERT_TRUE(signature.PrepareSignature(nullptr, SignatureKind::Detached));
    EXPECT_TRUE(signature.GetSignatureDictionary(false)->HasKey("Contents"));

    // With a certificate the value is made ready for a new signature. What the user entered stays
    // (place, reason, contact, time), and what belonged to the old signature goes. Name, Filter
    // and SubFilter are set anew, so "Old Signer" becomes "Test Signer".
    ASSERT_TRUE(signature.PrepareSignature(signer.Get(), SignatureKind::RawRsa));
    const CPDFDictionary& value = *signature.GetSignatureDictionary(false);
    EXPECT_EQ(value.GetClassCode(), ClassCode::Signature);
    for (const char* kept : {"Location", "Reason", "ContactInfo", "M"})
        EXPECT_TRUE(value.HasKey(kept)) << kept;
    for (const char* dropped : {"Contents", "ByteRange", "Cert", "Reference"})
        EXPECT_FALSE(value.HasKey(dropped)) << dropped;
    EXPECT_EQ(value.GetNameOr("Type"), "Sig");
    EXPECT_EQ(value.GetText("Name"), L"Test Signer");
    EXPECT_EQ(value.GetNameOr("Filter"), "Adobe.PPKLite");
    EXPECT_EQ(value.GetNameOr("SubFilter"), "adbe.x509.rsa_sha1");
    EXPECT_EQ(value.GetText("M"), L"D:20240301101500Z");
    // The flag marks the certificate as the user's own, which is what turns a trusted certificate
    // status into OwnTrusted in the flag test below.
    EXPECT_TRUE(signature.GetState().ownCertificate);
    EXPECT_EQ(signature.GetStatus(), SignatureStatus::Unsigned);

    // A null certificate releases the held one but does not replace the dictionary: the address
    // taken before is still the field's value.
    ASSERT_TRUE(signature.PrepareSignature(nullptr, SignatureKind::Detached));
    EXPECT_EQ(signature.GetCertificate(), nullptr);
    EXPECT_EQ(signature.GetSignatureDictionary(false), &value);
}

// A host may hand back the certificate the control holds, when the control's reference is the last one.
TEST(SignatureField, PreparingAgainWithTheHeldCertificateKeepsIt) {
    ScratchFolder folder;
    const TestCertificates certificates(folder);
    auto document = OpenDocument(SignedField());
    CPDFSignature& signature = SignatureOf(*document);
    // The temporary from ImportSigner is released at the end of this statement, which leaves the
    // control's reference as the one that keeps the certificate alive.
    ASSERT_TRUE(signature.PrepareSignature(certificates.ImportSigner().Get(), SignatureKind::RawRsa));

    // The argument is the control's own handle. Releasing the old certificate before taking a
    // reference to the new one would free the very certificate being passed in.
    ASSERT_TRUE(signature.PrepareSignature(signature.GetCertificate(), SignatureKind::DigestMessage));
    ASSERT_NE(signature.GetCertificate(), nullptr);
    EXPECT_EQ(GetCertificateDisplayName(signature.GetCertificate()), L"Test Signer");
    const CPDFDictionary& value = *signature.GetSignatureDictionary(false);
    EXPECT_EQ(value.GetText("Name"), L"Test Signer");
    EXPECT_EQ(value.GetNameOr("SubFilter"), "adbe.pkcs7.sha1");
}

TEST(SignatureField, ACertificateWithoutAKeyIsRefused) {
    ScratchFolder folder;
    const TestCertificates certificates(folder);
    // A certificate decoded from DER has only the public part, so there is nothing to sign with.
    const Win::UniqueCertificate bare = CertificateFromDer(certificates.SignerDer());
    auto document = OpenDocument(SignedField());
    CPDFSignature& signature = SignatureOf(*document);
    EXPECT_FALSE(signature.PrepareSignature(bare.Get(), SignatureKind::Detached));
    // Refusal has to come before the first change: the old kind and the old Contents are both
    // still there.
    EXPECT_EQ(signature.GetSignatureDictionary(false)->GetNameOr("SubFilter"), "adbe.pkcs7.detached");
    EXPECT_TRUE(signature.GetSignatureDictionary(false)->HasKey("Contents"));

    // A widget of no named field has nowhere to keep a value: it is refused and keeps the certificate it held.
    auto nameless =
        OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R]", "/AcroForm << /Fields [5 0 R] >>")
                         .Object(5, "<< /Type /Annot /Subtype /Widget /P 3 0 R /FT /Sig /Rect [10 10 100 30] >>"));
    // This field has no /T entry, unlike the one in SettersMakeTheValueWhenThereIsNone.
    CPDFSignature& unnamed = SignatureOf(*nameless);
    const Win::UniqueCertificate signer = certificates.ImportSigner();
    // The control takes over the handle it is given, so it gets a duplicate; signer still releases
    // its own at the end of the test.
    unnamed.SetCertificate(Win::DuplicateCertificate(signer.Get()));
    // The certificate passed here is good, so the refusal comes from the field alone.
    EXPECT_FALSE(unnamed.PrepareSignature(signer.Get(), SignatureKind::DigestMessage));
    EXPECT_NE(unnamed.GetCertificate(), nullptr);
}

TEST(SignatureField, StatusAndOverlayFollowTheFlagsInOrder) {
    ScratchFolder folder;
    const TestCertificates certificates(folder);
    auto document = OpenDocument(SignedField());
    CPDFSignature& signature = SignatureOf(*document);
    // The certificate status needs a certificate in the control, whatever the flags say; the last
    // check of this test removes it and gets None. One without a key is enough here.
    signature.SetCertificate(CertificateFromDer(certificates.SignerDer()));
    // One row sets the flags and names the results. For the status, the first match decides: not
    // signed, not valid, changed after signing, certified, and otherwise valid. Row five sets both
    // changed and docMdp and gives Changed. The overlay adds trust: Changed is 4 when trusted and
    // 7 when not, Certified is 5 or 6. A valid signature whose trust was not checked gets 2, the
    // same picture as an invalid one.
    struct Case {
        bool isSigned, valid, changed, docMdp, trustChecked, trusted;
        SignatureStatus status;
        CertificateStatus certificate;
        int overlay;
    };
    const Case cases[] = {
        {false, false, false, false, true, true, SignatureStatus::Unsigned, CertificateStatus::OwnTrusted, 1},
        {true, false, false, false, true, true, SignatureStatus::Invalid, CertificateStatus::OwnTrusted, 2},
        {true, true, false, false, false, false, SignatureStatus::Valid, CertificateStatus::NotChecked, 2},
        {true, true, false, false, true, true, SignatureStatus::Valid, CertificateStatus::OwnTrusted, 3},
        {true, true, true, true, true, true, SignatureStatus::Changed, CertificateStatus::OwnTrusted, 4},
        {true, true, false, true, true, true, SignatureStatus::Certified, CertificateStatus::OwnTrusted, 5},
        {true, true, false, true, true, false, SignatureStatus::Certified, CertificateStatus::NotTrusted, 6},
        {true, true, true, false, true, false, SignatureStatus::Changed, CertificateStatus::NotTrusted, 7},
    };
    for (const Case& c : cases) {
        // The state is changed in place. Each row writes all the flags, so nothing carries over
        // from the row before.
        SignatureState& state = signature.GetState();
        state.isSigned = c.isSigned;
        state.valid = c.valid;
        state.changedAfterSigning = c.changed;
        state.docMdp = c.docMdp;
        state.trustChecked = c.trustChecked;
        state.trusted = c.trusted;
        state.ownCertificate = true;
        EXPECT_EQ(signature.GetStatus(), c.status) << c.overlay;
        EXPECT_EQ(signature.GetCertificateStatus(), c.certificate) << c.overlay;
        EXPECT_EQ(signature.GetOverlayIndex(), c.overlay);
    }
    signature.SetCertificate({});
    EXPECT_EQ(signature.GetCertificateStatus(), CertificateStatus::None);
}

TEST(SignatureField, TheValueIsWrittenWithRoomForTheRangesAndTheCertification) {
    ScratchFolder folder;
    const TestCertificates certificates(folder);
    const Win::UniqueCertificate signer = certificates.ImportSigner();
    // Each pair holds the permission in the state and the text expected for /P. Null means no
    // certification, so no /Reference is written. The -1 that stands for an unknown permission is
    // written as 2.
    const std::pair<int32_t, const char*> permissions[] = {{0, nullptr}, {3, "3"}, {-1, "2"}};
    for (const auto& [permission, written] : permissions) {
        auto document = OpenDocument(SignedField());
        CPDFSignature& signature = SignatureOf(*document);
        ASSERT_TRUE(signature.PrepareSignature(signer.Get(), SignatureKind::Detached));
        signature.GetState().docMdp = written != nullptr;
        signature.GetState().docMdpPermission = permission;
        // Preparing must come first, for it turns the value into the kind of dictionary that this
        // cast expects.
        auto& value = *As<CPDFSignatureDictionary>(signature.GetSignatureDictionary(false));
        value.SetCertificate(signer.Get());
        // Numbers that are easy to find again: writing must put the placeholder in their place,
        // and the search for "[1 2 3 4]" below proves it.
        value.SetNumbers("ByteRange", {1, 2, 3, 4});
        DOM::Tools::CMemoryStream stream;
        {
            FileWriter output(stream);
            value.WriteUnsigned(output, 6, 0);
            // The writer has to hand over what it holds before the stream's bytes are read.
            output.Flush();
        }
        const std::string text(AsText(stream.GetBytes()));
        // The offset points at the opening bracket, right after the ten characters of
        // "/ByteRange". It can index the text directly because writing began at the start of an
        // empty stream.
        const auto at = static_cast<size_t>(value.GetByteRangeOffset());
        EXPECT_EQ(text.substr(at - 10, 10), "/ByteRange");
        // The array is 66 characters long: "[0 " is 3, three numbers of 20 digits are 60, two
        // spaces and the bracket are 3. Twenty digits hold the largest 64-bit number, so the real
        // ranges can later be filled in without moving a byte.
        EXPECT_EQ(text.substr(at, 66), "[0 00000000000000000000 00000000000000000000 00000000000000000000]");
        EXPECT_EQ(text.find("[1 2 3 4]"), std::string::npos);
        // Only the chosen arm of the conditional is evaluated, so a null text is never appended.
        const std::string reference = written ? std::string(
                                                    "/Reference[<</Type/SigRef/TransformMethod/DocMDP"
                                                    "/TransformParams<</P ") +
                                                    written + "/Type/TransformParams/V/1.2>>>>]"
                                              : "";
        if (written) {
            EXPECT_NE(text.find(reference), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("/Reference"), std::string::npos) << text;
        }
    }
}

// The bare marker holds no key, since nothing follows it; one more byte is enough. The third case
// is just as long but differs from the marker in three letters, so length alone does not decide.
TEST(SignatureField, OnlyAMarkedPropertyLongerThanItsMarkerHoldsAKey) {
    const std::string marker = "MvZtmyrwsSygLlx9NJD1Q92-490L-83Y6-KS3Q-44866J4385NF";
    const std::pair<std::string, bool> cases[] = {
        {marker, false},
        {marker + "k", true},
        {"MvZtpptqkCseBce0FMQ8L29-996X-49M5-PA3M-01537T6467MTe", false},
        {"", false},
    };
    for (const auto& [property, holds] : cases)
        EXPECT_EQ(IsStoredKeyMarker(AsBytes(property)), holds) << property;
}

// Widget 5 carries a whole value itself. Widget 8 has none of its own and counts through its
// parent, object 7. Widget 6 lacks /ByteRange, and 9 is a text field, whose signature-like value
// must not count. That makes two.
TEST(SignatureField, TheCounterCountsWidgetsWhoseValueIsAWholeSignature) {
    const std::string widget = "/Type /Annot /Subtype /Widget /P 3 0 R /Rect [10 10 100 30] ";
    auto document = OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R 8 0 R 9 0 R]",
                            "/AcroForm << /Fields [5 0 R 6 0 R 7 0 R 9 0 R] >>")
            .Object(5, "<< " + widget +
                           "/FT /Sig /T (whole) /V << /SubFilter /adbe.pkcs7.detached /Contents <00> "
                           "/ByteRange [0 1 2 3] >> >>")
            .Object(6,
                    "<< " + widget + "/FT /Sig /T (norange) /V << /SubFilter /adbe.pkcs7.detached /Contents <00> >> >>")
            .Object(7,
                    "<< /FT /Sig /T (parent) /V << /SubFilter /adbe.pkcs7.sha1 /Contents <00> /ByteRange [0 1 2 3] >> "
                    "/Kids [8 0 R] >>")
            .Object(8, "<< " + widget + "/Parent 7 0 R >>")
            .Object(9, "<< " + widget + "/FT /Tx /T (text) /V << /SubFilter /x /Contents <00> /ByteRange [] >> >>"));
    CFormSignatureCounter counter;
    // The counter is a visitor: it gathers its count while the fields are walked and is read
    // afterwards.
    EnumFormFields(*document, nullptr, counter);
    EXPECT_EQ(counter.GetCount(), 2u);
}

}  // namespace
}  // namespace Testing
