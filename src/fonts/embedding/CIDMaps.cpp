/*
 * Builds the arrays and streams that tie codes, CIDs, glyphs and widths together in a Type 0 font.
 * The width writers turn a vector indexed by CID into the two group forms of a /W array. The
 * stream makers write a glyph for each CID and a CID for each code, and create their streams
 * through an object that the caller passes in. The remaining functions work on plain numbers: one
 * inverts a font program's charset, the other packs CIDs into bits.
 */
#include "fonts/embedding/CIDMaps.h"

#include <numeric>

#include "base/Bytes.h"
#include "base/NumberFormat.h"
#include "fonts/programs/FontBytes.h"
#include "objects/Objects.h"

namespace PDF {
namespace {

// Writes the half-open range [first, end) as its first CID and an array. An empty range writes
// nothing, which lets callers pass one without checking.
void AppendWidthGroup(CPDFArray& array, std::span<const double> widths, size_t first, size_t end) {
    if (first == end) return;
    array.AddNumber(static_cast<double>(first));
    array.Add(array.New<CPDFArray>(widths.subspan(first, end - first)));
}

std::string FormatCode(size_t code) {
    std::string text(1, '<');
    AppendHexByte(text, static_cast<uint8_t>(code >> 8));
    AppendHexByte(text, static_cast<uint8_t>(code));
    return text + '>';
}

/// One line for each run of codes with consecutive CIDs. The codes of a range may differ in their last byte only.
std::vector<std::string> FormatCidRanges(std::span<const uint16_t> cidOfCode) {
    std::vector<std::string> lines;
    for (size_t first = 0, end = 0; first < cidOfCode.size(); first = end) {
        end = first + 1;
        if (cidOfCode[first] == 0) continue;
        // A run also stops at a multiple of 256, where the first byte of the code changes.
        while (end < cidOfCode.size() && end % 256 != 0 && cidOfCode[end] == cidOfCode[end - 1] + 1)
            ++end;
        lines.push_back(FormatCode(first) + ' ' + FormatCode(end - 1) + ' ' + FormatInteger(cidOfCode[first]) + '\n');
    }
    return lines;
}

}  // namespace

void AppendWidthGroups(CPDFArray& array, std::span<const double> widths, const CodeSet& listed) {
    // Steps over the unlisted CID that ended the run. With 3, 4 and 6 listed, the array gets 3 [w3
    // w4] 6 [w6].
    for (size_t first = 0, end = 0; first < widths.size(); first = end + 1) {
        end = first;
        while (end < widths.size() && listed[end])
            ++end;
        AppendWidthGroup(array, widths, first, end);
    }
}

void AppendWidthRuns(CPDFArray& array, std::span<const double> widths) {
    // The first width not yet written. Single widths collect from here until a run of two or more
    // flushes them, so 500, 600, 600, 700 becomes 0 [500] 1 2 600 3 [700].
    size_t pending = 0;
    for (size_t first = 0, end = 0; first < widths.size(); first = end) {
        while (end < widths.size() && widths[end] == widths[first])
            ++end;
        if (end - first < 2) continue;
        AppendWidthGroup(array, widths, pending, first);
        array.AddNumber(static_cast<double>(first));
        array.AddNumber(static_cast<double>(end - 1));
        array.AddNumber(widths[first]);
        pending = end;
    }
    AppendWidthGroup(array, widths, pending, widths.size());
}

CPDFStream* CreateCIDToGIDMap(CPDFObject& owner, std::span<const uint16_t> glyphOfCid) {
    Bytes data;
    data.reserve(glyphOfCid.size_bytes());
    for (const uint16_t glyph : glyphOfCid)
        FontBytes::Append16(data, glyph);
    return owner.New<CPDFStream>(std::move(data));
}

CPDFStream* CreateEncodingCMap(CPDFDictionary& systemInfo, std::string_view name, std::span<const uint16_t> cidOfCode) {
    // The CMap format allows at most 100 entries in a block, so 250 ranges are written as blocks
    // of 100, 100 and 50.
    constexpr size_t kRangesPerBlock = 100;
    std::string text =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n/CMapName /";
    text += name;
    text += " def\n/CMapType 1 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    const std::vector<std::string> ranges = FormatCidRanges(cidOfCode);
    for (size_t first = 0; first < ranges.size(); first += kRangesPerBlock) {
        const auto block = std::span(ranges).subspan(first, std::min(kRangesPerBlock, ranges.size() - first));
        text += FormatInteger(std::ssize(block)) + " begincidrange\n";
        for (const std::string& range : block)
            text += range;
        text += "endcidrange\n";
    }
    text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

    auto* stream = systemInfo.New<CPDFStream>(ToBytes(text));
    stream->GetDictionary().SetName("Type", "CMap");
    stream->GetDictionary().SetName("CMapName", name);
    stream->GetDictionary().SetReference("CIDSystemInfo", &systemInfo);
    return stream;
}

std::vector<uint16_t> GetCidsOfGlyphs(IGlyphs& source) {
    std::vector<uint16_t> cids(source.GetGlyphCount());
    // A CFF program with glyph names is not CID-keyed, so it takes the identity mapping too.
    if (source.GetType() != GlyphsType::CFF || source.GetTable(TableKind::GlyphNames)->GetCount() != 0) {
        std::iota(cids.begin(), cids.end(), uint16_t{0});
        return cids;
    }
    const ITable& glyphOfCid = *source.GetTable(TableKind::Codes);
    // Inverts the CID to glyph table. Glyph 0 and glyphs that no CID names keep CID 0, and when
    // two CIDs share a glyph the higher one wins.
    for (uint32_t cid = 1; cid < glyphOfCid.GetCount(); ++cid) {
        if (const uint16_t glyph = glyphOfCid.Lookup(static_cast<uint16_t>(cid)))
            cids[glyph] = static_cast<uint16_t>(cid);
    }
    return cids;
}

Bytes EncodeCIDSet(std::span<const uint16_t> cids) {
    // The highest bit of a byte is its lowest CID: CIDs 1 and 10 need two bytes, 0x40 and 0x20.
    // The empty case is split off because max needs an element.
    Bytes bits(cids.empty() ? 0 : std::ranges::max(cids) / 8U + 1);
    for (const uint16_t cid : cids)
        bits[cid / 8] |= static_cast<uint8_t>(0x80 >> cid % 8);
    return bits;
}

}  // namespace PDF
