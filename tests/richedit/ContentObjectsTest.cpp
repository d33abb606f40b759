#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>

#include "platform/GdiPlus.h"
#include "richedit/Group.h"
#include "richedit/Library.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

IRichEditEx& Library() {
    return CRELibrary::Get();
}

IGroup* NewGroup() {
    return static_cast<IGroup*>(Library().CreateContentObject(kContentGroup, nullptr));
}

/// A referenced group (the root that a page would be) with an active stack, torn down in order.
class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        root = NewGroup();
        AsBaseObjectEx(root)->AddRef();
        stack = Library().CreateUndoStack();
        Library().SetActiveUndoStack(stack);
    }
    void TearDown() override {
        Library().SetActiveUndoStack(nullptr);
        stack->Release();
        AsBaseObjectEx(root)->Release();
    }
    IContentObjectCollection& Objects() { return *root->GetObjects(); }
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

TEST(RichEditLibrary, SwitchingStacksClosesTheOpenGroup) {
    IUndoStack* first = Library().CreateUndoStack();
    Library().SetActiveUndoStack(first);
    first->BeginGroup(0);
    Library().SetActiveUndoStack(first);  // deactivated first, then active again
    EXPECT_EQ(first->GetItem(0)->code, 1);
    Library().SetActiveUndoStack(nullptr);
    EXPECT_EQ(Library().GetActiveUndoStack(), nullptr);
    first->Release();
}

TEST_F(Recording, CollectionChangesUndoInReverse) {
    IGroup* a = Add();
    IGroup* b = Add();
    IGroup* c = Add();
    EXPECT_EQ(Objects().Move(0, 10), 2u);  // past the end appends
    Objects().Remove(0);
    EXPECT_EQ(Objects().GetCount(), 2u);
    EXPECT_EQ(Objects().GetItem(0), c);
    stack->Undo(1);  // the removal
    EXPECT_EQ(Objects().GetItem(0), b);
    stack->Undo(1);  // the move
    EXPECT_EQ(Objects().GetItem(0), a);
    EXPECT_EQ(Objects().GetItem(2), c);
    stack->Undo(3);
    EXPECT_EQ(Objects().GetCount(), 0u);
}

TEST_F(Recording, ClearUndoesInOrderAndEmptyClearRecordsNothing) {
    IGroup* a = Add();
    IGroup* b = Add();
    const uint32_t before = stack->GetCount();
    Objects().Clear();
    EXPECT_EQ(a->GetParent(), root);  // the item keeps it
    stack->Undo(1);
    ASSERT_EQ(Objects().GetCount(), 2u);
    EXPECT_EQ(Objects().GetItem(0), a);
    EXPECT_EQ(Objects().GetItem(1), b);

    Objects().Clear();
    const uint32_t afterClear = stack->GetCount();
    Objects().Clear();
    EXPECT_EQ(stack->GetCount(), afterClear);
    EXPECT_EQ(afterClear, before + 1);
}

TEST_F(Recording, MovingInPlaceChangesNothing) {
    Add();
    Add();
    Add();
    const uint32_t items = stack->GetCount();
    AsBaseObjectEx(root)->SetModified(false);
    EXPECT_EQ(Objects().Move(2, 2), 2u);
    EXPECT_EQ(stack->GetCount(), items);
    EXPECT_FALSE(root->IsModified());
}

TEST_F(Recording, ObjectIsHeldByOneCollectionOnly) {
    IGroup* child = Add();
    IGroup* other = NewGroup();
    EXPECT_THROW(other->GetObjects()->Add(child), IExceptionInvalidUse);
    Objects().Remove(0);
    // Its removal is recorded, so it still belongs here until the item goes.
    EXPECT_THROW(other->GetObjects()->Add(child), IExceptionInvalidUse);
    stack->Clear(stack->GetCount());
    EXPECT_EQ(Objects().GetCount(), 0u);
    other->DeleteIfUnreferenced();
}

TEST_F(Recording, MatrixSnapshotUndoes) {
    IGroup* child = Add();
    const Gdiplus::Matrix moved = Translation(10, 0);
    const uint32_t items = stack->GetCount();
    const Gdiplus::Matrix identity;
    child->SetMatrix(&identity);  // unchanged: nothing recorded
    EXPECT_EQ(stack->GetCount(), items);
    child->SetMatrix(&moved);
    EXPECT_TRUE(child->IsModified());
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
    stack->Undo(1);
    EXPECT_EQ(child->GetClip(), first);
    EXPECT_THROW(first->SetClip(child), IExceptionInvalidUse);  // would lead back to itself
}

TEST_F(Recording, UngroupCarriesTheGroupMatrixAfterTheChild) {
    IGroup* group = Add();
    IGroup* child = NewGroup();
    group->GetObjects()->Add(child);
    const Gdiplus::Matrix scale(2, 0, 0, 2, 0, 0);
    child->SetMatrix(&scale);
    const Gdiplus::Matrix shift = Translation(10, 0);
    group->SetMatrix(&shift);
    IGroup* clip = NewGroup();
    group->SetClip(clip);
    child->SetClip(NewGroup());

    EXPECT_FALSE(group->Ungroup(nullptr, 0, true));
    EXPECT_THROW(group->Ungroup(nullptr, 0, false), IExceptionBadPtr);
    EXPECT_FALSE(group->Ungroup(&Objects(), 0, false));
    ASSERT_EQ(Objects().GetCount(), 2u);
    auto* clone = static_cast<IGroup*>(Objects().GetItem(0));
    Gdiplus::Matrix matrix;
    clone->GetMatrix(&matrix);
    float elements[6];
    matrix.GetElements(elements);
    EXPECT_FLOAT_EQ(elements[0], 2);
    EXPECT_FLOAT_EQ(elements[4], 10);
    EXPECT_NE(clone->GetClip(), nullptr);
    EXPECT_NE(clone->GetClip(), clip);
}

TEST_F(Recording, DestroyedObjectTakesItsItemsAlong) {
    IGroup* group = Add();
    IGroup* child = NewGroup();
    group->GetObjects()->Add(child);
    const Gdiplus::Matrix shift = Translation(5, 5);
    child->SetMatrix(&shift);
    const uint32_t items = stack->GetCount();
    // The group's children change while it is held; then the group is dropped unrecorded.
    Library().SetActiveUndoStack(nullptr);
    Objects().Remove(0);
    Library().SetActiveUndoStack(stack);
    EXPECT_LT(stack->GetCount(), items);
    stack->Undo(stack->GetCount());  // must not reach the destroyed objects
    EXPECT_EQ(Objects().GetCount(), 0u);
}

TEST(ContentObjects, CloneIsNewUnheldAndUnmodified) {
    IGroup* group = NewGroup();
    group->GetObjects()->Add(NewGroup());
    const Gdiplus::Matrix shift = Translation(3, 4);
    group->SetMatrix(&shift);
    auto* clone = static_cast<IGroup*>(group->Clone());
    EXPECT_FALSE(clone->IsModified());
    EXPECT_EQ(AsBaseObjectEx(clone)->GetRefCount(), 0);
    ASSERT_EQ(clone->GetObjects()->GetCount(), 1u);
    EXPECT_NE(clone->GetObjects()->GetItem(0), group->GetObjects()->GetItem(0));
    clone->DeleteIfUnreferenced();
    group->DeleteIfUnreferenced();
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
