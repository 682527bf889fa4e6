#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "objects/CoverZone.h"
#include "objects/GameObject.h"
#include "objects/IdleState.h"
#include "objects/MoveState.h"
#include "records/RecordReader.h"
#include "records/StructsIdleState.h"
#include "records/StructsMoveState.h"
#include "characters/AnimScript.h"
#include "support/CallLog.h"
#include "level/SceneObject.h"
#include "records/Weapon.h"
#include "weapons/Weapon.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitNetwork.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitStates.h"
#include "support/ScriptedDraws.h"

namespace {

using zanith::core::vector3df;
using Calls = std::vector<std::string>;

// The character's set: "main", "second", the idle fields "i0" to "i12",
// the direction slots "d0" to "d9".
std::vector<std::string> SetNames()
{
    std::vector<std::string> names = {"main_bsdb", "second_bsdb"};
    for (std::int32_t field = 0; field < 13; ++field)
        names.push_back("i" + std::to_string(field) + "_bsdb");
    for (std::int32_t slot = 0; slot < 10; ++slot)
        names.push_back("d" + std::to_string(slot) + "_bsdb");
    return names;
}

std::int32_t Index(const std::string& name) { return gametest::AnimationIndexIn(SetNames(), name); }

// A humanoid character over a model of the set, with idle and movement
// states bound to it.
class StateAnimationChoice : public ::testing::Test
{
protected:
    // First, so that the sets outlive the model.
    gametest::AnimationFolders folders;
    StateAnimationChoice()
    {
        folders.Add("people", SetNames());
        folders.Mount();
        model.SetAnimationSet("people");
        character = gametest::MakeCharacter("Hero", 1);
        character->m_sceneObject = &model;
        CallLog::Clear();
    }

    template <typename Record>
    Record* Read(std::int32_t type, const gametest::ObjectStateFields& fields)
    {
        const gametest::Bytes bytes = gametest::BuildStateRecord(gametest::ObjectState(type, fields));
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        auto record = std::make_unique<Record>();
        EXPECT_TRUE(record->Read(in));
        Record* out = record.get();
        records.push_back(std::move(record));
        return out;
    }
    std::unique_ptr<IdleState> Idle()
    {
        gametest::ObjectStateFields fields;
        fields.animation = "main";
        fields.secondaryAnimation = "second";
        for (std::int32_t field = 0; field < 13; ++field)
            fields.names.push_back("i" + std::to_string(field));
        auto state = std::make_unique<IdleState>(nullptr, Read<Structs::IdleState>(21, fields), character.get());
        state->BindToModel(character.get());
        return state;
    }
    // A movement state of the type with animations in direction slots 0,
    // 2 (at -x), 8 (at +x) and, with behind, 5.
    std::unique_ptr<MoveState> Move(std::int32_t type, bool behind = true)
    {
        const gametest::ObjectStateFields fields =
            gametest::DirectionFields(behind ? std::vector<std::int32_t>{0, 2, 5, 8} : std::vector<std::int32_t>{0, 2, 8});
        auto state = std::make_unique<MoveState>(nullptr, Read<Structs::MoveState>(type, fields), character.get());
        state->BindToModel(character.get());
        return state;
    }
    std::int32_t Choose(StateAutomat::State* state)
    {
        float a = 0;
        float b = 0;
        return character->ChooseStateAnimation(state, nullptr, &a, &b);
    }

    SceneObject model;
    std::unique_ptr<Character> character;
    std::vector<std::unique_ptr<Structs::GameObjectState>> records;
};

// Idle states: the posture bits first, then the humanoid's third mark, then
// crouching (second mark clear, first mark or cover, else the secondary),
// then the idle variant's own list, the variant beyond 2 with the second
// mark clear, the first mark (not with a one-handed weapon), else the main
// animation.
TEST_F(StateAnimationChoice, IdleStatesFollowThePostureAndMarks)
{
    auto state = Idle();
    auto* pistol = new Structs::Weapon;
    pistol->oneHanded = 1;
    Weapon weapon(GameObject::kTypeWeapon, pistol, character.get(), nullptr);
    auto zone = gametest::MakePlainKind<CoverZone>("Cover", 0, nullptr, nullptr, 5);
    struct Case
    {
        std::uint32_t posture;
        bool crouch;
        bool marks[3];
        bool variantMark;
        std::int32_t variant;
        bool cover;
        bool oneHanded;
        const char* expected;
    };
    const Case cases[] = {
        {1u << 21, true, {}, false, 0, false, false, "i4"},
        {1u << 21, false, {}, false, 0, false, false, "i3"},
        {1u << 20, true, {}, false, 0, false, false, "i2"},
        {1u << 20, false, {}, false, 0, false, false, "i1"},
        {0, false, {false, false, true}, false, 0, false, false, "i11"},
        {0, false, {false, false, true}, true, 4, false, false, "i12"},
        {0, true, {false, false, false}, false, 0, false, false, "i7"},
        {0, true, {true, true, false}, false, 0, false, false, "i8"},
        {0, true, {false, true, false}, false, 0, true, false, "i8"},
        {0, true, {false, true, false}, false, 0, false, false, "second"},
        {0, false, {}, false, 0, false, false, "i10"},
        {0, false, {}, true, 1, false, false, "i5"},
        {0, false, {}, true, 2, false, false, "i0"},
        {0, false, {false, false, false}, true, 5, false, false, "i6"},
        {0, false, {true, true, false}, true, 5, false, false, "i9"},
        {0, false, {true, true, false}, true, 5, false, true, "main"},
        {0, false, {false, true, false}, true, 5, false, false, "main"},
    };
    for (const Case& c : cases) {
        character->m_postureWord = c.posture;
        character->crouched = c.crouch;
        for (int i = 0; i < 3; ++i)
            character->m_idleMarks[i] = c.marks[i];
        character->m_idleVariantMark = c.variantMark;
        character->m_idleVariant = c.variant;
        character->m_currentCoverZone = c.cover ? zone.get() : nullptr;
        gametest::HandWeapon(character, c.oneHanded ? &weapon : nullptr);
        EXPECT_EQ(Choose(state.get()), Index(c.expected)) << c.expected;
    }
    character->m_currentCoverZone = nullptr;
    gametest::HandWeapon(character, nullptr);
}

// Movement states: a moving character's velocity, flattened and turned
// into its frame, picks the direction; without the moving mark the
// rotation's three angles stand for the direction.
TEST_F(StateAnimationChoice, MoveStatesFollowTheVelocityOrTheRotation)
{
    auto state = Move(23);
    character->m_moving = true;
    struct Case
    {
        vector3df velocity;
        float yaw;
        const char* expected;
    };
    for (const Case& c : {Case{{0, 0, 5}, 0, "d0"}, Case{{3, 70, 0}, 0, "d8"}, Case{{-2, -9, 0}, 0, "d2"},
                          Case{{0, 0, -4}, 0, "d5"}, Case{{0, 0, 5}, 3.14159265f, "d5"}}) {
        character->m_velocity = c.velocity;
        character->m_rotation = {0, c.yaw, 0};
        EXPECT_EQ(Choose(state.get()), Index(c.expected)) << c.expected;
    }
    character->m_moving = false;
    character->m_velocity = {0, 0, 5};
    character->m_rotation = {-1, 0.2f, 0};
    EXPECT_EQ(Choose(state.get()), Index("d2"));
    character->m_rotation = {1, 0.2f, 0};
    EXPECT_EQ(Choose(state.get()), Index("d8"));
}

// Hit reactions: without a linked object a random side; with one, a random
// front or back when the state has a main and a behind animation, else the
// side away from the attacker.
TEST_F(StateAnimationChoice, HitReactionsFaceTheAttackerOrARandomSide)
{
    auto withBehind = Move(22);
    auto withoutBehind = Move(22, false);
    auto attacker = gametest::MakeCharacter("Attacker", 2);
    struct Case
    {
        bool linked;
        bool behind;
        float attackerX;
        std::vector<std::int32_t> draws;
        const char* expected;
    };
    const Case cases[] = {
        {false, true, 0, {1}, "d8"},
        {false, true, 0, {2}, "d2"},
        {true, true, 100, {1, 1}, "d0"},
        {true, true, 100, {3, 0}, "d5"},
        {true, true, 100, {0}, "d8"},
        {true, true, -100, {0}, "d2"},
        {true, false, -100, {1, 1}, "d2"},
    };
    for (const Case& c : cases) {
        MoveState* hit = c.behind ? withBehind.get() : withoutBehind.get();
        character->m_linkedObject = c.linked ? attacker.get() : nullptr;
        attacker->m_position = {c.attackerX, 0, 0};
        gametest::ScriptedDraws draws;
        draws.Set(c.draws);
        EXPECT_EQ(Choose(hit), Index(c.expected)) << c.expected;
    }
    character->m_linkedObject = nullptr;
}

// A networked human player entering a type-18 state starts the direction
// animation towards its network position at once, after its leftover state
// animation stopped.
TEST_F(StateAnimationChoice, NetworkDirectionStatesStartFromTheNetworkPosition)
{
    auto state = Move(23);
    state->m_record->type = 18;
    // A transition layer, so that the start shows its blend.
    model.BuildAnimatorTree(false, true, false, false);
    character->m_flags |= GameObject::kFlagHumanControlled;
    character->CreateNetworkState();
    const gametest::SnapshotBlock ahead = gametest::BuildSnapshot(0, 300, 0, 0);
    std::copy(ahead.begin(), ahead.begin() + 4, character->m_networkState);
    character->m_scriptAnimation = 7;
    gametest::MarkApplication(model);
    character->PlayStateAnimation(state.get());
    EXPECT_EQ(character->m_scriptAnimation, -1);
    EXPECT_EQ(model.GetCurrentAnimation(), Index("d0"));
    EXPECT_EQ(model.m_transitionDuration, 200);
    EXPECT_TRUE(model.m_loop);
    // Started at once: the model is applied by an update of 0 ms.
    EXPECT_TRUE(gametest::AppliedSinceMark(model));
    EXPECT_EQ(model.m_transitionTime, 200);
    EXPECT_EQ(CallLog::Calls(), Calls{});
    EXPECT_EQ(character->m_updateLink, 18);

    // Playing already: nothing starts again (a start would rewind the
    // animation time). A position at -x is measured as the update measures (x
    // negated in the frame): the slot at +x.
    CallLog::Clear();
    gametest::MarkAnimationTime(model);
    character->PlayStateAnimation(state.get());
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_FALSE(gametest::StartedSinceMark(model));
    const gametest::SnapshotBlock left = gametest::BuildSnapshot(-300, 0, 0, 0);
    std::copy(left.begin(), left.begin() + 4, character->m_networkState);
    character->PlayStateAnimation(state.get());
    EXPECT_EQ(model.GetCurrentAnimation(), Index("d8"));

    // An AI character starts nothing here.
    character->m_flags &= ~GameObject::kFlagHumanControlled;
    model.m_currentAnimation = -1;
    gametest::MarkAnimationTime(model);
    CallLog::Clear();
    character->PlayStateAnimation(state.get());
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_FALSE(gametest::StartedSinceMark(model));
    EXPECT_EQ(model.GetCurrentAnimation(), -1);
}

// Starting an animation restarts the animation script at frame -1 of the
// model's new animation.
TEST_F(StateAnimationChoice, StartingAnAnimationRestartsTheAnimationScript)
{
    AnimScript script(55, character.get());
    character->m_animScript = &script;
    script.Update(2, 7, false);
    CallLog::Clear();
    character->SetAnimation(Index("main"), false, 100);
    EXPECT_EQ(model.GetCurrentAnimation(), Index("main"));
    EXPECT_EQ(script.m_currentAnimation, Index("main"));
    EXPECT_EQ(script.m_lastFrame, -1);
    character->m_animScript = nullptr;
}

} // namespace
