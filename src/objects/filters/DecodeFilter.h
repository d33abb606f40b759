#pragma once

#include <optional>
#include <string_view>

#include "base/Bytes.h"
#include "objects/filters/Jpeg2000.h"
#include "objects/filters/SampleFormat.h"

namespace PDF {
class CPDFDictionary;
}

namespace PDF::DOM::Tools {

enum class FilterCode { RunLength = 1, Flate = 2, Ascii85 = 3, AsciiHex = 4, Lzw = 5 };

/// Undoes one stage of a stream's /Filter chain; `parameters` is that stage's /DecodeParms, or null.
///
/// Damaged data gives what could be decoded. There is no result for empty input, an unknown filter, data of which
/// nothing can be used, and output above limits::kDecodedStreamSize. Only JPXDecode gives the depth and count of
/// its samples in `format` and reads `palette`; only JBIG2Decode reads `imagePixels`, the width times the height of
/// the image that the data is for (0 when unknown), against which it bounds what the data may ask the decoder for.
/// Only DCTDecode and JPXDecode read `reduction`: with 2 or more they may decode the image up to that many times
/// smaller across and down, and then say in `format` by how much and to what size.
std::optional<Bytes> DecodeFilter(ByteSpan data, std::string_view filterName,
                                  const CPDFDictionary* parameters = nullptr, SampleFormat* format = nullptr,
                                  Jpeg2000Palette palette = Jpeg2000Palette::Apply, uint64_t imagePixels = 0,
                                  uint32_t reduction = 1);

/// The same for the filters that are not image codecs.
std::optional<Bytes> DecodeBuffer(ByteSpan data, FilterCode code, const CPDFDictionary* parameters = nullptr);

}  // namespace PDF::DOM::Tools
