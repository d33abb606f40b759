#pragma once

#include <mvpdf/Exceptions.h>
#include <mvpdf/RichEdit.h>

#include <memory>
#include <string>
#include <string_view>

#include "richedit/ActiveStack.h"

namespace MV_PDF_LIB::RichEdit {

/// A new BSTR of `text`, which the caller frees; IExceptionOutOfMemory when none can be had.
inline BSTR NewBstr(std::wstring_view text) {
    BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!copy) throw IExceptionOutOfMemory();
    return copy;
}

/// The bookkeeping that every editor object shares: name, modified flag, reference count and the rule for
/// recording a change. `Interface` is the object's public interface.
template <class Interface>
class CBaseObject : public Interface, public IBaseObjectEx, public IUndoObject {
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
    virtual ~CBaseObject() = default;

    BSTR GetName() override { return NewBstr(m_name); }
    void SetName(const wchar_t* name) override { m_name = name ? name : L""; }
    bool IsModified() override { return m_modified; }
    bool IsModifiedDeep() override { return m_modified; }
    void DeleteIfUnreferenced() override {
        if (m_references != 0) return;
        ForgetUndoItems();
        delete this;
    }

    int32_t AddRef() override { return ++m_references; }
    int32_t Release() override {
        if (m_references > 0) --m_references;
        const int32_t left = m_references;
        DeleteIfUnreferenced();
        return left;
    }
    void SetModified(bool modified) override { m_modified = modified; }
    int32_t GetRefCount() override { return m_references; }
    bool IsReferenced() override { return m_references != 0; }

protected:
    /// Takes back every undo item that this object, or a part of it that records items of its own, pushed.
    virtual void ForgetUndoItems() { ForgetRecordedItems(this); }
    /// The stack on which a change is to be recorded now, or null: only a held object records, and only
    /// while the calling thread has an active stack.
    IUndoStackEx* Recording() { return IsReferenced() ? GetThreadUndoStack() : nullptr; }
    void Push(int32_t category, int32_t code, void* payload) {
        Recording()->PushObjectItem(static_cast<Interface*>(this), category, code, payload);
    }
    /// As above with a payload that the item owns once it is pushed. A stack that cannot take the item leaves
    /// the payload with the caller, so it is freed here.
    template <class Payload>
    void Push(int32_t category, int32_t code, std::unique_ptr<Payload> payload) {
        Push(category, code, static_cast<void*>(payload.get()));
        payload.release();
    }
    /// For content objects, whose one holder is set through AddRef.
    void Attach() {
        if (m_references != 0) throw IExceptionInvalidUse();
        m_references = 1;
    }
    /// Copies what a clone shares with its source: the name only; the clone is new and unmodified.
    void CopyBaseTo(CBaseObject& clone) const { clone.m_name = m_name; }

private:
    int32_t m_references = 0;
    bool m_modified = false;
    std::wstring m_name;
};

/// Takes back, from every undo stack, the items that `object` would apply.
void ForgetRecordedItems(IUndoObject* object);

/// The other interfaces of an object that this library made. A host holds no other objects.
IBaseObjectEx* AsBaseObjectEx(IBaseObject* object);
IUndoObject* AsUndoObject(IBaseObject* object);
IUndoObject* AsUndoObject(IContentObjectCollection* collection);

/// Runs `make` and turns an allocation failure into the public exception.
template <class Make>
auto MakeOrRaise(Make&& make) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        throw IExceptionOutOfMemory();
    }
}

/// Drops a new object that nothing took: the owner of a clone until a collection or clip slot holds it.
struct DropUnheld {
    void operator()(IBaseObject* object) const { object->DeleteIfUnreferenced(); }
};
template <class Interface>
using Unheld = std::unique_ptr<Interface, DropUnheld>;

/// The clone of a content object, dropped unless something takes it.
template <class Object>
Unheld<Object> CloneOf(Object& object) {
    return Unheld<Object>(static_cast<Object*>(object.Clone()));
}

/// A counted reference to a shared editor object: taken on assignment, given back on reset.
template <class Interface>
class Counted {
public:
    Counted() = default;
    explicit Counted(Interface* object) { Reset(object); }
    Counted(const Counted& other) { Reset(other.m_object); }
    // Reset keeps an object that is already held, which makes assignment to itself safe.
    Counted& operator=(const Counted& other) {  // NOLINT(bugprone-unhandled-self-assignment)
        Reset(other.m_object);
        return *this;
    }
    ~Counted() { Reset(nullptr); }

    void Reset(Interface* object) {
        if (object == m_object) return;
        if (object) AsBaseObjectEx(object)->AddRef();
        Interface* old = m_object;
        m_object = object;
        if (old) AsBaseObjectEx(old)->Release();
    }
    /// Gives up the reference without releasing it.
    Interface* Detach() {
        Interface* object = m_object;
        m_object = nullptr;
        return object;
    }
    /// Takes over a reference that the caller already holds.
    void Adopt(Interface* object) {
        Reset(nullptr);
        m_object = object;
    }
    Interface* Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    Interface* m_object = nullptr;
};

}  // namespace MV_PDF_LIB::RichEdit
