#include <mvpdf/engine/DocumentInformation.h>

#include "document/Document.h"
#include "document/DocumentInfo.h"
#include "document/Settings.h"
#include "objects/Objects.h"
#include "platform/Com.h"
#include "platform/Text.h"

namespace PDF {
namespace {

class InformationInterface final : public PDFQUORVEL::IDocumentInformation {
public:
    explicit InformationInterface(CPDFDocument& document) : m_document(document) {}

    BSTR GetTitle() override { return GetValue(L"Title"); }
    void SetTitle(const wchar_t* text) override { SetValue(L"Title", text); }
    BSTR GetAuthor() override { return GetValue(L"Author"); }
    void SetAuthor(const wchar_t* text) override { SetValue(L"Author", text); }
    BSTR GetSubject() override { return GetValue(L"Subject"); }
    void SetSubject(const wchar_t* text) override { SetValue(L"Subject", text); }
    BSTR GetKeywords() override { return GetValue(L"Keywords"); }
    void SetKeywords(const wchar_t* text) override { SetValue(L"Keywords", text); }
    BSTR GetCreator() override { return GetValue(L"Creator"); }
    void SetCreator(const wchar_t* text) override { SetValue(L"Creator", text); }
    BSTR GetProducer() override { return GetValue(L"Producer"); }
    void SetProducer(const wchar_t* text) override { SetValue(L"Producer", text); }

    BSTR GetValue(const wchar_t* key) override {
        const CPDFDictionary* info = m_document.GetInfoDictionary(false);
        const CPDFString* value = info && key ? info->GetString(Win::ToUtf8(key)) : nullptr;
        return value ? Win::Bstr(value->GetText()).Detach() : nullptr;
    }

    void SetValue(const wchar_t* key, const wchar_t* text) override {
        CPDFDictionary* info = key ? m_document.GetInfoDictionary(text != nullptr) : nullptr;
        if (!info) return;
        if (text) {
            info->SetText(Win::ToUtf8(key), text);
        } else {
            info->RemoveKey(Win::ToUtf8(key));
        }
    }

    SYSTEMTIME GetCreationDate() override { return ReadInfoDate(m_document.GetInfoDictionary(false), "CreationDate"); }
    SYSTEMTIME GetModDate() override { return ReadInfoDate(m_document.GetInfoDictionary(false), "ModDate"); }
    BSTR GetOriginalID() override { return GetIdentifier(0); }
    BSTR GetModifiedID() override { return GetIdentifier(1); }
    BSTR GetFilePath() override { return Win::Bstr(m_document.GetSettings().filePath).Detach(); }
    uint32_t GetFileSize() override { return static_cast<uint32_t>(m_document.GetSettings().sourceSize); }

private:
    BSTR GetIdentifier(size_t half) const {
        const CPDFArray* halves = m_document.GetTrailer().GetArray("ID");
        const CPDFString* bytes = halves ? halves->GetString(half) : nullptr;
        return bytes ? Win::Bstr(Win::FromAnsi(bytes->GetValue().c_str())).Detach() : nullptr;
    }

    CPDFDocument& m_document;
};

}  // namespace

PDFQUORVEL::IDocumentInformation* CPDFDocument::GetDocumentInformation() {
    return GetInterface<InformationInterface>(m_informationInterface);
}

}  // namespace PDF
