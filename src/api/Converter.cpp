/*
 * Carries out the public conversions: RTF, images and HTML into pages of the owner's document, and
 * pages or metafiles out to text and images. Setters store options in shared records, which later
 * calls hand to a worker made for that one call. The file variants open a stream and pass it to
 * their stream counterparts, except HTML, which goes by its path or URL. Arguments are checked
 * before the worker starts, and workers run inside RunWorker, which decides the exceptions a
 * caller sees.
 */
#include "api/Converter.h"

#include <ole2.h>
#include <shlwapi.h>
#include <winspool.h>

#include <algorithm>

#include "api/PublicDocument.h"
#include "converters/TextExport.h"
#include "converters/html/HtmlConverter.h"
#include "converters/images/ImagesConverter.h"
#include "converters/rtf/RtfConverter.h"
#include "document/Document.h"
#include "document/Library.h"
#include "platform/Com.h"
#include "platform/Spooler.h"

namespace MV_PDF_LIB {
namespace {

/// Runs a worker: the public exceptions that it raises pass on unchanged, anything else is IExceptionOutOfMemory.
template <class Work>
decltype(auto) RunWorker(Work&& work) {
    // CallEngine would replace public exceptions as well; here a worker may raise its own. The
    // bare throw keeps the exception's actual type, and the catch-all has to come second.
    try {
        return std::forward<Work>(work)();
    } catch (const IExceptionPDF&) {
        throw;
    } catch (...) {
        throw IExceptionOutOfMemory();
    }
}

// A null path raises IExceptionBadPtr, and a file that cannot be opened or created raises
// IExceptionBadPath.
Win::ComPtr<::IStream> OpenFileStream(const wchar_t* path, DWORD mode) {
    if (!path) throw IExceptionBadPtr();
    Win::ComPtr<::IStream> stream;
    if (FAILED(SHCreateStreamOnFileW(path, mode, stream.Put())) || !stream) throw IExceptionBadPath();
    return stream;
}

// Lets a unique_ptr give up its document through Release instead of delete.
struct TemporaryRelease {
    void operator()(PDF::CPDFDocument* document) const { document->Release(); }
};

// STGM_CREATE replaces an existing file, so what can be checked beforehand should be checked
// before opening.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE;

/// The name of the system's default printer; empty when there is none.
std::wstring DefaultPrinter() {
    DWORD length = 0;
    // The call without a buffer only reports the length needed, which includes the terminator.
    Win::Spooler::GetDefaultPrinter(nullptr, &length);
    if (length == 0) return {};
    std::wstring name(length, L'\0');
    if (!Win::Spooler::GetDefaultPrinter(name.data(), &length)) return {};
    // Cuts the terminator off, so that the string's size is the length of the name.
    name.resize(wcsnlen(name.c_str(), name.size()));
    return name;
}

// The public result is a signed 32-bit count; capping it keeps a huge count from turning negative.
int32_t PageCount(size_t pages) {
    return static_cast<int32_t>(std::min<size_t>(pages, INT32_MAX));
}

}  // namespace

// OleInitialize also succeeds on a thread where OLE is already running, and each success needs its
// own OleUninitialize. The flag makes the destructor balance exactly that, so the converter must
// be destroyed on the thread that created it.
CPDFConverter::CPDFConverter(CPDFDocument& owner) : m_owner(owner), m_oleStarted(SUCCEEDED(OleInitialize(nullptr))) {}

PDF::CPDFDocument& CPDFConverter::Engine() const {
    return m_owner.GetEngine();
}

CPDFConverter::~CPDFConverter() {
    if (m_oleStarted) OleUninitialize();
}

void CPDFConverter::SetFontName(const wchar_t* name) {
    // The record holds 31 characters and a terminator; a longer name is cut there.
    const std::wstring_view given = name ? name : L"";
    const size_t kept = std::min(given.size(), PDF::Converters::kFontNameLength - 1);
    std::copy_n(given.data(), kept, m_text.fontName);
    m_text.fontName[kept] = L'\0';
}

void CPDFConverter::SetExtendedLayout(bool extended) {
    // Only the record's size field tells the extended layout from the base one; the other settings
    // keep their values.
    m_text.size =
        extended ? PDF::Converters::TextLayoutSettings::kExtendedSize : PDF::Converters::TextLayoutSettings::kBaseSize;
}

void CPDFConverter::GetImageEncoding(PDF_ImageEncoding* encoding) {
    RequirePointer(encoding);
    *encoding = {m_image.encoding.compression, m_image.encoding.flags, m_image.encoding.quality};
}

void CPDFConverter::SetImageEncoding(const PDF_ImageEncoding* encoding) {
    RequirePointer(encoding);
    m_image.encoding = {encoding->compression, encoding->flags, encoding->quality};
}

int32_t CPDFConverter::ConvertRTFStream(::IStream* source, uint32_t index, IProgress* progress) {
    RequirePointer(source);
    // HTML formats are refused here, because HTML is converted from a path or URL and not from a
    // stream.
    if (PDF::Converters::IsHtml(m_text.textFormat)) throw IExceptionBadFormat();
    return RunWorker([&] {
        PDF::Converters::CRTFConverter converter;
        converter.SetLayoutSettings(m_text);
        converter.Load(source);
        return PageCount(converter.ConvertToPages(&Engine(), index, progress));
    });
}

int32_t CPDFConverter::ConvertRTFFile(const wchar_t* path, uint32_t index, IProgress* progress) {
    // The null printer makes ConvertHTML look up the default one. ConvertHTML also checks the path
    // for null, as OpenFileStream does for the other formats.
    if (PDF::Converters::IsHtml(m_text.textFormat)) return ConvertHTML(path, index, nullptr, progress);
    const Win::ComPtr<::IStream> stream = OpenFileStream(path, STGM_READ);
    return ConvertRTFStream(stream.Get(), index, progress);
}

int32_t CPDFConverter::ConvertImageStream(::IStream* source, uint32_t index, IProgress* progress) {
    RequirePointer(source);
    return RunWorker([&] {
        PDF::Converters::CImagesConverter converter;
        converter.SetLayoutSettings(m_image);
        converter.Load(source);
        return PageCount(converter.ConvertToPages(&Engine(), index, progress));
    });
}

int32_t CPDFConverter::ConvertImageFile(const wchar_t* path, uint32_t index, IProgress* progress) {
    const Win::ComPtr<::IStream> stream = OpenFileStream(path, STGM_READ);
    return ConvertImageStream(stream.Get(), index, progress);
}

int32_t CPDFConverter::ConvertHTML(const wchar_t* url, uint32_t index, const wchar_t* printer, IProgress* progress) {
    RequirePointer(url);
    if (!PDF::Converters::IsHtml(m_text.textFormat)) throw IExceptionBadFormat();
    PDF::Converters::Validate(m_text, false);
    if (m_htmlOverlap < 0) throw IExceptionOutOfRange();
    PDF::Converters::HTMLConversionJob job{m_text, m_htmlOptions, m_htmlOverlap, url};
    // Declared outside the block because printer may point into this string until the conversion
    // has finished.
    std::wstring defaultPrinter;
    if (!printer || !*printer) {
        defaultPrinter = DefaultPrinter();
        // With no default printer, the caller's null or empty name is passed on as it is.
        if (!defaultPrinter.empty()) printer = defaultPrinter.c_str();
    }
    return RunWorker(
        [&] { return PageCount(PDF::Converters::ConvertHTMLDocument(&Engine(), job, index, printer, progress)); });
}

void CPDFConverter::RequireTextExportFormat() const {
    using PDF::Converters::TextFormat;
    // The format is stored as a plain number that also covers the import formats, so text export
    // accepts just these two values.
    if (m_text.textFormat != static_cast<uint32_t>(TextFormat::Unicode) &&
        m_text.textFormat != static_cast<uint32_t>(TextFormat::CodePage))
        throw IExceptionBadFormat();
}

void CPDFConverter::ExportTextToStream(::IStream* target, uint32_t first, uint32_t count, IProgress* progress) {
    RequirePointer(target);
    RequireTextExportFormat();
    const PDF::Converters::TextExport format{m_lineSeparator, m_wordSeparator, m_text.textFormat, m_text.codePage};
    RunWorker([&] { PDF::Converters::ExportText(Engine(), first, count, format, *target, progress); });
}

void CPDFConverter::ExportTextToFile(const wchar_t* path, uint32_t first, uint32_t count, IProgress* progress) {
    RequirePointer(path);
    // Checked before the file is created, or a wrong format would empty an existing file and then
    // fail. ExportTextToStream repeats the check for callers who come to it directly.
    RequireTextExportFormat();
    const Win::ComPtr<::IStream> stream = OpenFileStream(path, kCreateMode);
    ExportTextToStream(stream.Get(), first, count, progress);
}

int32_t CPDFConverter::ExportImageToStream(::IStream* target, uint32_t first, uint32_t count, IProgress* progress) {
    RequirePointer(target);
    // The count is written into the shared export settings and stays there after the call.
    m_export.pageCount = count;
    RunWorker([&] {
        PDF::Converters::CImagesConverter converter;
        converter.SetExportSettings(m_export);
        converter.ExportPages(target, &Engine(), first, progress);
    });
    return 0;
}

int32_t CPDFConverter::ExportImageToFile(const wchar_t* path, uint32_t first, uint32_t count, IProgress* progress) {
    const Win::ComPtr<::IStream> stream = OpenFileStream(path, kCreateMode);
    return ExportImageToStream(stream.Get(), first, count, progress);
}

int32_t CPDFConverter::ExportMetafilesToStream(::IStream* target, HENHMETAFILE__* metafile,
                                               MetafilePageCallback callback, IProgress* progress) {
    RequirePointer(target);
    // The pixel format chooses the route: either the metafiles first become pages of a temporary
    // document, or the converter takes them directly.
    if (PDF::Converters::RouteOf(m_export.pixelFormat) == PDF::Converters::MetafileRoute::ThroughPdf) {
        // Pages of a temporary document, exported as pages are.
        return RunWorker([&] {
            PDFQUORVEL::IDocument* created = PDF::CPDFLibrary::Get().CreateDocument();
            if (!created) throw IExceptionOutOfMemory();
            // Owned from here on, so the temporary document is released even when adding a page or
            // exporting raises an exception.
            const std::unique_ptr<PDF::CPDFDocument, TemporaryRelease> pages(created->GetEngineDocument());
            const auto addPage = [&](HENHMETAFILE page) {
                // Each page goes to the end, which keeps the order in which the metafiles arrive.
                if (!pages->InsertPageFromEMF(pages->GetPageCount(), nullptr, {}, 0, 0, page))
                    throw IExceptionBadHandle();
            };
            if (callback) {
                HENHMETAFILE page = nullptr;
                // The callback is asked for pages from 1 upwards until it returns false: true for
                // 1 to 3 and false for 4 gives three pages. The handle is reset each round, so
                // that a callback which sets none does not add the previous page again. When a
                // callback is given, the metafile argument is ignored.
                for (uint32_t index = 1; callback(index, &page); ++index, page = nullptr)
                    addPage(page);
            } else {
                addPage(metafile);
            }
            // Reached with no pages when the callback declines its first call.
            if (pages->GetPageCount() == 0) throw IExceptionInvalidUse();
            // A copy, so that the temporary document's page count does not end up in the shared
            // settings.
            PDF::Converters::ImageExportSettings settings = m_export;
            settings.pageCount = static_cast<uint32_t>(pages->GetPageCount());
            PDF::Converters::CImagesConverter converter;
            converter.SetExportSettings(settings);
            converter.ExportPages(target, pages.get(), 0, progress);
            return 0;
        });
    }
    return RunWorker([&] {
        PDF::Converters::CImagesConverter converter;
        converter.SetExportSettings(m_export);
        converter.ExportMetafiles(target, metafile, callback, progress);
        return 0;
    });
}

int32_t CPDFConverter::ExportMetafilesToFile(const wchar_t* path, HENHMETAFILE__* metafile,
                                             MetafilePageCallback callback, IProgress* progress) {
    const Win::ComPtr<::IStream> stream = OpenFileStream(path, kCreateMode);
    return ExportMetafilesToStream(stream.Get(), metafile, callback, progress);
}

}  // namespace MV_PDF_LIB
