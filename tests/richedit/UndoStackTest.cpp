#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>

#include <string>
#include <vector>

#include "richedit/UndoStack.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

/// Logs what the stack asks of it: "u<code>" for an undo, "d<code>" for a discard.
class LoggingObject final : public IUndoObject {
public:
    void ApplyUndo(CUndoItem* item, bool discard) override {
        log.push_back((discard ? "d" : "u") + std::to_string(item->code));
    }
    void Push(IUndoStackEx& stack, int32_t code) {
        const CUndoItem item{this, kUndoObjectState, code, nullptr};
        stack.Push(&item);
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST(UndoStack, StartsEmptyWithoutLimit) {
    CUndoStack stack;
    EXPECT_EQ(stack.GetLimit(), IUndoStack::kNoLimit);
    EXPECT_EQ(stack.GetCount(), 0u);
    EXPECT_THROW(stack.GetItem(0), IExceptionOutOfRange);
}

TEST(UndoStack, UndoesNewestFirstAndKeepsNoRedo) {
    LoggingObject object;
    CUndoStack stack;
    for (int32_t code = 1; code <= 3; ++code)
        object.Push(stack, code);
    stack.Undo(2);
    EXPECT_EQ(object.log, (Log{"u3", "u2"}));
    EXPECT_EQ(stack.GetCount(), 1u);
    stack.Undo(10);
    EXPECT_EQ(object.log, (Log{"u3", "u2", "u1"}));
    EXPECT_EQ(stack.GetCount(), 0u);
}

TEST(UndoStack, LimitDiscardsTheOldest) {
    LoggingObject object;
    CUndoStack stack;
    stack.SetLimit(2);
    for (int32_t code = 1; code <= 3; ++code)
        object.Push(stack, code);
    EXPECT_EQ(object.log, (Log{"d1"}));
    EXPECT_EQ(stack.GetCount(), 2u);
    EXPECT_EQ(stack.GetItem(0)->code, 2);

    stack.SetLimit(0);
    EXPECT_EQ(object.log, (Log{"d1", "d2", "d3"}));
    object.Push(stack, 4);
    stack.BeginGroup(7);
    EXPECT_EQ(stack.GetCount(), 0u);
    EXPECT_EQ(object.log.back(), "d4");  // what was saved for an item that is not kept is freed
}

TEST(UndoStack, OpenGroupUndoesOnlyWhatIsAsked) {
    LoggingObject object;
    CUndoStack stack;
    stack.BeginGroup(9);
    for (int32_t code = 1; code <= 3; ++code)
        object.Push(stack, code);
    ASSERT_EQ(stack.GetCount(), 1u);
    stack.Undo(2);
    EXPECT_EQ(object.log, (Log{"u3", "u2"}));
    ASSERT_EQ(stack.GetCount(), 1u);
    const CUndoItem* group = stack.GetItem(0);
    EXPECT_EQ(group->object, nullptr);
    EXPECT_EQ(group->category, 9);
    EXPECT_EQ(group->code, 0);
    EXPECT_EQ(static_cast<IUndoStack*>(group->payload)->GetCount(), 1u);
}

TEST(UndoStack, AnOpenGroupCountsItsItemsUntilACountReachesThemAll) {
    // A count below the items of an open group undoes that many of them; one that reaches them all undoes the group
    // as one item of the count and goes on with the older items. An open group inside it is one of its items.
    const struct {
        bool inside;  // one change and an open group of three inside an open group, else before it
        uint32_t count;
        Log undone;
        uint32_t left;
    } cases[] = {
        {false, 2, {"u4", "u3"}, 2},
        {false, 3, {"u4", "u3", "u2", "u1"}, 0},
        {false, 4, {"u4", "u3", "u2", "u1"}, 0},
        {false, 100, {"u4", "u3", "u2", "u1"}, 0},
        {true, 1, {"u4"}, 1},
        {true, 2, {"u4", "u3", "u2", "u1"}, 0},
        {true, 3, {"u4", "u3", "u2", "u1"}, 0},
        {true, 4, {"u4", "u3", "u2", "u1"}, 0},
    };
    for (const auto& test : cases) {
        LoggingObject object;
        CUndoStack stack;
        if (test.inside) stack.BeginGroup(0);
        object.Push(stack, 1);
        CUndoStack& holder = test.inside ? *static_cast<CUndoStack*>(stack.GetItem(0)->payload) : stack;
        holder.BeginGroup(0);
        for (int32_t code = 2; code <= 4; ++code)
            object.Push(stack, code);
        stack.Undo(test.count);
        EXPECT_EQ(object.log, test.undone) << test.inside << " " << test.count;
        EXPECT_EQ(stack.GetCount(), test.left) << test.inside << " " << test.count;
    }
}

TEST(UndoStack, UndoingAGroupUndoesTheOpenGroupInsideIt) {
    LoggingObject object;
    CUndoStack stack;
    stack.BeginGroup(0);
    object.Push(stack, 1);
    static_cast<CUndoStack*>(stack.GetItem(0)->payload)->BeginGroup(0);
    for (int32_t code = 2; code <= 4; ++code)
        object.Push(stack, code);
    stack.Undo(5);
    EXPECT_EQ(object.log, (Log{"u4", "u3", "u2", "u1"}));
    EXPECT_EQ(stack.GetCount(), 0u);
}

TEST(UndoStack, UndoingNoChangeLeavesAnEmptyOpenGroupAndWhatCameBefore) {
    LoggingObject object;
    CUndoStack stack;
    object.Push(stack, 1);
    stack.BeginGroup(0);
    stack.Undo(0);
    EXPECT_EQ(object.log, Log{});
    EXPECT_EQ(stack.GetCount(), 2u);
    stack.Undo(1);  // the empty group is one step
    EXPECT_EQ(object.log, Log{});
    EXPECT_EQ(stack.GetCount(), 1u);
}

TEST(UndoStack, ClosedGroupUndoesAsOneStep) {
    LoggingObject object;
    CUndoStack stack;
    object.Push(stack, 1);
    stack.BeginGroup(0);
    object.Push(stack, 2);
    object.Push(stack, 3);
    stack.EndGroup();
    EXPECT_EQ(stack.GetCount(), 2u);
    stack.Undo(1);
    EXPECT_EQ(object.log, (Log{"u3", "u2"}));
    EXPECT_EQ(stack.GetCount(), 1u);
}

TEST(UndoStack, RefusesMisuse) {
    CUndoStack stack;
    EXPECT_THROW(stack.EndGroup(), IExceptionInvalidUse);
    stack.BeginGroup(0);
    EXPECT_THROW(stack.BeginGroup(0), IExceptionInvalidUse);
    stack.EndGroup();
    EXPECT_THROW(stack.EndGroup(), IExceptionInvalidUse);
    const CUndoItem orphan{nullptr, kUndoObjectState, 0, nullptr};
    EXPECT_THROW(stack.Push(&orphan), IExceptionInvalidUse);
}

TEST(UndoStack, DeactivatingClosesTheOpenGroup) {
    CUndoStack stack;
    stack.BeginGroup(0);
    stack.SetActive(false);
    EXPECT_EQ(stack.GetItem(0)->code, 1);
    stack.BeginGroup(0);  // a new group may begin now
    EXPECT_EQ(stack.GetCount(), 2u);
}

TEST(UndoStack, DestroyingDiscardsEveryItemAndNestedOnes) {
    LoggingObject object;
    {
        CUndoStack stack;
        object.Push(stack, 1);
        stack.BeginGroup(0);
        object.Push(stack, 2);
    }
    EXPECT_EQ(object.log, (Log{"d1", "d2"}));
}

TEST(UndoStack, ForgottenObjectLeavesNoItemBehind) {
    LoggingObject kept;
    LoggingObject dying;
    CUndoStack stack;
    kept.Push(stack, 1);
    stack.BeginGroup(0);
    dying.Push(stack, 2);
    kept.Push(stack, 3);
    CUndoStack::ForgetObject(&dying);
    EXPECT_EQ(dying.log, (Log{"d2"}));
    stack.Undo(5);
    EXPECT_EQ(kept.log, (Log{"u3", "u1"}));
    EXPECT_EQ(dying.log, (Log{"d2"}));
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
