// The spawn pacing of the character census: which registered spawn point
// spawns next under the budget of living spawned characters, and the
// enemies that are taken out of play to make room.

#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "level/CustomSceneManager.h"
#include "random/GameRandom.h"
#include "weapons/SpawnPoint.h"
#include "world/World.h"

namespace {

// Honoured by RemoveEnemyBehindCamera; MakeRoom goes by removalOrder and does not look at this
// flag.
constexpr std::uint32_t kCharacterKeepInPlay = 1u << 22;

// Enemies that the pacing may take out of play: active, not a human player
// here or a remote player seen on a client.
bool IsRemovable(Character* enemy)
{
    return enemy && !enemy->IsInactive() && !enemy->IsLivingHumanPlayer() && !enemy->IsRemotePlayerOnClient();
}

} // namespace

bool CharacterManager::WalkSpawnPoints()
{
    bool wantsRoom = false;
    for (std::int32_t i = 0; i < m_spawnPointCount; ++i) {
        SpawnPoint* point = m_spawnPoints[i];
        if (!point)
            continue;
        // A point that missed this tick stays registered while its spawn delay is still 1 or more.
        if (!point->WasUpdatedThisTick() && point->m_spawnDelay < 1) {
            // Finishing takes the point off the list; its place holds the
            // last entry, which waits for the next update.
            point->Finish();
            continue;
        }
        if (point->IsBudgetManaged())
            m_pendingCount += point->m_pendingCount;
        // One point in view is enough, so the camera test is not repeated after the first success.
        if (!wantsRoom)
            wantsRoom = point->IsInCameraView();
    }
    return wantsRoom;
}

// Tells whether what is left of the point's record fits the budget, counting ordered enemies as
// room because they can be taken out. With a total of 6, 1 alive and 1 pending, 4 are left; a
// limit of 5, 3 used and 2 ordered give 2 + 5 - 3 = 4, so the group fits. With 1 ordered enemy it
// does not.
bool CharacterManager::TakeGroup(SpawnPoint* point, std::int32_t used) const
{
    const std::int32_t rest = point->GetRecordTotal() - point->m_aliveCount - point->m_pendingCount;
    if (m_maxAlive == kNoLimit)
        return true;
    return rest <= m_orderedEnemyCount + m_maxAlive - used;
}

// Goes once round the list from a random start, so that no position is favoured, and ends at the
// first single reservation or at the first group that reaches its size. Points that cannot reserve
// pass the turn to the next one.
void CharacterManager::RunSpawnStep()
{
    if (m_spawnPointCount <= 0)
        return;
    std::int32_t used = m_aliveCount + m_pendingCount;
    const std::int32_t count = m_spawnPointCount;
    const std::int32_t start = GameRandom::Next() % count;
    for (std::int32_t n = 0; n < count && m_spawnPointCount > 0; ++n) {
        const std::int32_t index = (start + n) % count;
        // count is fixed before the loop while the list may shrink during it, so an index beyond
        // the current end is skipped.
        if (index >= m_spawnPointCount)
            continue;
        SpawnPoint* point = m_spawnPoints[index];
        if (!point || !point->IsBudgetManaged())
            continue;
        if (!point->SpawnsGroups()) {
            MakeRoom();
            if (point->ReserveObject()) {
                ++m_pendingCount;
                return;
            }
            continue;
        }
        if (!TakeGroup(point, used))
            continue;
        for (;;) {
            MakeRoom();
            if (!point->ReserveObject())
                break;
            ++m_pendingCount;
            if (point->m_aliveCount + point->m_pendingCount >= point->GetGroupSize())
                return;
            // Raising the local total shrinks the room TakeGroup sees by one for each object
            // reserved in this loop.
            ++used;
            if (point->IsBudgetManaged() && !TakeGroup(point, used))
                break;
        }
    }
}

void CharacterManager::MakeRoom()
{
    // Measured by this frame's living enemies plus reservations, not by m_aliveCount as in Update.
    if (!IsOverBudget(m_livingEnemyCount + m_pendingCount))
        return;
    if (m_orderedEnemyCount < 1 || m_livingEnemyCount < 1)
        return;
    Character* lowest = nullptr;
    for (std::int32_t i = 0; i < m_livingEnemyCount; ++i) {
        Character* enemy = m_livingEnemies[i];
        if (!IsRemovable(enemy) || enemy->removalOrder < 0)
            continue;
        // The lowest order goes first; on a tie the enemy registered earlier is chosen.
        if (!lowest || enemy->removalOrder < lowest->removalOrder)
            lowest = enemy;
    }
    if (lowest)
        lowest->Deactivate(0);
    --m_orderedEnemyCount;
    --m_livingEnemyCount;
}

void CharacterManager::RemoveEnemyBehindCamera()
{
    if (!m_world || !m_world->m_sceneManager)
        return;
    zanith::scene::ICameraSceneNode* camera = m_world->m_sceneManager->getActiveCamera();
    if (!camera)
        return;
    const zanith::core::vector3df eye = camera->getAbsolutePosition();
    const zanith::core::vector3df look = camera->getTarget() - eye;
    Character* farthest = nullptr;
    float farthestDistance = 0.0f;
    for (std::int32_t i = 0; i < m_livingEnemyCount; ++i) {
        Character* enemy = m_livingEnemies[i];
        if (!IsRemovable(enemy) || (enemy->characterFlags & kCharacterKeepInPlay))
            continue;
        const zanith::core::vector3df offset = enemy->GetPosition() - eye;
        // look is not normalized, which is fine because the sign alone decides: zero or more means
        // beside or in front of the camera, and such enemies stay.
        if (look.dotProduct(offset) >= 0.0f)
            continue;
        // Squared lengths rank the enemies in the same order as real distances and save the root.
        const float distance = offset.getLengthSQ();
        if (!farthest || distance > farthestDistance) {
            farthest = enemy;
            farthestDistance = distance;
        }
    }
    if (farthest)
        farthest->Deactivate(0);
}
