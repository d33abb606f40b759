#pragma once

#include "base/Geometry.h"
#include "objects/Object.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace PDF {

/// Getters follow a reference, and answer null or the fallback past the end and for another type.
class CPDFArray : public CPDFObject {
public:
    using PlainClass = CPDFArray;
    static constexpr ObjectType kType = ObjectType::Array;

    explicit CPDFArray(ObjectStore& store) : CPDFObject(store, kType) {}
    /// An array of numbers.
    CPDFArray(ObjectStore& store, std::span<const double> numbers);

    size_t GetCount() const { return m_elements.size(); }
    bool IsEmpty() const { return m_elements.empty(); }
    /// The element as it is stored, which may be a reference.
    CPDFObject* GetRaw(size_t index) const { return index < m_elements.size() ? m_elements[index] : nullptr; }
    /// A loop over the array yields the stored elements, and must not change it.
    auto begin() const { return m_elements.begin(); }
    auto end() const { return m_elements.end(); }

    CPDFObject* Get(size_t index) const { return Resolve(GetRaw(index)); }
    template <class T>
    T* GetAs(size_t index) const {
        return As<T>(Get(index));
    }
    CPDFBoolean* GetBoolean(size_t index) const;
    CPDFNumber* GetNumber(size_t index) const;
    CPDFString* GetString(size_t index) const;
    CPDFName* GetName(size_t index) const;
    CPDFArray* GetArray(size_t index) const;
    CPDFDictionary* GetDictionary(size_t index) const;
    CPDFStream* GetStream(size_t index) const;

    double GetNumberOr(size_t index, double fallback = 0) const;
    int GetIntOr(size_t index, int fallback = 0) const;
    std::string_view GetNameOr(size_t index, std::string_view fallback = {}) const;
    std::string_view GetStringOr(size_t index, std::string_view fallback = {}) const;
    std::wstring GetText(size_t index) const;
    /// One value for each element; 0 for an element that is no number.
    std::vector<double> GetNumbers() const;
    /// Reads [left bottom right top] without reordering the corners.
    Rect GetRect() const;
    /// Has the identity's values for what is missing.
    Matrix GetMatrix() const;

    /// The first element that is `object` or refers to it.
    std::optional<size_t> IndexOf(const CPDFObject* object) const;

    /// Add and Insert leave a null `object` out.
    void Add(CPDFObject* object);
    /// Makes room for `count` elements in all, so that adding them allocates nothing more.
    void Reserve(size_t count) { m_elements.reserve(count); }
    /// An index past the end appends.
    void Insert(size_t index, CPDFObject* object);
    /// Appends when `before` is not in the array.
    void InsertBefore(CPDFObject* object, const CPDFObject* before);
    /// Replaces an element. Does nothing past the end.
    void SetAt(size_t index, CPDFObject* object);
    void Remove(const CPDFObject* object);
    void RemoveAt(size_t index);
    void Clear();

    void AddBoolean(bool value);
    void AddNumber(double value);
    void AddName(std::string_view name);
    void AddString(std::string_view bytes);
    void AddText(std::wstring_view text);
    void AddReference(CPDFObject* target);
    CPDFArray* AddNewArray();
    CPDFDictionary* AddNewDictionary();

    void Write(Output& output, uint32_t number, uint32_t generation) override;

private:
    CPDFObject* NewCopy(ObjectStore& target) override;
    void FillCopy(CPDFObject& copy, IPDFObjectFilter* filter, CloneMap& map) override;

    std::vector<CPDFObject*> m_elements;
};

class CPDFRectangle final : public CPDFArray {
public:
    CPDFRectangle(ObjectStore& store, double x1, double y1, double x2, double y2);
    /// [left bottom right top].
    CPDFRectangle(ObjectStore& store, const Rect& rect);
};

}  // namespace PDF
