#pragma once

#include <cstdint>
#include <string_view>

namespace PDF::DOM::Annotations {

/// One bit per subtype, so that a set of subtypes is a mask. The public API's annotation type bits and
/// the document's create-annotation argument have the same values.
enum class AnnotationType : uint32_t {
    Link = 0x1,
    Text = 0x2,
    Stamp = 0x4,
    Widget = 0x8,
    Watermark = 0x10,
    FileAttachment = 0x20,
    Sound = 0x40,
    Movie = 0x80,
    ThreeD = 0x100,
    FreeText = 0x200,
    Line = 0x400,
    Square = 0x800,
    Circle = 0x1000,
    Polygon = 0x2000,
    PolyLine = 0x4000,
    Highlight = 0x8000,
    Underline = 0x10000,
    Squiggly = 0x20000,
    StrikeOut = 0x40000,
    Caret = 0x80000,
    Ink = 0x100000,
    Popup = 0x200000,
    Screen = 0x400000,
    PrinterMark = 0x800000,
    TrapNet = 0x1000000,
    Redact = 0x2000000,
    Projection = 0x4000000,
    RichMedia = 0x8000000,
    /// An annotation whose /Subtype is none of the above.
    Generic = 0x20000000,
};

constexpr uint32_t ToMask(AnnotationType type) {
    return static_cast<uint32_t>(type);
}

/// What every subtype shares: its /Subtype name, whether it is a markup annotation, and its icon when /Name
/// is absent (empty for the subtypes that have no icon).
struct SubtypeTraits {
    AnnotationType type;
    std::string_view name;
    bool markup;
    std::string_view defaultIcon;
};

/// Null for the generic code and for any value that is not one subtype's code.
const SubtypeTraits* FindSubtype(AnnotationType type);
/// Null for a name that is no subtype's.
const SubtypeTraits* FindSubtype(std::string_view name);

/// The empty name for any code that is not one subtype's, the generic code included.
std::string_view SubtypeNameFromTypeCode(uint32_t type);

/// The subtypes that carry markup entries: a title, a popup note, replies and an opacity.
constexpr uint32_t kMarkupTypes =
    ToMask(AnnotationType::Text) | ToMask(AnnotationType::Stamp) | ToMask(AnnotationType::FileAttachment) |
    ToMask(AnnotationType::Sound) | ToMask(AnnotationType::FreeText) | ToMask(AnnotationType::Line) |
    ToMask(AnnotationType::Square) | ToMask(AnnotationType::Circle) | ToMask(AnnotationType::Polygon) |
    ToMask(AnnotationType::PolyLine) | ToMask(AnnotationType::Highlight) | ToMask(AnnotationType::Underline) |
    ToMask(AnnotationType::Squiggly) | ToMask(AnnotationType::StrikeOut) | ToMask(AnnotationType::Caret) |
    ToMask(AnnotationType::Ink) | ToMask(AnnotationType::Redact) | ToMask(AnnotationType::Projection);

constexpr bool IsMarkupType(AnnotationType type) {
    return (ToMask(type) & kMarkupTypes) != 0;
}

constexpr bool IsTextMarkup(AnnotationType type) {
    return type == AnnotationType::Highlight || type == AnnotationType::Underline || type == AnnotationType::Squiggly ||
           type == AnnotationType::StrikeOut;
}

}  // namespace PDF::DOM::Annotations
