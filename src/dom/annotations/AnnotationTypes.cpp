/*
 * Answers lookups of annotation subtypes, by code or by /Subtype name, from one constant table.
 * Both searches go through the rows one by one, and the pointers they answer lead into that static
 * table, so callers neither free nor outlive them.
 */
#include "dom/annotations/AnnotationTypes.h"

#include <algorithm>
#include <array>

namespace PDF::DOM::Annotations {
namespace {

using enum AnnotationType;

// The markup column must agree with kMarkupTypes in the header, which IsMarkupType reads instead
// of this table. A row fewer than 28 would still compile and leave an entry with code 0 and an
// empty name.
constexpr std::array<SubtypeTraits, 28> kSubtypes = {{
    {Link, "Link", false, {}},
    {Text, "Text", true, "Note"},
    {Stamp, "Stamp", true, "Draft"},
    {Widget, "Widget", false, {}},
    {Watermark, "Watermark", false, {}},
    {FileAttachment, "FileAttachment", true, "PushPin"},
    {Sound, "Sound", true, "Speaker"},
    {Movie, "Movie", false, {}},
    {ThreeD, "3D", false, {}},
    {FreeText, "FreeText", true, {}},
    {Line, "Line", true, {}},
    {Square, "Square", true, {}},
    {Circle, "Circle", true, {}},
    {Polygon, "Polygon", true, {}},
    {PolyLine, "PolyLine", true, {}},
    {Highlight, "Highlight", true, {}},
    {Underline, "Underline", true, {}},
    {Squiggly, "Squiggly", true, {}},
    {StrikeOut, "StrikeOut", true, {}},
    {Caret, "Caret", true, {}},
    {Ink, "Ink", true, {}},
    {Popup, "Popup", false, {}},
    {Screen, "Screen", false, {}},
    {PrinterMark, "PrinterMark", false, {}},
    {TrapNet, "TrapNet", false, {}},
    {Redact, "Redact", true, {}},
    {Projection, "Projection", true, {}},
    {RichMedia, "RichMedia", false, {}},
}};

}  // namespace

const SubtypeTraits* FindSubtype(AnnotationType type) {
    const auto found = std::ranges::find(kSubtypes, type, &SubtypeTraits::type);
    return found == kSubtypes.end() ? nullptr : &*found;
}

const SubtypeTraits* FindSubtype(std::string_view name) {
    if (name.empty()) return nullptr;
    const auto found = std::ranges::find(kSubtypes, name, &SubtypeTraits::name);
    return found == kSubtypes.end() ? nullptr : &*found;
}

std::string_view SubtypeNameFromTypeCode(uint32_t type) {
    // A mask of two subtypes, such as 0x3, matches no row and so gets the empty name.
    const SubtypeTraits* traits = FindSubtype(static_cast<AnnotationType>(type));
    return traits ? traits->name : std::string_view();
}

}  // namespace PDF::DOM::Annotations
