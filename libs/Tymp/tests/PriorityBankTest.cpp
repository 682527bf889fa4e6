#include "tymp_emitter_obj.h"
#include "tymp_engine_internal.h"
#include "tymp_priority_bank_manager.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using tymp::EmitterObj;
using tymp::PriorityBankManager;

namespace {
// Emitters that only carry what the banks read: priority, bank, in-bank flag,
// play state (a requested play counts as playing) and distance gain.
class Banks : public ::testing::Test {
protected:
    // Bank 0, every bank's ancestor, never limits unless a test says so.
    Banks() { manager.SetPriorityBank(0, Desc(1000, 4)); }

    static PriorityBankDesc Desc(std::uint32_t maximum, std::int32_t behaviour)
    {
        PriorityBankDesc desc;
        desc.maxPlaybacks = maximum;
        desc.behaviour = behaviour;
        return desc;
    }
    EmitterObj* Emitter(std::int32_t priority, std::int32_t bank)
    {
        EmitterObj& e = emitters.emplace_back(emitters.size() + 1, 0, nullptr);
        e.SetPriorityAndBank(priority, bank);
        return &e;
    }
    // Requests a slot as the engine does before a play; answers the grant.
    bool Request(EmitterObj* e)
    {
        if (!manager.RequestSlot(e->GetPriorityBank(), e))
            return false;
        e->SetInBank(true);
        e->Play(0.0f);
        return true;
    }
    static bool Stopped(EmitterObj* e) { return e->GetPendingState() == EmitterObj::kStopped && !e->IsInBank(); }

    std::int32_t Add(std::uint32_t maximum, std::int32_t behaviour, std::int32_t parent = 0,
                     std::int32_t threshold = -2147483647, bool hasPriority = false, std::int32_t priority = 0)
    {
        PriorityBankDesc desc;
        names.push_back("bank" + std::to_string(names.size()));
        desc.name = names.back().c_str();
        desc.maxPlaybacks = maximum;
        desc.behaviour = behaviour;
        desc.parent = parent;
        desc.threshold = threshold;
        desc.hasPriority = hasPriority;
        desc.priority = priority;
        return manager.AddPriorityBank(desc);
    }

    std::deque<EmitterObj> emitters;
    std::deque<std::string> names;
    PriorityBankManager manager;
};
}

TEST_F(Banks, FullBanksStealByTheirBehaviour)
{
    // Priorities held (oldest first), the request's priority, and which entry is
    // stolen (-1: refused).
    struct Case {
        std::int32_t behaviour;
        std::vector<std::int32_t> held;
        std::int32_t request;
        std::int32_t stolen;
    };
    const Case cases[] = {
        {0, {5, 7}, 1, 0},          // oldest, whatever the priorities
        {1, {5, 3, 3}, 3, -1},      // nothing strictly lower
        {1, {5, 3, 3}, 4, 1},       // the first of the lowest
        {2, {5, 3, 3}, 3, 1},       // equal priorities qualify
        {2, {5, 3, 3}, 2, -1},
        {4, {1, 1}, 100, -1},       // refuses when full
        {9, {1, 1}, 100, -1},       // unknown behaviours refuse too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "behaviour " << c.behaviour << " request " << c.request);
        std::int32_t bank = Add(std::uint32_t(c.held.size()), c.behaviour);
        std::vector<EmitterObj*> held;
        for (std::int32_t p : c.held) {
            held.push_back(Emitter(p, bank));
            ASSERT_TRUE(Request(held.back()));
        }
        EmitterObj* newcomer = Emitter(c.request, bank);
        EXPECT_EQ(Request(newcomer), c.stolen >= 0);
        for (std::size_t i = 0; i < held.size(); ++i)
            EXPECT_EQ(Stopped(held[i]), std::int32_t(i) == c.stolen) << "entry " << i;
        EXPECT_EQ(manager.GetPlaybackCount(bank), std::int32_t(c.held.size()));
    }
}

TEST_F(Banks, TheQuietestIsStolenOnlyWhenAParentAllowsEqualLoudness)
{
    // Every emitter sits at the listener: all equally loud. Bank 0 is the only
    // bank without a parent.
    ASSERT_TRUE(manager.SetPriorityBank(0, Desc(2, 3)));
    std::int32_t parent = Add(8, 4);
    ASSERT_TRUE(manager.SetPriorityBank(0, Desc(100, 3)));
    std::int32_t child = Add(2, 3, parent);
    ASSERT_TRUE(manager.SetPriorityBank(0, Desc(2, 3)));
    for (std::int32_t bank : {0, child}) {
        EmitterObj* first = Emitter(0, bank);
        EmitterObj* second = Emitter(0, bank);
        ASSERT_TRUE(Request(first));
        ASSERT_TRUE(Request(second));
        bool granted = Request(Emitter(0, bank));
        EXPECT_EQ(granted, bank == child);
        EXPECT_FALSE(Stopped(first));
        EXPECT_EQ(Stopped(second), bank == child) << "the last of the quietest";
        ASSERT_TRUE(manager.SetPriorityBank(0, Desc(100, 3)));
    }
}

TEST_F(Banks, ParentsLimitTheirChildrenTogether)
{
    EXPECT_FALSE(Request(Emitter(9, Add(4, 4, 0, 10)))) << "below the threshold, even when empty";
    EXPECT_FALSE(Request(Emitter(0, Add(0, 0)))) << "maximum 0";

    // A child with room under a full parent that refuses: nothing added anywhere.
    std::int32_t fullParent = Add(1, 4);
    std::int32_t roomy = Add(4, 4, fullParent);
    ASSERT_TRUE(Request(Emitter(0, fullParent)));
    EXPECT_FALSE(Request(Emitter(0, roomy)));
    EXPECT_EQ(manager.GetPlaybackCount(roomy), 0);
    EXPECT_EQ(manager.GetPlaybackCount(fullParent), 1);

    // A full stealing child under a parent that stays full: the child's oldest
    // is stopped and released, then the request is refused.
    std::int32_t strictParent = Add(2, 4);
    std::int32_t stealing = Add(1, 0, strictParent);
    EmitterObj* oldest = Emitter(0, stealing);
    ASSERT_TRUE(Request(oldest));
    ASSERT_TRUE(Request(Emitter(0, strictParent)));
    ASSERT_TRUE(manager.SetPriorityBank(strictParent, Desc(1, 4))); // holds 2 of 1 now
    EXPECT_FALSE(Request(Emitter(0, stealing)));
    EXPECT_TRUE(Stopped(oldest));
    EXPECT_EQ(manager.GetPlaybackCount(stealing), 0);
    EXPECT_EQ(manager.GetPlaybackCount(strictParent), 1);

    // A bank that passes its own priority up: the parent holds 50, whatever
    // the sound's, while the child keeps the sound's.
    std::int32_t lowestParent = Add(1, 1);
    std::int32_t ranked = Add(1, 1, lowestParent, -2147483647, true, 50);
    EmitterObj* quiet = Emitter(5, ranked);
    ASSERT_TRUE(Request(quiet));
    EXPECT_FALSE(Request(Emitter(40, lowestParent))) << "40 does not beat the 50 passed up";
    EXPECT_TRUE(Request(Emitter(6, ranked))) << "6 beats the child's own 5";
    EXPECT_TRUE(Stopped(quiet));
}

TEST_F(Banks, ConfigurationLimitsAndLookups)
{
    EXPECT_EQ(manager.GetPriorityBankIndex("DEFAULT"), 0);
    EXPECT_EQ(manager.GetPriorityBankIndex(nullptr), -1);
    EXPECT_EQ(manager.GetPriorityBankIndex("nothing"), -1);
    PriorityBankDesc unnamed;
    EXPECT_EQ(manager.AddPriorityBank(unnamed), -1);
    for (std::int32_t parent : {-1, 5}) {
        PriorityBankDesc orphan;
        orphan.name = "orphan";
        orphan.parent = parent;
        EXPECT_EQ(manager.AddPriorityBank(orphan), -1) << "parent " << parent;
    }

    // Added with 40: 32; reconfigured with 40: 40.
    std::int32_t bank = Add(40, 4);
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(Request(Emitter(0, bank)));
    EXPECT_FALSE(Request(Emitter(0, bank)));
    PriorityBankDesc wider;
    wider.maxPlaybacks = 40;
    wider.behaviour = 4;
    ASSERT_TRUE(manager.SetPriorityBank(bank, wider));
    EXPECT_FALSE(manager.SetPriorityBank(99, wider));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Request(Emitter(0, bank)));
    EXPECT_FALSE(Request(Emitter(0, bank)));
    EXPECT_EQ(manager.GetPlaybackCount(bank), 40);

    // An emitter already holding a slot cannot request another; one without
    // cannot release.
    EmitterObj* holder = Emitter(0, 0);
    ASSERT_TRUE(Request(holder));
    EXPECT_FALSE(manager.RequestSlot(0, holder));
    EmitterObj* none = Emitter(0, 0);
    EXPECT_FALSE(manager.ReleaseSlot(0, none));
}

TEST_F(Banks, UpdateDropsEndedPlaybacksButKeepsPlayingOnes)
{
    std::int32_t parent = Add(8, 4);
    std::int32_t child = Add(8, 4, parent);
    EmitterObj* playing = Emitter(0, child);
    EmitterObj* ended = Emitter(0, child);
    ASSERT_TRUE(Request(playing));
    ASSERT_TRUE(Request(ended));
    ended->Stop(0.0f); // never reached the voice: stopped at once
    manager.Update();
    EXPECT_EQ(manager.GetPlaybackCount(child), 1);
    EXPECT_EQ(manager.GetPlaybackCount(parent), 1) << "dropped up the chain";
    EXPECT_FALSE(ended->IsInBank());
    EXPECT_TRUE(playing->IsInBank());
}
