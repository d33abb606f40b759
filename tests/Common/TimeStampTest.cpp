/*
 * Runs time stamping end to end: a message signed by openssl gets a token from an authority on the
 * loopback address, and the result is decoded and verified. The fixture prepares keys,
 * certificates, the signed message and the server in a scratch folder before each test and tells
 * the server to quit afterwards. Tests take a copy of signedData, stamp or alter it and look at
 * the status that VerifyTimeStamp reports. Some go around the server and let openssl make tokens
 * or counter-signatures, to get input that the server would not give.
 */
#include <gtest/gtest.h>

#include "Common/Crypt/CmsFallback.h"
#include "Common/Crypt/CryptTools.h"
#include "Common/Crypt/Der.h"
#include "Common/Crypt/TimeStamp.h"
#include "Common/Crypt/TrustStore.h"
#include "support/Certificates.h"
#include "support/ChildProcess.h"

namespace PDF {
namespace {

using Testing::ScratchFolder;

// The unsigned attribute of a signer that holds its time-stamp token.
constexpr const char* kTimeStampToken = "1.2.840.113549.1.9.16.2.14";

// The paths are relative, so openssl has to run inside the scratch folder. sha256 must stay in the
// list of digests, because one test asks for a token over a SHA-256 imprint.
constexpr const char* kAuthorityConfig =
    "[tsa]\n"
    "default_tsa = loopback\n"
    "[loopback]\n"
    "serial = ./serial\n"
    "signer_cert = ./tsa.pem\n"
    "certs = ./tsa.pem\n"
    "signer_key = ./tsa.key\n"
    "signer_digest = sha256\n"
    "default_policy = 1.2.3.4.1\n"
    "digests = sha1, sha256\n"
    "accuracy = secs:1\n"
    "ess_cert_id_alg = sha1\n";

/// A signed message, and a time-stamp authority on the loopback address whose certificate the test root issued.
class TimeStampTest : public testing::Test {
protected:
    // root.pem, signer.pem and their keys exist by now, since the certificates member is
    // constructed before SetUp runs.
    void SetUp() override {
        folder.Write("tsa.cnf", kAuthorityConfig);
        folder.Write("serial", "01\n");
        folder.Write("data.txt", "what was signed");
        // set -e ends the script at the first command that fails. The extension gives the
        // authority the time-stamping usage, without which its tokens would not be accepted.
        folder.Output(
            "set -e\n"
            "openssl req -newkey rsa:2048 -nodes -keyout tsa.key -out tsa.csr -subj /CN=Loopback-TSA 2>/dev/null\n"
            "printf 'extendedKeyUsage=critical,timeStamping\\n' >tsa.ext\n"
            "openssl x509 -req -in tsa.csr -CA root.pem -CAkey root.key -set_serial 9 -days 30 -extfile tsa.ext "
            "-out tsa.pem 2>/dev/null\n"
            "openssl cms -sign -binary -nodetach -in data.txt -signer signer.pem -inkey signer.key -outform DER "
            "-out signed.p7\n");
        // The server runs in the background with its output redirected, so Run can return while it
        // keeps serving.
        folder.Run("(python3 '" + Testing::UnixPath(Testing::BesideThisProgram(L"time-stamp-server.py")) +
                   "' . >server.log 2>&1 &)");
        // Waits for the file that tells the port, at most 200 times 50 ms, which is 10 seconds.
        for (int attempt = 0; attempt < 200 && !folder.Exists("port"); ++attempt)
            Sleep(50);
        ASSERT_TRUE(folder.Exists("port")) << "the time-stamp server did not start";
        port = folder.Read("port");
        signedData = ToBytes(folder.Read("signed.p7"));
    }

    void TearDown() override {
        // TearDown runs even when SetUp failed; the port is empty then and there is no server to
        // stop.
        if (!port.empty())
            folder.Run(
                "python3 -c \"import urllib.request; urllib.request.urlopen("
                "'http://127.0.0.1:" +
                port + "/quit')\"");
    }

    // Widens byte by byte, which is enough for ASCII addresses. The scheme may be empty or carry a
    // login in front of the host.
    std::wstring Address(std::string_view path, std::string_view scheme = "http://") const {
        const std::string address = std::string(scheme) + "127.0.0.1:" + port + std::string(path);
        return std::wstring(address.begin(), address.end());
    }

    static Win::UniqueCryptMessage Decode(const Bytes& encoded) {
        const mv_crypt::BlobPtr blob = mv_crypt::MakeBlob(encoded);
        return mv_crypt::DecodeMessage(blob.get());
    }

    // The memory store and the certificate are released on return, so the result has to hold on to
    // what it needs by itself.
    CTrustStore TrustingTheRoot() const {
        CTrustStore trust;
        const Win::UniqueCertificate root = Testing::CertificateFromDer(certificates.RootDer());
        Win::UniqueCertificateStore store(
            CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr));
        CertAddCertificateContextToStore(store.Get(), root.Get(), CERT_STORE_ADD_ALWAYS, nullptr);
        trust.AddStore(store.Get(), true);
        return trust;
    }

    // The folder has to be declared before the certificates, which are written into it on
    // construction.
    ScratchFolder folder;
    Testing::TestCertificates certificates{folder};
    std::string port;
    Bytes signedData;
};

TEST_F(TimeStampTest, AttachesATokenThatOpensslAccepts) {
    Bytes stamped = signedData;
    // The message is stamped in place, which is why each test works on a copy.
    ASSERT_TRUE(AddTimeStamp(stamped, Address("/ok").c_str(), nullptr, nullptr));
    const Win::UniqueCryptMessage message = Decode(stamped);
    ASSERT_TRUE(message);

    const mv_crypt::BlobPtr token = mv_crypt::GetUnsignedAttribute(message.Get(), kTimeStampToken, false);
    const mv_crypt::BlobPtr info = mv_crypt::GetSignerInfo(message.Get());
    ASSERT_TRUE(token && info);
    const auto& signer = *reinterpret_cast<const CMSG_SIGNER_INFO*>(info->bytes.data());
    folder.Write("token.der", AsText(token->Span()));
    // The token covers the signature value, not the signed data, so that value is what openssl has
    // to check it against.
    folder.Write("value.bin", AsText(ByteSpan(signer.EncryptedHash.pbData, signer.EncryptedHash.cbData)));
    EXPECT_NE(folder
                  .Output("openssl ts -verify -token_in -in token.der -data value.bin -CAfile root.pem "
                          "-untrusted tsa.pem 2>&1")
                  .find("Verification: OK"),
              std::string::npos);

    const CTrustStore trust = TrustingTheRoot();
    EXPECT_EQ(VerifyTimeStamp(message.Get(), &trust), TimeStampStatus::Trusted);
    // Without a trust store the token can at best be Valid; Trusted needs a chain to a root in the
    // store that is passed.
    EXPECT_EQ(VerifyTimeStamp(message.Get(), nullptr), TimeStampStatus::Valid);
    const FILETIME time = GetTimeStampTime(message.Get());
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // A FILETIME counts steps of 100 ns in two halves of 32 bits, so a minute is 60 times
    // 10,000,000 ticks. The subtraction is unsigned: a token time later than now would wrap to a
    // huge number and fail the test too.
    const auto ticks = [](FILETIME value) { return uint64_t{value.dwHighDateTime} << 32 | value.dwLowDateTime; };
    constexpr uint64_t kTicksPerMinute = 600'000'000;
    EXPECT_LT(ticks(now) - ticks(time), kTicksPerMinute);

    const Win::UniqueCryptMessage unstamped = Decode(signedData);
    EXPECT_EQ(VerifyTimeStamp(unstamped.Get(), &trust), TimeStampStatus::None);
}

TEST_F(TimeStampTest, ReadsABodyWithoutLength) {
    Bytes stamped = signedData;
    EXPECT_TRUE(AddTimeStamp(stamped, Address("/no-length").c_str(), nullptr, nullptr));
    EXPECT_NE(stamped, signedData);
}

TEST_F(TimeStampTest, AnAddressWithoutSchemeIsHttp) {
    Bytes stamped = signedData;
    EXPECT_TRUE(AddTimeStamp(stamped, Address("/ok", "").c_str(), nullptr, nullptr));
}

TEST_F(TimeStampTest, RefusedOrForeignTokensAreNotAttached) {
    const struct {
        const char* what;
        std::wstring address;
    } kFailures[] = {
        {"HTTP status 500", Address("/http-error")},
        {"status rejection", Address("/rejected")},
        {"token over another digest", Address("/other-imprint")},
        {"reply past the limit", Address("/huge")},
        {"token whose signature does not check", Address("/bad-signature")},
        {"token for another request", Address("/other-nonce")},
        {"HTTPS to a server that speaks HTTP", Address("/ok", "https://")},
        {"nobody listening", L"http://127.0.0.1:9/ok"},
    };
    for (const auto& failure : kFailures) {
        // A fresh copy for each case, which must come out byte for byte the same: a failure may
        // not leave a half-stamped message.
        Bytes stamped = signedData;
        EXPECT_FALSE(AddTimeStamp(stamped, failure.address.c_str(), nullptr, nullptr)) << failure.what;
        EXPECT_EQ(stamped, signedData) << failure.what;
    }
}

TEST_F(TimeStampTest, ALoginIsNeverSentOverHttp) {
    Bytes stamped = signedData;
    EXPECT_FALSE(AddTimeStamp(stamped, Address("/ok").c_str(), L"user", L"secret"));
    EXPECT_FALSE(AddTimeStamp(stamped, Address("/ok", "http://user:secret@").c_str(), nullptr, nullptr));
    // Refusing is not enough, the request must not go out at all. The file is read for the message
    // only when the check fails.
    EXPECT_FALSE(folder.Exists("requests")) << folder.Read("requests");
    EXPECT_EQ(stamped, signedData);
}

TEST_F(TimeStampTest, ATokenTellsItsOwnTimeAndCountsOnlyFromAnAuthority) {
    // A token of the authority, and the same TSTInfo with another genTime, signed again without signed attributes
    // (so without a signing time) by the authority and by a signer without the time-stamping usage.
    Bytes stamped = signedData;
    ASSERT_TRUE(AddTimeStamp(stamped, Address("/ok").c_str(), nullptr, nullptr));
    const mv_crypt::BlobPtr token = mv_crypt::GetUnsignedAttribute(Decode(stamped).Get(), kTimeStampToken, false);
    ASSERT_TRUE(token);
    folder.Write("token.der", AsText(token->Span()));
    folder.Output("openssl cms -verify -noverify -binary -inform DER -in token.der -out tst.der 2>/dev/null");
    std::string tstInfo = folder.Read("tst.der");
    // 0x18 is the tag of a GeneralizedTime and 0x0f its length of 15. The new time has 15
    // characters too, so the lengths around it stay right.
    const size_t genTime = tstInfo.find("\x18\x0f");
    ASSERT_NE(genTime, std::string::npos);
    tstInfo.replace(genTime + 2, 15, "20110117225318Z");
    folder.Write("tst.der", tstInfo);
    const auto resigned = [&](const std::string& who) {
        folder.Output(
            "openssl cms -sign -binary -nodetach -noattr -econtent_type 1.2.840.113549.1.9.16.1.4 -in tst.der "
            "-signer " +
            who + ".pem -inkey " + who + ".key -outform DER -out resigned.der");
        const std::optional<Bytes> attached = TimeStamps::AttachToken(signedData, AsBytes(folder.Read("resigned.der")));
        return attached ? Decode(*attached) : Win::UniqueCryptMessage();
    };

    const Win::UniqueCryptMessage byAuthority = resigned("tsa");
    ASSERT_TRUE(byAuthority);
    // The certificate was issued in SetUp, long after the stated time of 2011, and the token still
    // counts as Valid.
    EXPECT_EQ(VerifyTimeStamp(byAuthority.Get(), nullptr), TimeStampStatus::Valid);
    SYSTEMTIME time{};
    const FILETIME stated = GetTimeStampTime(byAuthority.Get());
    ASSERT_TRUE(FileTimeToSystemTime(&stated, &time));
    EXPECT_EQ(std::vector<WORD>({time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond}),
              std::vector<WORD>({2011, 1, 17, 22, 53, 18}));

    const Win::UniqueCryptMessage bySigner = resigned("signer");
    ASSERT_TRUE(bySigner);
    const CTrustStore trust = TrustingTheRoot();
    // The root is in the store here, so it is the signer's lack of the time-stamping usage that
    // makes the token Invalid.
    EXPECT_EQ(VerifyTimeStamp(bySigner.Get(), &trust), TimeStampStatus::Invalid);
}

TEST_F(TimeStampTest, AnImprintOfAnotherDigestChecksAgainstThatDigest) {
    const Win::UniqueCryptMessage message = Decode(signedData);
    const mv_crypt::BlobPtr info = mv_crypt::GetSignerInfo(message.Get());
    ASSERT_TRUE(info);
    const auto& signer = *reinterpret_cast<const CMSG_SIGNER_INFO*>(info->bytes.data());
    folder.Write("value.bin", AsText(ByteSpan(signer.EncryptedHash.pbData, signer.EncryptedHash.cbData)));
    folder.Write("other.bin", "another signature value");
    // -token_out writes the bare token without the reply around it. Both tokens are properly
    // signed and differ in what they cover, so IsTokenFor has to hash the signature value with the
    // digest that the token names.
    folder.Output(
        "for value in value other; do openssl ts -query -data $value.bin -sha256 -cert -out $value.tsq; "
        "openssl ts -reply -config tsa.cnf -queryfile $value.tsq -token_out -out $value.tsr 2>/dev/null; "
        "done");
    EXPECT_TRUE(TimeStamps::IsTokenFor(AsBytes(folder.Read("value.tsr")), message.Get()));
    EXPECT_FALSE(TimeStamps::IsTokenFor(AsBytes(folder.Read("other.tsr")), message.Get()));
}

TEST_F(TimeStampTest, AChangedTokenDoesNotCheck) {
    Bytes stamped = signedData;
    ASSERT_TRUE(AddTimeStamp(stamped, Address("/ok").c_str(), nullptr, nullptr));
    // The token's genTime, a GeneralizedTime of 15 characters: its last digit of the seconds.
    const std::string text(stamped.begin(), stamped.end());
    // Including the century makes a chance match unlikely. The literal is split because a hex
    // escape takes in all hex digits after it and would swallow the 20.
    const size_t genTime = text.find(
        "\x18\x0f"
        "20");
    ASSERT_NE(genTime, std::string::npos);
    Bytes changed = stamped;
    // Two bytes of tag and length, then index 13 of YYYYMMDDHHMMSSZ. Flipping the lowest bit keeps
    // a digit a digit, '0' to '1' or '9' to '8', so the message still decodes and only the check
    // of the token fails.
    changed[genTime + 2 + 13] ^= 0x01;
    const Win::UniqueCryptMessage message = Decode(changed);
    ASSERT_TRUE(message);
    const CTrustStore trust = TrustingTheRoot();
    EXPECT_EQ(VerifyTimeStamp(message.Get(), &trust), TimeStampStatus::Invalid);
}

/// The first SignerInfo of a DER signed-data message.
Bytes FirstSignerInfo(ByteSpan message) {
    ByteSpan rest = message;
    const auto contentInfo = Der::Read(rest);
    const auto outer = contentInfo ? Der::Children(*contentInfo) : std::nullopt;
    if (!outer || outer->size() != 2) return {};
    const auto explicitContent = Der::Children((*outer)[1]);
    const auto signedData = explicitContent ? Der::Children(explicitContent->front()) : std::nullopt;
    const auto signerInfos = signedData ? Der::Children(signedData->back()) : std::nullopt;
    return signerInfos && !signerInfos->empty() ? ToBytes(signerInfos->front().whole) : Bytes{};
}

TEST_F(TimeStampTest, ChecksAnOlderCounterSignature) {
    // The message carries the authority's certificate; the counter-signer signs signer 0's signature value.
    folder.Output(
        "openssl cms -sign -binary -nodetach -in data.txt -signer signer.pem -inkey signer.key "
        "-certfile tsa.pem -outform DER -out carrying.p7");
    const Bytes carrying = ToBytes(folder.Read("carrying.p7"));
    const Win::UniqueCryptMessage message = Decode(carrying);
    const mv_crypt::BlobPtr info = mv_crypt::GetSignerInfo(message.Get());
    ASSERT_TRUE(info);
    const auto& signer = *reinterpret_cast<const CMSG_SIGNER_INFO*>(info->bytes.data());
    // This span points into info, which therefore has to live until the last counter-signature is
    // made.
    const ByteSpan value(signer.EncryptedHash.pbData, signer.EncryptedHash.cbData);

    // Only the SignerInfo of the new message is attached, without its certificates, so the
    // verifier has to find the counter-signer's certificate in the carrying message.
    const auto counterSigned = [&](ByteSpan signedValue, const std::string& who) {
        folder.Write("value.bin", AsText(signedValue));
        folder.Output("openssl cms -sign -binary -in value.bin -signer " + who + ".pem -inkey " + who +
                      ".key -outform DER -out counter.p7");
        const Bytes counter = FirstSignerInfo(ToBytes(folder.Read("counter.p7")));
        const std::optional<Bytes> result = CmsFallback::AddUnsignedAttribute(carrying, szOID_RSA_counterSign, counter);
        return result ? *result : Bytes{};
    };
    const Bytes good = counterSigned(value, "tsa");
    ASSERT_FALSE(good.empty());
    EXPECT_EQ(VerifyTimeStamp(Decode(good).Get(), nullptr), TimeStampStatus::Valid);

    Bytes otherValue = ToBytes(value);
    otherValue[0] ^= 0x01;
    // This counter-signature is correct in itself, but it covers a value that differs by one bit
    // from the signer's.
    EXPECT_EQ(VerifyTimeStamp(Decode(counterSigned(otherValue, "tsa")).Get(), nullptr), TimeStampStatus::Invalid);
    // The signer's own certificate has no time-stamping usage, so it cannot counter-sign.
    EXPECT_EQ(VerifyTimeStamp(Decode(counterSigned(value, "signer")).Get(), nullptr), TimeStampStatus::None);
}

}  // namespace
}  // namespace PDF
