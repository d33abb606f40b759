#pragma once

#include "objects/EntryMap.h"
#include "objects/Value.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Light values: plain data that belongs to no document, such as the operands of a content stream.
namespace PDF {

/// `MakeValue<Number>(1.5)`.
template <class T, class... Args>
std::unique_ptr<T, ObjectReleaser> MakeValue(Args&&... args) {
    return std::unique_ptr<T, ObjectReleaser>(new T(std::forward<Args>(args)...));
}

/// `value` as the light class T; null when it is null or of another type. Not for document objects.
template <class T>
const T* ValueAs(const IObject* value) {
    return value && value->GetType() == T::kValueType ? static_cast<const T*>(value) : nullptr;
}

template <class T, ObjectType Type>
class Object : public IObject {
public:
    static constexpr ObjectType kValueType = Type;

    explicit Object(T value) : m_value(std::move(value)) {}

    ObjectType GetType() const override { return Type; }
    const T& GetValue() const { return m_value; }
    void SetValue(T value) { m_value = std::move(value); }

private:
    T m_value;
};

class Null final : public IObject {
public:
    static constexpr ObjectType kValueType = ObjectType::Null;

    ObjectType GetType() const override { return kValueType; }
    ObjectPtr Clone() const override;
    void Write(Output& output) const override;
};

class Boolean final : public Object<bool, ObjectType::Boolean> {
public:
    using Object::Object;

    ObjectPtr Clone() const override;
    void Write(Output& output) const override;
};

class Number final : public Object<double, ObjectType::Number> {
public:
    using Object::Object;

    ObjectPtr Clone() const override;
    void Write(Output& output) const override;
};

/// The bytes of a name, without the slash and with #xx decoded.
class Name : public Object<std::string, ObjectType::Name> {
public:
    explicit Name(std::string_view bytes) : Object(std::string(bytes)) {}
    explicit Name(const char* text) : Object(text ? text : "") {}

    ObjectPtr Clone() const override;
    void Write(Output& output) const override;
};

class String final : public Name {
public:
    static constexpr ObjectType kValueType = ObjectType::String;

    using Name::Name;

    ObjectType GetType() const override { return kValueType; }
    ObjectPtr Clone() const override;
    void Write(Output& output) const override;
};

/// Owns its elements, none of which is null.
class Array final : public IObject {
public:
    static constexpr ObjectType kValueType = ObjectType::Array;

    Array() = default;
    Array(const Array& source);
    Array(Array&&) noexcept = default;
    Array& operator=(Array source) noexcept;

    ObjectType GetType() const override { return kValueType; }
    ObjectPtr Clone() const override;
    void Write(Output& output) const override;

    size_t GetCount() const { return m_elements.size(); }
    /// Null past the end.
    IObject* Get(size_t index) const { return index < m_elements.size() ? m_elements[index].get() : nullptr; }
    /// A null element is left out.
    void Add(ObjectPtr element);
    void Reserve(size_t count) { m_elements.reserve(count); }
    /// An index past the end appends.
    void Insert(size_t index, ObjectPtr element);
    void RemoveAt(size_t index);

    auto begin() const { return m_elements.begin(); }
    auto end() const { return m_elements.end(); }

private:
    std::vector<ObjectPtr> m_elements;
};

/// Owns its values, none of which is null. `for (const auto& [key, value] : dictionary)` walks it.
class Dictionary final : public IObject {
public:
    static constexpr ObjectType kValueType = ObjectType::Dictionary;

    Dictionary() = default;
    Dictionary(const Dictionary& source);
    Dictionary(Dictionary&&) noexcept = default;
    Dictionary& operator=(Dictionary source) noexcept;
    ~Dictionary() override;

    ObjectType GetType() const override { return kValueType; }
    ObjectPtr Clone() const override;
    void Write(Output& output) const override;

    size_t GetCount() const { return m_entries.GetCount(); }
    IObject* Get(std::string_view key) const { return m_entries.Find(key); }
    /// A null value removes the key.
    void Set(std::string_view key, ObjectPtr value);
    /// Makes room for `count` entries in all.
    void Reserve(size_t count) { m_entries.Reserve(count); }
    void Remove(std::string_view key);
    void Clear();
    /// Adds a copy of every entry of `source`.
    void CopyFrom(const Dictionary& source);
    /// Gives up the entries together with the ownership of their values.
    EntryMap TakeEntries() { return std::move(m_entries); }

    EntryMap::Iterator<IObject> begin() const { return EntryMap::Iterator<IObject>(m_entries); }
    std::default_sentinel_t end() const { return {}; }

private:
    void ReleaseValues();

    EntryMap m_entries;
};

}  // namespace PDF
