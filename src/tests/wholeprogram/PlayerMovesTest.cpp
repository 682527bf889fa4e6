// The player on a level, driven the way a player at the keyboard drives it:
// the outpost started headless from the command line, keys and mouse motion
// pushed into SDL's queue as the window system would give them. Holding the
// forward key hands the player a move ahead along its heading; moving the
// mouse turns its view, and the frame drawn through its eyes changes.

#include "HeadlessRun.h"

#include "characters/Character.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "shell/iFPS.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "world/World.h"
#include "zanith/scene/ICameraSceneNode.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Frames of play before the keys, for the level's start to settle; frames
// the forward key is held; frames of mouse motion; frames to let go.
constexpr std::int32_t kSettleFrames = 30;
constexpr std::int32_t kWalkFrames = 60;
constexpr std::int32_t kTurnFrames = 20;
constexpr std::int32_t kRestFrames = 40;

// Which way the player looks, and the world move it was handed (its
// direction times the stick's speed).
struct Pose
{
    float yaw = 0.0f;
    zanith::core::vector3df move;
    bool known = false;
};
Pose sStart;
Pose sWalking;
Pose sWalked;
Pose sTurned;
Pose sStill;
float sMoveSpeed = 0.0f;
// The frames drawn before and after the turn (RGBA rows); the play frame
// whose drawing is read back next, 0 for none.
std::vector<std::uint8_t> sFrameBefore;
std::vector<std::uint8_t> sFrameAfter;
std::int32_t sCapture = 0;

Pose PoseOf(Character& player) { return {player.GetRotation().Y, player.moveVelocity, true}; }

using wholeprogram::PushKey;

void PushMouseMotion(std::int32_t dx)
{
    SDL_Event sdl = {};
    sdl.type = SDL_MOUSEMOTION;
    sdl.motion.xrel = dx;
    SDL_PushEvent(&sdl);
}

// The game's own states, with the keys fed between its frames once play
// runs: the forward key held, let go, then the mouse moved to the right.
struct DrivenGame : wholeprogram::PlayedGame
{
    using PlayedGame::PlayedGame;
    void Play(Character& player, std::int32_t frame) override
    {
        const std::int32_t walkEnd = kSettleFrames + kWalkFrames;
        const std::int32_t turnEnd = walkEnd + kRestFrames + kTurnFrames;
        if (frame == kSettleFrames) {
            sStart = PoseOf(player);
            PushKey(SDLK_w, true);
        } else if (frame == kSettleFrames + kWalkFrames / 2) {
            sWalking = PoseOf(player);
            sMoveSpeed = Gameplay::CurrentHud() ? Gameplay::CurrentHud()->m_moveSpeed : 0.0f;
        } else if (frame == walkEnd) {
            PushKey(SDLK_w, false);
        } else if (frame == walkEnd + kRestFrames) {
            sWalked = PoseOf(player);
            sCapture = 1;
        } else if (frame > walkEnd + kRestFrames && frame <= turnEnd) {
            PushMouseMotion(8);
        } else if (frame == turnEnd + kRestFrames) {
            sTurned = PoseOf(player);
            sCapture = 2;
        } else if (frame == turnEnd + 2 * kRestFrames) {
            sStill = PoseOf(player);
            Shutdown(true);
        }
    }
    void UpdateAndDraw(std::int32_t dt) override
    {
        iFPS::UpdateAndDraw(dt);
        if (sCapture != 0)
            (sCapture == 1 ? sFrameBefore : sFrameAfter) = wholeprogram::ReadFrame().rgba;
        sCapture = 0;
    }
};

} // namespace

TEST(PlayerOnALevel, TheForwardKeyMovesThePlayerAheadAndTheMouseTurnsItsView)
{
    sStart = sWalking = sWalked = sTurned = sStill = Pose();
    sMoveSpeed = 0.0f;
    sFrameBefore.clear();
    sFrameAfter.clear();
    sCapture = 0;
    std::string out;
    const int status = wholeprogram::RunHeadless<DrivenGame>({"arkwarden", "outpost.lvl"}, out);

    ASSERT_EQ(0, status) << out;
    ASSERT_TRUE(sStill.known) << "play ran " << DrivenGame::s_playFrames << " frames\n" << out;
    // Held, the key moves the player straight ahead along the heading it
    // started with, (-sin, cos) on the ground, at the stick's speed (the
    // settings' stick sensitivity scales it); let go, the move stops.
    const zanith::core::vector3df ahead(-std::sin(sStart.yaw), 0.0f, std::cos(sStart.yaw));
    EXPECT_GT(sMoveSpeed, 0.2f);
    EXPECT_NEAR(sWalking.move.getLength(), sMoveSpeed, 1e-3f);
    EXPECT_NEAR(sWalking.move.dotProduct(ahead), sMoveSpeed, 1e-2f)
        << sWalking.move.X << "," << sWalking.move.Y << "," << sWalking.move.Z;
    EXPECT_EQ(0.0f, sWalked.move.getLength());
    EXPECT_NEAR(sWalked.yaw, sStart.yaw, 1e-4f) << "the walk alone does not turn the view";
    // The mouse turned the view, and what the player sees with it; once the
    // mouse stops, so does the view.
    EXPECT_GT(std::fabs(sTurned.yaw - sWalked.yaw), 0.05f);
    EXPECT_NEAR(sStill.yaw, sTurned.yaw, 1e-4f);
    ASSERT_FALSE(sFrameBefore.empty());
    ASSERT_EQ(sFrameBefore.size(), sFrameAfter.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < sFrameBefore.size(); i += 4)
        if (std::abs(sFrameBefore[i] - sFrameAfter[i]) + std::abs(sFrameBefore[i + 1] - sFrameAfter[i + 1]) +
                std::abs(sFrameBefore[i + 2] - sFrameAfter[i + 2]) > 24)
            ++differing;
    EXPECT_GT(differing, sFrameBefore.size() / 4 / 10) << "pixels that changed with the turn";
}

namespace {

// The view's height (the active camera's) and the player's crouch.
struct ViewHeight
{
    float camera = 0.0f;
    bool crouched = false;
    bool known = false;
};
ViewHeight sStanding, sCrouching, sStoodUp;

ViewHeight ViewOf(Character& player)
{
    CustomSceneManager* scene = CustomSceneManager::s_instance;
    zanith::scene::ICameraSceneNode* camera = scene ? scene->getActiveCamera() : nullptr;
    if (camera == nullptr)
        return {};
    camera->updateAbsolutePosition();
    return {camera->getAbsolutePosition().Y, player.IsCrouched(), true};
}

// The crouch key (C) pressed and let go, then again a while later.
struct CrouchingGame : wholeprogram::PlayedGame
{
    using PlayedGame::PlayedGame;
    void Play(Character& player, std::int32_t frame) override
    {
        const std::int32_t crouchAt = kSettleFrames, standAt = crouchAt + kRestFrames;
        if (frame == crouchAt) {
            sStanding = ViewOf(player);
            PushKey(SDLK_c, true);
        } else if (frame == crouchAt + 2 || frame == standAt + 2) {
            PushKey(SDLK_c, false);
        } else if (frame == standAt) {
            sCrouching = ViewOf(player);
            PushKey(SDLK_c, true);
        } else if (frame == standAt + kRestFrames) {
            sStoodUp = ViewOf(player);
            Shutdown(true);
        }
    }
};

} // namespace

// The crouch key crouches the player and lowers the view with it; the same
// key again stands it up and the view comes back to its height.
TEST(PlayerOnALevel, TheViewFollowsTheCrouch)
{
    sStanding = sCrouching = sStoodUp = ViewHeight();
    std::string out;
    ASSERT_EQ(0, wholeprogram::RunHeadless<CrouchingGame>({"arkwarden", "outpost.lvl"}, out)) << out;
    ASSERT_TRUE(sStanding.known && sCrouching.known && sStoodUp.known) << out;
    EXPECT_FALSE(sStanding.crouched);
    EXPECT_TRUE(sCrouching.crouched);
    EXPECT_FALSE(sStoodUp.crouched);
    EXPECT_LT(sCrouching.camera, sStanding.camera - 10.0f) << sStanding.camera << " -> " << sCrouching.camera;
    EXPECT_NEAR(sStoodUp.camera, sStanding.camera, 1.0f);
}

namespace {

// The view's height frame by frame on the way to the hall's ledge and off
// it, where the player's feet are, and whether it was in the air.
struct Track
{
    std::vector<float> camera;
    std::vector<float> z;
    std::vector<bool> airborne;
};
Track sTrack;
// The hall's ledge: its far side, where it drops 100 units to the floor.
constexpr float kLedgeSide = 900.0f;
constexpr float kLedgeHeight = 100.0f;

// The view turned with the mouse to face +z (the ledge's steps ahead, left
// of the start), then the forward key held up the steps, across the ledge
// and off its side; once the player stands on the floor below, the back
// key held against the ledge's side.
struct JumpingGame : wholeprogram::PlayedGame
{
    using PlayedGame::PlayedGame;
    void Play(Character& player, std::int32_t frame) override
    {
        if (frame < kSettleFrames)
            return;
        const ViewHeight view = ViewOf(player);
        sTrack.camera.push_back(view.camera);
        sTrack.z.push_back(player.GetPosition().Z);
        sTrack.airborne.push_back(player.IsAirborne());
        if (m_phase == 0) {
            // Facing +z is a yaw of 0; the mouse turns the view by a fixed
            // angle per pixel (the default sensitivity's), the yaw growing
            // to the right.
            const float off = std::remainder(player.GetRotation().Y, 6.2831853f);
            if (std::fabs(off) > 0.004f) {
                const float pixels = -off / Hud::MouseLookRadiansPerPixel(50);
                PushMouseMotion(static_cast<std::int32_t>(std::clamp(pixels, -100.0f, 100.0f)));
                return;
            }
            m_phase = 1;
            PushKey(SDLK_w, true);
        } else if (m_phase == 1 && m_landedAt == 0 && m_wasAirborne && !player.IsAirborne()) {
            m_landedAt = frame;
            PushKey(SDLK_w, false);
        } else if (m_phase == 1 && m_landedAt != 0 && frame == m_landedAt + kRestFrames) {
            m_phase = 2;
            PushKey(SDLK_s, true);
        } else if (m_phase == 2 && frame == m_landedAt + 2 * kRestFrames + kWalkFrames) {
            PushKey(SDLK_s, false);
            Shutdown(true);
        } else if (m_phase == 2 && frame == m_landedAt + kRestFrames + kWalkFrames) {
            PushKey(SDLK_s, false);
        }
        m_wasAirborne = m_wasAirborne || player.IsAirborne();
    }
    std::int32_t m_phase = 0;
    std::int32_t m_landedAt = 0;
    bool m_wasAirborne = false;
};

} // namespace

// Walked off the hall's ledge, the player jumps down it: the view, which
// climbed the steps with the player, rises on the jump, falls to the
// floor's height once past the ledge's side, and stays there; from the
// floor below, the side is a wall.
TEST(PlayerOnALevel, TheViewRisesAndFallsWithTheJumpOffTheHallsLedge)
{
    sTrack = Track();
    std::string out;
    ASSERT_EQ(0, wholeprogram::RunHeadless<JumpingGame>({"arkwarden", "outpost.lvl"}, out)) << out;
    const std::size_t frames = sTrack.camera.size();
    ASSERT_GT(frames, 0u) << out;
    const auto first = std::find(sTrack.airborne.begin(), sTrack.airborne.end(), true);
    ASSERT_NE(first, sTrack.airborne.end()) << "no jump; the player stopped at z " << sTrack.z.back();
    const auto jumped = static_cast<std::size_t>(first - sTrack.airborne.begin());
    const auto last = std::find(first, sTrack.airborne.end(), false);
    ASSERT_NE(last, sTrack.airborne.end()) << "the player never landed";
    const auto landed = static_cast<std::size_t>(last - sTrack.airborne.begin());
    ASSERT_GT(jumped, 0u);

    const float floor = sTrack.camera.front();
    const float onLedge = sTrack.camera[jumped - 1];
    EXPECT_NEAR(floor + kLedgeHeight, onLedge, 2.0f) << "the view on the ledge";
    EXPECT_LT(sTrack.z[jumped - 1], kLedgeSide) << "the jump starts on the ledge";
    // Up, then down without a rise on the way, to the floor past the side.
    const auto peak = std::max_element(sTrack.camera.begin() + static_cast<std::ptrdiff_t>(jumped),
                                       sTrack.camera.begin() + static_cast<std::ptrdiff_t>(landed));
    EXPECT_GT(*peak, onLedge + 20.0f) << "the view's highest in the jump";
    for (auto at = peak + 1; at != sTrack.camera.end(); ++at)
        EXPECT_LE(*at, *(at - 1) + 0.5f) << "frame " << (at - sTrack.camera.begin()) << " rose again";
    for (std::size_t i = jumped; i < frames; ++i)
        EXPECT_GE(sTrack.camera[i], floor - 2.0f) << "frame " << i << " sank below the floor";
    EXPECT_NEAR(floor, sTrack.camera[landed], 2.0f);
    EXPECT_GT(sTrack.z[landed], kLedgeSide) << "landed past the ledge's side";
    // Backing into the side from below for a second (150 units of walk):
    // held off it, on the floor.
    EXPECT_NEAR(floor, sTrack.camera.back(), 2.0f);
    EXPECT_GT(sTrack.z.back(), kLedgeSide);
}
