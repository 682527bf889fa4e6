// The in-game state's screen effects over the post-effect manager: the timed
// effects' rows, stopping, the camera's motion blur, the boost and speed
// blurs and the low-health desaturation, with the performance-profile flags
// that switch them.

#include <gtest/gtest.h>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "shell/Application.h"
#include "graphics/PostEffectsFixture.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/GameplayFixture.h"
#include "support/LevelKitCharacters.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test builds an Effects fixture, starts an effect by number or puts blurs straight into the
// post-effect manager, then drives UpdateScreenEffects or the speed blur with hand-picked
// millisecond steps. It then reads back the game's own state, mainly m_screenEffect and
// m_screenEffectElapsed, and the effect list and parameters in PostEffects. For the timed effects
// a step draws with the time elapsed before it and only then adds its own, so the first step shows
// t = 0 and the end is seen one step late. Tests that lend the game a local scene or synchronizer
// take the pointer back before returning.
constexpr std::int32_t kPhoto = PostEffects::k_photo;
constexpr std::int32_t kBlur = PostEffects::k_blur;
constexpr std::int32_t kFlash = PostEffects::k_flash;
constexpr std::int32_t kDepthOfField = PostEffects::k_depthOfField;
constexpr std::int32_t kRadialBlur = PostEffects::k_radialBlur;
constexpr std::int32_t kRadialCircleBlur = PostEffects::k_radialCircleBlur;
constexpr std::int32_t kMotionBlur = PostEffects::k_motionBlur;
constexpr std::int32_t kDesaturate = PostEffects::k_desaturate;

// A single-player level with the post effects, a player of 100 health at
// most, and profile flags of the test's choice.
struct Effects
{
    explicit Effects(std::vector<int> flags = {})
    {
        for (int flag : flags)
            Application::s_instance->m_activeProfile.SetFlag(flag, true);
        player = gametest::MakeCharacter("Player", 1);
        player->maxHealthBase = 100;
        player->health = 100.0f;
        p.world().m_mainCharacter = player.get();
    }
    // The body runs before any member is destroyed. Because p is declared first it is destroyed
    // last, so without this reset the world would still point at a freed player while it is torn
    // down.
    ~Effects() { p.world().m_mainCharacter = nullptr; }
    Gameplay& game() const { return p.game(); }
    template <class Kind>
    Kind& Param(std::uint32_t effect)
    {
        // The pointer is dereferenced unchecked, so the caller has to name the parameter type that
        // belongs to the effect id. The block can also be read after the effect has stopped, which
        // the flash test relies on.
        return *effects.GetParam<Kind>(effect);
    }
    // Starts exactly these effects (priority 0).
    void Run(std::initializer_list<std::uint32_t> ids)
    {
        effects.ClearEffects();
        for (std::uint32_t id : ids)
            effects.AddEffect(id, 0);
    }
    // The player's velocity as the game object's speed reads it.

    gametest::PlayingLevel p;
    gametest::PostEffectsRig rig;
    // Built from the rig's device, so rig has to stay declared above it: members are initialised
    // in declaration order.
    PostEffects effects{rig.device.get()};
    std::unique_ptr<Character> player;
};

TEST(GameplayScreenEffects, AnEffectStartsOnlyWithThePostEffectsAndStopsToNoneOrNull)
{
    Effects e;
    PostEffects::s_instance = nullptr;
    e.game().StartScreenEffect(4);
    // With no manager instance the start is refused outright and the state stays at -1, its value
    // for no effect.
    EXPECT_EQ(-1, e.game().m_screenEffect);
    PostEffects::s_instance = &e.effects;
    e.game().StartScreenEffect(4);
    e.game().UpdateScreenEffects(100);
    EXPECT_EQ(kDesaturate, e.effects.GetCurrentEffect());
    EXPECT_EQ(100, e.game().m_screenEffectElapsed);
    e.game().StopPostEffect();
    EXPECT_EQ(-1, e.game().m_screenEffect);
    EXPECT_EQ(-1, e.effects.GetCurrentEffect());
    // With flag 33 set and effect 7 running, the same stop leaves k_null as the current effect
    // instead of -1.
    Application::s_instance->m_activeProfile.SetFlag(33, true);
    e.game().StartScreenEffect(7);
    e.game().UpdateScreenEffects(16);
    e.game().StopPostEffect();
    EXPECT_EQ(PostEffects::k_null, e.effects.GetCurrentEffect());
}

TEST(GameplayScreenEffects, TheBlurWobblesForFiveSeconds)
{
    Effects e;
    e.game().StartScreenEffect(0);
    e.game().UpdateScreenEffects(2500);
    EXPECT_EQ(kBlur, e.effects.GetCurrentEffect());
    // Drawn at t = 0, although the step is 2500 ms long: the offset is (1 - 0 + sin 0) x 0.004 =
    // 0.004.
    EXPECT_FLOAT_EQ(4.0f, e.Param<PostEffects::EffectParamBlur>(kBlur).scale);
    EXPECT_FLOAT_EQ(0.004f, e.Param<PostEffects::EffectParamBlur>(kBlur).blurOffsetX);
    // t = 2.5: (1 - 0.5 + sin 2.5 pi) x 0.004.
    e.game().UpdateScreenEffects(2500);
    EXPECT_FLOAT_EQ(2.5f, e.Param<PostEffects::EffectParamBlur>(kBlur).scale);
    EXPECT_NEAR(0.006f, e.Param<PostEffects::EffectParamBlur>(kBlur).blurOffsetY, 1e-6f);
    // The two earlier steps brought the elapsed time to 5000 ms, so this short one finds the five
    // seconds used up and ends the effect.
    e.game().UpdateScreenEffects(16);
    EXPECT_EQ(-1, e.game().m_screenEffect);
    EXPECT_EQ(-1, e.effects.GetCurrentEffect());
}

TEST(GameplayScreenEffects, AFlashRunsFromMinusOneToOneOverItsDuration)
{
    Effects e;
    // The duration is in seconds: steps of 1000 ms draw at t = 0, 1, 2 and 3, giving -1, -1/3, 1/3
    // and 1. The fourth step both writes the final 1 and ends the effect.
    e.game().m_flashDuration = 3;
    e.game().StartScreenEffect(1);
    std::vector<float> values;
    for (int i = 0; i < 4; ++i) {
        e.game().UpdateScreenEffects(1000);
        values.push_back(e.Param<PostEffects::EffectParamFlash>(kFlash).threshold);
    }
    EXPECT_FLOAT_EQ(-1.0f, values[0]);
    EXPECT_FLOAT_EQ(-1.0f / 3.0f, values[1]);
    EXPECT_FLOAT_EQ(1.0f, values[3]);
    EXPECT_EQ(-1, e.game().m_screenEffect);
    // A flash without a duration ends at once with finite values.
    e.game().m_flashDuration = 0;
    e.game().StartScreenEffect(1);
    e.game().UpdateScreenEffects(16);
    EXPECT_EQ(-1, e.game().m_screenEffect);
    // The end value is still written on the step that stops the effect, so the threshold is 1
    // rather than the result of dividing by zero.
    EXPECT_FLOAT_EQ(1.0f, e.Param<PostEffects::EffectParamFlash>(kFlash).threshold);
}

TEST(GameplayScreenEffects, ThePhotoWobbleGrowsWithTheLostHealth)
{
    struct Case
    {
        std::int32_t id;
        std::int32_t maxHealth;
        float health;
        float amplitude;
    };
    // At t = 0.25 the sine is 1: the value is the amplitude. A maximum of 0
    // counts as unhurt (ratio 0) rather than dividing by it.
    const Case cases[] = {
        {2, 100, 50.0f, 0.002f},  {2, 100, 25.0f, 0.005f},        {2, 0, 25.0f, 0.008f},
        {3, 100, 50.0f, 0.04f},   {3, 100, 0.0f, 0.0450000027f}, {3, -5, 10.0f, 0.0450000027f},
    };
    for (const Case& c : cases) {
        Effects e;
        e.player->maxHealthBase = c.maxHealth;
        e.player->health = c.health;
        e.game().StartScreenEffect(c.id);
        // This step draws at t = 0, where the sine is 0. The second one draws at t = 0.25, the
        // peak being checked, and the third finds 500 ms elapsed and stops.
        e.game().UpdateScreenEffects(250);
        e.game().UpdateScreenEffects(250);
        EXPECT_NEAR(c.amplitude, e.Param<PostEffects::EffectParamPhoto>(kPhoto).offsetX, 1e-6f) << c.id << " " << c.maxHealth << " " << c.health;
        EXPECT_EQ(e.Param<PostEffects::EffectParamPhoto>(kPhoto).offsetX, e.Param<PostEffects::EffectParamPhoto>(kPhoto).offsetY);
        e.game().UpdateScreenEffects(16);
        EXPECT_EQ(-1, e.game().m_screenEffect);
    }
}

TEST(GameplayScreenEffects, TheRadialBlurAgesWithTheWorldsTimeScale)
{
    Effects e;
    e.p.world().m_timeScale = 0.5f;
    e.game().StartScreenEffect(5);
    e.game().UpdateScreenEffects(200);
    EXPECT_EQ(kRadialBlur, e.effects.GetCurrentEffect());
    // Only half of the 200 ms counts at a time scale of 0.5.
    EXPECT_EQ(100, e.game().m_screenEffectElapsed);
    e.game().UpdateScreenEffects(200);
    // Drawn at the scaled age of 0.1 s, hence 0.1 x -0.075. The next step draws at 0.2 s and gives
    // -0.015.
    EXPECT_FLOAT_EQ(0.1f * -0.074999996f, e.Param<PostEffects::EffectParamRadialBlur>(kRadialBlur).scale);
    e.game().UpdateScreenEffects(200);
    EXPECT_FLOAT_EQ(-0.015f, e.Param<PostEffects::EffectParamRadialBlur>(kRadialBlur).scale);
    EXPECT_EQ(5, e.game().m_screenEffect);
    // The scaled age is now 300 ms, which ends the effect after 600 ms of unscaled steps.
    e.game().UpdateScreenEffects(200);
    EXPECT_EQ(-1, e.game().m_screenEffect);
}

TEST(GameplayScreenEffects, DesaturationAndFreezeLastUntilStopped)
{
    for (const auto& [id, effect] : {std::pair{4, kDesaturate}, std::pair{7, 1}}) {
        Effects e;
        e.game().StartScreenEffect(id);
        for (int i = 0; i < 10; ++i)
            e.game().UpdateScreenEffects(1000);
        EXPECT_EQ(id, e.game().m_screenEffect);
        EXPECT_EQ(effect, e.effects.GetCurrentEffect());
    }
}

// The camera turned by a yaw of `turn` radians in the step.
void Turn(CustomSceneManager& scene, float turn)
{
    scene.m_previousViewDirection = {0.0f, 0.0f, -1.0f};
    // Both directions are unit vectors in the horizontal plane, so the angle between them is
    // exactly the turn.
    scene.m_viewDirection = {std::sin(turn), 0.0f, -std::cos(turn)};
}

TEST(GameplayScreenEffects, ASuddenTurnStartsTheMotionBlurAndASmallOneStopsIt)
{
    Effects e({24});
    CustomSceneManager scene(nullptr, nullptr);
    e.p.world().m_sceneManager = &scene;
    // The limit lies between 0.03 and 0.04 radians per step, and these two turns bracket it.
    Turn(scene, 0.03f);
    e.game().UpdateScreenEffects(16);
    EXPECT_EQ(-1, e.game().m_screenEffect);
    Turn(scene, 0.04f);
    e.game().UpdateScreenEffects(16);
    EXPECT_EQ(6, e.game().m_screenEffect);
    EXPECT_EQ(kMotionBlur, e.effects.GetCurrentEffect());
    // A yaw shows up in the Y offset as angle x 0.03, here 0.0012, while X stays at zero. The
    // absolute value leaves the sign open.
    EXPECT_NEAR(0.04f * 0.03f, std::fabs(e.Param<PostEffects::EffectParamMotionBlur>(kMotionBlur).blurOffsetY), 1e-5f);
    EXPECT_NEAR(0.0f, e.Param<PostEffects::EffectParamMotionBlur>(kMotionBlur).blurOffsetX, 1e-6f);
    // The directions are unchanged, so the same turn is seen again and the running blur is kept.
    e.game().UpdateScreenEffects(16);
    EXPECT_EQ(6, e.game().m_screenEffect);
    Turn(scene, 0.03f);
    e.game().UpdateScreenEffects(16);
    EXPECT_EQ(-1, e.game().m_screenEffect);
    EXPECT_EQ(-1, e.effects.GetCurrentEffect());
    // The boost's circle blur takes the place of the motion blur.
    e.Run({kRadialCircleBlur, kMotionBlur});
    Turn(scene, 0.5f);
    e.game().UpdateScreenEffects(16);
    EXPECT_EQ(-1, e.game().m_screenEffect);
    EXPECT_FALSE(e.effects.IsEffectRunning(kMotionBlur));
    // The scene is a local declared after the fixture and is destroyed first, so the world must
    // let go of it here.
    e.p.world().m_sceneManager = nullptr;
}

TEST(GameplayScreenEffects, ABoostBlursThenFadesBackToNothing)
{
    Effects e({38});
    e.Run({kMotionBlur});
    e.game().ApplyBoostBlur(2.0f);
    EXPECT_TRUE(e.effects.IsEffectRunning(kRadialCircleBlur));
    EXPECT_FALSE(e.effects.IsEffectRunning(kMotionBlur));
    // The strength of 2 is capped at 1, giving the full -0.005.
    EXPECT_FLOAT_EQ(-0.005f, e.Param<PostEffects::EffectParamRadialCircleBlur>(kRadialCircleBlur).scale);
    // The boost has ended: -0.5 x min(v, 1), then back up by 0.001 per ms.
    e.game().m_blurIntensity = 2.0f;
    e.game().UpdateScreenEffects(100);
    // The sign tells the phases apart: a positive intensity is turned into a negative one, which
    // then fades. This first step only flips it, and its 100 ms are not yet added to the fade.
    EXPECT_FLOAT_EQ(-0.5f, e.game().m_blurIntensity);
    EXPECT_FLOAT_EQ(-0.0025f, e.Param<PostEffects::EffectParamRadialCircleBlur>(kRadialCircleBlur).scale);
    e.game().UpdateScreenEffects(300);
    EXPECT_FLOAT_EQ(-0.2f, e.game().m_blurIntensity);
    e.game().UpdateScreenEffects(300);
    // -0.2 + 0.3 would overshoot to 0.1, so the fade is clamped at 0 and the blur is removed.
    EXPECT_EQ(0.0f, e.game().m_blurIntensity);
    EXPECT_FALSE(e.effects.IsEffectRunning(kRadialCircleBlur));
    e.game().UpdateScreenEffects(300);
    EXPECT_EQ(0.0f, e.game().m_blurIntensity);
}

TEST(GameplayScreenEffects, TheSpeedBlurFollowsTheWeightedMeanOfTheLastTenSteps)
{
    Effects e({38});
    e.game().UpdateSpeedBlur(1000.0f, 10);
    // The mean speed is scaled by 0.00018 and capped at 1, then multiplied by -0.008: 1000 gives
    // 0.18 and a scale of -0.00144.
    EXPECT_FLOAT_EQ(1000 * -0.008f * 0.00018f, e.Param<PostEffects::EffectParamRadialCircleBlur>(kRadialCircleBlur).scale);
    e.game().UpdateSpeedBlur(4000.0f, 30);
    // (1000 x 10 + 4000 x 30) / 40 = 3250.
    EXPECT_FLOAT_EQ(3250 * 0.00018f * -0.008f, e.Param<PostEffects::EffectParamRadialCircleBlur>(kRadialCircleBlur).scale);
    EXPECT_EQ(2, e.game().m_speedIndex);
    // A sample beyond a running speed is left out, the index stays.
    e.game().UpdateSpeedBlur(20000.0f, 30);
    EXPECT_EQ(2, e.game().m_speedIndex);
    // Fast enough for long enough caps at 1.
    for (int i = 0; i < 10; ++i)
        e.game().UpdateSpeedBlur(9000.0f, 30);
    // 9000 x 0.00018 = 1.62, which is above the cap.
    EXPECT_FLOAT_EQ(-0.008f, e.Param<PostEffects::EffectParamRadialCircleBlur>(kRadialCircleBlur).scale);
    // Standing still removes it; steps without time show nothing.
    for (int i = 0; i < 10; ++i)
        e.game().UpdateSpeedBlur(0.0f, 30);
    EXPECT_FALSE(e.effects.IsEffectRunning(kRadialCircleBlur));
    // The history is emptied so that the zero-length step leaves a total weight of 0, where a
    // weighted mean would have nothing to divide by.
    for (auto& sample : e.game().m_speedSamples)
        sample = {};
    e.game().UpdateSpeedBlur(5000.0f, 0);
    EXPECT_FALSE(e.effects.IsEffectRunning(kRadialCircleBlur));
}

TEST(GameplayScreenEffects, TheBlursActOnlyInSinglePlayer)
{
    Effects e({38});
    WorldSynchronizer synchronizer;
    e.game().m_synchronizer = &synchronizer;
    // A boost that has just ended would blur the screen in single player.
    e.game().m_blurIntensity = 2.0f;
    e.game().UpdateScreenEffects(10);
    EXPECT_FALSE(e.effects.IsEffectRunning(kRadialCircleBlur));
    // The intensity is untouched as well. In single player this step would have turned it into
    // -0.5.
    EXPECT_EQ(2.0f, e.game().m_blurIntensity);
    e.game().m_synchronizer = nullptr;
}

TEST(GameplayScreenEffects, LowHealthDesaturatesInProportion)
{
    struct Case
    {
        float ratio;
        bool running;
        float strength;
    };
    // The strengths fit 1 - (ratio - 0.1) / 0.7, held at 1 below a ratio of 0.1: 0.45 gives 1 -
    // 0.35 / 0.7 = 0.5. At 0.8 the strength reaches 0 and the effect is removed.
    const Case cases[] = {{1.0f, false, 0}, {0.8f, false, 0}, {0.45f, true, 0.5f}, {0.05f, true, 1.0f}};
    for (const Case& c : cases) {
        Effects e({10});
        // Already running beforehand, so the healthy cases prove that the update removes it and
        // not merely that it never started.
        e.effects.AddEffect(kDesaturate, -2);
        e.player->health = 100.0f * c.ratio;
        e.game().UpdateScreenEffects(16);
        EXPECT_EQ(c.running, e.effects.IsEffectRunning(kDesaturate)) << c.ratio;
        if (c.running) {
            EXPECT_NEAR(c.strength, e.Param<PostEffects::EffectParamDesaturate>(kDesaturate).scale, 1e-6f) << c.ratio;
        }
    }
    // A dead player of a match shows the respawn counter's share.
    Effects e({10});
    WorldSynchronizer synchronizer;
    e.game().m_synchronizer = &synchronizer;
    e.player->health = 0.0f;
    e.game().m_hud->m_healthEffect3 = 75;
    e.game().UpdateScreenEffects(16);
    // The counter of 75 acts as a ratio of 0.5 in the same formula: 1 - (0.5 - 0.1) / 0.7, about
    // 0.43. The health of 0 alone would have given 1.
    EXPECT_NEAR(1.0f - 0.4f * 1.4285716f, e.Param<PostEffects::EffectParamDesaturate>(kDesaturate).scale, 1e-5f);
    e.game().m_synchronizer = nullptr;
}

TEST(GameplayScreenEffects, NoDepthOfFieldEverStarts)
{
    Effects e({7, 10, 24, 33, 38});
    Application::s_instance->m_activeProfile.SetFlag(7, true);
    // Runs from the idle value -1 through effect 7, each start coming on top of whatever the
    // previous round left running.
    for (std::int32_t id = -1; id <= 7; ++id) {
        e.game().StartScreenEffect(id);
        e.game().UpdateScreenEffects(100);
        e.game().UpdateArmoryDepthOfField(100);
    }
    EXPECT_FALSE(e.effects.IsEffectRunning(kDepthOfField));
    // The untouched focus shows that the parameters were not written either, which the running
    // check alone would miss.
    EXPECT_EQ(7.0f, e.Param<PostEffects::EffectParamDepthOfField>(kDepthOfField).focus) << "left at its default";
}

} // namespace
