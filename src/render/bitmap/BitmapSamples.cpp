// CBitmapData as the parts of an image XObject.

#include <algorithm>

#include "base/Samples.h"
#include "objects/Objects.h"
#include "objects/Output.h"
#include "objects/streams/FileMemoryStream.h"
#include "render/bitmap/BitmapData.h"
#include "render/bitmap/SampleConverters.h"

namespace PDF::DOM::Tools {
namespace {

void ToRgbSamples(std::span<const Argb> colors, Bytes& samples) {
    samples.resize(colors.size() * 3);
    uint8_t* next = samples.data();
    for (const Argb color : colors) {
        *next++ = RedOf(color);
        *next++ = GreenOf(color);
        *next++ = BlueOf(color);
    }
}

/// An index beyond the palette counts as opaque.
void ReadAlphas(const CBitmapData& source, uint32_t y, MutableByteSpan alphas) {
    // The indexes are read into `alphas` and replaced there one by one, so no second buffer is
    // needed: index 2 becomes the alpha of the third palette entry.
    if (IsIndexed(source.GetFormat())) {
        const std::vector<Argb>& palette = source.GetPalette();
        source.ReadIndexes(0, y, alphas);
        for (uint8_t& alpha : alphas)
            alpha = alpha < palette.size() ? AlphaOf(palette[alpha]) : 255;
        return;
    }
    // Steps by the size of an Argb and takes its fourth byte, so only pixels of that size may get
    // here; WriteAlphaSamples turns Rgb24 away first.
    const ByteSpan row = source.GetRow(y);
    for (size_t x = 0; x < alphas.size(); ++x)
        alphas[x] = row[x * sizeof(Argb) + 3];
}

void WriteLevels(const CBitmapData& source, Output& sink) {
    Bytes levels(source.GetWidth());
    for (uint32_t y = 0; y < source.GetHeight(); ++y) {
        source.ReadLevels(y, levels);
        sink.WriteBytes(levels);
    }
}

}  // namespace

unsigned CBitmapData::GetBitsPerComponent() const {
    if (!HasPixels()) return 0;
    // Has to agree with WriteColorSamples: gray levels and RGB channels take a byte each, while
    // palette indexes keep their packed depth.
    return IsWrittenIndexed() ? BitsPerPixel(m_format) : 8;
}

Bytes CBitmapData::GetLookupTable() const {
    Bytes table;
    ToRgbSamples(m_palette, table);
    return table;
}

CPDFObject* CBitmapData::CreateColorSpaceObject(ObjectStore& store) const {
    if (!IsWrittenIndexed()) return store.New<CPDFName>(m_gray ? "DeviceGray" : "DeviceRGB");
    auto* lookup = store.New<CPDFStream>(GetLookupTable());

    auto* space = store.New<CPDFArray>();
    space->AddName("Indexed");
    space->AddName("DeviceRGB");
    // The highest index, not the number of entries: a palette of 16 colours gives 15.
    space->AddNumber(static_cast<double>(m_palette.size()) - 1);
    space->AddReference(lookup);
    return space;
}

// Starts as Opaque; an alpha of 0 makes it Binary, and the first value in between ends the scan,
// since no later pixel can change Graded. So 255, 0, 255 is Binary and 255, 0, 128 is Graded.
AlphaKind CBitmapData::GetAlphaKind() const {
    AlphaKind kind = AlphaKind::Opaque;
    if (!HasPixels() || (m_format != BitmapFormat::Argb32 && !HasTransparentEntry())) return kind;
    Bytes alphas(m_size.width);
    for (uint32_t y = 0; y < m_size.height; ++y) {
        ReadAlphas(*this, y, alphas);
        for (const uint8_t alpha : alphas) {
            if (alpha == 255) continue;
            if (alpha != 0) return AlphaKind::Graded;
            kind = AlphaKind::Binary;
        }
    }
    return kind;
}

void CBitmapData::WriteColorSamples(Output& sink) const {
    if (!HasPixels()) return;
    // Tested before the format, so that a gray bitmap with a palette gives levels of a byte each
    // rather than its indexes.
    if (m_gray) return WriteLevels(*this, sink);
    std::vector<Argb> colors(m_size.width);
    Bytes samples;
    for (uint32_t y = 0; y < m_size.height; ++y) {
        if (IsIndexed(m_format)) {
            sink.WriteBytes(GetRow(y));
            continue;
        }
        ReadColors(0, y, colors);
        ToRgbSamples(colors, samples);
        sink.WriteBytes(samples);
    }
}

void CBitmapData::WriteAlphaSamples(Output& sink, AlphaKind kind) const {
    if (!HasPixels() || m_format == BitmapFormat::Rgb24) return;
    Bytes alphas(m_size.width);
    Bytes bits(static_cast<size_t>(PackedLength(m_size.width, 1)));
    for (uint32_t y = 0; y < m_size.height; ++y) {
        ReadAlphas(*this, y, alphas);
        if (kind == AlphaKind::Binary) {
            // Leaves 1 for 255 and 0 for anything less, ready to be packed into bits. An alpha of
            // 200 would become 0, so a Graded bitmap must not be written as Binary.
            for (uint8_t& alpha : alphas)
                alpha /= 255;
            PackSamples(alphas, 1, bits);
        }
        sink.WriteBytes(kind == AlphaKind::Binary ? bits : alphas);
    }
}

CBitmapData CBitmapData::CreateHardMask() const {
    if (!HasPixels()) return {};
    CBitmapData mask(m_size, BitmapFormat::Indexed1, m_memoryLimit);
    mask.SetPalette({kOpaqueBlack, kOpaqueWhite});
    // Takes the place of an output for WriteLevels: it gets the 8-bit levels row by row and works
    // on the mask's own pixels.
    CSMaskConverter converter(8, *mask.m_pixels, m_size.width);
    WriteLevels(*this, converter);
    return mask;
}

}  // namespace PDF::DOM::Tools
