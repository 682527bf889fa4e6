// Sounds of game objects, footsteps, the muzzle flash and the HUD's prompt
// icon.

#include <cmath>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "random/GameRandom.h"
#include "records/GameObjectBasic.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "level/SceneObject.h"
#include "sound/SoundManager.h"
#include "world/World.h"
#include "zanith/scene/ISceneNode.h"

namespace {

constexpr float kFootstepDrop = 9.0f;
constexpr std::int32_t kPerkSilentSteps = 36;

// Muzzle flashes show one of four frames, a quarter turn apart.
constexpr std::int32_t kMuzzleFlashFrames = 4;
constexpr float kMuzzleFrameRoll = 1.5707964f;
// For draws of 0 to 32767: a jitter of ±0.005 per record unit, a scale of
// 0.95 to 1.2.
constexpr float kJitterPerDraw = 3.051851e-7f;
constexpr float kJitterCentre = 0.005f;
constexpr float kScaleBase = 0.95f;
constexpr float kScalePerDraw = 7.629629e-6f;
// Metatypes whose muzzle flash rolls about x like a weapon's.
constexpr std::int32_t kRollAboutXMetatypes[] = {470, 471, 474};

bool IsFastForwarding(const World* world)
{
    return world && world->m_fastForward;
}

} // namespace

// Gives -1 without playing while the world fast-forwards or when there is no sound manager.
// Otherwise the sound is either flat, with no place in the world, or played at position, or at the
// object when none is given.
std::int32_t GameObject::PlaySound(std::int32_t soundId, std::int32_t loop, std::int32_t option, std::int32_t time,
                                   float pitch, tymp::EmitterHandle* handleOut, zanith::scene::ISceneNode* followNode,
                                   const vector3df* position)
{
    if (IsFastForwarding(m_world))
        return -1;
    const Character* character = AsCharacter();
    const bool alwaysPositional =
        character && (character->characterFlags & Character::kCharacterPositionalSounds) != 0;
    // There are two ways to be flat: the object's flag, which a given node or position overrides,
    // and belonging to the player, which they do not override. Only the character flag lifts the
    // second, so a player's footstep stays flat without it even though PlayFootstep passes a
    // point.
    const bool flat = (!followNode && !position && (m_flags & kFlagNonPositionalSounds)) ||
                      (!alwaysPositional && IsPlayerOrOwnedByPlayer());
    SoundManager* sound = SoundManager::s_instance;
    if (!sound)
        return -1;
    const vector3df at = position ? *position : m_position;
    const float point[3] = {at.X, at.Y, at.Z};
    // A flat sound drops the follow node as well as the point, so nothing ties it to a place.
    return sound->PlaySoundEx(soundId, flat ? nullptr : point, loop != 0, 1.0f, pitch, time, option != 0, handleOut,
                              -1, -1.0f, -1.0f, flat ? nullptr : followNode, -1, this);
}

void GameObject::StopSound(std::int32_t soundId, std::int32_t fadeMs)
{
    if (SoundManager* sound = SoundManager::s_instance)
        sound->StopSound(soundId, fadeMs);
}

void GameObject::PlayUISound(std::int32_t soundId)
{
    // No object and no point are given, and fast-forwarding does not hold this sound back as it
    // does PlaySound.
    if (SoundManager* sound = SoundManager::s_instance)
        sound->PlaySoundEx(soundId, nullptr, false, 1.0f, 1.0f, 0, false, nullptr, -1, -1.0f, -1.0f, nullptr, -1,
                           nullptr);
}

void GameObject::PlayFootstep()
{
    // In multiplayer only a living human player makes footsteps; in single player the object needs
    // just a world with a main character.
    if (!m_world || (m_world->IsMultiplayer() && !IsLivingHumanPlayer()))
        return;
    if (!m_world->m_mainCharacter)
        return;
    const Character* character = AsCharacter();
    if (character && character->perks.HasPerk(kPerkSilentSteps))
        return;
    // The point lies 9 units below the object's position: at a height of 50 it is at 41.
    const vector3df feet(m_position.X, m_position.Y - kFootstepDrop, m_position.Z);
    PlaySound(kSoundFootstep, 0, 0, 0, 1.0f, nullptr, nullptr, &feet);
}

std::int32_t GameObject::PlaySoundAtOffset(std::int32_t soundId, const vector3df& offset, std::int32_t loop,
                                           float pitch)
{
    if (IsFastForwarding(m_world))
        return -1;
    const vector3df scaled = offset * m_scale;
    const float c = std::cos(m_rotation.Y);
    const float s = std::sin(m_rotation.Y);
    // Turns the scaled offset by the yaw alone, so pitch and roll do not move the point. With a
    // yaw of a quarter turn, a scaled offset of 10, 5, 0 lands 5 higher and 10 further along Z.
    const vector3df point(m_position.X + c * scaled.X - s * scaled.Z, scaled.Y + m_position.Y,
                          m_position.Z + s * scaled.X + c * scaled.Z);
    SoundManager* sound = SoundManager::s_instance;
    if (!sound)
        return -1;
    const float at[3] = {point.X, point.Y, point.Z};
    return sound->PlaySoundEx(soundId, at, loop != 0, 1.0f, pitch, 0, false, nullptr, -1, -1.0f, -1.0f, nullptr, -1,
                              nullptr);
}

void GameObject::ShowMuzzleFlash()
{
    if (!m_muzzleFlashNode)
        return;
    m_muzzleFlashTime = static_cast<std::int32_t>(SceneObject::k_animExportDT);
    // 1 to 3 frames on: never the frame shown last.
    m_muzzleFlashFrame = (m_muzzleFlashFrame + 1 + GameRandom::Next() % 3) % kMuzzleFlashFrames;
    // Without a record, or with a value of 0 or less, the frame and scale still change but the
    // rotation is left as it was.
    const std::int32_t jitter = m_record ? m_record->values21To24[3] : 0;
    if (jitter > 0) {
        // Frame 2 with a jitter of 10 and a draw of 0 gives 3.1416 + 10 * -0.005, about 3.092
        // radians.
        const float roll = static_cast<float>(m_muzzleFlashFrame) * kMuzzleFrameRoll +
                           static_cast<float>(jitter) *
                               (static_cast<float>(GameRandom::Next()) * kJitterPerDraw - kJitterCentre);
        bool aboutX = m_type == kTypeWeapon;
        for (std::int32_t metatype : kRollAboutXMetatypes)
            aboutX = aboutX || m_metatype == metatype;
        const zanith::core::quaternion q(aboutX ? roll : 0.0f, 0.0f, aboutX ? 0.0f : roll);
        // Rotation and scale start from the rest values each time; starting from the node's
        // present ones would let the flashes drift.
        m_muzzleFlashNode->setRotation(q * m_muzzleFlashRestRotation);
    }
    const float scale = kScaleBase + static_cast<float>(GameRandom::Next()) * kScalePerDraw;
    m_muzzleFlashNode->setScale(m_muzzleFlashRestScale * scale);
}

void GameObject::ShowHudPromptAtNode(const char* nodeName, std::int32_t icon)
{
    Hud* hud = Gameplay::CurrentHud();
    if (!hud)
        return;
    zanith::scene::ISceneNode* node = FindSceneNode(nodeName);
    if (!node) {
        // Null names are replaced because %s needs a string.
        AKLogger::Log(AKLP_GENERAL, 2, "%s: no node %s for the prompt icon\n", GetName() ? GetName() : "(null)",
                      nodeName ? nodeName : "(null)");
        return;
    }
    hud->ShowPromptAtNode(m_world, node, icon);
}

void GameObject::ShowHudPromptAt(const zanith::core::vector2di& point, std::int32_t icon)
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->ShowPromptAt(m_world, point.X, point.Y, icon);
}

void GameObject::EndHudPrompt()
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->EndPrompt(m_world);
}
