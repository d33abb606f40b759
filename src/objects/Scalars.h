#pragma once

#include "objects/Object.h"

#include <string>
#include <string_view>

namespace PDF {

class IObjectCipher;

class CPDFNull final : public CPDFObject {
public:
    using PlainClass = CPDFNull;
    static constexpr ObjectType kType = ObjectType::Null;

    explicit CPDFNull(ObjectStore& store) : CPDFObject(store, kType) {}

    void Write(Output& output, uint32_t number, uint32_t generation) override;

private:
    CPDFObject* NewCopy(ObjectStore& target) override;
};

class CPDFBoolean final : public CPDFObject {
public:
    using PlainClass = CPDFBoolean;
    static constexpr ObjectType kType = ObjectType::Boolean;

    CPDFBoolean(ObjectStore& store, bool value) : CPDFObject(store, kType), m_value(value) {}

    bool GetValue() const { return m_value; }
    void SetValue(bool value);
    void Write(Output& output, uint32_t number, uint32_t generation) override;

private:
    CPDFObject* NewCopy(ObjectStore& target) override;

    bool m_value;
};

class CPDFNumber final : public CPDFObject {
public:
    using PlainClass = CPDFNumber;
    static constexpr ObjectType kType = ObjectType::Number;

    CPDFNumber(ObjectStore& store, double value) : CPDFObject(store, kType), m_value(value) {}

    double GetValue() const { return m_value; }
    /// Truncated toward zero, and held to the range of the result.
    int GetInt() const;
    int64_t GetInt64() const;
    void SetValue(double value);
    void Write(Output& output, uint32_t number, uint32_t generation) override;

private:
    CPDFObject* NewCopy(ObjectStore& target) override;

    double m_value;
};

/// What names and strings have in common.
class CPDFByteValue : public CPDFObject {
public:
    const std::string& GetValue() const { return m_bytes; }
    void SetValue(std::string_view bytes);

protected:
    CPDFByteValue(ObjectStore& store, ObjectType type, std::string_view bytes)
        : CPDFObject(store, type), m_bytes(bytes) {}

    std::string m_bytes;
};

/// The value of `object` if it is a T, else `fallback`. Takes null, and follows no reference.
template <class T, class Value>
Value ValueOr(CPDFObject* object, Value fallback) {
    const T* const typed = As<T>(object);
    return typed ? Value(typed->GetValue()) : fallback;
}

/// `object` when it is a name or a string, else null.
CPDFByteValue* AsNameOrString(CPDFObject* object);

class CPDFName final : public CPDFByteValue {
public:
    using PlainClass = CPDFName;
    static constexpr ObjectType kType = ObjectType::Name;

    /// The bytes come without the slash.
    CPDFName(ObjectStore& store, std::string_view bytes) : CPDFByteValue(store, kType, bytes) {}

    void Write(Output& output, uint32_t number, uint32_t generation) override;

private:
    CPDFObject* NewCopy(ObjectStore& target) override;
};

class CPDFString : public CPDFByteValue {
public:
    using PlainClass = CPDFString;
    static constexpr ObjectType kType = ObjectType::String;

    CPDFString(ObjectStore& store, std::string_view bytes) : CPDFByteValue(store, kType, bytes) {}
    /// Encodes `text` as a PDF text string.
    CPDFString(ObjectStore& store, std::wstring_view text);

    /// The bytes read as a PDF text string.
    std::wstring GetText() const;
    void SetText(std::wstring_view text);
    /// GetText as a BSTR for the caller to free. Null gives null.
    static wchar_t* GetTextBSTR(const CPDFString* string);

    /// Decrypts a string just read from the indirect object `number`. Does nothing without a cipher or a number.
    void Decrypt(IObjectCipher* cipher, uint32_t number, uint32_t generation);
    /// The bytes as they were before Decrypt; empty for a string that was not decrypted.
    std::string_view GetBytesAsRead() const;

    void Write(Output& output, uint32_t number, uint32_t generation) override;

protected:
    virtual void WriteForm(Output& output, std::string_view bytes) const;

private:
    CPDFObject* NewCopy(ObjectStore& target) override;

    std::unique_ptr<std::string> m_bytesAsRead;
};

/// A string that is written in hexadecimal.
class CPDFHexString final : public CPDFString {
public:
    using CPDFString::CPDFString;

private:
    void WriteForm(Output& output, std::string_view bytes) const override;
};

/// The contents of a signature: written in hexadecimal and never encrypted.
class CPDFSignatureString final : public CPDFString {
public:
    using CPDFString::CPDFString;

    void Write(Output& output, uint32_t number, uint32_t generation) override;
};

/// An indirect reference. It points at its target; numbers are only given out when a file is written.
class CPDFIndirect final : public CPDFObject {
public:
    using PlainClass = CPDFIndirect;
    static constexpr ObjectType kType = ObjectType::Indirect;

    /// `target` is a document object, a cross-reference entry or null.
    CPDFIndirect(ObjectStore& store, IObject* target) : CPDFObject(store, kType), m_target(target) {}

    /// Loads the target on first use. Null when there is none.
    CPDFObject* GetTarget(LoadFlags flags = LoadFlags::None) {
        // Walks and writers ask for targets millions of times in a save, nearly always of loaded objects.
        if (GetPendingEntry()) return LoadTarget(flags);
        return static_cast<CPDFObject*>(m_target);
    }
    /// The cross-reference entry while the target is not loaded, else null.
    IObject* GetPendingEntry() const {
        return m_target && m_target->GetType() == ObjectType::PendingEntry ? m_target : nullptr;
    }
    void SetTarget(IObject* target);

    void Write(Output& output, uint32_t number, uint32_t generation) override;
    CPDFObject* Clone(ObjectStore& target, IPDFObjectFilter* filter, CloneMap& map) override;

private:
    CPDFObject* LoadTarget(LoadFlags flags);
    CPDFObject* NewCopy(ObjectStore& target) override;
    void FillCopy(CPDFObject& copy, IPDFObjectFilter* filter, CloneMap& map) override;

    IObject* m_target;
};

}  // namespace PDF
