#pragma once

#include <mvpdf/DocumentInfo.h>

#include <list>
#include <string>

#include "document/DocumentInfo.h"

namespace MV_PDF_LIB {

class CPDFDocument;

/// The document information of a public document. The six standard texts are read from the engine
/// document on first use and written back whole when one changes.
class CDocumentInfo final : public IDocumentInfo {
public:
    explicit CDocumentInfo(CPDFDocument& document) : m_document(document) {}

    const wchar_t* GetTitle() override { return Text(&PDF::DocumentInfoStrings::title); }
    void SetTitle(const wchar_t* text) override { SetText(&PDF::DocumentInfoStrings::title, text); }
    const wchar_t* GetAuthor() override { return Text(&PDF::DocumentInfoStrings::author); }
    void SetAuthor(const wchar_t* text) override { SetText(&PDF::DocumentInfoStrings::author, text); }
    const wchar_t* GetSubject() override { return Text(&PDF::DocumentInfoStrings::subject); }
    void SetSubject(const wchar_t* text) override { SetText(&PDF::DocumentInfoStrings::subject, text); }
    const wchar_t* GetKeywords() override { return Text(&PDF::DocumentInfoStrings::keywords); }
    void SetKeywords(const wchar_t* text) override { SetText(&PDF::DocumentInfoStrings::keywords, text); }
    const wchar_t* GetCreator() override { return Text(&PDF::DocumentInfoStrings::creator); }
    void SetCreator(const wchar_t* text) override { SetText(&PDF::DocumentInfoStrings::creator, text); }
    const wchar_t* GetProducer() override { return Text(&PDF::DocumentInfoStrings::producer); }

    PDF_Version GetVersion() override;
    void SetVersion(PDF_Version version) override;
    bool GetSyncXMP() override { return m_syncXmp; }
    void SetSyncXMP(bool sync) override;

    const wchar_t* GetCustomValue(const wchar_t* key) override;
    void SetCustomValue(const wchar_t* key, const wchar_t* text) override;
    void RemoveCustomValue(const wchar_t* key) override;
    const wchar_t* GetCustomKey(uint32_t index) override;
    uint32_t GetCustomCount() override;

    /// Sets Producer, and for a new document Creator, to the product text, and writes the texts into the
    /// Info dictionary.
    void PrepareForSave(bool newDocument);
    /// The content changed: the texts are read again when next asked.
    void Forget() { m_loaded = false; }

private:
    using Field = std::wstring PDF::DocumentInfoStrings::*;

    PDF::DocumentInfoStrings& Load();
    const wchar_t* Text(Field field);
    void SetText(Field field, const wchar_t* text);
    /// Keeps `text` alive until this object is destroyed.
    const wchar_t* Pool(std::wstring text);

    CPDFDocument& m_document;
    PDF::DocumentInfoStrings m_strings;
    bool m_loaded = false;
    bool m_syncXmp = false;
    std::list<std::wstring> m_pool;
};

/// The name and version of this library, from its version resource; empty when that cannot be read.
std::wstring GetProductText();

}  // namespace MV_PDF_LIB
