#pragma once

#include "base/Geometry.h"
#include "objects/EntryMap.h"
#include "objects/Object.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Gdiplus {
class RectF;
}  // namespace Gdiplus

namespace PDF {

class Dictionary;

/// Keys are written without the slash. Getters follow a reference, and answer null or the fallback for
/// an absent key and for a value of another type. Views of names and strings last until those change.
class CPDFDictionary : public CPDFObject {
public:
    using PlainClass = CPDFDictionary;
    static constexpr ObjectType kType = ObjectType::Dictionary;

    explicit CPDFDictionary(ObjectStore& store) : CPDFObject(store, kType) {}

    size_t GetCount() const { return m_entries.GetCount(); }
    bool IsEmpty() const { return GetCount() == 0; }
    bool HasKey(std::string_view key) const { return GetRaw(key) != nullptr; }
    /// The value as it is stored, which may be a reference.
    CPDFObject* GetRaw(std::string_view key) const { return static_cast<CPDFObject*>(m_entries.Find(key)); }
    /// `for (const auto& [key, value] : dictionary)` yields the stored values in entry order.
    EntryMap::Iterator<CPDFObject> begin() const { return EntryMap::Iterator<CPDFObject>(m_entries); }
    std::default_sentinel_t end() const { return {}; }

    CPDFObject* Get(std::string_view key) const { return Resolve(GetRaw(key)); }
    /// `page.GetAs<CPDFPageTreeNode>("Parent")`.
    template <class T>
    T* GetAs(std::string_view key) const {
        return As<T>(Get(key));
    }
    CPDFBoolean* GetBoolean(std::string_view key) const;
    CPDFNumber* GetNumber(std::string_view key) const;
    CPDFString* GetString(std::string_view key) const;
    CPDFName* GetName(std::string_view key) const;
    CPDFArray* GetArray(std::string_view key) const;
    CPDFDictionary* GetDictionary(std::string_view key) const;
    /// Only a reference leads to a stream.
    CPDFStream* GetStream(std::string_view key, LoadFlags flags = LoadFlags::None) const;
    /// Get in this dictionary, or else in the nearest one up the /Parent chain that has the key.
    CPDFObject* GetInheritable(std::string_view key) const;

    bool GetBooleanOr(std::string_view key, bool fallback = false) const;
    double GetNumberOr(std::string_view key, double fallback = 0) const;
    int GetIntOr(std::string_view key, int fallback = 0) const;
    std::string_view GetNameOr(std::string_view key, std::string_view fallback = {}) const;
    std::string_view GetStringOr(std::string_view key, std::string_view fallback = {}) const;
    /// A string read as a PDF text string.
    std::wstring GetText(std::string_view key) const;
    /// An array's elements; 0 for one that is no number.
    std::vector<double> GetNumbers(std::string_view key) const;
    /// [left bottom right top], not reordered; 0 for what is missing.
    Rect GetRect(std::string_view key) const;

    std::string_view GetTypeName() const { return GetNameOr("Type"); }
    std::string_view GetSubtypeName() const { return GetNameOr("Subtype"); }
    CPDFDictionary* GetOC() const { return GetDictionary("OC"); }
    CPDFDictionary* GetPieceInfo() const { return GetDictionary("PieceInfo"); }

    /// A null value removes the key. A stream is ignored: use SetReference.
    void SetKey(std::string_view key, CPDFObject* value);
    /// Stores a new reference to `target`; null removes the key.
    void SetReference(std::string_view key, CPDFObject* target);
    void RemoveKey(std::string_view key);
    void RenameKey(std::string_view newKey, std::string_view oldKey);
    void Clear();
    /// Sets every entry of `source`. The values are shared, not copied.
    void Merge(const CPDFDictionary& source);
    /// Merge for the keys that this dictionary lacks.
    void MergeMissing(const CPDFDictionary& source);
    /// Replaces the entries by those that a parser filled with objects of this document.
    void AdoptEntries(Dictionary&& parsed);

    /// These five change a value of the right type in place, so that all who share it see the change.
    /// To leave a shared value alone, remove the key first.
    void SetBoolean(std::string_view key, bool value);
    void SetNumber(std::string_view key, double value);
    void SetName(std::string_view key, std::string_view name);
    void SetString(std::string_view key, std::string_view bytes);
    void SetText(std::string_view key, std::wstring_view text);

    /// These store a new direct value, whatever the key held.
    CPDFArray* SetNumbers(std::string_view key, std::span<const double> numbers);
    CPDFArray* SetNumbers(std::string_view key, std::initializer_list<double> numbers);
    void SetRect(std::string_view key, const Rect& rect);
    CPDFArray* SetNewArray(std::string_view key);
    CPDFDictionary* SetNewDictionary(std::string_view key);

    /// The value, or a new direct one in place of anything else.
    CPDFArray* GetOrCreateArray(std::string_view key);
    CPDFDictionary* GetOrCreateDictionary(std::string_view key);
    /// The value if it is a direct dictionary. A referenced one is first replaced by a direct shallow copy.
    CPDFDictionary* GetDirectDictionary(std::string_view key);

    /// The bytes of /Dest when it is a string or a name, else null.
    const std::string* GetDestName() const;
    /// Null removes /Dest.
    void SetDestName(const char* name);
    /// /Dest as text: a string is read as a PDF text string, a name in the ANSI code page.
    std::optional<std::wstring> GetDestText() const;
    void SetDestText(const wchar_t* name);
    bool HasDest() const { return Get("Dest") != nullptr; }
    Rect GetBBox() const;
    void SetBBox(const Rect& box);
    /// False, and an empty rectangle, when /BBox is no array. The size may be negative.
    bool GetBBoxF(Gdiplus::RectF& box) const;
    void SetBBoxF(const Gdiplus::RectF& box);
    /// Has the identity's values for what is missing.
    Matrix GetMatrix(std::string_view key = "Matrix") const;
    void SetMatrix(const Matrix& matrix, std::string_view key = "Matrix");
    /// Null removes /OC.
    void SetOC(CPDFObject* optionalContent) { SetReference("OC", optionalContent); }
    /// Puts `text` in the /Metadata stream, which is made if need be.
    void SetMetadata(std::wstring_view text);

    /// Leaves every value out of the running save.
    void MarkReferencesDeleted();

    /// This dictionary seen through another interface: a `View(*this)`, made on first use and kept
    /// until just before the document's objects are destroyed.
    template <class View>
    View& GetView() {
        return GetViewOf<View>(*this);
    }

    void Write(Output& output, uint32_t number, uint32_t generation) override;
    /// Stores a clone of every value in `copy`.
    void CloneEntriesInto(CPDFDictionary& copy, IPDFObjectFilter* filter, CloneMap& map) const;

protected:
    CPDFObject* NewCopy(ObjectStore& target) override;
    void FillCopy(CPDFObject& copy, IPDFObjectFilter* filter, CloneMap& map) override;
    /// Writes, after the entries, those that the class stands for without holding them.
    virtual void WriteImpliedEntries(Output&) {}
    /// Writes one entry that is not left out.
    virtual void WriteEntry(Output& output, std::string_view key, CPDFObject& value, uint32_t number,
                            uint32_t generation);

private:
    EntryMap m_entries;
};

}  // namespace PDF
