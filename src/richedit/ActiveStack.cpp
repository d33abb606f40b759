#include "richedit/ActiveStack.h"

#include <windows.h>

#include <new>

namespace MV_PDF_LIB::RichEdit {

namespace {

/// The slot is taken when the module loads and given back when it unloads.
class ThreadSlot {
public:
    ThreadSlot() : m_index(TlsAlloc()) {
        if (m_index == TLS_OUT_OF_INDEXES) throw std::bad_alloc();
    }
    ~ThreadSlot() { TlsFree(m_index); }
    ThreadSlot(const ThreadSlot&) = delete;
    ThreadSlot& operator=(const ThreadSlot&) = delete;

    IUndoStackEx* Get() const { return static_cast<IUndoStackEx*>(TlsGetValue(m_index)); }
    void Set(IUndoStackEx* stack) const { TlsSetValue(m_index, stack); }

private:
    DWORD m_index;
};

const ThreadSlot g_slot;

}  // namespace

IUndoStackEx* GetThreadUndoStack() {
    return g_slot.Get();
}

void SetThreadUndoStack(IUndoStackEx* stack) {
    g_slot.Set(stack);
}

}  // namespace MV_PDF_LIB::RichEdit
