#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/Limits.h"

namespace type4 {

/// A boolean (1 or 0), a 32-bit integer or a single-precision real.
struct Value {
    enum class Kind : uint8_t { Boolean, Integer, Real };

    double number;
    Kind kind;

    static Value Boolean(bool value) { return {value ? 1.0 : 0.0, Kind::Boolean}; }
    static Value Integer(int32_t value) { return {static_cast<double>(value), Kind::Integer}; }
    static Value Real(double value) { return {static_cast<float>(value), Kind::Real}; }

    /// An integer where the whole number `value` fits one, else a real.
    static Value Whole(double value) {
        return value >= INT32_MIN && value <= INT32_MAX ? Value{value, Kind::Integer} : Real(value);
    }
};

enum class Status : uint8_t {
    Ok,
    StackEmpty,
    /// An operand out of range, or no room on the stack.
    Failed,
};

/// The operand stack of one run.
class Stack {
public:
    size_t Size() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }

    /// False when the stack is full.
    bool Push(Value value) {
        if (m_size == m_values.size()) return false;
        m_values[m_size++] = value;
        return true;
    }

    // These require as many values as they touch.
    Value Pop() { return m_values[--m_size]; }
    Value& Top() { return m_values[m_size - 1]; }
    std::span<Value> Top(size_t count) { return std::span(m_values).subspan(m_size - count, count); }

private:
    std::array<Value, PDF::limits::kCalculatorStack> m_values;
    size_t m_size = 0;
};

}  // namespace type4
