/*
 * Converts between Windows data types and the engine's: metafiles, CMYK colours, and COM streams
 * that carry PDF stream data. Transfers in both directions hold the whole content in memory, and
 * the helpers loop because a COM stream may move fewer bytes than asked. The metadata functions
 * build on these stream helpers. Sources are read completely before the PDF object changes, so a
 * failed read changes nothing.
 */
#include "api/Conversions.h"

#include <mvpdf/Exceptions.h>

#include <cmath>
#include <vector>

#include "api/Boundary.h"
#include "base/Limits.h"
#include "document/Document.h"
#include "document/Library.h"
#include "objects/Objects.h"
#include "objects/TypedStreams.h"
#include "platform/GdiPlus.h"

namespace MV_PDF_LIB {

PDF::Rect MetafilePageBox(HENHMETAFILE metafile, double dpiX, double dpiY) {
    ENHMETAHEADER header{};
    if (dpiX == 0 || dpiY == 0 || !GetEnhMetaFileHeader(metafile, sizeof header, &header)) return {};
    constexpr double kPointsPerInch = 72;
    const RECTL& bounds = header.rclBounds;
    // Device units become points at 72 to the inch: at 96 dpi a left bound of 96 gives 72, and a
    // span of 192 gives a width of 144.
    const double left = bounds.left * kPointsPerInch / dpiX;
    const double width = (bounds.right - bounds.left) * kPointsPerInch / dpiX;
    // GDI counts downwards from the top and PDF upwards from the bottom, so the bottom edge is
    // measured from the device height. With a height of 1080 and a bound of 960 at 96 dpi, it lies
    // at 90 points.
    const double bottom = (header.szlDevice.cy - bounds.bottom) * kPointsPerInch / dpiY;
    const double height = (bounds.bottom - bounds.top) * kPointsPerInch / dpiY;
    return {left, bottom, left + width, bottom + height};
}

HENHMETAFILE EnhancedMetafileOf(Gdiplus::Metafile& metafile) {
    // GetHENHMETAFILE invalidates the object it is called on, so a clone is used up and the
    // caller's metafile stays usable.
    std::unique_ptr<Gdiplus::Image> clone(metafile.Clone());
    if (!clone) throw IExceptionOutOfMemory();
    // The handle belongs to the caller from here; the clone becomes unusable.
    return static_cast<Gdiplus::Metafile*>(clone.get())->GetHENHMETAFILE();
}

HENHMETAFILE ConvertWmfToEmf(HMETAFILE metafile) {
    // The first call only asks for the size; a null handle counts as size 0 and gives null.
    const UINT size = metafile ? GetMetaFileBitsEx(metafile, 0, nullptr) : 0;
    if (size == 0) return nullptr;
    std::vector<BYTE> bits(size);
    if (GetMetaFileBitsEx(metafile, size, bits.data()) != size) return nullptr;
    return SetWinMetaFileBits(size, bits.data(), nullptr, nullptr);
}

COLORREF CMYKColorToColorRef(uint32_t cmyk) {
    // Each byte becomes an ink amount from 0 to 1, so 0xFF000000 is full cyan and nothing else.
    const double ink[4] = {(cmyk >> 24 & 0xFF) / 255.0, (cmyk >> 16 & 0xFF) / 255.0, (cmyk >> 8 & 0xFF) / 255.0,
                           (cmyk & 0xFF) / 255.0};
    double rgb[3] = {};
    PDF::CPDFLibrary::Get().ConvertCMYKToRGB(ink, rgb);
    // Adding a half before truncating rounds to the nearest level: 0.5 becomes 128.
    const auto channel = [&](int i) { return static_cast<COLORREF>(std::trunc(rgb[i] * 255 + 0.5)); };
    return RGB(channel(0), channel(1), channel(2));
}

namespace {

/// Writes all of `data` at the target's position.
void WriteAt(PDF::ByteSpan data, ::IStream& target) {
    for (size_t done = 0; done < data.size();) {
        // The cap keeps the chunk within ULONG, however large the data is.
        const ULONG chunk = static_cast<ULONG>(std::min<size_t>(data.size() - done, 0x40000000));
        ULONG written = 0;
        // A write that succeeds with no progress counts as a failure, or the loop would not end.
        if (FAILED(target.Write(data.data() + done, chunk, &written)) || written == 0) throw IExceptionBadPtr();
        done += written;
    }
}

}  // namespace

void WriteStreamToIStream(PDF::CPDFStream& stream, ::IStream& target, bool truncate) {
    // Decoding comes before the target is touched, so undecodable data does not cost the caller
    // the old content.
    const PDF::ByteSpan data = CallEngine([&] { return stream.GetData(); });
    // Bytes that are still encoded are not what the caller asked for.
    if (stream.IsUndecodable()) throw IExceptionBadFormat();
    // An emptied stream is written from its start, or it would begin with a gap where its old data was.
    if (truncate &&
        (FAILED(target.SetSize(ULARGE_INTEGER{})) || FAILED(target.Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr)))) {
        throw IExceptionBadPtr();
    }
    WriteAt(data, target);
}

void WriteBytesToIStream(PDF::ByteSpan data, ::IStream& target) {
    if (FAILED(target.SetSize(ULARGE_INTEGER{})) || FAILED(target.Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr))) {
        throw IExceptionBadPtr();
    }
    WriteAt(data, target);
}

PDF::Bytes ReadAllOfIStream(::IStream& source) {
    ULARGE_INTEGER end{};
    if (FAILED(source.Seek(LARGE_INTEGER{}, STREAM_SEEK_END, &end))) throw IExceptionBadPtr();
    // Nothing larger than what the process can hold is read at the stream's word.
    if (end.QuadPart > PDF::limits::kDecodedStreamSize) throw IExceptionOutOfMemory();
    if (FAILED(source.Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr))) throw IExceptionBadPtr();
    PDF::Bytes data(static_cast<size_t>(end.QuadPart));
    for (size_t done = 0; done < data.size();) {
        ULONG read = 0;
        const HRESULT status = source.Read(data.data() + done, static_cast<ULONG>(data.size() - done), &read);
        // The source ended before the size it had reported, so a short result is refused.
        if (FAILED(status) || read == 0) throw IExceptionBadPtr();
        done += read;
    }
    return data;
}

void LoadStreamFromIStream(::IStream& source, PDF::CPDFStream& stream) {
    PDF::Bytes data = ReadAllOfIStream(source);
    stream.ClearData();
    stream.SetData(std::move(data));
}

void GetObjectMetadata(PDF::CPDFDictionary* dictionary, ::IStream* target) {
    if (!dictionary || !target) return;
    // A missing entry, or one that is not a metadata stream, gives null and leaves the target
    // alone.
    auto* metadata = CallEngine([&] { return PDF::As<PDF::CPDFMetadataStream>(dictionary->Get("Metadata")); });
    if (metadata) WriteStreamToIStream(*metadata, *target, true);
}

void SetObjectMetadata(PDF::CPDFDictionary& dictionary, ::IStream* source) {
    if (!source) return;
    // Read outside CallEngine, so that IExceptionBadPtr reaches the caller unchanged.
    PDF::Bytes data = ReadAllOfIStream(*source);
    CallEngine([&] {
        if (auto* metadata = PDF::As<PDF::CPDFMetadataStream>(dictionary.Get("Metadata"))) {
            metadata->SetData(std::move(data));
            return;
        }
        auto* metadata = dictionary.GetDocument().New<PDF::CPDFMetadataStream>();
        metadata->SetData(std::move(data));
        metadata->GetDictionary().SetName("Type", "Metadata");
        metadata->GetDictionary().SetName("Subtype", "XML");
        // Linked last, once data and names are in place, so a failure before this leaves the
        // dictionary without a half-made entry. An entry of another type is replaced.
        dictionary.SetReference("Metadata", metadata);
    });
}

}  // namespace MV_PDF_LIB
