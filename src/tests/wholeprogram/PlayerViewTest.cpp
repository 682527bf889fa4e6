// The outpost as its player sees it, started headless from the command line:
// the player starts facing into the level, the corridor's doorway ahead; the
// HUD's health bar, read back from the frame, is shorter at 52 health than at
// 100; and holding the forward key into a wall keeps the view out of it.

#include "HeadlessRun.h"

#include "level/CustomSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using zanith::core::vector3df;
using wholeprogram::PushKey;

constexpr float kPi = 3.14159265f;
// Frames of play before the first look, for the level's start to settle.
constexpr std::int32_t kSettleFrames = 30;
// The player's start and the middle of the hall's doorway into the corridor.
const vector3df kStart(500.0f, 0.0f, 500.0f);
const vector3df kDoorway(1000.0f, 0.0f, 500.0f);

// The green of the health bar's fill, as the HUD's source draws it (60 200
// 80), in the frame's bottom left, where nothing of the level is so green.
std::int32_t HealthBarPixels(const wholeprogram::ReadBack& frame)
{
    std::int32_t found = 0;
    // Rows from the bottom: the lowest tenth, the left third.
    for (std::int32_t y = 0; y < frame.height / 10; ++y)
        for (std::int32_t x = 0; x < frame.width / 3; ++x) {
            const std::uint8_t* p = &frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4];
            found += p[1] > 150 && p[0] < 110 && p[2] < 130 ? 1 : 0;
        }
    return found;
}

struct Seen
{
    float startYaw = 0.0f;
    vector3df startForward;
    wholeprogram::ReadBack full;
    wholeprogram::ReadBack hurt;
};
Seen sSeen;

struct HurtGame : wholeprogram::CapturingGame
{
    using CapturingGame::CapturingGame;
    void Play(Character& player, std::int32_t frame) override
    {
        if (frame == 1) {
            sSeen.startYaw = player.GetRotation().Y;
            sSeen.startForward = player.GetForwardAxis();
        } else if (frame == kSettleFrames) {
            player.health = 100.0f;
            capture = &sSeen.full;
        } else if (frame == kSettleFrames + 1) {
            player.health = 52.0f;
        } else if (frame == kSettleFrames + 2) {
            capture = &sSeen.hurt;
        } else if (frame == kSettleFrames + 3) {
            Shutdown(true);
        }
    }
};

TEST(PlayerView, ThePlayerStartsFacingTheDoorwayAndTheHealthBarFollowsItsHealth)
{
    sSeen = Seen();
    std::string out;
    ASSERT_EQ(0, wholeprogram::RunHeadless<HurtGame>({"arkwarden", "outpost.lvl"}, out)) << out;
    ASSERT_FALSE(sSeen.full.rgba.empty()) << "play ran " << HurtGame::s_playFrames << " frames\n" << out;
    ASSERT_FALSE(sSeen.hurt.rgba.empty()) << out;

    // The doorway lies straight ahead of the start, well inside the view.
    vector3df toDoorway = kDoorway - kStart;
    toDoorway.normalize();
    vector3df forward(sSeen.startForward.X, 0.0f, sSeen.startForward.Z);
    ASSERT_GT(forward.getLength(), 0.5f);
    forward.normalize();
    const float degrees = std::acos(std::clamp(forward.dotProduct(toDoorway), -1.0f, 1.0f)) * 180.0f / kPi;
    EXPECT_LT(degrees, 5.0f) << "the start's yaw " << sSeen.startYaw;

    // The bar's fill at 52 is about half of what it is at 100.
    const std::int32_t full = HealthBarPixels(sSeen.full);
    const std::int32_t hurt = HealthBarPixels(sSeen.hurt);
    EXPECT_GT(full, 500);
    EXPECT_GT(hurt, full * 2 / 5);
    EXPECT_LT(hurt, full * 3 / 5);
}

// In the hall's south part, facing its east wall (x 1000) where no doorway
// opens, or its south-east corner, the forward key held far longer than the
// walk there takes; the walls' distances from the camera when it has gone.
const vector3df kBeforeTheWall(700.0f, 0.0f, 200.0f);
constexpr float kEastWall = 1000.0f;
constexpr float kSouthWall = 0.0f;
constexpr std::int32_t kWalkFrames = 240;

struct Walk
{
    const char* name;
    float yaw; // -pi/2 looks along +x; the view looks along (-sin, cos) of it
};

struct WallSeen
{
    float east = 0.0f;
    float south = 0.0f;
    float nearValue = 0.0f;
    float fov = 0.0f;
    float aspect = 0.0f;
    bool known = false;
};
WallSeen sWall;
float sWalkYaw = 0.0f;

struct WalkingGame : wholeprogram::PlayedGame
{
    using PlayedGame::PlayedGame;
    void Play(Character& player, std::int32_t frame) override
    {
        if (frame == kSettleFrames) {
            player.SetPosition(kBeforeTheWall);
            player.SetRotation(vector3df(0.0f, sWalkYaw, 0.0f));
            PushKey(SDLK_w, true);
        } else if (frame == kSettleFrames + kWalkFrames) {
            CustomSceneManager* scene = CustomSceneManager::s_instance;
            zanith::scene::ICameraSceneNode* camera = scene ? scene->getActiveCamera() : nullptr;
            if (camera) {
                camera->updateAbsolutePosition();
                const vector3df at = camera->getAbsolutePosition();
                sWall = {kEastWall - at.X, at.Z - kSouthWall, camera->getNearValue(), camera->getFOV(),
                         camera->getAspectRatio(), true};
            }
            PushKey(SDLK_w, false);
        } else if (frame == kSettleFrames + kWalkFrames + 2) {
            Shutdown(true);
        }
    }
};

TEST(PlayerView, HoldingForwardIntoAWallOrACornerKeepsTheViewOutOfIt)
{
    // Straight at the east wall, and at the south-east corner.
    for (const Walk& walk : {Walk{"wall", -kPi / 2.0f}, Walk{"corner", -kPi * 3.0f / 4.0f}}) {
        SCOPED_TRACE(walk.name);
        sWall = WallSeen();
        sWalkYaw = walk.yaw;
        std::string out;
        ASSERT_EQ(0, wholeprogram::RunHeadless<WalkingGame>({"arkwarden", "outpost.lvl"}, out)) << out;
        ASSERT_TRUE(sWall.known) << "play ran " << WalkingGame::s_playFrames << " frames\n" << out;
        // The player walked up to the wall...
        EXPECT_LT(sWall.east, 100.0f);
        // ...and the near plane's corners stay on this side of every wall:
        // each is farther than the near plane's half diagonal, and than the
        // player's reach.
        const float halfHeight = sWall.nearValue * std::tan(sWall.fov / 2.0f);
        const float corner = std::sqrt(sWall.nearValue * sWall.nearValue + halfHeight * halfHeight +
                                       halfHeight * sWall.aspect * halfHeight * sWall.aspect);
        for (const float distance : {sWall.east, sWall.south}) {
            EXPECT_GT(distance, corner) << "near " << sWall.nearValue << " fov " << sWall.fov;
            EXPECT_GT(distance, 20.0f);
        }
    }
}

} // namespace
