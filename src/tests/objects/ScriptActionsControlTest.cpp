#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "automat/StateAutomat.h"
#include "objects/GameObject.h"
#include "objects/ScriptActionTable.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "level/SceneObject.h"
#include "level/ScenePortal.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitPlacement.h"
#include "support/ScriptedDraws.h"
#include "support/RecordingKinds.h"

namespace {

using gametest::CombatLevel;
using gametest::PooledObject;
using zanith::core::vector3df;
using Calls = std::vector<std::string>;

// An object running actions, its target, and three listed objects, in a
// level with a navigation floor.
class ObjectControlActions : public ::testing::Test
{
protected:
    ObjectControlActions()
    {
        level.world.m_pathFinding = &floor.search;
        self = level.AddKind<PooledObject>("Self", 0, 0, {100, 50, 100});
        target = level.AddKind<PooledObject>("Target", 0, 0, {});
        for (const char* name : {"ListA", "ListB", "ListC"})
            listed.push_back(level.AddKind<PooledObject>(name, 0, 0, {}));
        self->m_linkedObject = target;
        CallLog::Clear();
    }
    ~ObjectControlActions() override { level.world.m_pathFinding = nullptr; }

    void Run(std::int32_t action, std::int32_t argument = 0) { self->ExecuteScriptAction(action, argument); }
    void List(std::vector<GameObject*> objects)
    {
        self->SetTargetList(objects.data(), static_cast<std::int32_t>(objects.size()));
        self->m_linkedObject = target;
    }
    SceneObject* GiveModel(GameObject* object)
    {
        models.push_back(std::make_unique<SceneObject>(900, 0));
        object->m_sceneObject = models.back().get();
        return models.back().get();
    }

    std::vector<std::unique_ptr<SceneObject>> models;
    gametest::NavFloor floor;
    CombatLevel level;
    GameObject* self = nullptr;
    GameObject* target = nullptr;
    std::vector<GameObject*> listed;
};

// Every family is in the one table, no id twice; unlisted and out-of-range
// ids run nothing and change nothing.
TEST_F(ObjectControlActions, UnlistedIdsChangeNothing)
{
    EXPECT_EQ(ScriptActionTable::Get().GetConflictCount(), 0);
    const std::uint32_t flags = self->m_flags;
    for (std::int32_t action : {-1, 0, 1, 9, 11, 49, 51, 98, 103, 140, 141, 152, 160, 171, 237, 267, 305, 317, 324,
                                374, 378, 392, 409, 413, 430, 446, 469, 481, 500, 1 << 30}) {
        EXPECT_FALSE(ScriptActionTable::Execute(*self, action, 99)) << action;
        Run(action, 99);
    }
    EXPECT_EQ(self->m_flags, flags);
    EXPECT_EQ(self->m_eventBits, 0u);
    EXPECT_EQ(self->GetLinkedObject(), target);
    EXPECT_EQ(target->m_eventBits, 0u);
    EXPECT_TRUE(CallLog::Calls().empty());
}

// The table holds a handler for every id the action families list, and for
// none of the ids that no family lists.
TEST(ScriptActionTableIds, EveryListedIdHasAHandlerAndNoOther)
{
    const std::vector<std::pair<std::int32_t, std::int32_t>> unlisted = {
        {0, 9},     {11, 49},   {51, 92},   {98, 98},   {103, 109}, {111, 132}, {134, 134}, {136, 137},
        {140, 142}, {152, 152}, {155, 156}, {160, 160}, {171, 172}, {176, 177}, {189, 192}, {237, 258},
        {267, 267}, {274, 274}, {305, 305}, {317, 317}, {324, 324}, {374, 374}, {378, 378}, {387, 390},
        {392, 392}, {396, 398}, {403, 407}, {409, 411}, {413, 413}, {416, 418}, {430, 430}, {442, 444},
        {446, 446}, {455, 456}, {465, 466}, {469, 469}};
    const ScriptActionTable& table = ScriptActionTable::Get();
    for (std::int32_t action = -2; action <= ScriptActionTable::kMaxAction + 2; ++action) {
        bool listed = action >= 0 && action <= ScriptActionTable::kMaxAction;
        for (const auto& [first, last] : unlisted)
            listed = listed && !(action >= first && action <= last);
        EXPECT_EQ(table.Find(action) != nullptr, listed) << action;
    }
}

// Ids of a range signal event 0 for their first two ids, then 1 to 15.
TEST_F(ObjectControlActions, SignalsSetTheEventBitOfTheirRange)
{
    struct Case
    {
        std::int32_t action;
        std::uint32_t selfBits;
        std::uint32_t targetBits;
    };
    for (const Case& c : std::vector<Case>{{338, 1u, 0u},
                                           {339, 1u, 0u},
                                           {340, 2u, 0u},
                                           {354, 1u << 15, 0u},
                                           {355, 0u, 1u},
                                           {356, 0u, 1u},
                                           {357, 0u, 2u},
                                           {371, 0u, 1u << 15}}) {
        self->ClearEvents();
        target->ClearEvents();
        target->m_user = nullptr;
        Run(c.action);
        EXPECT_EQ(self->m_eventBits, c.selfBits) << c.action;
        EXPECT_EQ(target->m_eventBits, c.targetBits) << c.action;
        if (c.targetBits) {
            EXPECT_EQ(target->m_user, self) << c.action;
        }
    }
}

// A target signal with 99 and no target signals nobody; the save runs
// through the checkpoint action wherever that is registered.
TEST_F(ObjectControlActions, TargetSignalWith99AndNoTargetSignalsNobody)
{
    self->m_linkedObject = nullptr;
    Run(360, 99);
    EXPECT_EQ(self->m_eventBits, 0u);
    EXPECT_EQ(target->m_eventBits, 0u);
}

// 372 signals every listed object with the argument (not the target);
// without a list, the target. 373 picks rand() % count; nothing when empty.
TEST_F(ObjectControlActions, ListSignalsReachTheListOrTheTarget)
{
    Run(372, 3);
    EXPECT_EQ(target->m_eventBits, 1u << 3);
    target->ClearEvents();

    List(listed);
    Run(372, 4);
    for (GameObject* entry : listed)
        EXPECT_EQ(entry->m_eventBits, 1u << 4) << entry->GetName();
    EXPECT_EQ(target->m_eventBits, 0u);

    for (GameObject* entry : listed)
        entry->ClearEvents();
    {
        gametest::ScriptedDraws draws({7});
        Run(373, 2);
    }
    EXPECT_EQ(listed[1]->m_eventBits, 1u << 2);
    EXPECT_EQ(listed[0]->m_eventBits | listed[2]->m_eventBits, 0u);

    Run(377);
    EXPECT_EQ(self->m_targetCount, 0);
    Run(373, 2);
    EXPECT_EQ(listed[0]->m_eventBits | listed[2]->m_eventBits, 0u);
}

// Show, hide, enable and disable reach this object, the target or the list.
TEST_F(ObjectControlActions, VisibilityAndEnablingReachTheirObjects)
{
    List(listed);
    struct Case
    {
        std::int32_t action;
        std::uint32_t flag;
        bool set;
        bool onSelf;
        bool onTarget;
        bool onList;
    };
    for (const Case& c : std::vector<Case>{{145, GameObject::kFlagVisible, false, true, false, false},
                                           {144, GameObject::kFlagVisible, true, true, false, false},
                                           {147, GameObject::kFlagVisible, false, false, true, false},
                                           {146, GameObject::kFlagVisible, true, false, true, false},
                                           {307, GameObject::kFlagEnabled, false, true, false, false},
                                           {306, GameObject::kFlagEnabled, true, true, false, false},
                                           {311, GameObject::kFlagEnabled, false, false, true, false},
                                           {310, GameObject::kFlagEnabled, true, false, true, false},
                                           {313, GameObject::kFlagEnabled, false, false, false, true},
                                           {312, GameObject::kFlagEnabled, true, false, false, true}}) {
        for (GameObject* object : {self, target, listed[0], listed[1], listed[2]})
            object->m_flags = c.set ? 0u : GameObject::kFlagEnabled | GameObject::kFlagVisible;
        Run(c.action);
        const auto changed = [&](GameObject* object) { return ((object->m_flags & c.flag) != 0) == c.set; };
        EXPECT_EQ(changed(self), c.onSelf) << c.action;
        EXPECT_EQ(changed(target), c.onTarget) << c.action;
        for (GameObject* entry : listed)
            EXPECT_EQ(changed(entry), c.onList) << c.action;
        if (c.onList) {
            EXPECT_EQ(listed[2]->m_user, self);
        }
    }
}

// The side effects follow the mask as a whole value.
TEST_F(ObjectControlActions, FlagSideEffectsFollowTheWholeMask)
{
    SceneObject* model = GiveModel(self);
    model->SetGameData(0x1);
    CallLog::Clear();
    Run(166, 0x10);
    EXPECT_EQ(model->GetGameData(), 0x11u);
    Run(167, 0x10);
    EXPECT_EQ(model->GetGameData(), 0x1u);
    // Two bits at once: only the flags change.
    Run(166, 0x30);
    EXPECT_EQ(model->GetGameData(), 0x1u);
    EXPECT_TRUE(CallLog::Calls().empty());
    self->m_flags |= GameObject::kFlagNodeDataExtra;
    // Bit 0x20 highlights the whole tree (with the extra draw skip) and
    // takes it off again.
    Run(166, 0x20);
    EXPECT_EQ(model->GetGameData() & 0x1100u, 0x1100u);
    Run(167, 0x20);
    EXPECT_EQ(model->GetGameData() & 0x1100u, 0u);
}

// Keep-on-ground with a model: the drop to the floor below goes into the
// model's offset and the object is put on the ground; without a model only
// the bit is set.
TEST_F(ObjectControlActions, KeepOnGroundMovesTheModelByTheDrop)
{
    Run(166, GameObject::kFlagKeepOnGround);
    EXPECT_NE(self->m_flags & GameObject::kFlagKeepOnGround, 0u);
    EXPECT_EQ(self->m_navNode, nullptr);

    SceneObject* model = GiveModel(self);
    self->m_flags &= ~GameObject::kFlagKeepOnGround;
    Run(166, GameObject::kFlagKeepOnGround);
    EXPECT_NE(self->m_navNode, nullptr);
    gametest::ExpectNear(model->innerRootOffset, {0, 50, 0});
}

// Masks 4 and 0x400 alone update the navigation blocking and the room
// activators, with a model or without; the two bits together are another
// mask and do neither. The target's flags update only its blocking.
TEST_F(ObjectControlActions, BlockingAndRoomActivatorMasks)
{
    const auto activators = [&] {
        std::int32_t count = 0;
        level.world.GetRoomActivators(&count);
        return count;
    };
    constexpr std::uint32_t kBoth = GameObject::kFlagBlocksNavigation | GameObject::kFlagRoomActivator;
    for (bool withModel : {false, true}) {
        SCOPED_TRACE(withModel);
        if (withModel)
            GiveModel(self);
        Run(166, GameObject::kFlagBlocksNavigation);
        EXPECT_EQ(self->m_moveFlag, 1);
        Run(167, GameObject::kFlagBlocksNavigation);
        EXPECT_EQ(self->m_moveFlag, 0);
        Run(166, GameObject::kFlagRoomActivator);
        EXPECT_EQ(activators(), 1);
        Run(167, GameObject::kFlagRoomActivator);
        EXPECT_EQ(activators(), 0);
        Run(166, kBoth);
        EXPECT_EQ(self->m_moveFlag, 0);
        EXPECT_EQ(activators(), 0);
        Run(167, kBoth);
    }

    Run(169, GameObject::kFlagBlocksNavigation);
    EXPECT_EQ(target->m_moveFlag, 1);
    Run(170, GameObject::kFlagBlocksNavigation);
    EXPECT_EQ(target->m_moveFlag, 0);
    Run(169, GameObject::kFlagRoomActivator);
    EXPECT_NE(target->m_flags & GameObject::kFlagRoomActivator, 0u);
    EXPECT_EQ(activators(), 0);
}

// Keep-on-ground on the target finds its node, moves its model by the drop
// to its node's floor and puts it on the ground; arms whose owner is the
// target refresh their own model's offset too.
TEST_F(ObjectControlActions, TargetKeepOnGroundRefreshesTheTargetAndItsArms)
{
    Character* owner = level.AddCharacter("Owner", 1, {200, 80, 200});
    SceneObject* ownerModel = GiveModel(owner);
    std::unique_ptr<FPArms> arms = gametest::MakeArms(owner, &level.world);
    arms->m_position = {300, 30, 300};
    arms->RefreshNavNode(false);
    SceneObject* armsModel = GiveModel(arms.get());
    arms->m_linkedObject = owner;
    arms->ExecuteScriptAction(169, GameObject::kFlagKeepOnGround);
    EXPECT_NE(owner->m_flags & GameObject::kFlagKeepOnGround, 0u);
    EXPECT_NE(owner->m_navNode, nullptr);
    gametest::ExpectNear(ownerModel->innerRootOffset, {0, 80, 0});
    gametest::ExpectNear(armsModel->innerRootOffset, {0, 30, 0});

    // Another object's target: only the target is refreshed.
    SceneObject* selfModel = GiveModel(self);
    self->m_linkedObject = owner;
    Run(169, GameObject::kFlagKeepOnGround);
    gametest::ExpectNear(selfModel->innerRootOffset, {0, 0, 0});
}

// A kind with actions of its own takes its ids first and passes the others
// on to the table.
TEST_F(ObjectControlActions, AKindHandlesItsOwnIdsFirst)
{
    class Lever : public PooledObject
    {
    public:
        using PooledObject::PooledObject;
        void ExecuteScriptAction(std::int32_t action, std::int32_t argument) override
        {
            if (action == 314)
                m_pulled = argument;
            else
                GameObject::ExecuteScriptAction(action, argument);
        }
        std::int32_t m_pulled = 0;
    };
    auto* lever = level.AddKind<Lever>("Lever", 0, 0, {});
    lever->m_scriptValue = 0;
    lever->ExecuteScriptAction(314, 6);
    lever->ExecuteScriptAction(340, 0);
    EXPECT_EQ(lever->m_pulled, 6);
    EXPECT_EQ(lever->m_scriptValue, 0);
    EXPECT_EQ(lever->m_eventBits, 2u);
}

// Restore sets what the initial flags have and the flags lost, clears what
// they gained, and leaves agreeing bits alone.
TEST_F(ObjectControlActions, RestoreFlagsFollowsTheInitialFlags)
{
    struct Case
    {
        std::uint32_t initial;
        std::uint32_t now;
        std::uint32_t expected;
    };
    for (const Case& c : std::vector<Case>{{0x100, 0x0, 0x100}, {0x0, 0x100, 0x0}, {0x100, 0x100, 0x100},
                                           {0x0, 0x0, 0x0}, {0x100, 0x1, 0x101}}) {
        self->m_initialFlags = c.initial;
        self->m_flags = c.now;
        Run(168, 0x100);
        EXPECT_EQ(self->m_flags, c.expected) << c.initial << " " << c.now;
    }
}

// Target flags change the target; character flags only a character target.
TEST_F(ObjectControlActions, TargetAndCharacterFlags)
{
    target->m_flags = 0;
    Run(169, 0x8000);
    EXPECT_EQ(target->m_flags, 0x8000u);
    Run(170, 0x8000);
    EXPECT_EQ(target->m_flags, 0u);

    Run(173, 0x1000);
    self->m_linkedObject = nullptr;
    Run(174, 0x1000);
    Character* character = level.AddCharacter("Guard", 2, {});
    self->m_linkedObject = character;
    const std::uint32_t before = character->characterFlags;
    Run(173, 0x1000);
    EXPECT_EQ(character->characterFlags, before | 0x1000u);
    Run(174, 0x1000);
    EXPECT_EQ(character->characterFlags, before & ~0x1000u);
}

// Script values, links, signals and owners.
TEST_F(ObjectControlActions, ValuesLinksAndOwners)
{
    Run(314, -7);
    Run(304, 3);
    EXPECT_EQ(self->m_scriptValue, -7);
    EXPECT_EQ(self->m_scriptFlag, 3u);
    // Without automaton the random bounds are nobody's; with one, its bounds.
    Run(380, 5);
    Run(381, 9);
    self->m_automaton = new StateAutomat(self, nullptr);
    Run(380, 5);
    Run(381, 9);
    EXPECT_EQ(self->m_automaton->GetRandomMin(), 5);
    EXPECT_EQ(self->m_automaton->GetRandomMax(), 9);

    self->m_eventBits = 0xff;
    Run(375);
    EXPECT_EQ(self->m_eventBits, 0u);

    GameObject* owner = listed[0];
    self->m_owner = owner;
    target->m_ownerMP = listed[1];
    Run(393);
    EXPECT_EQ(self->m_ownerMP, listed[1]);
    Run(395);
    EXPECT_EQ(self->m_ownerMP, owner);
    Run(394);
    EXPECT_EQ(target->m_ownerMP, owner);
    Run(391);
    EXPECT_EQ(self->m_owner, nullptr);

    Run(376);
    EXPECT_EQ(self->GetLinkedObject(), nullptr);
    // Target actions without a target do nothing.
    for (std::int32_t action : {146, 147, 310, 311, 355, 169, 170, 383, 385, 393, 394})
        Run(action, 4);
    EXPECT_EQ(target->m_ownerMP, owner);
}

// Portals open and close with their twin; off a portal, a warning.
TEST_F(ObjectControlActions, PortalsOpenAndCloseOrWarn)
{
    ScenePortal portal{nullptr, nullptr, nullptr};
    ScenePortal twin{nullptr, nullptr, nullptr};
    portal.m_twin = &twin;
    self->m_portal = &portal;
    Run(309);
    EXPECT_FALSE(portal.m_open);
    EXPECT_FALSE(twin.m_open);
    Run(308);
    EXPECT_TRUE(portal.m_open && twin.m_open);
    self->m_portal = nullptr;
    const std::string log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] { Run(308); });
    EXPECT_NE(log.find("WARNING: Self is not on a portal"), std::string::npos) << log;
}

// The outline flashes (flag > 0) and blinks on this object or the target.
TEST_F(ObjectControlActions, OutlineFlashAndBlink)
{
    Run(382, 1);
    EXPECT_EQ(self->m_outlineFlash, 1);
    Run(383, 0);
    EXPECT_EQ(target->m_outlineFlash, 0);
    Run(384, 250);
    EXPECT_FLOAT_EQ(self->m_outlineFadeTime, 0.25f);
    Run(385, 0);
    EXPECT_EQ(target->m_outlineBlink, 0u);
    EXPECT_FLOAT_EQ(target->m_outlineAlpha, 255.0f);
}

} // namespace
