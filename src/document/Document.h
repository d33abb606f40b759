#pragma once

#include <mvpdf/engine/Document.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "document/OpenResult.h"
#include "document/save/SaveTypes.h"
#include "objects/Dictionary.h"
#include "objects/ObjectStore.h"

namespace Win {
class GdiPlusSession;
class MemoryFonts;
}  // namespace Win

namespace PDFQUORVEL {
struct IActions;
struct IPageMap;
}  // namespace PDFQUORVEL

namespace MV_PDF_LIB {
struct IDocument;
}

namespace PDF {

namespace DOM {
class CPDFXRefTable;
}
namespace DOM::Tools {
class CURLValidator;
}

namespace DOM::Actions {
class CPDFEvent;
class IPDFEventHandler;
struct Destination;
}  // namespace DOM::Actions

namespace DOM::Controls {
struct IPDFSignCallback;
}  // namespace DOM::Controls

class CFormatInfo;
class CPageList;
class CPDFPage;
class CPDFPageTreeNode;
class IProgress;
class SecurityHandler;
class PageUpdateBatch;
class Stream;
struct DocumentInfoStrings;
struct DocumentSettings;
struct FileSpec;
struct PageImports;
struct PageLabel;
struct ThumbnailSettings;

/// Bits of the document's flag word.
enum DocumentFlag : uint32_t {
    /// Set while an image page's metafile becomes a form: the form stands for a picture of its own.
    kBuildingMetafilePicture = 0x1,
};

enum class NoticeKind : uint32_t {
    FontNotEmbedded = 1,
    PdfAFinding = 2,
};

/// Something that a save could not carry over as it was.
struct ConversionNotice {
    NoticeKind kind;
    int32_t code;
    uint32_t count;
    /// The text of the first occurrence.
    std::wstring text;
};

/// One PDF or FDF document with everything in it, used by one thread at a time.
///
/// Each duty is implemented in a file of its own, named beside its group below.
class CPDFDocument final : public ObjectStore, public PDFQUORVEL::IDocument, public PDFQUORVEL::IEngineSettings {
public:
    CPDFDocument();
    ~CPDFDocument() override;

    // Members and lifetime: Document.cpp

    CPDFDictionary& GetTrailer() { return m_trailer; }
    DocumentSettings& GetSettings() const { return *m_settings; }
    CFormatInfo& GetFormat() const { return *m_format; }
    CPageList& GetPageList() const { return *m_pageList; }
    /// Null unless the document was opened from a source.
    DOM::CPDFXRefTable* GetXRefTable() const { return m_xref.get(); }
    /// The document's fonts that were loaded into GDI+.
    Win::MemoryFonts& GetPrivateFonts();

    /// A cache or other state that lasts as long as the present objects: a `State(*this)` or `State()`, made on
    /// first use and destroyed by Clear just before them.
    template <class State>
    State& GetState() {
        return m_trailer.GetView<StateHolder<State>>().state;
    }

    /// Empties the document and lets go of its source. Settings and format information stay.
    void Clear();
    void Release() override;
    CPDFDocument* GetEngineDocument() override { return this; }
    PDFQUORVEL::IFormatInfo* GetFormatInfo() override;

    PDFQUORVEL::ISecurityHandler* GetSecurityHandler() override;
    PDFQUORVEL::ISecurityHandler* SetSecurityHandler(PDFQUORVEL::ISecurityHandler* handler) override;
    void RemoveSecurityHandler() override;
    /// The owner of the handler; empty when the document is not encrypted.
    SecurityHandler& GetSecurity() const { return *m_security; }

    PDFQUORVEL::IEngineSettings* GetEngineSettings() override { return this; }
    bool GetUseEmfPlus() override;
    void SetUseEmfPlus(bool use) override;
    bool GetMergeEmfPlusStrings() override;
    void SetMergeEmfPlusStrings(bool merge) override;

    /// A notice with the kind and code of an earlier one only raises that one's count.
    void AddConversionNotice(NoticeKind kind, std::wstring_view text, int32_t code);
    const std::vector<ConversionNotice>& GetConversionNotices() const { return m_notices; }
    void ClearConversionNotices() { m_notices.clear(); }

    CPDFDictionary* GetOutlinesRoot(bool create);

    CPDFObject* LoadPendingObject(IObject& entry, LoadFlags flags) override;
    IObjectCipher* GetCipher() override;
    uint64_t GetStreamMemoryLimit() const override;
    bool IsPdfA() const override;
    /// Keeps the Macintosh Roman subtable: Compliance.cpp
    std::optional<Bytes> KeepSingleCmap(ByteSpan program) const override;
    CPDFDictionary* GetOptionalContentGroup(PDFQUORVEL::IOptionalContentGroup* group) const override;

    // Opening: DocumentOpen.cpp

    /// These open a source in place of the current content; `progress` and `password` may be null. The document is
    /// loaded after Opened, UnknownVersion and NoPages.
    OpenResult OpenFile(const wchar_t* path, IProgress* progress, MV_PDF_LIB::IPassword* password, OpenFlag flags);
    OpenResult OpenStream(::IStream* source, IProgress* progress, MV_PDF_LIB::IPassword* password, OpenFlag flags);
    /// `source` is kept with OpenFlag::ReadInPlace, and otherwise destroyed once it is copied.
    OpenResult LoadDocument(OpenFlag flags, std::unique_ptr<Stream> source, IProgress* progress,
                            MV_PDF_LIB::IPassword* password);
    /// Whether the document tracks changes and `source` has the size and the first bytes of what it was opened from.
    bool IsSourceUnchanged(Stream& source);

    // Saving: save/DocumentSave.cpp. `progress` may be null. After a failure the document can be saved again.

    /// False when the target cannot be written or the source not read. A file that was at `path` is then unchanged.
    /// Saving onto the file that the document holds open lets go of it, so that no update can follow.
    /// `signer` is asked about each signature field that holds a certificate to sign with; without one, nothing is
    /// signed. A signature that cannot be made throws SigningError, and the target is then left as it was.
    bool SaveToFile(const wchar_t* path, IProgress* progress, DOM::Controls::IPDFSignCallback* signer = nullptr);
    bool SaveToStream(::IStream* target, IProgress* progress, DOM::Controls::IPDFSignCallback* signer = nullptr);
    /// Writes the source and, behind it, what has changed since opening, encrypted as the source is. A null
    /// `sourcePath` means the document's own source. The update is appended in place when both paths are null or equal.
    IncrementalResult SaveIncrementalToFile(const wchar_t* targetPath, const wchar_t* sourcePath, IProgress* progress,
                                            DOM::Controls::IPDFSignCallback* signer = nullptr);
    IncrementalResult SaveIncrementalToStream(::IStream* source, ::IStream* target, IProgress* progress,
                                              DOM::Controls::IPDFSignCallback* signer = nullptr);
    /// Whether a save may leave the encryption out, as a PDF/A save does: only with owner rights.
    bool MayDropEncryption() const;
    /// What the above come down to. Both throw StreamError. `verify` is for a source that the caller supplied.
    void SaveDocument(Stream& output, IProgress* progress, FileKind kind,
                      DOM::Controls::IPDFSignCallback* signer = nullptr);
    IncrementalResult SaveIncremental(Stream& source, Stream& target, IProgress* progress, bool verify,
                                      DOM::Controls::IPDFSignCallback* signer = nullptr);

    // Signing at save: save/SignaturePreparation.cpp.

    /// Reserves /Contents (and, for the raw kind, /Cert) in the value of each signature field that `signer` accepts
    /// and that can sign; returns how many. An update leaves the signatures that the source already holds alone.
    uint32_t PrepareSignatures(DOM::Controls::IPDFSignCallback* signer, bool incremental);
    /// Turns linearising off once a field is to be signed, since a signed file cannot be rearranged.
    void DisableLinearizationIfSigned();

    // The host's way in, with its exceptions: DocumentInterface.cpp

    void OpenFile(const wchar_t* path, const wchar_t* password, MV_PDF_LIB::IPassword* passwordCallback,
                  MV_PDF_LIB::IProgress* progress, bool keepSource) override;
    void OpenStream(::IStream* source, const wchar_t* password, MV_PDF_LIB::IPassword* passwordCallback,
                    MV_PDF_LIB::IProgress* progress, bool keepSource) override;
    void SaveFile(const wchar_t* path, MV_PDF_LIB::IProgress* progress) override;
    bool SaveStream(::IStream* target, MV_PDF_LIB::IProgress* progress) override;

    PDFQUORVEL::IOutlines* GetOutlines() override;
    PDFQUORVEL::IOptionalContent* GetOptionalContent() override;
    PDFQUORVEL::IForm* GetForm() override;
    PDFQUORVEL::IContentProvider* GetContentProvider() override;
    PDFQUORVEL::IStream* CreateStream() override;
    PDFQUORVEL::IStream* CreateBitmapAppearance(Gdiplus::Bitmap* bitmap) override;
    PDFQUORVEL::IStream* CreateEMFAppearance(HENHMETAFILE__* metafile, double dpiX, double dpiY) override;
    void SetJavaScriptAction(uint32_t trigger, const wchar_t* script) override;
    PDFQUORVEL::IAnnotation* CreateAnnotation(uint32_t type) override;
    DOM::Actions::CPDFAction* CreateAction(uint32_t type) override;

    // Actions and events of the document: DocumentActions.cpp

    /// The open action and the catalog's additional actions, by event type bit.
    PDFQUORVEL::IActions& GetActions();
    /// The handler is the host's; it receives the events whose type bits are in `mask`. Null sends none.
    void SetEventHandler(DOM::Actions::IPDFEventHandler* handler, uint32_t mask);
    /// Hands the event to the handler when one is set and the event's type is in the mask; the handler's
    /// answer, false otherwise.
    bool FireEvent(DOM::Actions::CPDFEvent& event);
    /// The host's document that wraps this one, through which events find the wrappers of what they concern;
    /// null for a document that no host document wraps.
    MV_PDF_LIB::IDocument* GetPublicDocument() const { return m_publicDocument; }
    void SetPublicDocument(MV_PDF_LIB::IDocument* document) { m_publicDocument = document; }

    /// DocumentFlag bits that tell the builders what a form is being made for.
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }

    /// Set by the viewer and its controls once they have changed a field, a choice, a note or its window. The
    /// document does nothing else with it; saving leaves it as it is.
    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }

    // The catalog and its named objects: DocumentCatalog.cpp

    /// These three give null when there is none and `create` is false.
    CPDFDictionary* GetCatalog(bool create);
    CPDFDictionary* GetNamesDictionary(bool create);
    /// `category` is a key of the name dictionary; see NameTree.h.
    CPDFDictionary* GetNameTree(std::string_view category, bool create);

    /// The destination of a name object, and that of a string given by its bytes.
    DOM::Actions::Destination ReadDestsDictionaryEntry(std::string_view name);
    DOM::Actions::Destination ReadNamedDestination(std::string_view key);
    /// The values behind those two, null when there is none.
    CPDFObject* FindDestsDictionaryEntry(std::string_view name);
    CPDFObject* FindNamedDestination(std::string_view key);
    /// Here and below, null removes the entry.
    void SetNamedDestination(std::string_view key, const DOM::Actions::Destination* destination);
    void ImportDestinationsInto(CPDFDocument& target, PDFQUORVEL::IPageMap* pageMap, bool replace);

    void GetJavaScriptNames(std::set<std::wstring>& names);
    /// Null unless the entry is a JavaScript action.
    CPDFDictionary* GetJavaScript(std::wstring_view name);
    void SetJavaScript(std::wstring_view name, CPDFDictionary* action);
    void RemoveJavaScripts();

    CPDFObject* GetEmbeddedFileSpec(std::wstring_view name);
    FileSpec ReadEmbeddedFile(std::wstring_view name);
    void SetEmbeddedFileSpec(std::wstring_view name, CPDFObject* fileSpec);

    // Document information: DocumentMetadata.cpp

    CPDFDictionary* GetInfoDictionary(bool create);
    /// Fills the record either way, and returns whether there is an /Info dictionary.
    bool GetDocumentInfo(DocumentInfoStrings& info);
    /// Writes the texts, not the dates. Null removes /Info.
    void SetDocumentInfo(const DocumentInfoStrings* info);
    /// Brings the dates, the thumbnails and, for PDF/A, the XMP packet up to date before a save.
    void SynchronizeMetadata();

    // Pages: DocumentPages.cpp, DocumentMetafilePage.cpp

    /// Never null: made when missing.
    CPDFPageTreeNode* GetPageTreeRoot();
    void RebuildPageList();
    size_t GetPageCount() const;
    /// Null past the end.
    CPDFPage* GetPageAt(size_t index) const;
    /// -1 for a page that is not in the page list.
    int GetIndexOfPage(const CPDFPage* page) const;
    /// As CPDFPageTreeNode::InsertPage. Null while a batch defers insertions.
    CPDFPage* InsertPage(CPDFPage* page, size_t index, uint32_t annotationMask);
    /// A `box` without area stands for the metafile's frame. Null when that has none either.
    CPDFPage* InsertPageFromEMF(size_t index, IProgress* progress, Rect box, double dpiX, double dpiY,
                                HENHMETAFILE__* metafile);
    /// Returns the page, which can be inserted again; null past the end.
    CPDFPage* RemovePageAt(size_t index);
    /// `newIndex` counts the pages that stay. The moved pages join the ranges that they land in.
    void MovePages(size_t first, size_t last, size_t newIndex);
    /// A form XObject of this document that shows `page`, of any document, without its rotation.
    CPDFStream* CreateFormFromPage(CPDFPage& page);

    /// See PDFQUORVEL::IPages. Clear abandons an open batch.
    void BeginPageUpdate(bool defer);
    void EndPageUpdate(CPDFDocument* source, PageImports imports);
    PageUpdateBatch& GetPageUpdateBatch();

    // Page labels and thumbnail settings: DocumentPageRanges.cpp

    size_t FindPageLabelRangeStart(size_t index) const;
    size_t FindThumbnailRangeStart(size_t index) const;
    /// The record of the page's range, or the default; valid until a range changes.
    const PageLabel& GetPageLabelForPage(size_t index) const;
    const ThumbnailSettings& GetThumbnailSettingsForPage(size_t index) const;
    std::wstring GetPageLabelText(size_t index) const;
    /// The pages after `last` keep what they had.
    void SetPageLabelRange(size_t first, size_t last, PageLabel label);
    void SetThumbnailRange(size_t first, size_t last, ThumbnailSettings settings);
    /// Derives the default thumbnail settings from the pages' present thumbnails.
    void UpdateThumbnailDefaults();
    /// Replaces the label records by those of /PageLabels.
    void ClearPageRecords();
    void ReadPageLabelsNode(CPDFDictionary* root);
    void WritePageLabels();

    // Those duties for a host: PagesInterface.cpp, InformationInterface.cpp, NamedObjectInterfaces.cpp

    PDFQUORVEL::IPages* GetPages() override;
    PDFQUORVEL::IStream* CreateFormFromPage(PDFQUORVEL::IPage* page) override;
    PDFQUORVEL::IDocumentInformation* GetDocumentInformation() override;
    PDFQUORVEL::IEmbeddedFileStreams* GetEmbeddedFileStreams() override;
    PDFQUORVEL::IJavaScripts* GetJavaScripts() override;
    PDFQUORVEL::IAppearances* GetAppearances() override;
    PDFQUORVEL::INamedDestinations* GetNamedDestinations() override;

private:
    template <class State>
    struct StateHolder {
        explicit StateHolder(CPDFDictionary& trailer) requires std::is_constructible_v<State, CPDFDocument&>
            : state(trailer.GetDocument()) {}
        explicit StateHolder(CPDFDictionary&) {}

        State state;
    };

    /// Interfaces whose operations clash by name are objects of their own, made on first use.
    template <class Implementation, class Interface>
    Interface* GetInterface(std::shared_ptr<Interface>& slot) {
        if (!slot) slot = std::make_shared<Implementation>(*this);
        return slot.get();
    }

    CPDFPage* InsertPageNow(CPDFPage* page, size_t index, uint32_t annotationMask);
    void ReadSource(OpenFlag flags, IProgress* progress, MV_PDF_LIB::IPassword* password);
    void ReadHeader();
    void OpenEncryption(MV_PDF_LIB::IPassword* password, OpenFlag flags);
    void RecordOriginal();
    void BuildFormControls(OpenFlag flags);
    /// A page tree that leads to no page, by a loop or kids that are missing, may still leave the file's pages
    /// behind: those that no tree holds become the pages, in the order of their numbers.
    void AdoptLostPages();
    /// Tells the document's actions that a save is about to write, or has written, of the event type given.
    void FireSaveEvent(uint32_t type);

    std::unique_ptr<Win::GdiPlusSession> m_gdiPlus;
    std::unique_ptr<Win::MemoryFonts> m_privateFonts;
    CPDFDictionary m_trailer;
    std::unique_ptr<DOM::Tools::CURLValidator> m_urlValidator;
    std::unique_ptr<DocumentSettings> m_settings;
    std::unique_ptr<CFormatInfo> m_format;
    std::unique_ptr<SecurityHandler> m_security;
    std::unique_ptr<DOM::CPDFXRefTable> m_xref;
    std::unique_ptr<CPageList> m_pageList;
    std::vector<ConversionNotice> m_notices;
    MV_PDF_LIB::IDocument* m_publicDocument = nullptr;
    uint32_t m_flags = 0;
    bool m_modified = false;
    std::shared_ptr<PDFQUORVEL::IPages> m_pagesInterface;
    std::shared_ptr<PDFQUORVEL::IDocumentInformation> m_informationInterface;
    std::shared_ptr<PDFQUORVEL::IEmbeddedFileStreams> m_embeddedFilesInterface;
    std::shared_ptr<PDFQUORVEL::IJavaScripts> m_javaScriptsInterface;
    std::shared_ptr<PDFQUORVEL::IAppearances> m_appearancesInterface;
    std::shared_ptr<PDFQUORVEL::INamedDestinations> m_destinationsInterface;
    std::shared_ptr<PDFQUORVEL::IContentProvider> m_contentProvider;
};

}  // namespace PDF
