#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <map>
#include <set>
#include <cstdio>
#include <string>
#include <vector>

#include "zanith/core/vector3d.h"

class GameObject;

namespace tymp {
class EmitterHandle;
}
namespace zanith::scene {
class ISceneNode;
}

// Stand-in for the game's sound manager, kept for the callers that still
// reach it by the stand-in's names while they move to the real interface
// (sound/SoundManager.h); it lives in its own namespace so that both can be
// linked into the game at once.
//
// Its incremental start-up answers
// complete after the number of steps tests set (1 by default); its update,
// group stops, level-sound unloading and time scale are recorded, as are
// sound loads and the ambient sounds it is given and told to stop; the music
// groups' mask and the audio engine's three statistics counts are set.
namespace standin {

class SoundManager
{
public:
    static SoundManager* GetInstance()
    {
        static SoundManager manager;
        return &manager;
    }

    bool InitStep()
    {
        CallLog::Record("SoundManager::InitStep");
        ++initSteps;
        return initSteps >= stepsToComplete;
    }
    void Update(std::int32_t dt) { CallLog::Record("SoundManager::Update " + std::to_string(dt)); }
    bool IsSuspended() const { return suspended; }
    void Suspend()
    {
        CallLog::Record("SoundManager::Suspend");
        suspended = true;
    }
    void Resume()
    {
        CallLog::Record("SoundManager::Resume");
        suspended = false;
    }

    bool suspended = false;

    // The level's sound groups by bank mask (their multiplayer variant when
    // asked), the mute flag and the kind-4 sounds of a multiplayer level.
    void LoadGroups(std::uint32_t mask, bool multiplayer, std::int32_t flag)
    {
        CallLog::Record("SoundManager::LoadGroups " + std::to_string(mask) + (multiplayer ? " mp " : " sp ") +
                        std::to_string(flag));
    }
    void SetMuteFlag(bool on) { CallLog::Record(std::string("SoundManager::SetMuteFlag ") + (on ? "on" : "off")); }
    void LoadSoundsOfKind4() { CallLog::Record("SoundManager::LoadSoundsOfKind4"); }
    void LoadSound(std::int32_t soundId, std::int32_t flag)
    {
        CallLog::Record("SoundManager::LoadSound " + std::to_string(soundId) + " " + std::to_string(flag));
    }
    // Ambient sounds: the object is played from its record until it is
    // stopped (with a 0.1 s fade).
    void AddAmbientSound(GameObject* object);
    void StopTrackedSound(GameObject* object);

    std::uint32_t GetMusicGroupsMask() const { return musicGroupsMask; }
    void StopGroups(std::uint32_t mask, std::int32_t flag, float fade)
    {
        char line[96];
        std::snprintf(line, sizeof line, "SoundManager::StopGroups 0x%08x %d %.2f", mask, flag, fade);
        CallLog::Record(line);
    }
    void UnloadLevelSounds() { CallLog::Record("SoundManager::UnloadLevelSounds"); }
    void SetTimeScale(float scale)
    {
        timeScale = scale;
        char line[64];
        std::snprintf(line, sizeof line, "SoundManager::SetTimeScale %.2f", scale);
        CallLog::Record(line);
    }

    // The music and sounds buses' volumes (0 to 1).
    void SetMusicVolume(float volume)
    {
        CallLog::Record("SoundManager::SetMusicVolume " + std::to_string(volume));
        musicVolume = volume;
    }
    void SetSoundsVolume(float volume)
    {
        CallLog::Record("SoundManager::SetSoundsVolume " + std::to_string(volume));
        soundsVolume = volume;
    }
    float musicVolume = 1.0f;
    // The time scale last set, and the listener (position, forward, up).
    float timeScale = 1.0f;
    void SetListener(const zanith::core::vector3df& position, const zanith::core::vector3df& forward,
                     const zanith::core::vector3df& up)
    {
        listener[0] = position;
        listener[1] = forward;
        listener[2] = up;
    }
    zanith::core::vector3df listener[3];
    float soundsVolume = 1.0f;
    // Made by the game's start-up; plays nothing while silenced (test runs).
    static void Create() { CallLog::Record("SoundManager::Create"); }
    static void Destroy() { CallLog::Record("SoundManager::Destroy"); }
    void SetSilent(bool on)
    {
        CallLog::Record(std::string("SoundManager::SetSilent ") + (on ? "1" : "0"));
        silent = on;
    }
    bool silent = false;

    std::int32_t stepsToComplete = 1;
    std::int32_t initSteps = 0;
    std::int32_t statistics[3] = {};
    std::uint32_t musicGroupsMask = 0;

    // The arguments of one play, in call order: PlaySoundEx's fourteen, or
    // the positional play's (kind Positional: follow object in fixed1, the
    // distances in minDistance and maxDistance).
    struct Play
    {
        enum Kind
        {
            Ex,
            Positional
        };
        Kind kind = Ex;
        std::int32_t soundId = -1;
        bool hasPosition = false;
        zanith::core::vector3df position;
        std::int32_t loop = 0;
        float volume = 0.0f;
        float pitch = 0.0f;
        std::int32_t time = 0;
        std::int32_t option = 0;
        tymp::EmitterHandle* handle = nullptr;
        std::int32_t fixed1 = 0;
        float minDistance = 0.0f;
        float maxDistance = 0.0f;
        zanith::scene::ISceneNode* followNode = nullptr;
        std::int32_t fixed2 = 0;
        GameObject* owner = nullptr;
    };
    // Plays nothing and answers -1 while silenced; else the play is kept
    // and answers playResult.
    std::int32_t PlaySoundEx(std::int32_t soundId, const zanith::core::vector3df* position, std::int32_t loop,
                             float volume, float pitch, std::int32_t time, std::int32_t option,
                             tymp::EmitterHandle* handleOut, std::int32_t fixed1, float minDistance, float maxDistance,
                             zanith::scene::ISceneNode* followNode, std::int32_t fixed2, GameObject* owner);
    // The positional play operation: at the point, with the volume, loop
    // and pitch, a follow object (-1 none) and distances (-1.0 defaults).
    std::int32_t PlaySoundAt(std::int32_t soundId, const zanith::core::vector3df& position, float volume,
                             std::int32_t loop, float pitch, std::int32_t followObject, float minDistance,
                             float maxDistance);
    // The in-game state's plays: no position, a gain, pitch and routing
    // group (recorded); the current music (-1 none).
    void PlaySound(std::int32_t soundId, bool loop, float gain, float pitch, std::int32_t group)
    {
        char line[96];
        std::snprintf(line, sizeof line, "SoundManager::PlaySound %d%s %.1f %.1f %d", soundId, loop ? " loop" : "",
                      static_cast<double>(gain), static_cast<double>(pitch), group);
        CallLog::Record(line);
    }
    void SetCurrentMusic(std::int32_t music)
    {
        CallLog::Record("SoundManager::SetCurrentMusic " + std::to_string(music));
    }
    void StopSound(std::int32_t soundId, std::int32_t fadeMs)
    {
        CallLog::Record("SoundManager::StopSound " + std::to_string(soundId) + " " + std::to_string(fadeMs));
    }
    std::vector<Play> plays;
    std::int32_t playResult = 1;
    // Level scripts: every tracked sound stopped (a 0.1 s fade) and
    // forgotten; group volumes by mask (kept per group, recorded); the mask
    // of the third groups (4, 8 and 9); the script mark that keeps group-8
    // sounds from playing in single player.
    // Forgets the tracked sound slots of a group (-1: every one), recorded.
    void ResetTrackedSlots(std::int32_t group)
    {
        CallLog::Record("SoundManager::ResetTrackedSlots " + std::to_string(group));
    }
    void SetGameSoundsEnabled(bool on)
    {
        CallLog::Record(std::string("SoundManager::SetGameSoundsEnabled ") + (on ? "true" : "false"));
    }
    void StopAllTrackedSounds() { CallLog::Record("SoundManager::StopAllTrackedSounds"); }
    static constexpr std::int32_t kGroupCount = 32;
    void SetGroupsVolume(std::uint32_t mask, float volume)
    {
        char line[80];
        std::snprintf(line, sizeof line, "SoundManager::SetGroupsVolume 0x%08x %.2f", mask, volume);
        CallLog::Record(line);
        for (std::int32_t group = 0; group < kGroupCount; ++group)
            if (mask & (1u << group))
                groupVolumes[group] = volume;
    }
    static std::uint32_t GetThirdGroupsMask() { return 784; }
    float groupVolumes[kGroupCount] = {};
    std::int32_t scriptMark = 0;
    // Whether a sound still plays (the sounds tests name).
    bool IsPlaying(std::int32_t sound) const { return playing.count(sound) != 0; }
    // A sound's length in milliseconds (the lengths tests set; 0 otherwise).
    float GetDuration(std::int32_t sound) const
    {
        auto found = durations.find(sound);
        return found == durations.end() ? 0.0f : found->second;
    }
    std::map<std::int32_t, float> durations;
    std::set<std::int32_t> playing;
    // When set, a play that is given an emitter handle has it filled by this
    // maker (tests give the music real emitters of the audio engine).
    void (*emitterMaker)(std::int32_t soundId, tymp::EmitterHandle* handle, void* data) = nullptr;
    void* emitterMakerData = nullptr;
};

} // namespace standin

using standin::SoundManager;
