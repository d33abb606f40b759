/*
 * Parses the input as page content and checks that it survives being written, read again,
 * optimized and taken apart. A broken expectation aborts, which the fuzzer reports as a crash.
 */
#include <cstdlib>

#include "content/OpContentStream.h"
#include "content/rewrite/OptimizeContentStream.h"
#include "content/syntax/ContentParser.h"
#include "content/syntax/OpWriter.h"

using namespace PDF;
using namespace PDF::Content;

namespace {

Bytes Write(OpContentStream& stream) {
    BufferOutput output;
    OpWriter writer(output);
    stream.Accept(writer);
    return output.Take();
}

bool HasInlineImage(const OpContentStream& stream) {
    return std::ranges::count(stream.GetOperators(), OpType::BI, &IOperator::GetType) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OpContentStream parsed;
    ParseContent(parsed, {data, size});

    // What is written reads back as as many operators. The end of a damaged inline image is a guess.
    OpContentStream reread;
    ParseContent(reread, Write(parsed));
    if (!HasInlineImage(parsed) && reread.GetOperators().size() != parsed.GetOperators().size()) std::abort();

    OpContentStream optimized;
    OptimizeContentStream optimizer(optimized);
    parsed.Play(optimizer);
    // The loop ends only because ReleaseOperator takes the first operator out of the list, so
    // GetFirst gives the next one and finally null.
    while (IOperator* first = parsed.GetOperators().GetFirst()) {
        if (!parsed.Contains(first)) std::abort();
        parsed.ReleaseOperator(*first);
    }
    // Written after the parsed stream has been emptied, so the optimized one must not lean on
    // operators that were still held there.
    Write(optimized);
    return 0;
}
