/*
 * Tests the library's factories, content object collections and groups together with the undo
 * stack of the current thread. A change to a held object records an item on the active stack, the
 * items keep removed objects alive, and undoing them or dropping them settles who owns what. The
 * Recording fixture supplies a held root group and an active stack for the undo tests. Builds with
 * MVPDF_CHECKED also fail one allocation after another to show that interrupted work leaks
 * nothing, and FullStack refuses items to show that an unrecorded change is not made.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/RichEditPaint.h>
#include <mvpdf/RichEditText.h>

#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/GdiPlus.h"
#include "richedit/ActiveStack.h"
#include "richedit/Group.h"
#include "richedit/Library.h"
#include "support/checked/GuardPages.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

IRichEditEx& Library() {
    return CRELibrary::Get();
}

// The group has no parent and no reference, so the caller has to place it somewhere or call
// DeleteIfUnreferenced.
IGroup* NewGroup() {
    return static_cast<IGroup*>(Library().CreateContentObject(kContentGroup, nullptr));
}

/// A referenced group (the root that a page would be) with an active stack, torn down in order.
class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        root = NewGroup();
        // The root's own reference stands in for a page and keeps the group alive until TearDown.
        AsBaseObjectEx(root)->AddRef();
        stack = Library().CreateUndoStack();
        // Activated last, so building the root records nothing and the stack starts empty.
        Library().SetActiveUndoStack(stack);
    }
    void TearDown() override {
        // The stack goes first: deactivated, so that nothing more is recorded, then released while
        // the root its items refer to still exists.
        Library().SetActiveUndoStack(nullptr);
        stack->Release();
        AsBaseObjectEx(root)->Release();
    }
    IContentObjectCollection& Objects() { return *root->GetObjects(); }
    // The addition is recorded, so each child made here puts an item on the stack. The pointer
    // returned is borrowed from the root.
    IGroup* Add() {
        IGroup* child = NewGroup();
        Objects().Add(child);
        return child;
    }

    IGroup* root = nullptr;
    IUndoStack* stack = nullptr;
};

Gdiplus::Matrix Translation(float dx, float dy) {
    return Gdiplus::Matrix(1, 0, 0, 1, dx, dy);
}

TEST(RichEditLibrary, AnswersOneObjectAndRefusesUnknownKinds) {
    EXPECT_EQ(&CRELibrary::Get(), &Library());
    EXPECT_THROW(Library().CreateContentObject(3, nullptr), IExceptionInvalidUse);
    EXPECT_THROW(Library().CloneContentObject(nullptr, nullptr), IExceptionBadPtr);
}

#ifdef MVPDF_CHECKED
TEST(RichEditLibrary, FactoriesThatRunOutOfMemoryPartWayLeaveNothingBehind) {
    // Factories that set up several things in one call, so a failure can strike when part of the
    // object is already built.
    const std::function<IBaseObject*()> factories[] = {
        [] {
            return Library().CreateSolidBrush(PDF_Color{kColorRGB, 0x0000FF});
        },
        [] {
            return Library().CreatePenWith(PDF_Color{kColorRGB, 0x00FF00}, 2);
        },
        [] {
            return Library().CreateTextStyleWith(L"Arial", 12, PDF_Color{kColorRGB, 0xFF0000}, FW_BOLD, true);
        },
    };
    for (size_t factory = 0; factory < std::size(factories); ++factory) {
        // Fails the first allocation, then the second and so on, until a run gets through without
        // reaching the failing one. The number of allocations need not be known.
        for (long count = 0;; ++count) {
            const size_t before = Testing::CountLiveAllocations();
            Testing::FailAllocationAfter(count);
            IBaseObject* made = nullptr;
            bool refused = false;
            try {
                made = factories[factory]();
            } catch (const IExceptionOutOfMemory&) {
                refused = true;
            }
            // Switched off before the checks, because the test framework allocates too.
            Testing::FailAllocationAfter(-1);
            // A finished object is freed before counting; otherwise the successful last run would
            // look like a leak.
            if (made) made->DeleteIfUnreferenced();
            EXPECT_EQ(Testing::CountLiveAllocations(), before) << factory << " failing number " << count;
            // This run met no failure, so all allocation points have been tried.
            if (!Testing::HasFailedAllocation()) break;
            // A failed allocation must reach the caller as an exception and not be swallowed.
            EXPECT_TRUE(refused) << factory << " failing number " << count;
            // Without this stop a leak would be reported again for each following allocation.
            if (testing::Test::HasFailure()) break;
        }
    }
}
#endif

#ifdef MVPDF_CHECKED
TEST(RichEditLibrary, ChangesWhoseRecordingRunsOutOfMemoryLeaveNothingBehind) {
    // Each change is made with each of its allocations failed in turn; what the object saved for an item that
    // the stack could not take is freed, and a change that is refused is not made.
    const Win::GdiPlusSession gdiplus;
    IPen* pen = Library().CreatePen();
    IBrush* brush = Library().CreateBrush(kBrushSolid);
    IGradient* gradient = Library().CreateGradient(kGradientLinear);
    IGroup* group = NewGroup();
    ITag* tag = Library().CreateTag();
    IContentObject* block = Library().CreateContentObject(kContentTextBlock, nullptr);
    // A reference on each object makes its changes recordable and keeps it alive through all the
    // rounds.
    for (IBaseObject* object : std::initializer_list<IBaseObject*>{pen, brush, gradient, group, tag, block})
        AsBaseObjectEx(object)->AddRef();
    for (int child = 0; child < 3; ++child)
        group->GetObjects()->Add(NewGroup());
    auto* text = dynamic_cast<ITextEx*>(block);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->InsertText(0, L"abc", nullptr));
    // Grows with each attempt, so a change differs from the current state; setting an equal value
    // would record nothing and test nothing.
    float value = 0;
    const std::function<void()> changes[] = {
        [&] { pen->SetWidth(++value); },
        [&] {
            const uint32_t argb = 0xFF000000u | static_cast<uint32_t>(++value);
            static_cast<ISolidBrush*>(brush)->SetColor(&argb);
        },
        [&] {
            const PointF start{++value, 0};
            dynamic_cast<ILinearGradient*>(gradient)->SetStartPoint(&start);
        },
        [&] { group->GetObjects()->Move(0, 2); },
        [&] { tag->SetTagName(static_cast<int>(++value) % 2 ? L"Span" : L"P"); },
        [&] { dynamic_cast<ITagEx*>(tag)->SetProperty("ActualText", std::to_wstring(++value).c_str()); },
        [&] { text->SetCharSpacing(0, ++value); },
        [&] { text->SetChar(0, static_cast<int>(++value) % 2 ? L'q' : L'r'); },
        [&] { text->InsertText(1, L"x", nullptr); },
    };
    // The first stack made lets the list of all stacks grow once, for good.
    Library().CreateUndoStack()->Release();
    for (size_t change = 0; change < std::size(changes); ++change) {
        for (long count = 0;; ++count) {
            // The text is copied and the BSTR freed before the allocations are counted, so neither
            // shifts the balance.
            BSTR copied = text->GetText();
            const std::wstring textBefore = copied;
            SysFreeString(copied);
            const size_t before = Testing::CountLiveAllocations();
            const IContentObject* first = group->GetObjects()->GetItem(0);
            // Each attempt has a stack of its own, made after the count and released before the
            // next one, so its items do not appear as a difference.
            IUndoStack* stack = Library().CreateUndoStack();
            Library().SetActiveUndoStack(stack);
            // Armed only when the stack is in place, so the failures hit the change and not the
            // preparation.
            Testing::FailAllocationAfter(count);
            bool refused = false;
            try {
                changes[change]();
            } catch (const IExceptionOutOfMemory&) {
                // Either exception type counts as a refusal: the library's own or the plain one of
                // the C++ runtime.
                refused = true;
            } catch (const std::bad_alloc&) {
                refused = true;
            }
            Testing::FailAllocationAfter(-1);
            Library().SetActiveUndoStack(nullptr);
            // Released before counting, since the stack owns what a successful recording saved.
            stack->Release();
            // Once no allocation fails the change is made, and may keep what it added.
            if (!Testing::HasFailedAllocation()) break;
            const size_t after = Testing::CountLiveAllocations();
            EXPECT_EQ(after, before) << change << " failing number " << count;
            // A failed allocation need not refuse the change here, so the old state is demanded
            // only if an exception came out.
            if (refused) {
                EXPECT_EQ(group->GetObjects()->GetItem(0), first) << change << " failing number " << count;
                BSTR textAfter = text->GetText();
                EXPECT_STREQ(textAfter, textBefore.c_str()) << change << " failing number " << count;
                SysFreeString(textAfter);
            }
            // Stops at the first imbalance, which later rounds would only repeat.
            if (after != before) break;
        }
    }

    // An object whose items are on a stack dies while nothing can be allocated: its items still leave.
    IUndoStack* stack = Library().CreateUndoStack();
    Library().SetActiveUndoStack(stack);
    // Two different widths, so the stack holds two items of the pen when it dies.
    pen->SetWidth(100);
    pen->SetWidth(101);
    Library().SetActiveUndoStack(nullptr);
    // With 0 the very next allocation fails, so the release has to manage without any.
    Testing::FailAllocationAfter(0);
    // Drops the pen's only reference and destroys it, which is why the pen is missing from the
    // loop at the end.
    EXPECT_NO_THROW(AsBaseObjectEx(pen)->Release());
    Testing::FailAllocationAfter(-1);
    // Both items left with the pen; a remaining one would point to a destroyed object.
    EXPECT_EQ(stack->GetCount(), 0u);
    stack->Release();
    for (IBaseObject* object : std::initializer_list<IBaseObject*>{brush, gradient, group, tag, block})
        AsBaseObjectEx(object)->Release();
}
#endif

#ifdef MVPDF_CHECKED
TEST(ContentObjects, CloningAndUngroupingThatRunOutOfMemoryPartWayLeaveNothingBehind) {
    const Win::GdiPlusSession gdiplus;
    IGroup* group = NewGroup();
    // Nested children, a clip and a tag give the clone several stages at which it can be
    // interrupted.
    for (int child = 0; child < 3; ++child) {
        IGroup* inner = NewGroup();
        inner->GetObjects()->Add(NewGroup());
        group->GetObjects()->Add(inner);
    }
    group->SetClip(NewGroup());
    group->SetTag(Library().CreateTag());
    IGroup* target = NewGroup();
    // The clone is let go at once. Ungrouping leaves its clones in the target, which is emptied
    // after each attempt.
    const std::function<void()> steps[] = {
        [&] { group->Clone()->DeleteIfUnreferenced(); },
        [&] { group->Ungroup(target->GetObjects(), 0, false); },
    };
    for (size_t step = 0; step < std::size(steps); ++step) {
        for (long count = 0;; ++count) {
            const size_t before = Testing::CountLiveAllocations();
            Testing::FailAllocationAfter(count);
            bool refused = false;
            try {
                steps[step]();
            } catch (const IExceptionOutOfMemory&) {
                refused = true;
            } catch (const std::bad_alloc&) {
                refused = true;
            }
            Testing::FailAllocationAfter(-1);
            // Frees complete and partial results alike before the count is compared.
            target->GetObjects()->Clear();
            EXPECT_EQ(Testing::CountLiveAllocations(), before) << step << " failing number " << count;
            // Both steps work on copies, so the source keeps its three children after a failure
            // and after a success.
            EXPECT_EQ(group->GetObjects()->GetCount(), 3u);
            if (!Testing::HasFailedAllocation()) break;
            EXPECT_TRUE(refused) << step << " failing number " << count;
            if (testing::Test::HasFailure()) break;
        }
    }
    target->DeleteIfUnreferenced();
    group->DeleteIfUnreferenced();
}
#endif

TEST(RichEditLibrary, ThreadsEditingWithStacksOfTheirOwnGiveTheResultsOfOne) {
    // Each thread changes a pen of its own twenty times, undoes five changes and lets the pen go, whose items
    // leave its stack, while the others do the same.
    constexpr int kThreads = 8;
    // Many short rounds make it likely that the threads create and release stacks at the same
    // moment.
    constexpr int kRounds = 200;
    struct Outcome {
        double width = 0;
        uint32_t recorded = 0;
        // Starts at a wrong value, so a thread that never stored its result fails the check.
        uint32_t left = 1;
    };
    // Sized before the threads start: they keep references to the elements, which a growing vector
    // would invalidate.
    std::vector<Outcome> outcomes(kThreads);
    std::vector<std::thread> threads;
    for (Outcome& outcome : outcomes) {
        // Each thread writes to its own element only, and the elements are read after the joins,
        // so no lock is needed.
        threads.emplace_back([&outcome] {
            for (int round = 0; round < kRounds; ++round) {
                IUndoStack* stack = Library().CreateUndoStack();
                // The active stack belongs to the calling thread, so eight of them can be active
                // side by side.
                Library().SetActiveUndoStack(stack);
                IPen* pen = Library().CreatePen();
                AsBaseObjectEx(pen)->AddRef();
                // Widths 2 to 21 are twenty different values, one item each.
                for (int width = 2; width <= 21; ++width)
                    pen->SetWidth(width);
                outcome.recorded = stack->GetCount();
                // Takes back 21, 20, 19, 18 and 17, which leaves the width at 16.
                stack->Undo(5);
                outcome.width = pen->GetWidth();
                // The last reference, so the pen dies and its remaining fifteen items leave the
                // stack.
                AsBaseObjectEx(pen)->Release();
                outcome.left = stack->GetCount();
                Library().SetActiveUndoStack(nullptr);
                stack->Release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Each round overwrites the outcome, so these are the values of the last one.
    for (const Outcome& outcome : outcomes) {
        EXPECT_EQ(outcome.recorded, 20u);
        EXPECT_EQ(outcome.width, 16);
        EXPECT_EQ(outcome.left, 0u);
    }
}

TEST(RichEditLibrary, SwitchingStacksClosesTheOpenGroup) {
    IUndoStack* first = Library().CreateUndoStack();
    Library().SetActiveUndoStack(first);
    first->BeginGroup(0);
    // Activating the stack that is already active is not skipped; it runs through the same closing
    // step as a real switch.
    Library().SetActiveUndoStack(first);  // deactivated first, then active again
    EXPECT_EQ(first->GetItem(0)->code, 1);
    // Deactivated before its release, unlike the second stack below.
    Library().SetActiveUndoStack(nullptr);
    EXPECT_EQ(Library().GetActiveUndoStack(), nullptr);
    first->Release();

    // A stack released while active leaves the thread without one, and later changes record nothing.
    IUndoStack* released = Library().CreateUndoStack();
    Library().SetActiveUndoStack(released);
    // Still active at this point: the release itself has to clear the thread's pointer, or the
    // pen's change below would reach a dead stack.
    released->Release();
    EXPECT_EQ(Library().GetActiveUndoStack(), nullptr);
    IPen* pen = Library().CreatePen();
    // Held, so the change would be recorded if a stack were active.
    AsBaseObjectEx(pen)->AddRef();
    pen->SetWidth(3);
    AsBaseObjectEx(pen)->Release();
}

TEST_F(Recording, CollectionChangesUndoInReverse) {
    IGroup* a = Add();
    IGroup* b = Add();
    IGroup* c = Add();
    // From a, b, c to b, c, a; the result is the index where the object ended up.
    EXPECT_EQ(Objects().Move(0, 10), 2u);  // past the end appends
    // Removes b, which leaves c, a.
    Objects().Remove(0);
    EXPECT_EQ(Objects().GetCount(), 2u);
    EXPECT_EQ(Objects().GetItem(0), c);
    stack->Undo(1);  // the removal
    // The removed object returns to its old index and not to the end: b, c, a again.
    EXPECT_EQ(Objects().GetItem(0), b);
    stack->Undo(1);  // the move
    EXPECT_EQ(Objects().GetItem(0), a);
    EXPECT_EQ(Objects().GetItem(2), c);
    // The three additions. The children are gone afterwards, so their pointers must not be used
    // again.
    stack->Undo(3);
    EXPECT_EQ(Objects().GetCount(), 0u);
}

TEST_F(Recording, ClearUndoesInOrderAndEmptyClearRecordsNothing) {
    IGroup* a = Add();
    IGroup* b = Add();
    // Counted after the additions, so that the items of the clearing can be told apart.
    const uint32_t before = stack->GetCount();
    Objects().Clear();
    EXPECT_EQ(a->GetParent(), root);  // the item keeps it
    // One item stands for the whole clearing and brings back both children in their old order.
    stack->Undo(1);
    ASSERT_EQ(Objects().GetCount(), 2u);
    EXPECT_EQ(Objects().GetItem(0), a);
    EXPECT_EQ(Objects().GetItem(1), b);

    Objects().Clear();
    const uint32_t afterClear = stack->GetCount();
    Objects().Clear();
    EXPECT_EQ(stack->GetCount(), afterClear);
    // The first clearing was undone and its item is gone, so only the second one adds to the
    // count.
    EXPECT_EQ(afterClear, before + 1);
}

TEST_F(Recording, MovingInPlaceChangesNothing) {
    Add();
    Add();
    Add();
    const uint32_t items = stack->GetCount();
    // The additions marked the root as modified; without this reset the last check could not tell
    // whether the move did.
    AsBaseObjectEx(root)->SetModified(false);
    EXPECT_EQ(Objects().Move(2, 2), 2u);
    EXPECT_EQ(stack->GetCount(), items);
    EXPECT_FALSE(root->IsModified());
}

TEST_F(Recording, ObjectIsHeldByOneCollectionOnly) {
    IGroup* child = Add();
    IGroup* other = NewGroup();
    // Refused while the child lies in the root, because an object has one parent at a time.
    EXPECT_THROW(other->GetObjects()->Add(child), IExceptionInvalidUse);
    Objects().Remove(0);
    // Its removal is recorded, so it still belongs here until the item goes.
    EXPECT_THROW(other->GetObjects()->Add(child), IExceptionInvalidUse);
    // Drops the removal item, the last thing that held the child, so the pointer is dead from here
    // on.
    stack->Clear(stack->GetCount());
    EXPECT_EQ(Objects().GetCount(), 0u);
    other->DeleteIfUnreferenced();
}

TEST(ContentObjects, GroupIsRefusedInsideItselfOrItsChildren) {
    IGroup* outer = NewGroup();
    IGroup* inner = NewGroup();
    outer->GetObjects()->Add(inner);
    // The direct case: a group as its own child.
    EXPECT_THROW(outer->GetObjects()->Add(outer), IExceptionInvalidUse);
    // The indirect case: the parent placed inside its own child, which the check finds by
    // following the parents.
    EXPECT_THROW(inner->GetObjects()->Insert(0, outer), IExceptionInvalidUse);
    EXPECT_EQ(inner->GetObjects()->GetCount(), 0u);
    // A refused insertion must not leave a parent behind, or the group could not be placed
    // anywhere later.
    EXPECT_EQ(outer->GetParent(), nullptr);
    outer->DeleteIfUnreferenced();
}

TEST(ContentObjects, ClipThatWouldHoldTheObjectItClipsIsRefused) {
    // A child clipped by the group that holds it, and an object placed in its own clip, would be cloned without end.
    IGroup* outer = NewGroup();
    IGroup* inner = NewGroup();
    IGroup* child = NewGroup();
    outer->GetObjects()->Add(inner);
    inner->GetObjects()->Add(child);
    // The clip is two levels above the child, so testing the direct parent alone would miss it.
    EXPECT_THROW(child->SetClip(outer), IExceptionInvalidUse);
    EXPECT_EQ(child->GetClip(), nullptr);
    // The refused call took no reference, so the group can still be deleted at the end.
    EXPECT_FALSE(AsBaseObjectEx(outer)->IsReferenced());

    IGroup* clipped = NewGroup();
    IGroup* clip = NewGroup();
    IGroup* clipChild = NewGroup();
    clip->GetObjects()->Add(clipChild);
    clipped->SetClip(clip);
    // The same loop built the other way round: the clip is set first and the clipped object is
    // added to it afterwards.
    EXPECT_THROW(clip->GetObjects()->Add(clipped), IExceptionInvalidUse);
    // One level deeper, the search has to climb from the child to the clip and on to the object it
    // clips.
    EXPECT_THROW(clipChild->GetObjects()->Add(clipped), IExceptionInvalidUse);
    EXPECT_EQ(clipChild->GetObjects()->GetCount(), 0u);
    EXPECT_EQ(clipped->GetParent(), nullptr);

    // A clip from elsewhere is still taken, and the clone holds its own copy of it.
    child->SetClip(NewGroup());
    // Reaching the next line already shows that cloning ends.
    IBaseObject* copy = outer->Clone();
    copy->DeleteIfUnreferenced();
    // Frees the inner group, the child and its clip along with it; the clip of the second tree
    // likewise goes with the object it clips.
    outer->DeleteIfUnreferenced();
    clipped->DeleteIfUnreferenced();
}

TEST_F(Recording, MatrixSnapshotUndoes) {
    IGroup* child = Add();
    const Gdiplus::Matrix moved = Translation(10, 0);
    const uint32_t items = stack->GetCount();
    const Gdiplus::Matrix identity;
    // A new group already has the identity matrix, so this equals the current value.
    child->SetMatrix(&identity);  // unchanged: nothing recorded
    EXPECT_EQ(stack->GetCount(), items);
    child->SetMatrix(&moved);
    EXPECT_TRUE(child->IsModified());
    // The item holds the matrix from before the change, here the identity.
    stack->Undo(1);
    Gdiplus::Matrix now;
    child->GetMatrix(&now);
    EXPECT_TRUE(now.IsIdentity());
}

TEST_F(Recording, ClipUndoRestoresThePreviousClip) {
    IGroup* child = Add();
    IGroup* first = NewGroup();
    IGroup* second = NewGroup();
    child->SetClip(first);
    child->SetClip(second);
    EXPECT_THROW(NewGroup()->SetClip(second), IExceptionInvalidUse);  // held once only
    // Takes back the second clip only; the item had kept the first one alive in the meantime.
    stack->Undo(1);
    EXPECT_EQ(child->GetClip(), first);
    // The child is clipped by this group, so the child as its clip would close a circle of two.
    EXPECT_THROW(first->SetClip(child), IExceptionInvalidUse);  // would lead back to itself
}

TEST_F(Recording, UngroupCarriesTheGroupMatrixAfterTheChild) {
    IGroup* group = Add();
    IGroup* child = NewGroup();
    group->GetObjects()->Add(child);
    // Different kinds of matrix show the order: scaling first and shifting second maps x to 2x +
    // 10, the other order would give 2x + 20.
    const Gdiplus::Matrix scale(2, 0, 0, 2, 0, 0);
    child->SetMatrix(&scale);
    const Gdiplus::Matrix shift = Translation(10, 0);
    group->SetMatrix(&shift);
    IGroup* clip = NewGroup();
    group->SetClip(clip);
    // Both the group and the child have a clip of their own, which makes Ungroup answer false; the
    // next test has no clips and gets true.
    child->SetClip(NewGroup());

    // With true as the last argument the call only answers: it needs no target and adds nothing,
    // as the count of 2 below confirms.
    EXPECT_FALSE(group->Ungroup(nullptr, 0, true));
    EXPECT_THROW(group->Ungroup(nullptr, 0, false), IExceptionBadPtr);
    EXPECT_FALSE(group->Ungroup(&Objects(), 0, false));
    // The group itself stays where it is, and the clone of its child is put in front of it at
    // index 0.
    ASSERT_EQ(Objects().GetCount(), 2u);
    auto* clone = static_cast<IGroup*>(Objects().GetItem(0));
    Gdiplus::Matrix matrix;
    clone->GetMatrix(&matrix);
    float elements[6];
    matrix.GetElements(elements);
    EXPECT_FLOAT_EQ(elements[0], 2);
    // 10 and not 20, so the group's shift comes after the child's scale and is not scaled by it.
    EXPECT_FLOAT_EQ(elements[4], 10);
    EXPECT_NE(clone->GetClip(), nullptr);
    // The clone has a clip, but not the group's own object, which still belongs to the group.
    EXPECT_NE(clone->GetClip(), clip);
}

TEST_F(Recording, UngroupingIntoItsOwnChildrenClonesEachChildOnce) {
    IGroup* group = Add();
    IContentObjectCollection& children = *group->GetObjects();
    for (const wchar_t* name : {L"a", L"b", L"c"}) {
        IGroup* child = NewGroup();
        child->SetName(name);
        children.Add(child);
    }
    // The target is the collection being read, so it grows during the call; clones that were
    // visited as children would be cloned again without end.
    EXPECT_TRUE(group->Ungroup(&children, 0, false));
    std::wstring names;
    for (uint32_t index = 0; index < children.GetCount(); ++index) {
        // The name is a copy that the caller owns and has to free.
        const BSTR name = children.GetItem(index)->GetName();
        names += name;
        SysFreeString(name);
    }
    // Three clones in their old order in front of the three originals; inserting each at index 0
    // would give "cba" first.
    EXPECT_EQ(names, L"abcabc");
}

TEST_F(Recording, DestroyedObjectTakesItsItemsAlong) {
    IGroup* group = Add();
    IGroup* child = NewGroup();
    group->GetObjects()->Add(child);
    const Gdiplus::Matrix shift = Translation(5, 5);
    child->SetMatrix(&shift);
    // Includes the items of the group's own collection and of the child's matrix, which have to
    // vanish with their objects.
    const uint32_t items = stack->GetCount();
    // The group's children change while it is held; then the group is dropped unrecorded.
    Library().SetActiveUndoStack(nullptr);
    // No stack is active, so no item keeps the group: it is destroyed at once, and the child with
    // it.
    Objects().Remove(0);
    Library().SetActiveUndoStack(stack);
    EXPECT_LT(stack->GetCount(), items);
    // Whatever is left belongs to the root, which still exists.
    stack->Undo(stack->GetCount());  // must not reach the destroyed objects
    EXPECT_EQ(Objects().GetCount(), 0u);
}

TEST(ContentObjects, CloneIsNewUnheldAndUnmodified) {
    IGroup* group = NewGroup();
    group->GetObjects()->Add(NewGroup());
    const Gdiplus::Matrix shift = Translation(3, 4);
    group->SetMatrix(&shift);
    auto* clone = static_cast<IGroup*>(group->Clone());
    // Setting up the copy changes it, yet it has to start as unmodified.
    EXPECT_FALSE(clone->IsModified());
    EXPECT_EQ(AsBaseObjectEx(clone)->GetRefCount(), 0);
    ASSERT_EQ(clone->GetObjects()->GetCount(), 1u);
    // The children are copied too, so the clone and the original can be deleted independently.
    EXPECT_NE(clone->GetObjects()->GetItem(0), group->GetObjects()->GetItem(0));
    clone->DeleteIfUnreferenced();
    group->DeleteIfUnreferenced();
}

TEST(ContentObjects, ObjectDrawsAloneUnderTheGraphicsTransformUnlessHidden) {
    const Win::GdiPlusSession gdiplus;
    Gdiplus::GraphicsPath square;
    square.AddRectangle(Gdiplus::RectF(0, 0, 4, 4));
    auto* path = static_cast<IPath*>(Library().CreateContentObjectOfKind(kContentPath));
    path->SetPath(&square);
    path->SetBrush(Library().CreateSolidBrush(PDF_Color{kColorRGB, 0x0000FF}));
    // Shifts the 4 x 4 square by 2, so it spans x from 2 to 6 in its own coordinates.
    const Gdiplus::Matrix moved(1, 0, 0, 1, 2, 0);
    path->SetMatrix(&moved);

    auto redAt = [&](bool hidden, INT x) {
        path->SetFlags(hidden ? uint32_t{kContentHidden} : 0u);
        // A new transparent bitmap for each call, so nothing painted earlier can be mistaken for a
        // hit.
        Gdiplus::Bitmap bitmap(16, 16, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        // Together with the path's matrix this puts the square at x from 10 to 14 and y from 8 to
        // 12, and row 9 lies inside. A drawing that ignored either transform would miss the pixel.
        graphics.TranslateTransform(8, 8);
        path->Draw(&graphics);
        Gdiplus::Color pixel;
        bitmap.GetPixel(x, 9, &pixel);
        return pixel.GetAlpha() == 255 && pixel.GetRed() == 255;
    };
    EXPECT_TRUE(redAt(false, 11));  // 8 + 2 + 1
    EXPECT_FALSE(redAt(false, 9));  // left of the moved square
    // The same pixel that was red before, so only the flag can explain the difference.
    EXPECT_FALSE(redAt(true, 11));
    EXPECT_THROW(path->Draw(nullptr), IExceptionBadPtr);
    path->DeleteIfUnreferenced();
}

/// A stack that can take no item, as one that runs out of memory.
class FullStack final : public IUndoStackEx {
public:
    uint32_t GetLimit() override { return kNoLimit; }
    void SetLimit(uint32_t) override {}
    uint32_t GetCount() override { return 0; }
    // The count is 0, so no index is valid.
    const CUndoItem* GetItem(uint32_t) override { throw IExceptionOutOfRange(); }
    void Undo(uint32_t) override {}
    void Clear(uint32_t) override {}
    void BeginGroup(int32_t) override {}
    void EndGroup() override {}
    void Release() override {}
    // The three ways to record an item all fail; the remaining methods do nothing.
    void Push(const CUndoItem*) override { throw std::bad_alloc(); }
    void PushCollectionItem(IContentObjectCollection*, int32_t, int32_t, void*) override { throw std::bad_alloc(); }
    void PushObjectItem(IBaseObject*, int32_t, int32_t, void*) override { throw std::bad_alloc(); }
    void SetActive(bool) override {}
};

TEST(ContentObjects, ChangesThatCannotBeRecordedLeaveEverythingAsItWas) {
    const Win::GdiPlusSession gdiplus;
    IGroup* root = NewGroup();
    AsBaseObjectEx(root)->AddRef();
    IContentObjectCollection& objects = *root->GetObjects();
    IContentObject* kept = NewGroup();
    // The children and the bitmap are prepared before the failing stack is active, so these steps
    // succeed.
    objects.Add(kept);
    IContentObject* last = NewGroup();
    objects.Add(last);
    Gdiplus::Bitmap pixels(3, 2, PixelFormat32bppARGB);
    auto* bitmap = static_cast<IBitmapEx*>(Library().CreateBitmap());
    bitmap->SetGdiplusBitmap(&pixels);
    // An unreferenced bitmap would record nothing and never reach the failing stack.
    AsBaseObjectEx(bitmap)->AddRef();

    FullStack full;
    // Set for this thread directly, without the library, which makes and activates stacks of its
    // own kind.
    SetThreadUndoStack(&full);
    IContentObject* refused = NewGroup();
    EXPECT_THROW(objects.Add(refused), std::bad_alloc);
    // The refused object is as it was before the call, without parent or reference, so it can be
    // deleted below.
    EXPECT_EQ(refused->GetParent(), nullptr);
    EXPECT_EQ(AsBaseObjectEx(refused)->GetRefCount(), 0);
    EXPECT_THROW(objects.Remove(0), std::bad_alloc);
    EXPECT_THROW(objects.Clear(), std::bad_alloc);
    EXPECT_THROW(objects.Move(0, 5), std::bad_alloc);
    // Removing, clearing and moving each failed before they touched the list: two children in
    // their old order.
    ASSERT_EQ(objects.GetCount(), 2u);
    EXPECT_EQ(objects.GetItem(0), kept);
    EXPECT_EQ(objects.GetItem(1), last);
    EXPECT_EQ(kept->GetParent(), static_cast<IBaseObject*>(root));
    IContentObject* clip = NewGroup();
    EXPECT_THROW(kept->SetClip(clip), std::bad_alloc);
    EXPECT_EQ(kept->GetClip(), nullptr);
    // The reference for the new clip was given back or never taken.
    EXPECT_EQ(AsBaseObjectEx(clip)->GetRefCount(), 0);
    clip->DeleteIfUnreferenced();

    Gdiplus::Bitmap other(5, 5, PixelFormat32bppARGB);
    EXPECT_THROW(bitmap->SetGdiplusBitmap(&other), std::bad_alloc);
    // Still the 3 x 2 pixels, not the 5 x 5 ones that were refused.
    EXPECT_EQ(bitmap->GetWidth(), 3u);
    // Has to come before the releases below and before the local stack ends, or the thread would
    // keep a pointer to it.
    SetThreadUndoStack(nullptr);

    refused->DeleteIfUnreferenced();
    AsBaseObjectEx(bitmap)->Release();
    AsBaseObjectEx(root)->Release();
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
