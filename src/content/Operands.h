#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/Bytes.h"

namespace PDF {
class CPDFImage;
class IPDFDrawable;
}  // namespace PDF

namespace PDF::Content {

/// Which of the two colours an operator sets: the upper-case or the lower-case keyword.
enum class Paint { Stroke = 0, Fill = 1 };

enum class FillRule { NonZero = 0, EvenOdd = 1 };

/// The two short forms of a curve, each of which takes four numbers.
enum class CurveForm {
    Y = 0,  ///< First control point and end point; the end point is also the second control point.
    V = 1,  ///< Second control point and end point; the current point is the first control point.
};

enum class TextMove {
    KeepLeading = 0,  ///< Td
    SetLeading = 1,   ///< TD
};

/// Operands of Tr.
inline constexpr int32_t kFillText = 0;
inline constexpr int32_t kFillAndStrokeText = 2;

using Components = std::span<const double>;

struct DashPattern {
    std::vector<double> array;
    double phase = 0;

    bool operator==(const DashPattern&) const = default;
};

/// One string of a TJ array. An item without bytes carries a trailing adjustment.
struct TextArrayItem {
    std::string_view bytes;  ///< Borrowed.
    double adjustment = 0;   ///< Stands before the bytes; in thousandths of text space.

    bool operator==(const TextArrayItem&) const = default;
};

/// The type code of the operand that holds the properties of BDC or DP. Damaged content may carry
/// any other object type code here.
enum class PropertiesKind : int32_t { Absent = 1, Name = 3, Dictionary = 5 };

/// The properties of BDC and DP. Tagged pages hold thousands of inline dictionaries that hardly
/// anybody reads, so they stay text until asked for: see content/syntax/InlineDictionary.h.
struct Properties {
    PropertiesKind kind = PropertiesKind::Absent;
    std::string_view name;        ///< A key of the Properties resources, for kind Name.
    std::string_view dictionary;  ///< The entries in PDF syntax, without << >>, for kind Dictionary.

    static Properties Named(std::string_view name) { return {PropertiesKind::Name, name, {}}; }
    static Properties Inline(std::string_view entries) { return {PropertiesKind::Dictionary, {}, entries}; }

    bool operator==(const Properties&) const = default;
};

/// What stands between BI and EI.
struct InlineImageData {
    std::string_view dictionary;  ///< The entries in PDF syntax, abbreviations kept.
    ByteSpan data;                ///< Still encoded.
    IPDFDrawable* owner = nullptr;

    /// The image object for this data, made on first use and shared by all equal inline images of
    /// the owner. Null without an owner.
    CPDFImage* GetImage() const;

    bool operator==(const InlineImageData& other) const;
};

}  // namespace PDF::Content
