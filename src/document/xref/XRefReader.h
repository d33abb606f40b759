#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "document/xref/XRefEntry.h"

namespace PDF {
class IObjectFactory;
class Parser;
class Stream;
}  // namespace PDF

namespace PDF::DOM {

/// One revision of the file: a classic table, a cross-reference stream, or a table together with its /XRefStm.
struct XRefSection {
    /// Free entries that stand together in the section: `count` of them before entries[before].
    struct FreeRun {
        size_t before = 0;
        uint64_t count = 0;
    };

    /// The entries in use. Of two for one object, the first holds.
    std::vector<CPDFXRefEntry> entries;
    /// In the order read; a run before no entry ends the section.
    std::vector<FreeRun> freeRuns;
    /// Where the trailer dictionary, or the stream's, starts in the source.
    uint64_t trailerPosition = 0;
};

/// What the /Prev chain of a file holds.
struct XRefChain {
    /// Newest first. Empty when a classic table cannot be read.
    std::vector<XRefSection> sections;
    /// The bytes before the header, which the file's own offsets do not count.
    uint64_t headerOffset = 0;
    uint32_t highestObjectNumber = 0;
    bool hasStreams = false;
    /// A /Prev led to no new section, or a stream was cut short, so objects may be missing.
    bool isBroken = false;
};

/// The offset after the last "startxref" near the end of `source`, as it is written there.
std::optional<uint64_t> FindStartXRef(Stream& source);

/// Where "%PDF" or "%FDF" stands near the start of `source`; 0 when it does not.
uint64_t FindHeaderOffset(Stream& source);

/// Follows the chain from "startxref". `parser` reads `source`, and `factory` builds document objects.
XRefChain ReadXRefChain(Stream& source, Parser& parser, IObjectFactory& factory);

}  // namespace PDF::DOM
