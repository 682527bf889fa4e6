#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "sound/SoundManager.h"
#include "tymp_data_handle.h"
#include "tymp_emitter_handle.h"
#include "zanith/scene/ISceneNode.h"

class SoundScript;
class SoundScriptInstance;

namespace Structs {
class AmbientSound;
}

namespace tymp {
class ReverbHQ;
class TympSoundPackXML;
}

// The sound manager over the audio engine: the sound pack's sounds and events
// in two tables indexed by id, the two auxiliary buses with their plug-ins,
// the sound archive, and the group volumes from the settings. Start-up is
// incremental (InitStep, one step per frame) so that the loading screen keeps
// drawing while thousands of records are filled.
class SoundManagerTymp : public SoundManager
{
public:
    // The sound-pack description and the reverb preset bank.
    static constexpr std::int32_t kSoundPackResource = 13545;
    static constexpr std::int32_t kReverbPresetResource = 12048;
    // Records filled per start-up call.
    static constexpr std::int32_t kRecordBatch = 250;
    static constexpr std::uint32_t kMusicGroupsMask = 66;
    static constexpr std::uint32_t kSoundGroupsMask = 956;
    static constexpr std::uint32_t kThirdGroupsMask = 784;
    // Events whose first member has kind 1, 3 or 5 keep this share of their
    // members (in percent, at least one) without full sound variety.
    static constexpr std::int32_t kTrimmedPercent = 40;

    // The pack file of sounds inside the expansion archive, or in the data
    // folder.
    static constexpr const char* kSoundArchiveName = "data_1";

    // The four switches of the device's performance profile that start-up reads.
    struct ProfileSwitches
    {
        bool audioDriver = false;
        bool reverbBus = false;
        bool filterBus = false;
        bool fullSoundVariety = false;
    };
    // The switches of the application's active profile (all clear without an
    // application).
    static ProfileSwitches ReadProfileSwitches();
    // The application's expansion archive (a zip file named ".obb"); empty:
    // the data folder's "main.obb".
    static std::string s_expansionArchivePath;

    struct SoundRecord
    {
        tymp::DataHandle data;
        std::uint32_t startTime = 0;
        std::uint8_t looping = 0;
        std::int32_t duration = 0;
        float baseGain = 1.0f;
        std::int32_t resourceId = -1;
        std::uint8_t streamed = 1;
        std::int8_t format = -1;
        std::int8_t bank = -1;
        std::int8_t group = 0;
        std::int8_t priority = 0;
        std::uint16_t maxDistance = 0;
        std::uint8_t sendToReverb = 0;
        std::uint8_t killOnResume = 0;
        // The pack marks the sound as looping: every play of it loops.
        std::uint8_t packLoop = 0;
        std::int32_t kind = 0;
        // Owned.
        SoundScript* script = nullptr;
    };

    struct EventRecord
    {
        std::int32_t count = 0;
        // Owned, count entries.
        std::int32_t* members = nullptr;
        std::int32_t delaySpreadEnd = -1;
        std::int32_t delay = 0;
        std::int32_t cooldownMs = 0;
        // 0 to 100.
        std::int8_t chance = 100;
        // A 32-bit cursor: events may hold more members than a byte counts.
        std::int32_t position = 0;
        std::uint32_t lastPlay = 0;
        std::int32_t cooldownType = -1;
        std::int32_t cooldownValue = 0;
        std::int32_t playCounter = 0;
        std::int8_t type = 0;
        // 0 to count - 1.
        std::int8_t history = 0;
        std::uint8_t param2 = 0;
    };

    // An event queued by its delay: the id as requested and the clock value
    // at which it is played (immediately) once the clock has passed it.
    struct DelayedEvent
    {
        std::int32_t eventId = -1;
        std::uint32_t due = 0;
    };

    // An emitter that moves with a scene node while it plays. The node is
    // held by reference until then: the object that showed it may be gone
    // before its sound ends.
    struct FollowedEmitter
    {
        zanith::scene::ISceneNode::Ptr node;
        tymp::EmitterHandle emitter;
    };

    // A sound that played when its group was paused, and the clock then.
    struct PausedSoundSlot
    {
        std::int32_t soundId = -1;
        std::uint32_t pauseTime = 0;
    };

    // One registered ambient-sound object (not owned).
    struct AmbientSoundRecord
    {
        enum State : std::int32_t { kStart = 0, kPlaying = 1, kStop = 2, kStopped = 3, kRestart = 4, kWaiting = 5 };
        SceneEntity* object = nullptr;
        // The object's ambient-sound descriptor (not owned), found once at
        // registration.
        const Structs::AmbientSound* fields = nullptr;
        // Time left before an interval sound plays again.
        std::int32_t countdown = 0;
        std::int32_t state = kStart;
        tymp::EmitterHandle emitter;
        // Squared distance to the listener (square metres), valid for one
        // update when distanceValid is set.
        float distance2 = 0.0f;
        std::uint8_t distanceValid = 0;
    };

    static constexpr std::int32_t kPausedSlots = 50;
    // Ambient sounds that play at once.
    static constexpr std::int32_t kActiveAmbientSounds = 5;
    static constexpr std::uint32_t kClockStart = 10000;
    // Voice-set events: nine per line, one for each voice.
    static constexpr std::int32_t kFirstVoiceEvent = 35;
    static constexpr std::int32_t kLastVoiceEvent = 1664;
    static constexpr std::int32_t kLastVoiceVariantEvent = 1699;
    static constexpr std::int32_t kVoices = 9;
    // Reverb preset names by preset number.
    static const char* const SoundReverbChar[4];

    // Gets the audio engine and initialises it.
    SoundManagerTymp();
    explicit SoundManagerTymp(const ProfileSwitches& profile);
    ~SoundManagerTymp() override;

    std::uint32_t GetMusicGroupsMask() override { return kMusicGroupsMask; }
    std::uint32_t GetSoundGroupsMask() override { return kSoundGroupsMask; }
    std::uint32_t GetThirdGroupsMask() override { return kThirdGroupsMask; }
    bool InitStep() override;
    void LoadSound(std::int32_t id, bool force) override;
    void SetGroupsVolumeRaw(std::uint32_t mask, float volume, bool immediate) override;
    void Update(std::int32_t dtMs) override;

    // Playing (SoundManagerPlay.cpp).
    std::int32_t PlaySoundEx(std::int32_t id, const float* position, bool loop, float gain, float pitch,
                             std::int32_t fadeInMs, bool highPriority, tymp::EmitterHandle* emitter,
                             std::int32_t driverParam, float refDistance, float maxDistance,
                             zanith::scene::ISceneNode* follow, std::int32_t bank, SceneEntity* lipSyncTarget) override;
    void PickRandomGroupMember(std::int32_t eventId) override;
    std::int32_t PlayEvent(std::int32_t eventId, const float* position, bool immediate) override;
    void StopLastEventSound() override;
    void StopSound(std::int32_t id, std::int32_t fadeMs) override;
    bool IsPlaying(std::int32_t id, std::int32_t mode) override;
    std::int32_t GetPlayTime(std::int32_t soundId) override;
    std::int32_t GetDuration(std::int32_t soundId) override;
    void LoadPreloadSounds() override;
    void SetVoiceMask(std::uint32_t voiceMask) override;
    void SetBarksMask(std::uint32_t voiceMask) override;
    void LoadVoiceSets(std::uint32_t voiceMask, bool barks, bool unload) override;
    void UnloadBarks() override;
    void UnloadLevelSounds() override;

    // Groups, pause, time and the listener (SoundManagerGroups.cpp).
    void StopGroups(std::uint32_t mask, std::int32_t mode, float fadeSeconds) override;
    void PauseGroups(std::uint32_t mask, float fadeSeconds) override;
    void ResumeGroups(std::uint32_t mask, float fadeSeconds) override;
    void PauseAll() override;
    void ResumeAll(std::int32_t mode) override;
    void Suspend() override;
    void Resume() override;
    bool IsSuspended() override;
    void SetListener(const float* position, const float* forward, const float* up) override;
    void SetTimeScale(float scale) override;
    void SetMasterVolume(float volume) override;
    void SetGroupsVolume(std::uint32_t mask, float factor) override;
    void SetLowPassSweep(float sweep) override;
    void SetLowPassAmount(float amount) override;
    void SetLowPassHold(bool hold) override;
    void ForceReverbPreset(std::int32_t preset) override;

    // Ambient sounds (AmbientSounds.cpp).
    void AddAmbientSound(SceneEntity* ambientSound) override;
    void RemoveAmbientSound(SceneEntity* ambientSound) override;
    void UpdateAmbientSounds(std::int32_t dtMs) override;
    void SetAmbientSoundsPaused(bool paused) override;
    void RemoveAllAmbientSounds() override;

    // Start-up from tables built without a pack (tools and tests): creates
    // the bus plug-ins the profile asks for, takes the tables with every group
    // factor at 1.0, and finishes start-up.
    void StartWithTables(std::vector<SoundRecord> sounds, std::vector<EventRecord> events, std::int32_t groupCount);

    // The bus an emitter of the sound goes to: "AUX2" for a reverb send when
    // the reverb bus exists (else "AUX1" when the filter bus does), "AUX1"
    // for a time-scaled group when the filter bus exists; null keeps the
    // pack's bus.
    static const char* BusFor(const SoundRecord& sound, bool reverbBus, bool filterBus);
    // Whether the group is one of a group operation's mask: bit g set, taken
    // as a signed value above 0 (group 31 and groups from 32 never match).
    static bool MaskHoldsGroup(std::uint32_t mask, std::int32_t group);

    // Splits an event's delay text at its first "-" into the delay and the
    // spread end (-1 without one); a leading "-" gives delay 0.
    static void ParseDelay(const char* text, std::int32_t& delay, std::int32_t& spreadEnd);
    // Swaps every member with one drawn from those after it (the game's
    // random source), once; with the repeat rule the first draw leaves out
    // the last member (the one played last), so it never comes first.
    static void ShuffleMembers(std::int32_t* members, std::int32_t count, bool repeatRule);
    // The name of a sound's script resource from its resource path: the
    // extension cut, the file name lower-cased without its leading "_", then
    // "_soundscript". Empty for a path shorter than 5 characters.
    static std::string ScriptResourceName(const char* path);

    // One sound's record from the pack (its data and script untouched).
    static void ReadSoundRecord(const tymp::TympSoundPackXML& pack, std::int32_t index, SoundRecord& sound);
    // One event's record from the pack, its members trimmed (without full
    // sound variety), parsed, clamped and, for a "random" event, shuffled once;
    // an event without members is left as it is. True when the event's first
    // member has kind 1 (its members are to be loaded at once).
    static bool ReadEventRecord(const tymp::TympSoundPackXML& pack, std::int32_t index,
                                const std::vector<SoundRecord>& sounds, bool fullVariety, EventRecord& event);

    std::uint32_t GetClock() const { return m_clock; }
    float GetTimeScale() const { return m_timeScale; }
    std::int32_t GetPauseAllState() const { return m_pauseAllState; }
    std::int32_t GetReverbPreset() const { return m_reverbPreset; }
    std::int32_t GetLastEventSound() const { return m_lastEventSound; }
    std::uint32_t GetVoiceMask() const { return m_voiceMask; }
    std::int32_t GetVoiceCount() const { return m_voiceCount; }
    bool AreAmbientSoundsEnabled() const { return m_ambientEnabled; }
    const std::list<DelayedEvent>& GetDelayedEvents() const { return m_delayed; }
    const std::list<FollowedEmitter>& GetFollowedEmitters() const { return m_followed; }
    const std::list<AmbientSoundRecord*>& GetAmbientSounds() const { return m_ambientSounds; }
    // A free slot for a number outside 0 to 49.
    PausedSoundSlot GetPausedSlot(std::int32_t slot) const
    {
        return slot >= 0 && slot < kPausedSlots ? m_pausedSlots[slot] : PausedSoundSlot();
    }
    std::int32_t GetStep() const { return m_step; }
    std::int32_t GetSoundCount() const { return m_soundCount; }
    std::int32_t GetEventCount() const { return m_eventCount; }
    std::int32_t GetGroupCount() const { return m_groupCount; }
    // Null for an id outside the table.
    const SoundRecord* GetSound(std::int32_t id) const;
    const EventRecord* GetEvent(std::int32_t eventIndex) const;
    float GetGroupVolumeFactor(std::int32_t group) const;
    tymp::ReverbHQ* GetReverbBus() const { return m_reverb; }
    tymp::ReverbHQ* GetFilterBus() const { return m_filter; }
    const std::list<SoundScriptInstance*>& GetScriptInstances() const { return m_scripts; }
    // Starts a run of the sound's script on a playing emitter (nothing for a
    // sound without one).
    void StartScript(std::int32_t soundId, const tymp::EmitterHandle& emitter, SceneEntity* target);

    // Set by the level launcher's automated modes: nothing plays.
    bool m_soundDisabled = false;
    // Set and cleared by level scripts.
    bool m_voicesMuted = false;

private:
    // Playing.
    // The event index of the voice that speaks a voice-set line: the line's
    // event plus a random enabled voice; event 0 when no voice is enabled.
    std::int32_t ChooseVoiceVariant(std::int32_t eventIndex);
    // An event's next member by its type and history; false (member -1) when
    // none is chosen.
    bool PickEventMember(EventRecord& event, std::int32_t& member);
    // A multiplayer match runs: the in-game state's synchroniser, its level
    // descriptor or its world says so.
    static bool IsMultiplayerMatch();
    // The group of a sound id, -1 for an id outside the sound table.
    std::int32_t GroupOf(std::int32_t soundId) const;
    // Logs a bad id of a table accessor.
    static void LogBadId(const char* operation, std::int32_t id);

    // Groups and pause.
    // Records the playing sounds with the clock in free slots.
    void RecordPlayingSounds();
    bool IsPausedSound(std::int32_t soundId) const;
    void ForgetPausedSounds(std::uint32_t mask);
    void ResumePausedSounds(std::uint32_t mask);
    void SetLowPassControls(float amount, float sweep, bool hold);
    void FollowRoomReverb();
    void PlayDueDelayedEvents();
    // The sound of the last event still plays: no other event sound starts.
    bool IsEventSoundPlaying();
    void UpdateFollowedEmitters();

    // Ambient sounds: marks n records of the list (a copy is reordered) for
    // starting, nearest first, or stopping, farthest first, each from the run
    // of equal priority keys at the current position.
    enum class AmbientSelect { kStart, kStop };
    void SelectAmbientByDistance(const std::vector<AmbientSoundRecord*>& records, std::int32_t n, AmbientSelect mode);
    void RunAmbientState(AmbientSoundRecord& record, std::int32_t dtMs);

    void StepMountAndRead();
    void StepFillRecords();
    void StepScripts();
    void StepEvents();
    void CreateBusPlugins();
    void MountSoundArchive();

    ProfileSwitches m_profile;
    // Owned records, sorted by ascending priority key.
    std::list<AmbientSoundRecord*> m_ambientSounds;
    std::list<FollowedEmitter> m_followed;
    std::int32_t m_soundCount = 0;
    std::int32_t m_eventCount = 0;
    std::int32_t m_groupCount = 0;
    float m_timeScale = 1.0f;
    // -1 idle; PauseAll makes it 0, the next update 1, the one after pauses
    // group 0 and makes it idle again.
    std::int32_t m_pauseAllState = -1;
    // Game milliseconds, scaled by the time scale; never 0 so that a start
    // time of 0 can mean "not playing".
    std::uint32_t m_clock = kClockStart;
    std::vector<float> m_groupFactors;
    std::int32_t m_lastEventSound = -1;
    std::uint32_t m_voiceMask = 0;
    // Bits 0 to 8 of the voice mask that are set.
    std::int32_t m_voiceCount = 0;
    bool m_ambientEnabled = true;
    std::int32_t m_reverbPreset = -1;
    std::int32_t m_forcedReverbPreset = -1;
    std::vector<SoundRecord> m_sounds;
    std::vector<EventRecord> m_events;
    std::list<DelayedEvent> m_delayed;
    std::list<SoundScriptInstance*> m_scripts;
    tymp::ReverbHQ* m_reverb = nullptr;
    tymp::ReverbHQ* m_filter = nullptr;
    PausedSoundSlot m_pausedSlots[kPausedSlots];
    // The slot after the last one stored.
    std::int32_t m_nextPausedSlot = 0;
    std::int32_t m_step = 0;
    std::int32_t m_batchStart = 0;
    std::int32_t m_batchEnd = 0;
    tymp::TympSoundPackXML* m_pack = nullptr;
};
