#include <mvpdf/Document.h>
#include <mvpdf/FormFields.h>
#include <mvpdf/Signatures.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Command.h"
#include "Console.h"
#include "OpenDocument.h"
#include "Tour.h"
#include "Verb.h"

namespace mvpdf {

extern const Verb kSign;

namespace {

using MV_PDF_LIB::IFieldItem;
using MV_PDF_LIB::ISignatureInfo;

/// The PFX password is read from the environment, so that it shows neither in the command line nor in a listing
/// of processes.
constexpr const wchar_t* kPasswordVariable = L"MVPDF_PFX_PASSWORD";

constexpr Option kOptions[] = {{L"--field"},    {L"--kind"},    {L"--reason"},
                               {L"--location"}, {L"--contact"}, {L"--incremental", false},
                               {L"--timestamp"}};

struct KindName {
    std::wstring_view name;
    int32_t kind;
};
constexpr KindName kKinds[] = {{L"detached", MV_PDF_LIB::kSignatureKindPkcs7Detached},
                               {L"sha1", MV_PDF_LIB::kSignatureKindPkcs7Sha1},
                               {L"raw", MV_PDF_LIB::kSignatureKindX509Sha1}};

class OwnedCertificate {
public:
    explicit OwnedCertificate(PCCERT_CONTEXT certificate) : m_certificate(certificate) {}
    ~OwnedCertificate() {
        if (m_certificate) CertFreeCertificateContext(m_certificate);
    }
    OwnedCertificate(const OwnedCertificate&) = delete;
    OwnedCertificate& operator=(const OwnedCertificate&) = delete;
    PCCERT_CONTEXT Get() const { return m_certificate; }

private:
    PCCERT_CONTEXT m_certificate;
};

std::wstring PfxPassword() {
    const DWORD length = GetEnvironmentVariableW(kPasswordVariable, nullptr, 0);
    if (length == 0) return {};
    std::wstring password(length, L'\0');
    password.resize(GetEnvironmentVariableW(kPasswordVariable, password.data(), length));
    return password;
}

/// Some CryptoAPI providers put the key of every imported PFX file into the user's one default key container, so
/// a second signing process could replace the key while this one signs with it. Signing processes take turns,
/// from the import to the end of the save.
class KeyContainerTurn {
public:
    KeyContainerTurn() : m_mutex(CreateMutexW(nullptr, FALSE, L"Local\\mvpdf-sign-key-container")) {
        constexpr DWORD kLongestWaitMs = 120000;
        const DWORD waited = m_mutex ? WaitForSingleObject(m_mutex, kLongestWaitMs) : WAIT_FAILED;
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            if (m_mutex) CloseHandle(m_mutex);
            throw Refusal(L"another signing keeps the key container busy");
        }
    }
    ~KeyContainerTurn() {
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }
    KeyContainerTurn(const KeyContainerTurn&) = delete;
    KeyContainerTurn& operator=(const KeyContainerTurn&) = delete;

private:
    HANDLE m_mutex;
};

/// The certificate of the PFX file that comes with its private key, which goes into a key container of the user.
PCCERT_CONTEXT ImportSigner(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) throw Refusal(L"cannot read " + path);
    CRYPT_DATA_BLOB blob{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
    if (!PFXIsPFXBlob(&blob)) throw Refusal(path + L": not a PFX file");
    std::wstring password = PfxPassword();
    HCERTSTORE store = PFXImportCertStore(&blob, password.c_str(), CRYPT_USER_KEYSET);
    SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
    if (!store) throw Refusal(path + L": the PFX file does not open with the password of " + kPasswordVariable);
    PCCERT_CONTEXT found = nullptr;
    while ((found = CertEnumCertificatesInStore(store, found)) != nullptr) {
        DWORD size = 0;
        if (CertGetCertificateContextProperty(found, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size)) break;
    }
    CertCloseStore(store, 0);
    if (!found) throw Refusal(path + L": the PFX file holds no certificate with its key");
    return found;
}

ISignatureInfo* FirstSignatureOf(IFieldItem& field) {
    for (int32_t i = 0; i < field.GetControls()->Count(); ++i) {
        MV_PDF_LIB::IFormControl* control = field.GetControls()->Get(i);
        if (control && control->GetKind() == MV_PDF_LIB::kControlSignature)
            return static_cast<ISignatureInfo*>(control);
    }
    return nullptr;
}

/// The field of --field, else the first signature field of the form.
ISignatureInfo& FindField(MV_PDF_LIB::IFormFields& fields, const std::optional<std::wstring>& name) {
    if (name) {
        IFieldItem* field = fields.Find(name->c_str());
        if (!field) throw Refusal(*name + L": the form has no such field");
        if (ISignatureInfo* signature = FirstSignatureOf(*field)) return *signature;
        throw Refusal(*name + L": not a signature field on a page");
    }
    for (int32_t i = 0; i < fields.Count(); ++i) {
        if (ISignatureInfo* signature = FirstSignatureOf(*fields.Get(i))) return *signature;
    }
    throw Refusal(L"the document has no signature field");
}

/// Signs the one field that the command names.
class SignOne final : public MV_PDF_LIB::ISignatureCallback {
public:
    explicit SignOne(ISignatureInfo& field) : m_name(field.GetFullName()) {}
    bool ShouldSign(ISignatureInfo* signature) override { return signature && m_name == signature->GetFullName(); }

private:
    std::wstring m_name;
};

/// Signs the field of the command with the certificate, which comes with its key; the third argument names where
/// the certificate came from.
void SignWith(Command& command, PCCERT_CONTEXT certificate) {
    // Without --kind the signature takes the kind that the library chose with the certificate.
    const bool kindChosen = command.OptionValue(L"--kind").has_value();
    const std::wstring kindName = command.Choice(L"--kind", L"sha1", {L"detached", L"sha1", L"raw"});
    int32_t kind = MV_PDF_LIB::kSignatureKindPkcs7Sha1;
    for (const KindName& candidate : kKinds) {
        if (candidate.name == kindName) kind = candidate.kind;
    }
    const std::wstring target = command.Path(1);
    const bool incremental = command.HasOption(L"--incremental");
    LibraryDocument document;
    document.Open(command, 0, incremental);
    ISignatureInfo* field = nullptr;
    Attempt(command.Argument(0),
            [&] { field = &FindField(*document->GetFormFields(), command.OptionValue(L"--field")); });
    Attempt(command.Argument(2), [&] { field->SetCertificate(certificate); });
    if (kindChosen) {
        if (field->GetCertificateStatus() != MV_PDF_LIB::kCertificateOwnTrusted)
            throw Refusal(command.Argument(2) + L": --kind needs a certificate that is trusted");
        Attempt(command.Argument(2), [&] { field->SetSignatureKind(kind); });
    }
    Attempt(command.Argument(0), [&] {
        if (auto reason = command.OptionValue(L"--reason")) field->SetReason(reason->c_str());
        if (auto location = command.OptionValue(L"--location")) field->SetLocation(location->c_str());
        if (auto contact = command.OptionValue(L"--contact")) field->SetContactInfo(contact->c_str());
        if (auto server = command.OptionValue(L"--timestamp"))
            field->SetTimeStampServer(server->c_str(), nullptr, nullptr);
    });

    SignOne callback(*field);
    ProgressLine progress(L"signing");
    try {
        if (incremental) {
            const bool inPlace = target == command.Path(0);
            document->SaveIncrementalToFile(nullptr, inPlace ? nullptr : target.c_str(), &progress, &callback);
        } else {
            document->SaveToFile(target.c_str(), &progress, &callback);
        }
    } catch (const MV_PDF_LIB::IExceptionBadFormat&) {
        throw Refusal(command.Argument(1) + L": the signature could not be made, so nothing was written");
    } catch (const MV_PDF_LIB::IExceptionPDF& exception) {
        throw Refusal(command.Argument(1) + L": " + Describe(exception, GetLastError()));
    }
    if (field->GetSignatureStatus() < MV_PDF_LIB::kSignatureChangedSinceSigning)
        throw Refusal(command.Argument(1) + L": the field was not signed: the certificate cannot sign");
    PrintOut(L"Signed " + std::wstring(field->GetFullName()) + L" as " + std::wstring(field->GetSignerName()) + L"\n");
    if (command.HasOption(L"--timestamp")) {
        const bool stamped = field->GetTimeStampStatus() >= MV_PDF_LIB::kTimeStampValid;
        PrintOut(stamped ? L"Time-stamped\n" : L"No time stamp: the server gave none that checks\n");
    }
}

void RunSign(Command& command) {
    const KeyContainerTurn turn;
    const OwnedCertificate certificate(ImportSigner(command.Path(2)));
    SignWith(command, certificate.Get());
}

/// The tour signs with a certificate of its own: a self-signed one, made for the run with a new key that is
/// forgotten afterwards, so that no key or password ships with the host.
class TourSigner {
public:
    TourSigner() {
        ForgetContainer();
        if (!CryptAcquireContextW(&m_provider, kContainer, MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES, CRYPT_NEWKEYSET))
            throw Refusal(L"the tour could not make a key container");
        HCRYPTKEY key = 0;
        if (!CryptGenKey(m_provider, AT_SIGNATURE, kKeyBits << 16, &key))
            throw Refusal(L"the tour could not make a key");
        CryptDestroyKey(key);
        // Some providers store a new key only when the context that made it is released, and the library opens
        // the container anew to sign.
        CryptReleaseContext(m_provider, 0);
        m_provider = 0;
        if (!CryptAcquireContextW(&m_provider, kContainer, MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES, 0))
            throw Refusal(L"the tour could not open its key container");
    }
    ~TourSigner() {
        if (m_provider) CryptReleaseContext(m_provider, 0);
        ForgetContainer();
    }
    TourSigner(const TourSigner&) = delete;
    TourSigner& operator=(const TourSigner&) = delete;

    /// A self-signed certificate of the key, which the caller frees.
    PCCERT_CONTEXT MakeCertificate() {
        std::vector<BYTE> subject = EncodedName(L"CN=mvpdf tour signer");
        CERT_NAME_BLOB name{static_cast<DWORD>(subject.size()), subject.data()};
        CRYPT_KEY_PROV_INFO key{};
        key.pwszContainerName = const_cast<wchar_t*>(kContainer);
        key.pwszProvName = const_cast<wchar_t*>(MS_ENH_RSA_AES_PROV_W);
        key.dwProvType = PROV_RSA_AES;
        key.dwKeySpec = AT_SIGNATURE;
        PCCERT_CONTEXT certificate =
            CertCreateSelfSignCertificate(m_provider, &name, 0, &key, nullptr, nullptr, nullptr, nullptr);
        // Not every CryptoAPI notes the key of a certificate that it made with a provider of the caller's.
        if (!certificate || !CertSetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, 0, &key)) {
            if (certificate) CertFreeCertificateContext(certificate);
            throw Refusal(L"the tour could not make a certificate");
        }
        return certificate;
    }

private:
    static constexpr const wchar_t* kContainer = L"mvpdf-tour-signer";
    static constexpr DWORD kKeyBits = 2048;

    static std::vector<BYTE> EncodedName(const wchar_t* text) {
        DWORD size = 0;
        CertStrToNameW(X509_ASN_ENCODING, text, CERT_X500_NAME_STR, nullptr, nullptr, &size, nullptr);
        std::vector<BYTE> encoded(size);
        if (!CertStrToNameW(X509_ASN_ENCODING, text, CERT_X500_NAME_STR, nullptr, encoded.data(), &size, nullptr))
            throw Refusal(L"the tour could not name its certificate");
        encoded.resize(size);
        return encoded;
    }
    static void ForgetContainer() {
        HCRYPTPROV gone = 0;
        CryptAcquireContextW(&gone, kContainer, MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES, CRYPT_DELETEKEYSET);
    }

    HCRYPTPROV m_provider = 0;
};

void ShowSign(Tour& tour) {
    const KeyContainerTurn turn;
    TourSigner signer;
    const OwnedCertificate certificate(signer.MakeCertificate());
    // The command names the signer in place of a PFX file.
    const std::initializer_list<std::wstring> arguments = {tour.Output(L"filled.pdf"), tour.Output(L"signed.pdf"),
                                                           L"the tour's own signer", L"--reason", L"Ordered"};
    Command command(kSign, std::span(arguments.begin(), arguments.size()));
    SignWith(command, certificate.Get());
    tour.Made(L"signed.pdf", L"the filled form signed in its field by a certificate made for the tour");
}

}  // namespace

extern const Verb kSign{.name = L"sign",
                        .synopsis =
                            L"IN OUT PFX [--field NAME] [--kind detached|sha1|raw] [--reason TEXT] [--location TEXT] "
                            L"[--contact TEXT] [--incremental] [--timestamp URL]",
                        .summary =
                            L"signs a signature field with the certificate and key of a PFX file, whose "
                            L"password is taken from MVPDF_PFX_PASSWORD",
                        .reads = Reads::Pdf,
                        .fewestArguments = 3,
                        .mostArguments = 3,
                        .options = kOptions,
                        .run = RunSign,
                        .tour = ShowSign};

}  // namespace mvpdf
