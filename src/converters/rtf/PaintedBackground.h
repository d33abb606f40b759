#pragma once

#include <cstdint>

#include "base/Bytes.h"

/// What a rich-edit control leaves in a metafile when it paints its window into it. No Windows calls.
namespace PDF::Converters {

/// A copy of the enhanced metafile `metafile` without the fills that a control paints behind its lines and below
/// them: pattern copies without a source bitmap, made with a solid brush of `colour` (a colour reference). Fills of
/// other colours, such as highlighted text, and every other record stay. Empty when the bytes are no metafile.
Bytes WithoutPaintedBackground(ByteSpan metafile, uint32_t colour);

}  // namespace PDF::Converters
