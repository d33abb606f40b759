#pragma once

#include <cstdint>
#include <memory>

namespace PDF {

class Output;

enum class ObjectType : uint8_t {
    Boolean = 0,
    Number = 1,
    String = 2,
    Name = 3,
    Array = 4,
    Dictionary = 5,
    Stream = 6,
    Null = 7,
    Indirect = 8,
    /// A cross-reference entry that stands in for an object not loaded yet.
    PendingEntry = 9,
};

/// Whether a value of the type holds no other values.
constexpr bool IsScalar(ObjectType type) {
    return type == ObjectType::Boolean || type == ObjectType::Number || type == ObjectType::String ||
           type == ObjectType::Name || type == ObjectType::Null;
}

class IObject;

struct ObjectReleaser {
    void operator()(IObject* object) const;
};

/// Owns a light value. It may also carry a document object, which letting go leaves alone.
using ObjectPtr = std::unique_ptr<IObject, ObjectReleaser>;

/// Any PDF value: a light value on the heap (objects/Values.h) or an object of a document (objects/Object.h).
class IObject {
public:
    virtual ObjectType GetType() const = 0;
    /// A deep copy of a light value; null for anything else.
    virtual ObjectPtr Clone() const { return nullptr; }
    /// Writes the syntax of a light value, and nothing for anything else.
    virtual void Write(Output&) const {}
    /// Deletes a light value.
    virtual void Release() { delete this; }
    virtual ~IObject() = default;
};

inline void ObjectReleaser::operator()(IObject* object) const {
    object->Release();
}

}  // namespace PDF
