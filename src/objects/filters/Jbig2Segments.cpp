/*
 * Parses an embedded JBIG2 stream into a list of segments, finds the chains of refinements that
 * start at an intermediate generic region, and writes the list out again with those chains
 * rewritten. The parsed segments are views into the input, so the input has to outlive the work.
 * Two passes mark the chains: one from the back, which carries the final location towards the
 * source, and one from the front, which drops chains with another kind of start. Both rely on a
 * source lying before the segment that refines it.
 */
#include "objects/filters/Jbig2Segments.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/ByteReader.h"

namespace PDF::DOM::Tools {
namespace {

enum SegmentType : uint8_t {
    kIntermediateGenericRegion = 36,
    kImmediateGenericRegion = 38,
    kIntermediateRefinementRegion = 40,
    kImmediateRefinementRegion = 42,
    kImmediateLosslessRefinementRegion = 43,
};

constexpr uint8_t kTypeBits = 0x3F;
constexpr uint8_t kLongPageAssociation = 0x40;
constexpr uint32_t kLongReferenceCount = 7;
constexpr uint32_t kUnknownDataLength = 0xFFFFFFFF;
/// The region segment information field: width, height, x and y of four bytes, then the flags.
constexpr size_t kRegionXOffset = 8;
// Covers x and y together, as the two are moved as one block of eight bytes.
constexpr size_t kRegionLocationSize = 8;
constexpr size_t kRegionFlagsOffset = 16;
constexpr uint8_t kCombinationBits = 0x07;
constexpr uint8_t kCombinationReplace = 4;

struct Segment {
    uint32_t number = 0;
    uint8_t flags = 0;
    std::vector<uint32_t> referred;
    // Kept as raw bytes, one or four of them. WriteSegment copies them back and leaves the flag
    // that tells their size as it was.
    ByteSpan pageAssociation;
    ByteSpan data;

    uint8_t Type() const { return flags & kTypeBits; }
    bool IsRefinement() const {
        return Type() == kIntermediateRefinementRegion || Type() == kImmediateRefinementRegion ||
               Type() == kImmediateLosslessRefinementRegion;
    }
};

// The width of a reference follows from the number of the segment that refers, not from the number
// referred to: segment 300 stores even a reference to segment 5 in two bytes. Reading and writing
// both go through here, so they agree.
size_t ReferenceSize(uint32_t number) {
    if (number <= 256) return 1;
    return number <= 65536 ? 2 : 4;
}

/// The segments, or nothing where one has a length that only decoding tells.
std::optional<std::vector<Segment>> ReadSegments(ByteSpan data) {
    ByteReader reader(data);
    std::vector<Segment> segments;
    while (reader.Remaining() > 0) {
        Segment segment;
        segment.number = reader.U32();
        segment.flags = reader.U8();
        const uint8_t first = reader.U8();
        uint32_t count = first >> 5;
        if (count == kLongReferenceCount) {
            // In the long form the byte just read is the first of a four-byte field whose lower 29
            // bits are the count, so it is read again as part of that.
            reader.Seek(reader.Position() - 1);
            count = reader.U32() & 0x1FFFFFFF;
            // Skips one retention bit per reference and one for the segment itself, rounded up to
            // bytes: 7 references take 1 byte, 8 take 2.
            reader.Skip((count + 8) / 8);
        }
        // A reference takes at least one byte, so a larger count cannot be true. Checking first
        // keeps a damaged count from driving the loop.
        if (count > reader.Remaining()) return std::nullopt;
        for (uint32_t i = 0; i < count; ++i)
            segment.referred.push_back(reader.Unsigned(ReferenceSize(segment.number)));
        segment.pageAssociation = reader.Take((segment.flags & kLongPageAssociation) ? 4 : 1);
        const uint32_t length = reader.U32();
        if (length == kUnknownDataLength) return std::nullopt;
        segment.data = reader.Take(length);
        segments.push_back(std::move(segment));
    }
    return segments;
}

// Writes the lowest `size` bytes of the value, the highest of them first.
void Write(Bytes& output, uint32_t value, size_t size) {
    for (size_t i = size; i-- > 0;)
        output.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void WriteSegment(Bytes& output, const Segment& segment, uint8_t type, ByteSpan data) {
    Write(output, segment.number, 4);
    output.push_back(static_cast<uint8_t>((segment.flags & ~kTypeBits) | type));
    if (segment.referred.size() < kLongReferenceCount) {
        output.push_back(static_cast<uint8_t>(segment.referred.size() << 5));
    } else {
        // The top three bits, all set, mark the long form. The retention bits that follow are
        // written as zero.
        Write(output, 0xE0000000 | static_cast<uint32_t>(segment.referred.size()), 4);
        output.insert(output.end(), (segment.referred.size() + 8) / 8, 0);
    }
    for (const uint32_t number : segment.referred)
        Write(output, number, ReferenceSize(segment.number));
    Append(output, segment.pageAssociation);
    Write(output, static_cast<uint32_t>(data.size()), 4);
    Append(output, data);
}

}  // namespace

std::optional<Bytes> ResolveIntermediateGenericRegions(ByteSpan data) {
    std::optional<std::vector<Segment>> segments;
    try {
        segments = ReadSegments(data);
    } catch (const DataError&) {
        return std::nullopt;
    }
    if (!segments || std::ranges::none_of(*segments, [](const Segment& segment) {
            return segment.Type() == kIntermediateGenericRegion;
        }))
        return std::nullopt;

    // From the last segment back: the refinements that refine a chain from an intermediate generic region, and for
    // each segment of such a chain, where the region that ends it lies.
    std::unordered_map<uint32_t, size_t> indexes;
    // Going backwards lets the first of several segments with the same number win.
    for (size_t i = segments->size(); i-- > 0;)
        indexes[(*segments)[i].number] = i;
    const auto find = [&](uint32_t number) {
        const auto found = indexes.find(number);
        return found != indexes.end() ? found->second : segments->size();
    };
    std::vector<bool> inChain(segments->size());
    std::vector<ByteSpan> location(segments->size());
    for (size_t i = segments->size(); i-- > 0;) {
        Segment& segment = (*segments)[i];
        if (!segment.IsRefinement() || segment.referred.size() != 1 || segment.data.size() <= kRegionFlagsOffset)
            continue;
        const size_t source = find(segment.referred[0]);
        // Rejects a reference to the segment itself or to a later one, and also an unknown number,
        // for which `find` gives the size of the list.
        if (source >= i) continue;
        const Segment& referred = (*segments)[source];
        const bool chained =
            referred.Type() == kIntermediateGenericRegion || referred.Type() == kIntermediateRefinementRegion;
        if (!chained || referred.data.size() <= kRegionFlagsOffset) continue;
        inChain[i] = true;
        // An empty location means that no later refinement took this one as its source, so it ends
        // the chain and its own place counts. With region 0 refined by 1 and 1 by 2, segment 2
        // passes its place to 1, and 1 passes it on to 0.
        if (location[i].empty()) location[i] = segment.data.subspan(kRegionXOffset, kRegionLocationSize);
        location[source] = location[i];
    }
    // A chain counts only where it starts at an intermediate generic region.
    for (size_t i = 0; i < segments->size(); ++i) {
        if (!inChain[i]) continue;
        const size_t source = find((*segments)[i].referred[0]);
        const uint8_t type = (*segments)[source].Type();
        // The source comes earlier, so its own mark is already final here.
        inChain[i] = type == kIntermediateGenericRegion || inChain[source];
    }

    Bytes output;
    // Enough for the whole result, since no segment gets longer by being rewritten.
    output.reserve(data.size());
    for (size_t i = 0; i < segments->size(); ++i) {
        Segment& segment = (*segments)[i];
        const bool generic = segment.Type() == kIntermediateGenericRegion;
        if (generic && location[i].empty()) continue;
        if (!generic && !inChain[i]) {
            WriteSegment(output, segment, segment.Type(), segment.data);
            continue;
        }
        Bytes region(segment.data.begin(), segment.data.end());
        // The passes above gave a location only to regions with more than 16 bytes of data, so
        // this copy and the flags byte after it stay within the region.
        std::ranges::copy(location[i], region.begin() + kRegionXOffset);
        region[kRegionFlagsOffset] =
            static_cast<uint8_t>((region[kRegionFlagsOffset] & ~kCombinationBits) | kCombinationReplace);
        uint8_t type = segment.Type();
        if (generic) type = kImmediateGenericRegion;
        if (type == kIntermediateRefinementRegion) type = kImmediateRefinementRegion;
        // WriteSegment takes the reference count from this list, so it has to be emptied before
        // the call.
        segment.referred.clear();
        WriteSegment(output, segment, type, region);
    }
    return output;
}

}  // namespace PDF::DOM::Tools
