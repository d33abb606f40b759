/*
 * Checks that the library hands out one shared rich edit object, that its undo stacks record a
 * group of changes, and that it creates content objects by kind.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/RichEdit.h>

namespace MV_PDF_LIB::RichEdit {
namespace {

TEST(RichEdit, ExportsOneLibraryWhoseStacksRecordAGroupOfChanges) {
    IRichEditEx* library = GetRichEdit();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(GetRichEdit(), library);

    IUndoStack* stack = library->CreateUndoStack();
    library->SetActiveUndoStack(stack);
    EXPECT_EQ(library->GetActiveUndoStack(), stack);
    // The group is never closed by hand: it must be in the stack once the stack is inactive.
    stack->BeginGroup(0);
    library->SetActiveUndoStack(nullptr);  // the group closes with it
    EXPECT_EQ(stack->GetItem(0)->code, 1);
    stack->Release();

    EXPECT_THROW(library->CreateContentObject(3, nullptr), IExceptionInvalidUse);
    IContentObject* group = library->CreateContentObject(kContentGroup, nullptr);
    EXPECT_EQ(group->GetKind(), kContentGroup);
    group->DeleteIfUnreferenced();
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
