/*
 * Implements the dictionary object on top of an EntryMap: typed lookup, changes, merging, cloning
 * and writing. Lookups take the stored value, follow a reference and then check the type. Most
 * changes go through SetKey or RemoveKey, which keep the modified mark up to date, while the
 * setters for simple values first try to change an existing object. Writing and cloning walk the
 * entries in the map's order and hand each value its own part of the work.
 */
#include "objects/Dictionary.h"

#include "base/Checked.h"
#include "base/Limits.h"
#include "objects/Objects.h"
#include "objects/SignatureValue.h"
#include "objects/SyntaxWriter.h"
#include "objects/TextString.h"
#include "objects/Values.h"

namespace PDF {
namespace {

// GetAs follows references, so a referenced value is changed in the object it refers to and the
// key keeps its reference. A value of another type is replaced by a new direct one.
template <class T, class Value>
void SetInPlace(CPDFDictionary& dictionary, std::string_view key, Value value) {
    if (T* const existing = dictionary.GetAs<T>(key)) {
        existing->SetValue(value);
    } else {
        dictionary.SetKey(key, dictionary.New<T>(value));
    }
}

// Makes a new object even if the key already holds one of this type, so holders of the former
// value do not see the change.
template <class T, class... Args>
T* SetNew(CPDFDictionary& dictionary, std::string_view key, const Args&... args) {
    T* const value = dictionary.New<T>(args...);
    dictionary.SetKey(key, value);
    return value;
}

}  // namespace

CPDFBoolean* CPDFDictionary::GetBoolean(std::string_view key) const {
    return GetAs<CPDFBoolean>(key);
}

CPDFNumber* CPDFDictionary::GetNumber(std::string_view key) const {
    return GetAs<CPDFNumber>(key);
}

CPDFString* CPDFDictionary::GetString(std::string_view key) const {
    return GetAs<CPDFString>(key);
}

CPDFName* CPDFDictionary::GetName(std::string_view key) const {
    return GetAs<CPDFName>(key);
}

CPDFArray* CPDFDictionary::GetArray(std::string_view key) const {
    return GetAs<CPDFArray>(key);
}

CPDFDictionary* CPDFDictionary::GetDictionary(std::string_view key) const {
    return GetAs<CPDFDictionary>(key);
}

CPDFStream* CPDFDictionary::GetStream(std::string_view key, LoadFlags flags) const {
    // The stored value is examined before it is resolved, because `flags` have to reach GetTarget.
    auto* const reference = As<CPDFIndirect>(GetRaw(key));
    return reference ? As<CPDFStream>(reference->GetTarget(flags)) : nullptr;
}

CPDFObject* CPDFDictionary::GetInheritable(std::string_view key) const {
    const CPDFDictionary* level = this;
    // The depth limit ends the walk when /Parent entries form a loop. This dictionary counts as
    // the first level.
    for (size_t depth = 0; level && depth < limits::kInheritanceDepth; ++depth) {
        if (CPDFObject* const value = level->Get(key)) return value;
        level = level->GetDictionary("Parent");
    }
    return nullptr;
}

bool CPDFDictionary::GetBooleanOr(std::string_view key, bool fallback) const {
    return ValueOr<CPDFBoolean>(Get(key), fallback);
}

double CPDFDictionary::GetNumberOr(std::string_view key, double fallback) const {
    return ValueOr<CPDFNumber>(Get(key), fallback);
}

int CPDFDictionary::GetIntOr(std::string_view key, int fallback) const {
    // The fallback passes through double, which holds each 32-bit int exactly.
    return SaturatedCast<int>(GetNumberOr(key, fallback));
}

std::string_view CPDFDictionary::GetNameOr(std::string_view key, std::string_view fallback) const {
    return ValueOr<CPDFName>(Get(key), fallback);
}

std::string_view CPDFDictionary::GetStringOr(std::string_view key, std::string_view fallback) const {
    return ValueOr<CPDFString>(Get(key), fallback);
}

std::wstring CPDFDictionary::GetText(std::string_view key) const {
    return DecodeTextString(GetStringOr(key));
}

std::vector<double> CPDFDictionary::GetNumbers(std::string_view key) const {
    const CPDFArray* const array = GetArray(key);
    return array ? array->GetNumbers() : std::vector<double>();
}

Rect CPDFDictionary::GetRect(std::string_view key) const {
    const CPDFArray* const array = GetArray(key);
    return array ? array->GetRect() : Rect();
}

Matrix CPDFDictionary::GetMatrix(std::string_view key) const {
    const CPDFArray* const array = GetArray(key);
    return array ? array->GetMatrix() : Matrix();
}

// When a stream is passed, the value already under the key stays and nothing is marked as
// modified.
void CPDFDictionary::SetKey(std::string_view key, CPDFObject* value) {
    if (!value) {
        RemoveKey(key);
    } else if (value->GetType() != ObjectType::Stream) {
        m_entries.Set(key, value);
        MarkModified();
    }
}

void CPDFDictionary::SetReference(std::string_view key, CPDFObject* target) {
    SetKey(key, target ? New<CPDFIndirect>(target) : nullptr);
}

void CPDFDictionary::RemoveKey(std::string_view key) {
    // Removing an absent key is no modification.
    if (m_entries.Remove(key)) MarkModified();
}

void CPDFDictionary::RenameKey(std::string_view newKey, std::string_view oldKey) {
    CPDFObject* const value = GetRaw(oldKey);
    // With equal keys the removal below would delete the entry that was just set.
    if (!value || newKey == oldKey) return;
    // `oldKey` may point into an entry, which adding a key can move.
    const std::string removed(oldKey);
    // A value already stored under `newKey` is replaced. The map does not set the modified mark;
    // RemoveKey does so below.
    m_entries.Set(newKey, value);
    RemoveKey(removed);
}

void CPDFDictionary::Clear() {
    m_entries.Clear();
    MarkModified();
}

void CPDFDictionary::Merge(const CPDFDictionary& source) {
    for (const auto& [key, value] : source) {
        SetKey(key, value);
    }
}

void CPDFDictionary::MergeMissing(const CPDFDictionary& source) {
    for (const auto& [key, value] : source) {
        if (!HasKey(key)) SetKey(key, value);
    }
}

// Unlike SetKey and Clear, this does not mark the dictionary as modified, so taking over parsed
// entries does not count as an edit.
void CPDFDictionary::AdoptEntries(Dictionary&& parsed) {
    parsed.TakeEntries().Swap(m_entries);
}

void CPDFDictionary::SetBoolean(std::string_view key, bool value) {
    SetInPlace<CPDFBoolean>(*this, key, value);
}

void CPDFDictionary::SetNumber(std::string_view key, double value) {
    SetInPlace<CPDFNumber>(*this, key, value);
}

void CPDFDictionary::SetName(std::string_view key, std::string_view name) {
    SetInPlace<CPDFName>(*this, key, name);
}

void CPDFDictionary::SetString(std::string_view key, std::string_view bytes) {
    SetInPlace<CPDFString>(*this, key, bytes);
}

void CPDFDictionary::SetText(std::string_view key, std::wstring_view text) {
    SetString(key, EncodeTextString(text));
}

CPDFArray* CPDFDictionary::SetNumbers(std::string_view key, std::span<const double> numbers) {
    return SetNew<CPDFArray>(*this, key, numbers);
}

CPDFArray* CPDFDictionary::SetNumbers(std::string_view key, std::initializer_list<double> numbers) {
    return SetNumbers(key, std::span(numbers));
}

void CPDFDictionary::SetRect(std::string_view key, const Rect& rect) {
    SetNew<CPDFRectangle>(*this, key, rect);
}

void CPDFDictionary::SetMatrix(const Matrix& matrix, std::string_view key) {
    SetNumbers(key, {matrix.a, matrix.b, matrix.c, matrix.d, matrix.e, matrix.f});
}

CPDFArray* CPDFDictionary::SetNewArray(std::string_view key) {
    return SetNew<CPDFArray>(*this, key);
}

CPDFDictionary* CPDFDictionary::SetNewDictionary(std::string_view key) {
    return SetNew<CPDFDictionary>(*this, key);
}

// An array reached through a reference is returned itself, so changes to it show wherever it is
// referenced. A value of another type is lost.
CPDFArray* CPDFDictionary::GetOrCreateArray(std::string_view key) {
    CPDFArray* const array = GetArray(key);
    return array ? array : SetNewArray(key);
}

CPDFDictionary* CPDFDictionary::GetOrCreateDictionary(std::string_view key) {
    CPDFDictionary* const dictionary = GetDictionary(key);
    return dictionary ? dictionary : SetNewDictionary(key);
}

CPDFDictionary* CPDFDictionary::GetDirectDictionary(std::string_view key) {
    CPDFDictionary* const value = GetDictionary(key);
    // The resolved value equals the stored one only when no reference lies between them.
    if (!value || value == GetRaw(key)) return value;
    auto* const direct = New<CPDFDictionary>();
    // Only the entries are copied. Both dictionaries now hold the same value objects, so SetNumber
    // on the copy still changes a number that the referenced dictionary shares; SetKey does not.
    direct->Merge(*value);
    SetKey(key, direct);
    return direct;
}

// The pointer leads into the name or string object itself, so it is good only while that object
// lives and keeps its value.
const std::string* CPDFDictionary::GetDestName() const {
    const CPDFByteValue* const name = AsNameOrString(Get("Dest"));
    return name ? &name->GetValue() : nullptr;
}

void CPDFDictionary::SetDestName(const char* name) {
    // Stores a new string each time, where SetString would change the existing one for all who
    // share it.
    SetKey("Dest", name ? New<CPDFString>(name) : nullptr);
}

void CPDFDictionary::SetDestText(const wchar_t* name) {
    SetKey("Dest", name ? New<CPDFString>(name) : nullptr);
}

Rect CPDFDictionary::GetBBox() const {
    return GetRect("BBox");
}

void CPDFDictionary::SetBBox(const Rect& box) {
    SetRect("BBox", box);
}

void CPDFDictionary::MarkReferencesDeleted() {
    for (const auto& entry : *this) {
        // The mark goes on the object a reference leads to, not on the reference. Direct values
        // are marked too.
        if (CPDFObject* const value = Resolve(entry.value)) value->SetDeleted();
    }
}

// Looks at the values as stored, so /Contents must be a direct string. A missing /Type is
// accepted, but another name, such as /Annot, rules the dictionary out.
bool IsSignatureValue(const CPDFDictionary& dictionary) {
    if (!dictionary.HasKey("ByteRange") || !As<CPDFString>(dictionary.GetRaw("Contents"))) return false;
    const CPDFName* type = As<CPDFName>(dictionary.GetRaw("Type"));
    return !type || type->GetValue() == "Sig" || type->GetValue() == "DocTimeStamp";
}

void CPDFDictionary::Write(Output& output, uint32_t number, uint32_t generation) {
    const NestingGuard nesting(GetStore().m_writing, this, limits::kObjectDepth);
    if (!nesting) {
        // Values can be shared, so dictionaries may nest very deeply or contain each other.
        // Writing null ends the descent and still leaves a complete value after the key.
        WriteNull(output);
        return;
    }
    output.Put("<<");
    for (const auto& [key, value] : *this) {
        // The key is dropped along with the value; in PDF an entry whose value is null means the
        // same as no entry.
        if (value->IsNullOrDeleted()) continue;
        // Written as object 0, a string is not enciphered: other readers take a signature's value as it stands.
        const bool clear = key == "Contents" && IsSignatureValue(*this);
        WriteEntry(output, key, *value, clear ? 0 : number, generation);
    }
    // The entry goes to the output only; the dictionary itself is not changed by saving.
    if (HasSaveMark(SaveMark::AddMissingWidth) && !HasKey("MissingWidth")) output.Put("/MissingWidth 0");
    WriteImpliedEntries(output);
    output.Put(">>");
}

void CPDFDictionary::WriteEntry(Output& output, std::string_view key, CPDFObject& value, uint32_t number,
                                uint32_t generation) {
    WriteName(output, key);
    // `number` and `generation` belong to the enclosing indirect object. Direct values at any
    // depth receive them, because enciphering a string depends on them.
    value.Write(output, number, generation);
}

void CPDFDictionary::CloneEntriesInto(CPDFDictionary& copy, IPDFObjectFilter* filter, CloneMap& map) const {
    for (const auto& entry : *this) {
        // Cloning a value can lead back to this dictionary and change it.
        const std::string key(entry.key);
        // The clone is made in the store of `copy`. If it comes back null, SetKey leaves the key
        // out.
        copy.SetKey(key, entry.value->Clone(copy.GetStore(), filter, map));
    }
}

CPDFObject* CPDFDictionary::NewCopy(ObjectStore& target) {
    return target.New<CPDFDictionary>();
}

void CPDFDictionary::FillCopy(CPDFObject& copy, IPDFObjectFilter* filter, CloneMap& map) {
    // The cast relies on `copy` being a dictionary, as NewCopy makes it; a class that overrides
    // NewCopy must keep to that.
    CloneEntriesInto(static_cast<CPDFDictionary&>(copy), filter, map);
}

}  // namespace PDF
