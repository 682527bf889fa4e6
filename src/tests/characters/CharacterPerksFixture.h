#pragma once

// A match for the perk devices and killstreak calls: the level kit's match
// (server role, teams A and B) over a flat navigation grid, with pooled
// device and reward objects added free (inactive) on demand, and the
// multiplayer log of one action compared level by level.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "multiplayer/SyncContext.h"
#include "characters/Character.h"
#include "resources/AKLogger.h"
#include "progression/MultiplayerManager.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitNavigation.h"
#include "support/CallLog.h"

namespace gametest {

class PerkMatch : public MatchLevel
{
public:
    // The grid covers x and z from 0 to 400 at height 0; A1 stands at its
    // middle with its node.
    explicit PerkMatch(std::int32_t mode = 1) : MatchLevel(mode)
    {
        grid.AddGrid(4, 4, 100.0f);
        world.m_pathFinding = &grid.search;
        a1 = players[0][1];
        a1->m_position = {200.0f, 0.0f, 200.0f};
        a1->m_navNode = grid.At(200.0f, 200.0f);
        // The match settings are made at their first use and log their world
        // id then: made here, before a test captures the log.
        SyncContext::Current().GetMatchSettings();
        CallLog::Clear();
    }
    ~PerkMatch()
    {
        for (auto& team : players)
            for (Character* character : team)
                character->m_navNode = nullptr;
        world.m_pathFinding = nullptr;
    }

    // A plain level object (a way point) at the position.
    GameObject* AddPoint(const std::string& name, const zanith::core::vector3df& position)
    {
        GameObject* point = Add(name, 0);
        point->m_position = position;
        return point;
    }
    // Perks with their quantities in the table, given to the character.
    void GivePerks(Character* character, const std::vector<std::pair<std::int32_t, std::int32_t>>& given)
    {
        for (const auto& [perk, quantity] : given)
            SetQuantity(perk, quantity);
        PerkSet set(MultiplayerManager::GetPerks().GetPerkCount());
        for (const auto& entry : given)
            set.AddPerk(entry.first);
        character->SetPerks(set);
    }
    // A perk's quantity in the table.
    void SetQuantity(std::int32_t perk, std::int32_t quantity)
    {
        perkSources[static_cast<std::size_t>(perk)].quantity = quantity;
        tables.SetPerks(perkSources);
    }
    // The perk table's records as the match gave them.
    std::vector<contentkit::PerkSource> perkSources = Perks(kPerkCount);

    NavMeshKit grid;
    Character* a1 = nullptr;
};

// One logged line: its level and text (category multiplayer).
struct LogLine
{
    int level;
    std::string text;
};

// What the action logs in the multiplayer category at each minimum level
// from 1 to 3 equals the expected lines of that level or above, in order.
// Each level runs on a fresh match that arrange prepares.
inline void ExpectMultiplayerLog(const std::function<void(PerkMatch&)>& arrange,
                                 const std::function<void(PerkMatch&)>& act, const std::vector<LogLine>& expected,
                                 const std::string& what, std::int32_t mode = 1)
{
    for (int level = 1; level <= 3; ++level) {
        PerkMatch match(mode);
        arrange(match);
        std::string want;
        for (const LogLine& line : expected)
            if (line.level >= level)
                want += line.text;
        EXPECT_EQ(WithoutLineEnds(CaptureLog(AKLP_MULTIPLAYER, level, [&] { act(match); })), WithoutLineEnds(want))
            << what << " at level " << level;
    }
}

} // namespace gametest
