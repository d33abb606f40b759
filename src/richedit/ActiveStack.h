#pragma once

#include <mvpdf/RichEdit.h>

namespace MV_PDF_LIB::RichEdit {

/// The calling thread's active undo stack, or null.
IUndoStackEx* GetThreadUndoStack();
/// Writes the thread's slot directly: the stacks are not told.
void SetThreadUndoStack(IUndoStackEx* stack);

/// Records nothing on the calling thread while it lives, and puts the stack back afterwards, also when an
/// exception ends the work. Building objects from content runs under one.
class UndoSuspension {
public:
    UndoSuspension() : m_saved(GetThreadUndoStack()) { SetThreadUndoStack(nullptr); }
    ~UndoSuspension() { SetThreadUndoStack(m_saved); }
    UndoSuspension(const UndoSuspension&) = delete;
    UndoSuspension& operator=(const UndoSuspension&) = delete;

private:
    IUndoStackEx* m_saved;
};

}  // namespace MV_PDF_LIB::RichEdit
