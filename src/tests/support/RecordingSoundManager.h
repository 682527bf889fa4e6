#pragma once

// The game tests' sound manager: the real interface with every operation the
// game calls recorded in the shared call log, plays kept with their
// arguments, and the answers tests set (what plays, lengths, start-up steps,
// the group masks). One instance is installed as the application's manager
// for the whole test program; StandinScope resets it between tests.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "sound/SoundManager.h"
#include "support/CallLog.h"
#include "zanith/core/vector3d.h"

namespace gametest {

// What the recording manager answers and keeps; a fresh one is a reset.
struct RecordedSounds
{
    // The arguments of one PlaySoundEx, in call order (volume is the gain,
    // time the fade-in, option the priority, fixed1 the driver parameter,
    // minDistance the reference distance, fixed2 the bank, owner the
    // lip-sync target).
    struct Play
    {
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
        SceneEntity* owner = nullptr;
    };

    std::vector<Play> plays;
    // The sound ids of the plays, in order.
    std::vector<std::int32_t> SoundIds() const
    {
        std::vector<std::int32_t> ids;
        for (const Play& play : plays)
            ids.push_back(play.soundId);
        return ids;
    }
    // How many of the plays were of the sound.
    std::size_t PlaysOf(std::int32_t id) const
    {
        std::size_t n = 0;
        for (const Play& play : plays)
            n += play.soundId == id ? 1 : 0;
        return n;
    }
    // The PlayEvent calls in order: the id, and the position when given.
    struct Event
    {
        std::int32_t eventId = -1;
        bool hasPosition = false;
        zanith::core::vector3df position;
    };
    std::vector<Event> events;
    std::int32_t playResult = 1;
    // The bus low-pass amount last set (slow motion drives it).
    float lowPassAmount = 0.0f;
    // Sounds that answer playing, and lengths in milliseconds.
    std::set<std::int32_t> playing;
    std::map<std::int32_t, std::int32_t> durations;
    std::int32_t stepsToComplete = 1;
    std::int32_t initSteps = 0;
    std::uint32_t musicGroupsMask = 66;
    bool suspended = false;
    float timeScale = 1.0f;
    float masterVolume = 1.0f;
    // The volume last given per mask to the raw volume operation.
    std::map<std::uint32_t, float> rawVolumes;
    // Group volume factors by group.
    float groupVolumes[32] = {};
    zanith::core::vector3df listener[3];
    // When set, a play that is given an emitter handle has it filled by this
    // maker (tests give the music real emitters of the audio engine).
    void (*emitterMaker)(std::int32_t soundId, tymp::EmitterHandle* handle, void* data) = nullptr;
    void* emitterMakerData = nullptr;
};

class RecordingSoundManager : public SoundManager, public RecordedSounds
{
public:
    RecordingSoundManager() { SoundManager::s_instance = this; }
    ~RecordingSoundManager() override
    {
        if (SoundManager::s_instance == this)
            SoundManager::s_instance = nullptr;
    }

    // The one installed for the test program.
    static RecordingSoundManager& Get();

    // Back to the answers of a fresh manager, installed again.
    void Reset()
    {
        static_cast<RecordedSounds&>(*this) = RecordedSounds();
        SoundManager::s_instance = this;
    }

    std::int32_t PlaySoundEx(std::int32_t id, const float* position, bool loop, float gain, float pitch,
                             std::int32_t fadeInMs, bool highPriority, tymp::EmitterHandle* emitter,
                             std::int32_t driverParam, float refDistance, float maxDistance,
                             zanith::scene::ISceneNode* follow, std::int32_t bank, SceneEntity* lipSyncTarget) override
    {
        CallLog::Record("SoundManager::PlaySoundEx " + std::to_string(id) + (position ? " positional" : " 2D"));
        Play play;
        play.soundId = id;
        play.hasPosition = position != nullptr;
        if (position)
            play.position = zanith::core::vector3df(position[0], position[1], position[2]);
        play.loop = loop ? 1 : 0;
        play.volume = gain;
        play.pitch = pitch;
        play.time = fadeInMs;
        play.option = highPriority ? 1 : 0;
        play.handle = emitter;
        play.fixed1 = driverParam;
        play.minDistance = refDistance;
        play.maxDistance = maxDistance;
        play.followNode = follow;
        play.fixed2 = bank;
        play.owner = lipSyncTarget;
        plays.push_back(play);
        if (emitter && emitterMaker)
            emitterMaker(id, emitter, emitterMakerData);
        return playResult;
    }
    std::int32_t PlayEvent(std::int32_t eventId, const float* position, bool immediate) override
    {
        CallLog::Record("SoundManager::PlayEvent " + std::to_string(eventId) + (position ? " positional" : "") +
                        (immediate ? " immediate" : ""));
        Event event;
        event.eventId = eventId;
        event.hasPosition = position != nullptr;
        if (position)
            event.position = zanith::core::vector3df(position[0], position[1], position[2]);
        events.push_back(event);
        return 1;
    }
    void StopSound(std::int32_t id, std::int32_t fadeMs) override
    {
        CallLog::Record("SoundManager::StopSound " + std::to_string(id) + " " + std::to_string(fadeMs));
    }
    void StopGroups(std::uint32_t mask, std::int32_t mode, float fadeSeconds) override
    {
        char line[96];
        std::snprintf(line, sizeof line, "SoundManager::StopGroups 0x%08x %d %.2f", mask, mode,
                      static_cast<double>(fadeSeconds));
        CallLog::Record(line);
    }
    bool IsPlaying(std::int32_t id, std::int32_t /*mode*/) override { return playing.count(id) != 0; }
    void SetLowPassAmount(float amount) override
    {
        char line[64];
        std::snprintf(line, sizeof line, "SoundManager::SetLowPassAmount %.2f", static_cast<double>(amount));
        CallLog::Record(line);
        lowPassAmount = amount;
    }
    std::int32_t GetDuration(std::int32_t soundId) override
    {
        const auto found = durations.find(soundId);
        return found == durations.end() ? 0 : found->second;
    }
    void Suspend() override
    {
        CallLog::Record("SoundManager::Suspend");
        suspended = true;
    }
    void Resume() override
    {
        CallLog::Record("SoundManager::Resume");
        suspended = false;
    }
    bool IsSuspended() override { return suspended; }
    void SetListener(const float* position, const float* forward, const float* up) override
    {
        const float* parts[3] = {position, forward, up};
        for (int i = 0; i < 3; ++i)
            listener[i] = zanith::core::vector3df(parts[i][0], parts[i][1], parts[i][2]);
    }
    void PauseAll() override { CallLog::Record("SoundManager::PauseAll"); }
    void ResumeAll(std::int32_t /*mode*/) override { CallLog::Record("SoundManager::ResumeAll"); }
    void SetTimeScale(float scale) override
    {
        timeScale = scale;
        char line[64];
        std::snprintf(line, sizeof line, "SoundManager::SetTimeScale %.2f", static_cast<double>(scale));
        CallLog::Record(line);
    }
    void SetMasterVolume(float volume) override
    {
        CallLog::Record("SoundManager::SetMasterVolume " + std::to_string(volume));
        masterVolume = volume;
    }
    void SetGroupsVolumeRaw(std::uint32_t mask, float volume, bool immediate) override
    {
        char line[96];
        std::snprintf(line, sizeof line, "SoundManager::SetGroupsVolumeRaw 0x%08x %.2f%s", mask,
                      static_cast<double>(volume), immediate ? " immediate" : "");
        CallLog::Record(line);
        rawVolumes[mask] = volume;
    }
    std::uint32_t GetMusicGroupsMask() override { return musicGroupsMask; }
    std::uint32_t GetSoundGroupsMask() override { return 956; }
    std::uint32_t GetThirdGroupsMask() override { return 784; }
    void SetGroupsVolume(std::uint32_t mask, float factor) override
    {
        char line[80];
        std::snprintf(line, sizeof line, "SoundManager::SetGroupsVolume 0x%08x %.2f", mask,
                      static_cast<double>(factor));
        CallLog::Record(line);
        for (std::uint32_t group = 0; group < 32; ++group)
            if (mask & (1u << group))
                groupVolumes[group] = factor;
    }
    void Update(std::int32_t dtMs) override { CallLog::Record("SoundManager::Update " + std::to_string(dtMs)); }
    void AddAmbientSound(SceneEntity* ambientSound) override
    {
        CallLog::Record("SoundManager::AddAmbientSound " + NameOf(ambientSound));
    }
    void RemoveAmbientSound(SceneEntity* ambientSound) override
    {
        CallLog::Record("SoundManager::RemoveAmbientSound " + NameOf(ambientSound));
    }
    void SetAmbientSoundsPaused(bool paused) override
    {
        CallLog::Record(std::string("SoundManager::SetAmbientSoundsPaused ") + (paused ? "on" : "off"));
    }
    void RemoveAllAmbientSounds() override { CallLog::Record("SoundManager::RemoveAllAmbientSounds"); }
    void LoadSound(std::int32_t id, bool force) override
    {
        CallLog::Record("SoundManager::LoadSound " + std::to_string(id) + (force ? " 1" : " 0"));
    }
    void LoadPreloadSounds() override { CallLog::Record("SoundManager::LoadPreloadSounds"); }
    void LoadVoiceSets(std::uint32_t voiceMask, bool barks, bool unload) override
    {
        CallLog::Record("SoundManager::LoadVoiceSets " + std::to_string(voiceMask) + (barks ? " barks" : " voices") +
                        (unload ? " unload" : ""));
    }
    void UnloadLevelSounds() override { CallLog::Record("SoundManager::UnloadLevelSounds"); }
    bool InitStep() override
    {
        CallLog::Record("SoundManager::InitStep");
        ++initSteps;
        return initSteps >= stepsToComplete;
    }

private:
    // Every object the game registers is a game object.
    static std::string NameOf(SceneEntity* object)
    {
        return object ? static_cast<GameObject*>(object)->GetName() : "(null)";
    }
};

// Installed before any test runs and for as long as the program lives.
inline RecordingSoundManager g_recordingSoundManager;

inline RecordingSoundManager& RecordingSoundManager::Get() { return g_recordingSoundManager; }

} // namespace gametest
