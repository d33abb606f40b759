/*
 * Keeps an ordered list of PDF objects and gives typed access to it. The readers go through Get or
 * GetAs and replace an element that is missing or of another type by a fallback or null. The
 * adders make their objects in the array's own store and end in Add, and each change to the list
 * is followed by MarkModified. Writing and cloning work on the stored elements themselves and
 * recurse into them.
 */
#include "objects/Array.h"

#include <algorithm>
#include <array>

#include "base/Checked.h"
#include "base/Limits.h"
#include "objects/Objects.h"
#include "objects/SyntaxWriter.h"
#include "objects/TextString.h"

namespace PDF {

// The delegated constructor sets the store first, which AddNumber needs to make its objects.
// Reserving the exact count keeps Add from choosing its own initial capacity.
CPDFArray::CPDFArray(ObjectStore& store, std::span<const double> numbers) : CPDFArray(store) {
    m_elements.reserve(numbers.size());
    for (const double number : numbers) {
        AddNumber(number);
    }
}

CPDFBoolean* CPDFArray::GetBoolean(size_t index) const {
    return GetAs<CPDFBoolean>(index);
}

CPDFNumber* CPDFArray::GetNumber(size_t index) const {
    return GetAs<CPDFNumber>(index);
}

CPDFString* CPDFArray::GetString(size_t index) const {
    return GetAs<CPDFString>(index);
}

CPDFName* CPDFArray::GetName(size_t index) const {
    return GetAs<CPDFName>(index);
}

CPDFArray* CPDFArray::GetArray(size_t index) const {
    return GetAs<CPDFArray>(index);
}

CPDFDictionary* CPDFArray::GetDictionary(size_t index) const {
    return GetAs<CPDFDictionary>(index);
}

CPDFStream* CPDFArray::GetStream(size_t index) const {
    return GetAs<CPDFStream>(index);
}

double CPDFArray::GetNumberOr(size_t index, double fallback) const {
    return ValueOr<CPDFNumber>(Get(index), fallback);
}

int CPDFArray::GetIntOr(size_t index, int fallback) const {
    // A plain cast of a double outside the range of int would be undefined.
    return SaturatedCast<int>(GetNumberOr(index, fallback));
}

std::string_view CPDFArray::GetNameOr(size_t index, std::string_view fallback) const {
    return ValueOr<CPDFName>(Get(index), fallback);
}

std::string_view CPDFArray::GetStringOr(size_t index, std::string_view fallback) const {
    return ValueOr<CPDFString>(Get(index), fallback);
}

std::wstring CPDFArray::GetText(size_t index) const {
    return DecodeTextString(GetStringOr(index));
}

std::vector<double> CPDFArray::GetNumbers() const {
    // Elements that are not numbers keep their place with the fallback, so an index means the same
    // in both lists.
    std::vector<double> numbers(GetCount());
    for (size_t index = 0; index < numbers.size(); ++index) {
        numbers[index] = GetNumberOr(index);
    }
    return numbers;
}

Rect CPDFArray::GetRect() const {
    return {GetNumberOr(0), GetNumberOr(1), GetNumberOr(2), GetNumberOr(3)};
}

Matrix CPDFArray::GetMatrix() const {
    // Entries 0 and 3 are the scales on the matrix's diagonal; they fall back to 1, so a short
    // array does not collapse what it transforms.
    return {GetNumberOr(0, 1), GetNumberOr(1), GetNumberOr(2), GetNumberOr(3, 1), GetNumberOr(4), GetNumberOr(5)};
}

std::optional<size_t> CPDFArray::IndexOf(const CPDFObject* object) const {
    for (size_t index = 0; object && index < GetCount(); ++index) {
        // An element matches as it is stored or as Get returns it. Null matches nothing, which
        // InsertBefore and Remove rely on.
        if (m_elements[index] == object || Get(index) == object) return index;
    }
    return std::nullopt;
}

void CPDFArray::Add(CPDFObject* object) {
    // Most arrays are rectangles or shorter.
    constexpr size_t kInitialCapacity = 4;

    // Null adds no element; AddReference and FillCopy pass it on and leave the test to this line.
    if (object) {
        if (m_elements.capacity() == 0) m_elements.reserve(kInitialCapacity);
        m_elements.push_back(object);
    }
    MarkModified();
}

void CPDFArray::Insert(size_t index, CPDFObject* object) {
    // An index past the end appends: 10 in an array of three elements becomes 3.
    if (object) m_elements.insert(m_elements.begin() + static_cast<ptrdiff_t>(std::min(index, GetCount())), object);
    MarkModified();
}

void CPDFArray::InsertBefore(CPDFObject* object, const CPDFObject* before) {
    // When the object to insert before is null or not found, the new one goes to the end.
    Insert(IndexOf(before).value_or(GetCount()), object);
}

void CPDFArray::SetAt(size_t index, CPDFObject* object) {
    // Unlike Insert, this never lengthens the array: a bad index or a null object changes nothing
    // and does not mark it modified.
    if (index >= GetCount() || !object) return;
    m_elements[index] = object;
    MarkModified();
}

void CPDFArray::Remove(const CPDFObject* object) {
    // Only the first match goes; a second entry for the same object stays.
    if (const auto index = IndexOf(object)) RemoveAt(*index);
}

void CPDFArray::RemoveAt(size_t index) {
    if (index >= GetCount()) return;
    // Later elements move down by one, so a loop that removes by index must run backwards or stay
    // at the index after a removal.
    m_elements.erase(m_elements.begin() + static_cast<ptrdiff_t>(index));
    MarkModified();
}

void CPDFArray::Clear() {
    m_elements.clear();
    MarkModified();
}

void CPDFArray::AddBoolean(bool value) {
    Add(New<CPDFBoolean>(value));
}

void CPDFArray::AddNumber(double value) {
    Add(New<CPDFNumber>(value));
}

void CPDFArray::AddName(std::string_view name) {
    Add(New<CPDFName>(name));
}

void CPDFArray::AddString(std::string_view bytes) {
    Add(New<CPDFString>(bytes));
}

void CPDFArray::AddText(std::wstring_view text) {
    Add(New<CPDFString>(text));
}

void CPDFArray::AddReference(CPDFObject* target) {
    // The array holds a new CPDFIndirect that points to the target, not the target itself.
    Add(target ? New<CPDFIndirect>(target) : nullptr);
}

CPDFArray* CPDFArray::AddNewArray() {
    auto* const array = New<CPDFArray>();
    // The array is added while still empty; the caller fills it through the returned pointer.
    Add(array);
    return array;
}

CPDFDictionary* CPDFArray::AddNewDictionary() {
    auto* const dictionary = New<CPDFDictionary>();
    Add(dictionary);
    return dictionary;
}

void CPDFArray::Write(Output& output, uint32_t number, uint32_t generation) {
    const NestingGuard nesting(GetStore().m_writing, this, limits::kObjectDepth);
    if (!nesting) {
        // When the guard refuses, a null stands in for the whole array, so the output still has a
        // value here and the recursion ends.
        WriteNull(output);
        return;
    }
    output.Put("[");
    for (size_t index = 0; index < GetCount(); ++index) {
        CPDFObject& element = *m_elements[index];
        // The stored element is written, not what Get returns for it. Null and deleted ones are
        // left out, so those after them come earlier in the output than in memory.
        if (!element.IsNullOrDeleted()) element.Write(output, number, generation);
    }
    output.Put("]");
}

CPDFObject* CPDFArray::NewCopy(ObjectStore& target) {
    // The copy starts empty in the target store; FillCopy adds the elements to it.
    return target.New<CPDFArray>();
}

void CPDFArray::FillCopy(CPDFObject& copy, IPDFObjectFilter* filter, CloneMap& map) {
    for (size_t index = 0; index < GetCount(); ++index) {
        // The cast is unchecked: copy must be an array, as NewCopy makes it. Elements are cloned
        // into the copy's store, not this one's, and share one map. If Clone returns null, Add
        // drops the element.
        static_cast<CPDFArray&>(copy).Add(m_elements[index]->Clone(copy.GetStore(), filter, map));
    }
}

CPDFRectangle::CPDFRectangle(ObjectStore& store, double x1, double y1, double x2, double y2)
    : CPDFArray(store, std::array{x1, y1, x2, y2}) {}

CPDFRectangle::CPDFRectangle(ObjectStore& store, const Rect& rect)
    : CPDFRectangle(store, rect.left, rect.bottom, rect.right, rect.top) {}

}  // namespace PDF
