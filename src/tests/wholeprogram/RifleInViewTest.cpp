// The player's rifle as the player sees it: the outpost started headless
// from the command line, a frame read back after play settles in the hall,
// and another once the arms' hands, which carry the rifle, are hidden. The
// rifle's furniture is flat dark earth, a brown whose green stays well
// above the bricks' and whose blue below the mortar's; what of that brown
// the second frame lacks is the rifle. Then the fire key held, each frame
// read back: the muzzle flash, a pale yellow no wall shows, lights up at
// the barrel's end after shots and is gone before the first; each shot
// draws a streak of the rifle's pale tracer colour from the muzzle on; and
// where the shots land, under the reticle's centre, sooty marks stay. A reload
// lowers the rifle out of the view and brings it back. The right button
// raises the sights: the view narrows and looks along the rifle, now in
// the middle of its lower half; pressed again, it lowers them.

#include "HeadlessRun.h"

#include "characters/FPArms.h"
#include "level/CustomSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace {

constexpr std::int32_t kSettleFrames = 30;

// Eight tenths of a second of fire at 60 frames a second: five or six shots,
// each flash drawn at a size and frame of its own picked at random, so that
// more than one of them shows plainly whatever the draws.
constexpr std::size_t kFiringFrames = 48;

wholeprogram::ReadBack sArmed;
wholeprogram::ReadBack sBare;

struct SettledGame : wholeprogram::CapturingGame
{
    using CapturingGame::CapturingGame;
    void Play(Character& player, std::int32_t frame) override
    {
        if (frame == kSettleFrames) {
            capture = &sArmed;
        } else if (frame == kSettleFrames + 1) {
            // The arms show their hands again only when a weapon comes back
            // into them.
            zanith::scene::ISceneNode* hands = player.fpArms ? player.fpArms->FindSceneNode("fp_hands") : nullptr;
            if (hands)
                hands->setVisible(false);
        } else if (frame == kSettleFrames + 3) {
            capture = &sBare;
        } else if (frame == kSettleFrames + 4) {
            Shutdown(true);
        }
    }
};

// Game time from the reload's start: the rifle lowered, then back in the
// hands once the reload is over.
constexpr std::int32_t kLoweredMs = 250;
constexpr std::int32_t kBackMs = 900;

struct Reload
{
    wholeprogram::ReadBack resting;
    wholeprogram::ReadBack lowered;
    wholeprogram::ReadBack back;
    std::int32_t startedAt = -1;
};
Reload sReload;

struct ReloadGame : wholeprogram::CapturingGame
{
    using CapturingGame::CapturingGame;
    void Play(Character& player, std::int32_t frame) override
    {
        const std::int32_t now = Gameplay::s_instance->m_world->m_time;
        if (frame == kSettleFrames) {
            capture = &sReload.resting;
        } else if (frame == kSettleFrames + 1) {
            if (player.StartReload())
                sReload.startedAt = now;
            else
                Shutdown(true);
        } else if (sReload.startedAt >= 0 && sReload.lowered.rgba.empty() && now - sReload.startedAt >= kLoweredMs) {
            if (!capture)
                capture = &sReload.lowered;
        } else if (sReload.startedAt >= 0 && now - sReload.startedAt >= kBackMs) {
            if (sReload.back.rgba.empty() && !capture)
                capture = &sReload.back;
            else if (!sReload.back.rgba.empty())
                Shutdown(true);
        }
    }
};

// The right button pressed and let go (two frames apart) at the settled
// frame and again once the sights are up; the frame and the view's field
// of view read back before, once the blend to the sights is over, and once
// the blend back is.
constexpr std::int32_t kBlendDoneMs = 700;

struct Aim
{
    wholeprogram::ReadBack hip;
    wholeprogram::ReadBack aimed;
    wholeprogram::ReadBack lowered;
    float fov[3] = {0.0f, 0.0f, 0.0f};
    bool aiming[3] = {false, false, false};
    std::int32_t pressedAt[2] = {-1, -1};
};
Aim sAim;

struct AimGame : wholeprogram::CapturingGame
{
    using CapturingGame::CapturingGame;
    void Note(Character& player, std::int32_t at, wholeprogram::ReadBack& frame)
    {
        const CustomSceneManager* scene = Gameplay::s_instance->m_world->m_sceneManager;
        sAim.fov[at] = scene && scene->getActiveCamera() ? scene->getActiveCamera()->getFOV() : 0.0f;
        sAim.aiming[at] = player.IsAimingDownSights();
        capture = &frame;
    }
    void Press(std::int32_t press, std::int32_t frame)
    {
        pressFrame = frame;
        sAim.pressedAt[press] = Gameplay::s_instance->m_world->m_time;
        wholeprogram::PushMouseButton(320, 180, true, SDL_BUTTON_RIGHT);
    }
    void Play(Character& player, std::int32_t frame) override
    {
        const std::int32_t now = Gameplay::s_instance->m_world->m_time;
        if (pressFrame >= 0 && frame == pressFrame + 2)
            wholeprogram::PushMouseButton(320, 180, false, SDL_BUTTON_RIGHT);
        if (frame == kSettleFrames) {
            Note(player, 0, sAim.hip);
        } else if (frame == kSettleFrames + 1) {
            Press(0, frame);
        } else if (sAim.pressedAt[1] < 0 && sAim.aimed.rgba.empty() && now - sAim.pressedAt[0] >= kBlendDoneMs) {
            if (!capture)
                Note(player, 1, sAim.aimed);
        } else if (sAim.pressedAt[1] < 0 && !sAim.aimed.rgba.empty()) {
            Press(1, frame);
        } else if (sAim.pressedAt[1] >= 0 && sAim.lowered.rgba.empty() && now - sAim.pressedAt[1] >= kBlendDoneMs) {
            if (!capture)
                Note(player, 2, sAim.lowered);
        } else if (!sAim.lowered.rgba.empty()) {
            Shutdown(true);
        }
    }
    std::int32_t pressFrame = -1;
};

bool Furniture(const std::uint8_t* pixel)
{
    const int r = pixel[0], g = pixel[1], b = pixel[2];
    return r > 40 && r > g && g > b && g * 100 >= r * 70 && g * 100 <= r * 86 && b * 100 >= r * 46 &&
           b * 100 <= r * 64;
}

// The furniture's pixels in each quarter of the frame: [top][right].
struct Quarters
{
    std::size_t count[2][2] = {};
};

Quarters Count(const wholeprogram::ReadBack& frame)
{
    Quarters found;
    for (std::int32_t y = 0; y < frame.height; ++y)
        for (std::int32_t x = 0; x < frame.width; ++x)
            if (Furniture(&frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4]))
                // Rows come from the bottom.
                ++found.count[y >= frame.height / 2][x >= frame.width / 2];
    return found;
}

// The flash's pale yellow pixels in the lower right of the frame.
std::size_t Flash(const wholeprogram::ReadBack& frame)
{
    std::size_t found = 0;
    for (std::int32_t y = 0; y < frame.height / 2; ++y)
        for (std::int32_t x = frame.width / 2; x < frame.width; ++x) {
            const std::uint8_t* pixel = &frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4];
            const int r = pixel[0], g = pixel[1], b = pixel[2];
            found += r > 150 && g * 100 >= r * 80 && b * 100 <= r * 50;
        }
    return found;
}

// The tracer's near-white pixels anywhere in the frame: paler than the
// flash's yellow and than the lit mortar.
std::size_t Streak(const wholeprogram::ReadBack& frame)
{
    std::size_t found = 0;
    for (std::size_t i = 0; i + 3 < frame.rgba.size(); i += 4) {
        const int r = frame.rgba[i], g = frame.rgba[i + 1], b = frame.rgba[i + 2];
        found += r >= 235 && g >= 225 && b >= 190;
    }
    return found;
}

// The marks' soot: a grey darker than the bricks, the mortar and the
// rifle's gunmetal, which stays low on the right.
bool IsSoot(const wholeprogram::Rgb& pixel)
{
    const int high = std::max({pixel.r, pixel.g, pixel.b});
    const int low = std::min({pixel.r, pixel.g, pixel.b});
    return high < 36 && high - low < 12;
}

// The soot about the middle of the view, where the shots land.
std::size_t Soot(const wholeprogram::ReadBack& frame)
{
    std::size_t found = 0;
    for (std::int32_t y = frame.height / 5; y < frame.height * 11 / 20; ++y)
        for (std::int32_t x = frame.width * 3 / 10; x < frame.width * 7 / 10; ++x)
            found += IsSoot(wholeprogram::PixelAt(frame, x, y));
    return found;
}

// The soot within `reach` pixels of a screen point (from the top left).
std::size_t SootNear(const wholeprogram::ReadBack& frame, std::int32_t cx, std::int32_t cy, std::int32_t reach)
{
    std::size_t found = 0;
    for (std::int32_t y = std::max(cy - reach, 0); y <= std::min(cy + reach, frame.height - 1); ++y)
        for (std::int32_t x = std::max(cx - reach, 0); x <= std::min(cx + reach, frame.width - 1); ++x)
            found += IsSoot(wholeprogram::PixelAt(frame, x, y));
    return found;
}

// The reticle's centre on the screen (from the top left): the middle of the
// white cross that the HUD draws about the middle of the view, (-1, -1)
// without one.
std::array<std::int32_t, 2> ReticleCentre(const wholeprogram::ReadBack& frame)
{
    std::int32_t left = frame.width, right = -1, top = frame.height, bottom = -1;
    for (std::int32_t y = frame.height * 2 / 5; y < frame.height * 3 / 5; ++y)
        for (std::int32_t x = frame.width * 2 / 5; x < frame.width * 3 / 5; ++x) {
            const wholeprogram::Rgb pixel = wholeprogram::PixelAt(frame, x, y);
            if (pixel.r >= 235 && pixel.g >= 235 && pixel.b >= 235) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    if (right < 0)
        return {-1, -1};
    return {(left + right) / 2, (top + bottom) / 2};
}

// The outpost played headless with the fire key held from the settling
// frames on: the frame before the first shot and each frame of the burst.
void PlayBurst()
{
    using wholeprogram::BurstGame;
    BurstGame::s_fireStart = kSettleFrames;
    BurstGame::s_stride = 1;
    BurstGame::s_before = wholeprogram::ReadBack();
    BurstGame::s_burst.assign(kFiringFrames, wholeprogram::ReadBack());
    std::string out;
    const int status = wholeprogram::RunHeadless<BurstGame>({"arkwarden", "outpost.lvl"}, out);
    ASSERT_EQ(0, status) << out;
    ASSERT_FALSE(BurstGame::s_before.rgba.empty()) << "play ran " << BurstGame::s_playFrames << " frames\n" << out;
}

} // namespace

TEST(RifleInView, TheRifleIsDrawnInTheLowerRightOfThePlayersView)
{
    sArmed = sBare = wholeprogram::ReadBack();
    std::string out;
    const int status = wholeprogram::RunHeadless<SettledGame>({"arkwarden", "outpost.lvl"}, out);

    ASSERT_EQ(0, status) << out;
    ASSERT_FALSE(sArmed.rgba.empty()) << "play ran " << SettledGame::s_playFrames << " frames\n" << out;
    ASSERT_FALSE(sBare.rgba.empty()) << "play ran " << SettledGame::s_playFrames << " frames\n" << out;
    const Quarters armed = Count(sArmed);
    const Quarters bare = Count(sBare);
    const std::size_t pixels = static_cast<std::size_t>(sArmed.width) * static_cast<std::size_t>(sArmed.height);
    // The rifle fills a good part of the lower right; without the hands the
    // lower right keeps only the few browns the bricks' edges give on their
    // mortar, and the lower left, where the rifle never reaches, no more
    // than the view's sway changes.
    EXPECT_GT(armed.count[0][1], bare.count[0][1] + pixels / 200) << "of " << pixels;
    EXPECT_LT(armed.count[0][0], bare.count[0][0] + pixels / 2000);
}

TEST(RifleInView, EachShotFlashesAtTheBarrelsEnd)
{
    using wholeprogram::BurstGame;
    ASSERT_NO_FATAL_FAILURE(PlayBurst());
    const wholeprogram::ReadBack& before = BurstGame::s_before;
    const std::size_t pixels = static_cast<std::size_t>(before.width) * static_cast<std::size_t>(before.height);
    EXPECT_LT(Flash(before), pixels / 2000);
    // The rifle fires every 150 ms and a flash lasts a frame or two: the
    // frames of a burst show it more than once, and not in every frame.
    std::size_t flashing = 0;
    for (const wholeprogram::ReadBack& frame : BurstGame::s_burst) {
        ASSERT_FALSE(frame.rgba.empty()) << "play ran " << BurstGame::s_playFrames << " frames";
        flashing += Flash(frame) > pixels / 400;
    }
    EXPECT_GE(flashing, 2u);
    EXPECT_LT(flashing, BurstGame::s_burst.size());
}

TEST(RifleInView, EachShotDrawsAPaleStreak)
{
    using wholeprogram::BurstGame;
    ASSERT_NO_FATAL_FAILURE(PlayBurst());
    const wholeprogram::ReadBack& before = BurstGame::s_before;
    const std::size_t pixels = static_cast<std::size_t>(before.width) * static_cast<std::size_t>(before.height);
    // Before the first shot only the HUD's white texts and reticle are as
    // pale. A streak runs out to where its shot lands within a few frames:
    // the burst's frames show one after more than one shot, and not in
    // every frame.
    std::size_t streaking = 0;
    for (const wholeprogram::ReadBack& frame : BurstGame::s_burst) {
        ASSERT_FALSE(frame.rgba.empty()) << "play ran " << BurstGame::s_playFrames << " frames";
        streaking += Streak(frame) > Streak(before) + pixels / 12000;
    }
    EXPECT_GE(streaking, 2u);
    EXPECT_LT(streaking, BurstGame::s_burst.size());
}

TEST(RifleInView, TheShotsLeaveMarksWhereTheyLand)
{
    using wholeprogram::BurstGame;
    ASSERT_NO_FATAL_FAILURE(PlayBurst());
    const wholeprogram::ReadBack& before = BurstGame::s_before;
    const wholeprogram::ReadBack& after = BurstGame::s_burst.back();
    ASSERT_FALSE(after.rgba.empty()) << "play ran " << BurstGame::s_playFrames << " frames";
    // Every shot goes along the ray through the reticle's centre, and the
    // rifle has no spread, so every pellet's point is that centre: the
    // corridor's floor far ahead shows no soot there before the first shot,
    // the burst's marks, all on one spot, after them, and about the middle
    // of the view no soot beside them.
    const std::array<std::int32_t, 2> reticle = ReticleCentre(before);
    ASSERT_GE(reticle[0], 0) << "no reticle about the middle of the view";
    constexpr std::int32_t kReach = 6;
    const std::size_t under = SootNear(after, reticle[0], reticle[1], kReach);
    EXPECT_LT(SootNear(before, reticle[0], reticle[1], kReach), 2u);
    EXPECT_GE(under, 6u) << "under the reticle at " << reticle[0] << ", " << reticle[1];
    EXPECT_LT(Soot(after) - under, Soot(before) + 4u) << "beside the reticle";
}

TEST(RifleInView, AReloadLowersTheRifleOutOfViewAndBringsItBack)
{
    sReload = Reload();
    std::string out;
    ASSERT_EQ(0, wholeprogram::RunHeadless<ReloadGame>({"arkwarden", "outpost.lvl"}, out)) << out;
    ASSERT_GE(sReload.startedAt, 0) << "play ran " << ReloadGame::s_playFrames << " frames\n" << out;
    ASSERT_FALSE(sReload.resting.rgba.empty());
    ASSERT_FALSE(sReload.lowered.rgba.empty()) << "play ran " << ReloadGame::s_playFrames << " frames";
    ASSERT_FALSE(sReload.back.rgba.empty()) << "play ran " << ReloadGame::s_playFrames << " frames";
    const std::size_t resting = Count(sReload.resting).count[0][1];
    const std::size_t lowered = Count(sReload.lowered).count[0][1];
    const std::size_t back = Count(sReload.back).count[0][1];
    const std::size_t pixels = static_cast<std::size_t>(sReload.resting.width) * sReload.resting.height;
    ASSERT_GT(resting, pixels / 200) << "the rifle rests in the lower right";
    EXPECT_LT(lowered, resting / 2) << "the reload lowers it: " << lowered << " of " << resting << " brown pixels";
    EXPECT_GT(back, resting * 3 / 4) << "and brings it back: " << back << " of " << resting;
}

// In a real window, where play holds the mouse and its buttons are play's
// (Xvfb.TheRightButtonRaisesTheRiflesSightsAndASecondPressLowersThem,
// through xvfb_screen.sh; skipped elsewhere).
TEST(RifleInView, TheRightButtonRaisesTheSightsAndASecondPressLowersThem)
{
    if (std::getenv("ARKWARDEN_TEST_SCREEN") == nullptr || std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "the mouse is play's in a window: run through xvfb_screen.sh";
    sAim = Aim();
    std::string out;
    ASSERT_EQ(0, wholeprogram::RunHeadless<AimGame>({"arkwarden", "outpost.lvl"}, out, true)) << out;
    ASSERT_FALSE(sAim.lowered.rgba.empty()) << "play ran " << AimGame::s_playFrames << " frames\n" << out;
    const Quarters hip = Count(sAim.hip);
    const Quarters aimed = Count(sAim.aimed);
    const Quarters lowered = Count(sAim.lowered);
    const std::size_t pixels = static_cast<std::size_t>(sAim.hip.width) * sAim.hip.height;
    // At the hip the rifle rests in the lower right; the lower left shows
    // only the few browns of the bricks' edges.
    EXPECT_FALSE(sAim.aiming[0]);
    ASSERT_GT(hip.count[0][1], pixels / 200);
    // Aimed, the view narrows to the rifle's 40 degrees and looks along it:
    // it lies in the middle of the lower half, on the left as much as on
    // the right.
    EXPECT_TRUE(sAim.aiming[1]);
    EXPECT_NEAR(sAim.fov[1], 40.0f * 0.017453292f, 1e-3f);
    EXPECT_LT(sAim.fov[1], sAim.fov[0] * 0.8f);
    EXPECT_GT(aimed.count[0][0], hip.count[0][0] + pixels / 100) << "of " << pixels;
    EXPECT_GT(aimed.count[0][0] * 2, aimed.count[0][1]);
    // Lowered, the view and the rifle are back at the hip.
    EXPECT_FALSE(sAim.aiming[2]);
    EXPECT_FLOAT_EQ(sAim.fov[2], sAim.fov[0]);
    EXPECT_LT(lowered.count[0][0], hip.count[0][0] + pixels / 1000);
    EXPECT_GT(lowered.count[0][1], hip.count[0][1] * 3 / 4);
}
