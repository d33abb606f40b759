#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "dom/annotations/Annotation.h"

namespace Gdiplus {
class Bitmap;
}

// What the annotation classes ask of the appearance generators, which sit above them: the generators read an
// annotation's entries and draw into its normal appearance stream. The annotation classes reach them through these
// calls alone, so that each subtype's update keeps its own rules for the stream and the rectangle.
namespace PDF::DOM::Annotations {

/// What a generator made of an annotation's normal appearance.
struct GeneratedAppearance {
    /// False when no generator draws the subtype: then nothing was drawn and the stream is as it was.
    bool built = false;
    /// The bounds of the marks in user space, for the generators that compute them (text markup).
    std::optional<AnnotRect> bounds;
};

/// Draws the picture of `annotation`'s own subtype (line, polygon, polyline, square, circle, free text, caret, ink
/// and the four text markups) into `stream`, its normal appearance stream, clearing it first.
GeneratedAppearance BuildSubtypeAppearance(CPDFAnnotation& annotation, CPDFStream& stream);

/// Draws the standard icon or picture of a subtype into `stream`, clearing it first: `icon` names it (the /Name of
/// notes, stamps, attachments and sounds), `color` is packed 0x00BBGGRR. False when there is none to draw.
bool BuildStandardAppearance(CPDFStream& stream, AnnotationType type, std::string_view icon, uint32_t color,
                             double opacity);

/// Whether BuildStandardAppearance has something to draw for the subtype and icon; it draws nothing.
bool HasStandardAppearance(CPDFDocument& document, AnnotationType type, std::string_view icon);

/// The poster that a new movie annotation shows, from the annotation data pack; null when the pack has none.
std::unique_ptr<Gdiplus::Bitmap> LoadMoviePoster(CPDFDocument& document);

}  // namespace PDF::DOM::Annotations
