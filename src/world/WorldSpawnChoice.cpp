// Where a character (re)spawns in a multiplayer match: the level's spawn
// points as they register, the team points drawn without replacement at
// the start of a match, and the scored choice that keeps a player away
// from enemies and the game mode's objects and near its team.

#include "world/World.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "random/GameRandom.h"
#include "records/SpawnPointMP.h"
#include "resources/AKLogger.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/GameModes.h"

namespace {

constexpr float kExclusionRange = 1000000.0f;  // 1000 units, squared
// A character farther off than this counts as standing at the cap, so it still moves a score by
// 1/400000000, or 0.0000000025.
constexpr float kDistanceCap = 400000000.0f;   // 20000 units, squared
constexpr float kTeamMateOnPoint = 10000.0f;   // 100 units, squared
constexpr float kTeamMateNear = 250000.0f;     // 500 units, squared
constexpr std::uint32_t kCharacterAnyTeamPoint = 0x2;
constexpr std::int32_t kMaxTeamSpawnFallback = 6;

// The point's game-mode mask and team from its record; a point without a
// multiplayer record serves no mode.
const Structs::SpawnPointMP* WorldSpawnChoiceRecordOf(GameObject* point)
{
    return point ? dynamic_cast<const Structs::SpawnPointMP*>(point->GetDescriptor()) : nullptr;
}

bool ServesMode(GameObject* point, std::int32_t mode)
{
    const Structs::SpawnPointMP* record = WorldSpawnChoiceRecordOf(point);
    // The mode is range-checked first because a shift by a negative count or past the width is
    // undefined. Mode 3 with a mask of 8 gives 8 >> 3 & 1 = 1, so the point serves it.
    return record && mode >= 0 && mode < 32 && (record->values[1] >> mode & 1) != 0;
}

std::int32_t TeamOfPoint(GameObject* point)
{
    const Structs::SpawnPointMP* record = WorldSpawnChoiceRecordOf(point);
    // A point without a record reads as team -1, the value ChooseSpawnPoint accepts for a team
    // player only outside its strict round.
    return record ? record->values[2] : -1;
}

bool WorldSpawnChoiceIsActive(const GameObject* object) { return object && !object->IsInactive(); }

float WorldSpawnChoiceDistanceSquared(const GameObject* a, const GameObject* b)
{
    return a->GetPosition().getDistanceFromSQ(b->GetPosition());
}

struct WorldSpawnChoiceEntry
{
    // Index into m_spawnPoints, not into the entry table.
    std::int32_t point = 0;
    float score = 0.0f;
    // Squared distance to the nearest opponent; -1 until one is measured, 0 once a team-mate
    // stands on the point.
    float closestEnemy = -1.0f;
    bool dropped = false;
};

// The entry is marked rather than erased, so the table keeps its length and order while loops walk
// it, and its draw weight stays 0.
void Drop(WorldSpawnChoiceEntry& entry) { entry = WorldSpawnChoiceEntry{0, 0.0f, -1.0f, true}; }

} // namespace

std::uint32_t World::TeamSpawnBits(std::int32_t count)
{
    if (count <= 0)
        return 0;
    // A count of 32 is handled apart because shifting a 32-bit one by 32 is undefined. A count of
    // 3 gives 8 - 1 = 7, bits 0 to 2.
    return count >= 32 ? 0xffffffffu : (1u << count) - 1u;
}

void World::RegisterSpawnPoint(GameObject* spawnPoint)
{
    // Points beyond kMaxSpawnPoints are ignored without a log entry. The bound also keeps indices
    // inside the exclusion array in ChooseSpawnPoint, which has the same size.
    if (spawnPoint && m_spawnPointCount < kMaxSpawnPoints)
        m_spawnPoints[m_spawnPointCount++] = spawnPoint;
}

std::int32_t World::GetSpawnPointTeam(GameObject* spawnPoint) { return TeamOfPoint(spawnPoint); }

GameObject* World::GetSpawnAnchor()
{
    if (m_vipObject)
        return m_vipObject;
    return m_spawnPointCount > 0 ? m_spawnPoints[0] : nullptr;
}

GameObject* World::TakeTeamSpawnPoint(std::int32_t fallbackIndex, std::int32_t team)
{
    if (team != 0 && team != 1)
        return nullptr;
    // The mask holds one bit per point, so only the first 32 points of a team can be drawn.
    const std::int32_t count = std::min(m_teamSpawnCount[team], 32);
    GameObject** points = m_teamSpawns[team];
    if (!points || count <= 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "World::TakeTeamSpawnPoint - Team %i has no spawn point", team);
        return nullptr;
    }
    // Taken by reference, so a bit cleared below stays cleared for the next call.
    std::uint32_t& mask = m_teamSpawnMask[team];
    // Bits at or above the count are masked off, so a mask with more bits set than the team has
    // points cannot lead past the array.
    const std::uint32_t left = mask & TeamSpawnBits(count);
    if (left != 0) {
        // r is a rank among the set bits, not a bit number. With left = 13 (bits 0, 2 and 3) and r
        // = 1, bit 0 lowers r to 0 and bit 2 is taken.
        std::int32_t r = GameRandom::Next() % __builtin_popcount(left);
        for (std::int32_t bit = 0; bit < count; ++bit)
            if ((left >> bit & 1) && r-- == 0) {
                mask &= ~(1u << bit);
                return points[bit];
            }
    }
    // The fallback must name one of the team's points; else the first.
    const bool fallbackFits = fallbackIndex >= 0 && fallbackIndex < kMaxTeamSpawnFallback && fallbackIndex < count;
    // Reached once the drawable points are used up, so points repeat from here on. With 3 points,
    // a fallback of 2 gives the third and a fallback of 4 gives the first.
    return points[fallbackFits ? fallbackIndex : 0];
}

GameObject* World::ChooseSpawnPoint(Character* character, bool relaxed)
{
    if (!character)
        return nullptr;
    if (m_spawnPointCount <= 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "World::ChooseSpawnPoint - No spawn point to choose from");
        return nullptr;
    }
    WorldSynchronizer* synchronizer = gamemodes::Synchronizer();
    const std::int32_t mode = GetGameMode();
    const std::int32_t team = character->GetTeam();
    // Draws from all registered points and ignores the exclusions. The count was checked above, so
    // the modulo never divides by zero.
    const auto randomPoint = [this] { return m_spawnPoints[GameRandom::Next() % m_spawnPointCount]; };

    // Runs at most twice: only a strict round can continue, and it sets relaxed first, which makes
    // the next round non-strict.
    for (;;) {
        // A strict round wants points of the character's own team and drops those with an opponent
        // or a team-mate too close. The character flag skips straight to the relaxed rules.
        const bool strict = !relaxed && !(character->characterFlags & kCharacterAnyTeamPoint);

        // Exclusions: another mode, enemies and the mode's objects near by.
        bool excluded[kMaxSpawnPoints] = {};
        // Flags are only raised here, so one near object is enough to rule a point out. At 999
        // units the square is 998001 and the point goes; at exactly 1000 it stays.
        const auto excludeNear = [&](GameObject* object) {
            for (std::int32_t i = 0; i < m_spawnPointCount; ++i)
                if (WorldSpawnChoiceDistanceSquared(object, m_spawnPoints[i]) < kExclusionRange)
                    excluded[i] = true;
        };
        // This loop assigns every flag, so it has to run before excludeNear; run later, it would
        // wipe the distance exclusions.
        for (std::int32_t i = 0; i < m_spawnPointCount; ++i)
            excluded[i] = !ServesMode(m_spawnPoints[i], mode);
        if (synchronizer) {
            for (std::int32_t slot = 0; slot < WorldSynchronizer::kPlayerSlots; ++slot) {
                GameObject* player = synchronizer->GetPlayer(slot);
                if (WorldSpawnChoiceIsActive(player) && player->IsCharacterOrVehicle() && character->IsEnemyOf(player))
                    excludeNear(player);
            }
            for (GameObject* object : {synchronizer->GetBomb(), synchronizer->GetFlag(-1), synchronizer->GetFlag(0),
                                       synchronizer->GetFlag(1)})
                if (WorldSpawnChoiceIsActive(object))
                    excludeNear(object);
        }

        // Candidates.
        std::vector<WorldSpawnChoiceEntry> entries;
        for (std::int32_t i = 0; i < m_spawnPointCount; ++i) {
            GameObject* point = m_spawnPoints[i];
            // Skips the character's own last point and the last one drawn for anybody. In a level
            // with a single point this can leave no candidates, and the relaxed round then ends in
            // randomPoint.
            if (excluded[i] || point == character->m_lastSpawnPoint || point == m_lastChosenSpawnPoint)
                continue;
            const std::int32_t pointTeam = TeamOfPoint(point);
            // Without teams every point passes. Otherwise the teams must match, except that a
            // relaxed round also takes points of team -1.
            if (mode != gamemodes::kModeNoTeams && pointTeam != team && (strict || pointTeam != -1))
                continue;
            entries.push_back({i});
        }

        // The characters that count: living, active humanoids with a network id.
        std::vector<Character*> others;
        std::int32_t characterCount = 0;
        GameObject** characters = GetCharacters(&characterCount);
        for (std::int32_t i = 0; characters && i < characterCount; ++i) {
            Character* other = characters[i] ? characters[i]->AsCharacter() : nullptr;
            if (other && other != character && other->IsHumanoid() && WorldSpawnChoiceIsActive(other) &&
                other->IsAlive() && synchronizer && synchronizer->GetNetworkId(other) >= 0)
                others.push_back(other);
        }
        // Without candidates this shortcut is passed over, and the empty table leads to the
        // relaxed round or to randomPoint below.
        if (!entries.empty() && others.empty()) {
            // Nobody else alive: any point of the team (or of the level).
            if (mode == gamemodes::kModeNoTeams)
                return randomPoint();
            std::vector<GameObject*> teamPoints;
            for (std::int32_t i = 0; i < m_spawnPointCount; ++i)
                if (TeamOfPoint(m_spawnPoints[i]) == team)
                    teamPoints.push_back(m_spawnPoints[i]);
            if (teamPoints.empty()) {
                AKLogger::Log(AKLP_MULTIPLAYER, 3, "World::ChooseSpawnPoint - Team %i has no spawn point", team);
                return nullptr;
            }
            return teamPoints[static_cast<std::size_t>(GameRandom::Next()) % teamPoints.size()];
        }

        // Scores. Distances are floored at 1 so that nobody standing on a
        // point makes its score infinite.
        for (WorldSpawnChoiceEntry& entry : entries) {
            GameObject* point = m_spawnPoints[entry.point];
            for (Character* other : others) {
                const float d2 = std::clamp(WorldSpawnChoiceDistanceSquared(other, point), 1.0f, kDistanceCap);
                if (mode == gamemodes::kModeNoTeams || other->GetTeam() != team) {
                    // A negative value means nothing measured yet, so the first distance is taken
                    // as it is. A 0 left by a team-mate on the point survives, since d2 is at
                    // least 1.
                    if (entry.closestEnemy < 0.0f || d2 < entry.closestEnemy)
                        entry.closestEnemy = d2;
                    entry.score -= 1.0f / d2;
                } else if (d2 <= kTeamMateNear) {
                    // A team-mate on the point also counts as one near it.
                    if (d2 < kTeamMateOnPoint)
                        entry.closestEnemy = 0.0f;
                    entry.score -= 1.0f / d2;
                } else {
                    // A team-mate helps more the closer it is, until 500 units, where the sign
                    // turns. A mate at 1000 units adds 0.000001 and an enemy at 2000 takes off
                    // 0.00000025, leaving 0.00000075.
                    entry.score += 1.0f / d2;
                }
            }
        }
        // The test for 0 or more spares entries that met no opponent, whose closestEnemy is still
        // -1.
        if (strict)
            for (WorldSpawnChoiceEntry& entry : entries)
                if (entry.closestEnemy >= 0.0f && entry.closestEnemy <= kExclusionRange)
                    Drop(entry);

        // Keep the better half: the entries at or above the mean.
        float sum = 0.0f;
        std::int32_t n = 0;
        for (const WorldSpawnChoiceEntry& entry : entries)
            if (!entry.dropped) {
                sum += entry.score;
                ++n;
            }
        float sum2 = 0.0f;
        std::int32_t k = 0;
        float min = 0.0f;
        if (n > 0) {
            // Scores 5, 4, 3 and 0 have a mean of 3, so the first three stay, with min 3, sum2 12
            // and k 3. The spread is 12 - 9 = 3, and the weights become 2/3, 1/3 and 0.
            const float mean = sum / static_cast<float>(n);
            for (WorldSpawnChoiceEntry& entry : entries) {
                if (entry.dropped)
                    continue;
                if (entry.score < mean) {
                    Drop(entry);
                    continue;
                }
                min = k == 0 ? entry.score : std::min(min, entry.score);
                sum2 += entry.score;
                ++k;
            }
        }
        const float spread = sum2 - static_cast<float>(k) * min;
        // The spread is zero when the survivors score alike or only one is left. It is the divisor
        // of the weights, so the draw below cannot run then.
        if (spread == 0.0f || k == 0) {
            if (strict) {
                relaxed = true;
                continue;
            }
            if (k == 0)
                return randomPoint();
            // One of the points still standing: a dropped entry names no
            // point (it would be the level's first, whatever its team and
            // whoever stands on it).
            std::vector<std::int32_t> kept;
            for (const WorldSpawnChoiceEntry& entry : entries)
                if (!entry.dropped)
                    kept.push_back(entry.point);
            // k counts the same undropped entries that fill kept, and it is above zero here, so
            // the index fits.
            return m_spawnPoints[kept[static_cast<std::size_t>(GameRandom::Next() % k)]];
        }

        // Weighted draw over the entries, from entry 0 round the table.
        std::vector<float> weights(entries.size(), 0.0f);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].dropped && entries[i].score != 0.0f)
                weights[i] = (entries[i].score - min) / spread;
        // x moves in steps of a hundredth and stays below 1, the sum of the weights apart from
        // rounding.
        const float x = static_cast<float>(GameRandom::Next() % 100) * 0.01f;
        std::int32_t chosen = -1;
        // Entry 0 exists here, because k above zero means at least one entry survived.
        if (x < weights[0]) {
            chosen = 0;
        } else {
            float running = weights[0];
            const std::size_t count = entries.size();
            for (std::size_t step = 1; step <= count; ++step) {
                // The last step wraps to entry 0 and adds its weight again. With weights 2/3, 1/3
                // and 0 and x = 0.7, the sum passes x at entry 1.
                const std::size_t i = step % count;
                running += weights[i];
                if (running > x) {
                    chosen = static_cast<std::int32_t>(i);
                    break;
                }
            }
        }
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Choosing spawn point\n------------------------");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const char* name = m_spawnPoints[entries[i].point]->GetName();
            AKLogger::Log(AKLP_MULTIPLAYER, 0, "%s%s : %f", static_cast<std::int32_t>(i) == chosen ? "=>" : "  ",
                          name ? name : "", static_cast<double>(weights[i] * 100.0f));
        }
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "------------------------");
        // If the running sum never passed x, chosen is still -1 and any registered point serves.
        GameObject* point =
            chosen >= 0 ? m_spawnPoints[entries[static_cast<std::size_t>(chosen)].point] : randomPoint();
        // Only this weighted path records its pick; the earlier returns leave both fields as they
        // were. The next call filters its candidates by them.
        character->m_lastSpawnPoint = point;
        m_lastChosenSpawnPoint = point;
        return point;
    }
}
