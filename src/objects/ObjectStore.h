#pragma once

#include "base/Bytes.h"
#include "base/NestingGuard.h"
#include "objects/Object.h"
#include "objects/VirtualHeap.h"

#include <deque>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace PDFQUORVEL {
struct IOptionalContentGroup;
}

namespace PDF {

class IObjectCipher;

namespace DOM::Tools {
class CompressionMemo;
}

enum class SaveMark : uint32_t {
    /// Reached from the trailer through a reference, so it is written as an indirect object.
    Reached = 0x1,
    /// Left out of the file, together with the entries and elements that lead to it.
    Deleted = 0x2,
    FirstPage = 0x4,
    InObjectStream = 0x10,
    /// A symbolic TrueType program whose cmap table is cut down to one subtable.
    TrueTypeCmap = 0x20,
    /// A font descriptor that is written with /MissingWidth 0 when it has none.
    AddMissingWidth = 0x40,
    SoftMask = 0x80,
};

/// What a running save knows about one object. Every object of the document, direct ones included, has one during
/// a save, so it is kept to these three words.
struct SaveEntry {
    uint32_t marks = 0;
    /// The number under which the object is written; 0 while it has none.
    uint32_t number = 0;
    uint32_t generation = 0;

    bool Has(SaveMark mark) const { return (marks & static_cast<uint32_t>(mark)) != 0; }
    void Set(SaveMark mark, bool on = true) {
        marks = on ? marks | static_cast<uint32_t>(mark) : marks & ~static_cast<uint32_t>(mark);
    }
};

/// An indirect object as it was read from the source. Its direct objects share the record.
struct UpdateCacheRecord {
    /// Null once the object has been recorded again.
    CPDFObject* container = nullptr;
    uint32_t number = 0;
    uint32_t generation = 0;
    bool modified = false;
};

/// Owns the objects of one document, and is all that those objects need of it. CPDFDocument derives from it.
class ObjectStore {
public:
    /// Without a document, objects can be built, written and cloned, but GetDocument must not be called.
    explicit ObjectStore(CPDFDocument* document = nullptr);
    explicit ObjectStore(CPDFDocument& document) : ObjectStore(&document) {}
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;
    virtual ~ObjectStore();

    CPDFDocument& GetOwningDocument() const { return *m_document; }

    /// Makes `T(store or document, args...)`, which lives until DropObjects. Throws std::bad_alloc.
    template <class T, class... Args>
    T* New(Args&&... args) {
        static_assert(alignof(T) <= CVirtualHeap::kAlignment);
        void* block = AllocateObject(sizeof(T));
        T* object;
        if constexpr (std::is_constructible_v<T, ObjectStore&, Args...>)
            object = ::new (block) T(*this, std::forward<Args>(args)...);
        else
            object = ::new (block) T(*m_document, std::forward<Args>(args)...);
        Register(*object);
        return object;
    }

    /// A document object equal to the light `value`. Null for a type that has no light form.
    CPDFObject* CreateObjectFromValue(const IObject& value);
    /// Every object, direct or indirect, oldest first. Making an object invalidates the span.
    std::span<CPDFObject* const> GetObjects() const { return m_objects; }
    /// Destroys every object and view, the object-number table and the update cache.
    void DropObjects();

    /// Gives each existing object an empty SaveEntry, parallel to GetObjects. Later objects have none.
    void BuildObjectNumberTable();
    void FreeObjectNumberTable();
    std::span<SaveEntry> GetObjectNumberTable() { return m_saveEntries; }
    /// Compresses stream data as DOM::Tools::FlateCompress does. While the object-number table lives, that is for
    /// one save, data that the save compressed before comes from a memo (see DOM::Tools::CompressionMemo).
    std::optional<Bytes> CompressForSave(ByteSpan data);

    /// Starts an empty update cache, in which changes are tracked for an incremental save.
    void BeginUpdateCache();
    void EndUpdateCache();
    bool HasUpdateCache() const { return m_hasUpdateCache; }
    /// How many changes objects of the store have marked so far: while it stays the same, no object has changed.
    uint64_t GetChangeCount() const { return m_changes; }
    /// Records `object` and the direct objects in it as unmodified. Does nothing without an update cache.
    void RecordLoadedObject(CPDFObject& object, uint32_t number, uint32_t generation);

    /// The object that a cross-reference entry (ObjectType::PendingEntry) describes, or null.
    virtual CPDFObject* LoadPendingObject(IObject& entry, LoadFlags flags);
    /// What strings and streams are encrypted with when they are written, or null.
    virtual IObjectCipher* GetCipher();
    /// Stream data above this size is kept in a temporary file.
    virtual uint64_t GetStreamMemoryLimit() const;
    /// Whether saving produces PDF/A-1.
    virtual bool IsPdfA() const;
    /// The TrueType `program` with the one cmap subtable that PDF/A-1 allows a symbolic font; nothing when it needs
    /// no change or cannot have one. A store without a document reads no font programs and answers nothing.
    virtual std::optional<Bytes> KeepSingleCmap(ByteSpan program) const;
    /// The dictionary behind a host's optional-content group, or null. A store without a document has no groups.
    virtual CPDFDictionary* GetOptionalContentGroup(PDFQUORVEL::IOptionalContentGroup* group) const;

private:
    friend class CPDFObject;
    friend class CPDFArray;
    friend class CPDFDictionary;

    void* AllocateObject(size_t size);
    void Register(CPDFObject& object);

    CPDFDocument* m_document;
    CVirtualHeap m_arena{CVirtualHeap::kDocumentChunk};
    std::vector<CPDFObject*> m_objects;
    std::vector<SaveEntry> m_saveEntries;
    /// Lives with the object-number table.
    std::unique_ptr<DOM::Tools::CompressionMemo> m_compressed;
    /// Whether any entry of the table has been marked deleted. Until one is, no object is left out, and the walks
    /// and writers that ask each object of the document need not look up its entry.
    bool m_hasDeletedEntries = false;
    std::deque<UpdateCacheRecord> m_updateRecords;
    bool m_hasUpdateCache = false;
    uint64_t m_changes = 0;
    /// Keyed by the object and a tag of the view's class.
    std::map<std::pair<const CPDFObject*, const void*>, std::shared_ptr<void>> m_views;
    /// The arrays and dictionaries that are being written, outermost first.
    NestingStack m_writing;
};

template <class T, class... Args>
T* CPDFObject::New(Args&&... args) const {
    return m_store->New<T>(std::forward<Args>(args)...);
}

}  // namespace PDF
