/*
 * Exercises the world's pool of shared scene objects, where several game objects take turns
 * holding a few copies of one model. The fixture wires a world to a scene, a resource index and
 * the gameplay singleton, and the tests fill slots either through AddToGraphicalPool or through a
 * helper that also writes the holders straight into them. Acquiring, releasing, sharing animations
 * and reporting are then judged by the slot contents, by runtime flags, by the console text and by
 * a shared call log of hides and deactivations. That log is global, so it is cleared after set-up
 * and before a step that is checked on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "render/ManualBatchSceneNode.h"
#include "level/SceneObject.h"
#include "shell/Gameplay.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelSceneFixture.h"
#include "support/LogFilterScope.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::MakeCharacter;
using gametest::MakePooledObject;
using Calls = std::vector<std::string>;

// These are resource indices and serve as the keys of the graphical pool too; some tests use even
// the level's index as a pooled model.
constexpr std::int32_t kLevel = 3;
constexpr std::int32_t kCrate = 12;
constexpr std::int32_t kSoldier = 13;

// A world with a scene root, a level and two pooled models named in the
// resource index, and objects that record hiding and deactivation.
class SharedObjects : public ::testing::Test
{
protected:
    SharedObjects()
    {
        resources.SetName(kLevel, "level_one");
        resources.SetName(kCrate, "crate_model");
        resources.SetNamed(kSoldier, "soldier_model", {0});
        resources.Mount();
        world.m_sceneManager = &scene;
        world.m_objectManager = new GameObjectManager(&world);
        // A clock above 0 counts as running, which deactivating a dead holder depends on. It also
        // differs from the default take time of 0 in Pool, so holders placed there do not look as
        // if they took their copy in this tick.
        world.m_time = 500;
        gameplay.m_levelResource = kLevel;
        Gameplay::s_instance = &gameplay;
        AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
        // The log outlives a single test, so whatever was recorded earlier has to go before
        // anything is compared with it.
        CallLog::Clear();
    }
    ~SharedObjects() override
    {
        // The singleton points at a member of this fixture and would dangle once the fixture is
        // gone.
        Gameplay::s_instance = nullptr;
        world.m_sceneManager = nullptr;
    }

    // Ownership moves into the level; the raw pointer returned is for the test to use and must not
    // be deleted.
    template <typename T>
    T* Add(std::unique_ptr<T> object)
    {
        return gametest::AddToLevel(world, std::move(object));
    }
    GameObject* AddObject(const std::string& name, GameObject* owner = nullptr)
    {
        return Add(MakePooledObject(name, 0, owner, &world));
    }
    // The stamp is what acquiring compares between characters: the latest stamp loses its copy,
    // and -1 stands for unstamped.
    Character* AddCharacter(const std::string& name, std::int32_t stamp)
    {
        Character* character = Add(MakeCharacter(name, 1, 0, GameObject::kTypeCharacter, nullptr, &world));
        character->m_timeStamp = stamp;
        return character;
    }
    // n copies of the model, held by the users given (null: free).
    void Pool(std::int32_t model, const std::vector<GameObject*>& users, std::int32_t takeTime = 0)
    {
        // One call adds at most one copy and stops at the count, so n calls with count n give n
        // slots, provided the model has none yet. Pooling the same model again with the same count
        // would add nothing.
        for (std::size_t i = 0; i < users.size(); ++i)
            world.AddToGraphicalPool(model, static_cast<std::int32_t>(users.size()), 0, 0, 0, nullptr);
        // The holders are written directly instead of being acquired, so no holder is hidden,
        // flagged or fought over during set-up. A take time equal to the world's time makes a
        // holder look as if it took the copy in the current tick.
        for (std::size_t i = 0; i < users.size(); ++i) {
            world.m_graphicalPool[model][i].user = users[i];
            world.m_graphicalPool[model][i].takeTime = takeTime;
        }
        CallLog::Clear();
    }
    // The slot must already exist, as neither this nor User checks the index.
    SceneObject* Copy(std::int32_t model, std::size_t slot) { return world.m_graphicalPool[model][slot].object; }
    GameObject* User(std::int32_t model, std::size_t slot) { return world.m_graphicalPool[model][slot].user; }

    gametest::LogFilterScope filters{false, 0};
    gametest::LevelResources resources;
    // The animation set the tests give some of the copies (it outlives them).
    gametest::AnimationTable animations{4, {}, 1000.0f};
    // The holder keeps the scene alive and must be declared before the plain reference that is
    // bound to it.
    const boost::intrusive_ptr<CustomSceneManager> sceneHolder = gametest::MakeSceneManager();
    CustomSceneManager& scene = *sceneHolder;
    Gameplay gameplay;
    // Declared last, so it is destroyed first, while the scene, gameplay and resources it was
    // wired to still exist.
    World world;
};

TEST_F(SharedObjects, PoolEntriesAddOneCopyPerCallUpToTheirCount)
{
    // Two entries of one model with counts 2 and 5: five copies.
    for (int call = 0; call < 2; ++call)
        world.AddToGraphicalPool(kCrate, 2, 0, 7, 1, nullptr);
    // Two copies exist by now, so the first three of these calls raise the size to 3, 4 and 5 and
    // the last two add nothing. Slots 2 to 4 therefore come from the unlit entry.
    for (int call = 0; call < 5; ++call)
        world.AddToGraphicalPool(kCrate, 5, World::kPoolUnlit, 7, 0, nullptr);
    ASSERT_EQ(world.m_graphicalPool[kCrate].size(), 5u);
    const World::PoolSlot& first = world.m_graphicalPool[kCrate][0];
    // The slot keeps the option of the entry that made it, although the later entry passes 0.
    EXPECT_EQ(first.option, 1);
    EXPECT_EQ(first.user, nullptr);
    EXPECT_EQ(first.object->m_creationFlags, 7);
    EXPECT_TRUE(first.object->fog);
    EXPECT_TRUE(first.object->lighting);
    EXPECT_FALSE(Copy(kCrate, 4)->lighting); // made by the unlit entry
    // The copies' roots hang under the scene root.
    EXPECT_EQ(first.object->GetRootNode()->getParent(), scene.GetRootSceneNode());

    // A group makes one more copy per member that names it, up to the count.
    world.AddToGraphicalPool(kSoldier, 3, 0, 0, 0, "squad");
    EXPECT_EQ(world.m_graphicalPool[kSoldier].size(), 1u);
    world.AddToGraphicalPool(kSoldier, 3, 0, 0, 0, "squad");
    EXPECT_EQ(world.m_graphicalPool[kSoldier].size(), 2u);

    // A model batched into a room gets no more copies; the pool can be off.
    ManualBatchSceneNode roomBatch(-1, nullptr, nullptr);
    // Batching one of the two copies is enough to stop the model from growing, even though the
    // count of 9 would leave room for more.
    Copy(kSoldier, 1)->SetBatchNode(&roomBatch, nullptr);
    world.AddToGraphicalPool(kSoldier, 9, 0, 0, 0, nullptr);
    EXPECT_EQ(world.m_graphicalPool[kSoldier].size(), 2u);
    gameplay.m_poolOff = true;
    world.AddToGraphicalPool(kLevel, 1, 0, 0, 0, nullptr);
    // With the pool off the model does not even get an empty entry.
    EXPECT_EQ(world.m_graphicalPool.count(kLevel), 0u);
}

TEST_F(SharedObjects, FreeOrOwnCopyComesFirst)
{
    GameObject* sleeping = AddObject("Sleeping");
    // An inactive holder is normally the first to lose its copy, so this shows that a free copy is
    // preferred even to that.
    sleeping->m_runtimeFlags |= GameObject::kRuntimeInactive;
    GameObject* asker = AddObject("Asker");
    // Set beforehand to show that taking a copy clears it; releasing sets it again further down.
    asker->m_runtimeFlags |= GameObject::kRuntimeSceneObjectReturned;
    Pool(kCrate, {sleeping, nullptr});

    // Starts out non-null so that the null written for a free copy can be told from an untouched
    // variable.
    GameObject* previous = sleeping;
    EXPECT_EQ(world.AcquireSharedSceneObject(kCrate, asker, &previous), Copy(kCrate, 1));
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(User(kCrate, 1), asker);
    EXPECT_EQ(world.m_graphicalPool[kCrate][1].takeTime, 500);
    EXPECT_FALSE(asker->m_runtimeFlags & GameObject::kRuntimeSceneObjectReturned);
    EXPECT_TRUE(CallLog::Calls().empty());

    // Asking again in the same tick gives the same copy back, hidden and
    // taken again, without a fight.
    gametest::ConsoleCapture console;
    EXPECT_EQ(world.AcquireSharedSceneObject(kCrate, asker, &previous), Copy(kCrate, 1));
    EXPECT_EQ(previous, asker);
    EXPECT_EQ(CallLog::Calls(), (Calls{"Hide Asker"}));
    EXPECT_EQ(console.Take().find("fighting"), std::string::npos);
    // A model without a pool yields null, and the caller may pass null when it does not care about
    // the previous user.
    EXPECT_EQ(world.AcquireSharedSceneObject(99, asker, nullptr), nullptr);

    // Released: the user hides and marks its copy handed back.
    CallLog::Clear();
    // Releasing does nothing when the object holds no copy of that model or the model has no pool.
    world.ReleaseSharedSceneObject(kCrate, AddObject("Holding nothing"));
    world.ReleaseSharedSceneObject(kSoldier, asker);
    EXPECT_TRUE(CallLog::Calls().empty());
    world.ReleaseSharedSceneObject(kCrate, asker);
    EXPECT_EQ(CallLog::Calls(), (Calls{"Hide Asker"}));
    EXPECT_EQ(User(kCrate, 1), nullptr);
    EXPECT_TRUE(asker->m_runtimeFlags & GameObject::kRuntimeSceneObjectReturned);
}

TEST_F(SharedObjects, PlayersKeepTheirCopies)
{
    Character* player = AddCharacter("Player", 100);
    player->characterFlags |= Character::kCharacterPlayer;
    Character* other = AddCharacter("Other", 100);
    other->characterFlags |= Character::kCharacterPlayer;
    Pool(kCrate, {player, other});
    GameObject* asker = AddObject("Asker");
    // Preset to see that a failed request leaves it alone. With players holding both copies the
    // request returns null, so a caller has to cope with getting no model.
    GameObject* previous = asker;
    EXPECT_EQ(world.AcquireSharedSceneObject(kCrate, asker, &previous), nullptr);
    EXPECT_EQ(previous, asker);
    EXPECT_EQ(User(kCrate, 0), player);
    EXPECT_EQ(User(kCrate, 1), other);
    EXPECT_TRUE(CallLog::Calls().empty());
}

// Among characters the one stamped latest gives its copy up; a dead one is
// deactivated once the clock runs.
TEST_F(SharedObjects, TakenFromTheLatestStampedCharacterAndTheDeadDeactivated)
{
    // The latest stamp, 300, sits in the middle slot, so neither the first nor the last slot could
    // pass the test by position alone.
    Character* early = AddCharacter("Early", 100);
    Character* late = AddCharacter("Late", 300);
    Character* middle = AddCharacter("Middle", 200);
    late->health = 0.0f;
    Pool(kSoldier, {early, late, middle});
    GameObject* asker = AddObject("Asker");
    GameObject* previous = nullptr;
    EXPECT_EQ(world.AcquireSharedSceneObject(kSoldier, asker, &previous), Copy(kSoldier, 1));
    EXPECT_EQ(previous, late);
    EXPECT_EQ(CallLog::Calls(), (Calls{"Hide Late", "Deactivate Late"}));
    EXPECT_TRUE(late->m_runtimeFlags & GameObject::kRuntimeSceneObjectReturned);

    // Before the clock runs nobody is deactivated.
    world.m_time = 0;
    // Asker now holds slot 1, which leaves Early at 100 and Middle at 200, so Middle is next to
    // give way. Being dead, it would be deactivated too if the clock were running.
    middle->health = 0.0f;
    CallLog::Clear();
    GameObject* second = AddObject("Second");
    EXPECT_EQ(world.AcquireSharedSceneObject(kSoldier, second, nullptr), Copy(kSoldier, 2));
    EXPECT_EQ(CallLog::Calls(), (Calls{"Hide Middle"}));
}

// Without stamped characters: an inactive user first, else the user whose
// state is oldest.
TEST_F(SharedObjects, OtherwiseTheInactiveOrLongestStateUser)
{
    GameObject* recent = AddObject("Recent");
    // At time 500 this object has been in its state for 100 and Old for 400, so Old loses its copy
    // although it comes second.
    recent->m_stateTime = 400;
    GameObject* old = AddObject("Old");
    old->m_stateTime = 100;
    Pool(kCrate, {recent, old});
    GameObject* asker = AddObject("Asker");
    GameObject* previous = nullptr;
    EXPECT_EQ(world.AcquireSharedSceneObject(kCrate, asker, &previous), Copy(kCrate, 1));
    EXPECT_EQ(previous, old);

    // Being inactive outweighs the age of the state: Recent now gives way.
    recent->m_runtimeFlags |= GameObject::kRuntimeInactive;
    GameObject* next = AddObject("Next");
    EXPECT_EQ(world.AcquireSharedSceneObject(kCrate, next, &previous), Copy(kCrate, 0));
    EXPECT_EQ(previous, recent);
}

// Two active objects wanting one copy in one tick: the fight is reported;
// a requester that wins deactivates the loser's top owner with a model.
TEST_F(SharedObjects, FightsWithinOneTick)
{
    struct Case
    {
        const char* name;
        std::int32_t holderStamp;    // -2: a plain object
        std::int32_t requesterStamp; // -2: a plain object
        // Compared with the requester's 300 when neither side is stamped. A holder activated at
        // 100 has been active longer and loses, while one activated at 450 makes the requester
        // lose. Stamps are weighed first: in the second case the holder's 0 would hand the win to
        // the requester, yet its stamp of 50 makes it lose.
        std::int32_t holderActivated;
        bool requesterWins;
    };
    const Case cases[] = {
        {"stamped holder", 100, -2, 0, true},
        {"unstamped holder, stamped requester", -1, 50, 0, false},
        {"holder active longer", -2, -2, 100, true},
        {"requester active longer", -2, -2, 450, false},
    };
    // Gives the vehicle a model, without which it would not qualify as the top owner to
    // deactivate.
    SceneObject vehicleModel;
    for (const Case& c : cases) {
        for (World::PoolSlot& slot : world.m_graphicalPool[kCrate])
            delete slot.object;
        // Slots hold raw pointers, so the copies are deleted by hand before the slots go. The pool
        // must be empty here, or Pool with a count of 1 would add no fresh copy.
        world.m_graphicalPool.clear();
        GameObject* vehicle = AddObject("Vehicle");
        vehicle->m_sceneObject = &vehicleModel;
        GameObject* holder = c.holderStamp == -2 ? AddObject("Holder", vehicle) : AddCharacter("Holder", c.holderStamp);
        if (c.holderStamp != -2)
            holder->m_owner = vehicle;
        holder->m_activationTime = c.holderActivated;
        GameObject* requester =
            c.requesterStamp == -2 ? AddObject("Requester") : AddCharacter("Requester", c.requesterStamp);
        requester->m_activationTime = 300;
        Pool(kCrate, {holder}, world.m_time);

        gametest::ConsoleCapture console;
        // The requester gets the copy in all four cases; winning decides only the extra line in
        // the log and whether the holder's owner is deactivated.
        EXPECT_EQ(world.AcquireSharedSceneObject(kCrate, requester, nullptr), Copy(kCrate, 0)) << c.name;
        const std::string printed = console.Take();
        EXPECT_NE(printed.find("WARNING: 2 GameObjects are fighting for a shared SceneObject: crate_model (Requester "
                               "and Holder)"),
                  std::string::npos)
            << c.name;
        EXPECT_EQ(printed.find("   (Requester won)") != std::string::npos, c.requesterWins) << c.name;
        Calls expected{"Hide Holder"};
        if (c.requesterWins)
            expected.push_back("Deactivate Vehicle");
        EXPECT_EQ(CallLog::Calls(), expected) << c.name;
        EXPECT_EQ(User(kCrate, 0), requester);
        // The vehicle stays in the world after this test body ends, but the model is a local, so
        // the pointer must not be left behind.
        vehicle->m_sceneObject = nullptr;
        holder->m_owner = nullptr;
    }
}

TEST_F(SharedObjects, CopiesShareTheBestAnimationSetUp)
{
    // Copy 0 has a pivot (1), copy 1 a set with mix blending (10), copy 2 a
    // set with transition blending (6): the others follow copy 1.
    Pool(kCrate, {nullptr, nullptr, nullptr});
    zanith::scene::ISceneNode::Ptr pivot(new zanith::scene::CEmptySceneNode(-1));
    Copy(kCrate, 0)->m_pivotNode = pivot;
    animations.AttachWithBlender(*Copy(kCrate, 1));
    animations.Attach(*Copy(kCrate, 2));
    Copy(kCrate, 2)->BuildAnimatorTree(false, true, false, false);
    Pool(kSoldier, {nullptr, nullptr});
    Pool(kLevel, {nullptr});
    animations.Attach(*Copy(kLevel, 0));
    // The features are bit sums: 2 for a set, 4 for transition blending, 8 for mix blending and 1
    // for a pivot. Copy 1 has 2 + 8 and copy 2 has 2 + 4, so copy 1 ranks highest.
    ASSERT_EQ(Copy(kCrate, 1)->GetAnimationFeatures(), 10u);
    ASSERT_EQ(Copy(kCrate, 2)->GetAnimationFeatures(), 6u);
    world.ShareGraphicalPoolAnimations(0);
    EXPECT_EQ(Copy(kCrate, 0)->GetAnimationSet(), Copy(kCrate, 1)->GetAnimationSet());
    // Copy 0 takes over the set and the mix blending but keeps its own pivot bit, which makes 11.
    EXPECT_EQ(Copy(kCrate, 0)->GetAnimationFeatures(), 1u | 2u | 8u);
    EXPECT_TRUE(Copy(kCrate, 2)->HasBlender());
    EXPECT_EQ(Copy(kCrate, 1)->GetAnimationFeatures(), 10u);
    // The copies without set-up and the single copy stay as they are.
    EXPECT_EQ(Copy(kSoldier, 0)->GetAnimationFeatures(), 0u);
    EXPECT_EQ(Copy(kSoldier, 1)->GetAnimationFeatures(), 0u);
    EXPECT_EQ(Copy(kLevel, 0)->GetAnimationFeatures(), 2u);
    // A second pass finds them all alike.
    const AnimatorTreeSelector* const tree = &Copy(kCrate, 2)->m_animatorTreeSelector;
    // Remembered by address: if the second pass rebuilt the blender of copies that already match,
    // the pointer would change.
    const zanith::scene::ISceneNodeAnimator* const mixed = tree->m_mixedBlender;
    world.ShareGraphicalPoolAnimations(1);
    EXPECT_EQ(tree->m_mixedBlender, mixed);
    EXPECT_EQ(Copy(kCrate, 0)->GetAnimationFeatures(), 1u | 2u | 8u);
}

TEST_F(SharedObjects, ReportCountsUnusedCopiesAndMismatches)
{
    GameObject* rack = Add(MakePooledObject("Rack", 0, nullptr, &world, GameObject::kTypeWeaponRackAlt));
    GameObject* rack2 = AddObject("Rack2");
    GameObject* rack3 = AddObject("Rack3");
    Pool(kCrate, {rack, rack2, rack3});
    // Only the third copy gets a set, so the report pairs Rack3 with Rack, the holder of the first
    // slot, and does not mention Rack2.
    animations.Attach(*Copy(kCrate, 2));
    // One copy is held and two are free, which gives two lines for unused copies and a total of 2.
    Pool(kSoldier, {AddObject("Soldier"), nullptr, nullptr});

    gametest::ConsoleCapture console;
    EXPECT_TRUE(world.ReportSharedSceneObjects());
    const std::string printed = console.Take();
    EXPECT_EQ(printed, "ADVICE for level_one:\n"
                       "ERROR: crate_model is shared with and without animationSet\n"
                       "Sharing incompatibility found between Rack3 and Rack\n"
                       "    ADVICE: Add in graphicalPool: PoolEntryRSelfIllum(3,Res.crate_model),\n"
                       "ERROR: unused shared object: soldier_model\n"
                       "ERROR: unused shared object: soldier_model\n"
                       "ERROR: 2 unused shared sceneObject loaded!!\n");

    // Every copy in use: no total.
    for (World::PoolSlot& slot : world.m_graphicalPool[kSoldier])
        delete slot.object;
    // Removes the slots whose copies were just deleted, so that the next report does not walk over
    // dangling pointers.
    world.m_graphicalPool.erase(kSoldier);
    gametest::ConsoleCapture quiet;
    world.ReportSharedSceneObjects();
    // The animation mismatch is still reported; just the lines for unused copies and their total
    // are gone.
    EXPECT_EQ(quiet.Take(), "ADVICE for level_one:\n"
                            "ERROR: crate_model is shared with and without animationSet\n"
                            "Sharing incompatibility found between Rack3 and Rack\n"
                            "    ADVICE: Add in graphicalPool: PoolEntryRSelfIllum(3,Res.crate_model),\n");
}

} // namespace
