/*
 * Turns operators back into content text. Each generated Visit calls WriteOperator, which shows
 * the operator to the encoder, writes the operands through the WriteOperands overload for their
 * type and ends with the keyword. Inline images take a path of their own, since their dictionary
 * and data stand between keywords.
 */
#include "content/syntax/OpWriter.h"

#include "content/syntax/InlineDictionary.h"
#include "content/syntax/Keywords.h"
#include "objects/SyntaxWriter.h"
#include "objects/Tokenizer.h"

namespace PDF::Content {
namespace {

/// Those whose operands end in a delimiter or a blank, which the keyword follows directly.
constexpr OpTypeSet kNoBlankBeforeKeyword = {OpType::Tj, OpType::TJ, OpType::BDC, OpType::DP};

}  // namespace

namespace Operands = Op::Operands;

template <class T>
void OpWriter::WriteOperator(const T& op) {
    // Comes before the operands, because WriteText below may already need the font that this
    // operator sets.
    if (m_encoder) m_encoder->Follow(op);
    WriteOperands(op.GetOperands());
    if (!kNoBlankBeforeKeyword.Contains(T::kType)) m_output.Put(" ");
    // F and f paint alike, so both are written as f.
    m_output.Put(GetKeyword(T::kType == OpType::F ? OpType::f : T::kType));
    if (T::kType == OpType::c) m_output.Put("\r\n");
}

// This specialization has to stand before the generated Visit methods, whose calls would otherwise
// instantiate the general template for BI.
template <>
void OpWriter::WriteOperator(const Op::BI& op) {
    const Dictionary dictionary = ParseInlineDictionary(op.image.dictionary);
    const ByteSpan data = op.image.data;
    // Hexadecimal data is held with the white space around it.
    const bool hexadecimal = !data.empty() && HasInlineFilter(dictionary, {"AHx", "ASCIIHexDecode"});
    m_output.Put(" BI");
    m_output.Put(FormatInlineDictionary(dictionary));
    // ParseInlineImage keeps the white space around hexadecimal data but skips one separator
    // before other data. Adding a blank only where none is held keeps the data from growing each
    // time it is read and written.
    m_output.Put(hexadecimal && IsWhitespace(data.front()) ? " ID" : " ID ");
    m_output.WriteBytes(data);
    m_output.Put(hexadecimal && IsWhitespace(data.back()) ? "EI " : " EI ");
}

#define PDF_OPERATOR_VISIT(Class, ...)    \
    void OpWriter::Visit(Op::Class& op) { \
        WriteOperator(op);                \
    }
PDF_CONTENT_OPERATORS(PDF_OPERATOR_VISIT)
#undef PDF_OPERATOR_VISIT

void OpWriter::WriteText(std::string_view bytes) {
    WriteLiteralString(m_output, m_encoder ? m_encoder->Encode(bytes) : bytes);
}

void OpWriter::WriteDashPattern(const Operands::Dash& dash) {
    m_output.Put("[");
    WriteNumbers(dash.array);
    m_output.Put("]");
    WriteNumber(m_output, dash.phase);
}

void OpWriter::WriteTextArray(std::span<const TextArrayItem> items) {
    m_output.Put("[");
    for (const TextArrayItem& item : items) {
        // A zero is left out only before the first string: A and B, both with adjustment 0, come
        // out as (A), 0, (B). A last item without bytes, as EndArray makes for a trailing number,
        // is written as that number and an empty string.
        if (&item != items.data() || item.adjustment != 0) WriteNumber(m_output, item.adjustment);
        WriteText(item.bytes);
    }
    m_output.Put("]");
}

void OpWriter::WriteNumbers(std::span<const double> numbers) {
    for (const double number : numbers)
        WriteNumber(m_output, number);
}

void OpWriter::WriteOperands(const Operands::Number& operands) {
    WriteNumber(m_output, operands.value);
}

void OpWriter::WriteOperands(const Operands::Integer& operands) {
    WriteNumber(m_output, operands.value);
}

void OpWriter::WriteOperands(const Operands::Transform& operands) {
    const Matrix& m = operands.matrix;
    WriteNumbers(std::array{m.a, m.b, m.c, m.d, m.e, m.f});
}

void OpWriter::WriteOperands(const Operands::Name& operands) {
    WriteName(m_output, operands.name);
}

void OpWriter::WriteOperands(const Operands::Font& operands) {
    WriteName(m_output, operands.name);
    WriteNumber(m_output, operands.size);
}

void OpWriter::WriteOperands(const Operands::SpacedText& operands) {
    // The order in which Take for SpacedText reads them back: word spacing, character spacing,
    // string.
    WriteNumbers(std::array{operands.wordSpacing, operands.charSpacing});
    WriteText(operands.bytes);
}

void OpWriter::WriteOperands(const Operands::ColorN& operands) {
    WriteNumbers(operands.components);
    if (operands.pattern.empty()) return;
    m_output.Put(" ");
    WriteName(m_output, operands.pattern);
}

void OpWriter::WriteOperands(const Operands::Marked& operands) {
    WriteName(m_output, operands.tag);
    m_output.Put(" ");
    // A dictionary ends in a delimiter, so BDC or DP can follow it directly; the name below needs
    // the blank that WriteOperator leaves out for these two.
    if (operands.properties.kind == PropertiesKind::Dictionary)
        return ParseInlineDictionary(operands.properties.dictionary).Write(m_output);
    WriteName(m_output, operands.properties.name);
    m_output.Put(" ");
}

}  // namespace PDF::Content
