/*
 * Maps keys to objects while keeping a fixed, repeatable order of entries. Entries live in a
 * vector of slots and are joined by index into one doubly linked list, in which the slots of a
 * bucket stand together as a run, sorted by key. Up to eight entries are searched one by one;
 * beyond that, m_runs holds the first slot of each bucket's run. Removed slots form a free list
 * through `previous` and are used again before the vector grows.
 */
#include "objects/EntryMap.h"

#include "base/Checked.h"

#include <cstring>
#include <new>
#include <utility>

namespace PDF {
namespace {

// Bucket counts must be powers of two, since BucketOf masks the hash. They go 8, 64, 512 and so
// on.
constexpr size_t kInitialBuckets = 8;
constexpr size_t kGrowthFactor = 8;
constexpr size_t kInitialSlots = 4;

// FNV-1 over sign-extended bytes, then one step of the minimal-standard generator. The order of the
// keys in every written file depends on it.
uint32_t HashOf(std::string_view key) {
    constexpr uint32_t kOffsetBasis = 0x811C9DC5;
    constexpr uint32_t kPrime = 16777619;
    constexpr uint64_t kMultiplier = 16807;
    constexpr uint32_t kModulus = 0x7FFFFFFF;

    uint32_t hash = kOffsetBasis;
    for (const char byte : key) {
        // The sign extension matters for bytes from 0x80 up: 0xE9 becomes 0xFFFFFFE9 and flips the
        // upper 24 bits as well.
        hash = (hash * kPrime) ^ static_cast<uint32_t>(static_cast<int8_t>(byte));
    }
    // The modulus is 2^31 - 1, so adding the two halves reduces the product without a 64-bit division.
    const uint64_t product = (hash & kModulus) * kMultiplier;
    // The sum can still reach the modulus or exceed it slightly, hence the last reduction.
    return static_cast<uint32_t>((product & kModulus) + (product >> 31)) % kModulus;
}

/// Most keys are a few letters long and many share a length, so the bytes are compared here rather than through
/// a call of the C runtime.
bool SameKey(std::string_view stored, std::string_view key) {
    if (stored.size() != key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        if (stored[i] != key[i]) return false;
    }
    return true;
}

}  // namespace

// A short key lies in the object itself with its length in the tag byte. A longer one is stored as
// a pointer, a length and the tag kOnHeap.
EntryKey::EntryKey(std::string_view key) {
    if (key.size() <= kInlineLength) {
        std::memcpy(m_bytes, key.data(), key.size());
        m_bytes[kTag] = static_cast<char>(key.size());
        return;
    }
    const auto length = CheckedCast<uint32_t>(key.size());
    char* const data = new char[length];
    std::memcpy(data, key.data(), length);
    std::memcpy(m_bytes, &data, sizeof data);
    std::memcpy(m_bytes + sizeof data, &length, sizeof length);
    m_bytes[kTag] = static_cast<char>(kOnHeap);
}

EntryKey::EntryKey(EntryKey&& other) noexcept {
    std::memcpy(m_bytes, other.m_bytes, kSize);
    // Makes `other` an empty inline key, so that its destructor does not free the bytes that now
    // belong to this one.
    other.m_bytes[kTag] = 0;
}

EntryKey& EntryKey::operator=(EntryKey&& other) noexcept {
    if (this != &other) {
        this->~EntryKey();
        ::new (this) EntryKey(std::move(other));
    }
    return *this;
}

EntryKey::~EntryKey() {
    if (IsOnHeap()) delete[] HeapData();
}

std::string_view EntryKey::HeapView() const {
    return {HeapData(), HeapLength()};
}

// Valid only when IsOnHeap; otherwise the characters of an inline key would be read as an address.
const char* EntryKey::HeapData() const {
    const char* data;
    std::memcpy(&data, m_bytes, sizeof data);
    return data;
}

uint32_t EntryKey::HeapLength() const {
    uint32_t length;
    std::memcpy(&length, m_bytes + sizeof(char*), sizeof length);
    return length;
}

void EntryMap::Swap(EntryMap& other) noexcept {
    m_slots.swap(other.m_slots);
    m_runs.swap(other.m_runs);
    std::swap(m_first, other.m_first);
    std::swap(m_last, other.m_last);
    std::swap(m_free, other.m_free);
    std::swap(m_count, other.m_count);
}

IObject* EntryMap::Find(std::string_view key) const {
    const uint32_t slot = FindSlot(key);
    return slot == kNone ? nullptr : m_slots[slot].value;
}

// Returns the value that was replaced, or null for a new key. `value` must not be null, because a
// null value marks a free slot.
IObject* EntryMap::Set(std::string_view key, IObject* value) {
    if (const uint32_t slot = FindSlot(key); slot != kNone) return std::exchange(m_slots[slot].value, value);

    // Whatever can fail is allocated first, so that a failure leaves the map without the value.
    const size_t buckets = GetBucketCount();
    // The ninth entry finds 8 buckets full and grows them to 64, the 65th to 512. Otherwise the
    // vector is empty and allocates nothing.
    std::vector<uint32_t> moreRuns(m_count == buckets ? buckets * kGrowthFactor : 0, kNone);
    Link(NewSlot(key, value));
    ++m_count;
    if (!moreRuns.empty()) Rehash(std::move(moreRuns));
    return nullptr;
}

IObject* EntryMap::Remove(std::string_view key) {
    const uint32_t slot = FindSlot(key);
    if (slot == kNone) return nullptr;
    // Must come before the slot joins the free list, which overwrites the `previous` that Unlink
    // reads.
    Unlink(slot);
    --m_count;
    m_slots[slot].previous = std::exchange(m_free, slot);
    return std::exchange(m_slots[slot].value, nullptr);
}

void EntryMap::Clear() {
    // The old slots and table are freed with `empty`, so the map is back to eight buckets without
    // a table.
    EntryMap empty;
    Swap(empty);
}

size_t EntryMap::GetBucketCount() const {
    return m_runs.empty() ? kInitialBuckets : m_runs.size();
}

uint32_t EntryMap::BucketOf(uint32_t hash) const {
    // Hash 77 falls in bucket 77 & 7 = 5 of 8, and in bucket 77 & 63 = 13 of 64.
    return hash & static_cast<uint32_t>(GetBucketCount() - 1);
}

bool EntryMap::IsInBucket(uint32_t slot, uint32_t bucket) const {
    return slot != kNone && BucketOf(m_slots[slot].hash) == bucket;
}

// Without a table the run is found by walking the list. The answer is kNone for a bucket that has
// no entries.
uint32_t EntryMap::FindRun(uint32_t bucket) const {
    if (!m_runs.empty()) return m_runs[bucket];
    uint32_t slot = m_first;
    while (slot != kNone && !IsInBucket(slot, bucket)) {
        slot = m_slots[slot].next;
    }
    return slot;
}

uint32_t EntryMap::FindSlot(std::string_view key) const {
    if (m_runs.empty()) {
        // Free slots stay in the vector and are told apart by their null value.
        for (uint32_t slot = 0; slot < m_slots.size(); ++slot) {
            if (m_slots[slot].value && SameKey(m_slots[slot].key.View(), key)) return slot;
        }
        return kNone;
    }
    const uint32_t hash = HashOf(key);
    const uint32_t bucket = BucketOf(hash);
    // A run is contiguous, so the first slot of another bucket ends the search.
    for (uint32_t slot = m_runs[bucket]; IsInBucket(slot, bucket); slot = m_slots[slot].next) {
        if (m_slots[slot].hash == hash && SameKey(m_slots[slot].key.View(), key)) return slot;
    }
    return kNone;
}

uint32_t EntryMap::NewSlot(std::string_view key, IObject* value) {
    // `key` may point into a slot, so it is copied before the slots can move.
    Slot slot{EntryKey(key), value, HashOf(key), kNone, kNone};
    if (m_free != kNone) {
        const uint32_t index = std::exchange(m_free, m_slots[m_free].previous);
        m_slots[index] = std::move(slot);
        return index;
    }
    if (m_slots.capacity() == 0) m_slots.reserve(kInitialSlots);
    m_slots.push_back(std::move(slot));
    return static_cast<uint32_t>(m_slots.size() - 1);
}

// Puts the slot into its bucket's run in ascending key order. If the bucket has no run, `next`
// stays kNone and the slot goes to the end of the list, so runs stand in the order in which their
// buckets were first used.
void EntryMap::Link(uint32_t slot) {
    Slot& entry = m_slots[slot];
    const uint32_t bucket = BucketOf(entry.hash);
    const uint32_t run = FindRun(bucket);
    entry.next = run;
    while (IsInBucket(entry.next, bucket) && m_slots[entry.next].key.View() < entry.key.View()) {
        entry.next = m_slots[entry.next].next;
    }
    if (entry.next == run && !m_runs.empty()) m_runs[bucket] = slot;

    // Takes over the neighbour's old back link while pointing it here. With A and C linked, B gets
    // C as `next` and A as `previous`.
    entry.previous = std::exchange(LinkBefore(entry.next), slot);
    LinkAfter(entry.previous) = slot;
}

void EntryMap::Unlink(uint32_t slot) {
    const Slot& entry = m_slots[slot];
    const uint32_t bucket = BucketOf(entry.hash);
    // If the slot heads its run, the next slot takes over, or the bucket becomes empty.
    if (!m_runs.empty() && m_runs[bucket] == slot) m_runs[bucket] = IsInBucket(entry.next, bucket) ? entry.next : kNone;
    LinkAfter(entry.previous) = entry.next;
    LinkBefore(entry.next) = entry.previous;
}

// kNone stands for either end of the list, so linking and unlinking need no special case for the
// first or last entry.
uint32_t& EntryMap::LinkAfter(uint32_t slot) {
    return slot == kNone ? m_first : m_slots[slot].next;
}

uint32_t& EntryMap::LinkBefore(uint32_t slot) {
    return slot == kNone ? m_last : m_slots[slot].previous;
}

void EntryMap::Rehash(std::vector<uint32_t> emptyRuns) {
    m_runs = std::move(emptyRuns);
    m_last = kNone;
    uint32_t slot = std::exchange(m_first, kNone);
    while (slot != kNone) {
        // The exchange reads `next` before Link overwrites it. Entries are relinked in their old
        // order, so that order decides how the new runs follow each other.
        Link(std::exchange(slot, m_slots[slot].next));
    }
}

}  // namespace PDF
