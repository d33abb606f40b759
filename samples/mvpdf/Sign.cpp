#include <mvpdf/Document.h>
#include <mvpdf/FormFields.h>
#include <mvpdf/Signatures.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "Console.h"
#include "OpenDocument.h"
#include "Verb.h"

namespace mvpdf {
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

void RunSign(Command& command) {
    const std::wstring kindName = command.Choice(L"--kind", L"detached", {L"detached", L"sha1", L"raw"});
    int32_t kind = MV_PDF_LIB::kSignatureKindPkcs7Detached;
    for (const KindName& candidate : kKinds) {
        if (candidate.name == kindName) kind = candidate.kind;
    }
    const KeyContainerTurn turn;
    const OwnedCertificate certificate(ImportSigner(command.Path(2)));

    const std::wstring target = command.Path(1);
    const bool incremental = command.HasOption(L"--incremental");
    LibraryDocument document;
    document.Open(command, 0, incremental);
    ISignatureInfo* field = nullptr;
    Attempt(command.Argument(0),
            [&] { field = &FindField(*document->GetFormFields(), command.OptionValue(L"--field")); });
    Attempt(command.Argument(2), [&] {
        field->SetCertificate(certificate.Get());
        field->SetSignatureKind(kind);
    });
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
        throw Refusal(command.Argument(1) + L": " + Describe(exception));
    }
    if (field->GetSignatureStatus() < MV_PDF_LIB::kSignatureChangedSinceSigning)
        throw Refusal(command.Argument(1) + L": the field was not signed: the certificate cannot sign");
    PrintOut(L"Signed " + std::wstring(field->GetFullName()) + L" as " + std::wstring(field->GetSignerName()) + L"\n");
    if (command.HasOption(L"--timestamp")) {
        const bool stamped = field->GetTimeStampStatus() >= MV_PDF_LIB::kTimeStampValid;
        PrintOut(stamped ? L"Time-stamped\n" : L"No time stamp: the server gave none that checks\n");
    }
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
                        .run = RunSign};

}  // namespace mvpdf
