#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Bytes.h"
#include "converters/images/ImagePlacement.h"
#include "platform/GdiPlus.h"

namespace PDF {
class CPDFDocument;
class CPDFPage;
class CPDFStream;
struct ImageCompression;
}  // namespace PDF

namespace PDF::Converters {

/// Makes a page of `document` at `index` that shows the pixels of `bitmap` as an image XObject, placed as
/// `layout` says, over `background` (a colour reference; from 0xFF000000 up, none). Null when the document
/// defers insertions or the bitmap gives no pixels; the document is then left as it was.
/// `jpegFile`, when given, is the JPEG file that the bitmap was read from: without a source rectangle, and when it
/// has one or three components, the image holds it unchanged instead of the pixels.
/// `encoding`, when given, is how the pixels are to be stored.
CPDFPage* MakeImagePage(CPDFDocument& document, size_t index, Gdiplus::Bitmap& bitmap, const ImageLayout& layout,
                        const PixelRect* sourceRect, uint32_t background, ByteSpan jpegFile = {},
                        const ImageCompression* encoding = nullptr);

/// Makes a page of `placed` at `index` that draws `xobject` into the placement rectangle over `background`: an
/// image fills it; a `form` has its bounding box mapped onto it and is clipped to it. Null when the document
/// defers insertions.
CPDFPage* MakePictureBoxPage(CPDFDocument& document, size_t index, const ImagePlacement& placed, CPDFStream& xobject,
                             bool form, uint32_t background);

}  // namespace PDF::Converters
