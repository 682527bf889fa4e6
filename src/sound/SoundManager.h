#pragma once

#include <cstdint>

class SceneEntity;

namespace tymp {
class EmitterHandle;
}
namespace zanith::scene {
class ISceneNode;
}

// The game's one way to sound: an abstract manager whose singleton the
// application creates during its start-up and every subsystem calls on the
// main thread. The base class is a silent manager whose start-up is finished
// at once: it owns nothing, its operations do nothing and its queries answer
// fixed values (-1 for plays, false, 0). SoundManagerTymp plays through the
// audio engine.
//
// Ids: sounds 0 to S-1, then events S to S+E-1, in one space taken from the
// sound pack. Group masks hold bit g for group g, -1 for every group.
// Positions are game units (centimetres), distances metres, times
// milliseconds unless a name says seconds.
//
// Callers elsewhere name some operations differently: PlaySound is PlayEvent,
// StopMusic is StopLastEventSound, StopTrackedSound, StopAllTrackedSounds and
// UpdateSounds are RemoveAmbientSound, RemoveAllAmbientSounds and
// UpdateAmbientSounds.
class SoundManager
{
public:
    // The application's manager; null until its start-up creates one.
    static SoundManager* s_instance;

    SoundManager() = default;
    virtual ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The virtual operations in their fixed order.
    virtual std::int32_t PlaySoundEx(std::int32_t id, const float* position, bool loop, float gain, float pitch,
                                     std::int32_t fadeInMs, bool highPriority, tymp::EmitterHandle* emitter,
                                     std::int32_t driverParam, float refDistance, float maxDistance,
                                     zanith::scene::ISceneNode* follow, std::int32_t bank, SceneEntity* lipSyncTarget);
    virtual void PickRandomGroupMember(std::int32_t eventId);
    virtual std::int32_t PlayEvent(std::int32_t eventId, const float* position, bool immediate);
    virtual void StopLastEventSound();
    virtual void StopSound(std::int32_t id, std::int32_t fadeMs);
    virtual void StopGroups(std::uint32_t mask, std::int32_t mode, float fadeSeconds);
    virtual void PauseGroups(std::uint32_t mask, float fadeSeconds);
    virtual void ResumeGroups(std::uint32_t mask, float fadeSeconds);
    virtual void PauseAll();
    virtual void ResumeAll(std::int32_t mode);
    virtual bool IsPlaying(std::int32_t id, std::int32_t mode);
    virtual std::int32_t GetPlayTime(std::int32_t soundId);
    virtual std::int32_t GetDuration(std::int32_t soundId);
    virtual void Suspend();
    virtual void Resume();
    virtual bool IsSuspended();
    virtual void SetListener(const float* position, const float* forward, const float* up);
    virtual void SetTimeScale(float scale);
    virtual void SetMasterVolume(float volume);
    virtual void SetGroupsVolumeRaw(std::uint32_t mask, float volume, bool immediate);
    virtual std::uint32_t GetMusicGroupsMask();
    virtual std::uint32_t GetSoundGroupsMask();
    virtual std::uint32_t GetThirdGroupsMask();
    virtual void SetGroupsVolume(std::uint32_t mask, float factor);
    virtual void Update(std::int32_t dtMs);
    virtual void AddAmbientSound(SceneEntity* ambientSound);
    virtual void RemoveAmbientSound(SceneEntity* ambientSound);
    virtual void UpdateAmbientSounds(std::int32_t dtMs);
    virtual void SetAmbientSoundsPaused(bool paused);
    virtual void RemoveAllAmbientSounds();
    virtual void SetLowPassSweep(float sweep);
    virtual void SetLowPassAmount(float amount);
    virtual void SetLowPassHold(bool hold);
    virtual void ForceReverbPreset(std::int32_t preset);
    // Placeholders that only keep their places in the order; both classes
    // answer 0.
    virtual std::int32_t ReservedA();
    virtual std::int32_t ReservedB();
    virtual std::int32_t ReservedC();
    virtual void LoadSound(std::int32_t id, bool force);
    virtual void LoadPreloadSounds();
    virtual void SetVoiceMask(std::uint32_t voiceMask);
    virtual void SetBarksMask(std::uint32_t voiceMask);
    virtual void LoadVoiceSets(std::uint32_t voiceMask, bool barks, bool unload);
    virtual void UnloadBarks();
    virtual void UnloadLevelSounds();
    // One step of the incremental start-up; true once it is finished.
    virtual bool InitStep();

    // The two effect units (the muffling of a flash grenade): a level, a
    // second parameter and the switch of each. ResetEffects puts all three
    // of both units back to 0 (its argument is the value to reset to and is
    // always 0).
    struct EffectUnit
    {
        float level = 0.0f;
        float parameter = 0.0f;
        bool enabled = false;
    };
    static constexpr std::int32_t kEffectUnits = 2;
    void ResetEffects(std::int32_t value);
    // The level of both units (0.5 at a full flash), and both switched on or
    // off.
    void SetEffectLevel(float level);
    void EnableEffect(bool on);
    EffectUnit m_effectUnits[kEffectUnits];

    // The running flag that the HUD clears while the game is paused.
    void SetPaused(bool paused) { m_running = !paused; }
    bool m_running = true;
};
