/*
 * Reads and replaces the text of the text-showing operators, with the font translating between
 * character codes and Unicode. Single strings are handled through FindString, while the array of a
 * TJ is treated separately.
 */
#include "content/OperatorText.h"

#include "content/OpContentStream.h"
#include "content/Operators.h"
#include "fonts/Font.h"

namespace PDF::Content {
namespace {

/// The string operand of Tj and the two quotes, as const as the operator; null for other operators.
template <class Operator>
auto* FindString(Operator& op) {
    auto* show = op.template As<Op::Tj>();
    auto* nextLine = op.template As<Op::q_1>();
    auto* spaced = op.template As<Op::q_2>();
    if (show) return &show->bytes;
    if (nextLine) return &nextLine->bytes;
    return spaced ? &spaced->bytes : nullptr;
}

}  // namespace

// For a TJ the strings are joined and the adjustments between them ignored, so a gap made by
// kerning alone adds no space.
std::wstring GetOperatorText(const IOperator& op, CPDFFont* font) {
    if (!font) return {};
    if (const std::string_view* bytes = FindString(op)) return font->DecodeText(*bytes);
    std::wstring text;
    if (const auto* array = op.As<Op::TJ>()) {
        for (const TextArrayItem& item : array->items)
            text += font->DecodeText(item.bytes);
    }
    return text;
}

bool ReplaceOperatorText(CPDFFont* font, IOperator& op, std::wstring_view text, OpContentStream& stream) {
    // Every check comes before the first change, so a refusal leaves the operator as it was.
    if (!font || !kTextShowingOperators.Contains(op.GetType()) || !font->CanEncode(text)) return false;
    const std::string codes = font->MakeTextString(text);
    if (auto* array = op.As<Op::TJ>()) {
        // The whole text becomes one item with no adjustment, which drops the old kerning.
        const TextArrayItem item = {codes, 0};
        Op::Operands::TextArray replacement = {{&item, 1}};
        // `item` and `codes` are locals, so the array and its bytes must move to the stream's heap
        // before the operator refers to them.
        replacement.Keep(stream.GetAllocator());
        array->items = replacement.items;
    } else if (std::string_view* bytes = FindString(op)) {
        *bytes = CopyInto(stream.GetAllocator(), codes);
    }
    stream.SetEdited(true);
    return true;
}

}  // namespace PDF::Content
