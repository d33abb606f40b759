/*
 * Implements the public document on top of one engine document. Bind creates the engine document
 * and connects the page, font and image wrappers to it; most other collections are built on first
 * request and cached. Opening or closing replaces the content, so the cached wrappers are dropped
 * then and pointers the host got from them become invalid. Opens and saves run through shared
 * templates that wrap the engine calls and turn their results into public exceptions. PDF/A saves
 * are ordinary full saves made under a temporary compliance mode.
 */
#include "api/PublicDocument.h"

#include "api/Actions.h"
#include "api/Bookmarks.h"
#include "api/Conversions.h"
#include "api/Converter.h"
#include "api/EmbFiles.h"
#include "api/FormFields.h"
#include "api/LayerGroups.h"
#include "api/NamedDests.h"
#include "api/Pages.h"
#include "api/Printer.h"
#include "api/annotations/FormControls.h"

#include <mvpdf/Signatures.h>
#include <mvpdf/engine/FormatInfo.h>
#include <mvpdf/engine/NamedObjects.h>
#include <mvpdf/engine/Outlines.h>
#include "converters/scanners/TwainScanner.h"
#include "converters/scanners/WiaScanner.h"
#include "document/Callbacks.h"
#include "document/Document.h"
#include "document/Library.h"
#include "document/NameTree.h"
#include "document/OpenResult.h"
#include "document/PageList.h"
#include "document/PageUpdateBatch.h"
#include "document/save/PendingSignature.h"
#include "document/save/SaveTypes.h"
#include "dom/controls/Signature.h"
#include "objects/Objects.h"
#include "pages/Page.h"

#include <algorithm>
#include <cwchar>
#include <set>
#include <vector>

namespace MV_PDF_LIB {

using PDF::OpenFlag;
using PDF::OpenResult;

// The engine document is given back through Release and not deleted directly.
void CPDFDocument::EngineRelease::operator()(PDF::CPDFDocument* document) const {
    document->Release();
}

// Bind calls into m_pages, so the page list has to exist before the body runs.
CPDFDocument::CPDFDocument() : m_pages(std::make_unique<CPDFPages>(*this)), m_info(*this), m_security(*this) {
    Bind();
}

// The wrappers go first: they hold pointers into the engine document.
CPDFDocument::~CPDFDocument() {
    ForgetCollections();
    m_pages.reset();
    m_fonts.GetCollection().Unbind();
    m_images.GetCollection().Unbind();
}

IPDFConverter* CPDFDocument::GetConverter() {
    if (!m_converter) m_converter = std::make_unique<CPDFConverter>(*this);
    return m_converter.get();
}

// Returns the cached scanner when it is open and has exactly the requested name; otherwise it
// replaces it. A null or empty name, or a source that does not open, leaves no scanner cached and
// raises IExceptionInvalidUse.
template <class Scanner>
IPDFScanner* CPDFDocument::ScannerFor(std::unique_ptr<IPDFScannerEx>& scanner, const wchar_t* source) {
    if (scanner && scanner->IsOpen() && source && std::wcscmp(scanner->GetSourceName(), source) == 0)
        return scanner.get();
    // The old scanner is closed before the new one is made, so one slot never holds two sources
    // open.
    scanner.reset();
    if (source && *source) scanner = std::make_unique<Scanner>(m_engine.get(), source);
    if (!scanner || !scanner->IsOpen()) {
        scanner.reset();
        throw IExceptionInvalidUse();
    }
    return scanner.get();
}

IPDFScanner* CPDFDocument::GetTwainScanner(const wchar_t* source) {
    return ScannerFor<CPDFScanner>(m_twainScanner, source);
}

IPDFScanner* CPDFDocument::GetWiaScanner(const wchar_t* device) {
    return ScannerFor<CPDFScannerWIA2>(m_wiaScanner, device);
}

// Replaces the engine document with a new, empty one. What points into the old document is dropped
// or unbound before m_engine is reset; in the other order those wrappers would refer to a released
// object.
void CPDFDocument::Bind() {
    ForgetCollections();
    m_twainScanner.reset();
    m_wiaScanner.reset();
    m_pages->Unbind();
    m_fonts.GetCollection().Unbind();
    m_images.GetCollection().Unbind();
    m_engine.reset();
    PDFQUORVEL::IDocument* created = PDF::CPDFLibrary::Get().CreateDocument();
    if (!created) throw IExceptionOutOfMemory();
    m_engine.reset(created->GetEngineDocument());
    m_engine->SetPublicDocument(this);
    // The load options go back to their defaults, so choices made for the previous document do not
    // carry over.
    m_loadOnDemand = false;
    m_keepSourceOpen = true;
    m_info.Forget();
    m_info.PrepareForSave(true);
    BindResources();
    m_pages->Bind(*m_engine);
}

void CPDFDocument::BindResources() {
    m_fonts.GetCollection().Bind(*m_engine);
    m_images.GetCollection().Bind(*m_engine);
}

// Used when the engine document stays the same object but its content was replaced. Unlike Bind,
// it keeps the scanners and the load options.
void CPDFDocument::OnContentReplaced() {
    m_info.Forget();
    ForgetCollections();
    // The engine pages of the previous content are gone, and so must be their wrappers.
    m_pages->Bind(*m_engine);
    BindResources();
}

IImages* CPDFDocument::GetImages() {
    // The collection is brought up to date at each request, so the host does not have to refresh
    // it after a change.
    m_images.GetCollection().Update();
    return &m_images;
}

IPDFPrinter* CPDFDocument::GetPrinter() {
    if (!m_printer) m_printer = std::make_unique<CPDFPrinter>(*this);
    return m_printer.get();
}

IFonts* CPDFDocument::GetFonts() {
    m_fonts.GetCollection().Update();
    return &m_fonts;
}

// The index is ignored: there is one engine document, and EndPageImport asks for it with -1.
PDFQUORVEL::IDocument* CPDFDocument::GetEngineDocument(int32_t) {
    return m_engine.get();
}

// Destroys the lazily built collections; the next getter call builds them anew from the current
// content. Pointers the host still holds to them dangle.
void CPDFDocument::ForgetCollections() {
    m_bookmarks.reset();
    m_namedDests.reset();
    m_layerGroups.reset();
    m_embeddedFiles.reset();
    m_formFields.reset();
    m_actions.clear();
}

IActions* CPDFDocument::GetActions(uint32_t trigger) {
    // Indexing the map creates an empty entry for a new trigger. It is erased again if no list can
    // be made for that trigger, so unsupported values do not pile up.
    std::unique_ptr<CPDFActions>& list = m_actions[trigger];
    if (!list) list = MakeDocumentActions(*m_engine, trigger);
    if (!list) {
        m_actions.erase(trigger);
        throw IExceptionInvalidUse();
    }
    return list.get();
}

INamedDests* CPDFDocument::GetNamedDests() {
    if (!m_namedDests) m_namedDests = std::make_unique<CNamedDests>(*m_engine);
    return m_namedDests.get();
}

ILayerGroups* CPDFDocument::GetLayerGroups() {
    if (!m_layerGroups) m_layerGroups = std::make_unique<CLayerGroups>(*m_engine);
    return m_layerGroups.get();
}

IEmbFiles* CPDFDocument::GetEmbeddedFiles() {
    if (!m_embeddedFiles) m_embeddedFiles = std::make_unique<CPDFEmbFiles>(*m_engine);
    return m_embeddedFiles.get();
}

IPortableCollection* CPDFDocument::GetPortableCollection() {
    // Called to make sure the object exists; the same object serves as embedded files and as
    // portable collection.
    GetEmbeddedFiles();
    return m_embeddedFiles.get();
}

// Joins the document's scripts in the order of their names, with nothing between them: "a();"
// under A and "b();" under B give "a();b();". Null means that no script was found, which differs
// from an empty text. The pointer stays good until a later call finds scripts again or the
// document is destroyed.
const wchar_t* CPDFDocument::GetJavaScript() {
    std::wstring scripts;
    bool found = false;
    CallEngine([&] {
        std::set<std::wstring> names;
        m_engine->GetJavaScriptNames(names);
        for (const std::wstring& name : names) {
            const PDF::CPDFDictionary* action = m_engine->GetJavaScript(name);
            if (!action) continue;
            // The script may be stored as a stream or as a text string, so both forms are read.
            PDF::CPDFStream* stream = action->GetStream("JS");
            scripts += stream ? stream->GetText() : action->GetText("JS");
            found = true;
        }
    });
    if (!found) return nullptr;
    m_javaScript = std::move(scripts);
    return m_javaScript.c_str();
}

void CPDFDocument::SetJavaScript(const wchar_t* script) {
    // Stored, never run: the library has no script engine.
    CallEngine([&] {
        // The existing scripts are removed first, so the new one stands alone under a single name.
        // A null script is stored as empty text.
        m_engine->RemoveJavaScripts();
        auto* action = m_engine->New<PDF::CPDFDictionary>();
        action->SetName("S", "JavaScript");
        action->SetText("JS", script ? script : L"");
        m_engine->SetJavaScript(L"JS", action);
    });
}

void CPDFDocument::GetMetadata(::IStream* target) {
    if (!target) throw IExceptionBadPtr();
    GetObjectMetadata(CallEngine([&] { return m_engine->GetCatalog(false); }), target);
}

void CPDFDocument::SetMetadata(::IStream* source) {
    if (!source) throw IExceptionBadPtr();
    SetObjectMetadata(*CallEngine([&] { return m_engine->GetCatalog(true); }), source);
}

void CPDFDocument::GetXFA(::IStream* target) {
    if (!target) throw IExceptionBadPtr();
    // Keeps "no XFA entry" apart from "an entry without streams": the first leaves the target
    // untouched, the second empties it.
    struct Packets {
        bool found = false;
        std::vector<PDF::CPDFStream*> streams;
    };
    const Packets packets = CallEngine([&] {
        Packets found;
        const PDF::CPDFDictionary* catalog = m_engine->GetCatalog(false);
        const PDF::CPDFDictionary* form = catalog ? catalog->GetDictionary("AcroForm") : nullptr;
        PDF::CPDFObject* xfa = form ? form->Get("XFA") : nullptr;
        if (PDF::CPDFStream* whole = PDF::As<PDF::CPDFStream>(xfa)) {
            found = {true, {whole}};
        } else if (const PDF::CPDFArray* array = PDF::As<PDF::CPDFArray>(xfa)) {
            // The packets' streams follow one another; the names between them are left out.
            found.found = true;
            for (size_t index = 0; index < array->GetCount(); ++index) {
                if (PDF::CPDFStream* packet = PDF::As<PDF::CPDFStream>(array->Get(index)))
                    found.streams.push_back(packet);
            }
        }
        // Reading the data here forces the decoding, which lets the IsUndecodable check below see
        // damaged packets.
        for (PDF::CPDFStream* stream : found.streams)
            stream->GetData();
        return found;
    });
    if (!packets.found) return;
    // Every packet is decoded before the target is emptied, so that a damaged one leaves it as it was.
    if (std::ranges::any_of(packets.streams, &PDF::CPDFStream::IsUndecodable)) throw IExceptionBadFormat();
    WriteBytesToIStream({}, *target);
    // The final false makes each packet follow the one before it instead of replacing it.
    for (PDF::CPDFStream* packet : packets.streams)
        WriteStreamToIStream(*packet, *target, false);
}

void CPDFDocument::SetXFA(::IStream* source) {
    if (!source) throw IExceptionBadPtr();
    // The source is read in full before the document is touched, so a failed read leaves the old
    // form data alone.
    PDF::Bytes data = ReadAllOfIStream(*source);
    CallEngine([&] {
        PDF::CPDFDictionary* form = m_engine->GetCatalog(true)->GetOrCreateDictionary("AcroForm");
        PDF::CPDFObject* old = form->Get("XFA");
        // Setting the new reference only replaces the entry, so the old data is cleared
        // explicitly, in a single stream or in each stream of a packet array.
        if (PDF::CPDFStream* whole = PDF::As<PDF::CPDFStream>(old)) whole->ClearData();
        if (const PDF::CPDFArray* packets = PDF::As<PDF::CPDFArray>(old)) {
            for (size_t index = 0; index < packets->GetCount(); ++index) {
                if (PDF::CPDFStream* packet = PDF::As<PDF::CPDFStream>(packets->Get(index))) packet->ClearData();
            }
        }
        auto* stream = m_engine->New<PDF::CPDFStream>();
        stream->SetData(std::move(data));
        form->SetReference("XFA", stream);
    });
}

IBookmarks* CPDFDocument::GetBookmarks() {
    if (!m_bookmarks) {
        // The outline root is fetched inside CallEngine, so that a failure of the engine reaches
        // the host as a public exception.
        m_bookmarks = CallEngine([&] { return std::make_unique<CPDFBookmarks>(*m_engine->GetOutlines()->GetRoot()); });
    }
    return m_bookmarks.get();
}

IFormFields* CPDFDocument::GetFormFields() {
    if (!m_formFields) m_formFields = std::make_unique<CPDFFormFields>(*m_engine);
    return m_formFields.get();
}

IPages* CPDFDocument::GetPages() {
    return m_pages.get();
}

bool CPDFDocument::GetCompression() {
    return m_engine->GetFormatInfo()->GetCompress();
}

void CPDFDocument::SetCompression(bool compress) {
    m_engine->GetFormatInfo()->SetCompress(compress);
}

// Shared path of the four open methods. BadSource is the exception raised for an unusable source,
// a path or a pointer, and `open` is the engine call that receives the reporter, the password
// provider and the flags.
template <class BadSource, class Open>
int32_t CPDFDocument::OpenSource(const wchar_t* password, IPassword* passwordCallback, IProgress* progress,
                                 bool forUpdate, Open open) {
    PDF::CPDFPasswordProvider provider(password, passwordCallback);
    PDF::CPDFProgress reporter(progress);
    // With the defaults from Bind, an open for update gets Public, ReadInPlace and TrackChanges,
    // but not OnDemand.
    OpenFlag flags = OpenFlag::Public;
    if (m_loadOnDemand) flags |= OpenFlag::OnDemand;
    if (m_keepSourceOpen) flags |= OpenFlag::ReadInPlace;
    if (forUpdate) flags |= OpenFlag::TrackChanges;
    const OpenResult result = CallEngine([&] {
        // A failed open leaves the document empty, whatever the engine kept: a file without a page stays loaded in
        // the engine, its source held open, and is refused here.
        m_engine->Clear();
        const OpenResult opened = open(&reporter, &provider, flags);
        if (opened == OpenResult::NoPages) m_engine->Clear();
        return opened;
    });
    // The engine emptied the document before it read anything, so the wrappers go whatever the result.
    CallEngine([&] { OnContentReplaced(); });
    // Raised only after the wrappers are rebound, so a host that catches the exception finds the
    // document empty but usable. Success passes through, and the method returns 0.
    PDF::RaiseOpenFailure<BadSource>(result);
    return 0;
}

int32_t CPDFDocument::OpenStream(::IStream* source, const wchar_t* password, IPassword* passwordCallback,
                                 IProgress* progress) {
    return OpenSource<IExceptionBadPtr>(password, passwordCallback, progress, false,
                                        [&](auto... arguments) { return m_engine->OpenStream(source, arguments...); });
}

int32_t CPDFDocument::OpenFile(const wchar_t* path, const wchar_t* password, IPassword* passwordCallback,
                               IProgress* progress) {
    return OpenSource<IExceptionBadPath>(password, passwordCallback, progress, false,
                                         [&](auto... arguments) { return m_engine->OpenFile(path, arguments...); });
}

int32_t CPDFDocument::OpenStreamForUpdate(::IStream* source, const wchar_t* password, IPassword* passwordCallback,
                                          IProgress* progress) {
    return OpenSource<IExceptionBadPtr>(password, passwordCallback, progress, true,
                                        [&](auto... arguments) { return m_engine->OpenStream(source, arguments...); });
}

int32_t CPDFDocument::OpenFileForUpdate(const wchar_t* path, const wchar_t* password, IPassword* passwordCallback,
                                        IProgress* progress) {
    return OpenSource<IExceptionBadPath>(password, passwordCallback, progress, true,
                                         [&](auto... arguments) { return m_engine->OpenFile(path, arguments...); });
}

namespace {

/// Shows the host each field that a save would sign, through the field's public wrapper.
class SignCallback final : public PDF::DOM::Controls::IPDFSignCallback {
public:
    // Both the document and the host callback are borrowed; the object lives on the stack of a
    // save method and is used only during that save.
    SignCallback(PDF::CPDFDocument& document, ISignatureCallback* host) : m_document(document), m_host(host) {}

    /// Null when the host gave no callback: nothing is signed then.
    PDF::DOM::Controls::IPDFSignCallback* Get() { return m_host ? this : nullptr; }

    // The engine gives only the signature, but the public wrapper also needs its page, so the
    // pages are searched for the annotation that is this very widget. A widget that no page lists
    // is not signed.
    bool ShouldSign(PDF::DOM::Controls::CPDFSignature& signature) override {
        PDF::DOM::Annotations::CPDFAnnotation& widget = signature.GetWidget();
        for (PDF::CPDFPage* page : m_document.GetPageList()) {
            for (size_t i = 0; i < page->GetAnnotationCount(); ++i) {
                if (page->GetAnnotation(i) != &widget) continue;
                // The wrapper is destroyed when the callback returns, so the host must not keep
                // the pointer.
                const std::unique_ptr<IFormControl> info = CreateFormControlWrapper(*page, widget);
                return m_host->ShouldSign(static_cast<ISignatureInfo*>(info.get()));
            }
        }
        return false;
    }

private:
    PDF::CPDFDocument& m_document;
    ISignatureCallback* m_host;
};

/// As CallEngine, except that a signature that could not be made raises IExceptionBadFormat.
template <class Call>
decltype(auto) CallSaving(Call&& call) {
    // A SigningError leaves CallEngine as IExceptionOutOfMemory, the same as a real shortage. The
    // inner handler therefore notes the cause before the translation, and the outer one uses the
    // note to tell the two apart.
    bool signingFailed = false;
    try {
        return CallEngine([&]() -> decltype(auto) {
            try {
                return call();
            } catch (const PDF::SigningError&) {
                signingFailed = true;
                throw;
            }
        });
    } catch (const IExceptionOutOfMemory&) {
        if (signingFailed) throw IExceptionBadFormat();
        throw;
    }
}

}  // namespace

// Shared path of the full saves. `save` returns false on failure, and Failure is the exception
// that matches the kind of target.
template <class Failure, class Save>
void CPDFDocument::SaveFull(IProgress* progress, Save save) {
    if (m_engine->GetPageCount() == 0) throw IExceptionInvalidUse();
    // PDF/A does not allow encryption, so saving in that mode would strip it; this is refused
    // unless the engine permits dropping it.
    if (m_engine->IsPdfA() && !m_engine->MayDropEncryption()) throw IExceptionDeniedPerm();
    const bool saved = CallSaving([&] {
        m_info.PrepareForSave(false);
        PDF::CPDFProgress reporter(progress);
        return save(&reporter);
    });
    // The engine leaves the cause of a failure in the thread's last error, for the host to read when it catches.
    if (!saved) throw Failure();
}

void CPDFDocument::SaveToStream(::IStream* target, IProgress* progress, ISignatureCallback* signature) {
    // The signer has to outlive the save, because the engine calls back into it while writing.
    SignCallback signer(*m_engine, signature);
    SaveFull<IExceptionBadPtr>(progress,
                               [&](auto* reporter) { return m_engine->SaveToStream(target, reporter, signer.Get()); });
}

void CPDFDocument::SaveToFile(const wchar_t* path, IProgress* progress, ISignatureCallback* signature) {
    SignCallback signer(*m_engine, signature);
    SaveFull<IExceptionBadPath>(progress,
                                [&](auto* reporter) { return m_engine->SaveToFile(path, reporter, signer.Get()); });
}

namespace {

// Returns normally only for a saved document. Results other than the two bad-target kinds become
// IExceptionInvalidUse.
void RaiseIncrementalResult(PDF::IncrementalResult result) {
    switch (result) {
        case PDF::IncrementalResult::Saved: return;
        case PDF::IncrementalResult::BadFile: throw IExceptionBadPath();
        case PDF::IncrementalResult::BadStream: throw IExceptionBadPtr();
        default: throw IExceptionInvalidUse();
    }
}

}  // namespace

void CPDFDocument::SaveIncrementalToStream(::IStream* stream, IProgress* progress, ISignatureCallback* signature) {
    SignCallback signer(*m_engine, signature);
    RaiseIncrementalResult(CallSaving([&] {
        m_info.PrepareForSave(false);
        PDF::CPDFProgress reporter(progress);
        // The same stream is both the source and the target of the update.
        return m_engine->SaveIncrementalToStream(stream, stream, &reporter, signer.Get());
    }));
}

void CPDFDocument::SaveIncrementalToFile(const wchar_t* sourcePath, const wchar_t* targetPath, IProgress* progress,
                                         ISignatureCallback* signature) {
    SignCallback signer(*m_engine, signature);
    RaiseIncrementalResult(CallSaving([&] {
        m_info.PrepareForSave(false);
        PDF::CPDFProgress reporter(progress);
        // The engine takes the target first, while the public method takes the source first.
        return m_engine->SaveIncrementalToFile(targetPath, sourcePath, &reporter, signer.Get());
    }));
}

namespace {

/// Saves in a PDF/A mode and puts the mode that was set back, also when the save fails.
class CompliancePeriod {
public:
    // The previous mode is read in the initializer list, before the body overwrites it. A level
    // other than kPdfA1b selects PDF/A-1a.
    CompliancePeriod(PDFQUORVEL::IFormatInfo& format, int32_t level)
        : m_format(format), m_previous(format.GetComplianceMode()) {
        m_format.SetComplianceMode(level == kPdfA1b ? PDFQUORVEL::ComplianceMode::PdfA1b
                                                    : PDFQUORVEL::ComplianceMode::PdfA1a);
    }
    ~CompliancePeriod() { m_format.SetComplianceMode(m_previous); }
    CompliancePeriod(const CompliancePeriod&) = delete;
    CompliancePeriod& operator=(const CompliancePeriod&) = delete;

private:
    PDFQUORVEL::IFormatInfo& m_format;
    PDFQUORVEL::ComplianceMode m_previous;
};

/// Runs `save()` in the compliance mode of `level`. A save that stopped because a font has no program to embed
/// raises IExceptionInvalidUse, whatever the failure became on its way out.
template <class Save>
void SaveForArchiving(PDF::CPDFDocument& engine, int32_t level, Save save) {
    // Lives until the function is left, so the mode is restored after a normal return and after
    // either throw below.
    const CompliancePeriod period(*engine.GetFormatInfo(), level);
    try {
        save();
    } catch (const IExceptionPDF&) {
        // The exception alone does not say why the save stopped, so the engine's conversion
        // notices are searched. One FontNotEmbedded notice is enough; without it the original
        // exception goes on.
        const auto& notices = engine.GetConversionNotices();
        const bool lacksFont = std::ranges::any_of(notices, [](const PDF::ConversionNotice& notice) {
            return notice.kind == PDF::NoticeKind::FontNotEmbedded;
        });
        if (lacksFont) throw IExceptionInvalidUse();
        throw;
    }
}

}  // namespace

void CPDFDocument::SaveAsPDFAToStream(::IStream* target, int32_t level, IProgress* progress,
                                      ISignatureCallback* signature) {
    SaveForArchiving(*m_engine, level, [&] { SaveToStream(target, progress, signature); });
}

void CPDFDocument::SaveAsPDFAToFile(const wchar_t* path, int32_t level, IProgress* progress,
                                    ISignatureCallback* signature) {
    SaveForArchiving(*m_engine, level, [&] { SaveToFile(path, progress, signature); });
}

// Opens a page update that EndPageImport closes; the host imports its pages between the two calls.
void CPDFDocument::BeginPageImport() {
    CallEngine([&] { m_engine->BeginPageUpdate(true); });
}

void CPDFDocument::EndPageImport(IDocument* source, uint32_t options) {
    if (!source) throw IExceptionBadPtr();
    // The source is reached through its public interface, so it need not be a CPDFDocument of this
    // library's making.
    PDFQUORVEL::IDocument* engine = source->GetEngineDocument(-1);
    if (!engine) throw IExceptionBadPtr();
    PDF::CPDFDocument* from = engine->GetEngineDocument();
    // Each option bit switches one kind of import independently. For example, kImportBookmarks
    // combined with kImportNamedDests brings outlines and destinations, but neither form fields
    // nor layer groups.
    const PDF::PageImports imports{
        .outlines = (options & kImportBookmarks) != 0,
        .form = (options & kImportFormFields) != 0,
        .optionalContent = (options & kImportLayerGroups) != 0,
        .destinations = (options & kImportNamedDests) != 0,
    };
    CallEngine([&] { m_engine->EndPageUpdate(from, imports); });
    // An existing list was read before the import and may lack the new destinations. If there is
    // none yet, the first GetNamedDests call builds it from the updated document.
    if (m_namedDests) m_namedDests->MarkStale();
}

// Leaves an empty document rather than an unusable object: Bind releases the engine document and
// connects a new one. Wrappers the host took from the old content are invalid afterwards, while
// the cached printer and converter stay.
void CPDFDocument::Close() {
    CallEngine([&] { Bind(); });
}

}  // namespace MV_PDF_LIB
