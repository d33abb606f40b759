/*
 * Checks how CTrustStore links certificates to a root, applies issuer rights and validity times,
 * and loads signed bundles. The fixture makes a scratch folder and has openssl fill it with new
 * certificates before a test body runs. Most tests load these as DER, gather them in memory stores
 * and add the stores with a flag that tells roots from intermediates, then ask about a single
 * certificate. The bundle tests instead run make-trust-store.exe on the PEM files, and the key it
 * prints has to be given again when the bundle is loaded.
 */
#include <gtest/gtest.h>

#include "Common/Crypt/TrustStore.h"
#include "support/Certificates.h"
#include "support/ChildProcess.h"

namespace PDF {
namespace {

using Testing::CertificateFromDer;
using Testing::ScratchFolder;

/// A chain of certificates that openssl makes: a root, an intermediate that it issued, an end certificate that
/// the intermediate issued, one the root issued directly, an expired one, and a bundle signer of its own.
class CertificateChain {
public:
    // Keeps a reference to the folder, which therefore has to outlive this object, and throws if
    // the script fails, so that no test runs on half a set of files.
    explicit CertificateChain(const ScratchFolder& folder) : m_folder(folder) {
        // The shell function issue takes the new name, the issuer's file name, the days of
        // validity and, optionally, an extension file option. $4 stands unquoted so that '-extfile
        // ca.ext' splits into two arguments. The serial is raised before use: Chain-Intermediate
        // gets 11, Chain-End 12, Chain-Direct 13. An issuer's files must exist before it issues,
        // which fixes the order of the calls, and set -e stops the script at the first command
        // that fails.
        const Testing::CommandResult made = folder.Run(
            "set -e\n"
            "printf 'basicConstraints=critical,CA:TRUE\\nkeyUsage=critical,keyCertSign\\n' >ca.ext\n"
            "openssl req -x509 -newkey rsa:2048 -nodes -keyout root.key -out root.pem -days 30 -subj /CN=Chain-Root "
            "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign 2>/dev/null\n"
            "openssl x509 -in root.pem -outform DER -out root.cer\n"
            "serial=10\n"
            "issue() {\n"
            "  serial=$((serial + 1))\n"
            "  openssl req -newkey rsa:2048 -nodes -keyout $1.key -out $1.csr -subj /CN=$1 2>/dev/null\n"
            "  openssl x509 -req -in $1.csr -CA $2.pem -CAkey $2.key -set_serial $serial -days $3 $4 -out $1.pem "
            "2>/dev/null\n"
            "  openssl x509 -in $1.pem -outform DER -out $1.cer\n"
            "}\n"
            "issue Chain-Intermediate root 30 '-extfile ca.ext'\n"
            "issue Chain-End Chain-Intermediate 30\n"
            "issue Chain-Direct root 30\n"
            // Its time ran out a day before it was made.
            "issue Chain-Expired root -1\n"
            // Issuers that may not issue: an end certificate, an authority whose path length allows no other
            // below it, one whose key may not sign certificates; and an end certificate that may not sign.
            "issue Chain-Under-End Chain-End 30\n"
            "printf 'basicConstraints=critical,CA:TRUE,pathlen:0\\nkeyUsage=critical,keyCertSign\\n' >limited.ext\n"
            "issue Chain-Limited root 30 '-extfile limited.ext'\n"
            "issue Chain-Under-Limited Chain-Limited 30 '-extfile ca.ext'\n"
            "issue Chain-Too-Deep Chain-Under-Limited 30\n"
            "issue Chain-Deep-Enough Chain-Limited 30\n"
            "printf 'basicConstraints=critical,CA:TRUE\\nkeyUsage=critical,digitalSignature\\n' >nosign.ext\n"
            "issue Chain-No-Cert-Sign root 30 '-extfile nosign.ext'\n"
            "issue Chain-Under-No-Cert-Sign Chain-No-Cert-Sign 30\n"
            "printf 'keyUsage=critical,keyEncipherment\\n' >encipher.ext\n"
            "issue Chain-Enciphers root 30 '-extfile encipher.ext'\n"
            "for signer in Bundle-Signer Other-Signer; do\n"
            "  openssl req -x509 -newkey rsa:1024 -nodes -keyout $signer.key -out $signer.pem -days 30 "
            "-subj /CN=$signer 2>/dev/null\n"
            "done\n");
        if (made.exitCode != 0) throw std::runtime_error(made.err);
    }

    // Takes the name without its ending and reads the DER copy. The bundle signers have no such
    // copy, so Load works for the root and the certificates made by issue, not for them.
    Win::UniqueCertificate Load(std::string_view name) const {
        return CertificateFromDer(AsBytes(m_folder.Read(std::string(name) + ".cer")));
    }

    /// Runs the bundle tool; the key that it prints, or the empty text when it fails.
    std::string MakeBundle(std::string_view out, const std::vector<std::wstring>& certificates,
                           std::string_view signer = "Bundle-Signer") const {
        // The tool takes its output path first, then the signer's certificate and key, then the
        // options with their certificates.
        std::vector<std::wstring> arguments{m_folder.Path(out), m_folder.Path(std::string(signer) + ".pem"),
                                            m_folder.Path(std::string(signer) + ".key")};
        // Texts that start with -- are options and pass unchanged; the others are file names and
        // become full paths in the scratch folder. So L"--root" stays as it is, while L"root.pem"
        // gets the folder in front.
        for (const std::wstring& argument : certificates) {
            arguments.push_back(argument.starts_with(L"--") ? argument : m_folder.Path(Narrow(argument)));
        }
        const Testing::CommandResult result =
            Testing::RunProgram(Testing::BesideThisProgram(L"make-trust-store.exe"), arguments);
        if (result.exitCode != 0) return {};
        std::string key = result.out;
        // The tool ends its output with a line break, which is not part of the key. Both
        // characters are stripped, since a Windows program may write \r\n.
        while (!key.empty() && (key.back() == '\n' || key.back() == '\r'))
            key.pop_back();
        return key;
    }

private:
    // Cuts each wide character down to one char, which keeps the text intact for the plain ASCII
    // file names used here.
    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    const ScratchFolder& m_folder;
};

// The store holds its own copies, so the certificates passed in may be temporaries that are
// released once the call is over.
Win::UniqueCertificateStore StoreWith(std::initializer_list<PCCERT_CONTEXT> certificates) {
    Win::UniqueCertificateStore store(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr));
    for (PCCERT_CONTEXT certificate : certificates) {
        CertAddCertificateContextToStore(store.Get(), certificate, CERT_STORE_ADD_ALWAYS, nullptr);
    }
    return store;
}

class TrustStoreTest : public testing::Test {
protected:
    // Members are built in the order of their declaration. The folder must come first, because the
    // constructor of chain already runs its script there.
    ScratchFolder folder;
    CertificateChain chain{folder};
};

TEST_F(TrustStoreTest, ChainsThroughIntermediatesToARoot) {
    const auto root = chain.Load("root"), intermediate = chain.Load("Chain-Intermediate");
    const auto end = chain.Load("Chain-End"), direct = chain.Load("Chain-Direct");
    CTrustStore trust;
    // Chain-Direct is asked about before a store is added, so its trust further down can come only
    // from the stores added in between.
    EXPECT_FALSE(trust.IsTrusted(direct.Get()));
    // The second argument tells whether the store's certificates are roots, where a chain may end,
    // or mere intermediates that can only link to one. The temporary store lives until the end of
    // this statement.
    trust.AddStore(StoreWith({intermediate.Get()}).Get(), false);
    trust.AddStore(StoreWith({root.Get()}).Get(), true);
    EXPECT_TRUE(trust.IsTrusted(direct.Get()));
    EXPECT_TRUE(trust.IsTrusted(end.Get()));

    CTrustStore rootOnly;
    rootOnly.AddStore(StoreWith({root.Get()}).Get(), true);
    EXPECT_FALSE(rootOnly.IsTrusted(end.Get())) << "no store holds the intermediate";
    CTrustStore noRoot;
    noRoot.AddStore(StoreWith({intermediate.Get(), root.Get()}).Get(), false);
    EXPECT_FALSE(noRoot.IsTrusted(end.Get())) << "the root is only an intermediate here";
}

TEST_F(TrustStoreTest, OnlyAuthoritiesIssueWithinTheirPathLengthAndKeyUsage) {
    const char* kAuthorities[] = {"Chain-Intermediate", "Chain-End", "Chain-Limited", "Chain-Under-Limited",
                                  "Chain-No-Cert-Sign"};
    std::vector<Win::UniqueCertificate> authorities;
    for (const char* name : kAuthorities)
        authorities.push_back(chain.Load(name));
    const Win::UniqueCertificateStore store(
        CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr));
    for (const Win::UniqueCertificate& authority : authorities)
        CertAddCertificateContextToStore(store.Get(), authority.Get(), CERT_STORE_ADD_ALWAYS, nullptr);
    // The authorities go in as intermediates, so being in the store gives them no trust of their
    // own. A certificate below them passes only if the whole path up to the root keeps the rules.
    CTrustStore trust;
    trust.AddStore(store.Get(), false);
    trust.AddStore(StoreWith({chain.Load("root").Get()}).Get(), true);
    // The limits show in pairs. Chain-Limited has pathlen:0, so it may issue the end certificate
    // Chain-Deep-Enough, but with the authority Chain-Under-Limited in between, Chain-Too-Deep is
    // refused. Chain-End is itself trusted yet is no authority, so Chain-Under-End fails.
    // Chain-Enciphers comes straight from the root and fails by its own key usage.
    const struct {
        const char* name;
        bool trusted;
    } kCases[] = {
        {"Chain-End", true},       {"Chain-Under-End", false},          {"Chain-Deep-Enough", true},
        {"Chain-Too-Deep", false}, {"Chain-Under-No-Cert-Sign", false}, {"Chain-Enciphers", false},
    };
    for (const auto& test : kCases) {
        EXPECT_EQ(trust.IsTrusted(chain.Load(test.name).Get()), test.trusted) << test.name;
    }
}

TEST_F(TrustStoreTest, ACertificateIsTrustedOnlyWithinItsTimeAtTheMomentAsked) {
    CTrustStore trust;
    trust.AddStore(StoreWith({chain.Load("root").Get()}).Get(), true);
    // The root is in place, so the time is what rules this certificate out.
    EXPECT_FALSE(trust.IsTrusted(chain.Load("Chain-Expired").Get()));

    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts steps of 100 nanoseconds: 86,400 seconds times 10,000,000 gives the ticks of
    // a day. A negative number of days becomes a huge unsigned value, and the addition wraps
    // around to the earlier moment. The sum is then split again, low half first, as FILETIME
    // declares its members.
    const auto daysFromNow = [&](int64_t days) {
        constexpr int64_t kTicksPerDay = 864'000'000'000;
        const uint64_t ticks =
            (uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime) + static_cast<uint64_t>(days * kTicksPerDay);
        return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    };
    // Chain-Direct and Chain-End are good for 30 days from their making; Chain-End's intermediate as long.
    const struct {
        const char* name;
        int64_t days;
        bool trusted;
    } kMoments[] = {
        {"Chain-Direct", 0, true},   {"Chain-Direct", 29, true}, {"Chain-Direct", 31, false},
        {"Chain-Direct", -1, false}, {"Chain-End", 29, true},    {"Chain-End", 31, false},
    };
    const auto intermediates = StoreWith({chain.Load("Chain-Intermediate").Get()});
    trust.AddStore(intermediates.Get(), false);
    for (const auto& moment : kMoments) {
        const FILETIME at = daysFromNow(moment.days);
        EXPECT_EQ(trust.IsTrusted(chain.Load(moment.name).Get(), &at), moment.trusted)
            << moment.name << " in " << moment.days << " days";
    }
}

TEST_F(TrustStoreTest, TakesTheRootsOfABundleSignedWithItsKey) {
    const std::string key =
        chain.MakeBundle("StdStore.dat", {L"--root", L"root.pem", L"--intermediate", L"Chain-Intermediate.pem"});
    ASSERT_FALSE(key.empty());
    const auto end = chain.Load("Chain-End");

    CTrustStore trust;
    // One bundle brings both the root and the intermediate, so Chain-End can be trusted with no
    // other store added.
    EXPECT_TRUE(trust.AddSignedBundle(folder.Path("StdStore.dat").c_str(), key));
    EXPECT_TRUE(trust.IsTrusted(end.Get()));

    // Other.dat is well made and holds the same root, but Other-Signer signed it, so it does not
    // fit the key of the first bundle. The store must still be empty afterwards: a refused bundle
    // leaves no root behind.
    CTrustStore otherKey;
    const std::string other = chain.MakeBundle("Other.dat", {L"--root", L"root.pem"}, "Other-Signer");
    ASSERT_FALSE(other.empty());
    EXPECT_FALSE(otherKey.AddSignedBundle(folder.Path("Other.dat").c_str(), key));
    EXPECT_TRUE(otherKey.IsEmpty());
    EXPECT_FALSE(otherKey.AddSignedBundle(folder.Path("StdStore.dat").c_str(), ""));
    EXPECT_FALSE(otherKey.AddSignedBundle(folder.Path("Missing.dat").c_str(), key));
}

TEST_F(TrustStoreTest, ListedCertificatesCountInTheDigestButAreNotAdded) {
    const std::string key = chain.MakeBundle("StdStore.dat", {L"--listed", L"root.pem"});
    ASSERT_FALSE(key.empty());
    CTrustStore trust;
    // The bundle itself is accepted, so the refusal that follows is due to the root being merely
    // listed and not to a failed load.
    EXPECT_TRUE(trust.AddSignedBundle(folder.Path("StdStore.dat").c_str(), key));
    EXPECT_FALSE(trust.IsTrusted(chain.Load("Chain-Direct").Get()));
}

TEST_F(TrustStoreTest, ATamperedBundleIsNotTrusted) {
    const std::string key = chain.MakeBundle("StdStore.dat", {L"--root", L"root.pem"});
    ASSERT_FALSE(key.empty());
    const std::string bundle = folder.Read("StdStore.dat");
    const auto direct = chain.Load("Chain-Direct");
    const std::string rootDer = folder.Read("root.cer");
    // The bundle holds the root's DER bytes unchanged, so a plain search finds where they start.
    const size_t rootAt = bundle.find(rootDer);
    ASSERT_NE(rootAt, std::string::npos);
    const std::string mapName = "Chain-Root";
    // The last match is wanted: the self-signed root carries this name in its own DER as issuer
    // and subject, and a search from the front would stop there.
    const size_t mapAt = bundle.rfind(mapName);
    ASSERT_NE(mapAt, std::string::npos);

    // A byte of the root, of the map, of the signed digest, and of the signature.
    const struct {
        const char* what;
        size_t offset;
    } kTampers[] = {
        {"root certificate", rootAt + rootDer.size() / 2},
        {"certificate map", mapAt},
        {"signature", bundle.size() - 40},
    };
    for (const auto& tamper : kTampers) {
        std::string changed = bundle;
        // Flipping one bit is sure to change the byte and keeps the length, so the rest of the
        // bundle stays where it was. Each round starts from an unchanged copy.
        changed[tamper.offset] ^= 0x01;
        folder.Write("Tampered.dat", changed);
        CTrustStore trust;
        EXPECT_FALSE(trust.AddSignedBundle(folder.Path("Tampered.dat").c_str(), key)) << tamper.what;
        // Chain-Direct needs just the root, so this would pass as trusted if a refused bundle had
        // still handed its root over.
        EXPECT_FALSE(trust.IsTrusted(direct.Get())) << tamper.what;
    }
}

}  // namespace
}  // namespace PDF
