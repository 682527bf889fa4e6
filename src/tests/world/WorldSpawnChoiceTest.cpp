#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitMatch.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "world/World.h"
#include "support/SyncRole.h"

namespace {

using gametest::MatchLevel;
using zanith::core::vector3df;

float DistanceSquaredOf(const GameObject* a, const GameObject* b)
{
    return a->GetPosition().getDistanceFromSQ(b->GetPosition());
}

// A match of the mode whose game-mode objects are out of the way and whose
// characters stand far apart; only the characters named take part.
class SpawnLevel : public MatchLevel
{
public:
    explicit SpawnLevel(std::int32_t mode) : MatchLevel(mode)
    {
        for (GameObject* object : {static_cast<GameObject*>(bomb), sync.GetFlag(-1), sync.GetFlag(0), sync.GetFlag(1)})
            object->m_runtimeFlags |= GameObject::kRuntimeInactive;
        for (auto& team : players)
            for (Character* character : team)
                Place(character, {0.0f, 0.0f, 1.0e6f}, false);
        world.CollectCharacters();
    }
    void Place(Character* character, const vector3df& position, bool active = true)
    {
        character->m_position = position;
        if (active)
            character->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
        else
            character->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }
    std::string Logged(Character* character, bool relaxed, GameObject** chosen)
    {
        return gametest::CaptureLog(AKLP_MULTIPLAYER, 0, [&] { *chosen = world.ChooseSpawnPoint(character, relaxed); });
    }
};

TEST(WorldSpawnChoice, RegistrationAnchorAndTeamPoints)
{
    MatchLevel level(1);
    EXPECT_EQ(level.world.GetSpawnAnchor(), nullptr);
    std::vector<GameObject*> points;
    for (std::int32_t i = 0; i < World::kMaxSpawnPoints + 1; ++i)
        points.push_back(level.AddSpawnPoint("P" + std::to_string(i), {}));
    EXPECT_EQ(level.world.m_spawnPointCount, World::kMaxSpawnPoints);
    EXPECT_EQ(level.world.m_spawnPoints[World::kMaxSpawnPoints - 1], points[World::kMaxSpawnPoints - 1]);
    EXPECT_EQ(level.world.GetSpawnAnchor(), points[0]);
    level.world.m_vipObject = points[3];
    EXPECT_EQ(level.world.GetSpawnAnchor(), points[3]);

    // Four team points: the first four spawns of the match take each once,
    // then the fallback (the first when the fallback lies beyond them).
    // The world owns the table of team points.
    auto** teamPoints = static_cast<GameObject**>(CustomAlloc(4 * sizeof(GameObject*)));
    for (std::int32_t i = 0; i < 4; ++i)
        teamPoints[i] = points[10 + static_cast<std::size_t>(i)];
    level.world.m_teamSpawns[1] = teamPoints;
    level.world.m_teamSpawnCount[1] = 4;
    gametest::ScriptedDraws draws({3, 0, 7, 1});
    level.world.StartMP();
    std::set<GameObject*> taken;
    for (std::int32_t i = 0; i < 4; ++i)
        taken.insert(level.world.TakeTeamSpawnPoint(2, 1));
    EXPECT_EQ(taken.size(), 4u);
    EXPECT_EQ(level.world.TakeTeamSpawnPoint(2, 1), teamPoints[2]);
    EXPECT_EQ(level.world.TakeTeamSpawnPoint(5, 1), teamPoints[0]);
    EXPECT_EQ(level.world.TakeTeamSpawnPoint(-1, 1), teamPoints[0]);
    level.world.StartMP();
    EXPECT_EQ(level.world.TakeTeamSpawnPoint(2, 1), teamPoints[0]);

    // A team without points, and a count beyond the mask's 32 bits.
    EXPECT_EQ(gametest::CaptureLog(AKLP_MULTIPLAYER, 3,
                                   [&] { EXPECT_EQ(level.world.TakeTeamSpawnPoint(0, 0), nullptr); }),
              "World::TakeTeamSpawnPoint - Team 0 has no spawn point\n");
    EXPECT_EQ(World::TeamSpawnBits(40), 0xffffffffu);
    EXPECT_EQ(World::TeamSpawnBits(0), 0u);
}

// Team-mates A0 at the origin and A1 2000 units ahead; team-0 points at
// 50 (A0 on top of it), 1000, 1500 (A1 within 500) and -700 units.
TEST(WorldSpawnChoice, TheStrictChoiceDropsPointsWithATeamMateOnThem)
{
    SpawnLevel level(1);
    level.Place(level.players[0][0], {0, 0, 0});
    level.Place(level.players[0][1], {0, 0, 2000});
    level.AddSpawnPoint("Q1", {0, 0, 50}, 0x3ff, 0);
    level.AddSpawnPoint("Q2", {0, 0, 1000}, 0x3ff, 0);
    level.AddSpawnPoint("Q3", {0, 0, 1500}, 0x3ff, 0);
    GameObject* q4 = level.AddSpawnPoint("Q4", {0, 0, -700}, 0x3ff, 0);
    level.AddSpawnPoint("Other", {0, 0, 5000}, 0x3ff, 1);
    for (std::int32_t slot = 0; slot < 6; ++slot)
        level.sync.m_playerSlots[slot].player->AsCharacter()->health = 100.0f;
    Character* a2 = level.players[0][2];

    gametest::ScriptedDraws draws({10});
    GameObject* chosen = nullptr;
    // Every table entry is listed; the entries cut below the mean hold
    // spawn point 0 (Q1) from then on.
    const std::string log = level.Logged(a2, false, &chosen);
    EXPECT_EQ(log.rfind("Choosing spawn point\n------------------------\n"
                        "  Q1 : 0.000000\n  Q2 : 0.000000\n  Q1 : 0.000000\n=>Q4 : 100.000",
                        0),
              0u)
        << log;
    EXPECT_EQ(log.substr(log.size() - 25), "------------------------\n");
    EXPECT_EQ(chosen, q4);
    EXPECT_EQ(a2->m_lastSpawnPoint, q4);
    EXPECT_EQ(level.world.m_lastChosenSpawnPoint, q4);

    // Relaxed, Q1 stays in and the draw lands on Q2.
    SpawnLevel relaxed(1);
    relaxed.Place(relaxed.players[0][0], {0, 0, 0});
    relaxed.Place(relaxed.players[0][1], {0, 0, 2000});
    relaxed.AddSpawnPoint("Q1", {0, 0, 50}, 0x3ff, 0);
    GameObject* r2 = relaxed.AddSpawnPoint("Q2", {0, 0, 1000}, 0x3ff, 0);
    relaxed.AddSpawnPoint("Q3", {0, 0, 1500}, 0x3ff, 0);
    relaxed.AddSpawnPoint("Q4", {0, 0, -700}, 0x3ff, 0);
    draws.Set({10});
    EXPECT_EQ(relaxed.world.ChooseSpawnPoint(relaxed.players[0][2], true), r2);

    // Relaxed, a team-mate standing on a point still counts as one within
    // 500 units: that point falls below the mean, though it lies farthest
    // from the enemy and would otherwise draw the larger weight.
    for (std::int32_t draw : {0, 10, 50, 99}) {
        SpawnLevel crowded(1);
        crowded.Place(crowded.players[0][0], {0, 0, 0});
        crowded.Place(crowded.players[1][0], {6100, 0, 0});
        crowded.players[0][0]->health = crowded.players[1][0]->health = 100.0f;
        GameObject* onMate = crowded.AddSpawnPoint("OnMate", {0, 0, 50}, 0x3ff, 0);
        for (const vector3df& at : {vector3df(0, 0, 300), vector3df(0, 0, -300), vector3df(300, 0, 0),
                                    vector3df(5000, 0, 0), vector3df(5000, 0, 2000)})
            crowded.AddSpawnPoint("Near", at, 0x3ff, 0);
        draws.Set({draw});
        GameObject* chosen = crowded.world.ChooseSpawnPoint(crowded.players[0][2], true);
        EXPECT_NE(chosen, nullptr) << draw;
        EXPECT_NE(chosen, onMate) << draw;
    }
}

TEST(WorldSpawnChoice, ExcludedPointsAreNeverChosenAndAnAllExcludedLevelFallsBack)
{
    SpawnLevel level(2);
    Character* a1 = level.players[0][1];
    level.Place(level.players[0][0], {0, 0, 0});
    level.Place(level.players[1][0], {5000, 0, 0});
    // Near an enemy, near the active team-0 flag, in another mode, of the
    // other team, of both teams: none in a strict choice.
    level.AddSpawnPoint("NearEnemy", {5500, 0, 0}, 0x3ff, 0);
    level.sync.GetFlag(0)->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
    level.sync.GetFlag(0)->m_position = {-5000, 0, 0};
    level.AddSpawnPoint("NearFlag", {-5400, 0, 0}, 0x3ff, 0);
    level.AddSpawnPoint("OtherMode", {0, 0, 3000}, 0x3ff & ~(1u << 2), 0);
    level.AddSpawnPoint("OtherTeam", {0, 0, -3000}, 0x3ff, 1);
    GameObject* both = level.AddSpawnPoint("BothTeams", {3000, 0, 3000}, 0x3ff, -1);
    gametest::ScriptedDraws draws({0, 0, 0});
    // Only the both-teams point is left after the relaxed retry: one entry,
    // no spread, its own table entry.
    EXPECT_EQ(level.world.ChooseSpawnPoint(a1, false), both);
    EXPECT_EQ(a1->m_lastSpawnPoint, nullptr);
    // With bit 0x2 the both-teams point counts in the strict pass too.
    a1->characterFlags |= 0x2;
    EXPECT_EQ(level.world.ChooseSpawnPoint(a1, false), both);

    // Every point near the enemy: a random point of the level.
    SpawnLevel crowded(1);
    crowded.Place(crowded.players[0][0], {0, 0, 0});
    crowded.Place(crowded.players[1][0], {0, 0, 0});
    for (std::int32_t i = 0; i < 4; ++i)
        crowded.AddSpawnPoint("C" + std::to_string(i), {100.0f * i, 0, 0}, 0x3ff, 0);
    draws.Set({6});
    EXPECT_EQ(crowded.world.ChooseSpawnPoint(crowded.players[0][1], false), crowded.world.m_spawnPoints[2]);
    EXPECT_EQ(crowded.world.m_lastChosenSpawnPoint, nullptr);
}

TEST(WorldSpawnChoice, AloneOrWithoutPointsTheChoiceIsRandomOrNull)
{
    SpawnLevel level(1);
    Character* a1 = level.players[0][1];
    EXPECT_EQ(gametest::CaptureLog(AKLP_MULTIPLAYER, 3,
                                   [&] { EXPECT_EQ(level.world.ChooseSpawnPoint(a1, false), nullptr); }),
              "World::ChooseSpawnPoint - No spawn point to choose from\n");
    level.AddSpawnPoint("T1a", {0, 0, 0}, 0x3ff, 1);
    GameObject* a = level.AddSpawnPoint("T0a", {1000, 0, 0}, 0x3ff, 0);
    GameObject* b = level.AddSpawnPoint("T0b", {2000, 0, 0}, 0x3ff, 0);
    gametest::ScriptedDraws draws({5, 4});
    EXPECT_EQ(level.world.ChooseSpawnPoint(a1, false), b);
    EXPECT_EQ(level.world.ChooseSpawnPoint(a1, false), a);
    EXPECT_EQ(level.world.m_lastChosenSpawnPoint, nullptr);

    // A team with no point of its own finds none.
    SpawnLevel lonely(1);
    lonely.AddSpawnPoint("Both", {0, 0, 0}, 0x3ff, -1);
    EXPECT_EQ(lonely.world.ChooseSpawnPoint(lonely.players[1][1], true), nullptr);
}

TEST(WorldSpawnChoice, NoPointIsChosenTwiceInARowAndWeightsStayFinite)
{
    SpawnLevel level(0);
    level.settings.matchSettings.gameMode = 0;
    for (std::int32_t i = 0; i < 12; ++i)
        level.AddSpawnPoint("S" + std::to_string(i), {2500.0f * (i % 4), 0, 2500.0f * (i / 4)});
    level.Place(level.players[0][0], {0, 0, 0});
    level.Place(level.players[1][0], {7500, 0, 5000});
    // A networked character that is no player stands exactly on S5.
    Character* bot = level.players[1][2];
    gametest::PutInSlot(level.sync, 5, nullptr, -1);
    level.sync.m_networkObjects.push_back(bot);
    level.Place(bot, level.world.m_spawnPoints[5]->GetPosition());
    GameRandom::Seed(1234);
    GameObject* previous = nullptr;
    GameObject* previousFor[2] = {};
    for (std::int32_t i = 0; i < 60; ++i) {
        Character* spawning = level.players[0][1 + i % 2];
        GameObject* chosen = nullptr;
        const std::string log = level.Logged(spawning, false, &chosen);
        ASSERT_NE(chosen, nullptr);
        EXPECT_NE(chosen, previous);
        EXPECT_NE(chosen, previousFor[i % 2]);
        EXPECT_EQ(log.find("nan"), std::string::npos) << log;
        EXPECT_EQ(log.find("inf"), std::string::npos) << log;
        previous = chosen;
        previousFor[i % 2] = chosen;
    }
}

// Two players of each team respawn one after another, each put on the point
// chosen for it, 100 times: the living players count (by their health, as
// the server keeps it), so nobody is put on a point another player stands
// on while free points remain.
TEST(WorldSpawnChoice, RespawningPlayersNeverShareAPoint)
{
    SpawnLevel level(1);
    std::vector<GameObject*> points;
    for (std::int32_t team = 0; team < 2; ++team)
        for (std::int32_t i = 0; i < 4; ++i) {
            const vector3df at(2000.0f * static_cast<float>(i), 0, 20000.0f * static_cast<float>(team));
            points.push_back(level.AddSpawnPoint("T" + std::to_string(team) + std::to_string(i), at, 0x3ff, team));
        }
    Character* players[] = {level.players[0][0], level.players[0][1], level.players[1][0], level.players[1][1]};
    for (std::int32_t p = 0; p < 4; ++p) {
        // Players have no life time: only their health tells them alive.
        players[p]->m_lifeTime = 0;
        level.Place(players[p], points[static_cast<std::size_t>(p % 2 + 4 * (p / 2))]->GetPosition());
    }
    GameRandom::Seed(77);
    for (std::int32_t i = 0; i < 100; ++i) {
        Character* spawning = players[GameRandom::Next() % 4];
        GameObject* point = level.world.ChooseSpawnPoint(spawning, false);
        ASSERT_NE(point, nullptr) << i;
        for (Character* other : players)
            if (other != spawning) {
                EXPECT_GT(DistanceSquaredOf(other, point), 100.0f * 100.0f)
                    << i << ": " << spawning->GetName() << " put on " << point->GetName() << " beside "
                    << other->GetName();
            }
        level.Place(spawning, point->GetPosition());
    }
}

} // namespace
