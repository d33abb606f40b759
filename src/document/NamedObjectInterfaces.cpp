#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/NamedObjects.h>

#include "document/Document.h"
#include "document/NameTree.h"
#include "dom/actions/Destination.h"
#include "objects/FileSpec.h"
#include "objects/Objects.h"
#include "objects/StreamInterface.h"
#include "objects/TextString.h"
#include "pages/Page.h"
#include "platform/Com.h"

namespace PDF {
namespace {

using DOM::Actions::Destination;
using PDFQUORVEL::INameCallback;

std::wstring_view OrEmpty(const wchar_t* text) {
    return text ? text : L"";
}

class DestinationsInterface final : public PDFQUORVEL::INamedDestinations {
public:
    explicit DestinationsInterface(CPDFDocument& document) : m_document(document) {}

    void SetDestination(const wchar_t* name, const Destination* destination) override {
        if (destination && destination->page && destination->page->GetDocument() != &m_document) {
            throw MV_PDF_LIB::IExceptionInvalidUse();
        }
        m_document.SetNamedDestination(EncodeTextString(OrEmpty(name)), destination);
    }

    bool GetDestination(const wchar_t* name, Destination* destination) override {
        CPDFObject* value = NameTreeLookup(m_document.GetNameTree(kDestsTree, false), OrEmpty(name));
        if (value && destination) *destination = DestinationFromValue(value);
        return value != nullptr;
    }

    void ImportDestinations(INamedDestinations* target, PDFQUORVEL::IPageMap* pageMap, bool replace) override {
        if (!target) throw MV_PDF_LIB::IExceptionBadPtr();
        m_document.ImportDestinationsInto(static_cast<DestinationsInterface*>(target)->m_document, pageMap, replace);
    }

private:
    CPDFDocument& m_document;
};

class JavaScriptsInterface final : public PDFQUORVEL::IJavaScripts {
public:
    explicit JavaScriptsInterface(CPDFDocument& document) : m_document(document) {}

    void GetNames(INameCallback* callback) override {
        EnumNameTreeNames(m_document.GetNameTree(kJavaScriptTree, false), callback);
    }

    BSTR Get(const wchar_t* name) override {
        const CPDFDictionary* action = m_document.GetJavaScript(OrEmpty(name));
        if (!action) return nullptr;
        CPDFStream* stream = action->GetStream("JS");
        return Win::Bstr(stream ? stream->GetText() : action->GetText("JS")).Detach();
    }

    void Set(const wchar_t* name, const wchar_t* script) override {
        CPDFDictionary* action = nullptr;
        if (script) {
            action = m_document.New<CPDFDictionary>();
            action->SetName("S", "JavaScript");
            action->SetText("JS", script);
        }
        m_document.SetJavaScript(OrEmpty(name), action);
    }

private:
    CPDFDocument& m_document;
};

class AppearancesInterface final : public PDFQUORVEL::IAppearances {
public:
    explicit AppearancesInterface(CPDFDocument& document) : m_document(document) {}

    void GetNames(INameCallback* callback) override { EnumNameTreeNames(GetTree(false), callback); }

    PDFQUORVEL::IStream* Get(const wchar_t* name) override {
        return StreamInterface::Of(As<CPDFStream>(NameTreeLookup(GetTree(false), OrEmpty(name))));
    }

    void Set(const wchar_t* name, PDFQUORVEL::IStream* appearance) override {
        CPDFStream* stream = StreamInterface::ToObjectOf(m_document, appearance);
        NameTreeInsert(GetTree(stream != nullptr), OrEmpty(name), stream);
    }

private:
    CPDFDictionary* GetTree(bool create) const { return m_document.GetNameTree(kAppearancesTree, create); }

    CPDFDocument& m_document;
};

class EmbeddedFilesInterface final : public PDFQUORVEL::IEmbeddedFileStreams {
public:
    explicit EmbeddedFilesInterface(CPDFDocument& document) : m_document(document) {}

    void GetNames(INameCallback* callback) override {
        EnumNameTreeNames(m_document.GetNameTree(kEmbeddedFilesTree, false), callback);
    }

    PDFQUORVEL::IStream* GetStream(const wchar_t* name) override {
        return StreamInterface::Of(Read(name).embeddedFile);
    }

    void Add(const wchar_t* name, PDFQUORVEL::IStream* data) override {
        FileSpec spec;
        spec.fileName = OrEmpty(name);
        spec.embeddedFile = StreamInterface::ToObjectOf(m_document, data);
        Write(name, spec);
    }

    BSTR GetDescription(const wchar_t* name) override { return GetText(name, &FileSpec::description); }
    BSTR GetSubtype(const wchar_t* name) override { return GetText(name, &FileSpec::subtype); }

    BSTR GetFileName(const wchar_t* name) override {
        const FileSpec spec = Read(name);
        return spec.embeddedFile && spec.fileName.empty() ? nullptr : GetText(name, &FileSpec::fileName);
    }

    void SetDescription(const wchar_t* name, const wchar_t* text) override { SetOptionalText(name, "Desc", text); }
    void SetSubtype(const wchar_t* name, const wchar_t* text) override { SetOptionalText(name, "Subtype", text); }

    void SetFileName(const wchar_t* name, const wchar_t* text) override {
        if (CPDFDictionary* spec = FindSpecOfFile(name)) SetFileSpecName(*spec, OrEmpty(text));
    }

private:
    FileSpec Read(const wchar_t* name) const { return m_document.ReadEmbeddedFile(OrEmpty(name)); }

    void Write(const wchar_t* name, const FileSpec& spec) const {
        m_document.SetEmbeddedFileSpec(OrEmpty(name), WriteFileSpec(m_document, spec));
    }

    BSTR GetText(const wchar_t* name, std::wstring FileSpec::*field) const {
        const FileSpec spec = Read(name);
        return Win::Bstr(spec.embeddedFile ? spec.*field : std::wstring()).Detach();
    }

    /// The file specification of `name` when it carries a file. It is changed where it lies: it may hold entries
    /// that a record does not (a portfolio's collection item, related files), and others may refer to it.
    CPDFDictionary* FindSpecOfFile(const wchar_t* name) const {
        auto* spec = ResolveAs<CPDFDictionary>(m_document.GetEmbeddedFileSpec(OrEmpty(name)));
        return spec && ReadFileSpec(spec).embeddedFile ? spec : nullptr;
    }

    /// An empty text removes the entry, as a file specification written anew would lack it.
    void SetOptionalText(const wchar_t* name, std::string_view key, const wchar_t* text) const {
        CPDFDictionary* spec = FindSpecOfFile(name);
        if (!spec) return;
        if (OrEmpty(text).empty())
            spec->RemoveKey(key);
        else
            spec->SetText(key, text);
    }

    CPDFDocument& m_document;
};

}  // namespace

PDFQUORVEL::INamedDestinations* CPDFDocument::GetNamedDestinations() {
    return GetInterface<DestinationsInterface>(m_destinationsInterface);
}

PDFQUORVEL::IJavaScripts* CPDFDocument::GetJavaScripts() {
    return GetInterface<JavaScriptsInterface>(m_javaScriptsInterface);
}

PDFQUORVEL::IAppearances* CPDFDocument::GetAppearances() {
    return GetInterface<AppearancesInterface>(m_appearancesInterface);
}

PDFQUORVEL::IEmbeddedFileStreams* CPDFDocument::GetEmbeddedFileStreams() {
    return GetInterface<EmbeddedFilesInterface>(m_embeddedFilesInterface);
}

}  // namespace PDF
