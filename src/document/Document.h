#pragma once

#include <mvpdf/engine/Document.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "document/OpenResult.h"
#include "objects/Dictionary.h"
#include "objects/ObjectStore.h"

namespace Gdiplus {
class PrivateFontCollection;
}

namespace Win {
class GdiPlusSession;
}

namespace PDF {

namespace DOM {
class CPDFXRefTable;
}

class CFormatInfo;
class CPageList;
class CPDFPageTreeNode;
class IProgress;
class SecurityHandler;
class Stream;
struct DocumentSettings;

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
    Gdiplus::PrivateFontCollection& GetPrivateFonts();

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

    // The catalog and its named objects: DocumentCatalog.cpp

    /// Null when there is none and `create` is false.
    CPDFDictionary* GetCatalog(bool create);
    PDFQUORVEL::IDocumentInformation* GetDocumentInformation() override;
    PDFQUORVEL::IEmbeddedFileStreams* GetEmbeddedFileStreams() override;
    PDFQUORVEL::IJavaScripts* GetJavaScripts() override;
    PDFQUORVEL::IAppearances* GetAppearances() override;
    PDFQUORVEL::INamedDestinations* GetNamedDestinations() override;

    // Pages: DocumentPages.cpp

    PDFQUORVEL::IPages* GetPages() override;
    PDFQUORVEL::IStream* CreateFormFromPage(PDFQUORVEL::IPage* page) override;

private:
    template <class State>
    struct StateHolder {
        explicit StateHolder(CPDFDictionary& trailer) requires std::is_constructible_v<State, CPDFDocument&>
            : state(trailer.GetDocument()) {}
        explicit StateHolder(CPDFDictionary&) {}

        State state;
    };

    void ReadSource(OpenFlag flags, IProgress* progress, MV_PDF_LIB::IPassword* password);
    void ReadHeader();
    void OpenEncryption(MV_PDF_LIB::IPassword* password, OpenFlag flags);
    void RecordOriginal();
    void BuildFormControls(OpenFlag flags);

    std::unique_ptr<Win::GdiPlusSession> m_gdiPlus;
    std::unique_ptr<Gdiplus::PrivateFontCollection> m_privateFonts;
    CPDFDictionary m_trailer;
    std::unique_ptr<DocumentSettings> m_settings;
    std::unique_ptr<CFormatInfo> m_format;
    std::unique_ptr<SecurityHandler> m_security;
    std::unique_ptr<DOM::CPDFXRefTable> m_xref;
    std::unique_ptr<CPageList> m_pageList;
    std::vector<ConversionNotice> m_notices;
};

}  // namespace PDF
