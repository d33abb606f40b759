#include <algorithm>
#include <array>

#include <mvpdf/Exceptions.h>

#include "base/ScopeExit.h"
#include "document/Document.h"
#include "document/FormatInfo.h"
#include "document/Settings.h"
#include "document/save/BodyWriter.h"
#include "document/save/Layouts.h"
#include "document/save/PendingSignature.h"
#include "document/save/ReplacementFile.h"
#include "document/save/SaveSession.h"
#include "document/xref/XRefTable.h"
#include "dom/actions/Event.h"
#include "objects/streams/ComStream.h"
#include "objects/streams/FileStream.h"

namespace PDF {

using DOM::Tools::CComStream;
using DOM::Tools::CFileStream;

namespace {

/// Tells programs that carry the file that it is not text.
constexpr std::string_view kBinaryComment = "%\xE2\xE3\xCF\xD3\n";

/// The result of `save`, or `failure` when a file or stream lets it down. The thread's last error then says why, as
/// ERROR_DISK_FULL does, where the stream's error has a system code.
template <class Result, class Save>
Result OrOnStreamError(Result failure, Save save) {
    try {
        return save();
    } catch (const StreamError& error) {
        const HRESULT result = error.GetResult();
        const bool isSystemCode =
            HRESULT_FACILITY(result) == FACILITY_WIN32 || HRESULT_FACILITY(result) == FACILITY_STORAGE;
        if (isSystemCode) SetLastError(HRESULT_CODE(result));
        return failure;
    }
}

void WriteLayout(BodyWriter& body, FileKind kind) {
    CFormatInfo& format = body.GetDocument().GetFormat();
    body.GetFile().Put(kind == FileKind::Fdf ? "%FDF-1.2\n" : "%PDF-" + FormatVersion(format.GetVersion()) + '\n');
    body.GetFile().Put(kBinaryComment);
    if (kind == FileKind::Fdf) return WriteFormData(body);

    const bool useObjectStreams = format.GetCompress() && format.GetVersion() >= PDFQUORVEL::kVersion1_5;
    if (format.GetLinearize() && std::ranges::none_of(body.ListReachedObjects(), As<PendingSignature>)) {
        return WriteLinearized(body, useObjectStreams);
    }
    return useObjectStreams ? WriteCompressed(body) : WriteClassic(body);
}

/// Puts a finished file in place. When the document holds that very file open, by whatever name, it lets go of it
/// first: a file held open cannot be replaced, and a failed try may leave a file of the system's behind.
bool CommitFile(CPDFDocument& document, ReplacementFile& file) {
    DOM::CPDFXRefTable* xref = document.GetXRefTable();
    if (xref && xref->GetSource() && IsSameFile(file.GetPath(), document.GetSettings().filePath)) {
        xref->LoadAllObjects(nullptr);
        xref->ReleaseSource();
        document.GetSettings().readOnly = true;
    }
    return file.Commit();
}

UpdateBase FindUpdateBase(const DOM::CPDFXRefTable& xref, Stream& source) {
    UpdateBase base;
    base.highestObjectNumber = xref.GetHighestObjectNumber();
    if (xref.WasRepaired()) return base;
    base.xrefOffset = DOM::FindStartXRef(source);
    if (!base.xrefOffset) return base;
    // The offset may be that of white space before the section.
    std::array<uint8_t, 64> start{};
    source.ReadAt(xref.GetHeaderOffset() + *base.xrefOffset, start);
    const auto first = std::ranges::find_if(start, [](uint8_t byte) { return byte > ' '; });
    base.isXRefStream = first != start.end() && *first != 'x';
    return base;
}

bool EndsWithLineEnd(Stream& source) {
    uint8_t last = 0;
    source.ReadAt(source.GetSize() - 1, {&last, 1});
    return last == '\n' || last == '\r';
}

void CopyWhole(Stream& source, Stream& target) {
    ULARGE_INTEGER size;
    size.QuadPart = source.GetSize();
    ULARGE_INTEGER written{};
    source.SetPosition(0);
    const HRESULT result = source.CopyTo(&target, size, nullptr, &written);
    if (FAILED(result) || written.QuadPart != size.QuadPart)
        throw StreamError(FAILED(result) ? result : STG_E_READFAULT);
}

/// The event types that a save fires before and after it writes.
constexpr uint32_t kWillSave = 0x4000;
constexpr uint32_t kDidSave = 0x8000;

}  // namespace

bool CPDFDocument::MayDropEncryption() const {
    const SecurityHandler& security = GetSecurity();
    PDFQUORVEL::IStandardSecuritySettings* settings = security ? security->GetSettings() : nullptr;
    return !settings || settings->HasFullAccess();
}

void CPDFDocument::FireSaveEvent(uint32_t type) {
    DOM::Actions::CPDFEvent event(type, &GetActions());
    FireEvent(event);
}

void CPDFDocument::SaveDocument(Stream& output, IProgress* progress, FileKind kind,
                                DOM::Controls::IPDFSignCallback* signer) {
    // A PDF/A file holds no encryption: saving one would give everyone what the owner password guards.
    if (kind == FileKind::Pdf && IsPdfA() && !MayDropEncryption()) throw MV_PDF_LIB::IExceptionDeniedPerm();
    FireSaveEvent(kWillSave);
    ClearConversionNotices();
    if (m_xref) m_xref->LoadAllObjects(nullptr);
    SaveSession session(*this, progress);
    session.PrepareCatalog(kind);
    if (kind == FileKind::Pdf) PrepareSignatures(signer, false);
    session.PrepareEncryption(kind);
    session.MarkObjects();

    FileWriter file(output);
    BodyWriter body(*this, file, progress);
    WriteLayout(body, kind);
    file.Flush();
    session.Finish();
    FireSaveEvent(kDidSave);
}

IncrementalResult CPDFDocument::SaveIncremental(Stream& source, Stream& target, IProgress* progress, bool verify,
                                                DOM::Controls::IPDFSignCallback* signer) {
    if (!m_xref || (verify && !IsSourceUnchanged(source))) return IncrementalResult::SourceChanged;
    FireSaveEvent(kWillSave);
    const UpdateBase base = FindUpdateBase(*m_xref, source);
    // Such an update cannot refer to objects of the source, so it holds them all.
    if (!base.xrefOffset || !HasUpdateCache()) m_xref->LoadAllObjects(nullptr);
    SaveSession session(*this, progress);
    session.PrepareCatalog(FileKind::Pdf);
    PrepareSignatures(signer, true);
    session.UseEncryptionOfSource(m_xref->GetDecryptionHandler().Clone());
    session.MarkObjects();

    const bool inPlace = &source == &target;
    const bool needsLineEnd = !EndsWithLineEnd(source);
    const uint64_t headerOffset = base.xrefOffset ? m_xref->GetHeaderOffset() : DOM::FindHeaderOffset(source);
    ULARGE_INTEGER oldSize;
    oldSize.QuadPart = target.GetSize();
    ScopeExit cutBack([&] { target.SetSize(oldSize); });
    target.SetPosition(oldSize.QuadPart);
    if (!inPlace) CopyWhole(source, target);

    FileWriter file(target, headerOffset + (inPlace ? 0 : oldSize.QuadPart), FileWriter::Target::Shared);
    if (needsLineEnd) file.Put("\n");
    BodyWriter body(*this, file, progress);
    WriteUpdate(body, base);
    file.Flush();
    session.Finish();
    cutBack.Dismiss();
    FireSaveEvent(kDidSave);
    return IncrementalResult::Saved;
}

bool CPDFDocument::SaveToStream(::IStream* target, IProgress* progress, DOM::Controls::IPDFSignCallback* signer) {
    return target && OrOnStreamError(false, [&] {
               CComStream output(target);
               SaveDocument(output, progress, FileKind::Pdf, signer);
               return true;
           });
}

bool CPDFDocument::SaveToFile(const wchar_t* path, IProgress* progress, DOM::Controls::IPDFSignCallback* signer) {
    return path && *path && OrOnStreamError(false, [&] {
               ReplacementFile file(path);
               SaveDocument(file.GetStream(), progress, FileKind::Pdf, signer);
               return CommitFile(*this, file);
           });
}

IncrementalResult CPDFDocument::SaveIncrementalToStream(::IStream* source, ::IStream* target, IProgress* progress,
                                                        DOM::Controls::IPDFSignCallback* signer) {
    if (!source || !target) return IncrementalResult::BadStream;
    return OrOnStreamError(IncrementalResult::BadStream, [&] {
        CComStream input(source);
        CComStream output(target);
        return SaveIncremental(input, source == target ? input : output, progress, true, signer);
    });
}

IncrementalResult CPDFDocument::SaveIncrementalToFile(const wchar_t* targetPath, const wchar_t* sourcePath,
                                                      IProgress* progress, DOM::Controls::IPDFSignCallback* signer) {
    constexpr IncrementalResult kBadFile = IncrementalResult::BadFile;
    const bool inPlace = sourcePath ? targetPath && std::wstring_view(sourcePath) == targetPath : !targetPath;
    std::unique_ptr<CFileStream> given;
    if (sourcePath) {
        if (!targetPath) return kBadFile;
        given =
            CFileStream::Open(sourcePath, GENERIC_READ | (inPlace ? GENERIC_WRITE : 0), FILE_SHARE_READ, OPEN_EXISTING);
    } else if (inPlace ? m_settings->readOnly : m_settings->filePath == targetPath) {
        return kBadFile;
    }
    Stream* source = sourcePath ? given.get() : m_xref ? m_xref->GetSource() : nullptr;
    if (!source) return kBadFile;

    return OrOnStreamError(kBadFile, [&] {
        const bool verify = sourcePath != nullptr;
        if (inPlace) return SaveIncremental(*source, *source, progress, verify, signer);
        ReplacementFile file(targetPath);
        const IncrementalResult result = SaveIncremental(*source, file.GetStream(), progress, verify, signer);
        given.reset();
        return result != IncrementalResult::Saved || CommitFile(*this, file) ? result : kBadFile;
    });
}

}  // namespace PDF
