// The in-game state's screen effects: the timed effect that characters and
// level scripts start, the radial blur that follows the player's boost or
// speed, and the desaturation that deepens as the player's health falls.

#include "shell/Gameplay.h"

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "shell/Application.h"
#include "hud/Hud.h"
#include "graphics/PostEffects.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kRadialCircleBlur = PostEffects::k_radialCircleBlur;
constexpr std::uint32_t kMotionBlur = PostEffects::k_motionBlur;
constexpr std::uint32_t kDesaturate = PostEffects::k_desaturate;
// Screen effect ids.
constexpr std::int32_t kNoScreenEffect = -1;
constexpr std::int32_t kRadialBlurEffect = 5;
constexpr std::int32_t kMotionBlurEffect = 6;
// Performance-profile flags.
constexpr int kGameplayScreenEffectsMotionBlurFlag = 24;
constexpr int kGameplayScreenEffectsSpeedBlurFlag = 38;
constexpr int kDesaturationFlag = 10;
// Speeds at or above this are not the player's running speed (a teleport or
// a respawn) and are left out of the mean.
constexpr float kMaxSampledSpeed = 11111.111f;
constexpr float kGameplayScreenEffectsPi = 3.14159265358979f;

// Without an application the flag reads as unset, so the effects that depend on it stay off.
bool ProfileFlag(int flag)
{
    const Application* app = Application::s_instance;
    return app != nullptr && app->m_activeProfile.Flag(flag);
}

} // namespace

// A new effect replaces the running one without waiting for its end. The elapsed time must go back
// to 0, because RunScreenEffect makes an effect current only on a step whose time is exactly 0.
void Gameplay::StartScreenEffect(std::int32_t id)
{
    if (PostEffects::s_instance == nullptr)
        return;
    m_screenEffect = id;
    m_screenEffectElapsed = 0;
}

void Gameplay::StopPostEffect()
{
    m_screenEffect = kNoScreenEffect;
    postEffect = -1;
    if (PostEffects* effects = PostEffects::s_instance)
        effects->ResetCurrentEffect();
}

void Gameplay::UpdateArmoryDepthOfField(std::int32_t)
{
    // The depth of field is gated by profile flag 7, which the application
    // always clears after loading the profile: nothing starts or moves it.
}

void Gameplay::UpdateScreenEffects(std::int32_t step)
{
    if (PostEffects::s_instance != nullptr) {
        // The time is taken before it is advanced below, so the first step of an effect sees
        // exactly 0. It is converted from milliseconds to seconds.
        const float t = static_cast<float>(m_screenEffectElapsed) * 0.001f;
        // The id is copied because RunScreenEffect may end the effect; the step that ends it is
        // still scaled by the rule for that effect.
        const std::int32_t id = m_screenEffect;
        // Only while no timed effect runs is the camera watched for a turn that could start the
        // motion blur.
        if (id != kNoScreenEffect)
            RunScreenEffect(t);
        else if (ProfileFlag(kGameplayScreenEffectsMotionBlurFlag))
            UpdateMotionBlur(0.0f);
        // The radial blur keeps to the world's time: at a time scale of 0.5 a step of 40 adds only
        // 20, so the effect lasts twice as long. The other effects run in unscaled time.
        const float scale = id == kRadialBlurEffect && m_world != nullptr ? m_world->m_timeScale : 1.0f;
        m_screenEffectElapsed += static_cast<std::int32_t>(static_cast<float>(step) * scale);
        if (ProfileFlag(kGameplayScreenEffectsSpeedBlurFlag) && !IsMultiplayer())
            UpdateSpeedAndBoostBlur(step);
    }
    if (ProfileFlag(kDesaturationFlag) && m_world != nullptr)
        UpdateLowHealthDesaturation();
}

// The caller must have checked that the post effects exist, since the instance is dereferenced
// here without a test.
void Gameplay::RunScreenEffect(float t)
{
    PostEffects& effects = *PostEffects::s_instance;
    // The effect becomes current when the screen effect starts; its values
    // are then written every step (no parameter object without resources).
    const auto makeCurrent = [&effects, t](std::uint32_t effect) {
        if (t == 0.0f)
            effects.SetCurrentEffect(effect);
    };
    auto* player = dynamic_cast<Character*>(GetPlayer());
    switch (m_screenEffect) {
    case 0: {
        makeCurrent(PostEffects::k_blur);
        if (auto* blur = effects.GetParam<PostEffects::EffectParamBlur>(PostEffects::k_blur)) {
            // Over five seconds the scale falls from 4 to 1. The offset starts at 0.004, swings
            // with the sine while its base shrinks, for example to 0.0076 at half a second, and
            // comes back to 0 at the end.
            blur->scale = 4.0f - 3.0f * (0.2f * t);
            blur->blurOffsetY = blur->blurOffsetX =
                ((1.0f - 0.2f * t) + std::sin(kGameplayScreenEffectsPi * t)) * 0.004f;
        }
        if (t >= 5.0f)
            StopPostEffect();
        break;
    }
    case 1: {
        makeCurrent(PostEffects::k_flash);
        // A flash without a duration ends at once, at full strength.
        const float duration = static_cast<float>(m_flashDuration);
        // The threshold climbs evenly from -1 to 1. With a duration of 2 it is -1 at the start, 0
        // after one second and 1 at the end.
        if (auto* flash = effects.GetParam<PostEffects::EffectParamFlash>(PostEffects::k_flash))
            flash->threshold = duration > 0.0f ? 2.0f * t / duration - 1.0f : 1.0f;
        if (t >= duration)
            StopPostEffect();
        break;
    }
    case 2:
    case 3: {
        makeCurrent(PostEffects::k_photo);
        // A character without a maximum health counts as unhurt.
        const float half = player != nullptr ? 0.5f * player->GetMaxHealth(false) : 0.0f;
        const float ratio = half > 0.0f ? player->health / half : 0.0f;
        // The ratio is 1 at half of the maximum health and 2 at full health. Effect 2 thus has an
        // amplitude of 0.008 at no health, 0.002 at half and -0.004 at full, where the minus only
        // turns the swing around. Effect 3 goes from 0.045 over 0.04 to 0.035.
        const float amplitude =
            m_screenEffect == 2 ? (1.0f - ratio) * 0.006f + 0.002f : (1.0f - ratio) * 0.0050000027f + 0.04f;
        // The sine takes one second for a full wave, but the effect stops after half a second, so
        // the picture swings out to one side and back.
        if (auto* photo = effects.GetParam<PostEffects::EffectParamPhoto>(PostEffects::k_photo))
            photo->offsetY = photo->offsetX = std::sin(2.0f * kGameplayScreenEffectsPi * t) * amplitude;
        if (t >= 0.5f)
            StopPostEffect();
        break;
    }
    // This effect has no end of its own. It stays until StopPostEffect is called or another screen
    // effect takes its place.
    case 4:
        makeCurrent(kDesaturate);
        if (auto* desaturate = effects.GetParam<PostEffects::EffectParamDesaturate>(kDesaturate))
            desaturate->scale = 0.75f;
        break;
    case kRadialBlurEffect: {
        makeCurrent(PostEffects::k_radialBlur);
        if (auto* radial = effects.GetParam<PostEffects::EffectParamRadialBlur>(PostEffects::k_radialBlur)) {
            // The scale runs from 0 to -0.015 in the first 0.2 seconds, which meets the fixed
            // value without a jump, and is then held until the end at 0.25.
            if (t < 0.2f)
                radial->scale = t * -0.074999996f;
            else if (t < 0.25f)
                radial->scale = -0.015f;
        }
        if (t >= 0.25f)
            StopPostEffect();
        break;
    }
    case kMotionBlurEffect:
        UpdateMotionBlur(t);
        break;
    case 7:
        makeCurrent(PostEffects::k_freeze);
        break;
    default:
        break;
    }
}

void Gameplay::UpdateMotionBlur(float t)
{
    PostEffects& effects = *PostEffects::s_instance;
    const Application* app = Application::s_instance;
    // While the application's countdown is not 0, the blur is left exactly as it is, neither
    // started, moved nor stopped.
    if (app != nullptr && app->m_countdown != 0)
        return;
    // The circular blur of speed and boost takes precedence, so the two blurs are not shown
    // together.
    if (effects.IsEffectRunning(kRadialCircleBlur)) {
        effects.RemoveEffect(kMotionBlur);
        return;
    }
    const CustomSceneManager* scene = m_world != nullptr ? m_world->m_sceneManager : nullptr;
    bool turning = false;
    float a = 0.0f;
    float b = 0.0f;
    // Without a scene, or in multiplayer, the camera counts as still, and a running motion blur is
    // stopped further down.
    if (scene != nullptr && !IsMultiplayer()) {
        const zanith::core::vector2df now = Application::DirectionToAngles(scene->m_viewDirection);
        const zanith::core::vector2df before = Application::DirectionToAngles(scene->m_previousViewDirection);
        a = -Application::GetAngleDelta(before.Y, now.Y);
        b = Application::GetAngleDelta(before.X, now.X);
        // The squared length is compared, which saves a root: the view must turn by more than
        // 0.032 in one step, as 0.032 squared is 0.001024.
        turning = a * a + b * b > 0.0010240001f;
    }
    if (turning) {
        // The effect is made current right here because the elapsed time is advanced later in this
        // same step, so the next call would normally no longer see a time of 0.
        if (m_screenEffect == kNoScreenEffect && t == 0.0f) {
            StartScreenEffect(kMotionBlurEffect);
            effects.SetCurrentEffect(kMotionBlur);
        }
        if (auto* motion = effects.GetParam<PostEffects::EffectParamMotionBlur>(kMotionBlur)) {
            // The blur follows the turn of this step: a change of 0.1 gives an offset of 0.003.
            motion->blurOffsetY = a * 0.03f;
            motion->blurOffsetX = b * 0.03f;
        }
    } else if (m_screenEffect == kMotionBlurEffect) {
        StopPostEffect();
    }
}

std::int32_t Gameplay::PlayerBoostTime() const
{
    // No character keeps a boost time of its own (the local profile's timed
    // boost drives the World's boost effect instead): no boost blur runs.
    return 0;
}

void Gameplay::UpdateSpeedAndBoostBlur(std::int32_t step)
{
    auto* player = dynamic_cast<Character*>(GetPlayer());
    if (player == nullptr)
        return;
    if (m_hud == nullptr || !m_hud->IsSpeedBlurMode()) {
        const float v = static_cast<float>(PlayerBoostTime()) * 0.001f;
        // The sign of the intensity tells the phase: positive while a boost lasts, negative while
        // the blur fades, 0 when idle. An intensity of 0.8 turns into -0.4 when the boost ends and
        // then climbs by 0.04 with each step of 40 until it is 0.
        if (v > 0.0f) {
            m_blurIntensity = v;
        } else if (m_blurIntensity > 0.0f) {
            m_blurIntensity = -0.5f * std::min(m_blurIntensity, 1.0f);
        } else if (m_blurIntensity < 0.0f) {
            m_blurIntensity += static_cast<float>(step) * 0.001f;
            if (m_blurIntensity >= 0.0f)
                m_blurIntensity = 0.0f;
        } else {
            return;
        }
        ApplyBoostBlur(m_blurIntensity);
        return;
    }
    UpdateSpeedBlur(player->GetSpeed(), step);
}

void Gameplay::UpdateSpeedBlur(float speed, std::int32_t step)
{
    // Written as a negation so that a speed that is not a number is rejected too, before it would
    // be converted to an integer.
    if (!(speed < kMaxSampledSpeed))
        return;
    m_speedSamples[m_speedIndex] = {static_cast<std::int32_t>(speed), step};
    std::int64_t weighted = 0;
    std::int64_t time = 0;
    for (const SpeedSample& sample : m_speedSamples) {
        // Each speed is weighted by the length of its step, so the mean does not depend on the
        // frame rate. 600 held for 30 and 300 held for 60 give 36000 / 90 = 400, which becomes a
        // strength of 0.072; the cap of 1 is reached at a mean of about 5556.
        weighted += static_cast<std::int64_t>(sample.value) * sample.time;
        time += sample.time;
    }
    // Steps of no time carry no weight: with none of any length there is no
    // mean to show.
    if (time > 0)
        ApplySpeedBlur(std::min(static_cast<float>(weighted / time) * 0.00018f, 1.0f));
    // The samples form a ring of ten, in which the next one overwrites the oldest.
    m_speedIndex = (m_speedIndex + 1) % 10;
}

void Gameplay::ApplyBoostBlur(float v)
{
    PostEffects& effects = *PostEffects::s_instance;
    const bool running = effects.IsEffectRunning(kRadialCircleBlur);
    auto* circle = effects.GetParam<PostEffects::EffectParamRadialCircleBlur>(kRadialCircleBlur);
    // Both signs give a negative scale, so the fade continues in the direction of the boost: 0.8
    // gives -0.004, and the fade that follows starts from -0.4 with -0.002. Exactly 0 removes the
    // effect.
    if (v > 0.0f) {
        if (!running) {
            if (effects.IsEffectRunning(kMotionBlur))
                effects.RemoveEffect(kMotionBlur);
            effects.AddEffect(kRadialCircleBlur, 0);
        }
        if (circle)
            circle->scale = std::min(v, 1.0f) * -0.005f;
    } else if (running && v == 0.0f) {
        effects.RemoveEffect(kRadialCircleBlur);
    } else if (running && circle) {
        circle->scale = v * 0.005f;
    }
}

void Gameplay::ApplySpeedBlur(float v)
{
    PostEffects& effects = *PostEffects::s_instance;
    // This uses the same effect as the boost blur, with a stronger factor. While it runs,
    // UpdateMotionBlur takes the motion blur away.
    if (v > 0.0f) {
        if (!effects.IsEffectRunning(kRadialCircleBlur))
            effects.AddEffect(kRadialCircleBlur, 0);
        if (auto* circle = effects.GetParam<PostEffects::EffectParamRadialCircleBlur>(kRadialCircleBlur))
            circle->scale = v * -0.008f;
    } else if (effects.IsEffectRunning(kRadialCircleBlur)) {
        effects.RemoveEffect(kRadialCircleBlur);
    }
}

void Gameplay::UpdateLowHealthDesaturation()
{
    PostEffects* effects = PostEffects::s_instance;
    auto* player = dynamic_cast<Character*>(GetPlayer());
    if (effects == nullptr || player == nullptr)
        return;
    const float maxHealth = player->GetMaxHealth(false);
    // A character without a maximum health shows no desaturation.
    float r = maxHealth > 0.0f ? player->health / maxHealth : 1.0f;
    // For a dead player in multiplayer the respawn counter replaces the health, divided by 150: a
    // counter of 60 gives 0.4, so the colours follow the counter.
    if (IsMultiplayer() && player->health == 0.0f && m_hud != nullptr)
        r = static_cast<float>(m_hud->GetRespawnCounter()) * 0.006666667f;
    if (r < 0.79999995f) {
        effects->AddEffect(kDesaturate, -2);
        // The strength is 0 at a ratio of 0.8, 0.5 at 0.45 and 1 at 0.1; below that it is capped
        // at 1.
        float strength = std::min(1.0f, (r - 0.099999994f) * -1.4285716f + 1.0f);
        if (std::isnan(strength))
            strength = 0.0f;
        if (auto* desaturate = effects->GetParam<PostEffects::EffectParamDesaturate>(kDesaturate))
            desaturate->scale = strength;
    } else if (effects->IsEffectRunning(kDesaturate)) {
        effects->RemoveEffect(kDesaturate);
    }
}
