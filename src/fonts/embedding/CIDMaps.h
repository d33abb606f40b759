#pragma once

#include <span>
#include <vector>

#include "fonts/programs/sfnt/SfntFont.h"

// The tables of a Type 0 font that are indexed by code or CID.

namespace PDF {

class CPDFArray;
class CPDFDictionary;
class CPDFObject;
class CPDFStream;
struct IGlyphs;

/// Appends to a /W array each run of `listed` CIDs as its first CID and an array. `widths` is by CID.
void AppendWidthGroups(CPDFArray& array, std::span<const double> widths, const CodeSet& listed);

/// Appends all of `widths` to a /W array, with each run of equal ones as first CID, last CID and width.
void AppendWidthRuns(CPDFArray& array, std::span<const double> widths);

CPDFStream* CreateCIDToGIDMap(CPDFObject& owner, std::span<const uint16_t> glyphOfCid);

/// An embedded CMap for two-byte codes. `systemInfo` is the CIDFont's /CIDSystemInfo, of Adobe-Identity-0.
CPDFStream* CreateEncodingCMap(CPDFDictionary& systemInfo, std::string_view name, std::span<const uint16_t> cidOfCode);

/// The CID of each glyph: what the charset of a CID-keyed CFF program says, and for any other the glyph id.
std::vector<uint16_t> GetCidsOfGlyphs(IGlyphs& source);

/// The data of a /CIDSet stream, as long as the highest CID needs.
Bytes EncodeCIDSet(std::span<const uint16_t> cids);

}  // namespace PDF
