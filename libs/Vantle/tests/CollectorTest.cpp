/*
 * Exercises the player's mark-and-sweep collector through objects that count their own
 * destruction. startCollect opens a new generation, thisAlive or setMark gives that generation to
 * what is reached, and collectAll or collectStep then sweeps the objects still carrying an older
 * one. The player's object list holds a reference to each listed object, so an object without any
 * SmartPtr lives until it is swept or unregistered.
 */
#include "support/ScriptFixtures.h"
#include "support/TestClock.h"

#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"

#include <gtest/gtest.h>

#include <cstdint>

using vantle::ASObject;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::ScriptSession;
using vantle_test::objectValue;

namespace {

// Counts destructions, to see what a collection frees.
class CountedObject : public ASObject
{
public:
    // The counter is borrowed and written from the destructor, so it must outlive the object. The
    // tests declare it before the session for that reason: the player may release its last objects
    // when the session ends.
    explicit CountedObject(vantle::Player* player, int* destroyed)
        : ASObject(player)
        , m_destroyed(destroyed)
    {
    }
    ~CountedObject() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST(CollectorTest, UnreachedCycleIsFreedAndReachedObjectsStay)
{
    int destroyed = 0;
    ScriptSession session;
    vantle::Player* player = session.player.get();
    SmartPtr<ASObject> root(new ASObject(player));
    {
        // No SmartPtr is kept for a and b: only the player's list and their references to each
        // other hold them. Reference counting alone would never free the pair.
        ASObject* a = new CountedObject(player, &destroyed);
        ASObject* b = new CountedObject(player, &destroyed);
        a->setMember(String("other"), objectValue(b));
        b->setMember(String("other"), objectValue(a));
        root->setMember(String("kept"), objectValue(new CountedObject(player, &destroyed)));
    }
    std::int32_t before = player->getGeneration();
    player->startCollect();
    EXPECT_EQ(player->getGeneration(), before + 1);
    root->thisAlive();
    // Made during the sweep: marked with the running generation.
    SmartPtr<ASObject> late(new CountedObject(player, &destroyed));
    player->collectAll();
    EXPECT_FALSE(player->isCollecting());
    EXPECT_EQ(destroyed, 2);
    // The three left are root, the object under its "kept" member, and late.
    EXPECT_EQ(player->getObjectCount(), 3);
    ASValue kept;
    EXPECT_TRUE(root->getMember(String("kept"), &kept) && kept.toObject());
}

TEST(CollectorTest, HostHeldGarbageLeavesTheListAndSurvivorsDropIt)
{
    int destroyed = 0;
    ScriptSession session;
    vantle::Player* player = session.player.get();
    SmartPtr<ASObject> held(new CountedObject(player, &destroyed));
    SmartPtr<ASObject> survivor(new ASObject(player));
    survivor->setMember(String("ref"), objectValue(held.get()));
    // Not reached by marking, but the survivor is marked alone below.
    player->startCollect();
    // setMark touches this one object and does not follow its members, unlike thisAlive, so held
    // stays unmarked although survivor refers to it. The sweep then takes held off the list and
    // resets the member to undefined, while the local SmartPtr keeps the object itself alive.
    survivor->setMark(player->getGeneration());
    player->collectAll();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(player->getObjectCount(), 1);
    ASValue ref;
    survivor->getMember(String("ref"), &ref);
    EXPECT_TRUE(ref.isUndefined());
}

TEST(CollectorTest, LongChainIsSweptAndPlayerDestructionReleasesAll)
{
    int destroyed = 0;
    {
        ScriptSession session;
        vantle::Player* player = session.player.get();
        ASObject* head = new CountedObject(player, &destroyed);
        ASObject* link = head;
        for (int i = 0; i < 10000; ++i) {
            ASObject* next = new CountedObject(player, &destroyed);
            link->setMember(String("next"), objectValue(next));
            link = next;
        }
        // Closes the chain into a ring of 10001 objects, the head and 10000 links, so no link has
        // an end from which counts could unwind.
        link->setMember(String("next"), objectValue(head));
        SmartPtr<ASObject> reached(new CountedObject(player, &destroyed));
        player->startCollect();
        reached->thisAlive();
        player->collectAll();
        EXPECT_EQ(destroyed, 10001);
        EXPECT_EQ(player->getObjectCount(), 1);
    }
    // The last one is reached: its SmartPtr goes first, then the session's player gives up the
    // list's reference.
    EXPECT_EQ(destroyed, 10002);
}

TEST(CollectorTest, StepStopsAfterEach1024VisitsPastTheDeadline)
{
    int destroyed = 0;
    ScriptSession session;
    vantle::Player* player = session.player.get();
    player->setClock(vantle_test::TestClock::read);
    for (int i = 0; i < 3000; ++i)
        new CountedObject(player, &destroyed);
    player->startCollect();
    vantle_test::TestClock::now = 100;
    // Within the deadline the sweep runs through.
    player->collectStep(100);
    EXPECT_FALSE(player->isCollecting());
    EXPECT_EQ(destroyed, 3000);
    EXPECT_EQ(player->getObjectCount(), 0);

    for (int i = 0; i < 3000; ++i)
        new CountedObject(player, &destroyed);
    player->startCollect();
    // The time stays one past the deadline of 100, so the sweep gives up at its first look at the
    // clock, which comes after 1024 objects. Two steps free 2048 of the second 3000.
    vantle_test::TestClock::now = 101;
    player->collectStep(100);
    EXPECT_TRUE(player->isCollecting());
    EXPECT_EQ(destroyed, 3000 + 1024);
    player->collectStep(100);
    EXPECT_EQ(destroyed, 3000 + 2048);
    // A new start finishes the running collection first.
    std::int32_t generation = player->getGeneration();
    // The 952 objects still unswept are freed here, before the generation moves on.
    player->startCollect();
    EXPECT_EQ(destroyed, 6000);
    EXPECT_EQ(player->getGeneration(), generation + 1);
    player->collectAll();
    player->setClock(nullptr);
}

TEST(CollectorTest, UnregisteredObjectsLeaveTheListForGood)
{
    int destroyed = 0;
    ScriptSession session;
    vantle::Player* player = session.player.get();
    std::int32_t base = player->getObjectCount();
    SmartPtr<ASObject> kept(new CountedObject(player, &destroyed));
    ASObject* listedOnly = new CountedObject(player, &destroyed);
    SmartPtr<ASObject> last(new CountedObject(player, &destroyed));
    player->unregisterObject(kept);
    EXPECT_EQ(player->getObjectCount(), base + 2);
    player->unregisterObject(kept);
    EXPECT_EQ(player->getObjectCount(), base + 2);
    // The list's reference was the only one.
    player->unregisterObject(listedOnly);
    EXPECT_EQ(destroyed, 1);
    // Unregistered during a sweep: the position is clamped and the sweep
    // goes on over what is left.
    player->startCollect();
    player->unregisterObject(last);
    player->collectAll();
    EXPECT_FALSE(player->isCollecting());
    EXPECT_EQ(player->getObjectCount(), 0);
    // Only the local SmartPtr is left, so the two unregisterObject calls together dropped the
    // list's reference just once.
    EXPECT_EQ(kept->getRefCount(), 1);
}

TEST(CollectorTest, DeepReachedChainsAreMarkedWithoutDeepRecursion)
{
    int destroyed = 0;
    ScriptSession session;
    vantle::Player* player = session.player.get();
    SmartPtr<ASObject> head(new ASObject(player));
    // Objects and arrays in turn, each holding the next.
    ASObject* link = head;
    // Even steps put an array between two objects, so 45000 holders hang below head: 30000 counted
    // objects and 15000 arrays. Marking that recursed once per link would risk running out of
    // stack.
    for (int i = 0; i < 30000; ++i) {
        ASObject* next = new CountedObject(player, &destroyed);
        if (i % 2 == 0) {
            SmartPtr<vantle::ASArray> holder(new vantle::ASArray(player));
            holder->pushBack(objectValue(next));
            link->setMember(String("next"), objectValue(holder));
        } else {
            link->setMember(String("next"), objectValue(next));
        }
        link = next;
    }
    player->startCollect();
    head->thisAlive();
    EXPECT_EQ(link->getMark(), player->getGeneration());
    player->collectAll();
    EXPECT_EQ(destroyed, 0);
    // Unreached, the chain is swept link by link.
    head->setMember(String("next"), ASValue());
    // Cutting the link at head frees nothing yet, since the list still refers to each part of the
    // chain; the sweep does. Arrays are not counted, hence 30000.
    player->startCollect();
    head->thisAlive();
    player->collectAll();
    EXPECT_EQ(destroyed, 30000);
}

} // namespace
