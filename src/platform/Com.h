#pragma once

#include <cstddef>
#include <exception>
#include <new>
#include <string_view>
#include <utility>

#include "platform/Windows.h"

namespace Win {

/// Holds one reference to anything with AddRef and Release.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    /// Adds a reference of its own; see Adopt.
    explicit ComPtr(T* object) : m_object(object) {
        if (m_object) m_object->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_object) {}
    ComPtr(ComPtr&& other) noexcept : m_object(other.Detach()) {}
    template <class Derived>
    ComPtr(ComPtr<Derived> other) : m_object(other.Detach()) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~ComPtr() { Reset(); }

    /// Takes over the caller's reference.
    static ComPtr Adopt(T* object) {
        ComPtr owner;
        owner.m_object = object;
        return owner;
    }

    explicit operator bool() const { return m_object != nullptr; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    T* Get() const { return m_object; }
    [[nodiscard]] T* Detach() { return std::exchange(m_object, nullptr); }

    void Reset() {
        if (T* const old = Detach()) old->Release();
    }

    /// For an output parameter: releases the present object and gives the place for the next.
    T** Put() {
        Reset();
        return &m_object;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    /// Another interface of the object; null when it has none such.
    template <class Other>
    ComPtr<Other> As() const {
        ComPtr<Other> other;
        if (m_object) m_object->QueryInterface(__uuidof(Other), other.PutVoid());
        return other;
    }

private:
    T* m_object = nullptr;
};

/// A new object of an in-process class; null when it cannot be made.
template <class Interface>
ComPtr<Interface> CreateInstance(REFCLSID classId) {
    ComPtr<Interface> object;
    CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, __uuidof(Interface), object.PutVoid());
    return object;
}

/// Keeps COM started on the calling thread while it lives, in whichever apartment the host chose.
class ComSession {
public:
    ComSession() : m_started(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComSession() {
        if (m_started) CoUninitialize();
    }
    ComSession(const ComSession&) = delete;
    ComSession& operator=(const ComSession&) = delete;

private:
    bool m_started;
};

/// A COM failure raised as an exception, with its HRESULT.
class ComError : public std::exception {
public:
    explicit ComError(HRESULT code) : m_code(code) {}
    HRESULT Code() const { return m_code; }
    const char* what() const noexcept override { return "COM error"; }

private:
    HRESULT m_code;
};

/// Owns a BSTR.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::wstring_view text) : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
        if (!m_text) throw std::bad_alloc();
    }
    Bstr(Bstr&& other) noexcept : m_text(other.Detach()) {}
    Bstr& operator=(Bstr other) noexcept {
        std::swap(m_text, other.m_text);
        return *this;
    }
    ~Bstr() { SysFreeString(m_text); }

    BSTR Get() const { return m_text; }
    std::wstring_view View() const { return {m_text, SysStringLen(m_text)}; }
    [[nodiscard]] BSTR Detach() { return std::exchange(m_text, nullptr); }

    BSTR* Put() {
        SysFreeString(Detach());
        return &m_text;
    }

private:
    BSTR m_text = nullptr;
};

/// Owns a VARIANT.
class Variant {
public:
    Variant() { VariantInit(&m_value); }
    explicit Variant(LONG number) : Variant() {
        V_I4(&m_value) = number;
        V_VT(&m_value) = VT_I4;
    }
    explicit Variant(std::wstring_view text) : Variant() {
        V_BSTR(&m_value) = Bstr(text).Detach();
        V_VT(&m_value) = VT_BSTR;
    }
    explicit Variant(IUnknown* object) : Variant() {
        V_UNKNOWN(&m_value) = ComPtr<IUnknown>(object).Detach();
        V_VT(&m_value) = VT_UNKNOWN;
    }
    ~Variant() { VariantClear(&m_value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    const VARIANT& Get() const { return m_value; }

    /// The text of a VT_BSTR; empty for any other type.
    std::wstring_view Text() const {
        if (V_VT(&m_value) != VT_BSTR) return {};
        return {V_BSTR(&m_value), SysStringLen(V_BSTR(&m_value))};
    }

    VARIANT* Put() {
        VariantClear(&m_value);
        return &m_value;
    }

private:
    VARIANT m_value;
};

}  // namespace Win
