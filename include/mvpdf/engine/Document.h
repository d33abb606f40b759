#pragma once

#include <stdint.h>

struct HENHMETAFILE__;
struct IStream;

namespace Gdiplus {
class Bitmap;
}

namespace MV_PDF_LIB {
struct IPassword;
struct IProgress;
}  // namespace MV_PDF_LIB

namespace PDF {
class CPDFDocument;
}

namespace PDF::DOM::Actions {
class CPDFAction;
}

namespace PDFQUORVEL {

struct IAnnotation;
struct IAppearances;
struct IContentProvider;
struct IDocumentInformation;
struct IEmbeddedFileStreams;
struct IForm;
struct IFormatInfo;
struct IJavaScripts;
struct INamedDestinations;
struct IOptionalContent;
struct IOutlines;
struct IPage;
struct IPages;
struct ISecurityHandler;
struct IStream;

/// How one document imports metafiles.
struct IEngineSettings {
    /// Whether the EMF+ records of a metafile are read, and printer surfaces recorded as EMF+.
    virtual bool GetUseEmfPlus() = 0;
    virtual void SetUseEmfPlus(bool use) = 0;

    /// Whether consecutive EMF+ strings of one font, brush, format and transform become one run.
    virtual bool GetMergeEmfPlusStrings() = 0;
    virtual void SetMergeEmfPlusStrings(bool merge) = 0;

protected:
    ~IEngineSettings() = default;
};

/// A document at the engine's level, to be used by one thread at a time.
///
/// The getters return views of the document itself, valid until Release. The objects that the
/// Create operations return belong to the document and end when it is next opened or released;
/// they are part of the file only once the caller has placed them somewhere in it.
struct IDocument {
    /// The document information dictionary, and the version and layout that saving will obey.
    virtual IDocumentInformation* GetDocumentInformation() = 0;
    virtual IFormatInfo* GetFormatInfo() = 0;
    /// Null when the document is not encrypted.
    virtual ISecurityHandler* GetSecurityHandler() = 0;
    /// The outline (Outlines.h); the named files, scripts, appearances and destinations (NamedObjects.h); and the
    /// optional content groups (OptionalContent.h).
    virtual IOutlines* GetOutlines() = 0;
    virtual IEmbeddedFileStreams* GetEmbeddedFileStreams() = 0;
    virtual IJavaScripts* GetJavaScripts() = 0;
    virtual IAppearances* GetAppearances() = 0;
    virtual INamedDestinations* GetNamedDestinations() = 0;
    virtual IOptionalContent* GetOptionalContent() = 0;
    /// The page collection, which is also the document that a viewer shows.
    virtual IPages* GetPages() = 0;
    /// How the document imports metafiles; its form (Form.h); and the text and pictures of its pages
    /// (ContentProvider.h).
    virtual IEngineSettings* GetEngineSettings() = 0;
    virtual IForm* GetForm() = 0;
    virtual IContentProvider* GetContentProvider() = 0;

    /// Takes over `handler` and deletes the previous one; null installs a new standard handler.
    /// Returns the handler now in place.
    virtual ISecurityHandler* SetSecurityHandler(ISecurityHandler* handler) = 0;

    /// Deletes the handler, so that the document is saved without encryption.
    virtual void RemoveSecurityHandler() = 0;

    /// As OpenStream; raises IExceptionBadPath for a null or empty path or a file that cannot be opened.
    virtual void OpenFile(const wchar_t* path, const wchar_t* password, MV_PDF_LIB::IPassword* passwordCallback,
                          MV_PDF_LIB::IProgress* progress, bool keepSource) = 0;

    /// Opens `source` in place of the current content; objects are read when first needed.
    /// `passwordCallback`, when given, is used instead of `password`; both and `progress` may be
    /// null. With `keepSource` the stream is read in place and held, instead of being copied.
    /// Raises IExceptionBadPtr; IExceptionBadFormat for a damaged file, a document without pages or an
    /// unsupported encryption; IExceptionBadPass; or IExceptionOutOfMemory for any other failure, a cancelled
    /// open among it. After a file that is read and refused, the document is empty and holds no source.
    virtual void OpenStream(::IStream* source, const wchar_t* password, MV_PDF_LIB::IPassword* passwordCallback,
                            MV_PDF_LIB::IProgress* progress, bool keepSource) = 0;

    /// As SaveStream; raises IExceptionBadPath when the file cannot be written, and then leaves the
    /// file that was at `path` as it was.
    virtual void SaveFile(const wchar_t* path, MV_PDF_LIB::IProgress* progress) = 0;

    /// Writes the whole document and returns true. Raises IExceptionInvalidUse for a document
    /// without pages, IExceptionBadPtr for a stream that is null or cannot be written, and
    /// IExceptionOutOfMemory for any other failure.
    virtual bool SaveStream(::IStream* target, MV_PDF_LIB::IProgress* progress) = 0;

    /// Destroys the document with all its views and objects.
    virtual void Release() = 0;

    /// The document as the opaque handle that other operations of the engine take.
    virtual PDF::CPDFDocument* GetEngineDocument() = 0;

    /// A new stream without data.
    virtual IStream* CreateStream() = 0;

    /// A new form XObject that shows `bitmap`.
    virtual IStream* CreateBitmapAppearance(Gdiplus::Bitmap* bitmap) = 0;

    /// A new form XObject that shows `metafile` (an HENHMETAFILE), read at the given resolution.
    virtual IStream* CreateEMFAppearance(HENHMETAFILE__* metafile, double dpiX, double dpiY) = 0;

    /// A new form XObject that shows `page`, of this or another document; null for null.
    virtual IStream* CreateFormFromPage(IPage* page) = 0;

    /// Makes `script` the document's action for the event type bit `trigger`.
    virtual void SetJavaScriptAction(uint32_t trigger, const wchar_t* script) = 0;

    /// A new annotation of one AnnotationType; null for any other value.
    virtual IAnnotation* CreateAnnotation(uint32_t type) = 0;

    /// A new action of one action type; null for any other value.
    virtual PDF::DOM::Actions::CPDFAction* CreateAction(uint32_t type) = 0;

protected:
    ~IDocument() = default;
};

}  // namespace PDFQUORVEL
