#pragma once

#include "tymp_records.h"

#include <cstdint>

// What a sound pack says about itself ("config").
struct SoundPackInfo {
    std::int32_t apiVersionMajor = 0;
    std::int32_t apiVersionMinor = 0;
    std::int32_t apiVersionPatch = 0;
    const char* gameName = nullptr;
    const char* console = nullptr;
    const char* descriptorVersion = nullptr;
};

// An event of a sound pack: a named list of sounds with a selection rule.
// Types: 0 random, 1 playlist, 2 playlist from a random start, -1 none.
// Cool-down types: 0 seconds, 1 number of requests.
struct EventInfo {
    std::int32_t index = -1;
    const char* label = nullptr;
    const std::int32_t* sounds = nullptr; // null when the event has none
    std::int32_t soundCount = 0;
    std::int32_t type = -1;
    std::uint16_t historyDepth = 0;
    std::int16_t chance = 100;
    float coolDownValue = 0.0f;
    std::int32_t coolDownType = 0;
    std::int32_t customParamCount = 0;
    void* customParams = nullptr; // an array of customParamCount C strings
};

namespace tymp {
struct SoundPackData;

// The XML description of a game's sounds: groups, priority banks, sounds and
// events, read whole from one file through the audio file system, queried by
// index or label, and registered with the engine's group and bank managers.
// Pointers handed out point into the pack and stay valid until it is reloaded
// or destroyed. The pack takes no lock: one thread uses it at a time.
class TympSoundPackXML {
public:
    TympSoundPackXML();
    explicit TympSoundPackXML(const char* path);
    ~TympSoundPackXML();
    TympSoundPackXML(const TympSoundPackXML&) = delete;
    TympSoundPackXML& operator=(const TympSoundPackXML&) = delete;

    // Empties the pack and reads the file. True when the file was read, also
    // when its text does not parse (the pack stays empty); false when it cannot
    // be opened or read.
    bool LoadXML(const char* path);

    bool GetPackInfo(SoundPackInfo* info) const;
    std::int32_t GetSoundCount() const;
    std::int32_t GetGroupCount() const;
    std::int32_t GetBankCount() const;
    std::int32_t GetEventCount() const;

    // Sounds. Labels are matched without regard to case; of two equal labels the
    // later sound answers.
    std::int32_t GetSoundIndex(const char* label) const;
    bool GetSoundLabel(std::int32_t index, const char** label) const;
    // False also for a file name that is absolute or climbs out of its folder.
    bool GetDataSourceInfo(std::int32_t index, DataSourceInfo* info) const;
    bool GetDataSourceInfo(const char* label, DataSourceInfo* info) const;
    // Fills the sound's fields and leaves the cone, position, velocity,
    // direction and driver-source fields as the caller set them.
    bool GetEmitterParams(std::int32_t index, EmitterParams* params) const;
    bool GetEmitterParams(const char* label, EmitterParams* params) const;
    bool GetSoundCustomParam(std::int32_t index, std::int32_t number, const char** text) const;
    bool GetSoundCustomParam(const char* label, std::int32_t number, const char** text) const;

    // Groups and banks; their names are matched exactly.
    bool GetGroupInfo(std::int32_t index, GroupDesc* desc) const;
    bool GetGroupInfo(const char* name, GroupDesc* desc) const;
    std::int32_t GetGroupIndex(const char* name) const;
    bool GetBankInfo(std::int32_t index, PriorityBankDesc* desc) const;
    bool GetBankInfo(const char* label, PriorityBankDesc* desc) const;
    std::int32_t GetBankIndex(const char* label) const;

    // Events; labels are matched without regard to case.
    std::int32_t GetEventIndex(const char* label) const;
    bool GetEventInfo(std::int32_t index, EventInfo* info) const;
    bool GetEventInfo(const char* label, EventInfo* info) const;
    std::int32_t GetEventSoundCount(std::int32_t index) const;
    std::int32_t GetEventSoundCount(const char* label) const;
    bool GetEventCustomParam(std::int32_t index, std::int32_t number, const char** text) const;
    bool GetEventCustomParam(const char* label, std::int32_t number, const char** text) const;
    // The sound the event plays now, or -1 when its cool-down, chance or type
    // says nothing plays; false for a bad index or an event without sounds.
    bool GetNextEventSound(std::int32_t index, std::int32_t* sound);
    bool GetNextEventSound(const char* label, std::int32_t* sound);
    bool ResetEvent(std::int32_t index);
    bool ResetEvent(const char* label);
    // The sound of that label, else the next sound of the event of that label.
    bool GetEmitterParamsByName(const char* name, EmitterParams* params);

    // The first bank configures the engine's bank 0 and the first group its
    // group 0 ("master"); the others are added in order, so pack and engine
    // indices agree when nothing else was added before. False when the engine
    // refuses one.
    bool RegisterPriorityBanks();
    bool RegisterGroups();

    // The clock of the time cool-downs, in seconds (tymp::GetTime unless a
    // test sets another).
    void SetClock(double (*clock)());

private:
    SoundPackData* m_data = nullptr;
};
}
