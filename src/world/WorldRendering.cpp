// The World's per-frame graphics state: the room settings in force (blended
// near a portal), the level decoration over the camera, the sun glow and
// the sun factor of lit objects, tone and fog with light adaptation, tints,
// the fade and the flash, and the highlight colour; the sun light direction
// and the creation of the decoration and sun glow models.
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "level/CustomSceneManager.h"
#include "records/RoomDescriptor.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "characters/Character.h"
#include "characters/FPArms.h"
#include "objects/GameObjectManager.h"
#include "render/FlareBillboardSceneNode.h"
#include "level/SceneObject.h"
#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "weapons/Weapon.h"
#include "zanith/core/quaternion.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/SColor.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"

namespace {

using zanith::core::vector3df;
using Fields = Structs::RoomDescriptor;

// Field numbers of the room settings.
constexpr std::int32_t kAmbient[4] = {4, 3, 2, 1}; // red, green, blue, alpha
constexpr std::int32_t kTexture = 5;
constexpr std::int32_t kFogColour[3] = {16, 15, 14};
constexpr std::int32_t kFogFar = 17;
constexpr std::int32_t kLevelB = 18;
constexpr std::int32_t kFogNear = 19;
constexpr std::int32_t kLevelA = 20;
constexpr std::int32_t kDecorationHeight = 22;
constexpr std::int32_t kToneOffset[3] = {26, 25, 24};
constexpr std::int32_t kBlendTime = 27;
constexpr std::int32_t kToneGain[3] = {30, 29, 28};
// Settings blend within this squared distance (200 units) of a portal.
constexpr float kBlendRangeSq = 40000.0f;
// At the portal the weight is 0.5, and it rises by 0.5 over the 200 units of the blend range,
// since 200 times 0.0025 is 0.5. Change the two constants together, or the settings jump at the
// edge of the range.
constexpr float kBlendPerUnit = 0.0025f;

// Sun glow: hidden at or below kGlowShown; small and grey below kGlowBright.
constexpr float kGlowShown = 0.05f;
// The two regimes meet here without a jump: 850 times 0.3 gives the full grey of 255, and 10 times
// 0.3 gives the small scale of 3.
constexpr float kGlowBright = 0.3f;
constexpr float kGlowSmallScale = 3.0f;
constexpr float kGlowGreyPerLevel = 850.0f;
constexpr float kGlowScalePerLevel = 10.0f;
// A field value of 50 is a full sun level of 1. Larger values are clamped where the factor is
// used.
constexpr float kSunLevelPerField = 0.02f;
// At this rate the level needs about 6.7 seconds to go from 0 to 1.
constexpr float kSunLevelPerMs = 0.00015f;
// The lit objects' extra while the room's sun level rises: (102, 89, 76) / 255.
constexpr float kSunRising[3] = {0.4f, 0.34901962f, 0.29803923f};
constexpr std::uint32_t kTrulyVisible = zanith::scene::ESNF_TRULY_VISIBLE;

// A rising flash pulls the fog to these distances.
constexpr float kFlashFogNear = 300.0f;
constexpr float kFlashFogFar = 10000.0f;
// Light adaptation.
constexpr float kBrightAmbient = 0.75f;
// An ambient level of 1.0 takes (1.0 - 0.75) * 1.5 = 0.375 off the exposure.
constexpr float kBrightAmbientWeight = 1.5f;
constexpr float kDarkView = 0.4f;
// The reciprocal of kDarkView, so the brightening starts from nothing at a view level of 0.4 and
// is full at 0.
constexpr float kDarkSlope = 2.5f;
// Compared with squared lengths, so the limit on the vector itself is about 8.66.
constexpr float kMaxToneSq = 75.0f;
// Targets of a full tint. Tint moves gain and offset towards these values and does not add them on
// top.
constexpr float kRedTintGain[3] = {1.5f, 0.0f, 0.0f};
constexpr float kRedTintOffset[3] = {-0.5f, -1.0f, -1.0f};
constexpr float kGreenTintGain[3] = {1.25f, 1.4f, 0.9f};
constexpr float kGreenTintOffset[3] = {-0.1f, 0.2f, -0.1f};

// Highlight: one pulse per 2π / 0.004 ms between (204, 153, 51) and black.
constexpr float kHighlightRate = 0.004f;
constexpr float kHighlight[3] = {204.0f, 153.0f, 51.0f};

// The sun light falls 1.2 down per unit across.
constexpr float kSunSteepness = 1.2f;

constexpr std::uint32_t kDecorationMark = 2048;
constexpr std::uint32_t kSunGlowMark = 64;
constexpr std::uint32_t kDecalMeshType = zanith::scene::makeTypeCode('d', 'a', 'e', 'm');
constexpr std::int32_t kDecalLayer = -256;

float Clamp01(float x) { return std::min(std::max(x, 0.0f), 1.0f); }

// s(x) = x² (3 − 2x) over [0, 1].
float Smoothstep(float x)
{
    // Clamping first keeps the cubic inside its range, since it turns back beyond 0 and 1. An
    // input of 0.25 gives 0.0625 * 2.5 = 0.156.
    x = Clamp01(x);
    return x * x * (3.0f - 2.0f * x);
}

float Field(const Fields& r, std::int32_t number) { return static_cast<float>(r.GetField(number)); }

// Nothing is masked or clamped here, so a field above 255 gives more than 1. A tone gain field of
// 510 reads as 2.0.
float Channel(const Fields& r, std::int32_t number) { return Field(r, number) / 255.0f; }

// Unlike Channel, this keeps the low eight bits alone, so the result stays within 0 to 1: 255
// reads as 1.0, and 256 wraps to 0.
float LowByte(const Fields& r, std::int32_t number)
{
    return static_cast<float>(r.GetField(number) & 0xFF) / 255.0f;
}

// A colour channel of 0 to 1 as a byte, truncated.
std::uint32_t ToByte(float value) { return static_cast<std::uint32_t>(Clamp01(value) * 255.0f); }

float SquaredLength(const float v[3]) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

// Moves state towards target over a half-life of seconds.
void Smooth(float state[3], const float target[3], float seconds, std::int32_t dtMs)
{
    // This test has to come before the one for a zero time step: with no half-life the state jumps
    // to its target even when dtMs is 0, as in the update made by StartBlend.
    if (seconds <= 0.0f) {
        std::copy(target, target + 3, state);
        return;
    }
    if (dtMs == 0)
        return;
    // A linear step in place of the exact exponential: with a half-life of 0.5 s and 16 ms, q is
    // about 0.022, so 2.2 percent of the gap closes. A long frame could bring q to 1 or above,
    // where the state takes the target instead of overshooting it.
    const float q = 0.6931472f / seconds * static_cast<float>(dtMs) * 0.001f;
    for (int i = 0; i < 3; ++i)
        state[i] = q >= 1.0f ? target[i] : state[i] + (target[i] - state[i]) * q;
}

// Interpolates in place by the smoothed level. Level 0 changes nothing, level 1 replaces whatever
// was there, and at 0.5 a gain of 1.0 with a target of 1.5 becomes 1.25.
void Tint(float gain[3], float offset[3], float level, const float gainTarget[3], const float offsetTarget[3])
{
    const float e = Smoothstep(level);
    for (int i = 0; i < 3; ++i) {
        gain[i] += e * (gainTarget[i] - gain[i]);
        offset[i] += e * (offsetTarget[i] - offset[i]);
    }
}

// Rendering layer -256 for every decal mesh below node.
void LayerDecals(zanith::scene::ISceneNode* node)
{
    // The node passed in is tested too, and the walk goes on below nodes of other types, so decals
    // at any depth are found. The node must not be null.
    if (node->getType() == kDecalMeshType)
        node->setRenderingLayer(kDecalLayer);
    for (zanith::scene::ISceneNode& child : node->getChildren())
        LayerDecals(&child);
}

// A model for the World's scenery: marked, unlit without light data, turned
// about the vertical axis and hung under the scene root.
SceneObject* CreateSceneryModel(CustomSceneManager* scene, std::int32_t resourceId, std::int32_t angleDegrees,
                                std::uint32_t mark, bool animate)
{
    // The caller owns the returned model. The World keeps it in a member and deletes it when a
    // replacement is created.
    auto* model = new SceneObject(resourceId, 0);
    zanith::scene::ISceneNode* root = model->GetRootNode();
    model->SetGameData(root, mark, 1);
    if (!model->HasLightData())
        model->DisableLighting(root);
    if (animate) {
        model->SetLoop(true);
        model->PlayAnimation(0, 0, 0, 0);
    }
    if (root) {
        zanith::core::quaternion rotation;
        // The angle comes in degrees and the quaternion takes radians, so 90 becomes about 1.571.
        rotation.fromAngleAxis(static_cast<float>(angleDegrees) * 3.14159265f / 180.0f, vector3df(0, 1, 0));
        root->setRotation(rotation);
        // Without a scene manager the model is still returned, but it is not attached to a scene.
        if (scene)
            scene->GetRootSceneNode()->addChild(model->m_rootNode);
    }
    return model;
}

} // namespace

// Runs the frame's steps in a fixed order, because later ones read what earlier ones leave in
// members. The cast gives null for a missing main character or one that is not a Character, and
// the laser is then skipped.
void World::Render()
{
    // The arms' drawing-time step does nothing; a held weapon aims its laser.
    if (auto* player = dynamic_cast<Character*>(m_mainCharacter))
        if (Weapon* weapon = player->GetCurrentWeapon())
            weapon->AimLaser();
    // This must come first: it sets the base height that UpdateLevelDecoration adds the camera to,
    // the record UpdateSunGlow takes its target from, and the fog and tone bases. The sun glow in
    // turn has to precede the tone, which uses m_sunFactor.
    UpdateRoomSettings();
    UpdateLevelDecoration(m_frameTime);
    UpdateSunGlow(m_frameTime);
    UpdateToneAndFog(m_frameTime);
    UpdateHighlightColour();
}

void World::UpdateRoomSettings()
{
    // With no current room, or no record for it, the method leaves early and the settings of the
    // last applied room stay in force.
    SceneRoom* room = m_sceneManager ? m_sceneManager->GetCurrentRoom() : nullptr;
    if (!room)
        return;
    // A room without a record of its own takes the level's.
    Structs::RoomDescriptor* own = room->GetUserProperties() ? room->GetUserProperties() : m_levelRoomSettings;
    if (!own)
        return;

    float distanceSq = 0.0f;
    ScenePortal* portal =
        HasCamera() ? room->FindNearestPortal(m_sceneManager->GetActiveCameraPosition(), &distanceSq) : nullptr;
    // The far room counts only with a record of its own. The level's record, which stands in for
    // the current room, is not used here.
    const Structs::RoomDescriptor* other =
        portal && portal->m_farRoom ? portal->m_farRoom->GetUserProperties() : nullptr;
    // Blending needs two different records and a record to write the mixture into. If one
    // condition fails, the room's own settings apply unmixed.
    if (other && other != own && distanceSq < kBlendRangeSq && m_blendRoomSettings) {
        // At 100 units from the portal the weight is 0.5 + 100 * 0.0025 = 0.75. It nears 1 at the
        // edge of the range, where the other branch takes over with the room's own record.
        BlendRoomSettings(*own, *other, 0.5f + std::sqrt(distanceSq) * kBlendPerUnit);
        // The pointer is borrowed in both branches. Here it refers to the shared blend record,
        // whose contents the next blend overwrites.
        m_currentRoomSettings = m_blendRoomSettings;
    } else {
        m_currentRoomSettings = own;
    }
    ApplyRoomSettings(m_currentRoomSettings);
}

void World::BlendRoomSettings(const Structs::RoomDescriptor& own, const Structs::RoomDescriptor& other, float w)
{
    SceneRoom::BlendUserProperties(m_blendRoomSettings, &own, &other, w);
}

// Spreads one record over the members that the later steps of the frame read. The fog and tone
// values set here are bases: UpdateToneAndFog derives the applied values from them and leaves the
// bases as they are.
void World::ApplyRoomSettings(const Structs::RoomDescriptor* settings)
{
    if (!settings)
        return;
    const Structs::RoomDescriptor& r = *settings;
    for (int i = 0; i < 3; ++i) {
        m_fogColour[i] = Channel(r, kFogColour[i]);
        m_toneOffsetBase[i] = Channel(r, kToneOffset[i]);
        m_toneGainBase[i] = Channel(r, kToneGain[i]);
    }
    m_roomLevelA = Channel(r, kLevelA);
    m_roomLevelB = Channel(r, kLevelB);
    // Distances are taken as plain numbers, while the colours and levels above are divided by 255.
    m_fogNear = Field(r, kFogNear);
    m_fogFar = Field(r, kFogFar);
    // Kept in milliseconds. UpdateToneAndFog turns it into the half-life, in seconds, of the tone
    // smoothing.
    m_fogBlendTime = r.GetField(kBlendTime);
    if (m_sceneManager)
        m_sceneManager->SetAmbientLight(zanith::video::SColorf(LowByte(r, kAmbient[0]), LowByte(r, kAmbient[1]),
                                                               LowByte(r, kAmbient[2]), LowByte(r, kAmbient[3])));
    // Sets the position outright, which gives UpdateLevelDecoration a fresh base for adding the
    // camera position. Without this reset the camera offset would pile up from frame to frame.
    if (m_levelDecoration && m_levelDecoration->GetRootNode())
        m_levelDecoration->GetRootNode()->setPosition(vector3df(0.0f, Field(r, kDecorationHeight), 0.0f));
    // This factor comes from the World and not from the record. It is copied to a static member,
    // so it is shared by the scene objects.
    std::copy(m_lightmapFactor, m_lightmapFactor + 3, SceneObject::c_lightmapFactor);
    m_currentRoomTexture = r.GetField(kTexture);
}

void World::UpdateLevelDecoration(std::int32_t dtMs)
{
    if (!m_levelDecoration)
        return;
    m_levelDecoration->Update(dtMs);
    zanith::scene::ISceneNode* root = m_levelDecoration->GetRootNode();
    // The root holds the room's height offset at this point. With a height of 50 and the camera at
    // (10, 5, 0) the decoration ends at (10, 55, 0), and so follows the viewer.
    if (root && HasCamera())
        root->setPosition(m_sceneManager->GetActiveCameraPosition() + root->getPosition());
}

void World::UpdateSunGlow(std::int32_t dtMs)
{
    zanith::scene::ISceneNode* root = m_sunGlow ? m_sunGlow->GetRootNode() : nullptr;
    // Without a root or a pivot there is no brightness to measure, and a zero factor keeps the sun
    // out of the tone.
    if (!root || !m_sunGlowPivot) {
        m_sunFactor = 0.0f;
        return;
    }
    // The last frame may have hidden the root. It is shown again before the brightness is
    // measured, and the new level then decides whether it stays visible.
    root->setVisible(true);
    if (HasCamera())
        root->setPosition(m_sceneManager->GetActiveCameraPosition());
    // Brings the root's absolute transform up to the camera position just set, before the pivot is
    // stepped.
    root->updateAbsolutePosition();

    // The pivot's step computes its visibility first, once a frame, so that
    // its occlusion ray keeps to its every fourth frame.
    m_sunGlowPivot->onAnimate(static_cast<float>(dtMs));
    float level = m_sunGlowPivot->GetBrightness();
    // Switching the glow off also zeroes the level, so the sun factor of lit objects and the sun's
    // share of the tone go with it.
    if (!m_sunGlowEnabled) {
        level = 0.0f;
        root->setVisible(false);
    } else {
        root->setVisible(level > kGlowShown);
    }

    // The comparison with the whole mask demands all of its bits, so scale and colour are left
    // alone while the glow cannot be seen.
    if ((root->getFlags() & kTrulyVisible) == kTrulyVisible) {
        m_sunGlowPivot->setScale(vector3df(1.0f, 1.0f, 1.0f));
        // Level 0.1 gives scale 3 and grey 85, so a weak sun dims at a fixed size. Level 0.5 gives
        // scale 5 at full white, so a strong one grows instead.
        const bool small = level < kGlowBright;
        const float scale = small ? kGlowSmallScale : kGlowScalePerLevel * level;
        // The lower bound of 0 matters because converting a negative float to an unsigned integer
        // is undefined.
        const std::uint32_t grey = small ? static_cast<std::uint32_t>(std::max(level, 0.0f) * kGlowGreyPerLevel) : 255u;
        if (m_sunGlowNode) {
            m_sunGlowNode->setScale(vector3df(scale, scale, scale));
            m_sunGlow->SetVertexColor(m_sunGlowNode, zanith::video::SColor(grey, grey, grey, 255).color);
        }
    }
    for (int i = 0; i < 3; ++i)
        SceneObject::c_sunFactor[i] = level * m_sunColour[i];
    // Stored as measured. UpdateToneAndFog clamps it to 0 to 1 before use.
    m_sunFactor = level;

    // m_sunGlowLevel is a second, slower level that creeps towards the room's setting. The gap
    // between the two brightens lit objects: with a target of 0.8 and a level of 0.3, the red
    // factor gains 0.4 * 0.5 = 0.2.
    if (m_currentRoomSettings) {
        const float target = Clamp01(Field(*m_currentRoomSettings, Fields::kSunLevel) * kSunLevelPerField);
        // A fixed step for the elapsed time, such as 0.0024 for 16 ms, so the approach is linear
        // and not a half-life like the tone's.
        const float step = kSunLevelPerMs * static_cast<float>(dtMs);
        const bool rising = m_sunGlowLevel < target;
        if (m_sunGlowLevel != target) {
            m_sunGlowLevel += rising ? step : -step;
            // A step past the target, in either direction, is pulled back onto it, or the level
            // would swing around the target. The gap is then zero, so the early return loses no
            // extra brightness, but it has to refresh the transform itself.
            if (rising ? m_sunGlowLevel > target : m_sunGlowLevel < target) {
                m_sunGlowLevel = target;
                root->updateAbsolutePosition();
                return;
            }
        }
        // Entering a sunnier room the lit objects start over-bright and
        // settle as the level catches up.
        if (target - m_sunGlowLevel > 0.0f)
            for (int i = 0; i < 3; ++i)
                SceneObject::c_sunFactor[i] += kSunRising[i] * (target - m_sunGlowLevel);
    }
    root->updateAbsolutePosition();
}

// Works out the applied fog and the final tone. Render calls it with the frame time, and
// StartBlend calls it with 0 to apply a new fade at once.
void World::UpdateToneAndFog(std::int32_t dtMs)
{
    // A rising flash draws the fog white and near.
    const float flash = m_flashRate > 0.0f ? Smoothstep(std::min(m_flashLevel, 1.0f)) : 0.0f;
    // Interpolates towards white: a channel of 0.4 with a flash of 0.5 becomes 0.7. With no rising
    // flash the room's values pass through unchanged.
    for (int i = 0; i < 3; ++i)
        m_appliedFogColour[i] = m_fogColour[i] + flash * (1.0f - m_fogColour[i]);
    m_appliedLevelA = m_roomLevelA + flash * (1.0f - m_roomLevelA);
    m_appliedLevelB = m_roomLevelB + flash * (1.0f - m_roomLevelB);
    const float fogNear = m_fogNear + flash * (kFlashFogNear - m_fogNear);
    float fogFar = m_fogFar + flash * (kFlashFogFar - m_fogFar);
    // A flash can also bring the two distances together, so the test is made after the flash has
    // been applied. The warning is logged once, while the correction is made whenever they are
    // equal.
    if (fogFar == fogNear) {
        // Equal distances would divide by zero in the fog parameters.
        if (!m_fogRangeLogged)
            AKLogger::Log(AKLP_GENERAL, 2, "WARNING: fog near and far are both %f, far taken as near + 1\n",
                          static_cast<double>(fogNear));
        m_fogRangeLogged = true;
        fogFar = fogNear + 1.0f;
    }
    zanith::video::IVideoDriver* driver = Application::s_instance ? Application::s_instance->GetVideoDriver() : nullptr;
    zanith::video::CGlobalMaterialParameterManager* globals =
        driver ? driver->getGlobalMaterialParameterManager() : nullptr;
    // 0xFFFF means there are no fog parameters to set, and a missing driver is given the same
    // value.
    const std::uint16_t fogId = driver ? driver->getFirstFogParameterId() : 0xFFFF;
    if (globals && fogId != 0xFFFF) {
        const zanith::video::SColor colour(ToByte(m_appliedFogColour[0]), ToByte(m_appliedFogColour[1]),
                                           ToByte(m_appliedFogColour[2]), 255);
        globals->setParameter(fogId, 0, colour);
        // The third component is the reciprocal of the fog's range: near 100 and far 600 give
        // 0.002. The cast is needed because the addition promotes the id to int.
        globals->setParameter(static_cast<std::uint16_t>(fogId + 2), 0,
                              vector3df(fogNear, fogFar, 1.0f / (fogFar - fogNear)));
    }

    // Without a camera the two light levels keep their last values, and the adaptation goes on
    // from those.
    if (HasCamera()) {
        const vector3df camera = m_sceneManager->GetActiveCameraPosition();
        float view[3];
        float ambient[3];
        m_sceneManager->SampleLightProbe(camera, m_sceneManager->GetViewDirection(), view);
        m_sceneManager->SampleAmbientLightProbe(camera, ambient);
        // The weights add up to 1, so a grey sample keeps its own value as its level.
        m_viewLightLevel = 0.29f * view[0] + 0.6f * view[1] + 0.11f * view[2];
        m_ambientLightLevel = 0.29f * ambient[0] + 0.6f * ambient[1] + 0.11f * ambient[2];
    }

    // Adaptation: bright views darken, dark views brighten.
    float gain[3];
    float offset[3];
    // Adaptation works on local copies, because adding to the room's base values would build up
    // over the frames.
    std::copy(m_toneGainBase, m_toneGainBase + 3, gain);
    std::copy(m_toneOffsetBase, m_toneOffsetBase + 3, offset);
    // Strong ambient light raises the level at which a view counts as too bright. A view of 1.3
    // under an ambient level of 1.0 gives 0.925, so nothing is darkened.
    const float exposure =
        m_viewLightLevel - std::max(0.0f, (m_ambientLightLevel - kBrightAmbient) * kBrightAmbientWeight);
    const float* gainShift = nullptr;
    const float* offsetShift = nullptr;
    float amount = 0.0f;
    if (exposure > 1.0f) {
        amount = std::min(exposure - 1.0f, 1.0f);
        gainShift = m_brightToneGain;
        offsetShift = m_brightToneOffset;
    } else if (m_viewLightLevel < kDarkView) {
        // A view level of 0.2 gives 1 - 2.5 * 0.2 = 0.5, half of the dark shift. The test uses the
        // view level itself, so the ambient deduction cannot make a normal view count as dark.
        amount = 1.0f - Clamp01(kDarkSlope * m_viewLightLevel);
        gainShift = m_darkToneGain;
        offsetShift = m_darkToneOffset;
    }
    if (gainShift)
        for (int i = 0; i < 3; ++i) {
            gain[i] += amount * gainShift[i];
            offset[i] += amount * offsetShift[i];
        }

    // A blend time of 0 makes Smooth jump straight to the targets.
    const float seconds = static_cast<float>(m_fogBlendTime) * 0.001f;
    m_toneOffsetTime = seconds;
    m_toneGainTime = seconds;
    std::copy(offset, offset + 3, m_toneOffsetTarget);
    std::copy(gain, gain + 3, m_toneGainTarget);
    Smooth(m_toneOffsetState, m_toneOffsetTarget, m_toneOffsetTime, dtMs);
    Smooth(m_toneGainState, m_toneGainTarget, m_toneGainTime, dtMs);
    // If either vector has grown too long, both return to the neutral tone of offset 0 and gain 1.
    // The targets are reset along with the states so that they agree.
    if (SquaredLength(m_toneOffsetState) > kMaxToneSq || SquaredLength(m_toneGainState) > kMaxToneSq) {
        for (int i = 0; i < 3; ++i) {
            m_toneOffsetTarget[i] = m_toneOffsetState[i] = 0.0f;
            m_toneGainTarget[i] = m_toneGainState[i] = 1.0f;
        }
    }
    // Sun, tints and fade act on these copies. If they changed the states, their effect would feed
    // into the next frame's smoothing.
    std::copy(m_toneGainState, m_toneGainState + 3, m_toneGain);
    std::copy(m_toneOffsetState, m_toneOffsetState + 3, m_toneOffset);

    m_sunFactor = Clamp01(m_sunFactor);
    for (int i = 0; i < 3; ++i) {
        // Added after the smoothing, so the sun acts on the tone at once and does not wait for the
        // half-life.
        m_toneGain[i] += m_sunFactor * m_sunToneGain[i];
        m_toneOffset[i] += m_sunFactor * m_sunToneOffset[i];
    }
    m_redTint = Clamp01(m_redTint);
    Tint(m_toneGain, m_toneOffset, m_redTint, kRedTintGain, kRedTintOffset);
    // The green tint comes after the red, so a full green tint replaces a red one completely.
    m_greenTint = Clamp01(m_greenTint);
    Tint(m_toneGain, m_toneOffset, m_greenTint, kGreenTintGain, kGreenTintOffset);

    // A blend value of 1 brings gain and offset to zero, and 0 leaves them alone. This has to be
    // the last step, so that the sun and the tints fade as well.
    const float keep = 1.0f - Smoothstep(GetBlendValue());
    for (int i = 0; i < 3; ++i) {
        m_toneGain[i] *= keep;
        m_toneOffset[i] *= keep;
    }
}

void World::UpdateHighlightColour()
{
    // The sine is moved into 0 to 1, giving a period of about 1571 ms. At time 0 p is 0.5, and the
    // truncated colour is (102, 76, 25).
    const float p = Clamp01(0.5f + 0.5f * std::sin(kHighlightRate * static_cast<float>(m_time)));
    std::uint8_t colour[4] = {0, 0, 0, 255};
    for (int i = 0; i < 3; ++i)
        colour[i] = static_cast<std::uint8_t>((1.0f - p) * kHighlight[i]);
    SceneObject::SetHighlightColor(colour);
}

float World::GetBlendValue() const
{
    // Without a duration the blend is already at its end, and the division below is avoided.
    if (m_blendDuration < 1)
        return m_blendTo;
    // In 64 bits: a blend started long ago must not wrap the difference.
    const float progress = Clamp01(static_cast<float>(static_cast<std::int64_t>(m_time) - m_blendStart) /
                                   static_cast<float>(m_blendDuration));
    // Linear in time; UpdateToneAndFog does the easing. A blend from 0 to 1 over 1000 ms stands at
    // 0.25 after 250 ms, which leaves about 84 percent of the tone.
    return m_blendFrom + progress * (m_blendTo - m_blendFrom);
}

void World::StartBlend(float target, std::int32_t durationMs)
{
    // The current value must be read before the other fields change, since it is computed from
    // them. A blend started in the middle of another then continues from where that one stands.
    m_blendFrom = GetBlendValue();
    m_blendStart = m_time;
    m_blendDuration = durationMs;
    m_blendTo = target;
    // A zero time step applies the new blend value without moving the tone smoothing forward,
    // unless the half-life is 0.
    UpdateToneAndFog(0);
}

// Points from the sun glow node to the camera at unit length. A zero vector means there is no
// direction to use.
vector3df World::GetShadowDirection() const
{
    if (!m_sunGlowNode || !HasCamera())
        return vector3df(0, 0, 0);
    vector3df d = m_sceneManager->GetActiveCameraPosition() - m_sunGlowNode->getAbsolutePosition();
    // When both positions coincide the vector stays zero, as it has no length to divide by.
    if (d.getLengthSQ() != 0.0f)
        d.normalize();
    return d;
}

// Takes only the compass heading from the glow node and ignores its height, so the light falls at
// the same slope wherever the glow stands. It differs in this from GetShadowDirection, which uses
// the true line.
vector3df World::GetSunLightDirection() const
{
    const vector3df straightDown(0.0f, -1.0f, 0.0f);
    if (!m_sunGlowNode || !HasCamera())
        return straightDown;
    const vector3df towards = m_sunGlowNode->getAbsolutePosition() - m_sceneManager->GetActiveCameraPosition();
    const float across = std::sqrt(towards.X * towards.X + towards.Z * towards.Z);
    // A glow exactly above or below the camera has no heading, and dividing by it would fail.
    if (across == 0.0f)
        return straightDown;
    const float hx = towards.X / across;
    const float hz = towards.Z / across;
    // The heading has length 1, so this comes to sqrt(1 + 1.44), about 1.562. A glow 3 units along
    // X and 4 along Z gives roughly (-0.384, -0.768, -0.512).
    const float length = std::sqrt(hx * hx + hz * hz + kSunSteepness * kSunSteepness);
    return vector3df(-hx / length, -kSunSteepness / length, -hz / length);
}

void World::CreateLevelDecoration(std::int32_t resourceId, std::int32_t angleDegrees)
{
    delete m_levelDecoration;
    // The decoration is animated, unlike the sun glow. Its place comes later, from the room's
    // height and the camera.
    m_levelDecoration = CreateSceneryModel(m_sceneManager, resourceId, angleDegrees, kDecorationMark, true);
}

void World::CreateSunGlow(std::int32_t resourceId, std::int32_t angleDegrees)
{
    delete m_sunGlow;
    m_sunGlow = CreateSceneryModel(m_sceneManager, resourceId, angleDegrees, kSunGlowMark, false);
    // These three pointers lead into the model, which owns the nodes. They have to be looked up
    // again after a new model is made, because the old ones went with the old model.
    m_sunGlowNode = m_sunGlow->FindNode("sunGlow");
    // The cast gives null if the node is missing or of another type, and UpdateSunGlow then keeps
    // the sun factor at 0.
    m_sunGlowPivot = dynamic_cast<FlareBillboardSceneNode*>(m_sunGlow->FindNodeByPrefix("sunGlow_PIVOT"));
    m_lensFlare = m_sunGlow->FindNode("lensFlare");
    if (zanith::scene::ISceneNode* root = m_sunGlow->GetRootNode())
        LayerDecals(root);
}

SceneWorld::Tone World::GetSceneTone() const
{
    return {m_toneOffset, m_toneGain, m_appliedFogColour, m_appliedLevelA, m_appliedLevelB, m_levelRoomTexture};
}

std::int32_t World::GetDynamicModelId() const { return m_dynamicModel ? m_dynamicModel->m_modelId : -1; }

// The player's first-person view and the objects outside the rooms, as the
// scene manager asks them.

namespace {

Character* ScenePlayer(GameObject* main) { return main ? main->AsCharacter() : nullptr; }

// Null at any link, whether no main object, no character or no arms, comes back as null, so
// callers make a single test.
FPArms* ScenePlayerArms(GameObject* main)
{
    Character* player = ScenePlayer(main);
    return player ? player->fpArms : nullptr;
}

// The arms while they take the camera's pose for the visibility pass.
FPArms* ScenePosedArms(GameObject* main)
{
    Character* player = ScenePlayer(main);
    return player && !player->m_noArmsPose ? player->fpArms : nullptr;
}

zanith::scene::ISceneNode* SceneModelRoot(const GameObject* object)
{
    return object && object->m_sceneObject ? object->m_sceneObject->GetRootNode() : nullptr;
}

} // namespace

zanith::scene::ICameraSceneNode* World::GetArmsCamera() const
{
    const FPArms* arms = ScenePlayerArms(m_mainCharacter);
    return arms ? arms->GetCamera() : nullptr;
}

// The arms are passed on as a game object, so they get the same null checks as the weapon below.
zanith::scene::ISceneNode* World::GetArmsRootNode() const { return SceneModelRoot(ScenePlayerArms(m_mainCharacter)); }

zanith::scene::ISceneNode* World::GetWeaponRootNode() const
{
    const Character* player = ScenePlayer(m_mainCharacter);
    return SceneModelRoot(player ? player->GetCurrentWeapon() : nullptr);
}

bool World::IsArmsCountPending() const
{
    const FPArms* arms = ScenePlayerArms(m_mainCharacter);
    return arms && arms->m_pendingCount > 0;
}

bool World::IsPlayerSwitchingWeapon() const
{
    const Character* player = ScenePlayer(m_mainCharacter);
    return player && player->IsSwitchingWeapon();
}

// The result says whether a pose was saved. RestoreArmsPose picks the arms by the same test again,
// so the player, the arms and m_noArmsPose should stay the same between the two calls.
bool World::SaveArmsPose()
{
    FPArms* arms = ScenePosedArms(m_mainCharacter);
    if (arms)
        arms->SaveSpinePose();
    return arms != nullptr;
}

void World::RestoreArmsPose()
{
    if (FPArms* arms = ScenePosedArms(m_mainCharacter))
        arms->RestoreSpinePose();
}

void World::GetFreeEntities(std::vector<SceneEntity*>& out) const
{
    // Clearing first means a missing object manager gives an empty list and not the entries of an
    // earlier call. The pointers are borrowed from the manager.
    out.clear();
    if (!m_objectManager)
        return;
    for (GameObject* object : m_objectManager->GetAlwaysUpdated())
        out.push_back(object);
}
