#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIAwareness.h"
#include "ai/AIController.h"
#include "ai/NavMeshPathFinding.h"
#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "objects/CoverZone.h"
#include "records/Character.h"
#include "support/LevelKit.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitCover.h"
#include "support/LevelKitNavigation.h"
#include "support/LevelKitStates.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"

namespace {

using vector3df = zanith::core::vector3df;
using Record = Structs::Character;

constexpr std::int32_t kFieldAwarenessRange = 26;
constexpr std::int32_t kFieldCoverSearchRange = 54;
constexpr std::int32_t kFieldNearestCoverChance = 74;
constexpr std::int32_t kFieldCoverEngageChance = 8;
constexpr std::int32_t kFieldAllySpacing = 61;
constexpr std::uint32_t kIgnoresEnemies = 0x40000;

// A campaign level with an enemy soldier (side 2) at the origin: attack
// range 1000, engage range 2600 (awareness 2000 x 1.3), cover search range
// 3000. It stands on a flat floor from x -1000 to 3000 and z -3000 to 3000,
// where every path is straight; points with x below -1000 lie off the floor
// and have none. Cover zones join the World's list as they are added.
class CharacterCover : public ::testing::Test
{
protected:
    CharacterCover()
    {
        floor.AddSquare(-1000, -3000, 3000, 3000, 0);
        floor.Finish();
        level.world.m_pathFinding = &floor.search;
        soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
        Record* record = soldier->GetCharacterRecord();
        record->words[Record::kAttackRange] = 1000;
        record->words[kFieldAwarenessRange] = 2000;
        record->words[kFieldCoverSearchRange] = 3000;
        controller = std::make_unique<AIController>(soldier);
        soldier->aiController = controller.get();
    }
    ~CharacterCover() override
    {
        soldier->aiController = nullptr;
        level.world.m_pathFinding = nullptr;
    }

    // A new frame of the path finder, count of whose searches are spent
    // already (on searches that find nothing).
    void StartFrame(std::int32_t count = 0)
    {
        floor.search.Update(0);
        std::vector<NavMeshPathFindingNode*> chain;
        float cost = 0.0f;
        for (std::int32_t i = 0; i < count; ++i)
            floor.search.Search(nullptr, nullptr, chain, cost, true, 1.0f, 0);
    }
    std::int32_t Searches() const { return floor.search.GetSearchCount(); }

    CoverZone* AddZone(const vector3df& at, float yaw = 0.0f, gametest::CoverZoneFields fields = {},
                       float length = 100.0f)
    {
        gametest::BasicFields basic;
        basic.name = "Cover" + std::to_string(++zoneNumber);
        std::unique_ptr<Structs::GameObjectBasic> record =
            gametest::ReadObjectRecord(gametest::BuildCoverZoneRecord(fields, basic));
        auto zone = std::make_unique<CoverZone>(GameObject::kTypeCoverZone, record.release(), nullptr, &level.world);
        zone->m_initialFlags = zone->m_flags = zone->m_record->flags;
        zone->Load(nullptr);
        zone->m_position = at;
        zone->m_rotation = {0.0f, yaw, 0.0f};
        zone->m_scale = {length / 100.0f, 1.0f, 1.0f};
        zone->Init();
        CoverZone* joined = level.Join(std::move(zone));
        level.world.CollectCoverZones();
        return joined;
    }
    Character* AddEnemy(const vector3df& at, const std::string& name = "Enemy")
    {
        return level.AddCharacter(name, 1, at);
    }
    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    gametest::NavMeshKit floor;
    std::unique_ptr<AIController> controller;
    std::int32_t zoneNumber = 0;
    Character* soldier = nullptr;
};

// A soldier of the 0x40000 kind takes the zones marked for it without
// weighing the enemies: the search itself is all that is tested.
class CoverSearch : public CharacterCover
{
protected:
    CoverSearch()
    {
        soldier->characterFlags |= kIgnoresEnemies;
        marked.flaggedCharactersOnly = 1;
    }
    gametest::CoverZoneFields marked;
};

TEST_F(CoverSearch, TheSearchWaitsForThePathBudgetAndResumesWhereItStopped)
{
    std::vector<CoverZone*> zones;
    for (std::int32_t i = 0; i < 60; ++i)
        zones.push_back(AddZone({100.0f + 10.0f * i, 0, 0}, 0, marked));
    gametest::ScriptedDraws draws;

    // Above the budget nothing happens at all.
    StartFrame(51);
    std::int32_t before = Searches();
    soldier->directCoverRequest = 1;
    soldier->ChooseCoverZone();
    EXPECT_EQ(soldier->directCoverRequest, 1);
    EXPECT_EQ(Searches(), before);

    // At 50 searches the first step stops; the next frame goes on from the
    // same zone and finishes.
    StartFrame();
    soldier->coverSearchRequested = 1;
    soldier->ChooseCoverZone();
    EXPECT_EQ(soldier->coverScanIndex, 50);
    EXPECT_EQ(soldier->coverCandidateCount, 50);
    EXPECT_EQ(soldier->coverSearchRequested, 1);
    EXPECT_EQ(soldier->coverZone, nullptr);
    StartFrame();
    before = Searches();
    soldier->ChooseCoverZone();
    EXPECT_EQ(Searches() - before, 10);
    EXPECT_EQ(soldier->coverCandidates[50], zones[50]);
    EXPECT_EQ(soldier->coverScanIndex, 0);
    EXPECT_EQ(soldier->coverSearchRequested, 0);
    EXPECT_EQ(soldier->coverCandidateCount, 60);
    // Without an enemy the nearest path wins.
    EXPECT_EQ(soldier->coverZone, zones[0]);
    EXPECT_EQ(soldier->GetLinkedObject(), zones[0]);
}

TEST_F(CoverSearch, TheUpdateContinuesASearchUnderWay)
{
    for (std::int32_t i = 0; i < 55; ++i)
        AddZone({100.0f + 10.0f * i, 0, 0}, 0, marked);
    gametest::ScriptedDraws draws;
    soldier->ChooseCoverZone();
    ASSERT_EQ(soldier->coverScanIndex, 50);
    StartFrame();
    soldier->coverChangeTimer = 100;
    soldier->Update(16);
    EXPECT_EQ(soldier->coverScanIndex, 0);
    EXPECT_NE(soldier->coverZone, nullptr);
    EXPECT_EQ(soldier->coverChangeTimer, 84);
}

TEST_F(CoverSearch, AFullCandidateListEndsTheSearch)
{
    std::vector<CoverZone*> zones;
    for (std::int32_t i = 0; i < 70; ++i)
        zones.push_back(AddZone({100.0f + 10.0f * i, 0, 0}, 0, marked));
    gametest::ScriptedDraws draws;
    soldier->ChooseCoverZone();
    ASSERT_EQ(soldier->coverScanIndex, 50);
    // The next frame's scan stops as soon as the list holds 64, six zones
    // short of the end.
    StartFrame();
    const std::int32_t before = Searches();
    soldier->ChooseCoverZone();
    EXPECT_EQ(Searches() - before, Character::kMaxCoverCandidates - 50);
    EXPECT_EQ(soldier->coverCandidateCount, Character::kMaxCoverCandidates);
    EXPECT_EQ(soldier->coverCandidates[63], zones[63]);
    EXPECT_EQ(soldier->coverScanIndex, 0);
    EXPECT_NE(soldier->coverZone, nullptr);
}

TEST_F(CoverSearch, APathMayBeAtMostTwiceTheSearchRange)
{
    // A U-shaped floor: up a corridor, across and down again to the zone
    // 600 units to the side of the soldier.
    gametest::NavMeshKit around;
    for (float z = -100; z < 1100; z += 200)
        around.AddSquare(-100, z, 100, z + 200, 0);
    for (float x = 100; x < 700; x += 200)
        around.AddSquare(x, 900, x + 200, 1100, 0);
    for (float z = -100; z < 900; z += 200)
        around.AddSquare(500, z, 700, z + 200, 0);
    around.Finish();
    level.world.m_pathFinding = &around.search;
    CoverZone* zone = AddZone({600, 0, 0}, 0, marked);
    ASSERT_TRUE(controller->ComputePath(zone->m_position));
    const float length = controller->GetPathLength();
    ASSERT_GT(length, 2000.0f);
    // The length of the path counts, not the distance: L squared must stay
    // below 4 x range squared.
    const float half = length / 2.0f;
    ASSERT_LT(std::floor(half), half);
    const struct
    {
        float range;
        bool candidate;
    } table[] = {{std::ceil(half), true}, {std::floor(half), false}};
    for (const auto& k : table) {
        soldier->GetCharacterRecord()->words[kFieldCoverSearchRange] = static_cast<std::int32_t>(k.range);
        gametest::ScriptedDraws draws;
        soldier->coverZone = nullptr;
        zone->RemoveOccupant(soldier);
        soldier->ChooseCoverZone();
        EXPECT_EQ(soldier->coverCandidateCount, k.candidate ? 1 : 0) << k.range;
        EXPECT_EQ(soldier->coverZone, k.candidate ? zone : nullptr) << k.range;
    }
    level.world.m_pathFinding = &floor.search;
}

TEST_F(CoverSearch, WithoutCandidatesThePreviousZoneIsTakenBackOnlyFromInside)
{
    CoverZone* previous = AddZone({0, 0, 0}, 0, marked, 300);
    AddZone({-1500, 0, 0}, 0, marked);
    // The previous zone is no candidate (disabled), the other has no path:
    // its search is made and fails.
    previous->m_flags &= ~GameObject::kFlagEnabled;
    soldier->previousCoverZone = previous;
    const std::int32_t before = Searches();
    soldier->ChooseCoverZone();
    EXPECT_EQ(Searches() - before, 1);
    EXPECT_EQ(soldier->coverZone, previous);
    EXPECT_EQ(soldier->previousCoverZone, nullptr);
    EXPECT_EQ(soldier->coverChangeTimer, 0);

    // Standing outside it, the search gives up for a while.
    previous->RemoveOccupant(soldier);
    soldier->coverZone = nullptr;
    soldier->previousCoverZone = previous;
    soldier->m_position = {0, 0, 400};
    soldier->ChooseCoverZone();
    EXPECT_EQ(soldier->coverZone, nullptr);
    EXPECT_EQ(soldier->coverChangeTimer, Character::kCoverRetryMs);
    EXPECT_EQ(soldier->coverSearchRequested, 0);
}

TEST_F(CoverSearch, TheRequestedZoneIsTakenAtOnceOrForgotten)
{
    CoverZone* requested = AddZone({400, 0, 0}, 0, marked);
    CoverZone* other = AddZone({200, 0, 0}, 0, marked);
    CoverZone* offFloor = AddZone({-1500, 0, 0}, 0, marked);
    soldier->requestedCoverZone = requested;
    soldier->coverSearchRequested = 1;
    const std::int32_t before = Searches();
    soldier->ChooseCoverZone();
    EXPECT_EQ(soldier->coverZone, requested);
    EXPECT_EQ(soldier->GetLinkedObject(), requested);
    EXPECT_EQ(soldier->coverSearchRequested, 0);
    EXPECT_EQ(soldier->coverScanIndex, 0);
    // Only the requested zone's path was planned.
    EXPECT_EQ(Searches() - before, 1);

    // Without a path the request is forgotten and the scan runs instead.
    requested->RemoveOccupant(soldier);
    soldier->coverZone = nullptr;
    soldier->requestedCoverZone = offFloor;
    gametest::ScriptedDraws draws;
    soldier->ChooseCoverZone();
    EXPECT_EQ(soldier->requestedCoverZone, nullptr);
    EXPECT_EQ(soldier->coverZone, other);
}

TEST_F(CharacterCover, ARefusedRequestLeavesTheScanItsEnemyTests)
{
    AddEnemy({0, 0, 3000});
    // Off the floor: no path.
    CoverZone* requested = AddZone({-1500, 0, -500});
    // Within the enemy's attack range: never a candidate of the scan.
    CoverZone* exposed = AddZone({0, 0, 2500});
    soldier->requestedCoverZone = requested;
    soldier->ChooseCoverZone();
    EXPECT_EQ(soldier->requestedCoverZone, nullptr);
    EXPECT_EQ(soldier->coverCandidateCount, 0);
    EXPECT_NE(soldier->coverZone, exposed);
}

TEST_F(CoverSearch, NearestPathModeAndBandModeChooseDifferently)
{
    // The reference enemy 3000 units ahead: a zone 300 units aside has the
    // shortest path, two ahead lie in the band (1800 and 1600 from it).
    AddEnemy({0, 0, 3000});
    CoverZone* aside = AddZone({300, 0, 0}, 0, marked);
    CoverZone* band = AddZone({0, 0, 1200}, 0, marked);
    CoverZone* alsoBand = AddZone({0, 0, 1400}, 0, marked);
    soldier->GetCharacterRecord()->words[kFieldNearestCoverChance] = 50;
    auto search = [&](std::int32_t modeDraw, std::int32_t startDraw) {
        if (soldier->coverZone)
            soldier->coverZone->RemoveOccupant(soldier);
        soldier->coverZone = nullptr;
        gametest::ScriptedDraws draws{modeDraw, startDraw};
        soldier->ChooseCoverZone();
        return soldier->coverZone;
    };
    auto indexOf = [&](CoverZone* zone) {
        for (std::int32_t i = 0; i < soldier->coverCandidateCount; ++i)
            if (soldier->coverCandidates[i] == zone)
                return i;
        return -1;
    };
    EXPECT_EQ(search(49, 0), aside);
    ASSERT_EQ(soldier->coverCandidateCount, 3);
    // Band mode takes the first zone of the band that it visits, the
    // shorter path of the other notwithstanding.
    for (CoverZone* zone : {band, alsoBand})
        EXPECT_EQ(search(50, indexOf(zone)), zone) << zone->GetName();
    EXPECT_EQ(search(50, indexOf(aside)), soldier->coverCandidates[(indexOf(aside) + 1) % 3]);
}

TEST_F(CoverSearch, CloseToTheEnemyAZoneMustFaceIt)
{
    Character* enemy = AddEnemy({0, 0, 700});
    // Both zones stand 700 units from the enemy's line; the nearer one
    // turns its back on it.
    CoverZone* facing = AddZone({-600, 0, 0}, 0, marked);
    CoverZone* away = AddZone({400, 0, 0}, 3.1415927f, marked);
    soldier->GetCharacterRecord()->words[kFieldNearestCoverChance] = 100;
    {
        gametest::ScriptedDraws draws;
        soldier->ChooseCoverZone();
        EXPECT_EQ(soldier->coverZone, facing);
    }
    facing->RemoveOccupant(soldier);
    soldier->coverZone = nullptr;
    enemy->m_position = {0, 0, 810};
    gametest::ScriptedDraws draws;
    soldier->ChooseCoverZone();
    EXPECT_EQ(soldier->coverZone, away);
}

TEST_F(CoverSearch, ZonesNextToAnAllyArePassedOverWhenSpacingAsks)
{
    CoverZone* near = AddZone({200, 0, 0}, 0, marked);
    CoverZone* far = AddZone({600, 0, 0}, 0, marked);
    level.AddCharacter("Mate", 2, {250, 0, 0});
    soldier->GetCharacterRecord()->words[kFieldAllySpacing] = 100;
    {
        gametest::ScriptedDraws draws;
        soldier->ChooseCoverZone();
        EXPECT_EQ(soldier->coverZone, far);
    }
    far->RemoveOccupant(soldier);
    soldier->coverZone = nullptr;
    soldier->GetCharacterRecord()->words[kFieldAllySpacing] = 0;
    gametest::ScriptedDraws draws;
    soldier->ChooseCoverZone();
    EXPECT_EQ(soldier->coverZone, near);
}

TEST_F(CoverSearch, AFailedClaimLeavesTheSoldierWithoutAZone)
{
    CoverZone* held = AddZone({0, 0, 0}, 0, marked);
    ASSERT_TRUE(held->TryOccupy(soldier));
    soldier->coverZone = held;
    // A two-ended zone whose first slot is taken admits nobody more, yet
    // says it has room.
    gametest::CoverZoneFields twoEnded = marked;
    twoEnded.kind = 3;
    CoverZone* zone = AddZone({400, 0, 0}, 0, twoEnded, 300);
    Character* mate = level.AddCharacter("Mate", 2, {400, 0, 0});
    ASSERT_TRUE(zone->TryOccupy(mate));
    ASSERT_TRUE(zone->CanOccupy(soldier));
    gametest::ScriptedDraws draws;
    soldier->ChooseCoverZone();
    EXPECT_EQ(soldier->coverZone, nullptr);
    EXPECT_EQ(soldier->previousCoverZone, held);
    EXPECT_EQ(held->FindSlot(soldier), -1);
    EXPECT_NE(soldier->GetLinkedObject(), zone);
}

TEST_F(CoverSearch, ATargetDecidesWhetherTheSoldierEngagesFromItsNewZone)
{
    Character* enemy = AddEnemy({0, 0, 3000});
    CoverZone* zone = AddZone({300, 0, 0}, 0, marked);
    soldier->GetCharacterRecord()->words[kFieldNearestCoverChance] = 50;
    soldier->GetCharacterRecord()->words[kFieldCoverEngageChance] = 50;
    // With enemies near the soldier chooses its target again: the enemy
    // poses a threat within 5000 units.
    soldier->GetCharacterRecord()->words[Record::kThreatRange] = 5000;
    soldier->GetCharacterRecord()->words[Record::kRangeScore] = 100;
    const struct
    {
        const char* name;
        std::int32_t modeDraw;
        std::uint8_t enemiesNear;
        std::int32_t engageDraw;
        std::uint8_t engaging;
        std::int32_t pauseTimer;
    } table[] = {
        {"nearest path, enemies near", 0, 1, 0, 1, 300},
        {"nearest path, engage draw fails", 0, 0, 50, 0, 300},
        {"nearest path, engage draw holds", 0, 0, 49, 1, -1},
        {"band", 99, 0, 0, 1, -1},
        {"band, enemies near", 99, 1, 0, 1, 300},
    };
    for (const auto& k : table) {
        zone->RemoveOccupant(soldier);
        soldier->coverZone = nullptr;
        soldier->target = enemy;
        soldier->engaging = 2;
        soldier->pauseTimer = 300;
        soldier->enemiesNear = k.enemiesNear;
        gametest::ScriptedDraws draws{k.modeDraw, 0, k.engageDraw};
        soldier->ChooseCoverZone();
        ASSERT_EQ(soldier->coverZone, zone) << k.name;
        EXPECT_EQ(soldier->engaging, k.engaging) << k.name;
        EXPECT_EQ(soldier->pauseTimer, k.pauseTimer) << k.name;
    }
}

TEST_F(CharacterCover, EligibilityFollowsTheZonesRecord)
{
    gametest::CoverZoneFields side1;
    side1.factionMask = 1;
    gametest::CoverZoneFields side2;
    side2.factionMask = 2;
    gametest::CoverZoneFields special;
    special.flaggedCharactersOnly = 1;
    CoverZone* open = AddZone({100, 0, 0});
    CoverZone* disabled = AddZone({200, 0, 0});
    disabled->m_flags &= ~GameObject::kFlagEnabled;
    CoverZone* forSide1 = AddZone({300, 0, 0}, 0, side1);
    CoverZone* forSide2 = AddZone({400, 0, 0}, 0, side2);
    CoverZone* marked = AddZone({500, 0, 0}, 0, special);
    CoverZone* full = AddZone({600, 0, 0});
    Character* mate = level.AddCharacter("Mate", 2, {600, 0, 0});
    ASSERT_TRUE(full->TryOccupy(mate));

    EXPECT_TRUE(soldier->IsCoverZoneEligible(open));
    EXPECT_FALSE(soldier->IsCoverZoneEligible(disabled));
    EXPECT_FALSE(soldier->IsCoverZoneEligible(forSide1));
    EXPECT_TRUE(soldier->IsCoverZoneEligible(forSide2));
    EXPECT_FALSE(soldier->IsCoverZoneEligible(marked));
    EXPECT_FALSE(soldier->IsCoverZoneEligible(full));
    soldier->characterFlags |= kIgnoresEnemies;
    EXPECT_TRUE(soldier->IsCoverZoneEligible(marked));
    EXPECT_FALSE(soldier->IsCoverZoneEligible(open));
    soldier->characterFlags &= ~kIgnoresEnemies;
    // A full zone is still the soldier's own.
    full->RemoveOccupant(mate);
    ASSERT_TRUE(full->TryOccupy(soldier));
    soldier->coverZone = full;
    EXPECT_TRUE(soldier->IsCoverZoneEligible(full));
}

TEST_F(CharacterCover, UsabilityTestsHeightRangeAndThenTheEnemies)
{
    CoverZone* zone = AddZone({500, 600, 0});
    // No enemy counts: usable only without the enemy test.
    EXPECT_FALSE(soldier->CanUseCoverZone(zone, false, true));
    soldier->characterFlags |= kIgnoresEnemies;
    EXPECT_TRUE(soldier->CanUseCoverZone(zone, false, true));
    zone->m_position.Y = 601;
    EXPECT_FALSE(soldier->CanUseCoverZone(zone, false, true));
    EXPECT_TRUE(soldier->CanUseCoverZone(zone, false, false));
    zone->m_position = {3001, 0, 0};
    EXPECT_FALSE(soldier->CanUseCoverZone(zone, false, true));
    EXPECT_TRUE(soldier->CanUseCoverZone(zone, true, true));
    soldier->characterFlags &= ~kIgnoresEnemies;
    soldier->directCoverRequest = 1;
    EXPECT_TRUE(soldier->CanUseCoverZone(zone, true, true));
    soldier->directCoverRequest = 0;
    EXPECT_TRUE(soldier->CanUseCoverZone(zone, true, false));
}

TEST_F(CharacterCover, PlacementAgainstEachEnemy)
{
    // Soldier at x 0, attack 1000, engage 2600; the zone and one enemy on
    // the x axis, and perhaps a zone already held.
    CoverZone* zone = AddZone({0, 0, 0});
    CoverZone* held = AddZone({0, 0, 0});
    Character* enemy = AddEnemy({0, 0, 0});
    const struct
    {
        const char* row;
        bool inside;
        float zoneX;
        float enemyX;
        float heldX;  // 0: no zone held
        bool withOne;
    } table[] = {
        {"inside, the zone within attack range", true, 0, 500, 0, false},
        {"inside, otherwise", true, 0, 1500, 0, true},
        {"close enemy, zone beyond engage range", false, -2500, 500, 0, false},
        {"close enemy, zone outside attack range", false, -800, 500, 0, true},
        {"close enemy, zone no nearer than the soldier", false, -200, 500, 0, true},
        {"close enemy, zone nearer than the soldier", false, 200, 500, 0, false},
        {"far enemy, zone within its attack range", false, 1500, 2000, 0, false},
        {"far enemy, zone no nearer than the held one", false, -100, 2000, 500, false},
        {"far enemy, zone within engage range", false, -100, 2000, 0, true},
        {"far enemy, beyond engage but nearer than the soldier", false, 200, 3000, 0, true},
        {"far enemy, beyond engage and no nearer", false, -100, 3000, 0, false},
    };
    for (const auto& k : table) {
        zone->m_position = {k.zoneX, 0, 0};
        enemy->m_position = {k.enemyX, 0, 0};
        held->m_position = {k.heldX, 0, 0};
        soldier->coverZone = k.heldX != 0 ? held : nullptr;
        EXPECT_EQ(soldier->IsCoverZoneWellPlaced(zone, k.inside, true), k.withOne) << k.row;
        // Without needing one, only the refusals answer false.
        const bool refused = !k.withOne && std::string(k.row) != "far enemy, beyond engage and no nearer";
        EXPECT_EQ(soldier->IsCoverZoneWellPlaced(zone, k.inside, false), !refused) << k.row;
    }
    soldier->coverZone = nullptr;

    // Dead, inactive, side-3 enemies and vehicles are no enemies here.
    zone->m_position = {-100, 0, 0};
    enemy->m_position = {2000, 0, 0};
    enemy->health = 0;
    EXPECT_FALSE(soldier->IsCoverZoneWellPlaced(zone, false, true));
    EXPECT_TRUE(soldier->IsCoverZoneWellPlaced(zone, false, false));
    enemy->health = 100;
    enemy->m_runtimeFlags |= GameObject::kRuntimeInactive;
    EXPECT_FALSE(soldier->IsCoverZoneWellPlaced(zone, false, true));
    enemy->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
    EXPECT_TRUE(soldier->IsCoverZoneWellPlaced(zone, false, true));
}

TEST_F(CharacterCover, APathMustKeepItsDistanceFromTheEnemies)
{
    CoverZone* zone = AddZone({1000, 0, 0});
    // No controller: no path.
    soldier->aiController = nullptr;
    EXPECT_FALSE(soldier->IsPathToCoverSafe(zone));
    soldier->aiController = controller.get();
    // No enemy: any path is safe.
    EXPECT_TRUE(soldier->IsPathToCoverSafe(zone));

    // The straight path passes 400 units from one enemy; the bound is the
    // lesser of 500 squared and 0.8 x the nearest enemy's squared distance.
    Character* beside = AddEnemy({500, 0, 400}, "Beside");
    Character* nearest = AddEnemy({0, 0, 500}, "Nearest");
    EXPECT_FALSE(soldier->IsPathToCoverSafe(zone));
    nearest->m_position = {0, 0, 400};
    EXPECT_TRUE(soldier->IsPathToCoverSafe(zone));
    nearest->m_position = {-5000, 0, 0};

    // An enemy right over the path counts up to 300 units above it.
    beside->m_position = {500, 300, 0};
    EXPECT_FALSE(soldier->IsPathToCoverSafe(zone));
    beside->m_position = {500, 301, 0};
    EXPECT_TRUE(soldier->IsPathToCoverSafe(zone));
    beside->m_position = {500, -301, 0};
    EXPECT_TRUE(soldier->IsPathToCoverSafe(zone));

    // No path at all: the zone off the floor.
    zone->m_position = {-1500, 0, 0};
    EXPECT_FALSE(soldier->IsPathToCoverSafe(zone));
}

TEST_F(CharacterCover, PlanningAPathLeavesTheMoveOrderAsItWas)
{
    CoverZone* zone = AddZone({1000, 0, 0});
    Character* goal = AddEnemy({-3000, 0, 0});
    soldier->moveTarget = {7, 8, 9};
    soldier->moveOrderSpeed = 2.5f;
    for (std::int32_t i = 0; i < Character::kMoveOrderParams; ++i)
        soldier->moveOrderParams[i] = i + 1;
    soldier->moveTargetKind = 1;
    soldier->moveTargetObject = goal;
    const std::int32_t before = Searches();
    EXPECT_TRUE(soldier->IsPathToCoverSafe(zone));
    // One path, to the zone.
    EXPECT_EQ(Searches() - before, 1);
    ASSERT_GT(controller->GetWayPointCount(), 1);
    EXPECT_EQ(controller->GetPathPoint(controller->GetWayPointCount() - 1), zone->m_position);
    EXPECT_EQ(soldier->moveTarget, vector3df(7, 8, 9));
    EXPECT_EQ(soldier->moveOrderSpeed, 2.5f);
    for (std::int32_t i = 0; i < Character::kMoveOrderParams; ++i)
        EXPECT_EQ(soldier->moveOrderParams[i], i + 1);
    EXPECT_EQ(soldier->moveTargetKind, 1);
    EXPECT_EQ(soldier->moveTargetObject, goal);

    // A path already held toward the zone is not planned again.
    soldier->moveTargetKind = 3;
    soldier->moveTargetObject = zone;
    EXPECT_TRUE(soldier->IsPathToCoverSafe(zone));
    EXPECT_EQ(Searches() - before, 1);
}

TEST_F(CharacterCover, LeavingCoverFollowsTheEnemiesAndTheCooldown)
{
    CoverZone* zone = AddZone({0, 0, 0});
    Character* enemy = AddEnemy({0, 0, 2000});

    // Without a zone a search is asked for, once per cooldown.
    EXPECT_TRUE(soldier->ShouldLeaveCover());
    EXPECT_EQ(soldier->coverSearchRequested, 1);
    EXPECT_EQ(soldier->coverSearchCooldown, Character::kCoverRetryMs);
    EXPECT_FALSE(soldier->ShouldLeaveCover());
    soldier->coverSearchCooldown = 0;
    EXPECT_FALSE(soldier->ShouldLeaveCover());
    EXPECT_EQ(soldier->coverSearchCooldown, Character::kCoverRetryMs);

    // In a zone with the enemy at fighting distance: stay.
    soldier->coverSearchRequested = 0;
    soldier->coverSearchCooldown = 0;
    soldier->coverZone = zone;
    EXPECT_FALSE(soldier->ShouldLeaveCover());
    EXPECT_EQ(soldier->coverSearchCooldown, Character::kCoverRetryMs);
    // The enemy inside the attack range: leave, and it is near.
    soldier->coverSearchCooldown = 0;
    enemy->m_position = {0, 0, 900};
    EXPECT_TRUE(soldier->ShouldLeaveCover());
    EXPECT_EQ(soldier->enemiesNear, 1);
    EXPECT_EQ(soldier->coverSearchCooldown, 0);
    // Tracking nobody: leave, whatever the enemies.
    soldier->coverSearchRequested = 0;
    enemy->m_position = {0, 0, 2000};
    AIAwareness table;
    soldier->awarenessManager = &table;
    EXPECT_TRUE(soldier->ShouldLeaveCover());
    soldier->awarenessManager = nullptr;

    // Never while busy, nor for the 0x40000 kind.
    const struct
    {
        std::int32_t pendingAction;
        std::uint32_t flags;
    } busy[] = {{4, 0}, {15, 0}, {1, 0}, {0, kIgnoresEnemies}};
    for (const auto& k : busy) {
        soldier->coverSearchRequested = 0;
        soldier->pendingAction = k.pendingAction;
        soldier->characterFlags = k.flags;
        EXPECT_FALSE(soldier->ShouldLeaveCover()) << k.pendingAction;
    }
    soldier->pendingAction = 0;
    soldier->characterFlags = 0;

    // Untenable: every enemy beyond the engage range, or none at all; a
    // disabled zone never.
    enemy->m_position = {0, 0, 2700};
    EXPECT_TRUE(soldier->IsCoverPositionUntenable(zone));
    enemy->m_position = {0, 0, 2500};
    EXPECT_FALSE(soldier->IsCoverPositionUntenable(zone));
    enemy->health = 0;
    EXPECT_TRUE(soldier->IsCoverPositionUntenable(zone));
    zone->m_flags &= ~GameObject::kFlagEnabled;
    EXPECT_FALSE(soldier->IsCoverPositionUntenable(zone));
}

TEST_F(CharacterCover, AnEnemyOutsideTheZonesConeOutflanksIt)
{
    level.world.m_characterManager = new CharacterManager(&level.world, false);
    CoverZone* zone = AddZone({0, 0, 0});
    Character* enemy = AddEnemy({0, 0, 1000});
    level.world.m_characterManager->RegisterCharacter(enemy);
    AIAwareness table;
    table.Track(enemy);
    table.SetAwareness(enemy, 1);
    soldier->awarenessManager = &table;
    soldier->coverZone = zone;
    soldier->coverSlot = 1;

    // Ahead of the zone: secure. 60 degrees or more aside: the enemy
    // becomes the target.
    EXPECT_TRUE(soldier->IsCoverSecure());
    EXPECT_EQ(soldier->target, nullptr);
    enemy->m_position = {900, 0, 500};
    EXPECT_FALSE(soldier->IsCoverSecure());
    EXPECT_EQ(soldier->target, enemy);
    // Not aware either way: secure.
    soldier->target = nullptr;
    soldier->awarenessManager = nullptr;
    EXPECT_TRUE(soldier->IsCoverSecure());
    // The first slot of an ordinary zone is never outflanked.
    soldier->awarenessManager = &table;
    soldier->coverSlot = 0;
    EXPECT_TRUE(soldier->IsCoverSecure());
    soldier->awarenessManager = nullptr;
}

TEST_F(CharacterCover, EngagingAndRunningFromCover)
{
    CoverZone* zone = AddZone({0, 0, 0});
    Character* enemy = AddEnemy({0, 0, 900});
    soldier->GameObject::m_velocity = {1, 0, 0};
    soldier->coverZone = zone;
    soldier->SetLinkedObject(zone);
    soldier->target = enemy;
    soldier->engaging = 1;
    EXPECT_TRUE(soldier->IsEngagingFromCover());
    enemy->m_position = {0, 0, 1100};
    EXPECT_FALSE(soldier->IsEngagingFromCover());
    soldier->enemiesNear = 1;
    EXPECT_TRUE(soldier->IsEngagingFromCover());
    soldier->enemiesNear = 0;
    enemy->m_position = {0, 0, 900};
    // A soldier more than 2000 units from its zone does not engage.
    soldier->m_position = {2001, 0, 0};
    enemy->m_position = {2001, 0, 900};
    EXPECT_FALSE(soldier->IsEngagingFromCover());
    soldier->m_position = {2000, 0, 0};
    EXPECT_TRUE(soldier->IsEngagingFromCover());
    soldier->m_position = {0, 0, 0};
    enemy->m_position = {0, 0, 900};
    const struct
    {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    } stoppers[] = {
        {"standing", [&] { soldier->GameObject::m_velocity = {}; },
         [&] { soldier->GameObject::m_velocity = {1, 0, 0}; }},
        {"stationary", [&] { soldier->characterFlags = 0x8; }, [&] { soldier->characterFlags = 0; }},
        {"linked elsewhere", [&] { soldier->SetLinkedObject(enemy); }, [&] { soldier->SetLinkedObject(zone); }},
        {"no target", [&] { soldier->target = nullptr; }, [&] { soldier->target = enemy; }},
        {"0x40000 kind", [&] { soldier->characterFlags = kIgnoresEnemies; }, [&] { soldier->characterFlags = 0; }},
    };
    for (const auto& k : stoppers) {
        k.change();
        EXPECT_FALSE(soldier->IsEngagingFromCover()) << k.name;
        k.undo();
    }

    // Running to the slot: only more than 100 units away and not fighting.
    soldier->engaging = 0;
    const vector3df slot = zone->GetOccupantPosition(soldier);
    soldier->m_position = slot + vector3df(100, 0, 0);
    EXPECT_FALSE(soldier->ShouldRun());
    soldier->m_position = slot + vector3df(101, 0, 0);
    EXPECT_TRUE(soldier->ShouldRun());
    soldier->engaging = 1;
    EXPECT_FALSE(soldier->ShouldRun());
    soldier->characterFlags = 0x10;
    EXPECT_TRUE(soldier->ShouldRun());
    soldier->characterFlags = 0x4;
    EXPECT_FALSE(soldier->ShouldRun());
    soldier->characterFlags = 0;
    // Out of cover the alert level and the target decide.
    soldier->SetLinkedObject(nullptr);
    soldier->alertLevel = 2;
    EXPECT_TRUE(soldier->ShouldRun());
    soldier->alertLevel = 3;
    EXPECT_FALSE(soldier->ShouldRun());
    soldier->target = nullptr;
    EXPECT_TRUE(soldier->ShouldRun());
    soldier->lostTarget = enemy;
    EXPECT_FALSE(soldier->ShouldRun());
}

TEST_F(CharacterCover, TheSmallCoverQueries)
{
    CoverZone* zone = AddZone({0, 0, 0}, 0, {}, 300);
    Character* enemy = AddEnemy({0, 0, 900});
    Character* far = AddEnemy({0, 0, 2000}, "Far");
    EXPECT_EQ(soldier->FindNearestEnemy(false), enemy);
    EXPECT_TRUE(soldier->IsEnemyWithinAttackRange());
    enemy->health = 0;
    EXPECT_EQ(soldier->FindNearestEnemy(false), far);
    EXPECT_FALSE(soldier->IsEnemyWithinAttackRange());

    // The look point: the eyes, then the zone's lean of 100 units.
    vector3df eyes;
    vector3df look;
    EXPECT_FALSE(soldier->GetCoverLookPoint(look));
    soldier->coverZone = zone;
    ASSERT_TRUE(soldier->GetCoverLookPoint(eyes));
    eyes -= zone->GetLineDirectionToStart(100);
    soldier->coverLeanSide = 1;
    ASSERT_TRUE(soldier->GetCoverLookPoint(look));
    EXPECT_EQ(look, eyes + vector3df(100, 0, 0));
    soldier->coverLeanSide = 2;
    ASSERT_TRUE(soldier->GetCoverLookPoint(look));
    EXPECT_EQ(look, eyes + vector3df(0, 100, 0));

    // Entering a zone lets go of the old one.
    CoverZone* next = AddZone({500, 0, 0});
    soldier->coverZone = nullptr;
    ASSERT_TRUE(zone->TryOccupy(soldier));
    soldier->coverZone = zone;
    soldier->SetCoverSide(2);
    soldier->EnterCoverZone(next);
    EXPECT_EQ(soldier->coverZone, next);
    EXPECT_EQ(soldier->previousCoverZone, zone);
    EXPECT_EQ(zone->FindSlot(soldier), -1);
    EXPECT_EQ(soldier->previousCoverSide, 0);

    // Turning to a hit from outside the 90-degree view clears the home
    // turret.
    GameObject* turret = far;
    soldier->homeTurret = turret;
    soldier->hitThisFrame = 1;
    soldier->lastDamageSource = enemy;
    EXPECT_FALSE(soldier->TurnToLastDamageSource());
    EXPECT_EQ(soldier->homeTurret, turret);
    enemy->m_position = {0, 0, -900};
    EXPECT_TRUE(soldier->TurnToLastDamageSource());
    EXPECT_EQ(soldier->homeTurret, nullptr);
    soldier->hitThisFrame = 0;
    soldier->homeTurret = turret;
    EXPECT_FALSE(soldier->TurnToLastDamageSource());

    // Holding position.
    soldier->GameObject::m_velocity = {1, 0, 0};
    EXPECT_FALSE(soldier->IsHoldingPosition());
    soldier->aiMode = 2;
    EXPECT_TRUE(soldier->IsHoldingPosition());
    soldier->aiMode = 0;
    soldier->crouched = 1;
    EXPECT_TRUE(soldier->IsHoldingPosition());
    soldier->characterFlags = 0x10;
    EXPECT_FALSE(soldier->IsHoldingPosition());
    soldier->characterFlags = 0x8;
    EXPECT_TRUE(soldier->IsHoldingPosition());
    soldier->GameObject::m_velocity = {};
    EXPECT_FALSE(soldier->IsHoldingPosition());
}

// The speed these rules read is the one the soldier's own update derives
// from its move: each holds in a frame in which the soldier moved and fails
// in the next, in which it stood still.
TEST_F(CharacterCover, TheSpeedGatedRulesReadTheSoldiersOwnMove)
{
    CoverZone* zone = AddZone({0, 0, 0});
    const struct
    {
        const char* name;
        std::function<void()> setUp;
        std::function<bool()> rule;
    } rules[] = {
        {"engaging from cover",
         [&] {
             soldier->coverZone = zone;
             soldier->SetLinkedObject(zone);
             soldier->enemiesNear = 1;
         },
         [&] { return soldier->IsEngagingFromCover(); }},
        {"running", [&] { soldier->alertLevel = 2; }, [&] { return soldier->ShouldRun(); }},
        {"holding position", [&] { soldier->crouched = 1; }, [&] { return soldier->IsHoldingPosition(); }},
        {"walking pace", [&] { soldier->speedFactorCopy = 0.5f; }, [&] { return soldier->IsWalkingPace(); }},
        // The controller's stop waits while the soldier still moves.
        {"stopping once slow", nullptr,
         [&] {
             controller->Stop(false);
             controller->Update(16);
             return controller->IsStopWhenSlow();
         }},
    };
    for (const auto& r : rules) {
        SCOPED_TRACE(r.name);
        soldier->coverZone = nullptr;
        soldier->SetLinkedObject(nullptr);
        soldier->enemiesNear = 0;
        soldier->alertLevel = 0;
        soldier->crouched = 0;
        soldier->aiMode = 0;
        soldier->speedFactorCopy = 1.0f;
        if (r.setUp)
            r.setUp();
        soldier->GameObject::Update(16);
        soldier->m_position += vector3df(0, 0, 8);
        soldier->GameObject::Update(16);
        EXPECT_NEAR(soldier->GetSpeed(), 500.0f, 1e-2f);
        EXPECT_TRUE(r.rule());
        soldier->GameObject::Update(16);
        EXPECT_EQ(soldier->GetSpeed(), 0.0f);
        EXPECT_FALSE(r.rule());
        soldier->m_position = {};
    }
}

TEST_F(CharacterCover, LeavingAZoneAndItsSmallQueries)
{
    CoverZone* zone = AddZone({0, 0, 500}, 0.5f);
    ASSERT_TRUE(zone->TryOccupy(soldier));
    soldier->coverZone = zone;
    soldier->moveTargetKind = 3;
    soldier->moveTargetObject = zone;
    // The exit chosen is the one the zone places the leaving soldier at;
    // none when a script forbade it or without a controller.
    soldier->coverExitCode = 2;
    soldier->coverExitDisabled = 1;
    soldier->ChooseCoverExit();
    EXPECT_EQ(soldier->coverExitCode, -1);
    EXPECT_EQ(soldier->m_preferredCoverPosition, -1);
    soldier->coverExitDisabled = 0;
    soldier->aiController = nullptr;
    soldier->coverExitCode = 2;
    soldier->ChooseCoverExit();
    EXPECT_EQ(soldier->coverExitCode, -1);
    soldier->aiController = controller.get();

    // Exiting: toward the zone with an exit, and out of it or by exit 5.
    const struct
    {
        std::int32_t exit;
        vector3df at;
        bool exiting;
    } table[] = {{-1, {0, 0, 0}, false}, {0, {0, 0, 500}, false}, {0, {0, 0, 0}, true}, {5, {0, 0, 500}, true}};
    for (const auto& k : table) {
        soldier->coverExitCode = k.exit;
        soldier->m_position = k.at;
        EXPECT_EQ(soldier->IsExitingCover(), k.exiting) << k.exit << " " << k.at.Z;
    }
    soldier->moveTargetObject = nullptr;
    EXPECT_FALSE(soldier->IsExitingCover());

    // Facing the zone: the body yaw within 45 degrees of the zone's.
    soldier->bodyYaw = 0.5f + 0.78f;
    EXPECT_TRUE(soldier->IsFacingCoverZone());
    soldier->bodyYaw = 0.5f - 0.79f;
    EXPECT_FALSE(soldier->IsFacingCoverZone());
    EXPECT_TRUE(soldier->IsLastInCoverZone());

    // The home turret: near it only while kept on a leash.
    Character* turret = level.AddCharacter("Turret", 2, {0, 0, 299});
    soldier->m_position = {0, 0, 0};
    soldier->homeTurret = turret;
    EXPECT_TRUE(soldier->IsHomeTurretInReach());
    soldier->m_runtimeFlags |= 0x40000;
    EXPECT_TRUE(soldier->IsHomeTurretInReach());
    turret->m_position = {0, 0, 300};
    EXPECT_FALSE(soldier->IsHomeTurretInReach());
    soldier->m_runtimeFlags &= ~0x40000u;
    soldier->homeTurret = nullptr;
    EXPECT_FALSE(soldier->IsHomeTurretInReach());
}

// The update's AI steps: the moving animation of a soldier walking in a move
// state (type 14) and the firing pause, which runs only in the move and
// idle states.
TEST_F(CharacterCover, TheUpdateRunsTheMovingAnimationAndThePause)
{
    gametest::LevelResources resources;
    gametest::RunOneStateAutomaton(soldier, resources, 410, 14);
    ASSERT_EQ(soldier->m_automaton->GetCurrentStateType(), 14);
    EXPECT_TRUE(soldier->IsInMoveState());

    soldier->GameObject::m_velocity = {1, 0, 0};
    soldier->pauseActive = 1;
    soldier->pauseTimer = 100;
    soldier->Update(16);
    EXPECT_EQ(soldier->movingAnimation, 1);
    EXPECT_EQ(soldier->pauseTimer, 84);
    EXPECT_EQ(soldier->pauseActive, 1);

    StateAutomat* automaton = soldier->m_automaton;
    soldier->m_automaton = nullptr;
    EXPECT_FALSE(soldier->IsInMoveState());
    soldier->Update(16);
    EXPECT_EQ(soldier->movingAnimation, 0);
    EXPECT_EQ(soldier->pauseTimer, 0);
    EXPECT_EQ(soldier->pauseActive, 0);
    soldier->m_automaton = automaton;
}

} // namespace
