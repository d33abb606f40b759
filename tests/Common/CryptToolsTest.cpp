/*
 * Checks the blob, hashing, attribute and message helpers of mv_crypt against fixed values and
 * against messages that the openssl command line signs. Results come back as owning blob pointers,
 * and failure shows as an empty pointer, so the tests assert a pointer before looking into it.
 * Tests that need certificates or input on disk build them in a scratch folder of their own and
 * share no state with one another.
 */
#include <gtest/gtest.h>

#include "Common/Crypt/CryptTools.h"
#include "support/Certificates.h"

namespace mv_crypt {
namespace {

using PDF::AsBytes;
using PDF::Bytes;

// Writes the high half of a byte first, so 0xA9 gives "a9". The blob must not be null.
std::string Hex(const Blob* blob) {
    std::string text;
    for (uint8_t byte : blob->bytes) {
        static constexpr char kDigits[] = "0123456789abcdef";
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

TEST(CryptTools, HashesWithTheNamedAlgorithm) {
    const BlobPtr data = MakeBlob(AsBytes("abc"));
    const BlobPtr sha1 = HashData(data.get(), CALG_SHA1);
    ASSERT_TRUE(sha1);
    // These are the published digests of "abc".
    EXPECT_EQ(Hex(sha1.get()), "a9993e364706816aba3e25717850c26c9cd0d89d");
    const BlobPtr sha256 = HashData(data.get(), CALG_SHA_256);
    ASSERT_TRUE(sha256);
    EXPECT_EQ(Hex(sha256.get()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    const BlobPtr empty = MakeBlob({});
    // An empty blob is refused like a null one, although SHA-1 does define a digest for empty
    // input.
    EXPECT_FALSE(HashData(empty.get(), CALG_SHA1));
    EXPECT_FALSE(HashData(nullptr, CALG_SHA1));
}

TEST(CryptTools, BlobsAreEqualOnlyWithTheSameBytes) {
    const BlobPtr one = MakeBlob(AsBytes("one")), same = MakeBlob(AsBytes("one")), other = MakeBlob(AsBytes("two"));
    const BlobPtr longer = MakeBlob(AsBytes("one!")), empty = MakeBlob({}), alsoEmpty = MakeBlob({});
    EXPECT_TRUE(BlobsEqual(one.get(), same.get()));
    EXPECT_FALSE(BlobsEqual(one.get(), other.get()));
    EXPECT_FALSE(BlobsEqual(one.get(), longer.get()));
    // Two empty blobs do not count as equal, so a comparison of two absent values cannot pass for
    // a match.
    EXPECT_FALSE(BlobsEqual(empty.get(), alsoEmpty.get()));
    EXPECT_FALSE(BlobsEqual(one.get(), nullptr));

    BlobPtr freed = MakeBlob(AsBytes("x"));
    // FreeBlob takes the pointer by reference and leaves it empty.
    FreeBlob(freed);
    EXPECT_FALSE(freed);
}

TEST(CryptTools, AttributeMapsSerialiseInKeyOrderAndStopAtATruncation) {
    AttrMap map;
    map["zz"] = MakeBlob(AsBytes("last"));
    map["a"] = MakeBlob(AsBytes("first"));
    const BlobPtr serialised = GetAttrMapBuf(map);
    ASSERT_TRUE(serialised);
    // Each entry is the key's length in four little-endian bytes, the key, the value's length and
    // the value. "a" comes before "zz" although it was added later. The size of 28 is passed
    // because the text contains zero bytes, at which a plain literal would end.
    const std::string expected = std::string("\1\0\0\0a\5\0\0\0first\2\0\0\0zz\4\0\0\0last", 16 + 1 + 5 + 2 + 4);
    EXPECT_EQ(PDF::AsText(serialised->Span()), expected);

    AttrMap read;
    ParseAttrMap(serialised.get(), read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(PDF::AsText(read["a"]->Span()), "first");
    EXPECT_EQ(PDF::AsText(read["zz"]->Span()), "last");

    // The second value claims more bytes than are left; a key without a value is not taken either.
    for (const size_t cut : {serialised->bytes.size() - 1, size_t{10 + 4 + 2}}) {
        const BlobPtr truncated = MakeBlob(serialised->Span().first(cut));
        // The map still holds entries from before, and a size of 1 afterwards shows that parsing
        // drops them and keeps just what it read whole.
        read["stale"] = MakeBlob(AsBytes("x"));
        ParseAttrMap(truncated.get(), read);
        ASSERT_EQ(read.size(), 1u) << cut;
        EXPECT_EQ(PDF::AsText(read["a"]->Span()), "first");
    }
}

TEST(CryptTools, ReadsWholeFilesAndFailsOnEmptyOrMissingOnes) {
    Testing::ScratchFolder folder;
    BlobPtr contents;
    EXPECT_EQ(ReadFileBytes(folder.Write("data", "some bytes").c_str(), contents), S_OK);
    ASSERT_TRUE(contents);
    EXPECT_EQ(PDF::AsText(contents->Span()), "some bytes");

    // contents still holds the first result here, so the check after each failure proves that it
    // is reset.
    EXPECT_TRUE(FAILED(ReadFileBytes(folder.Write("empty", "").c_str(), contents)));
    EXPECT_FALSE(contents);
    EXPECT_EQ(ReadFileBytes(folder.Path("missing").c_str(), contents), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(contents);
}

TEST(CryptTools, FindsTheFirstValueOfAnAttributeAnywhereInTheList) {
    // BIT STRING, no unused bits, two bytes; and an OCTET STRING.
    BYTE bits[] = {0x03, 0x03, 0x00, 0xA5, 0x5A};
    BYTE octets[] = {0x04, 0x01, 0x07};
    // The attributes only point at these arrays, which have to live as long as the list is used.
    CRYPT_ATTR_BLOB first{sizeof octets, octets}, second{sizeof bits, bits};
    CRYPT_ATTRIBUTE list[] = {{const_cast<char*>("1.2.3"), 1, &first}, {const_cast<char*>("1.2.4"), 1, &second}};
    const CRYPT_ATTRIBUTES attributes{2, list};

    // With true the value is unwrapped as a BIT STRING: tag, length and the count of unused bits
    // go, and A5 5A stays. With false the encoded bytes come back whole, tag and length included.
    const BlobPtr decoded = FindAttribute(attributes, "1.2.4", true);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bytes, (Bytes{0xA5, 0x5A}));
    const BlobPtr raw = FindAttribute(attributes, "1.2.3", false);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->bytes, Bytes(octets, octets + sizeof octets));
    EXPECT_FALSE(FindAttribute(attributes, "1.2.5", false));
    // The OCTET STRING is found, but it cannot be decoded as a BIT STRING, so the result is empty.
    EXPECT_FALSE(FindAttribute(attributes, "1.2.3", true));

    const BlobPtr encoded = EncodeAttribute(list[1]);
    ASSERT_TRUE(encoded);
    // 0x30 is the tag of a SEQUENCE, the outer shape of an encoded attribute.
    EXPECT_EQ(encoded->bytes.front(), 0x30);
}

TEST(CryptTools, ReadsTheSignerOfAMessageThatOpensslSigned) {
    Testing::ScratchFolder folder;
    const Testing::TestCertificates certificates(folder);
    folder.Write("content", "signed text");
    // -nodetach puts the content inside the message; without it CMSG_CONTENT_PARAM below would
    // have no text to return.
    ASSERT_EQ(folder
                  .Run("openssl cms -sign -binary -in content -signer signer.pem -inkey signer.key -outform DER "
                       "-out message.p7s -nodetach")
                  .exitCode,
              0);
    BlobPtr encoded;
    ASSERT_EQ(ReadFileBytes(folder.Path("message.p7s").c_str(), encoded), S_OK);

    const Win::UniqueCryptMessage message = DecodeMessage(encoded.get());
    ASSERT_TRUE(message);
    const BlobPtr content = CryptMsgGetParam(CMSG_CONTENT_PARAM, message.Get());
    ASSERT_TRUE(content);
    EXPECT_EQ(PDF::AsText(content->Span()), "signed text");
    const BlobPtr signer = GetSignerInfo(message.Get());
    ASSERT_TRUE(signer);
    // The structure's pointers lead into the blob's own bytes, so signer has to outlive info.
    const auto* info = reinterpret_cast<const CMSG_SIGNER_INFO*>(signer->bytes.data());
    EXPECT_STREQ(info->HashAlgorithm.pszObjId, szOID_NIST_sha256);
    EXPECT_FALSE(GetUnsignedAttribute(message.Get(), szOID_RSA_counterSign, false));

    const Win::UniqueCertificate certificate = Testing::CertificateFromDer(certificates.SignerDer());
    ASSERT_TRUE(certificate);
    const BlobPtr issuer = MakeBlob({info->Issuer.pbData, info->Issuer.cbData});
    const BlobPtr expectedIssuer =
        MakeBlob({certificate.Get()->pCertInfo->Issuer.pbData, certificate.Get()->pCertInfo->Issuer.cbData});
    // A signer is named by issuer and serial number, so the encoded issuer must equal the
    // certificate's byte for byte.
    EXPECT_TRUE(BlobsEqual(issuer.get(), expectedIssuer.get()));

    const BlobPtr garbage = MakeBlob(AsBytes("not a message"));
    EXPECT_FALSE(DecodeMessage(garbage.get()));
    EXPECT_FALSE(DecodeMessage(nullptr));
    EXPECT_FALSE(CryptMsgGetParam(CMSG_CONTENT_PARAM, nullptr));
}

TEST(CryptTools, ImportedSignersHaveAKeyToSignWith) {
    Testing::ScratchFolder folder;
    const Testing::TestCertificates certificates(folder);
    const Win::UniqueCertificate signer = certificates.ImportSigner();
    HCRYPTPROV_OR_NCRYPT_KEY_HANDLE key = 0;
    DWORD keySpec = 0;
    BOOL mustFree = FALSE;
    // Without a flag that allows CNG keys the handle is a CryptoAPI provider, which is why
    // CryptReleaseContext is the matching release.
    ASSERT_TRUE(CryptAcquireCertificatePrivateKey(signer.Get(), 0, nullptr, &key, &keySpec, &mustFree));
    if (mustFree) CryptReleaseContext(key, 0);
}

TEST(CryptTools, DecodesDataPackStreamsWhenThereIsRoom) {
    // RC4 with the key "Key" (a published test vector).
    const uint8_t key[] = {'K', 'e', 'y'};
    const std::string_view plain = "Plaintext";
    const Bytes cipher{0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3};
    Bytes output(plain.size());
    // RC4 keeps the length, so nine bytes go in and nine come out. The callback returns that size
    // in the two cases below as well, so the return value alone does not tell whether anything was
    // decoded.
    EXPECT_EQ(DataPackDecodeCallback(key, sizeof key, cipher.data(), cipher.size(), output.data(), output.size()),
              cipher.size());
    EXPECT_EQ(PDF::AsText(output), plain);

    Bytes small(4, 0xEE);
    EXPECT_EQ(DataPackDecodeCallback(key, sizeof key, cipher.data(), cipher.size(), small.data(), small.size()),
              cipher.size());
    // Four bytes are too few for nine, and the buffer must stay as it was filled, with no partial
    // output.
    EXPECT_EQ(small, Bytes(4, 0xEE));
    EXPECT_EQ(DataPackDecodeCallback(nullptr, 0, cipher.data(), cipher.size(), output.data(), output.size()),
              cipher.size());
}

TEST(CryptTools, ConvertsWideTextIntoTheCallersBuffer) {
    char buffer[8] = "stale";
    // The accented letter takes two bytes in UTF-8, so the text needs 5 bytes and a terminator,
    // which fit into 8. The twelve letters of the next call do not fit and give null instead of a
    // shortened text.
    EXPECT_EQ(WideToMultiByte(L"caf\u00e9", sizeof buffer, CP_UTF8, buffer), buffer);
    EXPECT_STREQ(buffer, "caf\xc3\xa9");
    EXPECT_EQ(WideToMultiByte(L"far too long", sizeof buffer, CP_UTF8, buffer), nullptr);
    EXPECT_EQ(WideToMultiByte(nullptr, sizeof buffer, CP_UTF8, buffer), nullptr);
}

}  // namespace
}  // namespace mv_crypt
