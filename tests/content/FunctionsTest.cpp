/*
 * Checks PDF functions of types 0, 2, 3 and 4 by loading them from documents built in memory and
 * evaluating them at chosen inputs. The table of cases refers to functions by object number, so
 * the numbers given to the builder and those in the table must change together. The second test
 * covers faulty functions, of which some are not created at all and others are created but give no
 * outputs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/functions/Function.h"
#include "support/Documents.h"

namespace PDF::DOM::Tools {
namespace {

using Testing::LoadObject;
using Testing::PdfBuilder;
using Testing::StreamText;

// One evaluation: the number of the function's object, the inputs and the full list of expected
// outputs. An empty list means that the function must give none.
struct Case {
    int object;
    std::vector<double> inputs;
    std::vector<double> outputs;
};

// Every function type, with expected values worked out by hand from the definitions in the PDF standard.
TEST(Functions, EvaluateAllFourTypes) {
    // The samples are 10, 20, 30 and 40, with the first input varying fastest, so (1, 0) gives 20
    // and (0, 1) gives 30. The range [0 255] leaves 8-bit samples at their own value.
    const std::string samples2x2 = "\x0A\x14\x1E\x28";
    // Object 5 passes its length because a string made from the bare literal would stop at the
    // zero byte and be empty.
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage()
            .Stream(5, "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8",
                    std::string("\x00\xFF", 2))
            .Stream(6,
                    "/FunctionType 0 /Domain [0 1 0 1] /Range [0 255] /Size [2 2] "
                    "/BitsPerSample 8",
                    samples2x2)
            .Stream(7,
                    "/FunctionType 0 /Domain [0 1] /Range [0 1 0 1] /Size [3] /BitsPerSample 4 "
                    "/Decode [1 0 0 1] /Encode [0 2]",
                    std::string("\x0F\x08\x80", 3))
            .Object(8, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >>")
            .Object(9, "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [1 0] /N 2 >>")
            .Object(10,
                    "<< /FunctionType 3 /Domain [0 1] /Functions [8 0 R 11 0 R] "
                    "/Bounds [0.5] /Encode [0 1 1 0] >>")
            .Object(11, "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] >>")
            .Stream(12, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]",
                    "{ 2 copy add 2 div 3 1 roll mul exch }")
            .Stream(13, "/FunctionType 4 /Domain [0 1] /Range [0 1 0 1]", "{ pop }")
            .Stream(14, "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [1] /BitsPerSample 32", "\xFF\xFF\xFF\xFF")
            .Build());
    // Object 7 packs two 4-bit outputs for each of three points: (0, 15), (0, 8) and (8, 0).
    // Decode [1 0] turns the first output's 0 into 1. Input 0.25 is encoded to 0.5, halfway
    // between 15 and 8, hence 23/30. In object 10, input 0.75 lies midway in the second half and
    // reaches object 11 as 0.5. Object 12 leaves the product 0.125 below the mean 0.375.
    const Case cases[] = {
        // Sampled: multilinear interpolation between the samples.
        {5, {0.7}, {0.7}},
        {5, {1}, {1}},
        {5, {-3}, {0}},
        {6, {1, 0}, {20}},
        {6, {0, 1}, {30}},
        {6, {0.5, 0.5}, {25}},
        {6, {0.25, 1}, {32.5}},
        {7, {0.5}, {1, 8 / 15.0}},
        {7, {0.25}, {1, (15 + 8) / 30.0}},
        {14, {0.3}, {1}},
        // Exponential interpolation, clamped to its domain, with as many outputs as both C0 and C1 have.
        {8, {0.5}, {0.5, 0.5, 0.5}},
        {8, {2}, {1, 1, 1}},
        {9, {0.5}, {0.25, 0.75}},
        // Stitching: a bound belongs to the function on its right; Encode [1 0] runs backwards.
        {10, {0.25}, {0.5, 0.5, 0.5}},
        {10, {0.5}, {0, 0, 1}},
        {10, {0.75}, {0.5, 0, 0.5}},
        // The calculator: the values left on the stack, bottom first, fewer here than the range has.
        {12, {0.5, 0.25}, {0.125, 0.375}},
        {13, {0.5}, {}},
    };
    for (const Case& c : cases) {
        const FunctionPtr function = CreateFunction(LoadObject(*document, c.object));
        // A null function has to stop the test here, since the next lines call through the
        // pointer.
        ASSERT_TRUE(function) << c.object;
        std::vector<double> outputs;
        function->Evaluate(c.inputs, outputs);
        // The loop below indexes both lists, so their sizes must agree before it runs.
        ASSERT_EQ(outputs.size(), c.outputs.size()) << c.object;
        for (size_t i = 0; i < outputs.size(); ++i)
            EXPECT_NEAR(outputs[i], c.outputs[i], 1e-6) << c.object << " output " << i;
    }
}

TEST(Functions, RefuseWhatTheyCannotCompute) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage()
            .Stream(5, "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 3", "ab")
            .Stream(6, "/FunctionType 0 /Domain [0 1] /Size [2] /BitsPerSample 8 /Decode [0 1]", "ab")
            .Stream(7, "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 /Filter /Unknown", "ab")
            .Object(8, "<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>")
            .Object(9, "<< /FunctionType 3 /Domain [0 1] /Functions [9 0 R 10 0 R] /Bounds [0.5] /Encode [0 1 0 1] >>")
            .Object(10, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] >>")
            .Object(11, "<< /FunctionType 7 >>")
            .Build());
    // The list starts with one value so that finding it empty shows that Evaluate cleared it and
    // did not merely leave it alone.
    std::vector<double> outputs{1};
    CreateFunction(LoadObject(*document, 5))->Evaluate(std::vector{0.5}, outputs);
    EXPECT_TRUE(outputs.empty()) << "3 bits a sample";
    CreateFunction(LoadObject(*document, 6))->Evaluate(std::vector{0.5}, outputs);
    EXPECT_TRUE(outputs.empty()) << "no Range";
    // An unknown filter already makes creation fail, while the bit depth and the missing range
    // above show only in Evaluate.
    EXPECT_FALSE(CreateFunction(LoadObject(*document, 7)));
    EXPECT_FALSE(CreateFunction(LoadObject(*document, 8))) << "a calculator needs a stream";
    EXPECT_FALSE(CreateFunction(LoadObject(*document, 11)));

    // A stitching function that contains itself is read without end; what it holds cannot be computed.
    if (const FunctionPtr looping = CreateFunction(LoadObject(*document, 9))) {
        // Input 0.75 lies past the bound and so selects object 10, which has one output, not the
        // reference back to object 9. Giving no output is accepted too, as is a null function.
        looping->Evaluate(std::vector{0.75}, outputs);
        EXPECT_LE(outputs.size(), 1U);
    }

    // The domain of object 10 has one pair and so takes one input; a second input makes Evaluate
    // give nothing instead of being ignored.
    const FunctionPtr function = CreateFunction(LoadObject(*document, 10));
    function->Evaluate(std::vector{0.5, 0.5}, outputs);
    EXPECT_TRUE(outputs.empty()) << "two inputs for one";
}

}  // namespace
}  // namespace PDF::DOM::Tools
