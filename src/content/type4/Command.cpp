/*
 * Runs and prints the commands of PostScript calculator functions, which work on a stack of
 * values. Execute pushes the operands stored with a command and then runs the entry of kOperators
 * that its Code selects; a conditional instead pops its condition and hands one branch to
 * ExecuteAll, which calls Execute again. Most entries are plain functions on values, wrapped by
 * Unary or Binary, which check the stack for them. A status other than Ok ends the whole run and
 * leaves the stack as it stands at that point.
 */
#include "content/type4/Command.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>

namespace type4 {
namespace {

using Kind = Value::Kind;

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kFullTurn = 360;
constexpr int kIntegerBits = 32;

// Drops the fraction and clamps to the range of int32_t, since casting a number outside it is
// undefined: 2.9 gives 2 and 3e9 gives 2147483647. NaN would pass through the clamp, so it is
// caught first.
int32_t ToInteger(Value value) {
    return std::isnan(value.number) ? 0 : static_cast<int32_t>(std::clamp<double>(value.number, INT32_MIN, INT32_MAX));
}

Status Succeeded(bool ok) {
    return ok ? Status::Ok : Status::Failed;
}

// Replaces the top value in place, so the depth stays the same and no push can fail.
template <auto Operation>
Status Unary(Stack& stack) {
    if (stack.IsEmpty()) return Status::StackEmpty;
    stack.Top() = Operation(stack.Top());
    return Status::Ok;
}

// The top is the second operand and the result replaces the first: 5 3 sub gives 2. An operation
// that answers nothing makes the command fail, with the second operand already gone.
template <auto Operation>
Status Binary(Stack& stack) {
    if (stack.IsEmpty()) return Status::StackEmpty;
    const Value b = stack.Pop();
    if (stack.IsEmpty()) return Status::StackEmpty;
    const std::optional<Value> result = Operation(stack.Top(), b);
    if (result) stack.Top() = *result;
    return Succeeded(result.has_value());
}

template <class Operation>
Value Arithmetic(Value a, Value b) {
    // Calculated in double, so two large integers do not overflow: 2147483647 + 1 is exactly
    // 2147483648 when it reaches Value::Whole. One real operand is enough to make the result real.
    const double result = Operation{}(a.number, b.number);
    return a.kind == Kind::Real || b.kind == Kind::Real ? Value::Real(result) : Value::Whole(result);
}

template <class Operation>
std::optional<Value> IntegerDivision(Value a, Value b) {
    // Tested after the conversion, because a divisor such as 0.5 becomes 0 only there.
    if (ToInteger(b) == 0) return std::nullopt;
    // In 64 bits, as -2147483648 divided by -1 does not fit in 32. A remainder takes the sign of
    // the dividend: -5 3 mod gives -2.
    return Value::Whole(static_cast<double>(Operation{}(int64_t{ToInteger(a)}, int64_t{ToInteger(b)})));
}

template <class Operation>
Value Bitwise(Value a, Value b) {
    const int32_t result = Operation{}(ToInteger(a), ToInteger(b));
    // Only two booleans give a boolean; a boolean combined with a number gives an integer.
    return a.kind == Kind::Boolean && b.kind == Kind::Boolean ? Value::Boolean(result != 0) : Value::Integer(result);
}

template <class Relation>
Value Compare(Value a, Value b) {
    // The kinds play no part, so an integer 1 equals a real 1.
    return Value::Boolean(Relation{}(a.number, b.number));
}

Value BitShift(Value a, Value b) {
    // Unsigned, so that a right shift brings in zeros instead of the sign: -8 shifted by -1 gives
    // 2147483644.
    const auto bits = static_cast<uint32_t>(ToInteger(a));
    const int32_t shift = ToInteger(b);
    // C++ leaves shifts by 32 bits or more undefined. The test also keeps -shift below from
    // overflowing for the smallest integer.
    if (shift <= -kIntegerBits || shift >= kIntegerBits) return Value::Integer(0);
    return Value::Integer(static_cast<int32_t>(shift < 0 ? bits >> -shift : bits << shift));
}

Value Atan(Value numerator, Value denominator) {
    const double degrees = std::atan2(numerator.number, denominator.number) / kDegree;
    // atan2 answers from -180 to 180 degrees, but the result has to lie from 0 up to, not
    // including, 360: -1 0 atan gives -90 and so 270.
    const Value angle = Value::Real(degrees < 0 ? degrees + kFullTurn : degrees);
    // A tiny negative angle plus 360 can round to 360 itself, which becomes 0. NaN fails the
    // comparison too and ends as 0.
    return angle.number < kFullTurn ? angle : Value::Real(0);
}

Value SameKind(Value operand, double result) {
    return operand.kind == Kind::Real ? Value::Real(result) : Value::Whole(result);
}

Value Div(Value a, Value b) {
    return Value::Real(a.number / b.number);
}
Value Exp(Value a, Value b) {
    return Value::Real(std::pow(a.number, b.number));
}
Value Not(Value x) {
    // A boolean is negated logically, a number bit by bit: 5 not gives -6.
    return x.kind == Kind::Boolean ? Value::Boolean(x.number == 0) : Value::Integer(~ToInteger(x));
}
Value Sqrt(Value x) {
    return Value::Real(std::sqrt(x.number));
}
Value Ln(Value x) {
    return Value::Real(std::log(x.number));
}
Value Log10(Value x) {
    return Value::Real(std::log10(x.number));
}
Value Sin(Value x) {
    return Value::Real(std::sin(x.number * kDegree));
}
Value Cos(Value x) {
    return Value::Real(std::cos(x.number * kDegree));
}
Value Cvi(Value x) {
    return Value::Integer(ToInteger(x));
}
Value Cvr(Value x) {
    return Value::Real(x.number);
}
Value Abs(Value x) {
    return SameKind(x, std::abs(x.number));
}
Value Neg(Value x) {
    return SameKind(x, -x.number);
}
Value Truncate(Value x) {
    return SameKind(x, std::trunc(x.number));
}
Value Ceiling(Value x) {
    return SameKind(x, std::ceil(x.number));
}
Value Floor(Value x) {
    return SameKind(x, std::floor(x.number));
}
Value Round(Value x) {
    // Halves go up, also below zero: -2.5 gives -2, where std::round would give -3.
    return SameKind(x, std::floor(x.number + 0.5));
}

// For commands whose whole effect is the pushing of operands that Execute has already done.
Status Nothing(Stack&) {
    return Status::Ok;
}

Status Pop(Stack& stack) {
    if (stack.IsEmpty()) return Status::StackEmpty;
    stack.Pop();
    return Status::Ok;
}

Status Exch(Stack& stack) {
    if (stack.Size() < 2) return Status::Failed;
    std::ranges::reverse(stack.Top(2));
    return Status::Ok;
}

Status Dup(Stack& stack) {
    return stack.IsEmpty() ? Status::StackEmpty : Succeeded(stack.Push(stack.Top()));
}

/// Pops a count and answers that many of the values under it.
std::optional<std::span<Value>> PopGroup(Stack& stack) {
    if (stack.IsEmpty()) return std::nullopt;
    const int32_t count = ToInteger(stack.Pop());
    // The count is already popped, so Size covers just the values that it may select. A count of 0
    // is valid and gives an empty group.
    if (count < 0 || static_cast<size_t>(count) > stack.Size()) return std::nullopt;
    return stack.Top(static_cast<size_t>(count));
}

Status Copy(Stack& stack) {
    const auto group = PopGroup(stack);
    // The group is a view into the stack that is being pushed to, so Push must not move the values
    // already there. With a b 2 the stack becomes a b a b; if it fills up midway, the copies made
    // so far remain.
    return Succeeded(group && std::ranges::all_of(*group, [&](Value value) { return stack.Push(value); }));
}

Status Index(Stack& stack) {
    if (stack.IsEmpty()) return Status::StackEmpty;
    const int32_t depth = ToInteger(stack.Top());
    // The depth itself still lies on the stack, hence the 1 taken off; the check for an empty
    // stack keeps that from wrapping around.
    if (depth < 0 || static_cast<size_t>(depth) >= stack.Size() - 1) return Status::Failed;
    // Two more than the depth, for the depth value and the wanted one: with a b c 1 the top three
    // are b c 1, whose front is b.
    stack.Top() = stack.Top(static_cast<size_t>(depth) + 2).front();
    return Status::Ok;
}

Status Roll(Stack& stack) {
    if (stack.IsEmpty()) return Status::Failed;
    // The amount lies above the count, so it has to be popped before PopGroup reads the count.
    const int32_t amount = ToInteger(stack.Pop());
    const auto group = PopGroup(stack);
    if (!group) return Status::Failed;
    // The amount is brought into 0 to count - 1, also when negative: a b c 3 1 roll gives c a b,
    // and with -1, which becomes 2, b c a. Groups below two have nothing to move, and a count of 0
    // would divide by zero.
    if (const auto count = static_cast<int32_t>(group->size()); count > 1)
        std::rotate(group->begin(), group->end() - (amount % count + count) % count, group->end());
    return Status::Ok;
}

struct Operator {
    std::string_view keyword;
    Status (*run)(Stack&);
    /// What Print writes before the operands, and how many of them it writes.
    std::string_view prefix;
    size_t printedOperands;
    /// What Print writes instead for a command without operands, if that differs.
    std::string_view bareText;
};

/// In the order of Code.
constexpr Operator kOperators[] = {
    {"mul", Binary<Arithmetic<std::multiplies<>>>, "MULL ", 1, "MULL parameter is in Stack"},
    {"roll", Roll, "ROLL ", 2, ""},
    {"sub", Binary<Arithmetic<std::minus<>>>, "SUB ", 1, "SUB parameter is in Stack"},
    {"bitshift", Binary<BitShift>, "BitShift ", 1, ""},
    {"and", Binary<Bitwise<std::bit_and<>>>, "AND", 1, "AND parameter is in Stack"},
    {"or", Binary<Bitwise<std::bit_or<>>>, "OR ", 1, "OR parameter is in Stack"},
    {"xor", Binary<Bitwise<std::bit_xor<>>>, "XOR", 1, "XOR parameter is in Stack"},
    {"not", Unary<Not>, "NOT ", 1, "NOT parameter is in Stack"},
    {"sqrt", Unary<Sqrt>, "SQRT ", 1, "SQRT parameter is in Stack"},
    {"ln", Unary<Ln>, "LN ", 1, "LN parameter is in Stack"},
    {"truncate", Unary<Truncate>, "TRUNCATE", 1, "TRUNCATE parameter is in Stack"},
    {"copy", Copy, "COPY ", 1, ""},
    {"index", Index, "INDEX", 1, ""},
    {"exp", Binary<Exp>, "EXP ", 1, "EXP parameter is in Stack"},
    {"sin", Unary<Sin>, "SIN", 1, "SIN parameter is in Stack"},
    {"cos", Unary<Cos>, "COS", 1, "COS parameter is in Stack"},
    {"atan", Binary<Atan>, "ATAN ", 1, "ATAN parameter is in Stack"},
    {"log", Unary<Log10>, "LOG10 ", 1, "LOG10"},
    {"cvi", Unary<Cvi>, "CVI ", 1, "CVI parameter is in Stack"},
    {"cvr", Unary<Cvr>, "CVR ", 1, "CVR parameter is in Stack"},
    {"idiv", Binary<IntegerDivision<std::divides<>>>, "IDIV ", 1, "IDIV parameter is in Stack"},
    {"mod", Binary<IntegerDivision<std::modulus<>>>, "MOD ", 1, "MOD parameter is in Stack"},
    {"add", Binary<Arithmetic<std::plus<>>>, "ADD ", 1, "ADD parameter is in Stack"},
    {"div", Binary<Div>, "DIV ", 1, "DIV parameter is in Stack"},
    {"push", Nothing, "PUSH ", 1, ""},
    {"pop", Pop, "POP ", 0, ""},
    {"abs", Unary<Abs>, "ABS ", 1, "ABS parameter is in Stack"},
    {"neg", Unary<Neg>, "NEG ", 1, "NEG parameter is in Stack"},
    {"le", Binary<Compare<std::less_equal<>>>, "LE: ", 1, ""},
    {"lt", Binary<Compare<std::less<>>>, "LT: ", 1, ""},
    {"ge", Binary<Compare<std::greater_equal<>>>, "GE: ", 1, ""},
    {"gt", Binary<Compare<std::greater<>>>, "GT: ", 1, ""},
    {"eq", Binary<Compare<std::equal_to<>>>, "EQ: ", 1, ""},
    {"ne", Binary<Compare<std::not_equal_to<>>>, "NE: ", 1, ""},
    {"ceiling", Unary<Ceiling>, "CEILING ", 1, "CEILING parameter is in Stack"},
    {"floor", Unary<Floor>, "FLOOR ", 1, "FLOOR parameter is in Stack"},
    {"round", Unary<Round>, "ROUND ", 1, "ROUND parameter is in Stack"},
    {"exch", Exch, "EXCH", 1, "EXCH parameter is in Stack"},
    {"dup", Dup, "DUP ", 0, ""},
    {"", Nothing, "", 1, ""},
};
// Catches a missing or surplus entry but not two that are swapped; the order has to be kept by
// hand, as Execute, Print and FindKeyword all equate position and Code.
static_assert(std::size(kOperators) == static_cast<size_t>(Code::Conditional));

void PrintBranch(std::ostream& out, std::string_view heading, const std::vector<CCommand>& commands) {
    out << heading << '\n';
    for (const CCommand& command : commands)
        command.Print(out);
    out << "}\n";
}

}  // namespace

// Operands pushed before a failure stay on the stack. Any condition other than 0 selects the true
// branch, and nested conditionals recurse once per level.
Status CCommand::Execute(Stack& stack) const {
    for (const Value& operand : operands) {
        if (!stack.Push(operand)) return Status::Failed;
    }
    if (code != Code::Conditional) return kOperators[static_cast<size_t>(code)].run(stack);
    if (stack.IsEmpty()) return Status::StackEmpty;
    return ExecuteAll(stack.Pop().number != 0 ? trueBranch : falseBranch, stack);
}

void CCommand::Print(std::ostream& out) const {
    if (code == Code::Conditional) {
        PrintBranch(out, "If True {  ", trueBranch);
        PrintBranch(out, "If Else {", falseBranch);
        return;
    }
    const Operator& entry = kOperators[static_cast<size_t>(code)];
    out << (operands.empty() && !entry.bareText.empty() ? entry.bareText : entry.prefix);
    // Operands beyond the entry's limit are not shown: a mul holding two prints just the first.
    for (size_t i = 0; i < std::min(operands.size(), entry.printedOperands); ++i)
        out << (i > 0 ? " " : "") << operands[i].number;
    out << (code == Code::Push ? "  \n" : "\n");
}

std::optional<Code> FindKeyword(std::string_view word) {
    const Operator* found = std::ranges::find(kOperators, word, &Operator::keyword);
    if (found == std::end(kOperators)) return std::nullopt;
    return static_cast<Code>(found - kOperators);
}

// An empty list answers Ok, so a conditional without an else part does nothing when its condition
// is false.
Status ExecuteAll(const std::vector<CCommand>& commands, Stack& stack) {
    for (const CCommand& command : commands) {
        if (const Status status = command.Execute(stack); status != Status::Ok) return status;
    }
    return Status::Ok;
}

}  // namespace type4
