/*
 * Crosses between the interfaces of one editor object by dynamic_cast and passes the withdrawal of
 * undo items on to the undo stacks; the casts throw IExceptionBadHandle for null as well as for an
 * object without the wanted interface.
 */
#include "richedit/BaseObject.h"

#include "richedit/Collection.h"
#include "richedit/UndoStack.h"

namespace MV_PDF_LIB::RichEdit {

void ForgetRecordedItems(IUndoObject* object) {
    CUndoStack::ForgetObject(object);
}

IBaseObjectEx* AsBaseObjectEx(IBaseObject* object) {
    auto* ex = dynamic_cast<IBaseObjectEx*>(object);
    if (!ex) throw IExceptionBadHandle();
    return ex;
}

IUndoObject* AsUndoObject(IBaseObject* object) {
    auto* undo = dynamic_cast<IUndoObject*>(object);
    if (!undo) throw IExceptionBadHandle();
    return undo;
}

IUndoObject* AsUndoObject(IContentObjectCollection* collection) {
    auto* undo = dynamic_cast<IUndoObject*>(collection);
    if (!undo) throw IExceptionBadHandle();
    return undo;
}

}  // namespace MV_PDF_LIB::RichEdit
