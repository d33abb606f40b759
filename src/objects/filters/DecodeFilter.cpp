/*
 * Undoes one stage of a PDF filter chain by choosing the decoder from the filter's name.
 * DecodeFilter looks first in the table of byte filters, which DecodeBuffer runs, and then tries
 * the image codecs. Small helpers translate the parameter dictionary into what a decoder takes, or
 * adapt its output to PDF's conventions. A DataError from a decoder ends at the two public
 * functions and becomes an empty result.
 */
#include "objects/filters/DecodeFilter.h"

#include <algorithm>

#include "objects/Dictionary.h"
#include "objects/StreamObject.h"
#include "objects/filters/Decoders.h"
#include "objects/filters/Fax.h"
#include "objects/filters/Flate.h"
#include "objects/filters/Jbig2.h"
#include "objects/filters/Jpeg.h"
#include "objects/filters/Jpeg2000.h"
#include "objects/filters/Predictor.h"

namespace PDF::DOM::Tools {

namespace {

struct NamedFilter {
    std::string_view name;
    std::string_view abbreviation;
    FilterCode code;
};

// A further byte filter needs a row here and a case in DecodeBuffer. The abbreviations are those
// that PDF allows in inline images.
constexpr NamedFilter kNamedFilters[] = {
    {"FlateDecode", "Fl", FilterCode::Flate},      {"RunLengthDecode", "RL", FilterCode::RunLength},
    {"ASCII85Decode", "A85", FilterCode::Ascii85}, {"ASCIIHexDecode", "AHx", FilterCode::AsciiHex},
    {"LZWDecode", "LZW", FilterCode::Lzw},
};

// Flate and LZW data may have been transformed by a predictor before it was compressed, so this
// step runs on the decompressed bytes and changes them in place. Without a dictionary there is no
// predictor to undo. Keys that are absent keep the values that PredictorParameters starts with.
std::optional<Bytes> WithoutPredictor(std::optional<Bytes> data, const CPDFDictionary* parameters) {
    if (!data || !parameters) return data;
    PredictorParameters read;
    read.predictor = parameters->GetIntOr("Predictor", read.predictor);
    read.columns = parameters->GetIntOr("Columns", read.columns);
    read.colors = parameters->GetIntOr("Colors", read.colors);
    read.bitsPerComponent = parameters->GetIntOr("BitsPerComponent", read.bitsPerComponent);
    UndoPredictor(*data, read);
    return data;
}

FaxParameters ReadFaxParameters(const CPDFDictionary* parameters) {
    FaxParameters read;
    // Without a dictionary, the initial values of FaxParameters describe the data.
    if (!parameters) return read;
    read.k = parameters->GetIntOr("K", read.k);
    read.endOfLine = parameters->GetBooleanOr("EndOfLine", read.endOfLine);
    read.encodedByteAlign = parameters->GetBooleanOr("EncodedByteAlign", read.encodedByteAlign);
    read.columns = parameters->GetIntOr("Columns", read.columns);
    read.rows = parameters->GetIntOr("Rows", read.rows);
    read.endOfBlock = parameters->GetBooleanOr("EndOfBlock", read.endOfBlock);
    read.blackIs1 = parameters->GetBooleanOr("BlackIs1", read.blackIs1);
    return read;
}

std::optional<Bytes> DecodeJbig2(ByteSpan data, const CPDFDictionary* parameters, uint64_t imagePixels) {
    CPDFStream* globalsStream = parameters ? parameters->GetStream("JBIG2Globals") : nullptr;
    // Globals that are JBIG2 images themselves could lead back here without end.
    if (globalsStream && globalsStream->HasFilter("JBIG2Decode")) return std::nullopt;
    // The local keeps the decoded globals alive while the page is decoded. Globals that cannot be
    // decoded count as none, and the page is still tried without them.
    const std::optional<DecodedData> globals = globalsStream ? globalsStream->GetDecodedData() : std::nullopt;
    std::optional<Jbig2Page> page = DecodeEmbeddedJbig2(data, globals ? globals->GetBytes() : ByteSpan(), imagePixels);
    if (!page) return std::nullopt;
    // In PDF, 0 is black.
    for (uint8_t& byte : page->rows) {
        // JBIG2 sets a bit for black, so 0xF0, four black pixels and four white ones, becomes
        // 0x0F.
        byte = static_cast<uint8_t>(~byte);
    }
    // Without the move, returning a member of `page` would copy all rows.
    return std::move(page->rows);
}

/// JPEG data decoded at the largest of the decoder's reductions that is no more than `reduction`.
std::optional<Bytes> DecodeReducedJpeg(ByteSpan data, SampleFormat* format, uint32_t reduction) {
    // The first match is the largest only while kJpegReductions is sorted from large to small.
    // Were it 8, 4, 2, a `reduction` of 5 would pick 4.
    const auto used = std::ranges::find_if(kJpegReductions, [&](uint32_t step) { return step <= reduction; });
    const uint32_t applied = used != std::end(kJpegReductions) ? *used : 1;
    // The header is needed only to work out the reduced size. If it cannot be read, or nothing is
    // to be reduced, the image is decoded at full size and `format` stays as it was.
    const std::optional<JpegHeader> header = applied > 1 ? ReadJpegHeader(data) : std::nullopt;
    if (!header) return DecodeJpeg(data);
    if (format) {
        format->reduction = applied;
        // Partial pixels at the edge count as whole ones: a width of 1001 reduced by 4 gives (1001
        // + 3) / 4 = 251.
        format->width = (header->width + applied - 1) / applied;
        format->height = (header->height + applied - 1) / applied;
    }
    return DecodeJpeg(data, applied);
}

}  // namespace

std::optional<Bytes> DecodeBuffer(ByteSpan data, FilterCode code, const CPDFDictionary* parameters) {
    if (data.empty()) return std::nullopt;
    try {
        switch (code) {
            case FilterCode::RunLength: return DecodeRunLength(data);
            case FilterCode::Flate: return WithoutPredictor(DecodeFlate(data), parameters);
            case FilterCode::Ascii85: return DecodeAscii85(data);
            case FilterCode::AsciiHex: return DecodeAsciiHex(data);
            case FilterCode::Lzw:
                // In PDF, EarlyChange is 1 unless the dictionary says otherwise.
                return WithoutPredictor(DecodeLzw(data, parameters ? parameters->GetIntOr("EarlyChange", 1) : 1),
                                        parameters);
        }
    } catch (const DataError&) {
    }
    // Reached after a DataError, and for a `code` that is none of the enumerators.
    return std::nullopt;
}

std::optional<Bytes> DecodeFilter(ByteSpan data, std::string_view filterName, const CPDFDictionary* parameters,
                                  SampleFormat* format, Jpeg2000Palette palette, uint64_t imagePixels,
                                  uint32_t reduction) {
    if (data.empty()) return std::nullopt;
    for (const auto& [name, abbreviation, code] : kNamedFilters) {
        // The comparison is exact, including case. What DecodeBuffer answers is final, even when
        // it is no result.
        if (filterName == name || filterName == abbreviation) return DecodeBuffer(data, code, parameters);
    }
    try {
        if (filterName == "DCTDecode" || filterName == "DCT") return DecodeReducedJpeg(data, format, reduction);
        if (filterName == "CCITTFaxDecode" || filterName == "CCF")
            return DecodeFax(data, ReadFaxParameters(parameters));
        if (filterName == "JBIG2Decode") return DecodeJbig2(data, parameters, imagePixels);
        if (filterName == "JPXDecode") return DecodeJpeg2000(data, format, palette, reduction);
    } catch (const DataError&) {
    }
    return std::nullopt;
}

}  // namespace PDF::DOM::Tools
