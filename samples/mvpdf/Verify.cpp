/*
 * Prints a verdict on each signature field of a PDF. RunVerify walks the form fields and their
 * controls, picks out those that carry signature information, and lets Describe turn each into a
 * few lines of text. Describe combines three separate findings, on the signature, its certificate
 * and its time stamp, each put into words by a function of its own. The text is gathered first and
 * printed in one piece at the end.
 */
#include <mvpdf/Document.h>
#include <mvpdf/FormFields.h>
#include <mvpdf/Signatures.h>

#include <cwchar>
#include <string>

#include "Command.h"
#include "Console.h"
#include "OpenDocument.h"
#include "Tour.h"
#include "Verb.h"

namespace mvpdf {
namespace {

using namespace MV_PDF_LIB;

const wchar_t* SignatureWord(int32_t status) {
    switch (status) {
        case kSignatureNotSigned: return L"unsigned";
        case kSignatureInvalid: return L"not valid";
        case kSignatureChangedSinceSigning: return L"valid, but the file was changed after signing";
        case kSignatureValid: return L"valid";
        case kSignatureCertified: return L"valid, and certifies the document";
        default: return L"unknown";
    }
}

const wchar_t* CertificateWord(int32_t status) {
    switch (status) {
        case kCertificateNone: return L"no certificate";
        case kCertificateNotChecked: return L"not checked";
        case kCertificateNotTrusted: return L"not trusted";
        case kCertificateTrusted: return L"trusted";
        case kCertificateOwnTrusted: return L"trusted, one of yours";
        default: return L"unknown";
    }
}

const wchar_t* TimeStampWord(int32_t status) {
    switch (status) {
        case kTimeStampNone: return L"none";
        case kTimeStampInvalid: return L"not valid";
        case kTimeStampValid: return L"valid";
        case kTimeStampTrusted: return L"valid and trusted";
        default: return L"unknown";
    }
}

std::wstring Time(const SYSTEMTIME& time) {
    // A year of zero stands for a time that is not known, so no date of zeros is printed.
    if (time.wYear == 0) return L"unknown";
    wchar_t text[32];
    // Padding keeps the columns even: month 3 becomes 03. With a four-digit year the text takes 19
    // characters and a null of the 32.
    std::swprintf(text, std::size(text), L"%04u-%02u-%02u %02u:%02u:%02u", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond);
    return text;
}

/// The subject of the certificate that made the signature: the signer, whatever the signature's value claims.
std::wstring SubjectOf(const CERT_CONTEXT* certificate) {
    if (!certificate) return L"unknown";
    wchar_t subject[256] = {};
    // A longer name is cut to 255 characters and a null.
    CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, subject, std::size(subject));
    return subject;
}

std::wstring Describe(const std::wstring& name, ISignatureInfo& signature) {
    const int32_t status = signature.GetSignatureStatus();
    std::wstring text = name + L": " + SignatureWord(status) + L"\n";
    // An unsigned field has no signer or time to tell, so its entry is this one line.
    if (status == kSignatureNotSigned) return text;
    const std::wstring subject = SubjectOf(signature.GetCertificate());
    text += L"  signer: " + subject + L" (" + CertificateWord(signature.GetCertificateStatus()) + L")\n";
    // /Name is whatever the file says; it is shown as a claim only where it is not the certificate's.
    const std::wstring claimed = signature.GetSignerName();
    if (!claimed.empty() && claimed != subject) text += L"  names itself: " + claimed + L"\n";
    text += L"  signed: " + Time(signature.GetSigningTime()) + L"\n";
    const int32_t stamp = signature.GetTimeStampStatus();
    text += std::wstring(L"  time stamp: ") + TimeStampWord(stamp);
    // This needs the statuses that carry a usable time to rank from kTimeStampValid upwards. Only
    // this time is marked as UTC; the signing time above is printed without a zone.
    if (stamp >= kTimeStampValid) text += L", " + Time(signature.GetTimeStampTime()) + L" UTC";
    return text + L"\n";
}

/// Prints what each signature field of the document is worth. Succeeds whatever the signatures are: the verdicts
/// are the output.
void RunVerify(Command& command) {
    LibraryDocument document;
    document.Open(command, 0);
    IFormFields* fields = nullptr;
    Attempt(command.Argument(0), [&] { fields = document->GetFormFields(); });
    std::wstring text;
    for (int32_t index = 0; index < fields->Count(); ++index) {
        IFieldItem* field = fields->Get(index);
        IFieldControls* controls = field->GetControls();
        for (int32_t control = 0; control < controls->Count(); ++control) {
            // The cast gives null for controls that are not signatures, and they are passed over.
            // A field with two signature controls gets two entries under the same name.
            if (auto* signature = dynamic_cast<ISignatureInfo*>(controls->Get(control)))
                text += Describe(field->GetFullName(), *signature);
        }
    }
    // Unsigned fields add text too, so this message means that the form has no signature control
    // at all.
    PrintOut(text.empty() ? L"no signature fields\n" : text);
}

void ShowVerify(Tour& tour) {
    // Reads a file from the output folder, so the step that writes it must come earlier; the list
    // of verbs has kSign before kVerify.
    tour.Run({L"verify", tour.Output(L"signed.pdf")});
}

}  // namespace

extern const Verb kVerify{.name = L"verify",
                          .synopsis = L"IN",
                          .summary = L"tells whether each signature is valid, whose it is, and whether it is trusted",
                          .reads = Reads::Pdf,
                          .fewestArguments = 1,
                          .mostArguments = 1,
                          .run = RunVerify,
                          .tour = ShowVerify};

}  // namespace mvpdf
