#pragma once

#include <cstdint>

class Character;
class GameObject;
class SpawnPoint;
class World;

// The World's census of characters: each frame the object manager hands
// over every character and vehicle it updated, and the census keeps the
// living enemy soldiers and the characters that hear gunshots for the rest
// of the frame, counts the fully alerted enemies (the music follows them)
// and holds the spawn budget that spawn points ask before spawning.
class CharacterManager
{
public:
    static constexpr std::int32_t kMaxSpawnPoints = 32;
    static constexpr std::int32_t kMaxLivingEnemies = 16;
    static constexpr std::int32_t kMaxListeners = 16;
    // Living spawned characters allowed at once; -1 for no limit.
    static constexpr std::int32_t kMaxAliveMultiplayer = 10;
    static constexpr std::int32_t kMaxAliveDefault = 5;
    static constexpr std::int32_t kNoLimit = -1;

    // multiplayerLevel is the world record's multiplayer flag.
    CharacterManager(World* world, bool multiplayerLevel);
    virtual ~CharacterManager() = default;
    CharacterManager(const CharacterManager&) = delete;
    CharacterManager& operator=(const CharacterManager&) = delete;

    // A checkpoint reload: every table empty, every count 0, the limit 5.
    void Reset();
    // Each frame, for every updated character and vehicle. A table that is
    // full drops the rest of the frame's characters of its kind, with one
    // log line per frame.
    void RegisterCharacter(Character* character);
    // Spawn points join when they start and leave when they stop; leaving
    // moves the last entry into the gap. An unknown point changes nothing.
    void AddSpawnPoint(SpawnPoint* point);
    void RemoveSpawnPoint(SpawnPoint* point);
    bool CanSpawn() const { return m_maxAlive == kNoLimit || m_maxAlive > m_aliveCount; }
    // This frame's living enemy soldiers (count entries).
    Character* const* GetLivingEnemies(std::int32_t* count) const;
    // The 16 listener slots: filled from the start each frame and never
    // cleared, so readers scan all of them and skip empty ones.
    Character* const* GetListeners() const { return m_listeners; }
    // Once per World update, after the objects: the alerted count, then the
    // frame's tables start afresh (dt is not used).
    virtual void Update(std::int32_t dt);

    std::int32_t GetAlertedCount() const { return m_alertedCount; }
    std::int32_t GetSpawnPointCount() const { return m_spawnPointCount; }
    SpawnPoint* GetSpawnPoint(std::int32_t i) const
    {
        return i >= 0 && i < m_spawnPointCount ? m_spawnPoints[i] : nullptr;
    }

    World* m_world;
    SpawnPoint* m_spawnPoints[kMaxSpawnPoints] = {};
    std::int32_t m_spawnPointCount = 0;
    std::int32_t m_maxAlive;
    std::int32_t m_aliveCount = 0;
    std::int32_t m_pendingCount = 0;
    Character* m_livingEnemies[kMaxLivingEnemies] = {};
    std::int32_t m_livingEnemyCount = 0;
    std::int32_t m_unorderedEnemyCount = 0;
    Character* m_listeners[kMaxListeners] = {};
    std::int32_t m_listenerCount = 0;
    std::int32_t m_alertedCount = 0;
    std::int32_t m_orderedEnemyCount = 0;
    std::int32_t m_previousOrderedEnemyCount = 0;
    std::int32_t m_spawnedThisFrame = 0;

private:
    // The spawn pacing of an update: the walk over the registered points
    // (finishing idle ones, counting the managed points' reservations and
    // noting a point that wants to spawn in view), the spawn step, and the
    // far enemy behind the camera that makes room for that point.
    bool WalkSpawnPoints();
    void RunSpawnStep();
    bool TakeGroup(SpawnPoint* point, std::int32_t used) const;
    void MakeRoom();
    void RemoveEnemyBehindCamera();
    bool IsOverBudget(std::int32_t count) const { return m_maxAlive != kNoLimit && count >= m_maxAlive; }

    // The table overflow of this frame has been logged.
    bool m_overflowLogged = false;
    void LogOverflow(const char* table);
};
