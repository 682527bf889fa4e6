/*
 * Exercises SIDedCollection, which keeps values in slots numbered by a 16-bit id and finds them by
 * name through a hash index. Insert takes the lowest free id and enters the name in the index;
 * lookups then go by name or by id, and 0xFFFF is the answer when there is none. The third
 * argument of insert and rename says whether the collection owns the name, so with false the
 * characters must outlive it. The second argument of remove and removeAll forces out values that
 * are still referenced elsewhere.
 */
#include "zanith/core/SIDedCollection.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace zanith;
using core::detail::SIDedCollection;
using core::detail::sidedcollection::hashName;
using core::detail::sidedcollection::SEmptyProperties;
using core::detail::sidedcollection::SValueTraits;

namespace {

// A counted value, so that the collection can tell whether anything outside it still holds a
// reference.
class Thing : public IReferenceCounted
{
public:
    explicit Thing(int v) : value(v) {}
    int value;
};
using ThingPtr = boost::intrusive_ptr<Thing>;
using Collection = SIDedCollection<ThingPtr, std::uint16_t, SEmptyProperties, SValueTraits>;

// Names that outlive the collection.
std::vector<std::string> makeNames(int count, const char* prefix)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(prefix + std::to_string(i));
    return names;
}

} // namespace

TEST(IndexedCollection, HashTakesBytesAsSignedAndWorksIn32Bits)
{
    EXPECT_EQ(hashName(""), 0u);
    EXPECT_EQ(hashName(nullptr), 0u);
    EXPECT_EQ(hashName("a"), 0x9E377A1Au);
    // As a signed char this byte is -1, which gives 0x9E3779B9 - 1. Read as 255 it would give
    // 0x9E377AB8.
    EXPECT_EQ(hashName("\xFF"), 0x9E3779B8u);
    EXPECT_EQ(hashName("\xE9"), 0x9E3779A2u);
    // Two steps, by hand: h1 = "a"; h2 = h1 ^ ('b' + 0x9E3779B9 + (h1 << 6) + (h1 >> 2)).
    const std::uint32_t h1 = 0x9E377A1Au;
    EXPECT_EQ(hashName("ab"), h1 ^ (98u + 0x9E3779B9u + (h1 << 6) + (h1 >> 2)));
}

TEST(IndexedCollection, IdsAreReusedLowestFirstAndTrailingSlotsTrimmed)
{
    Collection c;
    EXPECT_EQ(c.getId(""), 0xFFFF);
    EXPECT_EQ(c.getLastId(), 0xFFFF);
    EXPECT_EQ(c.get(0xFFFF), Collection::Invalid);
    EXPECT_EQ(c.removeAll(true), 0);

    ThingPtr a(new Thing(1)), b(new Thing(2)), cc(new Thing(3)), d(new Thing(4));
    EXPECT_EQ(c.insert("A", a, false), 0);
    EXPECT_EQ(c.insert("B", b, false), 1);
    EXPECT_EQ(c.insert("C", cc, false), 2);
    // The local b still holds this value, so the removal has to be forced. It leaves a hole at 1,
    // while the last id stays 2 because slot 2 is in use.
    EXPECT_TRUE(c.remove(1, true));
    EXPECT_EQ(c.get(1), Collection::Invalid);
    EXPECT_EQ(c.getLastId(), 2);
    EXPECT_EQ(c.insert("D", d, false), 1);
    // D has filled the hole, so slots 0 to 2 are all taken and the next id lies past the end.
    EXPECT_EQ(c.getNextId(), 3);

    // Removing the last id shrinks the table, and the id comes back next.
    EXPECT_TRUE(c.remove(2, true));
    EXPECT_EQ(c.getLastId(), 1);
    EXPECT_EQ(c.getNextId(), 2);
    EXPECT_EQ(c.insert("E", cc, false), 2);

    // Counts the entries removed: A at 0, D at 1 and E at 2.
    EXPECT_EQ(c.removeAll(true), 3);
    EXPECT_EQ(c.getSize(), 0);
    EXPECT_EQ(c.getLastId(), 0xFFFF);
    EXPECT_EQ(c.insert("F", a, false), 0);
    EXPECT_EQ(c.getId("F"), 0);
    EXPECT_EQ(c.get(0), a);
}

TEST(IndexedCollection, RehashesAtTheBucketCountAndFindsEveryName)
{
    // Declared before the collection and so destroyed after it, because the inserts below leave
    // ownership of the names here.
    const std::vector<std::string> names = makeNames(33, "name");
    Collection c(32);
    ThingPtr t(new Thing(0));
    for (int i = 0; i < 32; ++i)
        c.insert(names[i].c_str(), t, false);
    // Thirty-two entries fit in 32 buckets without growth; the 33rd doubles the table. Every name
    // is looked up afterwards because a name's bucket can change with the bucket count.
    EXPECT_EQ(c.getBucketCount(), 32u);
    c.insert(names[32].c_str(), t, false);
    EXPECT_EQ(c.getBucketCount(), 64u);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(c.getId(names[i].c_str()), i) << names[i];

    // Iteration visits each named entry once.
    std::set<std::uint16_t> seen;
    // A repeated id would make the set's insert report false, and a skipped one would leave the
    // set short of 33.
    for (auto it = c.begin(); it != c.end(); ++it)
        EXPECT_TRUE(seen.insert(it.id()).second);
    EXPECT_EQ(seen.size(), 33u);
}

TEST(IndexedCollection, NamesAreCaseSensitiveAndDuplicatesStayOutOfTheIndex)
{
    Collection c;
    ThingPtr first(new Thing(1)), second(new Thing(2)), upper(new Thing(3));
    EXPECT_EQ(c.insert("tex", first, false), 0);
    EXPECT_EQ(c.insert("TEX", upper, false), 1);
    // The duplicate still gets a slot and can be reached by id 2, but the name keeps leading to id
    // 0. The size counts the two indexed names, not the three slots.
    EXPECT_EQ(c.insert("tex", second, false), 2);
    EXPECT_EQ(c.getSize(), 2);
    EXPECT_EQ(c.getId("tex"), 0);
    EXPECT_EQ(c.get(2), second);

    // Removing the unindexed duplicate leaves the chains intact.
    EXPECT_TRUE(c.remove(2, true));
    EXPECT_EQ(c.getId("tex"), 0);
    EXPECT_EQ(c.getId("TEX"), 1);
    EXPECT_EQ(c.getSize(), 2);
    // This is the indexed entry, and its duplicate is already gone, so the name is no longer
    // found.
    EXPECT_TRUE(c.remove(0, true));
    EXPECT_EQ(c.getId("tex"), 0xFFFF);
    EXPECT_EQ(c.getId("TEX"), 1);
}

TEST(IndexedCollection, RenameRefusesTakenNamesAndFreesOwnedOnes)
{
    Collection c;
    ThingPtr t(new Thing(1));
    // Allocated with new[] and passed with true below, so the collection frees it and the test
    // must not.
    char* owned = new char[4]{'o', 'l', 'd', 0};
    const std::uint16_t id = c.insert(owned, t, true);
    c.insert("other", t, false);
    EXPECT_FALSE(c.rename(id, "old", false));   // its own name
    EXPECT_FALSE(c.rename(id, "other", false)); // another's
    EXPECT_FALSE(c.rename(7, "free", false));   // no entry
    EXPECT_TRUE(c.rename(id, "new", false));    // frees "old" (ASan checks)
    EXPECT_EQ(c.getId("old"), 0xFFFF);
    EXPECT_EQ(c.getId("new"), id);
    EXPECT_EQ(c.getSize(), 2);
}

TEST(IndexedCollection, RemoveRefusesValuesHeldElsewhereUnlessForced)
{
    Collection c;
    ThingPtr held(new Thing(1));
    c.insert("held", held, false);
    c.insert("alone", ThingPtr(new Thing(2)), false);
    c.insert("alsoAlone", ThingPtr(new Thing(3)), false);

    // Two references exist, the local one and the collection's, so an unforced removal is refused.
    // The other two values have only the collection's reference, and removeAll(false) takes
    // exactly those.
    EXPECT_FALSE(c.remove(0, false));
    EXPECT_EQ(c.removeAll(false), 2);
    EXPECT_EQ(c.getSize(), 1);
    EXPECT_EQ(c.removeAll(false), 0);
    EXPECT_TRUE(c.remove(0, true));
    // Forcing the entry out dropped just the collection's reference; the value lives on through
    // the local pointer.
    EXPECT_EQ(held->getReferenceCount(), 1);
    EXPECT_EQ(held->value, 1);
}

TEST(IndexedCollection, PropertiesOfAFreeIdAreAScratchRecord)
{
    struct SCount
    {
        int uses = 0;
    };
    SIDedCollection<ThingPtr, std::uint16_t, SCount, SValueTraits> c;
    c.insert("x", ThingPtr(new Thing(1)), false);
    c.getProperties(0).uses = 5;
    // Id 0 is in use, so what was written stays. Id 40 lies past the table and 0xFFFF is no id at
    // all, so both read as a default record.
    EXPECT_EQ(c.getProperties(0).uses, 5);
    EXPECT_EQ(c.getProperties(40).uses, 0);
    EXPECT_EQ(c.getProperties(0xFFFF).uses, 0);
}

TEST(IndexedCollection, RefusesAnInsertWhenEveryIdIsTaken)
{
    struct SNeverInUse
    {
        // An int carries no reference count, so the traits answer for it that nothing else holds
        // the value.
        static bool isInUse(int, SEmptyProperties) { return false; }
    };
    using Small = SIDedCollection<int, std::uint16_t, SEmptyProperties, SNeverInUse>;
    Small c;
    const std::vector<std::string> names = makeNames(2, "n");
    // Ids 0 to 0xFFFE make 65535 slots; 0xFFFF is not handed out because it means no id. The
    // assert stops at the first wrong id instead of reporting thousands.
    for (int i = 0; i < 0xFFFF; ++i)
        ASSERT_EQ(c.insert("", i, false), i);
    EXPECT_EQ(c.getNextId(), 0xFFFF);
    EXPECT_EQ(c.insert(names[0].c_str(), 7, false), 0xFFFF);
    EXPECT_EQ(c.getLastId(), 0xFFFE);
    // The refused insert must leave no trace of its name in the index.
    EXPECT_EQ(c.getId(names[0].c_str()), 0xFFFF);

    // A freed id is handed out again.
    EXPECT_TRUE(c.remove(100, true));
    EXPECT_EQ(c.insert(names[1].c_str(), 8, false), 100);
}
