/*
 * Parses the input as a type 4 program, prints it, then executes it on three pairs of numbers.
 */
#include <sstream>

#include "base/Bytes.h"
#include "content/type4/Program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ostringstream diagnostics;
    type4::CProgram program(diagnostics);
    program.Parse(PDF::AsText({data, size}));
    program.Print();
    // Each run starts on a fresh stack; 0.7 leaves 0.3 on top.
    for (const double input : {0.0, 0.7, -3e38}) {
        type4::Stack stack;
        stack.Push(type4::Value::Real(input));
        stack.Push(type4::Value::Real(1 - input));
        program.Execute(stack);
    }
    return 0;
}
