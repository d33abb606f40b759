#pragma once

#include <stdint.h>

#include "base/Bytes.h"
#include "base/Geometry.h"
#include "platform/Windows.h"

struct IStream;

namespace Gdiplus {
class Metafile;
}

namespace PDF {
class CPDFDictionary;
class CPDFStream;
}  // namespace PDF

namespace MV_PDF_LIB {

/// The page rectangle, in points, of a metafile drawn at the given resolution: its bounds, measured from
/// the bottom of its reference device. Empty, so that the engine takes the metafile's frame, unless both
/// resolutions are given.
PDF::Rect MetafilePageBox(HENHMETAFILE metafile, double dpiX, double dpiY);

/// A copy of the metafile's enhanced metafile, for the caller to delete; null when it has none.
HENHMETAFILE EnhancedMetafileOf(Gdiplus::Metafile& metafile);

/// An enhanced metafile that the caller deletes, made from a Windows metafile; null on failure.
HENHMETAFILE ConvertWmfToEmf(HMETAFILE metafile);

/// A GDI colour of a CMYK colour packed as cyan, magenta, yellow and black from the highest byte down.
COLORREF CMYKColorToColorRef(uint32_t cmyk);

/// Empties `target` and writes the decoded data of the dictionary's metadata stream into it, when it
/// has one; leaves `target` untouched otherwise. Raises IExceptionBadPtr when the target fails.
void GetObjectMetadata(PDF::CPDFDictionary* dictionary, ::IStream* target);

/// Makes all of `source` the dictionary's metadata stream, new when there is none. Raises
/// IExceptionBadPtr when the source cannot be read, and leaves the metadata as it was.
void SetObjectMetadata(PDF::CPDFDictionary& dictionary, ::IStream* source);

/// Writes all the decoded data of `stream` at the target's position; with `truncate` the target is emptied
/// first and written from its start. Raises IExceptionBadPtr when the target fails.
void WriteStreamToIStream(PDF::CPDFStream& stream, ::IStream& target, bool truncate);

/// Replaces what `target` holds by `data`. Raises IExceptionBadPtr when the target fails.
void WriteBytesToIStream(PDF::ByteSpan data, ::IStream& target);

/// All of `source`, from its start. Raises IExceptionBadPtr when it cannot be read.
PDF::Bytes ReadAllOfIStream(::IStream& source);

/// Replaces the data of `stream` by all of `source`, unfiltered. Raises IExceptionBadPtr when the source
/// cannot be read, and then leaves the data as it was.
void LoadStreamFromIStream(::IStream& source, PDF::CPDFStream& stream);

}  // namespace MV_PDF_LIB
