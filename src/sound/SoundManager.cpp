/*
 * Gives callers a complete sound manager that makes no sound, so the code that plays sounds runs
 * the same without an audio engine. The queries return constants and touch no state;
 * SoundManagerTymp falls back on two of them, GetPlayTime and GetDuration, when it is given an
 * unknown id. The effect units are the one part with working state: their methods are not virtual
 * and share one array, so a derived manager uses the same code and settings.
 */
#include "sound/SoundManager.h"

SoundManager* SoundManager::s_instance = nullptr;

SoundManager::~SoundManager() = default;

std::int32_t SoundManager::PlaySoundEx(std::int32_t, const float*, bool, float, float, std::int32_t, bool,
                                       tymp::EmitterHandle*, std::int32_t, float, float, zanith::scene::ISceneNode*,
                                       std::int32_t, SceneEntity*)
{
    // Reads as a refused play: SoundManagerTymp also answers -1 when it plays nothing, and 1 when
    // it plays. The emitter handle stays as the caller passed it.
    return -1;
}

void SoundManager::PickRandomGroupMember(std::int32_t) {}
// SoundManagerTymp answers 0 or 1 here, so -1 marks the silent manager.
std::int32_t SoundManager::PlayEvent(std::int32_t, const float*, bool) { return -1; }
void SoundManager::StopLastEventSound() {}
void SoundManager::StopSound(std::int32_t, std::int32_t) {}
void SoundManager::StopGroups(std::uint32_t, std::int32_t, float) {}
void SoundManager::PauseGroups(std::uint32_t, float) {}
void SoundManager::ResumeGroups(std::uint32_t, float) {}
void SoundManager::PauseAll() {}
void SoundManager::ResumeAll(std::int32_t) {}
bool SoundManager::IsPlaying(std::int32_t, std::int32_t) { return false; }
std::int32_t SoundManager::GetPlayTime(std::int32_t) { return -1; }
std::int32_t SoundManager::GetDuration(std::int32_t) { return 0; }
void SoundManager::Suspend() {}
void SoundManager::Resume() {}
bool SoundManager::IsSuspended() { return false; }
void SoundManager::SetListener(const float*, const float*, const float*) {}
void SoundManager::SetTimeScale(float) {}
void SoundManager::SetMasterVolume(float) {}
void SoundManager::SetGroupsVolumeRaw(std::uint32_t, float, bool) {}
std::uint32_t SoundManager::GetMusicGroupsMask() { return 0; }
std::uint32_t SoundManager::GetSoundGroupsMask() { return 0; }
std::uint32_t SoundManager::GetThirdGroupsMask() { return 0; }
void SoundManager::SetGroupsVolume(std::uint32_t, float) {}
void SoundManager::Update(std::int32_t) {}
void SoundManager::AddAmbientSound(SceneEntity*) {}
void SoundManager::RemoveAmbientSound(SceneEntity*) {}
void SoundManager::UpdateAmbientSounds(std::int32_t) {}
void SoundManager::SetAmbientSoundsPaused(bool) {}
void SoundManager::RemoveAllAmbientSounds() {}
void SoundManager::SetLowPassSweep(float) {}
void SoundManager::SetLowPassAmount(float) {}
void SoundManager::SetLowPassHold(bool) {}
void SoundManager::ForceReverbPreset(std::int32_t) {}
std::int32_t SoundManager::ReservedA() { return 0; }
std::int32_t SoundManager::ReservedB() { return 0; }
std::int32_t SoundManager::ReservedC() { return 0; }
void SoundManager::LoadSound(std::int32_t, bool) {}
void SoundManager::LoadPreloadSounds() {}
void SoundManager::SetVoiceMask(std::uint32_t) {}
void SoundManager::SetBarksMask(std::uint32_t) {}
void SoundManager::LoadVoiceSets(std::uint32_t, bool, bool) {}
void SoundManager::UnloadBarks() {}
void SoundManager::UnloadLevelSounds() {}
bool SoundManager::InitStep() { return true; }

void SoundManager::SetEffectLevel(float level)
{
    // The parameter and the switch keep their values, so a level set while the units are off is
    // still there when EnableEffect turns them on.
    for (EffectUnit& unit : m_effectUnits)
        unit.level = level;
}

void SoundManager::EnableEffect(bool on)
{
    for (EffectUnit& unit : m_effectUnits)
        unit.enabled = on;
}

void SoundManager::ResetEffects(std::int32_t value)
{
    const float reset = static_cast<float>(value);
    for (EffectUnit& unit : m_effectUnits) {
        unit.level = reset;
        unit.parameter = reset;
        // A value other than 0 would leave the units switched on: 1 gives level 1.0, parameter 1.0
        // and enabled.
        unit.enabled = value != 0;
    }
}
