#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "characters/Character.h"
#include "characters/LocomotionBlendSet.h"
#include "level/SceneObject.h"
#include "records/Weapon.h"
#include "support/CallLog.h"
#include "resources/AKLogger.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "weapons/Weapon.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlenderBase.h"

namespace {

using vector3df = zanith::core::vector3df;
using Band = LocomotionBlendSet;
using gametest::kPi;

// ---- Sector choice.

TEST(LocomotionBands, SectorTableAndItsEdges)
{
    struct Case
    {
        float angle;
        std::int32_t band;
    };
    const Case cases[] = {
        {0.0f, Band::kForward},      {5.0f, Band::kForward},     {-5.0f, Band::kForward},
        {5.5f, Band::kFrontLeft},    {85.0f, Band::kFrontLeft},  {-85.0f, Band::kFrontRight},
        {-5.5f, Band::kFrontRight},  {85.5f, Band::kLeft},       {90.0f, Band::kLeft},
        {90.5f, Band::kLeftBack},    {95.0f, Band::kLeftBack},   {-90.0f, Band::kRight},
        {-85.5f, Band::kRight},      {-90.5f, Band::kRightBack}, {-95.0f, Band::kRightBack},
        {175.0f, Band::kBackLeft},   {-175.0f, Band::kBackRight}, {175.5f, Band::kBackward},
        {180.0f, Band::kBackward},   {-180.0f, Band::kBackward}, {-175.5f, Band::kBackward},
        {180.5f, -1},                {-180.5f, -1},              {std::numeric_limits<float>::quiet_NaN(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(Band::ChooseBand(c.angle, -1), c.band);
    }
}

TEST(LocomotionBands, ThePlayingBandKeepsItsWidenedRange)
{
    struct Case
    {
        std::int32_t current;
        float angle;
        std::int32_t band;
    };
    const Case cases[] = {
        {Band::kForward, 5.0f, Band::kForward},       {Band::kForward, 5.5f, Band::kFrontLeft},
        {Band::kBackward, 175.0f, Band::kBackward},   {Band::kBackward, -174.0f, Band::kBackRight},
        {Band::kLeft, 95.0f, Band::kLeft},            {Band::kLeftBack, 85.0f, Band::kLeftBack},
        {Band::kRight, -95.0f, Band::kRight},         {Band::kRightBack, -85.0f, Band::kRightBack},
        {Band::kFrontLeft, 90.0f, Band::kFrontLeft},  {Band::kFrontLeft, 0.0f, Band::kFrontLeft},
        {Band::kBackLeft, 90.0f, Band::kBackLeft},    {Band::kBackLeft, 180.0f, Band::kBackLeft},
        {Band::kFrontRight, -90.0f, Band::kFrontRight}, {Band::kFrontRight, 1.0f, Band::kForward},
        {Band::kBackRight, -180.0f, Band::kBackRight},  {Band::kBackRight, -89.0f, Band::kRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " at " + std::to_string(c.angle));
        EXPECT_EQ(Band::ChooseBand(c.angle, c.current), c.band);
    }
}

// ---- Advance along a distance curve.

TEST(LocomotionBands, AdvanceCrossesFramesAndWrapsOnce)
{
    struct Case
    {
        const char* name;
        std::vector<float> curve;
        float frame;
        float distance;
        float frames;
        bool wrapped;
    };
    const Case cases[] = {
        {"inside a frame", {10, 10, 10}, 0.5f, 2.0f, 0.2f, false},
        {"across frames", {10, 10, 10}, 0.5f, 20.0f, 2.0f, false},
        {"past the end", {10, 10, 10}, 2.5f, 10.0f, 1.0f, true},
        {"a frame out of range starts at 0", {10, 20, 10}, 7.0f, 20.0f, 1.5f, false},
        {"a costless frame is passed over", {0, 10, 10}, 0.0f, 15.0f, 2.5f, false},
        {"no more than one cycle", {10, 10, 10}, 1.0f, 1000.0f, 3.0f, true},
        {"no root motion: no advance", {0, 0, 0}, 1.0f, 50.0f, 0.0f, false},
        {"no distance: no advance", {10, 10, 10}, 1.0f, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool wrapped = !c.wrapped;
        EXPECT_FLOAT_EQ(Band::AdvanceFrames(c.curve, c.frame, c.distance, wrapped), c.frames);
        EXPECT_EQ(wrapped, c.wrapped);
    }
}

TEST(LocomotionBands, DiagonalCurvesCombineFrontAndSide)
{
    LocomotionBlendSet set;
    set.frameCount = 2;
    const float values[Band::kDistanceArrays] = {3, 6, 4, 8, 5, 10};
    for (std::int32_t a = 0; a < Band::kDistanceArrays; ++a) {
        set.frameDistances[a] = new float[2]{values[a], a == 0 ? 0.0f : values[a]};
    }
    const float w = std::sqrt(0.5f);
    struct Case
    {
        std::int32_t band;
        float front, side;
    };
    // Front left uses forward and left, front right forward and right, back
    // left backward and left-back, back right backward and right-back.
    const Case cases[] = {{Band::kFrontLeft, 3, 4}, {Band::kFrontRight, 3, 5}, {Band::kBackLeft, 6, 8},
                          {Band::kBackRight, 6, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        std::vector<float> curve;
        ASSERT_TRUE(set.BuildDistanceCurve(c.band, w, w, curve));
        ASSERT_EQ(curve.size(), 2u);
        const float fa = c.front * w;
        const float sb = c.side * w;
        EXPECT_FLOAT_EQ(curve[0], c.front * c.side / std::sqrt(fa * fa + sb * sb));
    }
    std::vector<float> curve;
    // A forward frame of 0 makes the diagonal frame cost nothing.
    ASSERT_TRUE(set.BuildDistanceCurve(Band::kFrontLeft, 1.0f, 0.0f, curve));
    EXPECT_EQ(curve, (std::vector<float>{4.0f, 0.0f}));
    ASSERT_TRUE(set.BuildDistanceCurve(Band::kFrontLeft, 0.0f, 1.0f, curve));
    EXPECT_EQ(curve, (std::vector<float>{3.0f, 0.0f}));
    ASSERT_TRUE(set.BuildDistanceCurve(Band::kFrontRight, 0.0f, 0.0f, curve));
    EXPECT_EQ(curve[0], 0.0f);
    ASSERT_TRUE(set.BuildDistanceCurve(Band::kLeftBack, 0.0f, 0.0f, curve));
    EXPECT_EQ(curve, (std::vector<float>{8.0f, 8.0f}));
}

// ---- The character's selection.

class CharacterLocomotion : public ::testing::Test
{
protected:
    CharacterLocomotion()
    {
        character = gametest::ConstructCharacter("Remote", {});
        gametest::PrepareCharacter(character.get());
        character->locomotionBlends = new LocomotionBlendSet[Character::kLocomotionBlendSets];
        // Set s has clips 100 s + band, and every curve costs 10 a frame
        // over 3 frames.
        for (std::int32_t s = 0; s < Character::kLocomotionBlendSets; ++s) {
            LocomotionBlendSet& set = character->locomotionBlends[s];
            for (std::int32_t band = 0; band < Band::kClipCount; ++band)
                set.clips[band] = 100 * s + band;
            set.frameCount = 3;
            for (float*& distances : set.frameDistances)
                distances = new float[3]{10.0f, 10.0f, 10.0f};
        }
    }
    ~CharacterLocomotion() override { gametest::HandWeapon(character.get(), nullptr); }

    std::int32_t Select(const vector3df& direction, float distance, float frame, std::int32_t current)
    {
        return character->SelectLocomotionAnimation(direction, weightA, weightB, distance, frame, advance, current);
    }

    gametest::LogFilterScope filters{false};
    std::unique_ptr<Character> character;
    float weightA = -1.0f;
    float weightB = -1.0f;
    std::int32_t advance = -1;
};

TEST_F(CharacterLocomotion, ANewClipIsChosenWithoutAdvance)
{
    EXPECT_EQ(Select(vector3df(0.0f, 0.0f, 1.0f), 20.0f, 0.5f, -1), Band::kForward);
    EXPECT_EQ(advance, 0);
    EXPECT_EQ(weightA, 1.0f);
    EXPECT_EQ(weightB, 0.0f);
    EXPECT_EQ(Select(vector3df(-1.0f, 0.0f, 1.0f), 20.0f, 0.5f, Band::kForward), Band::kFrontLeft);
    EXPECT_EQ(advance, 0);
    EXPECT_FLOAT_EQ(weightA, 0.5f);
    EXPECT_FLOAT_EQ(weightB, 0.5f);
    EXPECT_EQ(Select(vector3df(1.0f, 0.0f, -1.0f), 20.0f, 0.5f, -1), Band::kBackRight);
}

TEST_F(CharacterLocomotion, TheCurrentClipAdvancesAndCarriesItsFraction)
{
    // Two frames: 66.666664 ms, 66 out and the fraction kept.
    EXPECT_EQ(Select(vector3df(0.0f, 0.0f, 1.0f), 20.0f, 0.5f, Band::kForward), Band::kForward);
    EXPECT_EQ(advance, 66);
    EXPECT_NEAR(character->locomotionFrameRemainder, 0.666664f, 1e-4f);
    // The next frame's fraction takes the carry over 1.
    EXPECT_EQ(Select(vector3df(0.0f, 0.0f, 1.0f), 20.0f, 0.5f, Band::kForward), Band::kForward);
    EXPECT_EQ(advance, 67);
    EXPECT_NEAR(character->locomotionFrameRemainder, 0.333328f, 1e-4f);
}

TEST_F(CharacterLocomotion, ClipsWithoutRootMotionAndStillDirectionsDoNotHang)
{
    for (float*& distances : character->locomotionBlends[0].frameDistances)
        std::fill(distances, distances + 3, 0.0f);
    EXPECT_EQ(Select(vector3df(0.0f, 0.0f, 1.0f), 500.0f, 1.0f, Band::kForward), Band::kForward);
    EXPECT_EQ(advance, 0);
    EXPECT_EQ(Select(vector3df(-1.0f, 0.0f, 1.0f), 500.0f, 1.0f, Band::kFrontLeft), Band::kFrontLeft);
    EXPECT_EQ(advance, 0);
    // No direction: no weights, the clip kept.
    EXPECT_EQ(Select(vector3df(), 5.0f, 1.0f, Band::kLeft), Band::kLeft);
    EXPECT_EQ(weightA, 0.0f);
    EXPECT_EQ(weightB, 0.0f);
    EXPECT_EQ(advance, 0);
    // An undefined direction chooses nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Select(vector3df(nan, 0.0f, 1.0f), 5.0f, 1.0f, Band::kLeft), -1);
}

TEST_F(CharacterLocomotion, TheSetFollowsTheStanceByteAndTheWeaponsHands)
{
    character->CreateNetworkState();
    ASSERT_NE(character->m_networkState, nullptr);
    auto* pistol = new Structs::Weapon;
    pistol->oneHanded = 1;
    Weapon weapon(GameObject::kTypeWeapon, pistol, character.get(), nullptr);
    struct Case
    {
        std::uint8_t stance;
        bool oneHanded;
        std::int32_t set;
    };
    const Case cases[] = {
        {0x00, false, 0}, {0x80, false, 1}, {0x40, false, 2}, {0xC0 | (6 << 2), false, 2},
        {6 << 2, false, 3}, {0x80 | (6 << 2), false, 3}, {0x80 | (5 << 2), false, 1}, {0x40, true, 6},
        {0x00, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stance));
        character->m_networkState[8] = c.stance;
        gametest::HandWeapon(character.get(), c.oneHanded ? &weapon : nullptr);
        EXPECT_EQ(character->GetLocomotionSetIndex(), c.set);
        EXPECT_EQ(Select(vector3df(0.0f, 0.0f, 1.0f), 1.0f, 0.0f, -1), 100 * c.set + Band::kForward);
    }
}

// ---- The per-frame locomotion of a network-driven humanoid.

class CharacterLocomotionUpdate : public CharacterLocomotion
{
protected:
    CharacterLocomotionUpdate()
    {
        CallLog::Clear();
        character->CreateNetworkState();
        // Moving (0x20), action 0.
        character->m_networkState[8] = 0x20;
        character->m_flags |= GameObject::kFlagKeepOnGround;
        character->m_sceneObject = &model;
        // The locomotion blend tree, with its mix and transition layers.
        model.CreateAnimationTree(true, true, false);
    }
    ~CharacterLocomotionUpdate() override { character->m_sceneObject = nullptr; }
    // The character moves by (dx, dz) and updates its locomotion.
    void Step(float dx, float dz)
    {
        character->m_position += vector3df(dx, 0.0f, dz);
        character->UpdateLocomotionAnimation();
    }

    // The blend weights of the tree's mix blender.
    std::pair<float, float> PairWeights() const
    {
        auto* blender = dynamic_cast<zanith::collada::CSceneNodeAnimatorBlenderBase*>(
            model.m_animationTree->m_mixedBlender);
        return blender ? std::pair<float, float>{blender->getWeight(0), blender->getWeight(1)}
                       : std::pair<float, float>{-1.0f, -1.0f};
    }

    // Every clip of set 0 (the entries from 3 on) lasts three frames (100 ms).
    gametest::ClipModel clips{{{"c3_bsdb", 100, 0.0f},
                               {"c4_bsdb", 100, 0.0f},
                               {"c5_bsdb", 100, 0.0f},
                               {"c6_bsdb", 100, 0.0f},
                               {"c7_bsdb", 100, 0.0f},
                               {"c8_bsdb", 100, 0.0f},
                               {"c9_bsdb", 100, 0.0f}}};
    SceneObject& model = *clips.object;
};

TEST_F(CharacterLocomotionUpdate, TheClipIsChosenThenAdvancedByTheDistanceTravelled)
{
    // Yaw 0 faces +z: 20 units ahead choose the forward clip with a 132 ms
    // blend; the next 20 units carry it two frames (66 ms).
    Step(0.0f, 20.0f);
    EXPECT_EQ(model.motionDelta, vector3df(0.0f, 0.0f, 20.0f));
    EXPECT_EQ(character->previousPosition, character->m_position);
    Step(0.0f, 20.0f);
    EXPECT_TRUE(model.manualClock);
    EXPECT_EQ(model.m_treeAnimation, Band::kForward);
    EXPECT_EQ(model.m_treeTransitionDuration, 132);
    EXPECT_EQ(model.m_treeAnimationTime, 66.0f);
    EXPECT_NEAR(model.GetTreeFrame(), 1.98f, 1e-4f);
    EXPECT_EQ(PairWeights(), (std::pair<float, float>{1.0f, 0.0f}));
    EXPECT_EQ(character->locomotionForward, 1);

    // The pair's weights follow; a sideways step to +x (the positive, left
    // side of the angle) changes the clip, which goes on from the time
    // reached.
    Step(20.0f, 0.0f);
    EXPECT_EQ(model.m_treeAnimation, Band::kLeft);
    EXPECT_EQ(model.m_treeAnimationTime, 66.0f);
    EXPECT_NEAR(PairWeights().first, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(PairWeights().second, 1.0f);

    // Two more frames (67 ms from frame 1.98) carry the clip past its end:
    // the time wraps at its 100 ms.
    Step(20.0f, 0.0f);
    EXPECT_FLOAT_EQ(model.m_treeAnimationTime, 33.0f);
}

TEST_F(CharacterLocomotionUpdate, SmallStepsShareAHeadingAndSidewaysJitterKeepsTheHalf)
{
    // Steps under 1.5 units are kept (newest first, five at most) and their
    // sum gives the heading; a long step forgets them.
    for (std::int32_t i = 1; i <= 7; ++i) {
        Step(0.0f, 1.0f);
        EXPECT_EQ(character->recentStepCount, std::min(i, Character::kRecentSteps));
    }
    EXPECT_EQ(character->recentSteps[0], vector3df(0.0f, 0.0f, 1.0f));
    // A tiny step backward is outweighed by the forward ones kept.
    Step(0.0f, -0.5f);
    EXPECT_EQ(model.m_treeAnimation, Band::kForward);
    EXPECT_EQ(character->recentSteps[0], vector3df(0.0f, 0.0f, -0.5f));
    Step(0.0f, 10.0f);
    EXPECT_EQ(character->recentStepCount, 0);

    // Sideways with a little backward drift (cos delta -0.05) after moving
    // forward: the forward half stays (the side clip, not the side-back
    // one); a forward drift after moving backward keeps the backward half;
    // a larger drift leaves the band.
    struct Case
    {
        std::int32_t forwardBefore;
        float dz;
        std::int32_t forwardAfter;
        std::int32_t clip;
    };
    const float along = 20.0f;
    const float drift = along * 0.05f / std::sqrt(1.0f - 0.05f * 0.05f);
    const Case cases[] = {
        {1, -drift, 1, Band::kLeft},
        {0, drift, 0, Band::kLeftBack},
        {1, -20.0f * 0.2f, 0, Band::kBackLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dz);
        character->locomotionForward = c.forwardBefore;
        model.PlayTreeAnimation(-1, 0);
        Step(along, c.dz);
        EXPECT_EQ(character->locomotionForward, c.forwardAfter);
        EXPECT_EQ(model.m_treeAnimation, c.clip);
    }
}

TEST_F(CharacterLocomotionUpdate, OnlyTheMovesTheRecordAllowsAreAnimatedSoOnStandingStill)
{
    struct Case
    {
        const char* name;
        std::uint8_t stance;
        bool moves;
    };
    const Case cases[] = {
        {"moving", 0x20, true},
        {"moving, still action", 0x20 | (7 << 2), false},
        {"not moving, sprint or fall action", 6 << 2, true},
        {"not moving", 0x00, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        character->m_networkState[8] = c.stance;
        EXPECT_EQ(character->MovesByLocomotion(), c.moves);
    }
    character->m_networkState[8] = 0x20;
    character->m_stance = 1;
    EXPECT_FALSE(character->MovesByLocomotion());
    character->m_stance = 0;
    character->m_flags &= ~GameObject::kFlagKeepOnGround;
    EXPECT_FALSE(character->MovesByLocomotion());
    character->m_flags |= GameObject::kFlagKeepOnGround;
    character->health = 0.0f;
    EXPECT_FALSE(character->MovesByLocomotion());
    character->health = 100.0f;

    // Walking, then the record says standing: the free clock is back, the
    // blended clip goes and the small steps are forgotten.
    Step(0.0f, 1.0f);
    Step(0.0f, 1.0f);
    ASSERT_EQ(model.m_treeAnimation, Band::kForward);
    character->m_networkState[8] = 0x00;
    Step(0.0f, 1.0f);
    EXPECT_FALSE(model.manualClock);
    EXPECT_EQ(model.m_treeAnimation, -1);
    EXPECT_EQ(character->recentStepCount, 0);
    EXPECT_EQ(model.motionDelta, vector3df(0.0f, 0.0f, 1.0f));
    model.manualClock = true;
    Step(0.0f, 1.0f);
    EXPECT_FALSE(model.manualClock);
}

// ---- Sampling the clips.

TEST(LocomotionSampling, ClipsAreSampledOneExportStepAFrame)
{
    gametest::LogFilterScope filters(false);
    auto character = gametest::ConstructCharacter("Remote", {});
    // Every clip moves the model's pivot along x from its start: the
    // forward clip 220 units in 220 ms (7 frames: 220 / 33.333332 + 0.5),
    // the others 110.
    gametest::ClipModel clips({{"front_bsdb", 220, 220.0f},
                               {"back_bsdb", 220, 110.0f},
                               {"right_bsdb", 220, 110.0f},
                               {"left_bsdb", 220, 110.0f},
                               {"rightback_bsdb", 220, 110.0f}});
    SceneObject& model = *clips.object;
    model.BuildAnimatorTree(false, false, false, false);
    // The clips hold keys at their ends only: every step interpolates, the
    // 34 ms ones too.
    model.SetForceFullUpdate(true);

    LocomotionBlendSet set;
    const char* names[] = {"front_bsdb", "back_bsdb", "right_bsdb", "left_bsdb", "rightback_bsdb", "missing_bsdb"};
    ASSERT_TRUE(character->FillLocomotionBlendSet(&set, &model, names));
    EXPECT_EQ(set.clips[Band::kForward], 3);
    EXPECT_EQ(set.clips[Band::kBackward], 4);
    EXPECT_EQ(set.clips[Band::kRight], 5);
    EXPECT_EQ(set.clips[Band::kLeft], 6);
    EXPECT_EQ(set.clips[Band::kRightBack], 7);
    EXPECT_EQ(set.clips[Band::kLeftBack], -1);
    EXPECT_EQ(set.clips[Band::kFrontRight], model.AddBlend(3, 5));
    EXPECT_EQ(set.clips[Band::kFrontLeft], model.AddBlend(3, 6));
    EXPECT_EQ(set.clips[Band::kBackRight], model.AddBlend(4, 7));
    EXPECT_EQ(set.clips[Band::kBackLeft], -1);
    ASSERT_EQ(set.frameCount, 7);

    // Entry i is the pivot's travel in the i-th advance of the clip, played
    // once from its start by 33, 33, 34 ... ms: the forward clip's last
    // advance ends at its end (220 ms); the left-back array (no clip) stays 0.
    const float forward[] = {33.0f, 33.0f, 34.0f, 33.0f, 33.0f, 34.0f, 20.0f};
    for (std::int32_t i = 0; i < 7; ++i)
        EXPECT_NEAR(set.GetFrameDistance(0, i), forward[i], 1e-3f) << i;
    EXPECT_NEAR(set.GetFrameDistance(1, 2), 17.0f, 1e-3f);
    EXPECT_EQ(set.GetFrameDistance(3, 2), 0.0f);
    // The right-back clip was sampled last.
    EXPECT_EQ(model.GetCurrentAnimation(), set.clips[Band::kRightBack]);
}

TEST(LocomotionSampling, FrameCountsAreHeldBetweenOneAndTheLimit)
{
    gametest::LogFilterScope filters(false);
    struct Case
    {
        float length;
        std::int32_t frames;
    };
    const Case cases[] = {{0.0f, 1}, {16.0f, 1}, {17.0f, 1}, {50.0f, 2}, {400000.0f, Character::kMaxLocomotionFrames}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        gametest::LogFilterScope only(false, 2);
        AKLogger::SetCategoryEnabled(AKLP_CHARACTER, true);
        gametest::AnimationTable held({{"front_bsdb", c.length}});
        gametest::ConsoleCapture console;
        SceneObject model;
        held.Attach(model);
        auto character = gametest::ConstructCharacter("Remote", {});
        LocomotionBlendSet set;
        const char* names[] = {"front_bsdb", "", "", "", "", ""};
        ASSERT_TRUE(character->FillLocomotionBlendSet(&set, &model, names));
        EXPECT_EQ(set.frameCount, c.frames);
        EXPECT_EQ(gametest::WithoutLineEnds(console.Take()), c.frames == Character::kMaxLocomotionFrames
                                      ? "Character::FillLocomotionBlendSet - front_bsdb: 12000 frames held to 10000"
                                      : "");
    }
    LocomotionBlendSet set;
    auto character = gametest::ConstructCharacter("Remote", {});
    EXPECT_FALSE(character->FillLocomotionBlendSet(&set, nullptr, Character::kLocomotionClipNames[0]));
}

// ---- Separation.

class CharacterSeparation : public ::testing::Test
{
protected:
    ~CharacterSeparation() override { level.world.m_isMultiplayer = false; }
    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
};

TEST_F(CharacterSeparation, PushesByRadiusHeightAndFacing)
{
    Character* other = level.AddCharacter("Other", 2, vector3df());
    struct Case
    {
        const char* name;
        bool match;
        std::int32_t metatype;
        vector3df position;
        float yaw;
        float pushX;
    };
    // Strength (radius - distance) / radius, times (pi - facing angle) / pi:
    // yaw 0 turns a quarter away from the other, pi/2 faces it.
    const Case cases[] = {
        {"single player", false, 0, {50, 0, 0}, 0.0f, 50.0f * 0.5f * 0.5f},
        {"facing the other", false, 0, {50, 0, 0}, kPi / 2, 50.0f * 0.5f},
        {"a match", true, 0, {50, 0, 0}, 0.0f, 50.0f * (100.0f / 150.0f) * 0.5f},
        {"a thrown turret in a match", true, 470, {50, 0, 0}, 0.0f, 50.0f * (25.0f / 75.0f) * 0.5f},
        {"height under 150 ignored", false, 0, {50, 149, 0}, 0.0f, 50.0f * 0.5f * 0.5f},
        {"height of 150 counts", false, 0, {50, 150, 0}, 0.0f, 0.0f},
        {"beyond the radius", false, 0, {100, 0, 0}, 0.0f, 0.0f},
        {"on the centre", false, 0, {0, 0, 0}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.world.m_isMultiplayer = c.match;
        other->m_metatype = c.metatype;
        Character* self = level.AddCharacter("Self", 1, c.position);
        self->m_rotation.Y = c.yaw;
        const vector3df push = self->ComputeSeparationFrom(other);
        EXPECT_NEAR(push.X, c.pushX, 1e-4f);
        EXPECT_EQ(push.Y, 0.0f);
        EXPECT_NEAR(push.Z, 0.0f, 1e-5f);
        self->m_flags &= ~GameObject::kFlagEnabled;
    }
}

TEST_F(CharacterSeparation, VehiclesPushOutOfTheirBoxAndNeighboursAddUp)
{
    // A 100 x 100 box: radius 0.7 x its diagonal; the push is what
    // 2.2 x the exit fraction x the radius reaches beyond the distance.
    Character* vehicle = level.AddCharacter("Truck", 2, vector3df(), GameObject::kTypeVehicle);
    Character* self = level.AddCharacter("Self", 1, vector3df(40, 0, 0));
    const float radius = 0.7f * std::sqrt(2.0f) * 100.0f;
    const float reach = 2.2f * (50.0f / (2.0f * radius)) * radius;
    EXPECT_NEAR(self->ComputeSeparationFrom(vehicle).X, reach - 40.0f, 1e-3f);
    self->m_position.X = 60.0f;
    EXPECT_EQ(self->ComputeSeparationFrom(vehicle), vector3df());

    // Two soldiers beside a third: their pushes add; the dead one's does not.
    vehicle->m_flags &= ~GameObject::kFlagEnabled;
    Character* left = level.AddCharacter("Left", 2, vector3df(-50, 0, 0));
    Character* right = level.AddCharacter("Right", 2, vector3df(50, 0, 0));
    self->m_position = vector3df(0, 0, 20);
    const vector3df sum = self->ComputeSeparationFrom(left) + self->ComputeSeparationFrom(right);
    EXPECT_NEAR(self->ComputeSeparation().Z, sum.Z, 1e-5f);
    EXPECT_GT(sum.Z, 0.0f);
    left->health = right->health = 0.0f;
    EXPECT_EQ(self->ComputeSeparation(), vector3df());
}

TEST_F(CharacterSeparation, OthersStepAsideFromTheApproachingPlayer)
{
    // The player comes from 140 to 120 units at 10 units per ms along -x:
    // too far to push, near enough to step aside from (its velocity turned
    // 60 degrees, the other way with stepAsideLeft).
    Character* player = level.AddPlayer(vector3df(120, 0, 0));
    player->m_previousPosition = vector3df(140, 0, 0);
    player->GameObject::m_velocity = vector3df(-10, 0, 0);
    const float s = std::sin(kPi / 3) * 10.0f;
    struct Case
    {
        const char* name;
        std::int32_t faction;
        bool left;
        vector3df previous;
        vector3df push;
        bool alerted;
    };
    const Case cases[] = {
        {"an enemy steps aside and is alerted", 2, false, {140, 0, 0}, {-5.0f, 0, -s}, true},
        {"to the other side", 2, true, {140, 0, 0}, {-5.0f, 0, s}, true},
        {"an ally is not alerted", 1, false, {140, 0, 0}, {-5.0f, 0, -s}, false},
        {"the player moving away", 2, false, {100, 0, 0}, {}, false},
        {"the player still", 2, false, {120, 0, 0}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->m_previousPosition = c.previous;
        Character* self = level.AddCharacter("Self", c.faction, vector3df());
        self->stepAsideLeft = c.left ? 1 : 0;
        const vector3df push = self->ComputeSeparation();
        EXPECT_NEAR(push.X, c.push.X, 1e-4f);
        EXPECT_EQ(push.Y, 0.0f);
        EXPECT_NEAR(push.Z, c.push.Z, 1e-4f);
        EXPECT_EQ(self->alertLevel, c.alerted ? 3 : 0);
        EXPECT_EQ(self->detectedObject, c.alerted ? player : nullptr);
        self->m_flags &= ~GameObject::kFlagEnabled;
    }
    // Beyond 150 units nothing; a player that threatens nobody alerts
    // nobody; a match has only the pushes (the player's radius is 150
    // there).
    player->m_previousPosition = vector3df(140, 0, 0);
    Character* far = level.AddCharacter("Far", 2, vector3df(-40, 0, 0));
    EXPECT_EQ(far->ComputeSeparation(), vector3df());
    far->m_position = vector3df();
    player->threatWeight = 0;
    EXPECT_NE(far->ComputeSeparation(), vector3df());
    EXPECT_EQ(far->alertLevel, 0);
    level.world.m_isMultiplayer = true;
    EXPECT_EQ(far->ComputeSeparation(), far->ComputeSeparationFrom(player));
    // The player does not step aside from itself.
    level.world.m_isMultiplayer = false;
    EXPECT_EQ(player->ComputeSeparation(), vector3df());
}

} // namespace
