/*
 * Tests that an index updated through removals reports the same font use for each text operator as
 * one built afresh. Random content is parsed, its font and text operators are removed in random
 * order, and before each removal both indexes are asked about all the text that is left.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ContentText.h"
#include "content/OperatorIndex.h"
#include "content/Operators.h"

namespace PDF::Content {
namespace {

std::vector<IOperator*> OperatorsOf(OpContentStream& stream, OpTypeSet types) {
    std::vector<IOperator*> found;
    for (IOperator& op : stream.GetOperators()) {
        if (types.Contains(op.GetType())) found.push_back(&op);
    }
    return found;
}

// Compares uses by what they hold, because pointers obtained from two separate indexes cannot be
// compared.
std::string Describe(const OperatorIndex::FontUse* use) {
    return use ? std::string(use->name) + " " + std::to_string(use->textCount) + " " +
                     std::to_string(use->selectors.size())
               : "none";
}

// Removing text and Tf operators one by one keeps the index as a new walk would find it.
TEST(OperatorIndex, FollowsRemovalsAsAFreshWalkWould) {
    // The fixed seed gives the same content on each run, including q and Q that do not balance.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::string content;
        const char* const pieces[] = {"/A 1 Tf ", "/B 1 Tf ", "/C 1 Tf ", "q ",
                                      "Q ",       "(t) Tj ",  "(u) Tj ",  "[(v)] TJ "};
        for (int i = 0; i < 60; ++i)
            content += pieces[random() % std::size(pieces)];
        OpContentStream stream;
        ParseContent(stream, AsBytes(content));
        OperatorIndex index(stream.GetOperators());
        std::vector<IOperator*> removable = OperatorsOf(stream, {OpType::Tf, OpType::Tj, OpType::TJ});
        std::shuffle(removable.begin(), removable.end(), random);
        for (IOperator* op : removable) {
            for (IOperator* text : OperatorsOf(stream, kTextShowingOperators)) {
                OperatorIndex fresh(stream.GetOperators());
                ASSERT_EQ(Describe(index.FindFont(*text)), Describe(fresh.FindFont(*text))) << content;
            }
            // The index is told while the operator is still linked in the stream, so it can still
            // look at its neighbours.
            index.OnRemove(*op);
            stream.Unlink(*op);
        }
    }
}

}  // namespace
}  // namespace PDF::Content
