#pragma once

#include "standin/CallLog.h"

#include <vector>

class GameObject;

// Stand-in for the level's character manager: the characters and vehicles
// that the object walks hand over each frame are kept in order; its
// deletion is recorded.
class CharacterManager
{
public:
    ~CharacterManager() { CallLog::Record("CharacterManager::~CharacterManager"); }
    void AddUpdatedCharacter(GameObject* object) { m_updated.push_back(object); }

    std::vector<GameObject*> m_updated;
    // The enemies of the last frame (16 entries, null for none) and the
    // enemy humanoids updated in it (set by tests).
    static constexpr std::int32_t kEnemyEntries = 16;
    GameObject* m_enemies[kEnemyEntries] = {};
    std::vector<GameObject*> m_enemyHumanoids;

    // The living characters at alert level 3 (in combat), set by tests.
    std::int32_t GetCombatCharacterCount() const { return m_combatCount; }
    std::int32_t m_combatCount = 0;
};
