#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "characters/Character.h"
#include "objects/BaseAnimState.h"
#include "objects/CharacterWeaponState.h"
#include "objects/CoverZone.h"
#include "objects/GameObject.h"
#include "objects/GameObjectState.h"
#include "objects/RotateState.h"
#include "records/StructsBaseAnimState.h"
#include "records/StructsCharacterWeaponState.h"
#include "records/StructsGameObjectState.h"
#include "records/StructsRotateState.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "support/ProgressionTables.h"
#include "support/CallLog.h"
#include "profile/PlayerProfileLocal.h"
#include "level/SceneObject.h"
#include "records/Weapon.h"
#include "weapons/Weapon.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitObjects.h"
#include "support/LogFilterScope.h"
#include "support/LocalProfileKit.h"

namespace {

using Calls = std::vector<std::string>;
// An animation a model plays and the blend it started with.
using Started = std::pair<std::int32_t, std::int32_t>;

Started Playing(const SceneObject& model) { return {model.GetCurrentAnimation(), model.m_transitionDuration}; }

// A character over a model, with a state whose only animation is the
// model's own (index 0), 150% speed and a 200 ms blend.
class StateAnimation : public ::testing::Test
{
protected:
    // First, so that the sets outlive the model.
    gametest::AnimationFolders folders;
    // The model's set: the turn's band blends (100 + band) are its mixed
    // entries; its tree has a mixed and a transition blender, so that a
    // start shows its blend.
    gametest::AnimationTable turns{100 + RotateState::kBlends, {}, 0.0f, 100};
    StateAnimation()
    {
        character = gametest::MakeCharacter("Hero", 1);
        turns.AttachWithBlender(model, true);
        character->m_sceneObject = &model;
        record.type = 10;
        record.animationSpeed = 150;
        record.blendTime = 200;
        CallLog::Clear();
    }
    std::unique_ptr<GameObjectState> State()
    {
        auto state = std::make_unique<GameObjectState>(nullptr, &record, character.get());
        state->m_mainList.Load("self", character.get());
        return state;
    }

    // A turn state (15) of a 1000 ms turn with a 200 ms blend, whose band
    // blends are 100 + band.
    std::unique_ptr<RotateState> Turn()
    {
        turnRecord.type = 15;
        turnRecord.animationSpeed = 100;
        turnRecord.blendTime = 200;
        auto turn = std::make_unique<RotateState>(nullptr, &turnRecord, character.get());
        for (std::int32_t b = 0; b < RotateState::kBlends; ++b)
            turn->m_blends[b] = 100 + b;
        turn->m_turnLength = 1000.0f;
        return turn;
    }

    SceneObject model;
    Structs::GameObjectState record;
    Structs::RotateState turnRecord;
    std::unique_ptr<Character> character;
};

TEST_F(StateAnimation, StartsWithTheRecordsSpeedAndBlendUnlessAlreadyPlaying)
{
    auto state = State();
    character->PlayStateAnimation(state.get());
    EXPECT_EQ(Playing(model), Started(0, 300));
    EXPECT_FLOAT_EQ(character->m_animSpeed, 1.5f);
    EXPECT_EQ(character->m_scriptAnimation, 0);
    EXPECT_EQ(character->m_updateLink, 10);

    // Playing already: nothing starts; an animation at its end counts as
    // none and starts again.
    gametest::SetMainSlotAtEnd(model, false);
    gametest::MarkAnimationTime(model);
    character->PlayStateAnimation(state.get());
    EXPECT_FALSE(gametest::StartedSinceMark(model));
    gametest::SetMainSlotAtEnd(model, true);
    character->PlayStateAnimation(state.get());
    EXPECT_TRUE(gametest::StartedSinceMark(model));
    EXPECT_EQ(Playing(model), Started(0, 300));
}

// A non-humanoid's third-person model takes a variant state's animation as
// its pose; humanoids and other models start it.
TEST_F(StateAnimation, NonHumanoidThirdPersonModelsTakeVariantsAsAPose)
{
    record.type = 24;
    struct Case
    {
        const char* model;
        bool humanoid;
        bool pose;
    };
    for (const Case& c : {Case{"TP_dog", false, true}, Case{"TP_man", true, false}, Case{"dog", false, false}}) {
        SCOPED_TRACE(c.model);
        character->m_modelName = c.model;
        character->headBone = c.humanoid ? gametest::KitHeadBone() : nullptr;
        model.m_currentAnimation = -1;
        gametest::MarkAnimationTime(model);
        CallLog::Clear();
        auto state = State();
        character->PlayStateAnimation(state.get());
        // A pose is set directly, without starting an animation.
        if (c.pose) {
            EXPECT_EQ(model.GetCurrentAnimation(), 0);
        }
        EXPECT_EQ(gametest::StartedSinceMark(model), !c.pose);
        if (!c.pose) {
            EXPECT_EQ(Playing(model), Started(0, 300));
        }
    }
}

// States the update drives (17, 18) start nothing; a human player's state
// animation left from before stops, except for metatypes 298, 1846, 1847.
TEST_F(StateAnimation, DirectionalStatesStopAHumanPlayersStateAnimation)
{
    struct Case
    {
        std::int32_t type;
        bool human;
        std::int32_t metatype;
        bool stops;
    };
    for (const Case& c : {Case{17, true, 0, true}, Case{18, true, 0, true}, Case{17, false, 0, false},
                          Case{18, true, 298, false}, Case{17, true, 1847, false}}) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.human) + " " + std::to_string(c.metatype));
        record.type = c.type;
        character->m_flags = c.human ? (character->m_flags | GameObject::kFlagHumanControlled)
                                     : (character->m_flags & ~GameObject::kFlagHumanControlled);
        character->m_metatype = c.metatype;
        character->m_scriptAnimation = 5;
        model.m_currentAnimation = 5;
        gametest::MarkAnimationTime(model);
        auto state = State();
        character->PlayStateAnimation(state.get());
        EXPECT_EQ(gametest::StartedSinceMark(model), c.stops);
        EXPECT_EQ(model.GetCurrentAnimation(), c.stops ? -1 : 5);
        EXPECT_EQ(character->m_scriptAnimation, c.stops ? -1 : 5);
    }
}

TEST_F(StateAnimation, TheBaseIndexPlaysTheObjectsBaseAnimation)
{
    record.type = 25;
    auto state = std::make_unique<GameObjectState>(nullptr, &record, character.get());
    state->m_mainList.Load("&", character.get());
    character->m_baseAnimation = 7;
    character->PlayStateAnimation(state.get());
    EXPECT_EQ(Playing(model), Started(7, 300));
    EXPECT_EQ(character->m_scriptAnimation, 7);
}

// A base-animation state makes the first animation of its list the base
// animation, the default one when the list has none; other states leave it.
TEST_F(StateAnimation, ABaseAnimationStateChoosesTheBaseAnimation)
{
    Structs::BaseAnimState baseRecord;
    baseRecord.type = 20;
    character->m_defaultBaseAnimation = 9;
    BaseAnimState filled(nullptr, &baseRecord, character.get());
    filled.m_baseList.Load("self", character.get());
    character->PrepareBaseAnimation(&filled);
    EXPECT_EQ(character->m_baseAnimation, 0);
    BaseAnimState empty(nullptr, &baseRecord, character.get());
    character->PrepareBaseAnimation(&empty);
    EXPECT_EQ(character->m_baseAnimation, 9);
    character->m_baseAnimation = 4;
    character->PrepareBaseAnimation(State().get());
    EXPECT_EQ(character->m_baseAnimation, 4);
}

TEST_F(StateAnimation, TheAttachAnimationPlaysOnlyWhileHungOnTheLinkedObject)
{
    auto state = std::make_unique<GameObjectState>(nullptr, &record, character.get());
    state->m_mainList.Load("cutscene", character.get());
    auto seat = gametest::MakeObject(0, 0, "Seat");
    character->m_linkedObject = seat.get();
    model.m_currentAnimation = 2;

    character->m_attachParent = seat.get();
    gametest::MarkAnimationTime(model);
    character->PlayStateAnimation(state.get());
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_FALSE(gametest::StartedSinceMark(model));

    // Hung elsewhere (or nowhere): attach again.
    character->m_attachParent = nullptr;
    character->PlayStateAnimation(state.get());
    EXPECT_EQ(character->m_attachParent, seat.get());
}

// Characters choose by posture: crouching (or metatype 1375 switching
// weapons) takes the secondary animation; a variant state (24) never
// repeats the animation playing when it has another.
TEST_F(StateAnimation, ChoosesByPostureAndAvoidsRepeatingAVariant)
{
    folders.Add("poses", {"stand_bsdb", "crouch_bsdb", "wave_a_bsdb", "wave_b_bsdb"});
    folders.Mount();
    // The posture clips' folder in place of the fixture's table.
    model.m_animationSet = nullptr;
    model.SetAnimationSet("poses");
    const std::int32_t stand = 3, crouch = 4, waveA = 5, waveB = 6;
    auto state = std::make_unique<GameObjectState>(nullptr, &record, character.get());
    state->m_mainList.Load("stand", character.get());
    state->m_secondaryList.Load("crouch", character.get());
    struct Case
    {
        std::int32_t metatype;
        bool crouching;
        bool switching;
        std::int32_t expected;
    };
    for (const Case& c : {Case{0, false, false, stand}, Case{0, true, false, crouch}, Case{0, false, true, stand},
                          Case{1375, false, true, crouch}}) {
        character->m_metatype = c.metatype;
        character->crouched = c.crouching;
        character->pendingAction = c.switching ? 1 : 0;
        float a = 0, b = 0;
        EXPECT_EQ(character->ChooseStateAnimation(state.get(), nullptr, &a, &b), c.expected)
            << c.metatype << " " << c.crouching << " " << c.switching;
    }

    record.type = 24;
    auto variants = std::make_unique<GameObjectState>(nullptr, &record, character.get());
    variants->m_mainList.Load("wave_*", character.get());
    for (std::int32_t playing : {waveA, waveB, waveA, waveB, waveA, waveB}) {
        model.m_currentAnimation = playing;
        float a = 0, b = 0;
        EXPECT_EQ(character->ChooseStateAnimation(variants.get(), nullptr, &a, &b), playing == waveA ? waveB : waveA);
    }
}

// Turning towards the linked object: the 90-degree turn, stretched to 100 by
// the 200 ms blend of a 1000 ms turn, plays the blend of its band on the
// side of the target, with the band's weights.
TEST_F(StateAnimation, TurnsTowardsTheLinkedObjectOnItsSide)
{
    auto turn = Turn();
    auto target = gametest::MakeObject(0, 0, "Target");
    character->m_linkedObject = target.get();
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        target->m_position = character->m_position + character->GetSideAxis() * (50.0f * side);
        model.m_currentAnimation = -1;
        character->PlayStateAnimation(turn.get());
        const std::int32_t blend = side > 0 ? 106 : 102;
        EXPECT_EQ(character->m_scriptAnimation, blend);
        EXPECT_EQ(Playing(model), Started(blend, 200));
        const float weightB = 10.0f / 45.0f;
        float w0 = -1.0f;
        float w1 = -1.0f;
        model.GetMixedWeights(w0, w1);
        EXPECT_FLOAT_EQ(w0, 1.0f - weightB);
        EXPECT_FLOAT_EQ(w1, weightB);
    }
}

// A character in its own cover zone measures the turn from 100 units to
// the zone's right (cover side 1) or left; in another zone from itself.
TEST_F(StateAnimation, ACharacterInItsOwnCoverZoneTurnsFromBesideIt)
{
    auto turn = Turn();
    auto target = gametest::MakeObject(0, 0, "Target");
    target->m_position = {-50, 0, 100};
    character->m_linkedObject = target.get();
    auto zone = gametest::MakePlainKind<CoverZone>("Cover", 0, nullptr, nullptr, 5);
    auto other = gametest::MakePlainKind<CoverZone>("Other", 0, nullptr, nullptr, 5);
    const auto pickFrom = [&](const zanith::core::vector3df& at, CoverZone* current, std::int32_t coverSide) {
        character->m_position = at;
        character->m_currentCoverZone = current;
        character->m_coverSide = coverSide;
        model.m_currentAnimation = -1;
        character->PlayStateAnimation(turn.get());
        return character->m_scriptAnimation;
    };
    // The side axis points left: its opposite is the zone's right.
    const std::int32_t fromRight = pickFrom(zone->GetOppositeSideAxis() * 100.0f, nullptr, 0);
    const std::int32_t fromLeft = pickFrom(zone->GetSideAxis() * 100.0f, nullptr, 0);
    const std::int32_t fromHere = pickFrom({}, nullptr, 0);
    ASSERT_NE(fromRight, fromLeft);
    ASSERT_NE(fromRight, fromHere);
    character->coverZone = zone.get();
    EXPECT_EQ(pickFrom({}, zone.get(), 1), fromRight);
    EXPECT_EQ(pickFrom({}, zone.get(), 0), fromLeft);
    EXPECT_EQ(pickFrom({}, other.get(), 1), fromHere);
    character->coverZone = character->m_currentCoverZone = nullptr;
}

// The turn is stretched by the animation's length so that the blend does not
// shorten it; a blend of twice the length or more leaves it as it is.
TEST(TurnStretch, LengthenedByTheBlendUpTo180)
{
    struct Case
    {
        float angle;
        float lengthMs;
        float blendSeconds;
        float expected;
    };
    for (const Case& c : {Case{90, 1000, 0.2f, 100}, Case{170, 1000, 0.2f, 180}, Case{90, 1000, 0, 90},
                          Case{90, 1000, 2.0f, 90}, Case{90, 1000, 3.0f, 90}, Case{90, 0, 0.2f, 90}}) {
        SCOPED_TRACE(std::to_string(c.angle) + " " + std::to_string(c.lengthMs) + " " + std::to_string(c.blendSeconds));
        EXPECT_FLOAT_EQ(RotateState::StretchTurnAngle(c.angle, c.lengthMs, c.blendSeconds), c.expected);
    }
}

// A weapon state of the local player: multiplayer divides the speed by the
// weapon's rate and adds perk 39's share; single player quickens by 1.5 for
// armour upgrade 6 and again for the boost.
class WeaponStateAnimation : public StateAnimation
{
protected:
    WeaponStateAnimation()
    {
        weaponRecord.type = 26;
        weaponRecord.animationSpeed = 100;
        weaponRecord.blendTime = 200;
        weaponRecord.weaponAnimation = dup("fire");
        Structs::Weapon* raw = new Structs::Weapon;
        raw->field77 = 50;
        weapon = std::make_unique<Weapon>(GameObject::kTypeWeapon, raw, nullptr, nullptr);
        weaponAnimations.AttachWithBlender(weaponModel, true);
        weapon->m_sceneObject = &weaponModel;
        gametest::HandWeapon(character, weapon.get());
        character->m_controlMode = Character::kControlLocalPlayer;
    }
    // Record strings belong to the record, which frees them.
    static char* dup(const char* text)
    {
        auto* copy = static_cast<char*>(CustomAlloc(std::strlen(text) + 1));
        std::strcpy(copy, text);
        return copy;
    }
    std::unique_ptr<CharacterWeaponState> State()
    {
        auto state = std::make_unique<CharacterWeaponState>(nullptr, &weaponRecord, character.get());
        state->m_mainList.Load("self", character.get());
        state->m_weaponLists[0].Load("&", weapon.get());
        return state;
    }

    Structs::CharacterWeaponState weaponRecord;
    // Before the weapon's model, which plays over its set.
    gametest::AnimationTable weaponAnimations{5};
    SceneObject weaponModel;
    std::unique_ptr<Weapon> weapon;
    GameSettings settings;
};

TEST_F(WeaponStateAnimation, LocalPlayersWeaponSpeed)
{
    // The armour upgrades name store items 1000 + n.
    gametest::ProgressionTables tables;
    struct Case
    {
        bool multiplayer;
        bool perk;
        bool upgrade;
        bool boost;
        float speed;
    };
    for (const Case& c : {Case{false, false, false, false, 1.0f}, Case{false, false, true, false, 1.5f},
                          Case{false, false, true, true, 2.25f}, Case{false, true, false, true, 1.5f},
                          Case{true, false, true, true, 2.0f}, Case{true, true, false, false, 2.5f}}) {
        SCOPED_TRACE(std::to_string(c.multiplayer) + std::to_string(c.perk) + std::to_string(c.upgrade) +
                     std::to_string(c.boost));
        World world;
        world.m_isMultiplayer = c.multiplayer;
        character->m_world = c.multiplayer ? &world : nullptr;
        character->perks = PerkSet(gametest::kPerkCount);
        if (c.perk)
            character->perks.AddPerk(39);
        tables.SetPerkValues({{39, {25, 0}}});
        PlayerProfileLocal* profile = &gametest::FreshLocalProfile(*settings.GetLocalProfile());
        if (c.upgrade)
            profile->SetItemBought(gametest::ArmorUpgradeItem(6));
        if (c.boost) {
            ASSERT_TRUE(gametest::StartTimedBoost(*profile));
        }
        model.m_currentAnimation = -1;
        weaponModel.m_currentAnimation = -1;
        CallLog::Clear();

        auto state = State();
        character->PlayStateAnimation(state.get());
        const auto blend = static_cast<std::int32_t>(200 * c.speed);
        EXPECT_EQ(Playing(model), Started(0, blend));
        EXPECT_EQ(Playing(weaponModel), Started(1, blend));
        EXPECT_FLOAT_EQ(character->m_animSpeed, c.speed);
        EXPECT_FLOAT_EQ(weapon->m_animSpeed, c.speed);
        EXPECT_EQ(weapon->m_scriptAnimation, 1);
        character->m_world = nullptr;
    }

    // Not the local player: the record's speed as it stands.
    character->m_controlMode = 0;
    model.m_currentAnimation = -1;
    auto state = State();
    character->PlayStateAnimation(state.get());
    EXPECT_FLOAT_EQ(character->m_animSpeed, 1.0f);
}

TEST_F(WeaponStateAnimation, WithoutAWeaponTheWeaponAnimationIsReportedMissing)
{
    gametest::HandWeapon(character, nullptr);
    gametest::LogFilterScope filters(false, 3);
    AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
    gametest::ConsoleCapture console;
    auto state = State();
    character->PlayStateAnimation(state.get());
    EXPECT_EQ(console.Take(), "GameObject::SA_AnimOnFocusGain - Weapon null\n");
    EXPECT_EQ(weapon->m_scriptAnimation, -1);
}

// Outside weapon states a non-player's weapon goes back to its idle
// animation, and a class-8 weapon still playing is stopped when the state has
// no animation of its own.
TEST_F(WeaponStateAnimation, OtherStatesReturnTheWeaponToIdle)
{
    static_cast<Structs::Weapon*>(weapon->GetDescriptor())->weaponClass = 8;
    weaponModel.m_currentAnimation = 4;
    record.type = 14;
    GameObjectState empty(nullptr, &record, character.get());
    character->PlayStateAnimation(&empty);
    EXPECT_EQ(weaponModel.GetCurrentAnimation(), -1);
}

} // namespace
