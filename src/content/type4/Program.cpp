/*
 * Turns the text of a calculator function into a list of commands and runs that list on a caller's
 * stack. The parser consumes its text from the front, one token a step, and keeps a stack of
 * blocks for the braces still open. Literals wait in their block until an operator takes them as
 * operands, and a closed inner block waits in the block around it until `if` or `ifelse` takes it
 * as a branch. Parse stores the commands it completed even after an error; Execute and Print work
 * from that stored list.
 */
#include "content/type4/Program.h"

#include <charconv>
#include <iostream>
#include <iterator>
#include <utility>

namespace type4 {
namespace {

constexpr std::string_view kNumberCharacters = "0123456789-.";
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";

bool StartsWithOneOf(std::string_view text, std::string_view characters) {
    return !text.empty() && characters.find(text.front()) != std::string_view::npos;
}

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text), m_open(1) {}

    /// False when reading stopped at a word that is no operator, or at one of the limits.
    bool Read() {
        while (!m_text.empty()) {
            // Every pass counts, even one that skips a blank, so the limit bounds the work on long
            // text and not just the number of operators.
            if (++m_steps > PDF::limits::kCalculatorTokens || !ReadToken()) return false;
        }
        return true;
    }

    bool IsBalanced() const { return m_open.size() == 1 && !m_hasStrayBrace; }

    /// The outermost braces enclose the program and need not have been closed.
    std::vector<CCommand> TakeCommands(bool keepPendingLiterals) {
        // After a failed read the innermost literals belong to no operator: `{ 1 2 add 3 foo }`
        // keeps the addition and drops the 3.
        if (!keepPendingLiterals) m_open.back().literals.clear();
        while (m_open.size() > 1)
            CloseBlock();
        return Finish(m_open.front());
    }

private:
    struct Block {
        std::vector<CCommand> commands;
        std::vector<Value> literals;
        /// Closed blocks that wait for their `if` or `ifelse`.
        std::vector<std::vector<CCommand>> procedures;
    };

    static void Append(Block& block, Code code) {
        block.commands.push_back({code, std::exchange(block.literals, {}), {}, {}});
    }

    static std::vector<CCommand> Finish(Block& block) {
        // Literals after the last operator must still reach the stack, so a Nop carries them: `{ 2
        // 3 add 5 }` gives Add with 2 and 3, then Nop with 5.
        if (!block.literals.empty()) Append(block, Code::Nop);
        return std::move(block.commands);
    }

    std::string_view Take(size_t length) {
        // substr cuts the length to what is left, so a search that returned npos takes the rest of
        // the text.
        const std::string_view taken = m_text.substr(0, length);
        m_text.remove_prefix(taken.size());
        return taken;
    }

    bool ReadToken() {
        if (StartsWithOneOf(m_text, kLetters)) return ReadWord(Take(m_text.find_first_not_of(kLetters)));
        if (StartsWithOneOf(m_text, kNumberCharacters)) {
            ReadNumber();
            return true;
        }
        switch (Take(1).front()) {
            // The text outside the braces has an entry too, so braces nest one level less than the
            // limit. This also bounds the recursion when nested commands are destroyed.
            case '{': m_open.emplace_back(); return m_open.size() <= PDF::limits::kCalculatorDepth;
            case '}': CloseBlock(); break;
            case '%': Take(m_text.find_first_of("\r\n")); break;
        }
        return true;
    }

    void ReadNumber() {
        double number = 0;
        const char* end = std::from_chars(m_text.data(), m_text.data() + m_text.size(), number).ptr;
        const bool isReal =
            Take(static_cast<size_t>(end - m_text.data())).find_first_not_of("-0123456789") != std::string_view::npos;
        // Skips number characters that from_chars left over, so `1.2.3` reads as 1.2. It also
        // moves past a lone `-`, which converts to nothing and counts as the integer 0.
        Take(m_text.find_first_not_of(kNumberCharacters));
        m_open.back().literals.push_back(isReal ? Value::Real(number) : Value::Whole(number));
    }

    bool ReadWord(std::string_view word) {
        Block& block = m_open.back();
        if (word == "true" || word == "false")
            block.literals.push_back(Value::Boolean(word == "true"));
        else if (word == "if" || word == "ifelse")
            AppendConditional(block);
        else if (const std::optional<Code> code = FindKeyword(word))
            Append(block, *code);
        else
            return false;
        return true;
    }

    /// The number of blocks decides whether there is a false branch, whichever word follows them.
    static void AppendConditional(Block& block) {
        auto procedures = std::exchange(block.procedures, {});
        if (procedures.empty()) return;
        // A single block gets an empty false branch. Literals written before the blocks are still
        // pending and become the conditional's operands.
        procedures.resize(2);
        Append(block, Code::Conditional);
        block.commands.back().trueBranch = std::move(procedures[0]);
        block.commands.back().falseBranch = std::move(procedures[1]);
    }

    void CloseBlock() {
        if (m_open.size() == 1) {
            m_hasStrayBrace = true;
            return;
        }
        std::vector<CCommand> commands = Finish(m_open.back());
        m_open.pop_back();
        Block& outer = m_open.back();
        if (m_open.size() == 1)
            std::move(commands.begin(), commands.end(), std::back_inserter(outer.commands));
        else
            outer.procedures.push_back(std::move(commands));
    }

    std::string_view m_text;
    /// The text outside all braces, then each block that is being read.
    std::vector<Block> m_open;
    size_t m_steps = 0;
    bool m_hasStrayBrace = false;
};

}  // namespace

CProgram::CProgram() : CProgram(std::cout) {}

// The stream is held by reference and has to outlive the program.
CProgram::CProgram(std::ostream& diagnostics) : m_diagnostics(diagnostics) {}

bool CProgram::Parse(std::string_view text) {
    Parser parser(text);
    const bool readToEnd = parser.Read();
    // Asked before TakeCommands, which closes the open blocks and would make the text look
    // balanced.
    const bool balanced = parser.IsBalanced();
    m_commands = parser.TakeCommands(readToEnd);
    if (!readToEnd) m_diagnostics << "Unknown Command\n";
    if (!balanced) m_diagnostics << "Error Input file {}\n";
    return readToEnd && balanced;
}

bool CProgram::Execute(Stack& stack) const {
    const Status status = ExecuteAll(m_commands, stack);
    if (status == Status::StackEmpty && !std::exchange(m_hasComplained, true)) m_diagnostics << "Error::Stack Is Empty";
    return status == Status::Ok;
}

void CProgram::Print() const {
    for (const CCommand& command : m_commands)
        command.Print(m_diagnostics);
}

}  // namespace type4
