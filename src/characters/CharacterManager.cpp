/*
 * Gathers the characters reported during a frame into fixed-size tables and spends them once in
 * Update. Spawn points stay registered across frames, while the enemy and listener counts start
 * again at each Update, so characters have to be registered before it runs. Update first walks the
 * spawn points to total the pending reservations, then lets the spawn step use the remaining
 * budget, and after that counts alerted enemies and empties the enemy table.
 */
#include "characters/CharacterManager.h"

#include "characters/Character.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "weapons/SpawnPoint.h"

namespace {

constexpr std::int32_t kAlertedLevel = 3;

} // namespace

CharacterManager::CharacterManager(World* world, bool multiplayerLevel)
    : m_world(world), m_maxAlive(multiplayerLevel ? kMaxAliveMultiplayer : kMaxAliveDefault)
{
}

void CharacterManager::Reset()
{
    for (SpawnPoint*& point : m_spawnPoints)
        point = nullptr;
    for (Character*& enemy : m_livingEnemies)
        enemy = nullptr;
    for (Character*& listener : m_listeners)
        listener = nullptr;
    m_spawnPointCount = m_aliveCount = m_pendingCount = 0;
    m_livingEnemyCount = m_unorderedEnemyCount = m_listenerCount = m_alertedCount = 0;
    m_orderedEnemyCount = m_previousOrderedEnemyCount = m_spawnedThisFrame = 0;
    m_maxAlive = kMaxAliveDefault;
    m_overflowLogged = false;
}

void CharacterManager::LogOverflow(const char* table)
{
    // One flag serves both frame tables: after the first overflow is logged, an overflow of the
    // other table stays silent until Update clears the flag.
    if (m_overflowLogged)
        return;
    m_overflowLogged = true;
    AKLogger::Log(AKLP_GENERAL, 2, "CharacterManager: the %s table is full; the rest of this frame is dropped\n",
                  table);
}

void CharacterManager::RegisterCharacter(Character* character)
{
    if (!character)
        return;
    if (character->IsLivingEnemyCharacter() && !character->IsInactive()) {
        if (m_livingEnemyCount < kMaxLivingEnemies) {
            m_livingEnemies[m_livingEnemyCount++] = character;
            // Zero or more marks an enemy that MakeRoom may take out in favour of a new spawn; a
            // negative order exempts it.
            if (character->removalOrder >= 0)
                ++m_orderedEnemyCount;
        } else {
            LogOverflow("living enemies");
        }
    }
    // Tested apart from the enemy branch, so one character can enter both tables.
    if ((character->m_flags & GameObject::kFlagFlashBlindable) != 0 && character->health > 0.0f) {
        if (m_listenerCount < kMaxListeners)
            m_listeners[m_listenerCount++] = character;
        else
            LogOverflow("listeners");
    }
}

void CharacterManager::AddSpawnPoint(SpawnPoint* point)
{
    if (m_spawnPointCount >= kMaxSpawnPoints) {
        AKLogger::Log(AKLP_GENERAL, 2, "CharacterManager: more than %d spawn points; one is left out\n",
                      kMaxSpawnPoints);
        return;
    }
    m_spawnPoints[m_spawnPointCount++] = point;
}

void CharacterManager::RemoveSpawnPoint(SpawnPoint* point)
{
    for (std::int32_t i = 0; i < m_spawnPointCount; ++i) {
        if (m_spawnPoints[i] != point)
            continue;
        // Removing index 0 of 3 moves entry 2 into slot 0, clears slot 2 and leaves a count of 2.
        // The last entry is simply copied onto itself and cleared.
        m_spawnPoints[i] = m_spawnPoints[m_spawnPointCount - 1];
        m_spawnPoints[--m_spawnPointCount] = nullptr;
        return;
    }
}

Character* const* CharacterManager::GetLivingEnemies(std::int32_t* count) const
{
    if (count)
        *count = m_livingEnemyCount;
    return m_livingEnemies;
}

void CharacterManager::Update(std::int32_t /*dt*/)
{
    m_pendingCount = 0;
    m_spawnedThisFrame = 0;
    // The walk has to precede the budget test because it refills m_pendingCount, zeroed just
    // above.
    const bool wantsRoom = WalkSpawnPoints();
    if (m_spawnPointCount > 0) {
        // A full budget still allows the step while an ordered enemy lives, since MakeRoom can
        // trade that enemy for a spawn. With a limit of 5, 4 alive and 1 pending skip the step
        // unless m_orderedEnemyCount is above 0.
        if (!(IsOverBudget(m_aliveCount + m_pendingCount) && m_orderedEnemyCount == 0))
            RunSpawnStep();
        for (std::int32_t i = 0; i < m_spawnPointCount; ++i)
            if (m_spawnPoints[i] && !m_spawnPoints[i]->IsBudgetManaged())
                m_spawnPoints[i]->ReserveObject();
    }
    if (wantsRoom && IsOverBudget(m_aliveCount) && !Gameplay::IsMultiplayerGame(m_world))
        RemoveEnemyBehindCamera();

    m_alertedCount = 0;
    for (std::int32_t i = 0; i < m_livingEnemyCount; ++i)
        if (m_livingEnemies[i]->health > 0.0f && m_livingEnemies[i]->alertLevel == kAlertedLevel)
            ++m_alertedCount;

    // Taken before the counts are zeroed below. MakeRoom lowers both counts together, so its
    // removals do not change this difference.
    m_unorderedEnemyCount = m_livingEnemyCount - m_orderedEnemyCount;
    for (Character*& enemy : m_livingEnemies)
        enemy = nullptr;
    m_livingEnemyCount = 0;
    m_listenerCount = 0;
    m_previousOrderedEnemyCount = m_orderedEnemyCount;
    m_orderedEnemyCount = 0;
    m_overflowLogged = false;
}
