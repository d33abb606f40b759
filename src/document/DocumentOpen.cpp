/*
 * Loads a PDF from a path or a COM stream into the document and reports the outcome as an
 * OpenResult. Both entry points end in LoadDocument, which clears the document, builds the
 * cross-reference table over the source and runs ReadSource; a CPDFLoadException from there
 * becomes the returned result, while other exceptions go on to the caller after a Clear. The steps
 * of ReadSource build on each other: the trailer leads to the encryption dictionary, and
 * decryption is set up before compressed objects are recovered or all objects loaded. NoPages and
 * UnknownVersion are returned with the document still loaded.
 */
#include <algorithm>
#include <array>

#include "document/Callbacks.h"
#include "document/Document.h"
#include "document/FormatInfo.h"
#include "document/Settings.h"
#include "document/forms/FieldEditing.h"
#include "document/xref/XRefTable.h"
#include "dom/controls/SignatureVerify.h"
#include "objects/security/Digests.h"
#include "objects/streams/ComStream.h"
#include "objects/streams/FileStream.h"
#include "pages/Page.h"
#include "pages/PageTreeNode.h"

namespace PDF {
namespace {

using DOM::Tools::CFileStream;

/// "%PDF-1.7"
using Header = std::array<uint8_t, 8>;

// Takes the version from bytes 5 and 7 of the header, so "%PDF-1.7" gives "1.7". A byte that is
// not a digit counts as 0: "%PDF-1.x" is read as 1.0.
uint32_t ReadHeaderVersion(Stream& source) {
    Header header{};
    source.ReadAt(DOM::FindHeaderOffset(source), header);
    const auto digit = [](uint8_t byte) { return IsDigit(byte) ? static_cast<char>(byte) : '0'; };
    return ParseVersion(std::string{digit(header[5]), '.', digit(header[7])});
}

// Hashes at most `length` bytes from the start. A shorter source is hashed whole, and the buffer
// is cut to what the read delivered.
Md5Digest DigestStart(Stream& source, uint32_t length) {
    Bytes start(static_cast<size_t>(std::min<uint64_t>(source.GetSize(), length)));
    start.resize(source.ReadAt(0, start));
    return Md5({start});
}

}  // namespace

OpenResult CPDFDocument::OpenFile(const wchar_t* path, IProgress* progress, MV_PDF_LIB::IPassword* password,
                                  OpenFlag flags) {
    if (!path || !*path) return OpenResult::NoSource;
    // `path` may be the document's own, which Clear empties.
    std::wstring name = path;
    // Write access needs both flags; with only one of them the file is opened for reading.
    const bool forWriting = Has(flags, OpenFlag::TrackChanges) && Has(flags, OpenFlag::ReadInPlace);
    // A file held for writing is let go of first. So is a file held for reading when this open asks for writing: the
    // share mode of that handle would refuse it, and the document would be read-only for no reason.
    if (!m_settings->readOnly || (forWriting && m_xref)) Clear();

    std::unique_ptr<CFileStream> file;
    if (forWriting) {
        file = CFileStream::Open(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    }
    // Noted before the fallback below, after which `file` no longer tells which kind of access was
    // granted.
    const bool writable = file != nullptr;
    if (!file) file = CFileStream::Open(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!file) return OpenResult::CannotOpenFile;

    const OpenResult result = LoadDocument(flags, std::move(file), progress, password);
    // Stored only now because LoadDocument calls Clear, which empties the path. This also happens
    // when the load returns a failure.
    m_settings->filePath = std::move(name);
    m_settings->readOnly = !writable || !m_xref;
    return result;
}

OpenResult CPDFDocument::OpenStream(::IStream* source, IProgress* progress, MV_PDF_LIB::IPassword* password,
                                    OpenFlag flags) {
    if (!source) return OpenResult::NoSource;
    return LoadDocument(flags, std::make_unique<DOM::Tools::CComStream>(source), progress, password);
}

OpenResult CPDFDocument::LoadDocument(OpenFlag flags, std::unique_ptr<Stream> source, IProgress* progress,
                                      MV_PDF_LIB::IPassword* password) {
    Clear();
    try {
        m_xref = std::make_unique<DOM::CPDFXRefTable>(*this, std::move(source), !Has(flags, OpenFlag::ReadInPlace));
        ReadSource(flags, progress, password);
    } catch (const CPDFLoadException& failure) {
        Clear();
        return failure.result;
    } catch (...) {
        Clear();
        throw;
    }

    if (GetPageCount() == 0) return OpenResult::NoPages;
    const uint32_t version = m_format->GetVersion();
    // Every 1.x version is known, but of the later ones only 2.0 is: a 2.1 file is loaded and
    // still reported as UnknownVersion.
    const bool known = PDFQUORVEL::MajorVersion(version) == 1 || version == PDFQUORVEL::kVersion2_0;
    return known ? OpenResult::Opened : OpenResult::UnknownVersion;
}

void CPDFDocument::ReadSource(OpenFlag flags, IProgress* progress, MV_PDF_LIB::IPassword* password) {
    ReadHeader();
    m_xref->LoadXRef();
    if (m_trailer.IsEmpty()) throw CPDFLoadException{OpenResult::BadFormat};
    OpenEncryption(password, flags);
    m_xref->RecoverCompressedObjects();

    m_format->SetCompress(m_xref->HasXRefStreams());
    // An update appended to a linearised file ends its linearisation.
    if (m_xref->CountDescendingSections() > 1) m_format->SetLinearize(false);

    if (!Has(flags, OpenFlag::OnDemand)) m_xref->LoadAllObjects(progress);
    // Comes after the bulk load and before BuildFormControls, which may add a page tree root or
    // adopt pages, so that the record shows the objects as they were read.
    if (Has(flags, OpenFlag::TrackChanges)) RecordOriginal();
    BuildFormControls(flags);
    // Comes after BuildFormControls, which hands the source to VerifySignatures. Any one of the
    // three flags keeps the source.
    if (!HasAny(flags, OpenFlag::OnDemand | OpenFlag::TrackChanges | OpenFlag::ReadInPlace)) m_xref->ReleaseSource();
    if (progress) progress->SetProgress(100);
}

void CPDFDocument::ReadHeader() {
    Stream& source = *m_xref->GetSource();
    m_settings->sourceSize = source.GetSize();
    if (m_settings->sourceSize < sizeof(Header)) throw CPDFLoadException{OpenResult::BadFormat};
    m_format->SetVersion(ReadHeaderVersion(source));

    // A linearised file has its linearisation dictionary as the first object, so it is looked for
    // before the cross-reference data is loaded. DropObjects then discards what was parsed for
    // this.
    const CPDFDictionary* first = As<CPDFDictionary>(m_xref->ParseFirstObject());
    m_format->SetLinearize(first && first->GetNumber("Linearized"));
    DropObjects();
}

void CPDFDocument::OpenEncryption(MV_PDF_LIB::IPassword* password, OpenFlag flags) {
    if (!m_trailer.GetDictionary("Encrypt")) return;
    *m_security = SecurityHandler::CreateStandard(!Has(flags, OpenFlag::Public));
    switch ((*m_security)->Open(this, password)) {
        case PDFQUORVEL::kSecurityOpened:
            // The host may change or remove the document's handler while objects are still to be loaded.
            m_xref->SetDecryptionHandler(m_security->Clone());
            return;
        case PDFQUORVEL::kSecurityWrongPassword: throw CPDFLoadException{OpenResult::WrongPassword};
        default: throw CPDFLoadException{OpenResult::UnsupportedEncryption};
    }
}

void CPDFDocument::RecordOriginal() {
    m_settings->sourceDigest = DigestStart(*m_xref->GetSource(), m_settings->digestLength);
    BeginUpdateCache();
    m_xref->RecordLoadedObjects();
}

// Compares with the size noted by ReadHeader and the digest taken by RecordOriginal, so it is
// false for a document opened without TrackChanges. The cheap size test comes first and spares
// reading a source of another length.
bool CPDFDocument::IsSourceUnchanged(Stream& source) {
    return HasUpdateCache() && source.GetSize() == m_settings->sourceSize &&
           DigestStart(source, m_settings->digestLength) == m_settings->sourceDigest;
}

// Does nothing if the tree lists even one page. Otherwise each page object known to the
// cross-reference table is appended to the root, in the order in which the table lists them. If
// none turns up, LoadDocument returns NoPages.
void CPDFDocument::AdoptLostPages() {
    if (GetPageCount() != 0 || !m_xref || !m_xref->GetSource()) return;
    CPDFPageTreeNode* root = GetPageTreeRoot();
    // With no page listed, no page is in the tree.
    for (CPDFObject* object : m_xref->ListAllObjects()) {
        if (auto* page = As<CPDFPage>(object)) root->InsertPage(page, root->GetCount(), 0);
    }
    RebuildPageList();
}

// The page list must be filled first, since the thumbnail defaults and the page labels are worked
// out by going through it. DataOnly stops before widgets, labels and signatures.
void CPDFDocument::BuildFormControls(OpenFlag flags) {
    m_format->ApplyCatalogVersion();
    RebuildPageList();
    AdoptLostPages();
    UpdateThumbnailDefaults();
    if (Has(flags, OpenFlag::DataOnly)) return;
    // Loading on demand reads no page that the host does not ask for.
    if (!Has(flags, OpenFlag::OnDemand)) JoinLooseWidgets(*this);
    ClearPageRecords();
    DOM::Controls::VerifySignatures(*this, m_xref->GetSource());
}

}  // namespace PDF
