/*
 * Turns colours of the Indexed, Separation, DeviceN and Pattern spaces into RGB by way of a second
 * space, m_base. Indexed looks up the base components in a byte table, Separation and DeviceN
 * compute them with a tint function, and Pattern passes them on unchanged; m_base then gives the
 * colour. Without a base space the colour is opaque black. Rows of tints are first turned into
 * bytes of the base space, so that m_base can convert the row as a whole.
 */
#include "content/colour/SpecialSpaces.h"

#include <algorithm>
#include <cmath>

#include "base/Checked.h"
#include "base/Limits.h"
#include "objects/Objects.h"

namespace PDF::DOM::Tools {
namespace {

constexpr size_t kLastIndex = 255;

/// What lies outside the table means its last entry.
size_t ToIndex(double value) {
    // A negative value wraps round to a huge size_t, so -1 ends at 255 just as 300 does.
    return std::min(static_cast<size_t>(SaturatedCast<int>(value)), kLastIndex);
}

/// The decoded table of a lookup stream, kept with the stream.
struct StreamLookup {
    explicit StreamLookup(CPDFStream& stream) {
        const std::optional<DecodedData> decoded = stream.GetDecodedData();
        const ByteSpan bytes = decoded ? decoded->GetBytes() : ByteSpan();
        // Cut to the most that 256 entries can use, since the number of components of the base
        // space is not known here.
        table = ToBytes(bytes.first(std::min(bytes.size(), (kLastIndex + 1) * limits::kColorComponents)));
    }

    Bytes table;
};

ByteSpan GetLookupData(CPDFObject* table) {
    if (auto* stream = As<CPDFStream>(table)) return stream->GetView<StreamLookup>().table;
    const auto* string = As<CPDFString>(table);
    return string ? AsBytes(string->GetValue()) : ByteSpan();
}

}  // namespace

CIndexedColorSpace::CIndexedColorSpace(CPDFArray& array, ColorSpacePtr base)
    : CColorSpace(&array, ColorFamily::Indexed, 1) {
    m_base = std::move(base);
    if (m_base) m_baseRanges = m_base->GetDefaultDecode(8);
    // Empty ranges mark the space as unusable; GetColor tests them before it touches m_base or the
    // table.
    if (m_baseRanges.empty()) return;
    m_highestIndex = ToIndex(array.GetNumberOr(2));
    const ByteSpan data = GetLookupData(array.Get(3));
    // Bytes past the highest index are dropped. A highest index of 1 with three base components
    // keeps 6 bytes, and the resize then extends them to 768, so that no result of ToIndex reads
    // past the end.
    m_lookup = ToBytes(data.first(std::min(data.size(), (m_highestIndex + 1) * m_baseRanges.size())));
    m_lookup.resize((kLastIndex + 1) * m_baseRanges.size());
}

Argb CIndexedColorSpace::GetColor(std::span<const double> components, RenderingIntent intent) const {
    if (m_baseRanges.empty() || components.empty()) return kOpaqueBlack;
    std::vector<double> color(m_baseRanges.size());
    const size_t entry = ToIndex(components[0]) * color.size();
    // A byte spans the whole range of its component: for a range from -100 to 100, byte 0 gives
    // -100 and byte 255 gives 100.
    for (size_t i = 0; i < color.size(); ++i)
        color[i] = kByteSamples.MapTo(m_baseRanges[i], m_lookup[entry + i]);
    return m_base->GetColor(color, intent);
}

std::vector<Interval> CIndexedColorSpace::GetDefaultDecode(unsigned bitsPerComponent) const {
    // Samples are indices and must not be scaled to 0 to 1: four bits give the interval 0 to 15.
    return {{0, std::exp2(bitsPerComponent) - 1}};
}

uint64_t CIndexedColorSpace::GetColorCount(unsigned bitsPerComponent) const {
    return std::min<uint64_t>(CColorSpace::GetColorCount(bitsPerComponent), m_highestIndex + 1);
}

CSeparationColorSpace::CSeparationColorSpace(CPDFArray& array, ColorFamily family, ColorSpacePtr alternate)
    : CColorSpace(&array, family, GetColorSpaceComponentCount(&array)), m_tintTransform(CreateFunction(array.Get(3))) {
    m_base = std::move(alternate);
}

Argb CSeparationColorSpace::GetColor(std::span<const double> components, RenderingIntent intent) const {
    if (!m_base || !m_tintTransform) return kOpaqueBlack;
    std::vector<double> color;
    m_tintTransform->Evaluate(components, color);
    return color.empty() ? kOpaqueBlack : m_base->GetColor(color, intent);
}

void CSeparationColorSpace::ConvertRow(ByteSpan samples, std::span<Argb> colors, RenderingIntent intent) const {
    // On failure the bytes gathered so far are dropped and the whole row takes the general path.
    if (Bytes converted; ConvertToAlternate(samples, colors.size(), converted))
        m_base->ConvertRow(converted, colors, intent);
    else
        CColorSpace::ConvertRow(samples, colors, intent);
}

/// False when the tint transform does not give just the components of the alternate space.
bool CSeparationColorSpace::ConvertToAlternate(ByteSpan samples, size_t pixelCount, Bytes& converted) const {
    if (!m_base || !m_tintTransform) return false;
    const std::vector<Interval> ranges = m_base->GetDefaultDecode(8);
    std::vector<double> tints(m_componentCount);
    std::vector<double> color;
    ByteSpan previous;
    converted.reserve(CheckedMul(pixelCount, ranges.size()));
    for (size_t x = 0; x < pixelCount; ++x) {
        const ByteSpan pixel = samples.subspan(x * tints.size(), tints.size());
        // A run of equal pixels is evaluated once, and `color` keeps the result. `previous` starts
        // empty, so the first pixel differs from it.
        if (!std::ranges::equal(pixel, std::exchange(previous, pixel))) {
            std::ranges::transform(pixel, tints.begin(),
                                   [](uint8_t sample) { return kByteSamples.FractionOf(sample); });
            m_tintTransform->Evaluate(tints, color);
        }
        if (color.size() != ranges.size()) return false;
        // Stores the place of the value within its range, not the value: 0 in a range from -100 to
        // 100 is the fraction 0.5.
        for (size_t i = 0; i < color.size(); ++i)
            converted.push_back(UnitToByte(ranges[i].FractionOf(color[i])));
    }
    return true;
}

CPatternColorSpace::CPatternColorSpace(CPDFObject* object, ColorSpacePtr underlying)
    : CColorSpace(object, ColorFamily::Pattern, underlying ? underlying->GetComponentCount() : 0) {
    m_base = std::move(underlying);
}

Argb CPatternColorSpace::GetColor(std::span<const double> components, RenderingIntent intent) const {
    return m_base ? m_base->GetColor(components, intent) : kOpaqueBlack;
}

std::vector<Interval> CPatternColorSpace::GetDefaultDecode(unsigned bitsPerComponent) const {
    return m_base ? m_base->GetDefaultDecode(bitsPerComponent) : std::vector<Interval>();
}

}  // namespace PDF::DOM::Tools
