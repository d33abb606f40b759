#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include "content/type4/Command.h"

namespace type4 {

/// The program of a PostScript calculator function. It has no loops, so a run takes time in
/// proportion to its length.
class CProgram {
public:
    /// Complaints go to standard output.
    CProgram();
    explicit CProgram(std::ostream& diagnostics);

    /// True when `text` was read to its end with balanced braces. Otherwise the commands before the
    /// mistake make up the program.
    bool Parse(std::string_view text);

    /// False when a command failed; `stack` then holds what had been computed until then.
    bool Execute(Stack& stack) const;

    void Print() const;

private:
    std::vector<CCommand> m_commands;
    std::ostream& m_diagnostics;
    /// A program that fails for one pixel fails for millions, so it complains only once.
    mutable bool m_hasComplained = false;
};

}  // namespace type4
