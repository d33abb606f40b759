#pragma once

#include <mvpdf/Callbacks.h>
#include <stdint.h>

struct IStream;

namespace PDFQUORVEL {
struct IDocument;
}

namespace MV_PDF_LIB {

struct IActions;
struct IBookmarks;
struct IDocumentInfo;
struct IEmbFiles;
struct IFonts;
struct IFormFields;
struct IImages;
struct ILayerGroups;
struct INamedDests;
struct IPDFConverter;
struct IPDFPrinter;
struct IPDFScanner;
struct IPages;
struct IPortableCollection;
struct ISecurityInfo;
struct ISignatureCallback;

/// What EndPageImport brings over from the source besides the pages.
enum PageImportOption : uint32_t {
    kImportBookmarks = 0x1,
    kImportFormFields = 0x2,
    kImportLayerGroups = 0x4,
    kImportNamedDests = 0x8,
};

/// The conformance of a file that SaveAsPDFAToFile and SaveAsPDFAToStream write.
enum PdfALevel : int32_t {
    /// Level A: the document's structure is kept as well.
    kPdfA1a = 0,
    /// Level B: what the pages look like is preserved.
    kPdfA1b = 1,
};

/// One PDF document.
///
/// A document always has content: a new one is empty, an open replaces what it held, and Close
/// empties it again. The getters return objects that the document owns; they stay valid until it
/// is destroyed. The callbacks may be null and are used only during the call that is given them.
///
/// Operations that this version of the library does not provide raise IExceptionInvalidUse.
struct IDocument {
    /// The document's pages; the collection belongs to the document.
    virtual IPages* GetPages() = 0;
    /// The document's printer surface (mvpdf/Printer.h), which makes pages from drawing; it belongs to the document.
    virtual IPDFPrinter* GetPrinter() = 0;
    /// The document's converter, which is also an IPDFConverterEx (mvpdf/Converter.h).
    virtual IPDFConverter* GetConverter() = 0;
    /// The scanner of the TWAIN source of that name (mvpdf/Scanner.h), kept while it stays open; asking for
    /// another source replaces it. A null or empty name, or a source that cannot be opened, raises
    /// IExceptionInvalidUse.
    virtual IPDFScanner* GetTwainScanner(const wchar_t* source) = 0;
    /// As GetTwainScanner, for the WIA 2 device of that identifier or name.
    virtual IPDFScanner* GetWiaScanner(const wchar_t* device) = 0;
    /// The information entries (mvpdf/DocumentInfo.h), and the encryption (mvpdf/SecurityInfo.h).
    virtual IDocumentInfo* GetDocumentInfo() = 0;
    virtual ISecurityInfo* GetSecurityInfo() = 0;
    /// The top level of the outline, made when the document has none.
    virtual IBookmarks* GetBookmarks() = 0;
    /// The named destinations (mvpdf/NamedDests.h), and the embedded files (mvpdf/EmbFiles.h).
    virtual INamedDests* GetNamedDests() = 0;
    virtual IEmbFiles* GetEmbeddedFiles() = 0;
    /// The embedded files seen as a portfolio.
    virtual IPortableCollection* GetPortableCollection() = 0;
    /// The document's form (mvpdf/FormFields.h), made on first use; it belongs to the document.
    virtual IFormFields* GetFormFields() = 0;
    /// The images (mvpdf/Images.h) and fonts (mvpdf/Fonts.h) of the document, each list filled anew at every call;
    /// the lists belong to the document.
    virtual IImages* GetImages() = 0;
    virtual IFonts* GetFonts() = 0;
    /// The optional content groups (mvpdf/LayerGroups.h).
    virtual ILayerGroups* GetLayerGroups() = 0;
    /// The document-level scripts, one after another in the order of their names; null without any. Valid until
    /// the next call. Scripts are stored and never run.
    virtual const wchar_t* GetJavaScript() = 0;
    /// Replaces all document-level scripts by this one.
    virtual void SetJavaScript(const wchar_t* script) = 0;

    /// Whether the next open reads objects only when they are first needed. Off by default.
    virtual bool GetLoadOnDemand() = 0;
    virtual void SetLoadOnDemand(bool onDemand) = 0;

    /// Whether the next open reads its file or stream where it is and holds it until the content is
    /// replaced, instead of copying it. On by default; an incremental save into the opened file needs it.
    virtual bool GetKeepSourceOpen() = 0;
    virtual void SetKeepSourceOpen(bool keep) = 0;

    /// Whether saving writes object streams and a cross-reference stream (from PDF 1.5).
    virtual bool GetCompression() = 0;
    virtual void SetCompression(bool compress) = 0;

    /// These replace the document's content by the document in `source` and return 0.
    /// `passwordCallback`, when given, is asked instead of using `password`; it is asked only when the
    /// empty password does not open the document. Raise IExceptionBadFormat for data that is not a PDF,
    /// is damaged beyond repair, has no page or is encrypted in a way that the library cannot read,
    /// IExceptionBadPass when the password opens nothing, IExceptionBadPtr for a null stream or one that
    /// cannot be read (OpenStream), IExceptionBadPath for a null or empty path or a file that cannot be
    /// opened (OpenFile), and IExceptionOutOfMemory for anything else, a cancelled open among it.
    /// After a failure the document is empty.
    virtual int32_t OpenStream(::IStream* source, const wchar_t* password, IPassword* passwordCallback,
                               IProgress* progress) = 0;
    virtual int32_t OpenFile(const wchar_t* path, const wchar_t* password, IPassword* passwordCallback,
                             IProgress* progress) = 0;

    /// Write the whole document. A document without pages raises IExceptionInvalidUse; a stream that
    /// cannot be written raises IExceptionBadPtr, a file IExceptionBadPath, and then the file that was
    /// at `path` is left as it was and GetLastError says why (ERROR_DISK_FULL when the disk is full).
    /// A `path` that is a link saves into the file that it leads to, and the link stays. Saving onto the
    /// opened file, by any name, is allowed. The Producer entry is set to this library's name and version.
    /// The signature callback of this and the other saves is asked about each signature field that holds a
    /// certificate; those it answers true for are signed in the save. Null signs none.
    virtual void SaveToStream(::IStream* target, IProgress* progress, ISignatureCallback* signature) = 0;
    virtual void SaveToFile(const wchar_t* path, IProgress* progress, ISignatureCallback* signature) = 0;

    /// Empties the document, as if it had just been created.
    virtual void Close() = 0;

    /// As OpenStream and OpenFile, and prepare the document for an incremental save.
    virtual int32_t OpenStreamForUpdate(::IStream* source, const wchar_t* password, IPassword* passwordCallback,
                                        IProgress* progress) = 0;
    virtual int32_t OpenFileForUpdate(const wchar_t* path, const wchar_t* password, IPassword* passwordCallback,
                                      IProgress* progress) = 0;

    /// Appends what has changed since the open to `stream`, which must hold the document as it was
    /// opened. Raises IExceptionBadPtr for a stream that is null or cannot be read or written, and
    /// IExceptionInvalidUse when the stream holds something else or the document was not opened for update.
    virtual void SaveIncrementalToStream(::IStream* stream, IProgress* progress, ISignatureCallback* signature) = 0;

    /// Appends what has changed since the open. With a null `sourcePath` the source is the opened file:
    /// a null `targetPath` appends to it in place (after OpenFileForUpdate), another path receives a copy
    /// of it followed by the changes. With both paths the changes go from the source file into the target
    /// file, in place when they are the same. Raises IExceptionBadPath for a file that cannot be opened,
    /// read or written, and IExceptionInvalidUse when the source is not what the document was opened from.
    /// After OpenFile or OpenStream, which keep no record of what changes, the update written from the opened
    /// file holds every object of the document again, under new numbers: the target then grows by about the
    /// document's size. Open with OpenFileForUpdate for an update that holds only the changes.
    virtual void SaveIncrementalToFile(const wchar_t* sourcePath, const wchar_t* targetPath, IProgress* progress,
                                       ISignatureCallback* signature) = 0;

    /// As SaveToStream and SaveToFile, prepared for PDF/A-1 at a PdfALevel (any other value means A). Raises
    /// IExceptionInvalidUse, and writes nothing, when a font that the document uses has no program in the file
    /// and the system has none to embed for it, since the file would not be one. A PDF/A file is never encrypted:
    /// an encrypted document opened without owner rights raises IExceptionDeniedPerm and writes nothing.
    virtual void SaveAsPDFAToStream(::IStream* target, int32_t level, IProgress* progress,
                                    ISignatureCallback* signature) = 0;
    virtual void SaveAsPDFAToFile(const wchar_t* path, int32_t level, IProgress* progress,
                                  ISignatureCallback* signature) = 0;

    /// Until EndPageImport, pages inserted through GetPages wait, and what they share is copied once.
    virtual void BeginPageImport() = 0;
    /// Inserts the waiting pages and brings over from `source` what the PageImportOption bits ask for.
    /// Does nothing without BeginPageImport. Raises IExceptionBadPtr for a null source.
    virtual void EndPageImport(IDocument* source, uint32_t options) = 0;

    /// Replaces what `target` holds by the catalog's XMP packet; leaves it alone without one.
    virtual void GetMetadata(::IStream* target) = 0;
    /// Makes all of `source` the catalog's XMP packet.
    virtual void SetMetadata(::IStream* source) = 0;
    /// Replaces what `target` holds by the form's XFA data, its packets one after another; leaves it alone
    /// without any. Raises IExceptionBadPtr for null.
    virtual void GetXFA(::IStream* target) = 0;
    /// Makes all of `source` the form's XFA data, as one stream; the form is made when there is none. Raises
    /// IExceptionBadPtr for null.
    virtual void SetXFA(::IStream* source) = 0;
    /// The actions of a PDF_DocumentTrigger; any other code raises IExceptionInvalidUse.
    virtual IActions* GetActions(uint32_t trigger) = 0;

    /// The engine's document behind this one; it belongs to this document.
    virtual PDFQUORVEL::IDocument* GetEngineDocument(int32_t reserved) = 0;

    /// Only the documents collection destroys a document.
    virtual ~IDocument() = default;
};

}  // namespace MV_PDF_LIB
