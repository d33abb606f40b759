#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

#include "content/type4/Stack.h"

namespace type4 {

enum class Code : uint8_t {
    Mul,
    Roll,
    Sub,
    BitShift,
    And,
    Or,
    Xor,
    Not,
    Sqrt,
    Ln,
    Truncate,
    Copy,
    Index,
    Exp,
    Sin,
    Cos,
    Atan,
    Log10,
    Cvi,
    Cvr,
    Idiv,
    Mod,
    Add,
    Div,
    Push,
    Pop,
    Abs,
    Neg,
    Le,
    Lt,
    Ge,
    Gt,
    Eq,
    Ne,
    Ceiling,
    Floor,
    Round,
    Exch,
    Dup,
    Nop,
    /// `if` and `ifelse`.
    Conditional,
};

/// One operator of a program, with the literals written before it.
struct CCommand {
    Code code = Code::Nop;
    std::vector<Value> operands;
    std::vector<CCommand> trueBranch;
    std::vector<CCommand> falseBranch;

    /// Pushes the operands, then runs the operator.
    Status Execute(Stack& stack) const;

    /// Describes the command, for diagnostics.
    void Print(std::ostream& out) const;
};

/// The code of an operator other than `if` and `ifelse`.
std::optional<Code> FindKeyword(std::string_view word);

/// Runs `commands` up to the first that fails.
Status ExecuteAll(const std::vector<CCommand>& commands, Stack& stack);

}  // namespace type4
