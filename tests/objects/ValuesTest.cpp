/*
 * Checks the value classes, above all the order in which a Dictionary walks its entries, and the
 * heap that hands out zeroed blocks. The order depends on hash buckets and on earlier growth, so a
 * simple list model replays the same insertions and removals and both key lists must agree. Other
 * tests cover removal during a walk, and copies that outlive their source.
 */
#include "objects/Values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "objects/VirtualHeap.h"
#include "support/SyntaxFixtures.h"

namespace PDF {
namespace {

using namespace Testing;

using Keys = std::vector<std::string>;

// Copies the keys in walk order, so the list stays usable after the dictionary has changed.
Keys KeysOf(const Dictionary& dictionary) {
    Keys keys;
    for (const auto& entry : dictionary) {
        keys.emplace_back(entry.key);
    }
    return keys;
}

/// The rules of the entry order, followed to the letter on a plain list.
class EntryOrderModel {
public:
    Keys keys;

    void Insert(const std::string& key) {
        // A key that is already there keeps its place; setting it again changes only its value.
        if (std::ranges::count(keys, key) != 0) return;
        Place(key);
        // Growth comes when there are more keys than buckets: the ninth key raises 8 buckets to
        // 64, the 65th raises them to 512. Removal never shrinks the count.
        if (keys.size() <= m_buckets) return;
        m_buckets *= 8;
        // Keys are placed again in their old order, since the order of arrival decides which
        // bucket's run comes first. The exchange empties the list before the first key goes back
        // in.
        for (const std::string& old : std::exchange(keys, {})) {
            Place(old);
        }
    }

private:
    // Must match the dictionary's own hash bit for bit, or the two orders drift apart.
    size_t BucketOf(const std::string& key) const {
        uint32_t hash = 0x811C9DC5;
        for (const char byte : key) {
            // The multiplication comes before the exclusive or. The byte is extended with its
            // sign, so one of 80 or above also flips the upper 24 bits: FF becomes FFFFFFFF.
            hash = hash * 16777619 ^ static_cast<uint32_t>(static_cast<signed char>(byte));
        }
        // Works in 64 bits because a 31-bit value times 16807 doesn't fit into 32. The operators
        // apply from left to right, the bucket count last.
        return static_cast<size_t>(uint64_t{hash & 0x7FFFFFFF} * 16807 % 2147483647 % m_buckets);
    }

    void Place(const std::string& key) {
        const auto sharesBucket = [&](const std::string& other) { return BucketOf(other) == BucketOf(key); };
        // Finds the run of keys that share the bucket, then the place within it by byte order. If
        // the bucket has no key yet, the search ends at the end of the list and the key is
        // appended.
        auto place = std::ranges::find_if(keys, sharesBucket);
        while (place != keys.end() && sharesBucket(*place) && *place < key) {
            ++place;
        }
        keys.insert(place, key);
    }

    size_t m_buckets = 8;
};

TEST(Values, KeysOfOneBucketLieTogetherInAscendingOrder) {
    // The second Type replaces the value in its old place at the front. Contents shares a bucket
    // with MediaBox, so it moves ahead of it although it is read later.
    const ObjectPtr page = ParseValue("<</Type 1/Parent 2/MediaBox 3/Resources 4/Contents 5/Type 6>>");
    EXPECT_EQ(ToSyntax(page.get()), "<</Type 6/Parent 2/Contents 5/MediaBox 3/Resources 4>>");
}

TEST(Values, EntryOrderHoldsThroughGrowthAndRemoval) {
    // The fixed seed makes each run take the same steps, so a failure can be repeated.
    std::mt19937 random(1);
    // Eight different keys never outgrow the first eight buckets; the larger sets can.
    for (const unsigned keyCount : {8u, 14u, 100u, 900u}) {
        Dictionary dictionary;
        EntryOrderModel model;
        for (int step = 0; step < 2000; ++step) {
            const auto id = random() % keyCount;
            // The first byte runs through zero and values above 7F, which puts the signed hash
            // step to use. The decimal number behind it keeps the keys distinct.
            const std::string key = static_cast<char>(id * 37) + std::to_string(id);
            if (random() % 4 == 0) {
                dictionary.Remove(key);
                std::erase(model.keys, key);
            } else {
                dictionary.Set(key, MakeValue<Null>());
                model.Insert(key);
            }
            ASSERT_EQ(dictionary.GetCount(), model.keys.size());
            if (step % 50 == 0) {
                ASSERT_EQ(KeysOf(dictionary), model.keys);
            }
        }
    }
}

TEST(Values, KeysOfEveryLengthKeepTheirBytesThroughGrowthAndRemoval) {
    // Short keys are held in place and long ones on the heap, so lengths on both sides of the boundary in either
    // width, and bytes that end or mark nothing, must survive slots that move, are freed and are taken again.
    Keys keys;
    for (size_t length = 0; length <= 40; ++length) {
        std::string key(length, 'k');
        for (size_t i = 0; i < length; ++i) {
            key[i] = "\0\xFFk/"[i % 4];
        }
        if (length != 0) key.back() = static_cast<char>('a' + length % 26);
        keys.push_back(key);
    }
    Dictionary dictionary;
    EntryOrderModel model;
    for (size_t round = 0; round < 3; ++round) {
        for (size_t index = 0; index < keys.size(); ++index) {
            // The value is the key's index, so the check after the rounds can tell whether each
            // key still leads to its own entry.
            dictionary.Set(keys[index], MakeValue<Number>(static_cast<double>(index)));
            model.Insert(keys[index]);
        }
        ASSERT_EQ(KeysOf(dictionary), model.keys);
        // Each round puts back what the last one removed and then takes out another third. After
        // round 2 the indices 2, 5, up to 38 are gone, which leaves 28 of 41 keys.
        for (size_t index = round; index < keys.size(); index += 3) {
            dictionary.Remove(keys[index]);
            std::erase(model.keys, keys[index]);
        }
        ASSERT_EQ(KeysOf(dictionary), model.keys);
    }
    for (const std::string& key : model.keys) {
        const Number* number = ValueAs<Number>(dictionary.Get(key));
        ASSERT_NE(number, nullptr) << key.size();
        EXPECT_EQ(keys[static_cast<size_t>(number->GetValue())], key);
    }
    // A copy takes the keys in the source's order, which may give it another order of its own.
    const Dictionary copy(dictionary);
    // Clearing the source first shows that the copy holds keys of its own.
    dictionary.Clear();
    Keys copied = KeysOf(copy);
    std::ranges::sort(copied);
    std::ranges::sort(model.keys);
    EXPECT_EQ(copied, model.keys);
}

TEST(Values, TheCurrentEntryCanBeRemovedDuringAWalk) {
    Dictionary dictionary;
    for (int index = 0; index < 20; ++index) {
        dictionary.Set(std::to_string(index), MakeValue<Number>(index));
    }
    for (const auto& entry : dictionary) {
        // Twenty keys have made the dictionary grow beyond its first buckets. Removing the current
        // entry must neither end the walk nor make it skip the next one, or the count would not
        // reach zero.
        dictionary.Remove(entry.key);
    }
    EXPECT_EQ(dictionary.GetCount(), 0u);
}

TEST(Values, ACloneOutlivesItsSource) {
    ObjectPtr source = ParseValue("<</A[1 true null(s)/N<</B 2>>]>>");
    const ObjectPtr copy = source->Clone();
    // Destroys the whole source tree before the copy is read, so a part shared between them would
    // show.
    source.reset();
    EXPECT_EQ(ToSyntax(copy.get()), "<</A[ 1 true null(s)/N<</B 2>>]>>");
}

TEST(VirtualHeap, GivesZeroedAlignedBlocksUpToTheChunkSize) {
    CVirtualHeap heap(CVirtualHeap::kOperatorChunk);
    // A block can't span chunks, so one byte more than a chunk gives null.
    EXPECT_FALSE(heap.Allocate(CVirtualHeap::kOperatorChunk + 1));
    // The second round gets memory after the first has filled its blocks with FF, so zeros must be
    // restored for reused memory too.
    for (int round = 0; round < 2; ++round) {
        // The single byte comes first, so the next block is aligned only if the heap rounds its
        // position up.
        for (const size_t size : {size_t{1}, size_t{12}, CVirtualHeap::kOperatorChunk, size_t{20000}, size_t{20000}}) {
            const std::span block(static_cast<uint8_t*>(heap.Allocate(size)), size);
            ASSERT_TRUE(block.data());
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data()) % alignof(double), 0u);
            EXPECT_EQ(std::ranges::count(block, 0), std::ssize(block));
            std::ranges::fill(block, uint8_t{0xFF});
        }
        heap.FreeAll();
    }
}

}  // namespace
}  // namespace PDF
