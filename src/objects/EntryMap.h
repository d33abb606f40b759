#pragma once

#include "objects/Value.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace PDF {

/// A dictionary key. One of up to 11 bytes (15 in 64-bit code), which is nearly every key that files use, is held
/// in place; a longer one on the heap. A document holds a key for every entry of every dictionary, so this takes
/// half the room of a std::string.
class EntryKey {
public:
    explicit EntryKey(std::string_view key);
    EntryKey(const EntryKey&) = delete;
    EntryKey& operator=(const EntryKey&) = delete;
    EntryKey(EntryKey&& other) noexcept;
    EntryKey& operator=(EntryKey&& other) noexcept;
    ~EntryKey();

    std::string_view View() const {
        if (IsOnHeap()) return HeapView();
        return {m_bytes, static_cast<size_t>(static_cast<uint8_t>(m_bytes[kTag]))};
    }

private:
    static constexpr size_t kSize = sizeof(char*) + 2 * sizeof(uint32_t);
    static constexpr size_t kTag = kSize - 1;
    static constexpr size_t kInlineLength = kTag;
    /// The tag of a key on the heap, whose pointer and length come first.
    static constexpr uint8_t kOnHeap = UINT8_MAX;

    bool IsOnHeap() const { return static_cast<uint8_t>(m_bytes[kTag]) == kOnHeap; }
    const char* HeapData() const;
    uint32_t HeapLength() const;
    std::string_view HeapView() const;

    /// The bytes in place and their length in the tag, or a pointer and a length and kOnHeap in the tag.
    alignas(char*) char m_bytes[kSize];
};

/// The entries of a dictionary, in the order in which every dictionary is walked and written.
///
/// That order is the one of a chained hash table: the keys of one bucket lie together, sorted, and
/// buckets follow each other as they came into use. The map does not own its values.
class EntryMap {
    static constexpr uint32_t kNone = UINT32_MAX;

public:
    template <class T>
    struct Entry {
        /// Valid until a key is added or this one is removed.
        std::string_view key;
        T* value;
    };

    /// During a walk, values may be replaced and the current entry may be removed. After any other
    /// change the walk stays safe, but may skip or repeat entries.
    template <class T>
    class Iterator {
    public:
        explicit Iterator(const EntryMap& map) : m_map(&map), m_slot(map.m_first) {}

        Entry<T> operator*() const {
            const Slot& slot = m_map->m_slots[m_slot];
            return {slot.key.View(), static_cast<T*>(slot.value)};
        }
        Iterator& operator++() {
            m_slot = m_map->NextInUse(m_slot);
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return m_slot == kNone; }

    private:
        const EntryMap* m_map;
        uint32_t m_slot;
    };

    EntryMap() = default;
    EntryMap(EntryMap&& other) noexcept { Swap(other); }
    void Swap(EntryMap& other) noexcept;

    size_t GetCount() const { return m_count; }
    IObject* Find(std::string_view key) const;
    /// Returns the value that was replaced, if any. `value` is not null.
    IObject* Set(std::string_view key, IObject* value);
    /// Returns the value that was removed, if any.
    IObject* Remove(std::string_view key);
    void Clear();
    /// Makes room for `count` keys in all, so that setting them allocates no more slots.
    void Reserve(size_t count) { m_slots.reserve(count); }

private:
    struct Slot {
        EntryKey key;
        /// Null in a slot that is not in use.
        IObject* value;
        uint32_t hash;
        uint32_t next;
        /// Links the free list in a slot that is not in use.
        uint32_t previous;
    };

    // A removed slot keeps its successor, which is how a walk that stands on it goes on.
    uint32_t NextInUse(uint32_t slot) const {
        if (slot >= m_slots.size()) return kNone;
        do {
            slot = m_slots[slot].next;
        } while (slot != kNone && !m_slots[slot].value);
        return slot;
    }
    size_t GetBucketCount() const;
    uint32_t BucketOf(uint32_t hash) const;
    bool IsInBucket(uint32_t slot, uint32_t bucket) const;
    uint32_t FindRun(uint32_t bucket) const;
    uint32_t FindSlot(std::string_view key) const;
    uint32_t NewSlot(std::string_view key, IObject* value);
    void Link(uint32_t slot);
    void Unlink(uint32_t slot);
    uint32_t& LinkAfter(uint32_t slot);
    uint32_t& LinkBefore(uint32_t slot);
    void Rehash(std::vector<uint32_t> emptyRuns);

    std::vector<Slot> m_slots;
    /// The first slot of each bucket's run. Empty while there are eight buckets, which are searched directly.
    std::vector<uint32_t> m_runs;
    uint32_t m_first = kNone;
    uint32_t m_last = kNone;
    uint32_t m_free = kNone;
    uint32_t m_count = 0;
};

}  // namespace PDF
