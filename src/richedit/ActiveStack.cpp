#include "richedit/ActiveStack.h"

#include <windows.h>

#include <new>

namespace MV_PDF_LIB::RichEdit {

namespace {

/// The slot is taken when the module loads and given back when it unloads. Where the process has no slot left,
/// the load goes on (an exception here would end the host) and only setting a stack fails.
class ThreadSlot {
public:
    ThreadSlot() noexcept : m_index(TlsAlloc()) {}
    ~ThreadSlot() {
        if (HasSlot()) TlsFree(m_index);
    }
    ThreadSlot(const ThreadSlot&) = delete;
    ThreadSlot& operator=(const ThreadSlot&) = delete;

    IUndoStackEx* Get() const { return HasSlot() ? static_cast<IUndoStackEx*>(TlsGetValue(m_index)) : nullptr; }
    /// Throws std::bad_alloc for a stack when there is no slot; clearing always succeeds.
    void Set(IUndoStackEx* stack) const {
        if (HasSlot()) {
            TlsSetValue(m_index, stack);
        } else if (stack) {
            throw std::bad_alloc();
        }
    }

private:
    bool HasSlot() const { return m_index != TLS_OUT_OF_INDEXES; }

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
