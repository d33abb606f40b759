/*
 * Runs small calculator programs, as used by PDF functions of type 4, and checks the stack they
 * leave, whether they succeeded and what they reported. Calculate does the whole round: it parses
 * the text, pushes the inputs in order, executes, and empties the stack into a list. Parsing and
 * execution report into the same diagnostics text, and only execution sets the success flag.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content/type4/Program.h"

namespace type4 {
namespace {

// The stack is listed bottom first, the order in which a program's text pushes its values.
struct Outcome {
    std::vector<double> stack;
    bool succeeded = false;
    std::string diagnostics;
};

Outcome Calculate(std::string_view text, std::initializer_list<double> inputs = {}) {
    std::ostringstream diagnostics;
    CProgram program(diagnostics);
    program.Parse(text);
    Stack stack;
    for (const double input : inputs)
        stack.Push(Value::Real(input));
    Outcome run;
    run.succeeded = program.Execute(stack);
    // Pop takes the top value first, so each one is inserted at the front. Only the number is
    // kept, which is why true and false appear as 1 and 0 in the expected lists.
    while (!stack.IsEmpty())
        run.stack.insert(run.stack.begin(), stack.Pop().number);
    run.diagnostics = diagnostics.str();
    return run;
}

struct Case {
    std::string_view program;
    std::initializer_list<double> inputs;
    std::vector<double> stack;
};

// Expected values follow the calculator's definition in the PDF standard, worked out by hand.
TEST(Calculator, FollowsTheStandard) {
    // Integer division truncates towards zero, so -7 idiv 2 is -3 and mod gives the rest, -1. On a
    // number, not flips the bits (5 becomes -6); on a truth value it negates. A half rounds
    // upwards, -2.5 to -2. Angles are in degrees from 0 to 360, so -1 0 atan is 270 and not -90.
    // In the nested program 0.3 passes the test against 0.5 and fails the one against 0.25, which
    // gives 2 and then 20.
    const Case cases[] = {
        {"{ 2 3 add }", {}, {5}},
        {"{ add }", {2, 3}, {5}},
        {"{ 1 }", {}, {1}},
        {"{ 1 2 3 3 1 roll }", {}, {3, 1, 2}},
        {"{ 1 2 3 3 -1 roll }", {}, {2, 3, 1}},
        {"{ 5 0 7 roll }", {}, {5}},
        {"{ 1 2 3 1 index }", {}, {1, 2, 3, 2}},
        {"{ 1 2 2 copy }", {}, {1, 2, 1, 2}},
        {"{ 1 2 exch }", {}, {2, 1}},
        {"{ -7 2 idiv }", {}, {-3}},
        {"{ -7 2 mod }", {}, {-1}},
        {"{ 1 3 bitshift }", {}, {8}},
        {"{ 8 -2 bitshift }", {}, {2}},
        {"{ 1 40 bitshift }", {}, {0}},
        {"{ 5 not }", {}, {-6}},
        {"{ 1 2 lt not }", {}, {0}},
        {"{ true false or }", {}, {1}},
        {"{ 12 10 and 12 10 xor }", {}, {8, 6}},
        {"{ -2.5 round }", {}, {-2}},
        {"{ -2.5 truncate }", {}, {-2}},
        {"{ -2.5 cvi }", {}, {-2}},
        {"{ 2.7 cvi 3 cvr }", {}, {2, 3}},
        {"{ -2.5 floor -2.5 ceiling -3 abs 3 neg }", {}, {-3, -2, 3, -3}},
        {"{ 0 1 atan 1 0 atan -1 0 atan }", {}, {0, 90, 270}},
        {"{ 2 3 exp 30 sin 60 cos }", {}, {8, 0.5, 0.5}},
        {"{ 16 sqrt 100 log 1 ln }", {}, {4, 2, 0}},
        {"{ 1 2 eq 1 1 eq 1 2 ne 2 1 gt 1 1 ge 1 1 le }", {}, {0, 1, 1, 1, 1, 1}},
        {"{ 0 1 div }", {}, {0}},
        {"{ 1 2 pop dup }", {}, {1, 1}},
        // Conditionals, with ifelse choosing between two procedures, and nested ones.
        {"{ 0.5 lt { 1 } { 0 } ifelse }", {0.2}, {1}},
        {"{ 0.5 lt { 1 } { 0 } ifelse }", {0.7}, {0}},
        {"{ 0.5 lt { 1 } if }", {0.2}, {1}},
        {"{ 0.5 lt { 1 } if }", {0.7}, {}},
        {"{ 0.5 lt }", {0.2}, {1}},
        {"{ dup 0.5 lt { 0.25 lt { 1 } { 2 } ifelse } { pop 3 } ifelse 10 mul }", {0.1}, {10}},
        {"{ dup 0.5 lt { 0.25 lt { 1 } { 2 } ifelse } { pop 3 } ifelse 10 mul }", {0.3}, {20}},
        {"{ dup 0.5 lt { 0.25 lt { 1 } { 2 } ifelse } { pop 3 } ifelse 10 mul }", {0.9}, {30}},
        {"{ 0.5 lt { 2 } { 3 } ifelse 1 add }", {0.9}, {4}},
    };
    for (const Case& c : cases) {
        const Outcome run = Calculate(c.program, c.inputs);
        // Both lists are indexed below, so a difference in size must end the test first.
        ASSERT_EQ(run.stack.size(), c.stack.size()) << c.program;
        for (size_t i = 0; i < c.stack.size(); ++i)
            EXPECT_NEAR(run.stack[i], c.stack[i], 1e-5) << c.program << " at " << i;
        EXPECT_TRUE(run.succeeded) << c.program;
        EXPECT_EQ(run.diagnostics, "") << c.program;
    }
}

TEST(Calculator, StopsAtAFailingCommandAndKeepsTheStack) {
    const Outcome empty = Calculate("{ add }", {1});
    EXPECT_FALSE(empty.succeeded);
    EXPECT_EQ(empty.diagnostics, "Error::Stack Is Empty");

    // Only one value lies below the operand 5, so index fails. The operand stays on the stack, and
    // 7 is never pushed because execution stops there.
    const Outcome index = Calculate("{ 1 5 index 7 }");
    EXPECT_FALSE(index.succeeded);
    EXPECT_EQ(index.stack, (std::vector<double>{1, 5}));

    EXPECT_FALSE(Calculate("{ 1 0 idiv }").succeeded);
    // The count of values to roll is the lower operand, 2 here is out of reach of the remaining
    // stack, and -1 is the amount.
    EXPECT_FALSE(Calculate("{ 1 2 -1 roll }").succeeded);
}

TEST(Calculator, ReadsWhatItCanOfBadPrograms) {
    // Command names are case-sensitive, so Add is not add.
    const Outcome unknown = Calculate("{ 1 2 Add }");
    EXPECT_EQ(unknown.diagnostics, "Unknown Command\nError Input file {}\n");
    EXPECT_EQ(unknown.stack, std::vector<double>{}) << "the numbers before the word are dropped";

    // The missing brace is reported, but what was read still runs: 1 + 2 = 3.
    const Outcome unclosed = Calculate("{ 1 2 add");
    EXPECT_EQ(unclosed.diagnostics, "Error Input file {}\n");
    EXPECT_EQ(unclosed.stack, (std::vector<double>{3}));
}

TEST(Calculator, StackAndNestingAreBounded) {
    // Parsing that recursed once for each brace without a limit could exhaust the call stack. The
    // test asks for some diagnostic, not for a particular one.
    std::string deep;
    for (int i = 0; i < 100'000; ++i)
        deep += "{ ";
    const Outcome nested = Calculate(deep);
    EXPECT_NE(nested.diagnostics, "");

    std::string pushes = "{";
    for (int i = 0; i < 2000; ++i)
        pushes += " 1";
    // The program pushes 2000 values, twice what the stack may hold at most, so it has to fail
    // part of the way through.
    const Outcome full = Calculate(pushes + " }");
    EXPECT_FALSE(full.succeeded);
    EXPECT_LE(full.stack.size(), 1000U);

    // Each copy adds ten values, so all of them would make 10 + 100 * 10 = 1010. This shows that
    // copy keeps to the bound as well as plain pushes.
    std::string copies = "{ 1 2 3 4 5 6 7 8 9 10";
    for (int i = 0; i < 100; ++i)
        copies += " 10 copy";
    const Outcome doubling = Calculate(copies + " }");
    EXPECT_FALSE(doubling.succeeded);
}

}  // namespace
}  // namespace type4
