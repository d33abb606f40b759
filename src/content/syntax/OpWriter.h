#pragma once

#include "content/Operators.h"
#include "objects/Output.h"

namespace PDF::Content {

/// Gives the text of operators the form in which it is stored.
class ITextEncoder {
public:
    /// Sees every operator before it is written, in order to know the current font.
    virtual void Follow(const IOperator& op) = 0;
    /// The character codes for the bytes of a text operand. Valid until the next call.
    virtual std::string_view Encode(std::string_view bytes) = 0;

protected:
    ~ITextEncoder() = default;
};

/// Writes the operators that it visits as content text.
class OpWriter final : public IOperatorVisitor {
public:
    /// Without an encoder, text is written as the operators hold it.
    explicit OpWriter(Output& output, ITextEncoder* encoder = nullptr) : m_output(output), m_encoder(encoder) {}

#define PDF_OPERATOR_VISIT(Class, ...) void Visit(Op::Class& op) override;
    PDF_CONTENT_OPERATORS(PDF_OPERATOR_VISIT)
#undef PDF_OPERATOR_VISIT

private:
    template <class T>
    void WriteOperator(const T& op);
    void WriteText(std::string_view bytes);
    void WriteDashPattern(const Op::Operands::Dash& dash);
    void WriteTextArray(std::span<const TextArrayItem> items);
    void WriteNumbers(std::span<const double> numbers);

    void WriteOperands(const Op::Operands::None&) {}
    void WriteOperands(const Op::Operands::Number& operands);
    void WriteOperands(const Op::Operands::Integer& operands);
    template <size_t N>
    void WriteOperands(const Op::Operands::Numbers<N>& operands) {
        WriteNumbers(operands.numbers);
    }
    void WriteOperands(const Op::Operands::Transform& operands);
    void WriteOperands(const Op::Operands::Name& operands);
    void WriteOperands(const Op::Operands::Font& operands);
    void WriteOperands(const Op::Operands::Text& operands) {
        WriteText(operands.bytes);
    }
    void WriteOperands(const Op::Operands::SpacedText& operands);
    void WriteOperands(const Op::Operands::TextArray& operands) {
        WriteTextArray(operands.items);
    }
    void WriteOperands(const Op::Operands::Color& operands) {
        WriteNumbers(operands.components);
    }
    void WriteOperands(const Op::Operands::ColorN& operands);
    void WriteOperands(const Op::Operands::Dash& operands) {
        WriteDashPattern(operands);
    }
    void WriteOperands(const Op::Operands::Marked& operands);

    Output& m_output;
    ITextEncoder* m_encoder;
};

}  // namespace PDF::Content
