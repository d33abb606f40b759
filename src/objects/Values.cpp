/*
 * Implements copying, writing and ownership for the light values. Scalars copy themselves and hand
 * their value to the syntax writer, while arrays and dictionaries do both by calling Clone and
 * Write on what they hold. Array elements are freed by their smart pointers, but a dictionary's
 * map holds raw pointers, so Dictionary has to release each value itself.
 */
#include "objects/Values.h"

#include <algorithm>

#include "objects/SyntaxWriter.h"

namespace PDF {

ObjectPtr Null::Clone() const {
    return MakeValue<Null>();
}

void Null::Write(Output& output) const {
    WriteNull(output);
}

ObjectPtr Boolean::Clone() const {
    return MakeValue<Boolean>(*this);
}

void Boolean::Write(Output& output) const {
    WriteBoolean(output, GetValue());
}

ObjectPtr Number::Clone() const {
    return MakeValue<Number>(*this);
}

void Number::Write(Output& output) const {
    WriteNumber(output, GetValue());
}

ObjectPtr Name::Clone() const {
    return MakeValue<Name>(*this);
}

void Name::Write(Output& output) const {
    WriteName(output, GetValue());
}

// String derives from Name, so without its own Clone and Write a string would be copied and
// written as a name.
ObjectPtr String::Clone() const {
    return MakeValue<String>(*this);
}

void String::Write(Output& output) const {
    WriteLiteralString(output, GetValue());
}

Array::Array(const Array& source) : Array() {
    for (const ObjectPtr& element : source) {
        // Clone gives null for a document object and Add skips null, so the copy can be shorter
        // than the source.
        Add(element->Clone());
    }
}

// The parameter is already a copy or a moved value, so nothing can fail here. The old elements go
// with it when it is destroyed.
Array& Array::operator=(Array source) noexcept {
    m_elements.swap(source.m_elements);
    return *this;
}

ObjectPtr Array::Clone() const {
    return MakeValue<Array>(*this);
}

void Array::Write(Output& output) const {
    output.Put("[");
    for (const ObjectPtr& element : m_elements) {
        element->Write(output);
    }
    output.Put("]");
}

void Array::Add(ObjectPtr element) {
    if (element) m_elements.push_back(std::move(element));
}

void Array::Insert(size_t index, ObjectPtr element) {
    // With 3 elements, index 10 becomes 3, the end position.
    const auto position = static_cast<ptrdiff_t>(std::min(index, GetCount()));
    if (element) m_elements.insert(m_elements.begin() + position, std::move(element));
}

void Array::RemoveAt(size_t index) {
    if (index < GetCount()) m_elements.erase(m_elements.begin() + static_cast<ptrdiff_t>(index));
}

// Delegating makes the destructor run, and release the copies so far, when copying fails.
Dictionary::Dictionary(const Dictionary& source) : Dictionary() {
    CopyFrom(source);
}

Dictionary& Dictionary::operator=(Dictionary source) noexcept {
    m_entries.Swap(source.m_entries);
    return *this;
}

Dictionary::~Dictionary() {
    ReleaseValues();
}

ObjectPtr Dictionary::Clone() const {
    return MakeValue<Dictionary>(*this);
}

void Dictionary::Write(Output& output) const {
    output.Put("<<");
    for (const auto& [key, value] : *this) {
        WriteName(output, key);
        value->Write(output);
    }
    output.Put(">>");
}

void Dictionary::Set(std::string_view key, ObjectPtr value) {
    if (!value) {
        Remove(key);
        return;
    }
    // `value` keeps ownership until the map has stored the pointer, so a throw in between leaks
    // nothing. The value that was replaced is released when `replaced` leaves scope.
    const ObjectPtr replaced(m_entries.Set(key, value.get()));
    static_cast<void>(value.release());
}

void Dictionary::Remove(std::string_view key) {
    const ObjectPtr removed(m_entries.Remove(key));
}

void Dictionary::Clear() {
    ReleaseValues();
    m_entries.Clear();
}

void Dictionary::CopyFrom(const Dictionary& source) {
    for (const auto& [key, value] : source) {
        // A value without a light copy clones to null, and Set then removes that key from this
        // dictionary.
        Set(key, value->Clone());
    }
}

// Leaves dangling pointers in the map, so the map must be cleared or destroyed right after.
void Dictionary::ReleaseValues() {
    for (const auto& entry : *this) {
        entry.value->Release();
    }
}

}  // namespace PDF
