#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "sound/SoundManager.h"
#include "tymp_data_handle.h"

class SoundScript;
class SoundScriptInstance;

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

    // Splits an event's delay text at its first "-" into the delay and the
    // spread end (-1 without one); a leading "-" gives delay 0.
    static void ParseDelay(const char* text, std::int32_t& delay, std::int32_t& spreadEnd);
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
    void StartScript(std::int32_t soundId, const tymp::EmitterHandle& emitter, GameObject* target);

    // Set by the level launcher's automated modes: nothing plays.
    bool m_soundDisabled = false;
    // Set and cleared by level scripts.
    bool m_voicesMuted = false;

private:
    void StepMountAndRead();
    void StepFillRecords();
    void StepScripts();
    void StepEvents();
    void CreateBusPlugins();
    void MountSoundArchive();

    ProfileSwitches m_profile;
    // The play, pause, clock, voice-set and reverb-room state of the playing
    // operations joins these when they are built.
    std::list<GameObject*> m_ambientSounds;
    std::int32_t m_soundCount = 0;
    std::int32_t m_eventCount = 0;
    std::int32_t m_groupCount = 0;
    std::vector<float> m_groupFactors;
    std::vector<SoundRecord> m_sounds;
    std::vector<EventRecord> m_events;
    std::list<SoundScriptInstance*> m_scripts;
    tymp::ReverbHQ* m_reverb = nullptr;
    tymp::ReverbHQ* m_filter = nullptr;
    std::int32_t m_step = 0;
    std::int32_t m_batchStart = 0;
    std::int32_t m_batchEnd = 0;
    tymp::TympSoundPackXML* m_pack = nullptr;
};
