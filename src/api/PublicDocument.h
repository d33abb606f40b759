#pragma once

#include <mvpdf/Document.h>

#include <map>
#include <memory>
#include <string>

#include "api/Boundary.h"
#include "api/DocumentInfo.h"
#include "api/Fonts.h"
#include "api/Images.h"
#include "api/SecurityInfo.h"

namespace PDF {
class CPDFDocument;
enum class OpenFlag : uint32_t;
enum class OpenResult : uint32_t;
}  // namespace PDF

namespace MV_PDF_LIB {

class CLayerGroups;
class CPDFActions;
class CNamedDests;
class CPDFBookmarks;
class CPDFEmbFiles;
class CPDFFormFields;
class CPDFPages;
class CPDFPrinter;
class CPDFConverter;
struct IPDFScannerEx;

/// The public document: it owns one engine document and the wrappers through which a host reaches it.
class CPDFDocument final : public IDocument {
public:
    CPDFDocument();
    ~CPDFDocument() override;

    /// The engine document of the present content.
    PDF::CPDFDocument& GetEngine() const { return *m_engine; }

    IPages* GetPages() override;
    IPDFPrinter* GetPrinter() override;
    IPDFConverter* GetConverter() override;
    /// Keeps the scanner while it stays open on the same source.
    IPDFScanner* GetTwainScanner(const wchar_t* source) override;
    IPDFScanner* GetWiaScanner(const wchar_t* device) override;
    IDocumentInfo* GetDocumentInfo() override { return &m_info; }
    ISecurityInfo* GetSecurityInfo() override { return &m_security; }
    IBookmarks* GetBookmarks() override;
    INamedDests* GetNamedDests() override;
    IEmbFiles* GetEmbeddedFiles() override;
    IPortableCollection* GetPortableCollection() override;
    IFormFields* GetFormFields() override;
    IImages* GetImages() override;
    IFonts* GetFonts() override;
    ILayerGroups* GetLayerGroups() override;
    const wchar_t* GetJavaScript() override;
    void SetJavaScript(const wchar_t* script) override;

    bool GetLoadOnDemand() override { return m_loadOnDemand; }
    void SetLoadOnDemand(bool onDemand) override { m_loadOnDemand = onDemand; }
    bool GetKeepSourceOpen() override { return m_keepSourceOpen; }
    void SetKeepSourceOpen(bool keep) override { m_keepSourceOpen = keep; }
    bool GetCompression() override;
    void SetCompression(bool compress) override;

    int32_t OpenStream(::IStream* source, const wchar_t* password, IPassword* passwordCallback,
                       IProgress* progress) override;
    int32_t OpenFile(const wchar_t* path, const wchar_t* password, IPassword* passwordCallback,
                     IProgress* progress) override;
    void SaveToStream(::IStream* target, IProgress* progress, ISignatureCallback* signature) override;
    void SaveToFile(const wchar_t* path, IProgress* progress, ISignatureCallback* signature) override;
    void Close() override;
    int32_t OpenStreamForUpdate(::IStream* source, const wchar_t* password, IPassword* passwordCallback,
                                IProgress* progress) override;
    int32_t OpenFileForUpdate(const wchar_t* path, const wchar_t* password, IPassword* passwordCallback,
                              IProgress* progress) override;
    void SaveIncrementalToStream(::IStream* stream, IProgress* progress, ISignatureCallback* signature) override;
    void SaveIncrementalToFile(const wchar_t* sourcePath, const wchar_t* targetPath, IProgress* progress,
                               ISignatureCallback* signature) override;
    void SaveAsPDFAToStream(::IStream* target, int32_t level, IProgress* progress,
                            ISignatureCallback* signature) override;
    void SaveAsPDFAToFile(const wchar_t* path, int32_t level, IProgress* progress,
                          ISignatureCallback* signature) override;

    void BeginPageImport() override;
    void EndPageImport(IDocument* source, uint32_t options) override;
    void GetMetadata(::IStream* target) override;
    void SetMetadata(::IStream* source) override;
    void GetXFA(::IStream* target) override;
    void SetXFA(::IStream* source) override;
    IActions* GetActions(uint32_t trigger) override;

    PDFQUORVEL::IDocument* GetEngineDocument(int32_t reserved) override;

private:
    struct EngineRelease {
        void operator()(PDF::CPDFDocument* document) const;
    };

    /// Gives the document a new, empty engine document and binds the wrappers to it.
    void Bind();
    /// Opens through `open(progress, password, flags)` and raises what a failure stands for; `BadSource`
    /// is raised when the source cannot be opened.
    template <class BadSource, class Open>
    int32_t OpenSource(const wchar_t* password, IPassword* passwordCallback, IProgress* progress, bool forUpdate,
                       Open open);
    /// What the content that the engine now holds makes stale.
    void OnContentReplaced();
    /// Drops the collections made over the present engine content.
    void ForgetCollections();
    template <class Scanner>
    IPDFScanner* ScannerFor(std::unique_ptr<IPDFScannerEx>& scanner, const wchar_t* source);
    /// Makes the font and image lists look anew.
    void BindResources();
    /// Runs `save(progress)`, a full save, and raises `Failure` when it answers false.
    template <class Failure, class Save>
    void SaveFull(IProgress* progress, Save save);

    std::unique_ptr<PDF::CPDFDocument, EngineRelease> m_engine;
    std::unique_ptr<CPDFPages> m_pages;
    std::unique_ptr<CPDFPrinter> m_printer;
    std::unique_ptr<CPDFConverter> m_converter;
    // Scanners borrow the engine document, so they go before it.
    std::unique_ptr<IPDFScannerEx> m_twainScanner;
    std::unique_ptr<IPDFScannerEx> m_wiaScanner;
    /// Made on first use, over the outline of the present engine document.
    std::unique_ptr<CPDFBookmarks> m_bookmarks;
    std::unique_ptr<CNamedDests> m_namedDests;
    std::unique_ptr<CLayerGroups> m_layerGroups;
    std::unique_ptr<CPDFEmbFiles> m_embeddedFiles;
    std::unique_ptr<CPDFFormFields> m_formFields;
    std::map<uint32_t, std::unique_ptr<CPDFActions>> m_actions;
    /// Keeps the text that GetJavaScript returned readable.
    std::wstring m_javaScript;
    CDocumentInfo m_info;
    CSecurityInfo m_security;
    CPDFFonts m_fonts;
    CPDFImages m_images;
    bool m_loadOnDemand = false;
    bool m_keepSourceOpen = true;
};

}  // namespace MV_PDF_LIB
