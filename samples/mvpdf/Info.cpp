/*
 * Prints a short report on a PDF: page count, version, size of the first page, document
 * information and encryption. RunInfo gathers the report in one string, with AddLine and Security
 * supplying parts, and prints it at the end, so a failure on the way leaves no half report.
 */
#include <mvpdf/DocumentInfo.h>
#include <mvpdf/Pages.h>
#include <mvpdf/SecurityInfo.h>

#include <cwchar>
#include <string>

#include "Command.h"
#include "Console.h"
#include "OpenDocument.h"
#include "Tour.h"

namespace mvpdf {
namespace {

using namespace MV_PDF_LIB;

std::wstring Number(double value) {
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%g", value);
    return text;
}

// A null value means no line at all, while an empty one still gets its label.
void AddLine(std::wstring& text, std::wstring_view label, const wchar_t* value) {
    if (value) text += std::wstring(label) + L": " + value + L"\n";
}

std::wstring Security(IDocument& document) {
    ISecurityInfo& security = *document.GetSecurityInfo();
    if (!security.IsEncrypted()) return L"none";
    std::wstring text = security.GetAlgorithm() == kAlgorithmAES ? L"AES " : L"RC4 ";
    text += std::to_wstring(security.GetKeyLength()) + L" bits";
    // Pairs each printed word with the getter that answers for it, so another permission takes
    // just one more row.
    const struct {
        const wchar_t* name;
        bool (ISecurityInfo::*allowed)();
    } permissions[] = {
        {L"print", &ISecurityInfo::GetAllowPrint},
        {L"print-high", &ISecurityInfo::GetAllowHighQualityPrint},
        {L"modify", &ISecurityInfo::GetAllowModify},
        {L"copy", &ISecurityInfo::GetAllowCopy},
        {L"annotate", &ISecurityInfo::GetAllowAnnotations},
        {L"fill-forms", &ISecurityInfo::GetAllowFillForms},
        {L"accessibility", &ISecurityInfo::GetAllowAccessibility},
        {L"assemble", &ISecurityInfo::GetAllowAssemble},
    };
    text += L"; allows";
    for (const auto& permission : permissions) {
        // The parentheses around the member access are needed, since a call binds tighter than the
        // .* operator.
        if ((security.*permission.allowed)()) text += L" " + std::wstring(permission.name);
    }
    return text;
}

void RunInfo(Command& command) {
    LibraryDocument document;
    document.Open(command, 0);
    IDocumentInfo& info = *document->GetDocumentInfo();
    IPages& pages = *document->GetPages();
    const PDF_Version version = info.GetVersion();
    std::wstring text = L"Pages: " + std::to_wstring(pages.GetCount()) + L"\n";
    // The major number sits above bit 15 and the minor one in bits 12 to 15: 0x17000 gives 1 and
    // 7, printed as "1.7".
    text += L"Version: " + std::to_wstring(version.version >> 16) + L"." +
            std::to_wstring(version.version >> 12 & 0xF) + (version.linearize ? L", linearized\n" : L"\n");
    // A document without pages has no page 0 to measure, so the line is left out.
    if (pages.GetCount() > 0) {
        const PDF_Size size = pages.GetPageSize(0);
        text += L"Page size: " + Number(size.width) + L" x " + Number(size.height) + L" pt\n";
    }
    AddLine(text, L"Title", info.GetTitle());
    AddLine(text, L"Author", info.GetAuthor());
    AddLine(text, L"Subject", info.GetSubject());
    AddLine(text, L"Keywords", info.GetKeywords());
    AddLine(text, L"Creator", info.GetCreator());
    AddLine(text, L"Producer", info.GetProducer());
    for (uint32_t index = 0; index < info.GetCustomCount(); ++index) {
        const wchar_t* key = info.GetCustomKey(index);
        // The value is looked up by its key, not by the index; an entry with a null value is
        // dropped by AddLine.
        if (key) AddLine(text, key, info.GetCustomValue(key));
    }
    text += L"Encryption: " + Security(*document) + L"\n";
    PrintOut(text);
}

void ShowInfo(Tour& tour) {
    tour.Run({L"info", tour.Sample(L"sample.pdf")});
}

}  // namespace

extern const Verb kInfo{.name = L"info",
                        .synopsis = L"IN",
                        .summary = L"pages, version, document information and encryption",
                        .reads = Reads::Pdf,
                        .fewestArguments = 1,
                        .mostArguments = 1,
                        .run = RunInfo,
                        .tour = ShowInfo};

}  // namespace mvpdf
