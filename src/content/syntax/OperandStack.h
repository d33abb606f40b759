#pragma once

#include <array>
#include <vector>

#include "base/Limits.h"
#include "content/Operators.h"
#include "objects/Value.h"

namespace PDF::Content {

/// The operands that the parser has read since the last operator.
///
/// An operator takes its operands from the top, as in other readers, so stray ones before them do no
/// harm. Each Take answers false when they are too few or of the wrong type.
class OperandStack {
public:
    /// `bytes` are those of a name or string, or the entries of a dictionary. They are borrowed.
    void Push(ObjectType type, std::string_view bytes = {}) { NextSlot() = {type, 0, bytes}; }
    void PushNumber(double number) { NextSlot() = {ObjectType::Number, number, {}}; }
    void Clear() { m_count = 0; }
    bool IsEmpty() const { return m_count == 0; }

    /// No operator takes two arrays, so only the elements of the latest are kept.
    void BeginArray();
    void AddToArray(double number);
    void AddToArray(std::string_view string);
    void AddOtherToArray() { m_onlyNumbers = false; }
    void EndArray();

    bool Take(Op::Operands::None&) const { return true; }
    bool Take(Op::Operands::Number& out) const { return TakeNumbers({&out.value, 1}); }
    template <size_t N>
    bool Take(Op::Operands::Numbers<N>& out) const {
        return TakeNumbers(out.numbers);
    }
    bool Take(Op::Operands::Integer& out) const;
    bool Take(Op::Operands::Transform& out) const;
    bool Take(Op::Operands::Name& out) const;
    bool Take(Op::Operands::Font& out) const;
    bool Take(Op::Operands::Text& out) const;
    bool Take(Op::Operands::SpacedText& out) const;
    bool Take(Op::Operands::TextArray& out) const;
    bool Take(Op::Operands::Color& out);
    bool Take(Op::Operands::ColorN& out);
    bool Take(Op::Operands::Dash& out) const;
    bool Take(Op::Operands::Marked& out) const;

private:
    struct Operand {
        ObjectType type;
        double number;
        std::string_view bytes;
    };

    Operand& NextSlot() {
        if (m_count == m_slots.size()) DropOldest();
        return m_slots[m_count++];
    }

    void DropOldest();
    /// The first of the top operands when they have these types; else null.
    const Operand* Match(std::initializer_list<ObjectType> types) const;

    bool TakeNumbers(std::span<double> numbers) const {
        if (m_count < numbers.size()) return false;
        const Operand* operand = m_slots.data() + (m_count - numbers.size());
        for (double& number : numbers) {
            if (operand->type != ObjectType::Number) return false;
            number = (operand++)->number;
        }
        return true;
    }

    std::array<Operand, limits::kContentOperands> m_slots{};
    size_t m_count = 0;
    std::array<double, limits::kContentOperands> m_components{};

    // The latest array, both as TJ and as d would take it.
    std::vector<TextArrayItem> m_items;
    float m_adjustment = 0;
    std::vector<double> m_numbers;
    bool m_onlyNumbers = true;
};

}  // namespace PDF::Content
