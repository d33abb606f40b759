#pragma once

#include "objects/Value.h"

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace PDF {

class CPDFArray;
class CPDFBoolean;
class CPDFDictionary;
class CPDFDocument;
class CPDFIndirect;
class CPDFName;
class CPDFNumber;
class CPDFObject;
class CPDFStream;
class CPDFString;
class ObjectStore;
enum class SaveMark : uint32_t;
struct SaveEntry;
struct UpdateCacheRecord;

/// Tells the document-model classes apart.
enum class ClassCode : int {
    Plain = -1,
    Font = 0,
    Image = 1,
    Annotation = 2,
    Action = 3,
    Page = 4,
    PageTreeNode = 5,
    Signature = 6,
    MetadataStream = 7,
    ObjectStream = 8,
    OptionalContentGroup = 9,
    OptionalContentMembership = 10,
    PageContentStream = 11,
    PaperMetaData = 12,
};

/// What the caller knows about an object that may have to be loaded.
enum class LoadFlags : uint32_t {
    None = 0,
    /// A stream is the data of an embedded file, which has a crypt filter of its own.
    EmbeddedFile = 8,
};

/// Steers object walks and cloning.
class IPDFObjectFilter {
public:
    /// In a walk, whether to descend into `object`; in cloning, whether to copy a referenced `object`.
    virtual bool Filter(CPDFObject& object) = 0;
    /// Told of every copy once its content is in place.
    virtual void OnClone(CPDFObject& /*source*/, CPDFObject& /*copy*/) {}

protected:
    ~IPDFObjectFilter() = default;
};

/// The copies made so far. Cloning several objects with one map keeps what they share shared.
class CloneMap {
public:
    CPDFObject* Find(const CPDFObject* source) const;
    /// Whatever leads to `source` will lead to `copy` from now on.
    void Record(const CPDFObject* source, CPDFObject* copy);

private:
    friend class CPDFObject;

    /// A copy so deep in the graph that it is filled after the stack has unwound.
    struct Unfilled {
        CPDFObject* source;
        CPDFObject* copy;
        IPDFObjectFilter* filter;
    };

    std::unordered_map<const CPDFObject*, CPDFObject*> m_copies;
    std::vector<Unfilled> m_unfilled;
    size_t m_depth = 0;
};

/// The base of every object of a document. Objects are made with ObjectStore::New and end with their
/// document, so pointers to them are always borrowed.
///
/// Const is shallow: the getters of a const container hand out objects that can be changed.
class CPDFObject : public IObject {
public:
    CPDFObject(const CPDFObject&) = delete;
    CPDFObject& operator=(const CPDFObject&) = delete;
    static void* operator new(size_t) = delete;

    ObjectType GetType() const final { return static_cast<ObjectType>(m_type); }
    void Release() final {}
    virtual ClassCode GetClassCode() const { return ClassCode::Plain; }

    ObjectStore& GetStore() const { return *m_store; }
    CPDFDocument& GetDocument() const;
    /// A new object in the same document. Defined in objects/ObjectStore.h.
    template <class T, class... Args>
    T* New(Args&&... args) const;
    /// A new indirect reference to this object.
    CPDFIndirect* NewReference();

    /// The target of a reference, loaded if need be (one level only); any other object itself. Takes null.
    static CPDFObject* Resolve(CPDFObject* object) {
        return object && object->GetType() == ObjectType::Indirect ? ResolveReference(*object) : object;
    }

    /// Writes the object as part of the indirect object `number`, with which its strings are
    /// encrypted. With `number` 0 nothing is encrypted.
    virtual void Write(Output& output, uint32_t number, uint32_t generation) = 0;

    /// Shows `filter` this object and, depth first, all it lets the walk descend into: elements, values,
    /// a stream's dictionary, a reference's target. The filter must refuse objects it has already seen.
    void Accept(IPDFObjectFilter* filter);

    /// The copy of this object in `target`, which may be its own document. Null for a reference that
    /// leads nowhere or to an object that `filter` (which may be null) refuses.
    virtual CPDFObject* Clone(ObjectStore& target, IPDFObjectFilter* filter, CloneMap& map);
    /// Clone for a source, and with a map, that may be null.
    static CPDFObject* CloneToDocument(IPDFObjectFilter* filter, CPDFObject* source, ObjectStore& target,
                                       CloneMap* map = nullptr);

    /// Notes, for an incremental save, that the indirect object this one was read in has changed.
    /// Every setter calls it.
    void MarkModified();
    /// The record of the indirect object this one was read in; null for new objects and without an update cache.
    UpdateCacheRecord* GetUpdateRecord() const;

    /// Null outside a save, and for objects made since it began.
    SaveEntry* GetSaveEntry() const;
    bool HasSaveMark(SaveMark mark) const;
    /// Leaves the object out of the running save.
    void SetDeleted(bool deleted = true);
    /// Whether this object, or the end of its chain of references, is missing or left out of the running save.
    bool IsNullOrDeleted();

protected:
    CPDFObject(ObjectStore& store, ObjectType type)
        : m_store(&store), m_type(static_cast<uint32_t>(type) & kTypeMask) {}
    // Objects live in their store's arena, which frees them together, so new is deleted above; a virtual destructor
    // still needs a delete operator, and this one frees nothing.
    static void operator delete(void*) {}  // NOLINT(cert-dcl54-cpp)

    /// The first step of Clone: an object of the right class in `target`, without children yet.
    virtual CPDFObject* NewCopy(ObjectStore& target) = 0;
    /// The second step: clones the children into `copy`, which NewCopy made. In a deep graph the
    /// children's copies may themselves still be empty when this returns.
    virtual void FillCopy(CPDFObject& copy, IPDFObjectFilter* filter, CloneMap& map);

    template <class View, class Subject>
    View& GetViewOf(Subject& subject) {
        static char tag;
        std::shared_ptr<void>& view = GetViewSlot(&tag);
        if (!view) view = std::make_shared<View>(subject);
        return *static_cast<View*>(view.get());
    }

private:
    friend class ObjectStore;
    friend class ObjectSet;

    static constexpr uint32_t kUnlisted = UINT32_MAX;
    static constexpr int kTypeBits = 4;
    static constexpr uint32_t kTypeMask = (1u << kTypeBits) - 1;
    static constexpr int kRecordBits = 32 - kTypeBits;

    ObjectPtr Clone() const final { return nullptr; }
    void Write(Output&) const final {}
    static CPDFObject* ResolveReference(CPDFObject& reference);
    std::shared_ptr<void>& GetViewSlot(const void* tag);

    ObjectStore* m_store;
    /// The position in the store's object list. Objects held by value are in no list.
    uint32_t m_index = kUnlisted;
    uint32_t m_type : kTypeBits;
    /// One more than the index of the update record, or 0.
    uint32_t m_record : kRecordBits = 0;
};

/// The objects that a walk has seen. Objects of one store take a bit each, found by their place in the store's
/// list; only objects held by value, or of another store, go into a hash set.
class ObjectSet {
public:
    /// False when `object` was in the set already.
    bool Insert(const CPDFObject& object);

private:
    const ObjectStore* m_store = nullptr;
    std::vector<bool> m_listed;
    std::unordered_set<const CPDFObject*> m_others;
};

/// `object` as a T; null when it is null or something else. References are not followed.
///
/// T is one of the plain classes, or the class that declares a `kClassCode`: classes that share a
/// code, like the annotation subtypes, are not told apart.
template <class T>
T* As(CPDFObject* object) {
    if constexpr (requires { T::kClassCode; }) {
        return object && object->GetClassCode() == T::kClassCode ? static_cast<T*>(object) : nullptr;
    } else {
        static_assert(std::is_same_v<T, typename T::PlainClass>, "T has no class code to be recognised by");
        return object && object->GetType() == T::kType ? static_cast<T*>(object) : nullptr;
    }
}

/// As, after following a reference.
template <class T>
T* ResolveAs(CPDFObject* object) {
    return As<T>(CPDFObject::Resolve(object));
}

}  // namespace PDF
