/*
 * Pins down the growth, refusal and copying rules of array, and the growth, chain layout and
 * lookups of the hash tables, using exact capacities and entry indexes. Each test that builds a
 * container opens a PlayerSession first, and the fixed-buffer test also reads the log lines its
 * host collected. The chain test relies on IdentityHash, by which a key picks its own entry, and
 * on layout, which turns a table into index and key pairs. A different growth formula or search
 * for blanks would fail here even if lookups still worked.
 */
#include "support/CapturingHost.h"
#include "support/CountingAllocator.h"

#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/hash.h"
#include "vantle/core/string_hash.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vantle;
using vantle_test::CountingAllocator;
using vantle_test::PlayerSession;

namespace {

// Hashes an integer key to itself, so tests choose the chains.
struct IdentityHash
{
    std::uint32_t operator()(int key) const { return std::uint32_t(key); }
};
using IntHash = hash<int, int, IdentityHash>;

// The keys in iteration (index) order, with the index of each.
std::vector<std::pair<int, int>> layout(const IntHash& table)
{
    std::vector<std::pair<int, int>> entries;
    for (auto it = table.begin(); it != table.end(); ++it)
        entries.push_back({it.index(), it.key()});
    return entries;
}

} // namespace

TEST(VantleArray, GrowsByHalfTheNewSizeAndKeepsItsBufferWhenShrinking)
{
    PlayerSession session;
    array<String> names;
    std::vector<int> capacities;
    for (int i = 0; i < 11; ++i) {
        String name;
        name.format("a name longer than fourteen #%d", i);
        names.push_back(name);
        if (capacities.empty() || capacities.back() != names.capacity())
            capacities.push_back(names.capacity());
    }
    // A push that does not fit makes room for the new size plus half of it, rounded down: 2 gives
    // 3, 4 gives 6, 7 gives 10 and 11 gives 16.
    EXPECT_EQ(capacities, (std::vector<int>{1, 3, 6, 10, 16}));
    EXPECT_STREQ(names[7].c_str(), "a name longer than fourteen #7");

    // An element of the array itself, pushed while the buffer moves.
    names.resize(10);
    names.push_back(names[2]);
    EXPECT_STREQ(names[10].c_str(), "a name longer than fourteen #2");

    names.resize(2);
    EXPECT_EQ(names.capacity(), 16);
    // resize grows by the same rule: 20 + 10 is 30, and 31 + 15 is 46.
    names.resize(20);
    EXPECT_EQ(names.capacity(), 30);
    names.resize(31);
    EXPECT_EQ(names.capacity(), 46);
    EXPECT_EQ(names[30].length(), 0);

    array<String> copy(names);
    EXPECT_EQ(copy.size(), 31);
    EXPECT_STREQ(copy[1].c_str(), "a name longer than fourteen #1");

    names.clear();
    EXPECT_EQ(names.capacity(), 0);
    EXPECT_EQ(names.data(), nullptr);
}

TEST(VantleArray, AFixedBufferIsNeverMovedOrFreed)
{
    PlayerSession session;
    int storage[4];
    {
        CountingAllocator counting;
        array<int> fixed(storage, 4);
        // Only 0 to 3 fit; the pushes of 4 and 5 are turned away and leave the stored values
        // alone.
        for (int i = 0; i < 6; ++i)
            fixed.push_back(i);
        EXPECT_EQ(fixed.size(), 4);
        EXPECT_EQ(fixed.data(), storage);
        fixed.resize(9);
        EXPECT_EQ(fixed.size(), 4);
        fixed.reserve(100);
        EXPECT_EQ(fixed.capacity(), 4);
        fixed.clear();
        EXPECT_EQ(fixed.data(), storage);
        EXPECT_EQ(counting.allocations(), 0);
        EXPECT_EQ(counting.frees(), 0);
    }
    EXPECT_EQ(storage[3], 3);
    // Each refusal is logged.
    EXPECT_EQ(session.host.lines.size(), 3u);
}

TEST(VantleHash, GrowsAtTwoThirdsAndDoublesItsCapacity)
{
    PlayerSession session;
    IntHash table;
    EXPECT_EQ(table.capacity(), 0);
    std::vector<int> capacities;
    for (int key = 0; key < 12; ++key) {
        table.add(key * 5, key);
        capacities.push_back(table.capacity());
    }
    // The load is tested before the new key goes in: 5 of 8 entries is under two thirds, so the
    // sixth key fits, but 6 of 8 makes the seventh double the table. In the same way 11 of 16
    // makes the twelfth go to 32.
    EXPECT_EQ(capacities, (std::vector<int>{8, 8, 8, 8, 8, 8, 16, 16, 16, 16, 16, 32}));
    for (int key = 0; key < 12; ++key)
        EXPECT_EQ(table.find(key * 5).value(), key);
    EXPECT_TRUE(table.find(3) == table.end());

    // Key 10 exists and is overwritten, while key 7 is new and takes the count from 12 to 13.
    table.set(10, 100);
    table.set(7, 70);
    EXPECT_EQ(table.find(10).value(), 100);
    EXPECT_EQ(table.find(7).value(), 70);
    EXPECT_EQ(table.size(), 13);

    // A smaller capacity than the entries need is raised to fit them.
    table.rebuild(4);
    // 13 entries are more than two thirds of 16, so the table needs 32.
    EXPECT_EQ(table.capacity(), 32);
    IntHash copy(table);
    EXPECT_EQ(copy.find(55).value(), 11);
    // Zero is not raised to fit the entries: it empties the table.
    table.rebuild(0);
    EXPECT_EQ(table.size(), 0);
    EXPECT_TRUE(table.find(10) == table.end());
}

TEST(VantleHash, ChainsKeepTheNewestKeyAtTheirHeadAndMoveOtherChainsAside)
{
    PlayerSession session;
    IntHash table;
    // The table has 8 entries here, so keys 1, 9, 17 and 25 all belong to entry 1.
    table.add(1, 10);
    table.add(9, 90); // chain 1: the newest at the head, the older in the next blank
    EXPECT_EQ(layout(table), (std::vector<std::pair<int, int>>{{1, 9}, {2, 1}}));

    // Key 2's own entry holds chain 1's member: it moves to the next blank
    // entry and chain 1 is relinked to it.
    table.add(2, 20);
    EXPECT_EQ(layout(table), (std::vector<std::pair<int, int>>{{1, 9}, {2, 2}, {3, 1}}));
    table.add(17, 170);
    EXPECT_EQ(layout(table), (std::vector<std::pair<int, int>>{{1, 17}, {2, 2}, {3, 1}, {4, 9}}));
    for (int key : {1, 9, 2, 17})
        EXPECT_EQ(table.find(key).value(), key * 10);
    // Key 25 walks the whole of chain 1 without a match. Entry 3 is occupied, but by a member of
    // chain 1, so key 3 must miss as well.
    EXPECT_TRUE(table.find(25) == table.end());
    EXPECT_TRUE(table.find(3) == table.end());
}

TEST(VantleHash, FixedSizeHashWalksTheKeyBytesFromTheLast)
{
    std::uint32_t h = 5381;
    // A little-endian machine stores 0x12345678 as 78 56 34 12, so a walk from the last byte meets
    // 0x12 first.
    for (std::uint32_t byte : {0x12u, 0x34u, 0x56u, 0x78u})
        h = h * 65599 + byte;
    EXPECT_EQ(fixed_size_hash<std::uint32_t>()(0x12345678u), h);
}

TEST(VantleHash, StringKeyedTablesCompareExactlyOrWithoutCase)
{
    PlayerSession session;
    string_hash<int> exact;
    exact.add("Frame", 1);
    exact.add("frame", 2);
    EXPECT_EQ(exact.find("Frame").value(), 1);
    EXPECT_EQ(exact.find("frame").value(), 2);
    EXPECT_TRUE(exact.find("FRAME") == exact.end());

    stringi_hash<int> folded;
    folded.add("onRelease", 7);
    folded.add("a member name longer than fourteen", 8);
    EXPECT_EQ(folded.find("ONRELEASE").value(), 7);
    EXPECT_EQ(folded.find("A MEMBER name longer than FOURTEEN").value(), 8);
    // The key differs only in case, so the value is replaced and no third entry appears.
    folded.set("OnRelease", 9);
    EXPECT_EQ(folded.size(), 2);
    EXPECT_EQ(folded.find("onrelease").value(), 9);
}
