#pragma once

#include "standin/CallLog.h"

#include <cstdint>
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

// Stand-in for the game's sound manager: its incremental start-up answers
// complete after the number of steps tests set (1 by default); its update,
// group stops, level-sound unloading and time scale are recorded, as are
// sound loads and the ambient sounds it is given and told to stop; the music
// groups' mask and the audio engine's three statistics counts are set.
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
    void StopSound(std::int32_t soundId, std::int32_t fadeMs)
    {
        CallLog::Record("SoundManager::StopSound " + std::to_string(soundId) + " " + std::to_string(fadeMs));
    }
    std::vector<Play> plays;
    std::int32_t playResult = 1;
    // Whether a sound still plays (the sounds tests name).
    bool IsPlaying(std::int32_t sound) const { return playing.count(sound) != 0; }
    std::set<std::int32_t> playing;
    // When set, a play that is given an emitter handle has it filled by this
    // maker (tests give the music real emitters of the audio engine).
    void (*emitterMaker)(std::int32_t soundId, tymp::EmitterHandle* handle, void* data) = nullptr;
    void* emitterMakerData = nullptr;
};
