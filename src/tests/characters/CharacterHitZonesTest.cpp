// The screen zones of a character for the reticle pick (head circle, body
// box) and the kill camera's spot, through the kit's scripted projection
// and the combat level's Bullet rays.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "support/LevelKitCombat.h"
#include "support/LevelSceneFixture.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace characterhitzonestest {

using vector3df = zanith::core::vector3df;

// The player 1000 units behind a soldier at the origin; the scripted
// projection answers (x + 2 z, y) in whole pixels, so that depth shows.
class CharacterHitZones : public ::testing::Test
{
protected:
    CharacterHitZones()
    {
        level.rooms.SetCamera({0, 0, -1000});
        level.rooms.scene.m_projection = [](const vector3df& p, std::int32_t& x, std::int32_t& y) {
            x = static_cast<std::int32_t>(p.X + 2.0f * p.Z);
            y = static_cast<std::int32_t>(p.Y);
            return true;
        };
        player = level.AddPlayer({0, 0, -1000});
        soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
    }

    zanith::scene::ISceneNode* Bone(const vector3df& at)
    {
        bones.push_back(zanith::scene::ISceneNode::Ptr(new zanith::scene::CEmptySceneNode(-1)));
        bones.back()->setPosition(at);
        bones.back()->updateAbsolutePosition();
        return bones.back().get();
    }

    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    Character* player = nullptr;
    Character* soldier = nullptr;
    std::vector<zanith::scene::ISceneNode::Ptr> bones;
};

TEST_F(CharacterHitZones, HeadCircleAndTheNearMissAlert)
{
    // The head radius of 15 units projects to 15 pixels.
    struct Case
    {
        zanith::core::vector2df point;
        std::int32_t viewerAlert;
        std::int32_t targetAlert;
        bool onHead;
        std::int32_t alertAfter;
    };
    const Case cases[] = {
        {{15.0f, 0.0f}, 0, 0, true, 0},
        {{0.0f, -15.0f}, 0, 1, true, 1},
        {{37.5f, 0.0f}, 0, 0, false, 2},
        {{37.5f, 0.0f}, 0, 1, false, 2},
        {{37.5f, 0.0f}, 0, 3, false, 3},
        {{37.5f, 0.0f}, 1, 0, false, 0},
        {{45.5f, 0.0f}, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.X * 100 + c.targetAlert * 10 + c.viewerAlert);
        player->alertLevel = c.viewerAlert;
        soldier->alertLevel = c.targetAlert;
        EXPECT_EQ(player->IsScreenPointOnHead(soldier, c.point), c.onHead);
        EXPECT_EQ(soldier->alertLevel, c.alertAfter);
    }
    // Only humanoids have heads.
    soldier->headBone = nullptr;
    soldier->alertLevel = 0;
    EXPECT_FALSE(player->IsScreenPointOnHead(soldier, {0.0f, 0.0f}));
    EXPECT_FALSE(player->IsScreenPointOnHead(soldier, {37.5f, 0.0f}));
    EXPECT_EQ(soldier->alertLevel, 0);
}

TEST_F(CharacterHitZones, BodyBoxSpansHeadShouldersAndChest)
{
    soldier->headBone = Bone({0, 70, 0});
    soldier->rightUpperArmBone = Bone({20, 50, 0});
    soldier->leftUpperArmBone = Bone({-20, 50, 0});
    soldier->spineBone = Bone({0, 20, 0});

    Character::ScreenRect rect;
    ASSERT_TRUE(soldier->GetBodyScreenRect(rect));
    EXPECT_EQ(rect.valid, 1);
    // The chest 27.5 units before and behind the spine (2 pixels a unit of
    // depth) lies beyond the shoulders 16.5 units out.
    EXPECT_FLOAT_EQ(rect.minX, -55.0f);
    EXPECT_FLOAT_EQ(rect.maxX, 55.0f);
    EXPECT_FLOAT_EQ(rect.minY, 20.0f);
    EXPECT_FLOAT_EQ(rect.maxY, 70.0f);

    // Without a spine bone, or behind the camera, there is no box.
    soldier->spineBone = nullptr;
    EXPECT_FALSE(soldier->GetBodyScreenRect(rect));
    EXPECT_EQ(rect.valid, 0);
    soldier->spineBone = Bone({0, 20, 0});
    level.rooms.scene.m_projection = [](const vector3df&, std::int32_t&, std::int32_t&) { return false; };
    EXPECT_FALSE(soldier->GetBodyScreenRect(rect));
    EXPECT_EQ(rect.valid, 0);
}

TEST_F(CharacterHitZones, CameraSpotTurnsOffTheLineAndAvoidsGameObjects)
{
    Character* victim = level.AddCharacter("Victim", 1, {0, 0, 800});
    // a = 0 (draw 90): both tries take the straight line toward the victim,
    // 75 units up (draw 30: no height change).
    {
        vector3df spot(0, 0, 0);
        gametest::ScriptedDraws draws({90, 30});
        EXPECT_TRUE(player->FindCameraSpotNear(soldier, spot, victim));
        EXPECT_NEAR(spot.X, 0.0f, 1e-3f);
        EXPECT_NEAR(spot.Y, 75.0f, 1e-3f);
        EXPECT_NEAR(spot.Z, 300.0f, 1e-3f);
    }
    // a = 30 (draw 120): the first try turns 30 degrees, 29 units higher.
    {
        vector3df spot(0, 0, 0);
        gametest::ScriptedDraws draws({120, 59});
        EXPECT_TRUE(player->FindCameraSpotNear(soldier, spot, victim));
        EXPECT_NEAR(spot.X, -150.0f, 1e-2f);
        EXPECT_NEAR(spot.Y, 104.0f, 1e-3f);
        EXPECT_NEAR(spot.Z, 259.8076f, 1e-2f);
    }
    // A game object on the straight line blocks both tries of a = 0; the
    // level's own geometry would not.
    // (A body of the blocker's own on the layer that ordinary rays hit.)
    Character* blocker = level.AddCharacter("Blocker", 2, {0, 40, 550});
    level.physicsObjects.push_back(std::make_unique<PhysicsObject>(-1, blocker, level.physics.get(), -1));
    level.userData.push_back(std::make_unique<PhysicsUserData>(
        PhysicsUserData{PhysicsUserData::kGameObject, level.physicsObjects.back().get()}));
    const float at[3] = {0.0f, 0.4f, 5.5f};
    level.bodies.push_back(gametest::BuildBoxSystem("Blocker", at, 0.25f, 0.0f, 2, level.userData.back().get()));
    level.physics->AddToWorld(level.bodies.back().get());
    {
        vector3df spot(1, 2, 3);
        gametest::ScriptedDraws draws({90, 30, 30});
        EXPECT_FALSE(player->FindCameraSpotNear(soldier, spot, victim));
        EXPECT_EQ(spot, vector3df(1, 2, 3));
    }
}

} // namespace characterhitzonestest
