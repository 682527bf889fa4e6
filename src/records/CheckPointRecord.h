#pragma once

#include <cstdint>
#include <vector>

class DataStream;
class RecordReader;

// One record of the campaign checkpoint file "CheckPoint.bin", as it lies in
// the file: little-endian words and bytes without padding. A mission-start
// record (checkpoint -1) carries the campaign position, the loadout, the
// mission statistics and the music, 138 + 8N bytes for N inventory slots; a
// checkpoint record adds the player's place and facing, the HUD's view
// limits, the objective and the HUD buttons, 243 + 8N bytes. Values are kept
// as stored (position truncated, angles and view limits x 100); the World
// gathers and applies them.
class CheckPointRecord
{
public:
    static constexpr std::int32_t kVersion = 17;
    static constexpr std::int32_t kMissionStart = -1;
    static constexpr std::int32_t kHeaderBytes = 20;
    static constexpr std::int32_t kSlotBytes = 8;
    // Record sizes without the slots.
    static constexpr std::int32_t kMissionStartBytes = 138;
    static constexpr std::int32_t kCheckpointBytes = 243;
    static constexpr std::int32_t kAmmoTypes = 8;
    static constexpr std::int32_t kStatistics = 11;
    static constexpr std::int32_t kMissionFlags = 5;
    static constexpr std::int32_t kViewLimits = 4;
    static constexpr std::int32_t kHudButtons = 15;
    // Reading looks at no more of a file than this (a record of some 130,000
    // slots).
    static constexpr std::uint32_t kMaxFileBytes = 1u << 20;

    struct Slot
    {
        std::int32_t clip = 0;
        std::int32_t presence = 0;
    };

    // Header.
    std::int32_t version = kVersion;
    std::int32_t chapter = 0;
    std::int32_t map = 0;
    std::int32_t difficulty = 0;
    std::int32_t creditsEarned = 0;
    std::int32_t checkpoint = kMissionStart;
    // Loadout.
    std::int32_t presentWeapons = 0;
    std::int32_t currentWeapon = -1;
    std::int32_t grenades[2] = {};
    std::vector<Slot> slots;
    std::int32_t reserveAmmo[kAmmoTypes] = {};
    std::uint8_t specialAction = 0;
    // Mission statistics words 0, 1, 2, 5, 6, 7, 8, 9, 11, 4 and 12, in this
    // order, the play time and the five mission flags.
    std::int32_t statistics[kStatistics] = {};
    float totalTime = 0.0f;
    std::uint8_t missionFlags[kMissionFlags] = {};
    std::int32_t musicId = -1;
    std::int32_t musicState = 0;
    // Checkpoint records only.
    std::int32_t position[3] = {};
    std::int32_t rotation[3] = {};
    // Yaw half range, pitch half range, yaw centre, pitch centre.
    std::int32_t viewLimits[kViewLimits] = {};
    std::int32_t objective = 0;
    std::int32_t hudButtons[kHudButtons] = {};
    std::uint8_t shopButton = 0;

    bool IsMissionStart() const { return checkpoint == kMissionStart; }
    // The record's size in the file.
    std::int32_t GetSize() const;

    // Where the file lies: "CheckPoint.bin" in the framework's home folder,
    // where the settings and saves are (the current folder without one,
    // never the root); built at each call into one buffer.
    static const char* GetFilePath();
    // The five header words (null outputs are skipped); false, with nothing
    // stored, when the stream does not hold them.
    static bool ReadHeader(DataStream& in, std::int32_t* version, std::int32_t* chapter, std::int32_t* map,
                           std::int32_t* difficulty, std::int32_t* credits);
    static void WriteHeader(DataStream& out, std::int32_t version, std::int32_t chapter, std::int32_t map,
                            std::int32_t difficulty, std::int32_t credits);

    // The whole record, ending after the music in a mission-start record.
    void Write(DataStream& out) const;
    std::vector<std::uint8_t> ToBytes() const;

    // Reading comes in two steps, as the file is used: the header with the
    // checkpoint number, then the rest. Each answers false when the record
    // is cut short or damaged (the reader says why); ReadStart also when the
    // version is not kVersion (nothing after the header is read then).
    bool ReadStart(RecordReader& in);
    // The slot count is checked against the bytes the record still needs
    // before anything is kept.
    bool ReadRest(RecordReader& in);
};
