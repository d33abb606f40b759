#pragma once

#include <optional>

#include "base/Bytes.h"

namespace PDF::DOM::Tools {

/// jbig2dec decodes no intermediate generic region (segment type 36), and so has no reference for a refinement
/// region that refines one. This rewrites the segments of an embedded stream so that it has none: each such region
/// becomes an immediate one placed where its refinement lies, and each refinement in the chain then refines the
/// page there, with no referred-to segment, replacing what lies under it. An intermediate generic region that
/// nothing refines is left out, as it never reaches the page. Where the refined area held marks of other regions,
/// the replacing refinement loses them. Nothing when the stream needs no change or cannot be read so far.
std::optional<Bytes> ResolveIntermediateGenericRegions(ByteSpan segments);

}  // namespace PDF::DOM::Tools
