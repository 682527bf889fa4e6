#pragma once

#include <cstdint>

#include "physics/RayCast.h"
#include "zanith/core/vector3d.h"

class Character;
class GameObject;

// What one character knows about the characters hostile to it: up to 48
// records of whom it tracks, whether and how well it sees them now and where
// it saw them last. Refreshed every frame by the World's AI manager, which
// owns 16 tables and lends them; the refresh also raises or lowers the
// owner's alert level, notices fallen comrades and has friendly soldiers
// call out newly seen enemies relative to the player's view. Lookups for a
// character without a record give neutral answers. Game thread only.
class AIAwareness
{
public:
    using vector3df = zanith::core::vector3df;

    static constexpr std::int32_t k_records = 48;
    // Line-of-sight query settings: the table's own query record, and those
    // of the records (normally, and on a multiplayer server).
    static constexpr std::int32_t k_ownRecastPeriod = 8;
    static constexpr float k_ownTolerance = 25.0f;
    static constexpr std::int32_t k_recastPeriod = 15;
    static constexpr float k_tolerance = 10.0f;
    static constexpr std::int32_t k_serverRecastPeriod = 2;
    static constexpr float k_serverTolerance = 0.0f;
    // The alert timer restarts at this whenever the alert level is set or
    // something is seen.
    static constexpr std::int32_t k_alertTime = 1000;
    // Call-outs of a friendly soldier that sees an enemy: one carrying a
    // launcher, one in front of the player, to its right, to its left, behind.
    static constexpr std::int32_t k_soundLauncher = 7417;
    static constexpr std::int32_t k_soundFront = 7300;
    static constexpr std::int32_t k_soundRight = 7318;
    static constexpr std::int32_t k_soundLeft = 7327;
    static constexpr std::int32_t k_soundBehind = 7273;
    // A fallen comrade is noticed nearer than 2000 units.
    static constexpr float k_fallenComradeSquared = 4000000.0f;
    // The World's character lists are read this far.
    static constexpr std::int32_t k_candidates = 16;

    struct Record
    {
        Character* character = nullptr;
        std::uint8_t seen = 0;
        // 0 not seen, 2 seen by the first ray, 1 only by the second.
        std::int32_t awareness = 0;
        RayCastCache query[2];
        vector3df lastSeen;
        std::uint8_t touched = 0;
    };

    AIAwareness();
    AIAwareness(const AIAwareness&) = delete;
    AIAwareness& operator=(const AIAwareness&) = delete;

    // Every record and counter cleared, and no owner.
    void Reset();
    // Lending: a reset table takes its owner.
    void SetOwner(Character* owner) { m_owner = owner; }
    Character* GetOwner() const { return m_owner; }

    std::int32_t GetAwareness(const GameObject* character) const;
    bool IsAware(const GameObject* character) const { return GetAwareness(character) > 0; }
    std::uint8_t WasSeen(const GameObject* character) const;
    vector3df GetLastSeenPosition(const GameObject* character) const;
    // The record's query record which (0 or 1); null without a record.
    RayCastCache* GetQueryRecord(const GameObject* character, std::int32_t which);
    // The tracked character with non-zero awareness nearest the owner, within
    // maxDistance (-1: any); with skipKind3 characters of record side 3 are
    // left out. Null when none.
    Character* GetNearestAware(float maxDistance, bool skipKind3) const;

    // Marks the character's record as found this refresh, taking the first
    // free record for a new character; with all records in use it is not
    // tracked.
    void Track(Character* character);
    void SetAwareness(std::int32_t record, std::int32_t value);
    void SetAwareness(const GameObject* character, std::int32_t value);
    void Forget(std::int32_t record);
    void Forget(const GameObject* character);
    void Refresh(std::int32_t dt);

    // Record i (0 to k_records - 1).
    const Record& GetRecord(std::int32_t i) const { return m_records[i]; }
    // The records that hold a character.
    std::int32_t GetTrackedCount() const;
    std::int32_t GetVisibleCount() const { return m_visibleCount; }
    std::int32_t GetAlertTimer() const { return m_alertTimer; }
    void SetAlertTimer(std::int32_t ms) { m_alertTimer = ms; }
    const RayCastCache& GetOwnQueryRecord() const { return m_query; }

private:
    std::int32_t Find(const GameObject* character) const;
    void ResetRecord(Record& record);
    void Perceive(std::int32_t i, bool wasAware);
    void CallOut(Character* seen);
    void CheckFallenComrades();
    void UpdateAlertLevel(std::int32_t dt);

    RayCastCache m_query;
    Character* m_owner = nullptr;
    Record m_records[k_records];
    std::int32_t m_visibleCount = 0;
    std::int32_t m_alertTimer = 0;
    // Set while the refresh counts what it sees.
    bool m_counting = false;
};
